#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <optional>
#include <string>

namespace vantrel {
namespace {

// ---- The numeric test and toNumber ----------------------------------------

struct NumericCase {
    std::string text;
    std::optional<double> value;  // nullopt: not numeric
};

void PrintTo(const NumericCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class NumberTextNumeric : public ::testing::TestWithParam<NumericCase> {};

TEST_P(NumberTextNumeric, IsRecognisedAndConverted) {
    const NumericCase& c = GetParam();
    EXPECT_EQ(isNumeric(c.text), c.value.has_value());
    const std::optional<double> value = toNumber(c.text);
    ASSERT_EQ(value.has_value(), c.value.has_value());
    if (value) {
        EXPECT_DOUBLE_EQ(*value, *c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Accepted, NumberTextNumeric,
                         ::testing::Values(NumericCase{"0", 0.0}, NumericCase{"45", 45.0}, NumericCase{"-7", -7.0},
                                           NumericCase{"+7", 7.0}, NumericCase{"  12  ", 12.0},
                                           NumericCase{"\t3\t", 3.0}, NumericCase{"1.5", 1.5}, NumericCase{".5", 0.5},
                                           NumericCase{"5.", 5.0}, NumericCase{"-.25", -0.25},
                                           NumericCase{"1e3", 1000.0}, NumericCase{"1E3", 1000.0},
                                           NumericCase{"2.5e-3", 0.0025}, NumericCase{"-1.5E+2", -150.0},
                                           NumericCase{" 007 ", 7.0},
                                           NumericCase{"123456789012345678901234567890", 1.2345678901234568e29}));

INSTANTIATE_TEST_SUITE_P(Refused, NumberTextNumeric,
                         ::testing::Values(NumericCase{"", {}}, NumericCase{"   ", {}}, NumericCase{"abc", {}},
                                           NumericCase{"12x", {}}, NumericCase{"x12", {}}, NumericCase{"1,5", {}},
                                           NumericCase{"1.2.3", {}}, NumericCase{"- 5", {}}, NumericCase{".", {}},
                                           NumericCase{"-", {}}, NumericCase{"+", {}}, NumericCase{"-.", {}},
                                           NumericCase{"1e", {}}, NumericCase{"1e+", {}}, NumericCase{"e5", {}},
                                           NumericCase{".e5", {}}, NumericCase{"1 2", {}}, NumericCase{"--1", {}},
                                           NumericCase{"+-1", {}}, NumericCase{"1e2.5", {}}, NumericCase{"0x10", {}},
                                           NumericCase{"inf", {}}, NumericCase{"nan", {}}, NumericCase{"Infinity", {}},
                                           NumericCase{"1_000", {}}, NumericCase{std::string("1\0", 2), {}}));

TEST(NumberText, TextBeyondTheRangeOfADoubleHasNoValue) {
    EXPECT_TRUE(isNumeric("1e999"));
    EXPECT_EQ(toNumber("1e999"), std::nullopt);
    EXPECT_EQ(toNumber("-1e999"), std::nullopt);
    // Too small to hold is still a finite number: zero.
    ASSERT_TRUE(toNumber("1e-999").has_value());
    EXPECT_EQ(*toNumber("1e-999"), 0.0);
}

TEST(NumberText, PointIsTheSeparatorWhateverTheLocale) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const char* found = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
        if (std::setlocale(LC_ALL, name)) {
            found = name;
            break;
        }
    }
    if (!found) GTEST_SKIP() << "no locale with a decimal comma is installed";
    const std::optional<double> value = toNumber("1.5");
    const bool commaNumeric = isNumeric("1,5");
    const std::string formatted = formatNumber(1.5);
    std::setlocale(LC_ALL, before.c_str());

    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, 1.5);
    EXPECT_FALSE(commaNumeric);
    EXPECT_EQ(formatted, "1.5");
}

// ---- Rounding ---------------------------------------------------------------

struct WholeRounding {
    double value;
    double expected;
};

class NumberRoundToWhole : public ::testing::TestWithParam<WholeRounding> {};

TEST_P(NumberRoundToWhole, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(roundHalfEven(GetParam().value), GetParam().expected) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Examples, NumberRoundToWhole,
                         ::testing::Values(WholeRounding{2.5, 2}, WholeRounding{3.5, 4}, WholeRounding{30.5, 30},
                                           WholeRounding{-2.5, -2}, WholeRounding{-3.5, -4}, WholeRounding{0.5, 0},
                                           WholeRounding{1.5, 2}, WholeRounding{2.4999999, 2},
                                           WholeRounding{2.5000001, 3}, WholeRounding{-0.4, 0}, WholeRounding{7, 7},
                                           WholeRounding{4503599627370497.0, 4503599627370497.0},
                                           WholeRounding{1e300, 1e300}));

struct DecimalRounding {
    double value;
    int decimals;
    double expected;
};

void PrintTo(const DecimalRounding& c, std::ostream* os) { *os << c.value << " to " << c.decimals << " decimals"; }

class NumberRoundToDecimals : public ::testing::TestWithParam<DecimalRounding> {};

TEST_P(NumberRoundToDecimals, JudgesTheShortestDecimalForm) {
    // Exact equality: the result must be the double nearest the rounded decimal.
    EXPECT_EQ(roundHalfEven(GetParam().value, GetParam().decimals), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Examples, NumberRoundToDecimals,
                         ::testing::Values(DecimalRounding{2.675, 2, 2.68}, DecimalRounding{2.665, 2, 2.66},
                                           DecimalRounding{0.125, 2, 0.12}, DecimalRounding{0.135, 2, 0.14},
                                           DecimalRounding{1.005, 2, 1.0}, DecimalRounding{87.254999, 2, 87.25},
                                           DecimalRounding{-2.675, 2, -2.68}, DecimalRounding{0.1 + 0.2, 2, 0.3},
                                           DecimalRounding{2.5, 0, 2.0}, DecimalRounding{3.5, 0, 4.0},
                                           DecimalRounding{0.005, 2, 0.0}, DecimalRounding{0.015, 2, 0.02},
                                           DecimalRounding{0.0049, 2, 0.0}, DecimalRounding{0.0001, 2, 0.0},
                                           DecimalRounding{0.95, 1, 1.0}, DecimalRounding{9.995, 2, 10.0},
                                           DecimalRounding{1250, -2, 1200}, DecimalRounding{1350, -2, 1400},
                                           DecimalRounding{1.23, 5, 1.23}, DecimalRounding{123.456, 1, 123.5},
                                           DecimalRounding{1e-300, 2, 0.0}, DecimalRounding{1e300, 2, 1e300}));

// ---- Whole numbers from text -----------------------------------------------

struct WholeCase {
    std::string text;
    std::optional<int> expected;
};

void PrintTo(const WholeCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class NumberToWhole : public ::testing::TestWithParam<WholeCase> {};

TEST_P(NumberToWhole, RoundsHalfToEvenWithinIntRange) { EXPECT_EQ(toWhole(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Examples, NumberToWhole,
                         ::testing::Values(WholeCase{"7", 7}, WholeCase{" 2.5 ", 2}, WholeCase{"3.5", 4},
                                           WholeCase{"-2.5", -2}, WholeCase{"2.6", 3}, WholeCase{"1e3", 1000},
                                           WholeCase{"2147483647", INT_MAX}, WholeCase{"2147483647.4", INT_MAX},
                                           WholeCase{"-2147483648", INT_MIN}, WholeCase{"2147483648", {}},
                                           WholeCase{"2147483647.5", {}}, WholeCase{"-2147483649", {}},
                                           WholeCase{"1e20", {}}, WholeCase{"1e999", {}}, WholeCase{"abc", {}},
                                           WholeCase{"", {}}));

class NumberToExactWhole : public ::testing::TestWithParam<WholeCase> {};

TEST_P(NumberToExactWhole, AcceptsOnlyIntegralValues) { EXPECT_EQ(toExactWhole(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Examples, NumberToExactWhole,
                         ::testing::Values(WholeCase{"7", 7}, WholeCase{" 7 ", 7}, WholeCase{"7.0", 7},
                                           WholeCase{"7e0", 7}, WholeCase{"70e-1", 7}, WholeCase{"-3", -3},
                                           WholeCase{"0", 0}, WholeCase{"-0", 0}, WholeCase{"2147483647", INT_MAX},
                                           WholeCase{"-2147483648", INT_MIN}, WholeCase{"2.5", {}},
                                           WholeCase{"7.000001", {}}, WholeCase{"abc", {}}, WholeCase{"", {}},
                                           WholeCase{"1e20", {}}, WholeCase{"2147483648", {}}));

// ---- Truth values ----------------------------------------------------------

struct TruthCase {
    std::string text;
    std::optional<bool> expected;
};

void PrintTo(const TruthCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class NumberToTruth : public ::testing::TestWithParam<TruthCase> {};

TEST_P(NumberToTruth, ReadsWordsAndNumbers) { EXPECT_EQ(toTruth(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Examples, NumberToTruth,
                         ::testing::Values(TruthCase{"True", true}, TruthCase{"true", true}, TruthCase{"TRUE", true},
                                           TruthCase{" tRuE ", true}, TruthCase{"False", false},
                                           TruthCase{"FALSE", false}, TruthCase{" false", false}, TruthCase{"0", false},
                                           TruthCase{"0.0", false}, TruthCase{"-0", false}, TruthCase{"1", true},
                                           TruthCase{"-1", true}, TruthCase{"0.5", true}, TruthCase{"x", {}},
                                           TruthCase{"", {}}, TruthCase{"yes", {}}, TruthCase{"Tru", {}},
                                           TruthCase{"Truee", {}}, TruthCase{"T rue", {}}));

// ---- The plain decimal form ------------------------------------------------

struct FormatCase {
    double value;
    std::string expected;
};

class FormatNumber : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumber, WritesPlainDecimal) { EXPECT_EQ(formatNumber(GetParam().value), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Examples, FormatNumber,
                         ::testing::Values(FormatCase{45, "45"}, FormatCase{123.4, "123.4"}, FormatCase{87.25, "87.25"},
                                           FormatCase{-0.5, "-0.5"}, FormatCase{1e-7, "0.0000001"},
                                           FormatCase{1e20, "100000000000000000000"}, FormatCase{0.0, "0"},
                                           FormatCase{-0.0, "0"}, FormatCase{359.999, "359.999"},
                                           FormatCase{0.1, "0.1"}, FormatCase{0.1 + 0.2, "0.3"}, FormatCase{100, "100"},
                                           FormatCase{-1250, "-1250"}, FormatCase{1.0 / 3.0, "0.333333333333333"},
                                           FormatCase{2.0 / 3.0, "0.666666666666667"},
                                           FormatCase{123456789012345678.0, "123456789012346000"},
                                           FormatCase{0.000123456789012345678, "0.000123456789012346"},
                                           FormatCase{999999999999999.9, "1000000000000000"},
                                           FormatCase{-1e-3, "-0.001"}));

TEST(FormatNumberText, ReadsBackAsTheSameNumber) {
    for (double value : {45.0, 87.25, -0.5, 1e-7, 359.999, 0.1, 12345.6789, -98765.4321, 1e15}) {
        const std::string text = formatNumber(value);
        ASSERT_TRUE(toNumber(text).has_value()) << text;
        EXPECT_EQ(*toNumber(text), value) << text;
    }
}

}  // namespace
}  // namespace vantrel
