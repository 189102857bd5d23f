// The harness itself: a real indiserver with INDI's simulators, reached only
// inside the test program's own network, ended with all of its drivers.
#include "indiserver/IndiServerHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>

namespace vantrel::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

struct Simulator {
    std::string driver;
    std::string device;
};
const std::vector<Simulator> kSimulators = {{"indi_simulator_telescope", "Telescope Simulator"},
                                            {"indi_simulator_ccd", "CCD Simulator"},
                                            {"indi_simulator_dome", "Dome Simulator"}};

std::vector<std::string> simulatorDrivers() {
    std::vector<std::string> drivers;
    for (const Simulator& simulator : kSimulators) drivers.push_back(simulator.driver);
    return drivers;
}

std::vector<ProcessEntry> processesWhere(const std::function<bool(const ProcessEntry&)>& keep) {
    std::vector<ProcessEntry> found = listProcesses();
    found.erase(std::remove_if(found.begin(), found.end(), [&](const ProcessEntry& p) { return !keep(p); }),
                found.end());
    return found;
}

std::string describe(const std::vector<ProcessEntry>& processes) {
    std::string text;
    for (const ProcessEntry& p : processes)
        text += std::to_string(p.pid) + " " + p.state + " " + (p.command.empty() ? "(zombie)" : p.command) + "\n";
    return text;
}

std::string environmentVariable(pid_t pid, const std::string& name) {
    std::istringstream environment(readAll("/proc/" + std::to_string(pid) + "/environ"));
    for (std::string entry; std::getline(environment, entry, '\0');)
        if (entry.rfind(name + "=", 0) == 0) return entry.substr(name.size() + 1);
    return "(unset)";
}

// Socket inodes listening on the port in a /proc/<pid>/net/tcp table, which
// shows the sockets of that process's network namespace.
std::set<std::string> listeningInodes(const std::string& table, int port) {
    std::set<std::string> inodes;
    std::istringstream lines(readAll(table));
    std::string line;
    std::getline(lines, line);  // the heading
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
        const size_t colon = local.rfind(':');
        if (state == "0A" && colon != std::string::npos && std::stoi(local.substr(colon + 1), nullptr, 16) == port)
            inodes.insert(inode);
    }
    return inodes;
}

class IndiServerHarnessTest : public IndiServerTestBase {};

TEST_F(IndiServerHarnessTest, EachSimulatorRunsUnderTheServerWithItsHomeAndPathAndConnects) {
    IndiServer server(simulatorDrivers());
    ASSERT_EQ(server.start(), "");
    const std::string gscFirst = std::string(GSC_PROGRAM_DIR) + ":";
    for (const Simulator& simulator : kSimulators) {
        SCOPED_TRACE(simulator.device);
        const auto drivers = processesWhere(
            [&](const ProcessEntry& p) { return p.parent == server.pid() && p.command == simulator.driver; });
        ASSERT_EQ(drivers.size(), 1u) << describe(listProcesses());
        EXPECT_EQ(environmentVariable(drivers[0].pid, "HOME"), server.home());
        EXPECT_THAT(environmentVariable(drivers[0].pid, "PATH"), StartsWith(gscFirst));

        EXPECT_EQ(server.getProperty(simulator.device + ".CONNECTION.CONNECT"), "Off");
        const ClientRun set = server.setProperty(simulator.device + ".CONNECTION.CONNECT=On");
        EXPECT_TRUE(set.ok()) << set.exitCode << ": " << set.output << set.errors;
        EXPECT_TRUE(server.waitForProperty(simulator.device + ".CONNECTION.CONNECT", "On")) << server.logText();
        EXPECT_EQ(server.getProperty(simulator.device + ".CONNECTION.DISCONNECT"), "Off");
    }
}

TEST_F(IndiServerHarnessTest, PropertyHelpersTellWhatTheServerTookFromWhatItRefused) {
    IndiServer server({"indi_simulator_ccd"});
    ASSERT_EQ(server.start(), "");
    ASSERT_TRUE(server.setProperty("CCD Simulator.CONNECTION.CONNECT=On").ok());
    ASSERT_TRUE(server.waitForProperty("CCD Simulator.CONNECTION.CONNECT", "On")) << server.logText();

    const struct {
        std::string assignment;
        bool taken;
    } cases[] = {
        {"CCD Simulator.SCOPE_INFO.FOCAL_LENGTH;APERTURE=200;50", true},
        {"CCD Simulator.SCOPE_INFO.FOCAL_LENGTH;APERTURE=300", false},  // fewer values than elements
        {"CCD Simulator.NO_SUCH_PROPERTY.X=On", false},
        {"No Such Device.CONNECTION.CONNECT=On", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assignment);
        const ClientRun run = server.setProperty(c.assignment);
        EXPECT_EQ(run.ok(), c.taken) << run.exitCode << ": " << run.output << run.errors;
        if (!c.taken) {
            EXPECT_THAT(run.errors, Not(IsEmpty()));
        }
    }
    EXPECT_TRUE(server.waitForProperty("CCD Simulator.SCOPE_INFO.FOCAL_LENGTH", "200"));
    EXPECT_EQ(server.getProperty("CCD Simulator.SCOPE_INFO.APERTURE"), "50");
    EXPECT_EQ(server.getProperty("CCD Simulator.NO_SUCH_PROPERTY.X"), std::nullopt);
}

TEST_F(IndiServerHarnessTest, StopEndsTheServerAndEveryDriverAndTheFolderGoesWithIt) {
    auto server = std::make_unique<IndiServer>(simulatorDrivers());
    ASSERT_EQ(server->start(), "");
    const pid_t group = server->processGroup();
    const auto inGroup = [group](const ProcessEntry& p) { return p.group == group; };
    ASSERT_EQ(processesWhere(inGroup).size(), 1 + kSimulators.size()) << describe(processesWhere(inGroup));

    server->stop();
    EXPECT_THAT(processesWhere(inGroup), IsEmpty()) << describe(processesWhere(inGroup));
    const pid_t self = getpid();
    EXPECT_THAT(processesWhere([self](const ProcessEntry& p) { return p.parent == self; }), IsEmpty());
    EXPECT_FALSE(portAccepts(server->port()));
    EXPECT_FALSE(server->running());
    EXPECT_THAT(server->logText(), HasSubstr("listening to port"));

    const std::string home = server->home();
    ASSERT_TRUE(std::filesystem::exists(home));
    server.reset();
    EXPECT_FALSE(std::filesystem::exists(home));
}

TEST_F(IndiServerHarnessTest, AServerStoppedWithAClientConnectedLeavesItsPortToTheNext) {
    {
        IndiServer first({"indi_simulator_dome"});
        ASSERT_EQ(first.start(), "");
        const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(first.port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_TRUE(first.waitForLog("new arrival", 10s)) << first.logText();
        first.stop();
        close(client);
    }
    IndiServer second({"indi_simulator_dome"});
    ASSERT_EQ(second.start(), "");
    EXPECT_EQ(second.getProperty("Dome Simulator.CONNECTION.CONNECT"), "Off");
}

TEST_F(IndiServerHarnessTest, TwoServersAtOnceEachServeTheirOwnDriver) {
    IndiServer dome({"indi_simulator_dome"}, kIndiPort);
    IndiServer ccd({"indi_simulator_ccd"}, kIndiPort + 1);
    ASSERT_EQ(dome.start(), "");
    ASSERT_EQ(ccd.start(), "");
    EXPECT_EQ(dome.getProperty("Dome Simulator.CONNECTION.CONNECT"), "Off");
    EXPECT_EQ(ccd.getProperty("CCD Simulator.CONNECTION.CONNECT"), "Off");
    EXPECT_EQ(dome.getProperty("CCD Simulator.CONNECTION.CONNECT"), std::nullopt);
    EXPECT_TRUE(dome.running()) << dome.logText();
    EXPECT_TRUE(ccd.running()) << ccd.logText();
}

TEST_F(IndiServerHarnessTest, ListensOnlyInsideTheTestProgramsOwnNetwork) {
    IndiServer server({"indi_simulator_dome"});
    ASSERT_EQ(server.start(), "");
    const std::string parent = "/proc/" + std::to_string(getppid());
    EXPECT_NE(std::filesystem::read_symlink("/proc/self/ns/net"), std::filesystem::read_symlink(parent + "/ns/net"));

    std::set<std::string> ours, outside;
    for (const char* table : {"/net/tcp", "/net/tcp6"}) {
        ours.merge(listeningInodes(std::string("/proc/self") + table, server.port()));
        outside.merge(listeningInodes(parent + table, server.port()));
    }
    ASSERT_THAT(ours, Not(IsEmpty()));
    for (const std::string& inode : ours) EXPECT_EQ(outside.count(inode), 0u) << inode;
}

// indiserver starts a driver it cannot find like any other, restarts it ten
// times and then drops it; with no driver left it ends itself.
TEST_F(IndiServerHarnessTest, ADriverThatDoesNotExistIsLoggedAndDropped) {
    const std::string missing = "vantrel_no_such_driver";
    const struct {
        std::string name;
        std::vector<std::string> drivers;
        bool serverStays;
    } cases[] = {
        {"alone", {missing}, false},
        {"beside a simulator", {missing, "indi_simulator_ccd"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IndiServer server(c.drivers);
        // Alone, the server may end before or after its port first accepts.
        const std::string started = server.start();
        if (c.serverStays) {
            ASSERT_EQ(started, "");
        }
        if (!started.empty()) {
            EXPECT_THAT(started, HasSubstr("execlp : No such file or directory"));
        }

        EXPECT_TRUE(server.waitForLog("Driver " + missing + ": Terminated after #10 restarts", 20s))
            << server.logText();
        EXPECT_THAT(server.logText(), HasSubstr("Driver " + missing + ": execlp : No such file or directory"));
        if (c.serverStays) {
            EXPECT_TRUE(server.running()) << server.logText();
            EXPECT_EQ(server.getProperty("CCD Simulator.CONNECTION.CONNECT"), "Off");
        } else {
            ASSERT_TRUE(server.waitForExit(10s)) << server.logText();
            const std::optional<int> status = server.exitStatus();
            ASSERT_TRUE(status.has_value());
            EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status << "\n" << server.logText();
        }
    }
}

}  // namespace
}  // namespace vantrel::test
