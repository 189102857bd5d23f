#include "indi/CameraImage.h"
#include "indi/IndiErrors.h"
#include "platform/AutomationError.h"
#include "platform/LocalTime.h"
#include "sim/FitsFile.h"
#include "solve/WcsSolution.h"
#include "support/IndiFixture.h"
#include "support/ModelFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace vantrel::test {
namespace {

// The bytes of a small image with the given cards, ready to be sent as a BLOB. Each call
// overwrites the same scratch file, which is harmless because the bytes are read back before
// returning.
std::vector<unsigned char> fitsBytes(const TempDir& scratch,
                                     const std::vector<sim::fits::Card>& cards = {{"EXPTIME", 2.0, ""}}) {
    const std::string path = scratch / "frame.fits";
    sim::fits::writeImage(path, 32, 24, std::vector<std::uint16_t>(32 * 24, 300), cards);
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class IndiCameraTest : public IndiFixture {
protected:
    std::vector<std::string> imageFiles() {
        std::vector<std::string> names;
        std::error_code none;
        // With the error code overload a folder that does not exist yet gives an empty list in
        // place of an exception. The tests that expect no image rely on this.
        for (const auto& e : std::filesystem::directory_iterator(data / "INDI/Images", none))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    indi::IndiCamera connected() {
        indi::IndiCamera cam = camera();
        cam.Connect();
        return cam;
    }
    // Exposes as the program does, until complete; the polls it took.
    int expose(indi::IndiCamera& cam) {
        cam.takeImage();
        int polls = 0;
        // The cap ends the loop when an exposure neither completes nor fails, and the caller then
        // sees a poll count far from what it expects. An error thrown while polling passes
        // straight out of here, which the failure tests use.
        while (cam.IsExposureComplete() == 0 && polls < 2000) {
            events.waitForEvents();
            ++polls;
        }
        return polls;
    }
    TempDir scratch;
};

TEST_F(IndiCameraTest, AnExposureSendsItsSettingsAndSavesTheImageWithTheMountsJ2000Position) {
    answers["CCD_EXPOSURE"] = [this](const SentCommand& c) {
        link->numbers("Cam", "CCD_EXPOSURE", PropertyState::Busy,
                      {{"CCD_EXPOSURE_VALUE", c.number("CCD_EXPOSURE_VALUE")}});
        later(c.number("CCD_EXPOSURE_VALUE") + 1, [this] {
            link->blob("Cam", fitsBytes(scratch));
            link->numbers("Cam", "CCD_EXPOSURE", PropertyState::Ok, {{"CCD_EXPOSURE_VALUE", 0}});
        });
    };
    indi::IndiTelescope tele = telescope();
    tele.Connect();
    indi::IndiCamera cam = connected();
    EXPECT_EQ(link->blobsAskedFor, (std::vector<std::pair<std::string, std::string>>{{"Cam", "CCD1"}}));
    cam.AutoSavePrefix("MAP");
    cam.BinX(2);
    cam.BinY(2);
    cam.exposureTime(4);
    cam.Subframe(true);
    cam.SubframeLeft(160);  // binned pixels, as the program gives them
    cam.SubframeTop(128);
    cam.SubframeRight(480);
    cam.SubframeBottom(384);
    EXPECT_EQ(cam.WidthInPixels(), 640);
    const UtcTime started = clock.time;
    EXPECT_NEAR(expose(cam), 50, 2);

    const SentCommand binning = link->sentTo("CCD_BINNING").at(0);
    EXPECT_EQ(binning.number("HOR_BIN"), 2);
    EXPECT_EQ(binning.number("VER_BIN"), 2);
    const SentCommand frame = link->sentTo("CCD_FRAME").at(0);  // unbinned, as INDI counts
    EXPECT_EQ(frame.number("X"), 320);
    EXPECT_EQ(frame.number("Y"), 256);
    EXPECT_EQ(frame.number("WIDTH"), 640);
    EXPECT_EQ(frame.number("HEIGHT"), 512);
    EXPECT_EQ(link->sentTo("CCD_EXPOSURE").at(0).number("CCD_EXPOSURE_VALUE"), 4);

    ASSERT_EQ(imageFiles(), std::vector<std::string>{"MAP.00000001.FIT"});
    const std::string saved = data / "INDI/Images/MAP.00000001.FIT";
    auto hint = readPointingHint(saved);
    ASSERT_TRUE(hint);
    const SkyPosition j2000 = apparentToJ2000({3 * 15.0, 40}, started);
    EXPECT_NEAR(hint->first, j2000.raDeg, 1e-6);
    EXPECT_NEAR(hint->second, j2000.decDeg, 1e-6);

    indi::IndiImage img = image();
    img.AttachToActiveImager();
    EXPECT_EQ(img.Path(), saved);

    // The next exposure, full frame, takes the next number.
    cam.Subframe(false);
    expose(cam);
    const SentCommand full = link->sentTo("CCD_FRAME").at(1);
    EXPECT_EQ(full.number("WIDTH"), 1280);
    EXPECT_EQ(full.number("HEIGHT"), 1024);
    EXPECT_EQ(imageFiles(), (std::vector<std::string>{"MAP.00000001.FIT", "MAP.00000002.FIT"}));
}

// "yyyy-mm-ddThh:mm:ss.fff", as INDI's drivers write DATE-OBS.
std::string fitsTime(UtcTime t) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() % 1000;
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(ms));
    return utcText(t) + fraction;
}

// The point AutoMap records is as of the exposure's middle: the driver's
// start (DATE-OBS) when it can be this exposure's, else the moment the
// exposure was asked for, plus half the exposure; not the moment AutoMap
// runs, after reading out and solving.
TEST_F(IndiCameraTest, APointIsRecordedAsOfTheMiddleOfItsExposure) {
    struct Case {
        const char* name;
        std::optional<double> dateObsAfterRequest;  // seconds; none: no DATE-OBS card
        double startAfterRequest;                   // what the start must be
    };
    const Case cases[] = {
        {"the driver's start", 0.4, 0.4},
        {"no DATE-OBS", std::nullopt, 0},
        {"a camera clock ten minutes ahead", 600.4, 0},
    };
    indi::IndiTelescope tele = telescope();
    tele.Connect();
    indi::IndiTheSky sky = theSky();
    sky.Connect();
    indi::IndiCamera cam = connected();
    cam.exposureTime(4);
    const Site site{50, 10, 100};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read before `expose` moves the clock; the card's time and the expected middle are both
        // counted from this moment.
        const UtcTime requested = clock.time;
        auto after = [&](double seconds) {
            return requested + std::chrono::duration_cast<UtcTime::duration>(std::chrono::duration<double>(seconds));
        };
        std::vector<sim::fits::Card> cards = {{"EXPTIME", 4.0, ""}};
        if (c.dateObsAfterRequest) cards.push_back({"DATE-OBS", fitsTime(after(*c.dateObsAfterRequest)), ""});
        // Replaces the previous case's answer. The delayed lambda holds its own copy of the cards
        // because it runs after the answer has returned. No Ok follows the image, so its arrival
        // alone must end the exposure.
        answers["CCD_EXPOSURE"] = [this, cards](const SentCommand&) {
            link->numbers("Cam", "CCD_EXPOSURE", PropertyState::Busy, {{"CCD_EXPOSURE_VALUE", 4}});
            later(5, [this, cards] { link->blob("Cam", fitsBytes(scratch, cards)); });
        };
        expose(cam);
        // The image takes 5 s to come, so `AutoMap` runs about 25 s after the request. A point
        // stamped with the current time would be far off the expected middle.
        clock.time += std::chrono::seconds(20);  // reading out and solving
        WcsSolution wcs;
        wcs.crval1 = 46.25;
        wcs.crval2 = 39.5;
        // Puts a solution on the session's image directly, so that no solver has to run. `AutoMap`
        // reads it from there.
        session().camera.lastImage->wcs = wcs;
        sky.AutoMap();

        // Half of the 4 s exposure is 2 s. With the driver's start at 0.4 s the middle is 2.4 s
        // after the request; without a usable start it is 2 s.
        const UtcTime middle = after(c.startAfterRequest + 2);
        const std::vector<std::string> fields = lastModelFileLine(readAll(data / "INDI/model.csv"));
        // Stops here if the line has another shape, before the fields are read by position.
        ASSERT_EQ(fields.size(), 13u);
        EXPECT_EQ(fields[0], utcText(middle));
        // The time in the first field shows whole seconds, so it may not reveal a start wrong by
        // 0.4 s. In sidereal time that is about 0.0001 h, far above this tolerance.
        EXPECT_NEAR(std::stod(fields[8]), localApparentSiderealDeg(site, middle) / 15, 1e-9);
        const AzAlt azAlt = jnowToAzAlt({45, 40}, site, middle);
        EXPECT_NEAR(std::stod(fields[10]), azAlt.azDeg, 1e-9);
        EXPECT_NEAR(std::stod(fields[11]), azAlt.altDeg, 1e-9);
        const SkyPosition solved = j2000ToApparent({46.25, 39.5}, middle);
        EXPECT_NEAR(std::stod(fields[3]), solved.raDeg / 15, 1e-9);
        EXPECT_NEAR(std::stod(fields[4]), solved.decDeg, 1e-9);
        clock.time += std::chrono::minutes(10);  // the next point under a turned sky
    }
}

TEST_F(IndiCameraTest, AFailedExposureIsAnErrorAndWritesNothing) {
    struct Case {
        const char* name;
        std::function<void(FakeIndiLink&)> answer;
        std::int32_t error;
        double seconds;  // until the error
    };
    const Case cases[] = {
        {"bytes that are not FITS", [](FakeIndiLink& l) { l.blob("Cam", std::vector<unsigned char>(5760, '#')); },
         kImageRefused, 0},
        {"a whole image with more after it than announced",
         [this](FakeIndiLink& l) {
             std::vector<unsigned char> bytes = fitsBytes(scratch);
             const std::size_t announced = bytes.size();
             bytes.resize(bytes.size() + 2880 * 100, 0);
             l.blob("Cam", bytes, announced);
         },
         kImageRefused, 0},
        {"a whole image announced larger",
         [this](FakeIndiLink& l) {
             std::vector<unsigned char> bytes = fitsBytes(scratch);
             l.blob("Cam", bytes, bytes.size() + 2880);
         },
         kImageRefused, 0},
        {"the camera says Alert",
         [](FakeIndiLink& l) {
             l.numbers("Cam", "CCD_EXPOSURE", PropertyState::Alert, {{"CCD_EXPOSURE_VALUE", 0}});
         },
         indi::indierr::DeviceAlert, 0},
        {"no image ever comes", [](FakeIndiLink&) {}, indi::indierr::DeviceTimeout, indi::kImageWaitSeconds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers["CCD_EXPOSURE"] = [this, &c](const SentCommand&) {
            link->numbers("Cam", "CCD_EXPOSURE", PropertyState::Busy, {{"CCD_EXPOSURE_VALUE", 2}});
            later(2, [this, &c] { c.answer(*link); });
        };
        indi::IndiCamera cam = connected();
        cam.exposureTime(2);
        const double start = elapsed();
        try {
            expose(cam);
            ADD_FAILURE() << "no error";
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.number(), c.error) << e.description();
        }
        EXPECT_NEAR(elapsed() - start, 2 + c.seconds, 0.2);
        EXPECT_TRUE(imageFiles().empty());
        // The camera is free again.
        EXPECT_EQ(cam.IsExposureComplete(), 1);
    }
}

// The driver may still be exposing when no image came in time: an abort
// after that failed wait reaches it. One with nothing to stop sends nothing.
TEST_F(IndiCameraTest, AnExposureWhoseImageNeverCameCanStillBeAborted) {
    answers["CCD_EXPOSURE"] = [this](const SentCommand&) {
        link->numbers("Cam", "CCD_EXPOSURE", PropertyState::Busy, {{"CCD_EXPOSURE_VALUE", 2}});
    };
    indi::IndiCamera cam = connected();
    cam.exposureTime(2);
    EXPECT_THROW(expose(cam), AutomationError);
    cam.Abort();
    ASSERT_EQ(link->sentTo("CCD_ABORT_EXPOSURE").size(), 1u);
    EXPECT_EQ(link->sentTo("CCD_ABORT_EXPOSURE").at(0).switchOn, "ABORT");
    cam.Abort();
    EXPECT_EQ(link->sentTo("CCD_ABORT_EXPOSURE").size(), 1u);

    answers["CCD_EXPOSURE"] = [this](const SentCommand&) {
        link->numbers("Cam", "CCD_EXPOSURE", PropertyState::Busy, {{"CCD_EXPOSURE_VALUE", 2}});
        later(2, [this] { link->blob("Cam", fitsBytes(scratch)); });
    };
    expose(cam);
    cam.Abort();
    EXPECT_EQ(link->sentTo("CCD_ABORT_EXPOSURE").size(), 1u);
}

TEST_F(IndiCameraTest, AnImageSentBeforeTheExposureStartedIsNotTakenForItsImage) {
    answers["CCD_EXPOSURE"] = [this](const SentCommand&) {
        later(0.3, [this] { link->blob("Cam", std::vector<unsigned char>(5760, '#')); });  // an aborted one's
        later(0.5, [this] { link->numbers("Cam", "CCD_EXPOSURE", PropertyState::Busy, {{"CCD_EXPOSURE_VALUE", 1}}); });
        later(2, [this] { link->blob("Cam", fitsBytes(scratch)); });
    };
    indi::IndiCamera cam = connected();
    cam.AutoSavePrefix("MAP");
    EXPECT_NEAR(expose(cam), 20, 1);
    EXPECT_EQ(imageFiles(), std::vector<std::string>{"MAP.00000001.FIT"});
}

// A run may start the next slew once the shutter has closed: an exposure the
// driver has not yet taken up, its property still Ok from the last one, is
// not read out.
TEST_F(IndiCameraTest, AnExposureNotYetTakenUpIsStillExposing) {
    indi::IndiCamera cam = connected();
    link->numbers("Cam", "CCD_EXPOSURE", PropertyState::Ok, {{"CCD_EXPOSURE_VALUE", 0}});
    cam.exposureTime(4);
    cam.takeImage();
    EXPECT_EQ(cam.ExposureStatus(), "Exposing: 4 s left");
    link->numbers("Cam", "CCD_EXPOSURE", PropertyState::Busy, {{"CCD_EXPOSURE_VALUE", 3.2}});
    EXPECT_EQ(cam.ExposureStatus(), "Exposing: 4 s left");
    link->numbers("Cam", "CCD_EXPOSURE", PropertyState::Busy, {{"CCD_EXPOSURE_VALUE", 0}});
    EXPECT_EQ(cam.ExposureStatus(), "Reading out");
}

TEST_F(IndiCameraTest, StatusCountsDownAndAnAbortedExposuresImageIsNotSaved) {
    // 2.4 s left is shown as 3, rounded up, so the count does not reach 0 while light is still
    // being gathered. Busy with 0 left is shown as reading out.
    answers["CCD_EXPOSURE"] = [this](const SentCommand&) {
        link->numbers("Cam", "CCD_EXPOSURE", PropertyState::Busy, {{"CCD_EXPOSURE_VALUE", 2.4}});
    };
    indi::IndiCamera cam = connected();
    EXPECT_EQ(cam.ExposureStatus(), "Ready");
    cam.takeImage();
    EXPECT_EQ(cam.ExposureStatus(), "Exposing: 3 s left");
    link->numbers("Cam", "CCD_EXPOSURE", PropertyState::Busy, {{"CCD_EXPOSURE_VALUE", 0}});
    EXPECT_EQ(cam.ExposureStatus(), "Reading out");
    cam.Abort();
    EXPECT_EQ(link->sentTo("CCD_ABORT_EXPOSURE").at(0).switchOn, "ABORT");
    EXPECT_EQ(cam.IsExposureComplete(), 1);
    // The image of the aborted exposure arrives late. It must neither be saved nor change the
    // camera's state.
    link->blob("Cam", fitsBytes(scratch));
    EXPECT_EQ(cam.IsExposureComplete(), 1);
    EXPECT_TRUE(imageFiles().empty());
    indi::IndiImage img = image();
    // With nothing saved in this session there is no image to attach to.
    EXPECT_THROW(img.AttachToActiveImager(), AutomationError);
}

// A driver's chip size that is no count of pixels the members can give is
// an error, for the size and for an exposure, never a number made up from it.
TEST_F(IndiCameraTest, AChipSizeThatIsNoPixelCountIsAnError) {
    // Two finite sizes too large for a 32-bit integer, one that is not a number, an infinite one,
    // a negative one and zero. Converting a double that does not fit an integer type is undefined
    // in C++, so the range has to be checked before the conversion, and NaN fails plain
    // comparisons.
    const double sizes[] = {1.98092651367188e14, 1e300, std::nan(""), INFINITY, -1280, 0};
    indi::IndiCamera cam = connected();
    for (double size : sizes) {
        SCOPED_TRACE(size);
        link->numbers("Cam", "CCD_INFO", PropertyState::Ok, {{"CCD_MAX_X", 1280}, {"CCD_MAX_Y", size}});
        // The width is still good: each axis is judged by itself, and a bad height does not spoil
        // it.
        EXPECT_EQ(cam.WidthInPixels(), 1280);
        try {
            cam.HeightInPixels();
            ADD_FAILURE() << "no error";
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.number(), indi::indierr::DeviceMissing);
            EXPECT_NE(e.description().find("CCD_INFO.CCD_MAX_Y"), std::string::npos) << e.description();
        }
        // An exposure needs both axes for its frame, so it must fail before the exposure command
        // is sent.
        EXPECT_THROW(cam.takeImage(), AutomationError);
        EXPECT_TRUE(link->sentTo("CCD_EXPOSURE").empty());
    }
}

// A camera's count of seconds left beyond any whole number still reads as a count.
TEST_F(IndiCameraTest, StatusOfAnExposureWithAnEndlessTimeLeft) {
    // 1e300 is written out in digits, of which the first is enough here. The check for a minus
    // sign below catches a count that overflowed into a negative number.
    const std::pair<double, const char*> cases[] = {{1e300, "Exposing: 1"}, {INFINITY, "Exposing: Infinity s left"}};
    indi::IndiCamera cam = connected();
    for (const auto& [left, status] : cases) {
        SCOPED_TRACE(left);
        // `left = left` makes a copy under the same name, since a structured binding could not be
        // captured directly before C++20.
        answers["CCD_EXPOSURE"] = [this, left = left](const SentCommand&) {
            link->numbers("Cam", "CCD_EXPOSURE", PropertyState::Busy, {{"CCD_EXPOSURE_VALUE", left}});
        };
        cam.takeImage();
        const std::string shown = cam.ExposureStatus();
        EXPECT_EQ(shown.rfind(status, 0), 0u) << shown;
        EXPECT_EQ(shown.find('-'), std::string::npos) << shown;
        // Ends this exposure, so that the next case starts from a free camera.
        cam.Abort();
    }
}

TEST_F(IndiCameraTest, TheFilterWheelsNamesAndSlots) {
    // Set before `session()` is called, so that the session is made with a filter wheel named.
    settings.filterWheel = "Wheel";
    session();
    // Keeps the handler already there and calls it first, so the camera is still defined when the
    // wheel's properties are added.
    link->onConnect = [this, defined = link->onConnect] {
        defined();
        link->switches("Wheel", "CONNECTION", PropertyState::Ok, {{"CONNECT", true}});
        link->numbers("Wheel", "FILTER_SLOT", PropertyState::Ok, {{"FILTER_SLOT_VALUE", 1}});
        link->texts("Wheel", "FILTER_NAME", {{"FILTER_SLOT_NAME_1", "Red"}, {"FILTER_SLOT_NAME_2", "Clear"}});
    };
    indi::IndiCamera cam = connected();
    EXPECT_EQ(cam.lNumberFilters(), 2);
    // The program counts filters from 0 and INDI counts slots from 1: index 1 is the second name,
    // and choosing it sends slot 2. With two filters, index 2 is the first one out of range.
    EXPECT_EQ(cam.szFilterName(1), "Clear");
    cam.FilterIndexZeroBased(1);
    EXPECT_EQ(link->sentTo("FILTER_SLOT").at(0).number("FILTER_SLOT_VALUE"), 2);
    EXPECT_THROW(cam.FilterIndexZeroBased(2), AutomationError);
    EXPECT_THROW(cam.szFilterName(2), AutomationError);
}

TEST_F(IndiCameraTest, WithoutAFilterWheelThereAreNoFilters) {
    indi::IndiCamera cam = connected();
    EXPECT_EQ(cam.lNumberFilters(), 0);
    // Choosing filter 0 without a wheel is accepted and sends nothing, while asking for its name
    // is an error.
    cam.FilterIndexZeroBased(0);
    try {
        cam.szFilterName(0);
        FAIL();
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.description(), "szFilterName: there is no filter wheel.");
    }
    EXPECT_TRUE(link->sentTo("FILTER_SLOT").empty());
}

}  // namespace
}  // namespace vantrel::test
