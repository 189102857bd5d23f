#pragma once
// The camera program's settings as the camera object sets them, kept between
// camera objects by each backend.
#include <cstdint>
#include <string>

namespace vantrel {

struct CameraSettings {
    std::int16_t asynchronous = 0;
    std::int16_t frame = 1;  // 1 light, 2 bias, 3 dark, 4 flat
    std::int16_t series = 1;
    std::int16_t autoSave = 0;
    std::string autoSavePrefix = "Image";
    std::int16_t imageReduction = 0;
    std::int16_t filterIndex = 0;
    bool subframe = false;
    std::int16_t binX = 1, binY = 1;
    double exposureSeconds = 1;
    // Subframe edges in unbinned pixels, so the same part of the chip stays
    // chosen when the binning changes; -1 right/bottom = the chip's edge.
    std::int64_t left = 0, top = 0, right = -1, bottom = -1;
};

}  // namespace vantrel
