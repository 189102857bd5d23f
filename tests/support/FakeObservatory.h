#pragma once
// A recording observatory backend: every member call is written to a shared
// log ("Camera.BinX(2)"), and members named in `failing` raise an error. Some
// kinds of object can be left out, like a program that is not installed.
#include "devices/ObjectFactory.h"
#include "platform/AutomationError.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vantrel::test {

struct FakeObservatoryLog {
    std::vector<std::string> calls;
    std::set<std::string> failing;     // "TheSky.Connect"
    std::set<std::string> missing;     // "Camera": the backend has none
    std::vector<std::string> created;  // ProgIDs

    void record(const std::string& call) {
        calls.push_back(call);
        std::string member = call.substr(0, call.find('('));
        if (failing.count(member)) throw AutomationError(-2147220298, member + " failed");
    }
};

class FakeObject {
public:
    FakeObject(FakeObservatoryLog& log, std::string kind, std::string progId)
        : log_(log), kind_(std::move(kind)), progId_(std::move(progId)) {}

protected:
    void call(const std::string& member, const std::string& args = "") {
        log_.record(kind_ + "." + member + "(" + args + ")");
    }
    FakeObservatoryLog& log_;
    std::string kind_;
    std::string progId_;
};

class FakeTheSky : public TheSkyObject, FakeObject {
public:
    using FakeObject::FakeObject;
    const std::string& progId() const override { return progId_; }
    void Connect() override { call("Connect"); }
    void Disconnect() override { call("Disconnect"); }
    void AutoMap() override { call("AutoMap"); }
    ImagePointing MeasureImage() override { return call("MeasureImage"), ImagePointing{}; }
};

class FakeTelescope : public TelescopeObject, FakeObject {
public:
    using FakeObject::FakeObject;
    const std::string& progId() const override { return progId_; }
    void Connect() override { call("Connect"); }
    void Disconnect() override { call("Disconnect"); }
    void Asynchronous(std::int16_t v) override { call("Asynchronous", std::to_string(v)); }
    void SlewToAzAlt(double az, double alt, const std::string&) override {
        call("SlewToAzAlt", std::to_string(az) + "," + std::to_string(alt));
    }
    std::int16_t IsSlewComplete() override { return call("IsSlewComplete"), 1; }
    void Abort() override { call("Abort"); }
    std::int32_t GetLastSlewError() override { return call("GetLastSlewError"), 0; }
    void GetAzAlt() override { call("GetAzAlt"); }
    double dAz() override { return call("dAz"), 0; }
    double dAlt() override { return call("dAlt"), 0; }
    void GetRaDec() override { call("GetRaDec"); }
    double dRA() override { return call("dRA"), 0; }
    double dDec() override { return call("dDec"), 0; }
    void Park() override { call("Park"); }
};

class FakeCamera : public CameraObject, FakeObject {
public:
    using FakeObject::FakeObject;
    const std::string& progId() const override { return progId_; }
    void Connect() override { call("Connect"); }
    void lAsynchronous(std::int16_t v) override { call("lAsynchronous", std::to_string(v)); }
    void Frame(std::int16_t v) override { call("Frame", std::to_string(v)); }
    void Series(std::int16_t v) override { call("Series", std::to_string(v)); }
    void AutoSaveOn(std::int16_t v) override { call("AutoSaveOn", std::to_string(v)); }
    void AutoSavePrefix(const std::string& v) override { call("AutoSavePrefix", "'" + v + "'"); }
    void ImageReduction(std::int16_t v) override { call("ImageReduction", std::to_string(v)); }
    void FilterIndexZeroBased(std::int16_t v) override { call("FilterIndexZeroBased", std::to_string(v)); }
    void Subframe(bool v) override { call("Subframe", v ? "True" : "False"); }
    void BinX(std::int16_t v) override { call("BinX", std::to_string(v)); }
    std::int16_t BinX() override { return call("BinX"), 1; }
    void BinY(std::int16_t v) override { call("BinY", std::to_string(v)); }
    void exposureTime(double v) override { call("exposureTime", std::to_string(v)); }
    void SubframeLeft(std::int32_t v) override { call("SubframeLeft", std::to_string(v)); }
    std::int32_t SubframeLeft() override { return call("SubframeLeft"), 0; }
    void SubframeTop(std::int32_t v) override { call("SubframeTop", std::to_string(v)); }
    std::int32_t SubframeTop() override { return call("SubframeTop"), 0; }
    void SubframeRight(std::int32_t v) override { call("SubframeRight", std::to_string(v)); }
    void SubframeBottom(std::int32_t v) override { call("SubframeBottom", std::to_string(v)); }
    std::int32_t WidthInPixels() override { return call("WidthInPixels"), 1530; }
    std::int32_t HeightInPixels() override { return call("HeightInPixels"), 1020; }
    std::int16_t lNumberFilters() override { return call("lNumberFilters"), 0; }
    std::string szFilterName(std::int16_t i) override { return call("szFilterName", std::to_string(i)), ""; }
    void takeImage() override { call("takeImage"); }
    std::int16_t IsExposureComplete() override { return call("IsExposureComplete"), 1; }
    std::string ExposureStatus() override { return call("ExposureStatus"), "Ready"; }
    void Abort() override { call("Abort"); }
};

class FakeBackend : public ObservatoryBackend {
public:
    explicit FakeBackend(FakeObservatoryLog& log) : log_(log) {}
    std::unique_ptr<TheSkyObject> createTheSky(const std::string& id) override {
        return make<FakeTheSky>("TheSky", id);
    }
    std::unique_ptr<TelescopeObject> createTelescope(const std::string& id) override {
        return make<FakeTelescope>("Telescope", id);
    }
    std::unique_ptr<CameraObject> createCamera(const std::string& id) override {
        return make<FakeCamera>("Camera", id);
    }
    std::unique_ptr<ImageObject> createImage(const std::string&) override { return nullptr; }
    std::unique_ptr<DomeObject> createDome(const std::string&) override { return nullptr; }

private:
    template <class T>
    std::unique_ptr<T> make(const std::string& kind, const std::string& id) {
        if (log_.missing.count(kind)) return nullptr;
        log_.created.push_back(id);
        return std::make_unique<T>(log_, kind, id);
    }
    FakeObservatoryLog& log_;
};

}  // namespace vantrel::test
