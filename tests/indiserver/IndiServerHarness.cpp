#include "indiserver/IndiServerHarness.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <thread>

#ifndef GSC_PROGRAM_DIR
#error "GSC_PROGRAM_DIR: the folder of the gsc program the CCD simulator asks for stars"
#endif

extern char** environ;

namespace vantrel::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Seconds the INDI clients wait for the server's answer (their -t).
constexpr const char* kClientWaitSeconds = "3";
constexpr auto kClientTimeLimit = 15s;

std::string errnoText(const std::string& what, int error) { return what + ": " + std::strerror(error); }

std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + name;
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

struct SpawnRequest {
    std::string path;
    std::vector<std::string> arguments;  // argv[0] first
    char** environment = environ;
    const char* folder = nullptr;  // working folder; ours when null
    int output = -1;
    int error = -1;
    bool ownGroup = false;
};

// fork/exec rather than posix_spawn: the child must also die with its parent.
// Returns the pid, or -1 with `why` set.
pid_t spawn(SpawnRequest request, std::string& why) {
    std::vector<char*> argv = pointers(request.arguments);
    const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    int report[2];
    if (input < 0 || pipe2(report, O_CLOEXEC) != 0) {
        why = errnoText("spawn", errno);
        if (input >= 0) close(input);
        return -1;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here on.
        if (request.ownGroup) setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGPIPE, SIG_DFL);
        int failure = 0;
        if (request.folder && chdir(request.folder) != 0) failure = errno;
        if (!failure && (dup2(input, 0) < 0 || dup2(request.output, 1) < 0 || dup2(request.error, 2) < 0))
            failure = errno;
        if (!failure) {
            execve(request.path.c_str(), argv.data(), request.environment);
            failure = errno;
        }
        ssize_t written = write(report[1], &failure, sizeof failure);
        (void)written;
        _exit(127);
    }
    const int forkError = errno;
    close(input);
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        why = errnoText("fork", forkError);
        return -1;
    }
    // Also here, so that the group exists before anyone signals it.
    if (request.ownGroup) setpgid(pid, pid);
    int failure = 0;
    ssize_t got;
    do got = read(report[0], &failure, sizeof failure);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == sizeof failure) {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
        why = errnoText("cannot run " + request.path, failure);
        return -1;
    }
    return pid;
}

std::string describeStatus(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// Runs a program to its end or the time limit, its output collected.
ClientRun runProgram(const std::string& program, const std::vector<std::string>& arguments) {
    ClientRun run;
    SpawnRequest request;
    request.path = findProgram(program);
    if (request.path.empty()) {
        run.errors = program + " not found on the PATH";
        return run;
    }
    request.arguments = arguments;
    request.arguments.insert(request.arguments.begin(), program);
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        run.errors = errnoText("pipe", errno);
        return run;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        run.errors = errnoText("pipe", errno);
        close(out[0]);
        close(out[1]);
        return run;
    }
    request.output = out[1];
    request.error = err[1];
    std::string why;
    const pid_t pid = spawn(request, why);
    close(out[1]);
    close(err[1]);
    std::string text[2];
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    const auto deadline = Clock::now() + kClientTimeLimit;
    bool timedOut = false;
    while (pid > 0 && (fds[0].fd >= 0 || fds[1].fd >= 0)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left <= 0ms) {
            timedOut = true;
            break;
        }
        if (poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0)
                text[i].append(buffer, static_cast<size_t>(got));
            else if (got == 0 || errno != EINTR)
                fds[i].fd = -1;
        }
    }
    close(out[0]);
    close(err[0]);
    if (pid < 0) {
        run.errors = why;
        return run;
    }
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status) && !timedOut) run.exitCode = WEXITSTATUS(status);
    run.output = text[0];
    run.errors = text[1];
    if (timedOut) run.errors += "(" + program + " killed at the time limit)";
    return run;
}

std::string readFile(const std::string& path) {
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
    close(fd);
    return text;
}

std::string& skipReason() {
    static std::string reason;
    return reason;
}

}  // namespace

std::string enterPrivateNetwork() {
    for (const char* program : {"indiserver", "indi_getprop", "indi_setprop"})
        if (findProgram(program).empty()) return std::string(program) + " not found on the PATH (package indi-bin)";
    // unshare would move only this thread; other threads would stay outside.
    DIR* tasks = opendir("/proc/self/task");
    int threads = 0;
    if (tasks) {
        while (dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.') ++threads;
        closedir(tasks);
    }
    if (threads != 1) return "a private network must be made before any other thread starts";
    if (unshare(CLONE_NEWNET) != 0) {
        const int error = errno;
        return errnoText("a private network namespace needs root (CAP_SYS_ADMIN); unshare(CLONE_NEWNET)", error);
    }
    // A new namespace's loopback is down: nothing could connect to the server.
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return errnoText("socket for the loopback interface", errno);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    std::string why;
    if (ioctl(fd, SIOCGIFFLAGS, &request) != 0) {
        why = errnoText("SIOCGIFFLAGS on lo", errno);
    } else {
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
        if (ioctl(fd, SIOCSIFFLAGS, &request) != 0) why = errnoText("SIOCSIFFLAGS on lo", errno);
    }
    close(fd);
    return why;
}

const std::string& indiSkipReason() { return skipReason(); }
void setIndiSkipReason(std::string reason) { skipReason() = std::move(reason); }

void IndiServerTestBase::SetUp() {
    if (!indiSkipReason().empty()) GTEST_SKIP() << indiSkipReason();
}

std::vector<ProcessEntry> listProcesses() {
    std::vector<ProcessEntry> result;
    DIR* proc = opendir("/proc");
    if (!proc) return result;
    while (dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') continue;
        const std::string base = std::string("/proc/") + entry->d_name;
        const std::string stat = readFile(base + "/stat");
        // The command name in parentheses may hold spaces and parentheses itself.
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        ProcessEntry process;
        process.pid = static_cast<pid_t>(pid);
        int parent = 0, group = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d %d", &process.state, &parent, &group) != 3) continue;
        process.parent = parent;
        process.group = group;
        const std::string commandLine = readFile(base + "/cmdline");
        process.command = commandLine.substr(0, commandLine.find('\0'));
        result.push_back(process);
    }
    closedir(proc);
    return result;
}

bool portAccepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool accepted = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return accepted;
}

IndiServer::IndiServer(std::vector<std::string> drivers, int port) : drivers_(std::move(drivers)), port_(port) {}

IndiServer::~IndiServer() { stop(); }

std::string IndiServer::logPath() const { return folder_ / "indiserver.log"; }

std::string IndiServer::logText() const { return readFile(logPath()); }

std::string IndiServer::start(std::chrono::milliseconds timeout) {
    if (group_ != 0) return "the server was already started";
    const std::string gscFolder = GSC_PROGRAM_DIR;
    if (access((gscFolder + "/gsc").c_str(), X_OK) != 0)
        return errnoText("the CCD simulator's star source " + gscFolder + "/gsc", errno);
    SpawnRequest request;
    request.path = findProgram("indiserver");
    if (request.path.empty()) return "indiserver not found on the PATH";
    // Drivers outlive a server that died first; as subreaper we inherit and reap them.
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) return errnoText("PR_SET_CHILD_SUBREAPER", errno);

    const std::string socketPath = folder_ / "indiserver.socket";
    // Its own local socket: with the default one, a second server in the same
    // network namespace says goodbye just after its port accepted.
    request.arguments = {"indiserver", "-v", "-p", std::to_string(port_), "-u", socketPath};
    request.arguments.insert(request.arguments.end(), drivers_.begin(), drivers_.end());

    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("PATH=", 0) != 0) environment.push_back(entry);
    }
    const char* inherited = std::getenv("PATH");
    environment.push_back("HOME=" + home());
    environment.push_back("PATH=" + gscFolder + ":" + (inherited ? inherited : "/usr/local/bin:/usr/bin:/bin"));
    std::vector<char*> envp = pointers(environment);
    request.environment = envp.data();
    request.folder = home().c_str();

    const int log = open(logPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (log < 0) return errnoText("cannot write " + logPath(), errno);
    request.output = log;
    request.error = log;
    request.ownGroup = true;
    std::string why;
    const pid_t pid = spawn(request, why);
    close(log);
    if (pid < 0) return why;
    pid_ = pid;
    group_ = pid;
    exitStatus_.reset();

    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (!running())
            return "indiserver ended (" + describeStatus(*exitStatus_) + ") before its port " + std::to_string(port_) +
                   " accepted. Its log:\n" + logText();
        if (portAccepts(port_)) return "";
        if (Clock::now() >= deadline)
            return "indiserver's port " + std::to_string(port_) + " did not accept in time. Its log:\n" + logText();
        std::this_thread::sleep_for(50ms);
    }
}

bool IndiServer::running() {
    if (pid_ <= 0 || exitStatus_) return false;
    int status = 0;
    pid_t got;
    do got = waitpid(pid_, &status, WNOHANG);
    while (got < 0 && errno == EINTR);
    if (got == 0) return true;
    if (got == pid_)
        exitStatus_ = status;
    else
        exitStatus_ = -1;  // not ours to wait for any more
    return false;
}

bool IndiServer::waitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (running()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Reaps the group's ended members. True while some remain: as subreaper we
// are the parent of every one of them once the server has gone.
bool IndiServer::reapGroup(bool block) {
    for (;;) {
        int status = 0;
        const pid_t got = waitpid(-group_, &status, block ? 0 : WNOHANG);
        if (got > 0) {
            if (got == pid_ && !exitStatus_) exitStatus_ = status;
            continue;
        }
        if (got == 0) return true;
        if (errno == EINTR) continue;
        return false;
    }
}

void IndiServer::stop() {
    if (group_ == 0) return;
    // Only while the group has members of ours: its number could be reused after.
    if (reapGroup(false)) {
        kill(-group_, SIGTERM);
        const auto deadline = Clock::now() + 5s;
        while (reapGroup(false) && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
        if (reapGroup(false)) {
            kill(-group_, SIGKILL);
            reapGroup(true);
        }
    }
    group_ = 0;
}

void IndiServer::crash() {
    if (group_ == 0 || !running()) return;
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    exitStatus_ = status;
}

pid_t IndiServer::driverPid(const std::string& driver) const {
    for (const ProcessEntry& process : listProcesses())
        if (process.parent == pid_ && process.state != 'Z' && process.command == driver) return process.pid;
    return 0;
}

bool IndiServer::waitForLog(const std::string& text, std::chrono::milliseconds timeout) const {
    const auto deadline = Clock::now() + timeout;
    while (logText().find(text) == std::string::npos) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

ClientRun IndiServer::runClient(const std::string& program, const std::vector<std::string>& arguments) const {
    std::vector<std::string> all = {"-h", "127.0.0.1", "-p", std::to_string(port_)};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runProgram(program, all);
}

ClientRun IndiServer::setProperty(const std::string& assignment) const {
    return runClient("indi_setprop", {"-t", kClientWaitSeconds, assignment});
}

std::optional<std::string> IndiServer::getProperty(const std::string& element) const {
    ClientRun run = runClient("indi_getprop", {"-1", "-t", kClientWaitSeconds, element});
    if (!run.ok()) return std::nullopt;
    // With -1, standard output is the value and a newline.
    std::string value = run.output;
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
    return value;
}

bool IndiServer::waitForProperty(const std::string& element, const std::string& value,
                                 std::chrono::milliseconds timeout) const {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (getProperty(element) == value) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(100ms);
    }
}

}  // namespace vantrel::test
