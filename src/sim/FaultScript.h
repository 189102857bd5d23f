#pragma once
// Scripted faults of the simulated observatory, for tests, demos and support.
// Entries are separated by ";", each "Object.Member[@N][=NUMBER]": the Nth call
// (counted from program start, from 1) of that member raises an automation
// error NUMBER (hex 0x... or decimal; default 0x80004005); without @N every
// call does. Behaviour entries instead of errors:
//   Telescope.SlewError@N=CODE  the Nth slew ends with that last slew error
//   Telescope.Stall@N, Camera.Stall@N, Dome.Stall@N  the Nth slew or
//                               exposure never completes
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::sim {

class FaultScript {
public:
    FaultScript() = default;
    // Malformed entries are skipped, each with a message in `problems`.
    static FaultScript parse(std::string_view text, std::vector<std::string>& problems);

    // Counts a call of Object.Member and raises the scripted AutomationError
    // when this call is to fail. Call at the start of every member.
    void call(std::string_view object, std::string_view member);

    // Counts the Nth slew (or exposure) of `object` and says what it is to do.
    struct Behaviour {
        std::optional<std::int32_t> slewError;
        bool stall = false;
    };
    Behaviour nextMotion(std::string_view object);

    bool empty() const { return entries_.empty(); }

    // How often Object.Member has been called so far.
    long calls(std::string_view object, std::string_view member) const;
    // Every "object.member" called so far, in lower case, sorted.
    std::vector<std::string> calledMembers() const;

private:
    struct Entry {
        std::string object;
        std::string member;
        std::optional<long> nth;  // every call when empty
        std::int32_t number = static_cast<std::int32_t>(0x80004005u);
    };
    static std::string key(std::string_view object, std::string_view member);

    std::vector<Entry> entries_;
    std::map<std::string, long> calls_;   // by lowered "object.member"
    std::map<std::string, long> motions_; // by lowered object
};

}  // namespace vantrel::sim
