#pragma once
// Numbers as texts: the numeric test, conversions, half-to-even rounding and
// the plain decimal form used in every field, file and message.
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// Optional spaces, optional sign, digits with at most one ".", optional
// exponent, optional spaces. Empty text is not numeric.
bool isNumeric(std::string_view text);

// The value of a numeric text; nullopt when not numeric or not finite.
std::optional<double> toNumber(std::string_view text);

// Rounds to a whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value);

// Rounds to `decimals` places, halves to the even neighbour, judged on the
// value's shortest decimal form (so 2.675 -> 2.68, as a person would round it).
double roundHalfEven(double value, int decimals);

// A numeric text rounded half-to-even to a whole number; nullopt when not
// numeric or outside the range of int.
std::optional<int> toWhole(std::string_view text);

// A numeric text whose value is a whole number in the range of int ("7",
// " 7 ", "7.0", "7e0"); nullopt for "2.5", "abc" or out of range.
std::optional<int> toExactWhole(std::string_view text);

// The value of a numeric text; AutomationError 13 "Type mismatch" when the
// text is not a number, as a conversion inside a guarded step fails.
double numberOrTypeMismatch(std::string_view text);

// "True"/"False" in any letter case, or a number (0 false, other true).
std::optional<bool> toTruth(std::string_view text);

// Plain decimal, no exponent, no trailing zeros, at most 15 significant
// digits: 45, 123.4, 87.25, -0.5, 0.0000001.
std::string formatNumber(double value);

}  // namespace vantrel
