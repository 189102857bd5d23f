#pragma once
// The observatory's automation objects as the program uses them: exactly the
// members it calls, with their names. Properties are overloads: `BinX(2)`
// puts, `BinX()` gets. Numbers the automation passes as 16-bit integers are
// int16_t. Any member may raise AutomationError.
#include <cstdint>
#include <string>
#include <vector>

namespace vantrel {

// What every object tells about itself: the ProgID it was created from.
class AutomationObject {
public:
    virtual ~AutomationObject() = default;
    virtual const std::string& progId() const = 0;
};

// Where the mount stood for the image just solved and where the image shows
// it pointed, both of date and as of the exposure's middle.
struct ImagePointing {
    std::string utc;  // "yyyy-mm-ddThh:mm:ss"
    double mountRaHours = 0, mountDecDeg = 0;
    double solvedRaHours = 0, solvedDecDeg = 0;
    std::string imagePath;
};

class TheSkyObject : public AutomationObject {
public:
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    // Adds the current position, with the image just solved, to the pointing model.
    virtual void AutoMap() = 0;
    // What AutoMap would record, with nothing recorded or synced: the
    // pointing check measures with it.
    virtual ImagePointing MeasureImage() = 0;
};

class TelescopeObject : public AutomationObject {
public:
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    // 1: moves return at once; 0: they return when done.
    virtual void Asynchronous(std::int16_t value) = 0;
    virtual void SlewToAzAlt(double az, double alt, const std::string& name) = 0;
    // 0 while a slew is in progress.
    virtual std::int16_t IsSlewComplete() = 0;
    virtual void Abort() = 0;
    // 0 success, 212 aborted, else an error code.
    virtual std::int32_t GetLastSlewError() = 0;
    virtual void GetAzAlt() = 0;
    virtual double dAz() = 0;
    virtual double dAlt() = 0;
    virtual void GetRaDec() = 0;
    virtual double dRA() = 0;   // hours
    virtual double dDec() = 0;  // degrees
    virtual void Park() = 0;
};

class CameraObject : public AutomationObject {
public:
    virtual void Connect() = 0;
    virtual void lAsynchronous(std::int16_t value) = 0;
    virtual void Frame(std::int16_t value) = 0;  // 1 = light
    virtual void Series(std::int16_t value) = 0;
    virtual void AutoSaveOn(std::int16_t value) = 0;
    virtual void AutoSavePrefix(const std::string& value) = 0;
    virtual void ImageReduction(std::int16_t value) = 0;  // 1 = auto-dark
    virtual void FilterIndexZeroBased(std::int16_t value) = 0;
    virtual void Subframe(bool value) = 0;
    virtual void BinX(std::int16_t value) = 0;
    virtual std::int16_t BinX() = 0;
    virtual void BinY(std::int16_t value) = 0;
    virtual void exposureTime(double seconds) = 0;
    virtual void SubframeLeft(std::int32_t value) = 0;
    virtual std::int32_t SubframeLeft() = 0;
    virtual void SubframeTop(std::int32_t value) = 0;
    virtual std::int32_t SubframeTop() = 0;
    virtual void SubframeRight(std::int32_t value) = 0;
    virtual void SubframeBottom(std::int32_t value) = 0;
    // Chip size at the current binning.
    virtual std::int32_t WidthInPixels() = 0;
    virtual std::int32_t HeightInPixels() = 0;
    virtual std::int16_t lNumberFilters() = 0;
    virtual std::string szFilterName(std::int16_t index) = 0;
    virtual void takeImage() = 0;
    // 0 while an exposure is in progress.
    virtual std::int16_t IsExposureComplete() = 0;
    virtual std::string ExposureStatus() = 0;
    virtual void Abort() = 0;
};

class ImageObject : public AutomationObject {
public:
    virtual void AttachToActiveImager() = 0;
    virtual void AttachToActive() = 0;
    virtual std::string Path() = 0;
    virtual void Resize(std::int32_t width, std::int32_t height) = 0;
    virtual void Save() = 0;
    virtual void ScaleInArcsecondsPerPixel(double value) = 0;
    // Plate solve.
    virtual void InsertWCS(bool value) = 0;
    virtual double NorthAngle() = 0;
    // RA (hours) and Dec (degrees) of a pixel.
    virtual std::vector<double> XYToRADec(double x, double y) = 0;
    // One element per matched star.
    virtual std::vector<double> WCSArray(std::int16_t index) = 0;
};

class DomeObject : public AutomationObject {
public:
    virtual void Connect() = 0;
    virtual std::int16_t IsSlewComplete() = 0;
    virtual void GetAzEl() = 0;
    virtual double dAz() = 0;
    virtual double dEl() = 0;
    virtual void Disconnect() = 0;
};

}  // namespace vantrel
