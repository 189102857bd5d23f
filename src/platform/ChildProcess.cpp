#include "platform/ChildProcess.h"

#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace vantrel {

namespace {

using Steady = std::chrono::steady_clock;
constexpr auto kGraceAfterTerm = std::chrono::milliseconds(300);

std::chrono::milliseconds since(Steady::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - start);
}

// Ends the child's whole group: a polite signal first, then a firm one.
void endGroup(pid_t pid) {
    kill(-pid, SIGTERM);
    const auto start = Steady::now();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Steady::now() - start > kGraceAfterTerm) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Anything the child left behind in its group goes too.
    kill(-pid, SIGKILL);
}

class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

}  // namespace

ChildResult runChild(const ChildRequest& request, EventPump& events, const std::function<bool()>& stopRequested) {
    ChildResult result;
    std::vector<std::string> texts;
    texts.push_back(request.program);
    texts.insert(texts.end(), request.arguments.begin(), request.arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    SpawnSetup setup;
    const std::string output = request.outputPath.empty() ? "/dev/null" : request.outputPath;
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&setup.actions, STDOUT_FILENO, STDERR_FILENO);
    if (!request.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&setup.actions, request.workingFolder.c_str());
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);

    const auto start = Steady::now();
    pid_t pid = 0;
    const int failed =
        posix_spawnp(&pid, request.program.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    if (failed != 0) {
        // A search of the PATH that met only folders or files this user may
        // not use ends in EACCES: for the user, no program was found there.
        const bool searched = request.program.find('/') == std::string::npos;
        const bool notFound = failed == ENOENT || failed == ENOTDIR || (searched && failed == EACCES);
        result.ending = notFound ? ChildEnding::NotFound : ChildEnding::NotStarted;
        return result;
    }
    while (true) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            result.took = since(start);
            if (WIFEXITED(status)) {
                result.ending = ChildEnding::Exited;
                result.exitCode = WEXITSTATUS(status);
            } else {
                result.ending = ChildEnding::Signalled;
            }
            kill(-pid, SIGKILL);  // helpers it left behind
            return result;
        }
        if (since(start) >= request.timeLimit) {
            endGroup(pid);
            result.ending = ChildEnding::TimedOut;
            result.took = since(start);
            return result;
        }
        events.waitForEvents();
        if (stopRequested && stopRequested()) {
            endGroup(pid);
            result.ending = ChildEnding::Stopped;
            result.took = since(start);
            return result;
        }
    }
}

TempFolder::TempFolder(const std::string& namePrefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + namePrefix + "XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw AutomationError(errnum::PathFileAccess, "Path/File access error: cannot make a temporary folder " +
                                                          pattern + ": " + std::strerror(errno));
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace vantrel
