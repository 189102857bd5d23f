#pragma once
// Local time of a clock reading, and its form in status lines.
#include <chrono>
#include <ctime>
#include <string>

namespace vantrel {

inline std::tm localTime(std::chrono::system_clock::time_point when) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

// "yyyy-MM-dd HH:mm:ss"
inline std::string formatDateTime(std::chrono::system_clock::time_point when) {
    std::tm local = localTime(when);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

}  // namespace vantrel
