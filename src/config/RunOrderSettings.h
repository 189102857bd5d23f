#pragma once
// How a mapping run orders its visits, settles after a pier flip and when it
// may end early: store section "Run", keys "shortestOrder" and
// "informativeOrder" ("1" on; anything else off), "flipSettleTime" (whole
// seconds; 0, the default, keeps the normal settling) and "stopAtSigma" (arc
// seconds; 0, the default, or absent: the run visits every row) and "overlap"
// ("1": the next point's slew starts once the shutter closes; off by default).
#include <optional>
#include <string>

namespace vantrel {

class SettingsStore;

struct RunOrderSettings {
    bool shortestOrder = false;
    int flipSettleSeconds = 0;
    // Each next visit the open row that most lowers the largest term sigma
    // per second of moving there; it rules over the shortest order.
    bool informativeOrder = false;
    // The run ends once every term's sigma is at most this; 0: never.
    double stopAtSigma = 0;
    // The next row's slew runs while this row's image is read out and solved.
    bool overlap = false;
};

inline constexpr double kLargestStopAtSigma = 3600;

inline constexpr int kLongestFlipSettleSeconds = 3600;

// A value that cannot be used reads as its default.
RunOrderSettings loadRunOrder(const SettingsStore& store);
void saveRunOrder(SettingsStore& store, const RunOrderSettings& settings);

// The settling time field's text as whole seconds; none when it is not a
// whole number from 0 to kLongestFlipSettleSeconds.
std::optional<int> flipSettleFromText(const std::string& text);

// The stopping field's text in arc seconds; none when it is not a number
// from 0 to kLargestStopAtSigma.
std::optional<double> stopAtSigmaFromText(const std::string& text);

}  // namespace vantrel
