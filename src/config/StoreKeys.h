#pragma once
// Where the program's settings live in the store, and the keys of section
// "Resume" that have a start-up repair.
#include "platform/StoreNames.h"

#include <string>
#include <string_view>

namespace vantrel {

struct Context;

inline constexpr std::string_view kApplication = keys::application;
inline constexpr std::string_view kResume = keys::section::resume;

// A key whose field is repaired when its text is not numeric. `label` names
// the field in messages.
struct RepairedKey {
    std::string_view key;
    std::string_view defaultValue;
    std::string_view replacement;
    std::string_view label;
};

namespace keys {
inline constexpr RepairedKey txtNumStars{resume::txtNumStars, "10", "10", "Min. number of stars"};
inline constexpr RepairedKey txtMaxStars{resume::txtMaxStars, "200", "200", "Max. number of stars"};
inline constexpr RepairedKey myNorthAngle{resume::myNorthAngle, "0", "0", "North angle"};
inline constexpr RepairedKey myNorthAngleLimit{resume::myNorthAngleLimit, "3", "5", "North angle tolerance"};
inline constexpr RepairedKey myRetries{resume::myRetries, "3", "3", "Passes"};
inline constexpr RepairedKey myMaxErrors{resume::myMaxErrors, "0", "0", "Max errors"};
inline constexpr RepairedKey mySettleTime{resume::mySettleTime, "0", "0", "Settling time"};
inline constexpr RepairedKey myScale{resume::myScale, "1.77", "1.24", "Image Scale"};
inline constexpr RepairedKey myMeridianClearance{resume::myMeridianClearance, "5", "5", "Meridian clearance"};
inline constexpr RepairedKey myExposure{resume::myExposure, "10", "10", "Exposure"};
}  // namespace keys

std::string readResume(const Context& ctx, std::string_view key, std::string_view defaultValue);
void writeResume(Context& ctx, std::string_view key, std::string_view value);

}  // namespace vantrel
