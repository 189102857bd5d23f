#pragma once
// Scripted faults of the simulated observatory, for tests, demos, support and
// the soak. Entries are separated by ";", each "Object.Member[@N|%P][=NUMBER]":
// the Nth call (counted from program start, from 1) of that member raises an
// automation error NUMBER (hex 0x... or decimal; default 0x80004005); with %P
// each call fails with probability P percent; with neither every call does.
// Behaviour entries instead of errors:
//   Telescope.SlewError@N=CODE  the Nth slew ends with that last slew error
//   Telescope.Stall@N, Camera.Stall@N, Dome.Stall@N  the Nth slew or
//                               exposure never completes
// and the same with %P. "*" as the object stands for every object, as the
// member for every member that raises errors (not Stall nor SlewError).
// Random draws depend only on the seed, the entry and the call's number, so a
// run with the same seed and the same calls fails at the same calls.
#include "platform/AutomationErrors.h"

#include <cstdint>
#include <functional>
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
    // `seed` drives the %P entries.
    static FaultScript parse(std::string_view text, std::vector<std::string>& problems, std::uint64_t seed = 1);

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

    // Told of every fault as it fires: "Object.Member call N" for an error
    // raised, "Object.Stall move N" or "Telescope.SlewError move N" for a behaviour.
    void onFired(std::function<void(const std::string&)> listener) { fired_ = std::move(listener); }

private:
    struct Entry {
        std::string object;       // "*": every object
        std::string member;       // "*": every member that raises errors
        std::optional<long> nth;  // with neither: every call
        std::optional<double> percent;
        std::int32_t number = errnum::Failed;
    };
    static std::string key(std::string_view object, std::string_view member);
    // Whether `entry` covers this member of this object (names lowered).
    static bool covers(const Entry& entry, const std::string& object, const std::string& member);
    // Whether the entry fires on this call or move (`count` from 1) of `name`.
    bool firesOn(std::size_t entryIndex, const std::string& name, long count) const;
    void tell(const std::string& what) const;

    std::vector<Entry> entries_;
    std::uint64_t seed_ = 1;
    std::map<std::string, long> calls_;    // by lowered "object.member"
    std::map<std::string, long> motions_;  // by lowered object
    std::function<void(const std::string&)> fired_;
};

}  // namespace vantrel::sim
