#pragma once
// The one failure type of the program: an automation error raised by an
// observatory object, or a file or system failure given a Basic-style number.
#include <cstdint>
#include <exception>
#include <string>

namespace vantrel {

class AutomationError : public std::exception {
public:
    AutomationError(std::int32_t number, std::string description)
        : number_(number), description_(std::move(description)) {}

    std::int32_t number() const { return number_; }
    const std::string& description() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    std::int32_t number_;
    std::string description_;
};

// Numbers used for file failures, as the old runtime numbered them.
namespace errnum {
constexpr std::int32_t FileNotFound = 53;
constexpr std::int32_t DiskFull = 61;
constexpr std::int32_t PermissionDenied = 70;
constexpr std::int32_t PathFileAccess = 75;
constexpr std::int32_t PathNotFound = 76;
}  // namespace errnum

}  // namespace vantrel
