#pragma once
// The line break of the files, status output and messages the program writes:
// CR LF, as the files' readers on other systems expect.
namespace vantrel {

inline constexpr const char* kCrLf = "\r\n";

}  // namespace vantrel
