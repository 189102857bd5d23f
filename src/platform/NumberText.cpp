#include "platform/NumberText.h"

#include "platform/AutomationError.h"
#include "platform/AutomationErrors.h"

#include <locale.h>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <system_error>

namespace vantrel {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The numeric part of `text` without surrounding spaces, or an empty view when
// the text is not numeric. Every accepted form is also a form from_chars reads
// (after dropping a leading "+"), so parsing never depends on the locale.
std::string_view numericCore(std::string_view text) {
    const std::string_view core = trimmed(text);
    std::size_t i = 0;
    const std::size_t n = core.size();
    if (i < n && (core[i] == '+' || core[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && isDigit(core[i])) ++i, ++digits;
    if (i < n && core[i] == '.') {
        ++i;
        while (i < n && isDigit(core[i])) ++i, ++digits;
    }
    if (digits == 0) return {};
    if (i < n && (core[i] == 'e' || core[i] == 'E')) {
        ++i;
        if (i < n && (core[i] == '+' || core[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < n && isDigit(core[i])) ++i, ++expDigits;
        if (expDigits == 0) return {};
    }
    return i == n ? core : std::string_view{};
}

// Parses a validated core. from_chars reports underflow and overflow alike as
// out of range, so that case goes to strtod in the fixed "C" locale.
std::optional<double> parseCore(std::string_view core) {
    bool negative = false;
    if (core.front() == '+' || core.front() == '-') {
        negative = core.front() == '-';
        core.remove_prefix(1);
    }
    double value = 0.0;
    const auto result = std::from_chars(core.data(), core.data() + core.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
        if (!cLocale) return std::nullopt;
        const std::string copy(core);
        value = strtod_l(copy.c_str(), nullptr, cLocale);
    } else if (result.ec != std::errc{} || result.ptr != core.data() + core.size()) {
        return std::nullopt;
    }
    if (!std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

// A finite double as its decimal digits and the power of ten of the first one
// (value = 0.d1d2d3... * 10^(exponent + 1)). `precision` < 0 gives the
// shortest digits that read back as the same double.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

Decimal decimalOf(double value, int precision) {
    char buffer[64];
    const auto result =
        precision < 0 ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific)
                      : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    Decimal d;
    std::size_t i = 0;
    if (text[i] == '-') d.negative = true, ++i;
    for (; i < text.size() && text[i] != 'e'; ++i) {
        if (text[i] != '.') d.digits.push_back(text[i]);
    }
    ++i;  // 'e'
    const bool negativeExp = text[i] == '-';
    ++i;
    int exponent = 0;
    std::from_chars(text.data() + i, text.data() + text.size(), exponent);
    d.exponent = negativeExp ? -exponent : exponent;
    return d;
}

}  // namespace

bool isNumeric(std::string_view text) { return !numericCore(text).empty(); }

std::optional<double> toNumber(std::string_view text) {
    const std::string_view core = numericCore(text);
    if (core.empty()) return std::nullopt;
    return parseCore(core);
}

double roundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    const double floor = std::floor(value);
    const double fraction = value - floor;  // exact for every double
    if (fraction < 0.5) return floor;
    if (fraction > 0.5) return floor + 1.0;
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

double roundHalfEven(double value, int decimals) {
    if (!std::isfinite(value) || value == 0.0) return value;
    // Beyond these a double has no digit to round (or nothing survives).
    if (decimals > 400) return value;
    if (decimals < -400) return std::copysign(0.0, value);

    const Decimal d = decimalOf(value, -1);
    const int n = static_cast<int>(d.digits.size());
    const int keep = d.exponent + decimals + 1;  // digits at or above 10^-decimals
    if (keep >= n) return value;

    std::uint64_t kept = 0;
    if (keep >= 0) {
        const std::string_view digits = d.digits;
        const auto k = static_cast<std::size_t>(keep);
        for (const char c : digits.substr(0, k)) kept = kept * 10 + static_cast<unsigned>(c - '0');
        const char next = digits[k];
        const bool restNonZero = digits.find_first_not_of('0', k + 1) != std::string_view::npos;
        if (next > '5' || (next == '5' && (restNonZero || kept % 2 == 1))) ++kept;
    }
    // The nearest double to kept * 10^-decimals, read back from its text.
    const std::string text = std::to_string(kept) + "e" + std::to_string(-decimals);
    double result = 0.0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), result);
    if (parsed.ec == std::errc::result_out_of_range) {
        result = decimals < 0 ? HUGE_VAL : 0.0;
    }
    return d.negative ? -result : result;
}

std::optional<int> toWhole(std::string_view text) {
    const auto value = toNumber(text);
    if (!value) return std::nullopt;
    const double rounded = roundHalfEven(*value);
    if (rounded < static_cast<double>(INT_MIN) || rounded > static_cast<double>(INT_MAX)) {
        return std::nullopt;
    }
    return static_cast<int>(rounded);
}

std::optional<int> toExactWhole(std::string_view text) {
    const auto value = toNumber(text);
    if (!value || std::trunc(*value) != *value) return std::nullopt;
    if (*value < static_cast<double>(INT_MIN) || *value > static_cast<double>(INT_MAX)) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

std::optional<bool> toTruth(std::string_view text) {
    const std::string_view word = trimmed(text);
    auto equalsIgnoringCase = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            char c = a[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != b[i]) return false;
        }
        return true;
    };
    if (equalsIgnoringCase(word, "true")) return true;
    if (equalsIgnoringCase(word, "false")) return false;
    const auto value = toNumber(word);
    if (!value) return std::nullopt;
    return *value != 0.0;
}

std::string formatNumber(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0.0) return "0";

    Decimal d = decimalOf(value, 14);  // 15 significant digits
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    const int n = static_cast<int>(d.digits.size());

    std::string out;
    if (d.negative) out.push_back('-');
    if (d.exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        out += d.digits;
    } else if (d.exponent + 1 >= n) {
        out += d.digits;
        out.append(static_cast<std::size_t>(d.exponent + 1 - n), '0');
    } else {
        out.append(d.digits, 0, static_cast<std::size_t>(d.exponent + 1));
        out.push_back('.');
        out.append(d.digits, static_cast<std::size_t>(d.exponent + 1), std::string::npos);
    }
    return out;
}

double numberOrTypeMismatch(std::string_view text) {
    auto value = toNumber(text);
    if (!value) throw AutomationError(errnum::TypeMismatch, "Type mismatch");
    return *value;
}

}  // namespace vantrel
