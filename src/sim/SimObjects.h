/*
 * Declares the device objects that callers hold, and divides state between them and the
 * observatory. Connections, camera settings and motion live in the shared world, so two telescope
 * objects see the same mount; the last readings, the attached image and its scale belong to one
 * object. The shared pointer keeps the world alive for as long as a device object exists. progId()
 * answers from the object alone and does not reach the fault script.
 */
#pragma once
// The five simulated automation objects. Each is a thin view of the shared
// SimObservatory: every member first counts itself with the fault script
// (so scripted errors fire on the right call), then checks the connection,
// then acts on the observatory.
#include "devices/Automation.h"
#include "sim/SimObservatory.h"

#include <memory>
#include <string>

namespace vantrel::sim {

using World = std::shared_ptr<SimObservatory>;

// Holds no state beyond the world and its ProgID, so a second instance sees the connection made by
// the first.
class SimTheSky final : public TheSkyObject {
public:
    // The ProgID is kept only to be returned by progId(); it does not change how the object
    // behaves.
    SimTheSky(World world, std::string progId) : world_(std::move(world)), progId_(std::move(progId)) {}
    const std::string& progId() const override { return progId_; }
    void Connect() override;
    void Disconnect() override;
    void AutoMap() override;
    ImagePointing MeasureImage() override;

private:
    World world_;
    std::string progId_;
};

// Get calls must come before the d-named getters, which answer from this object's own copy.
// Another telescope object's GetAzAlt does not refresh it.
class SimTelescope final : public TelescopeObject {
public:
    SimTelescope(World world, std::string progId) : world_(std::move(world)), progId_(std::move(progId)) {}
    const std::string& progId() const override { return progId_; }
    void Connect() override;
    void Disconnect() override;
    void Asynchronous(std::int16_t value) override;
    void SlewToAzAlt(double az, double alt, const std::string& name) override;
    std::int16_t IsSlewComplete() override;
    void Abort() override;
    std::int32_t GetLastSlewError() override;
    void GetAzAlt() override;
    double dAz() override;
    double dAlt() override;
    void GetRaDec() override;
    double dRA() override;
    double dDec() override;
    void Park() override;

private:
    // Common entry check of the members other than Connect and Disconnect, which must work while
    // the telescope is unconnected.
    void member(const char* name);
    World world_;
    std::string progId_;
    double az_ = 0, alt_ = 0, ra_ = 0, dec_ = 0;  // as last read by GetAzAlt / GetRaDec
};

// Settings made through one camera object apply to the next exposure started through any other,
// since they are stored in the world.
class SimCamera final : public CameraObject {
public:
    SimCamera(World world, std::string progId) : world_(std::move(world)), progId_(std::move(progId)) {}
    const std::string& progId() const override { return progId_; }
    void Connect() override;
    void lAsynchronous(std::int16_t value) override;
    void Frame(std::int16_t value) override;
    void Series(std::int16_t value) override;
    void AutoSaveOn(std::int16_t value) override;
    void AutoSavePrefix(const std::string& value) override;
    void ImageReduction(std::int16_t value) override;
    void FilterIndexZeroBased(std::int16_t value) override;
    void Subframe(bool value) override;
    void BinX(std::int16_t value) override;
    std::int16_t BinX() override;
    void BinY(std::int16_t value) override;
    void exposureTime(double seconds) override;
    void SubframeLeft(std::int32_t value) override;
    std::int32_t SubframeLeft() override;
    void SubframeTop(std::int32_t value) override;
    std::int32_t SubframeTop() override;
    void SubframeRight(std::int32_t value) override;
    void SubframeBottom(std::int32_t value) override;
    std::int32_t WidthInPixels() override;
    std::int32_t HeightInPixels() override;
    std::int16_t lNumberFilters() override;
    std::string szFilterName(std::int16_t index) override;
    void takeImage() override;
    std::int16_t IsExposureComplete() override;
    std::string ExposureStatus() override;
    void Abort() override;

private:
    void setting(const char* name);   // counts the call
    void hardware(const char* name);  // counts the call and needs Connect
    World world_;
    std::string progId_;
};

// Works on the image chosen by the last attach call. A newer exposure does not replace it until
// the caller attaches again, so a script can go on measuring one picture while the next is taken.
class SimImageObject final : public ImageObject {
public:
    SimImageObject(World world, std::string progId) : world_(std::move(world)), progId_(std::move(progId)) {}
    const std::string& progId() const override { return progId_; }
    void AttachToActiveImager() override;
    void AttachToActive() override;
    std::string Path() override;
    void Resize(std::int32_t width, std::int32_t height) override;
    void Save() override;
    void ScaleInArcsecondsPerPixel(double value) override;
    void InsertWCS(bool value) override;
    double NorthAngle() override;
    std::vector<double> XYToRADec(double x, double y) override;
    std::vector<double> WCSArray(std::int16_t index) override;

private:
    // Returns the attached image or throws, so callers can use the reference without a null check.
    // It stays valid while image_ holds the picture.
    SimImage& attached(const char* member);
    // As attached(), but also demands a solution, for members whose result is meaningless without
    // one.
    SimImage& solved(const char* member);
    World world_;
    std::string progId_;
    // Null until an attach call succeeds, and null again after one that finds no image.
    std::shared_ptr<SimImage> image_;
    double scale_ = 0;  // 0: not given, the camera's own scale is used
};

// The azimuth and elevation pair is read by GetAzEl and kept here, so dAz and dEl agree with each
// other while the dome turns.
class SimDome final : public DomeObject {
public:
    SimDome(World world, std::string progId) : world_(std::move(world)), progId_(std::move(progId)) {}
    const std::string& progId() const override { return progId_; }
    void Connect() override;
    std::int16_t IsSlewComplete() override;
    void GetAzEl() override;
    double dAz() override;
    double dEl() override;
    void Disconnect() override;

private:
    // Guards the members that read the dome; Connect and Disconnect bypass it.
    void member(const char* name);
    World world_;
    std::string progId_;
    double az_ = 0, el_ = 0;  // as last read by GetAzEl
};

}  // namespace vantrel::sim
