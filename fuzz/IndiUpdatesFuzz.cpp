// What an INDI server sends, as the backend receives it from the client
// library: property vectors and BLOBs, posted to the session's queue on
// connection and as the answers to its commands. The objects then do what a
// run does: connect, read the mount, slew, read the dome, list the filters,
// expose and save the image. Any answer may be refused with an automation
// error; none may crash, hang past Stop, leave a partial image, or save what
// is not an image.
#include "FuzzContext.h"
#include "ServerScript.h"
#include "indi/CameraImage.h"
#include "indi/FitsBlob.h"
#include "indi/IndiErrors.h"
#include "indi/IndiObjects.h"
#include "indi/PierSide.h"
#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"
#include "solve/WcsSolution.h"
#include "support/FakeIndiLink.h"
#include "support/Fakes.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

using namespace vantrel;
using namespace vantrel::indi;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Runs one member as the program would: an automation error is its answer.
template <typename Member>
bool tryMember(Member member) {
    try {
        member();
        return true;
    } catch (const AutomationError&) {
        return false;
    }
}

// A move ends in one of the documented outcomes.
void checkSlewOutcome(std::int32_t code) {
    check(code == 0 || code == errnum::SlewAborted || code == kSlewAlert || code == kSlewNotStarted);
}

void exerciseMount(const Session& session) {
    IndiTelescope mount(session, "Tele");
    if (!tryMember([&] { mount.Connect(); })) return;
    tryMember([&] { mount.GetRaDec(); });
    if (tryMember([&] { mount.GetAzAlt(); })) {
        const double az = mount.dAz(), alt = mount.dAlt();
        if (std::isfinite(az) && std::isfinite(alt)) check(az >= 0 && az <= 360 && alt >= -90 && alt <= 90);
    }
    reportedPierSide(session->tree(), session->settings().telescope);
    if (tryMember([&] { mount.SlewToAzAlt(120, 50, ""); })) checkSlewOutcome(mount.GetLastSlewError());
}

void exerciseDome(const Session& session) {
    IndiDome dome(session, "Dome");
    if (!tryMember([&] { dome.Connect(); })) return;
    tryMember([&] { dome.GetAzEl(); });
    tryMember([&] { dome.IsSlewComplete(); });
}

std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    std::error_code none;
    for (const auto& entry : std::filesystem::directory_iterator(folder, none))
        names.insert(entry.path().filename().string());
    return names;
}

void checkStatus(const std::string& status) {
    if (status == "Ready" || status == "Reading out") return;
    const std::string end = " s left";
    check(status.rfind("Exposing: ", 0) == 0 && status.size() > 10 + end.size() && status[10] != '-' &&
          status.compare(status.size() - end.size(), end.size(), end) == 0);
}

void exerciseCamera(const Session& session, EventPump& events) {
    IndiCamera camera(session, "Camera");
    if (!tryMember([&] { camera.Connect(); })) return;
    tryMember([&] { camera.WidthInPixels(); });
    tryMember([&] { camera.HeightInPixels(); });
    const std::int16_t filters = camera.lNumberFilters();
    for (std::int16_t i = 0; i < filters; ++i) camera.szFilterName(i);
    camera.AutoSavePrefix("MAP");
    camera.exposureTime(1);
    if (!tryMember([&] { camera.takeImage(); })) return;
    bool complete = false;
    bool refused = false;
    // The fake clock moves on at each wait, so the camera's time limit ends this.
    for (int poll = 0; poll < 1000 && !complete; ++poll) {
        try {
            complete = camera.IsExposureComplete() != 0;
            if (!complete) checkStatus(camera.ExposureStatus());
        } catch (const AutomationError& e) {
            refused = e.number() == kImageRefused;
            break;
        }
        events.waitForEvents();
    }
    const std::string folder = session->imageFolder();
    const std::set<std::string> files = filesIn(folder);
    for (const std::string& name : files) check(name.size() < 5 || name.compare(name.size() - 5, 5, ".part") != 0);
    if (refused) check(files.empty());
    const std::shared_ptr<CameraImageRecord> image = session->camera.lastImage;
    if (!complete || !image) return;
    // What was saved, pointing hint and all, is an image the solver can open.
    check(files.size() == 1 && folder + *files.begin() == image->path);
    const std::string bytes = test::readAll(image->path);
    check(fitsBlobProblem(bytes.data(), bytes.size(), kDefaultBlobLimitBytes).empty());
    readPointingHint(image->path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ServerScript script = fuzz::readServerScript(fuzz::textOf(data, size));
    for (const Update& update : script.onConnect)
        if (const auto* blob = std::get_if<BlobArrival>(&update))
            fitsBlobProblem(blob->bytes->data(), blob->bytes->size(), kDefaultBlobLimitBytes);

    test::TempDir folder;
    test::FakeClock clock;
    clock.time = std::chrono::system_clock::from_time_t(1797303600);  // 2026-12-15T03:00:00Z
    test::FakeEventPump events;
    events.onWait = [&] { clock.time += std::chrono::milliseconds(500); };
    auto owned = std::make_unique<test::FakeIndiLink>();
    test::FakeIndiLink& link = *owned;
    link.onConnect = [&] {
        for (const Update& update : script.onConnect) link.updates().post(update);
    };
    link.onCommand = [&](const test::SentCommand& command) {
        auto answer = script.answers.find(command.property);
        if (answer == script.answers.end()) return;
        for (Update& update : answer->second) link.updates().post(std::move(update));
        script.answers.erase(answer);
    };
    IndiSettings settings{"127.0.0.1",       7624, "Telescope Simulator", "CCD Simulator", "Dome Simulator",
                          "Filter Simulator"};
    // A device that stays Busy is a stall, ended as an operator would: Stop.
    const auto stopAt = clock.time + std::chrono::minutes(10);
    IndiEnvironment env{&clock, &events, [&] { return clock.time >= stopAt; }, folder.path()};
    auto session = std::make_shared<IndiSession>(settings, SolverSettings{}, std::move(owned), env);

    exerciseMount(session);
    exerciseDome(session);
    exerciseCamera(session, events);
    return 0;
}
