#pragma once
// Local time of a clock reading, and its form in status lines.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace vantrel {

inline std::tm localTime(std::chrono::system_clock::time_point when) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

// "yyyy-MM-ddTHH:mm:ss" in UTC, the seconds cut to whole ones.
inline std::string utcText(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const sys_days day = floor<days>(when);
    const year_month_day ymd{day};
    const long whole = static_cast<long>(floor<seconds>(when - day).count());
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ld", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), whole / 3600, whole / 60 % 60,
                  whole % 60);
    return text;
}

// "yyyy-MM-dd HH:mm:ss"
inline std::string formatDateTime(std::chrono::system_clock::time_point when) {
    std::tm local = localTime(when);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

}  // namespace vantrel
