#pragma once
// An observatory whose devices take no time and draw no pictures, so that a
// benchmark of a whole run measures only the program's own work.
#include "devices/ObjectFactory.h"

#include <memory>
#include <string>

namespace vantrel::bench {

struct InstantState {
    long images = 0;
    double az = 180, alt = 30;
};

class InstantTheSky final : public TheSkyObject {
public:
    const std::string& progId() const override { return id_; }
    void Connect() override {}
    void Disconnect() override {}
    void AutoMap() override {}
    ImagePointing MeasureImage() override { return {}; }
    std::string id_ = "TheSky6.RASCOMTheSky";
};

class InstantTelescope final : public TelescopeObject {
public:
    explicit InstantTelescope(InstantState& s) : s_(s) {}
    const std::string& progId() const override { return id_; }
    void Connect() override {}
    void Disconnect() override {}
    void Asynchronous(std::int16_t) override {}
    void SlewToAzAlt(double az, double alt, const std::string&) override { s_.az = az, s_.alt = alt; }
    std::int16_t IsSlewComplete() override { return 1; }
    void Abort() override {}
    std::int32_t GetLastSlewError() override { return 0; }
    void GetAzAlt() override {}
    double dAz() override { return s_.az; }
    double dAlt() override { return s_.alt; }
    void GetRaDec() override {}
    double dRA() override { return 10.5; }
    double dDec() override { return 20.25; }
    void Park() override {}

private:
    InstantState& s_;
    std::string id_ = "TheSky6.RASCOMTele";
};

class InstantCamera final : public CameraObject {
public:
    explicit InstantCamera(InstantState& s) : s_(s) {}
    const std::string& progId() const override { return id_; }
    void Connect() override {}
    void lAsynchronous(std::int16_t) override {}
    void Frame(std::int16_t) override {}
    void Series(std::int16_t) override {}
    void AutoSaveOn(std::int16_t) override {}
    void AutoSavePrefix(const std::string&) override {}
    void ImageReduction(std::int16_t) override {}
    void FilterIndexZeroBased(std::int16_t) override {}
    void Subframe(bool) override {}
    void BinX(std::int16_t) override {}
    std::int16_t BinX() override { return 1; }
    void BinY(std::int16_t) override {}
    void exposureTime(double) override {}
    void SubframeLeft(std::int32_t) override {}
    std::int32_t SubframeLeft() override { return 0; }
    void SubframeTop(std::int32_t) override {}
    std::int32_t SubframeTop() override { return 0; }
    void SubframeRight(std::int32_t) override {}
    void SubframeBottom(std::int32_t) override {}
    std::int32_t WidthInPixels() override { return 1530; }
    std::int32_t HeightInPixels() override { return 1020; }
    std::int16_t lNumberFilters() override { return 0; }
    std::string szFilterName(std::int16_t) override { return ""; }
    void takeImage() override { ++s_.images; }
    std::int16_t IsExposureComplete() override { return 1; }
    std::string ExposureStatus() override { return "Ready"; }
    void Abort() override {}

private:
    InstantState& s_;
    std::string id_ = "CCDSoft.Camera";
};

class InstantImage final : public ImageObject {
public:
    explicit InstantImage(InstantState& s) : s_(s) {}
    const std::string& progId() const override { return id_; }
    void AttachToActiveImager() override {}
    void AttachToActive() override {}
    std::string Path() override {
        char name[64];
        std::snprintf(name, sizeof name, "/images/MAP.%08ld.FIT", s_.images);
        return name;
    }
    void Resize(std::int32_t, std::int32_t) override {}
    void Save() override {}
    void ScaleInArcsecondsPerPixel(double) override {}
    void InsertWCS(bool) override {}
    double NorthAngle() override { return 0.25; }
    std::vector<double> XYToRADec(double, double) override { return {10.5, 20.25}; }
    std::vector<double> WCSArray(std::int16_t) override { return std::vector<double>(60, 1.0); }

private:
    InstantState& s_;
    std::string id_ = "CCDSoft.Image";
};

class InstantBackend final : public ObservatoryBackend {
public:
    std::unique_ptr<TheSkyObject> createTheSky(const std::string&) override {
        return std::make_unique<InstantTheSky>();
    }
    std::unique_ptr<TelescopeObject> createTelescope(const std::string&) override {
        return std::make_unique<InstantTelescope>(state_);
    }
    std::unique_ptr<CameraObject> createCamera(const std::string&) override {
        return std::make_unique<InstantCamera>(state_);
    }
    std::unique_ptr<ImageObject> createImage(const std::string&) override {
        return std::make_unique<InstantImage>(state_);
    }
    std::unique_ptr<DomeObject> createDome(const std::string&) override { return nullptr; }
    // The mount is wherever it was sent last, so a watcher sees it move at every point.
    DevicePositions positions() override {
        return {DevicePositions::AzAlt{state_.az, state_.alt}, state_.az, std::nullopt};
    }

private:
    InstantState state_;
};

}  // namespace vantrel::bench
