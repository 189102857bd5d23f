#include "sim/FaultScript.h"

#include "platform/AutomationError.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace vantrel::sim {

namespace {

const std::vector<std::string> kObjects = {"TheSky", "Telescope", "Camera", "Image", "Dome"};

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
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_';
    });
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

}  // namespace

std::string FaultScript::key(std::string_view object, std::string_view member) {
    return lowered(object) + "." + lowered(member);
}

FaultScript FaultScript::parse(std::string_view text, std::vector<std::string>& problems) {
    FaultScript script;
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
        if (std::size_t at = rest.find('@'); at != std::string_view::npos) {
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
        auto known = std::find_if(kObjects.begin(), kObjects.end(),
                                  [&](const std::string& o) { return lowered(o) == lowered(object); });
        if (known == kObjects.end()) {
            refuse("the object must be TheSky, Telescope, Camera, Image or Dome");
            continue;
        }
        if (!isName(member)) {
            refuse("the member name is missing or not a name");
            continue;
        }
        std::string lowMember = lowered(member);
        bool stall = lowMember == "stall";
        bool slewError = lowMember == "slewerror";
        if (stall && *known != "Telescope" && *known != "Camera" && *known != "Dome") {
            refuse("only Telescope, Camera and Dome can stall");
            continue;
        }
        if (slewError && (*known != "Telescope" || !number)) {
            refuse("SlewError belongs to Telescope and needs =CODE");
            continue;
        }
        if ((stall || slewError) && !nth) {
            refuse("Stall and SlewError need @N");
            continue;
        }
        Entry entry{*known, std::string(member), nth};
        if (number) entry.number = *number;
        script.entries_.push_back(std::move(entry));
    }
    return script;
}

void FaultScript::call(std::string_view object, std::string_view member) {
    long count = ++calls_[key(object, member)];
    for (const Entry& e : entries_) {
        if (key(e.object, e.member) != key(object, member)) continue;
        if (e.nth && *e.nth != count) continue;
        throw AutomationError(e.number, "Simulated fault: " + e.object + "." + e.member +
                                            (e.nth ? " call " + std::to_string(count) : std::string()));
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
    long count = ++motions_[lowered(object)];
    Behaviour behaviour;
    for (const Entry& e : entries_) {
        if (lowered(e.object) != lowered(object) || !e.nth || *e.nth != count) continue;
        std::string member = lowered(e.member);
        if (member == "stall") behaviour.stall = true;
        if (member == "slewerror") behaviour.slewError = e.number;
    }
    return behaviour;
}

}  // namespace vantrel::sim
