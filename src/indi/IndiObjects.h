#pragma once
// The five automation objects over INDI. Each is a thin view of the shared
// IndiSession; see docs/indi.md for the devices and properties each uses.
#include "devices/Automation.h"
#include "indi/IndiSession.h"
#include "indi/MountSky.h"

#include <memory>
#include <string>

namespace vantrel::indi {

using Session = std::shared_ptr<IndiSession>;

class IndiObject {
protected:
    IndiObject(Session session, std::string progId) : session_(std::move(session)), progId_(std::move(progId)) {}
    Session session_;
    std::string progId_;
};

class IndiTheSky final : public TheSkyObject, IndiObject {
public:
    IndiTheSky(Session s, std::string id) : IndiObject(std::move(s), std::move(id)) {}
    const std::string& progId() const override { return progId_; }
    void Connect() override;
    void Disconnect() override;
    void AutoMap() override;
    ImagePointing MeasureImage() override;
};

class IndiTelescope final : public TelescopeObject, IndiObject {
public:
    IndiTelescope(Session s, std::string id) : IndiObject(std::move(s), std::move(id)) {}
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
    const std::string& device(const char* member);
    void startMove();
    double az_ = 0, alt_ = 0, ra_ = 0, dec_ = 0;  // as last read by GetAzAlt / GetRaDec
};

class IndiCamera final : public CameraObject, IndiObject {
public:
    IndiCamera(Session s, std::string id) : IndiObject(std::move(s), std::move(id)) {}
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
    const std::string& device(const char* member);
    std::vector<std::string> filterNames(const char* member);
    double chip(const char* member, const char* element);
};

class IndiImage final : public ImageObject, IndiObject {
public:
    IndiImage(Session s, std::string id) : IndiObject(std::move(s), std::move(id)) {}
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
    CameraImageRecord& attached(const char* member);
    const WcsSolution& solved(const char* member);
    std::shared_ptr<CameraImageRecord> image_;
    double scale_ = 0;
};

class IndiDome final : public DomeObject, IndiObject {
public:
    IndiDome(Session s, std::string id) : IndiObject(std::move(s), std::move(id)) {}
    const std::string& progId() const override { return progId_; }
    void Connect() override;
    std::int16_t IsSlewComplete() override;
    void GetAzEl() override;
    double dAz() override;
    double dEl() override;
    void Disconnect() override;

private:
    const std::string& device(const char* member);
    double az_ = 0, el_ = 0;
};

// Shared by the objects and the backend's positions: where the mount points,
// in JNow (EQUATORIAL_EOD_COORD), and turned to the horizon of its own site
// at the clock's time; nothing before the mount has said.
std::optional<SkyPosition> mountJNow(const IndiSession& session);
std::optional<AzAlt> mountAzAlt(const IndiSession& session);
// The mount's site from GEOGRAPHIC_COORD; AutomationError DeviceMissing
// when the mount has not told it.
Site mountSite(const IndiSession& session);

// Degrees between two positions, and how close counts as arrived.
double separationDeg(SkyPosition a, SkyPosition b);
inline constexpr double kArrivedDeg = 1.0 / 60;

}  // namespace vantrel::indi
