#include "sim/FaultScript.h"

#include "platform/AutomationError.h"
#include "platform/NumberText.h"
#include "sim/SimSky.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace vantrel::sim {

namespace {

const std::vector<std::string> kObjects = {"TheSky", "Telescope", "Camera", "Image", "Dome"};
constexpr const char* kEvery = "*";
// Keeps the fault draws apart from the simulator's other seeded numbers.
constexpr std::uint64_t kFaultStream = 4;

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool isName(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// Decimal or 0x hex, fitting 32 bits (hex may be an unsigned HRESULT).
std::optional<std::int32_t> parseNumber(std::string_view text) {
    bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    if (base == 16 && !negative) {
        if (value > 0xFFFFFFFFu) return std::nullopt;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }
    if (value > (negative ? 2147483648u : 2147483647u)) return std::nullopt;
    long long signedValue = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
    return static_cast<std::int32_t>(signedValue);
}

// A stable number for a name, so that draws do not depend on the library's hash.
std::uint64_t nameNumber(std::string_view name) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : name) hash = (hash ^ c) * 0x100000001b3ull;
    return hash;
}

bool isBehaviour(const std::string& loweredMember) { return loweredMember == "stall" || loweredMember == "slewerror"; }

}  // namespace

std::string FaultScript::key(std::string_view object, std::string_view member) {
    return lowered(object) + "." + lowered(member);
}

FaultScript FaultScript::parse(std::string_view text, std::vector<std::string>& problems, std::uint64_t seed) {
    FaultScript script;
    script.seed_ = seed;
    while (!text.empty()) {
        std::size_t cut = text.find(';');
        std::string_view raw = trimmed(text.substr(0, cut));
        text = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
        if (raw.empty()) continue;
        auto refuse = [&](const std::string& why) {
            problems.push_back("Simulator fault \"" + std::string(raw) + "\" ignored: " + why + ".");
        };

        std::string_view rest = raw;
        std::optional<std::int32_t> number;
        if (std::size_t eq = rest.find('='); eq != std::string_view::npos) {
            number = parseNumber(trimmed(rest.substr(eq + 1)));
            if (!number) {
                refuse("the number after \"=\" is not a decimal or 0x hexadecimal 32-bit number");
                continue;
            }
            rest = trimmed(rest.substr(0, eq));
        }
        std::optional<long> nth;
        std::optional<double> percent;
        const std::size_t at = rest.find('@');
        const std::size_t rate = rest.find('%');
        if (at != std::string_view::npos && rate != std::string_view::npos) {
            refuse("use either @N or %P, not both");
            continue;
        }
        if (rate != std::string_view::npos) {
            const std::optional<double> value = toNumber(rest.substr(rate + 1));
            if (!value || !(*value > 0 && *value <= 100)) {
                refuse("the percentage after \"%\" must be a number above 0, at most 100");
                continue;
            }
            percent = value;
            rest = trimmed(rest.substr(0, rate));
        }
        if (at != std::string_view::npos) {
            std::string_view count = trimmed(rest.substr(at + 1));
            long value = 0;
            auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), value);
            if (error != std::errc() || end != count.data() + count.size() || value < 1) {
                refuse("the call number after \"@\" must be a whole number from 1");
                continue;
            }
            nth = value;
            rest = trimmed(rest.substr(0, at));
        }
        std::size_t dot = rest.find('.');
        if (dot == std::string_view::npos) {
            refuse("expected Object.Member");
            continue;
        }
        std::string_view object = rest.substr(0, dot);
        std::string_view member = rest.substr(dot + 1);
        const bool everyObject = object == kEvery;
        auto known = std::find_if(kObjects.begin(), kObjects.end(),
                                  [&](const std::string& o) { return lowered(o) == lowered(object); });
        if (known == kObjects.end() && !everyObject) {
            refuse("the object must be TheSky, Telescope, Camera, Image, Dome or *");
            continue;
        }
        const std::string objectName = everyObject ? kEvery : *known;
        if (!isName(member) && member != kEvery) {
            refuse("the member name is missing or not a name");
            continue;
        }
        std::string lowMember = lowered(member);
        bool stall = lowMember == "stall";
        bool slewError = lowMember == "slewerror";
        if (stall && objectName != "Telescope" && objectName != "Camera" && objectName != "Dome" && !everyObject) {
            refuse("only Telescope, Camera and Dome can stall");
            continue;
        }
        if (slewError && ((objectName != "Telescope" && !everyObject) || !number)) {
            refuse("SlewError belongs to Telescope and needs =CODE");
            continue;
        }
        if ((stall || slewError) && !nth && !percent) {
            refuse("Stall and SlewError need @N or %P");
            continue;
        }
        Entry entry{objectName, std::string(member), nth, percent};
        if (number) entry.number = *number;
        script.entries_.push_back(std::move(entry));
    }
    return script;
}

bool FaultScript::covers(const Entry& entry, const std::string& object, const std::string& member) {
    if (entry.object != kEvery && lowered(entry.object) != object) return false;
    if (entry.member == kEvery) return !isBehaviour(member);
    return lowered(entry.member) == member;
}

bool FaultScript::firesOn(std::size_t entryIndex, const std::string& name, long count) const {
    const Entry& e = entries_[entryIndex];
    if (e.nth) return *e.nth == count;
    if (!e.percent) return true;
    const std::uint64_t entryKey = mixSeed(mixSeed(seed_, kFaultStream), entryIndex);
    const std::uint64_t draw = mixSeed(entryKey, mixSeed(nameNumber(name), static_cast<std::uint64_t>(count)));
    const double uniform = static_cast<double>(draw >> 11) / 9007199254740992.0;  // [0, 1)
    return uniform * 100.0 < *e.percent;
}

void FaultScript::tell(const std::string& what) const {
    if (fired_) fired_(what);
}

void FaultScript::call(std::string_view object, std::string_view member) {
    const std::string name = key(object, member);
    long count = ++calls_[name];
    const std::string lowObject = lowered(object), lowMember = lowered(member);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (!covers(e, lowObject, lowMember) || !firesOn(i, name, count)) continue;
        const std::string objectName = e.object == kEvery ? std::string(object) : e.object;
        const std::string memberName = e.member == kEvery ? std::string(member) : e.member;
        const bool counted = e.nth || e.percent;
        tell(objectName + "." + memberName + " call " + std::to_string(count));
        throw AutomationError(e.number, "Simulated fault: " + objectName + "." + memberName +
                                            (counted ? " call " + std::to_string(count) : std::string()));
    }
}

long FaultScript::calls(std::string_view object, std::string_view member) const {
    auto it = calls_.find(key(object, member));
    return it == calls_.end() ? 0 : it->second;
}

std::vector<std::string> FaultScript::calledMembers() const {
    std::vector<std::string> names;
    for (const auto& [name, count] : calls_)
        if (count > 0) names.push_back(name);
    return names;
}

FaultScript::Behaviour FaultScript::nextMotion(std::string_view object) {
    const std::string lowObject = lowered(object);
    long count = ++motions_[lowObject];
    Behaviour behaviour;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        const std::string member = lowered(e.member);
        if (!isBehaviour(member) || !covers(e, lowObject, member)) continue;
        if (member == "slewerror" && lowObject != "telescope") continue;
        if (!firesOn(i, lowObject + "." + member, count)) continue;
        const std::string what = std::string(object) + (member == "stall" ? ".Stall" : ".SlewError");
        tell(what + " move " + std::to_string(count));
        if (member == "stall") behaviour.stall = true;
        if (member == "slewerror") behaviour.slewError = e.number;
    }
    return behaviour;
}

}  // namespace vantrel::sim
