#pragma once
// A headless run in a child process, killed (SIGKILL) at a chosen moment as a
// crash or a power cut would end it: for the tests of what such an end leaves.
#include "app/HeadlessCommands.h"

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>

namespace vantrel::test {

struct ChildEnd {
    bool killedRunning = false;  // the kill met the run still going
    int exitStatus = -1;         // -1 when killed
};

// Starts `vantrel2 --run listFile [--resume]` in a child with the data folder
// `dataFolder` and its output thrown away. -1 when it could not be started.
inline pid_t startHeadlessRun(const std::string& storeFolder, const std::string& dataFolder,
                              const std::string& listFile, bool resume = false) {
    const pid_t child = fork();
    if (child != 0) return child;
    setenv("appdata", dataFolder.c_str(), 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::ostringstream out, err;
    _exit(runCommand(storeFolder, listFile, out, err, resume));
}

// Waits for the child, killing it after `killAfter` when it still runs then;
// without a moment, it is left to end by itself.
inline ChildEnd endChild(pid_t child, std::optional<std::chrono::milliseconds> killAfter) {
    ChildEnd end;
    int status = 0;
    if (killAfter) {
        std::this_thread::sleep_for(*killAfter);
        if (waitpid(child, &status, WNOHANG) == 0) {
            kill(child, SIGKILL);
            end.killedRunning = true;
        }
    }
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) end.exitStatus = WEXITSTATUS(status);
    return end;
}

}  // namespace vantrel::test
