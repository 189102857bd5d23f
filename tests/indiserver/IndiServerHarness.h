#pragma once
// A real indiserver with INDI's simulator drivers, for integration tests.
// indiserver listens on every interface and has no bind option, so the test
// program first moves into a private network namespace of its own (root
// only); without one, every test skips.
#include "support/TempDirs.h"

#include <gtest/gtest.h>

#include <sys/types.h>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::test {

// Unshares the network namespace and brings its loopback up. Call it before
// any thread exists: the namespace is per thread. "" on success, else why not.
std::string enterPrivateNetwork();

// Why the INDI server tests cannot run here; "" when they can.
const std::string& indiSkipReason();
void setIndiSkipReason(std::string reason);

// Base for tests that need the server: skips with indiSkipReason(). A
// subclass that overrides SetUp calls this one first and returns when
// IsSkipped().
class IndiServerTestBase : public ::testing::Test {
protected:
    void SetUp() override;
};

constexpr int kIndiPort = 7624;

// One run of an INDI command-line client.
struct ClientRun {
    int exitCode = -1;   // -1: could not start, was killed at the time limit or by a signal
    std::string output;  // standard output
    std::string errors;  // standard error, and why it could not run
    bool ok() const { return exitCode == 0; }
};

// A process as /proc shows it.
struct ProcessEntry {
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t group = 0;
    char state = '?';     // 'Z' for a zombie
    std::string command;  // argv[0]; empty for a zombie
};
std::vector<ProcessEntry> listProcesses();

// Whether something accepts TCP connections on 127.0.0.1:port.
bool portAccepts(int port);

class IndiServer {
public:
    // Driver names as indiserver takes them, e.g. "indi_simulator_ccd".
    explicit IndiServer(std::vector<std::string> drivers, int port = kIndiPort);
    ~IndiServer();
    IndiServer(const IndiServer&) = delete;
    IndiServer& operator=(const IndiServer&) = delete;

    // Starts the server and waits until its port accepts. "" on success, else
    // the reason with the server's log. The server is killed if the thread
    // that started it ends, so that a test program that dies leaves none.
    // After stop() it starts again in the same HOME, with a new log.
    std::string start(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Ends the server and its drivers and reaps them all. The folder and the
    // log stay until destruction.
    void stop();
    // Kills the server process alone (SIGKILL), as a crash would, and reaps
    // it; its drivers see their input end. stop() reaps what remains.
    void crash();
    // The running driver started from `driver` (as given to the constructor);
    // 0 when there is none.
    pid_t driverPid(const std::string& driver) const;

    // False once the server process has ended (it does so by itself when all
    // of its drivers have failed).
    bool running();
    bool waitForExit(std::chrono::milliseconds timeout);
    // The server's exit status as waitpid gives it; empty while it runs.
    std::optional<int> exitStatus() const { return exitStatus_; }

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    pid_t processGroup() const { return group_; }
    // The server's HOME: drivers keep their configuration under .indi here.
    const std::string& home() const { return folder_.path(); }
    std::string logPath() const;
    std::string logText() const;
    bool waitForLog(const std::string& text, std::chrono::milliseconds timeout) const;

    // "Dev.PROP.A;B=1;2" through indi_setprop.
    ClientRun setProperty(const std::string& assignment) const;
    // "Dev.PROP.ELEM" through indi_getprop; empty when the server has no such element.
    std::optional<std::string> getProperty(const std::string& element) const;
    // Asks until the element has the value; drivers apply settings in their own time.
    bool waitForProperty(const std::string& element, const std::string& value,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // Any INDI client program with the server's host and port put first.
    ClientRun runClient(const std::string& program, const std::vector<std::string>& arguments) const;

private:
    bool reapGroup(bool block);

    std::vector<std::string> drivers_;
    int port_;
    TempDir folder_;
    pid_t pid_ = 0;
    pid_t group_ = 0;
    std::optional<int> exitStatus_;
};

}  // namespace vantrel::test
