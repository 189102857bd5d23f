#pragma once
// The one failure type of the program: an automation error raised by an
// observatory object, or a file or system failure given a Basic-style number
// (the numbers: platform/AutomationErrors.h).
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

}  // namespace vantrel
