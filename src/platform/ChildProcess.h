#pragma once
// Runs an outside program as a child process: arguments as a list, never
// through a shell; its output into a file; waiting through the event pump, so
// that the window stays live and Stop is seen at every wait. The child leads
// its own process group, and the whole group ends on Stop or at the time
// limit.
#include "platform/Seams.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace vantrel {

struct ChildRequest {
    std::string program;  // looked up on PATH when it has no "/"
    std::vector<std::string> arguments;
    std::string workingFolder;
    std::string outputPath;  // standard output and error; /dev/null when empty
    std::chrono::milliseconds timeLimit{60000};
};

enum class ChildEnding { Exited, Signalled, TimedOut, Stopped, NotFound, NotStarted };

struct ChildResult {
    ChildEnding ending = ChildEnding::NotStarted;
    int exitCode = -1;  // for Exited
    std::chrono::milliseconds took{0};
};

// `stopRequested` is asked after every wait.
ChildResult runChild(const ChildRequest& request, EventPump& events, const std::function<bool()>& stopRequested);

// A private folder (mode 700) made under the system's temporary folder and
// removed with everything in it when this goes.
class TempFolder {
public:
    explicit TempFolder(const std::string& namePrefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace vantrel
