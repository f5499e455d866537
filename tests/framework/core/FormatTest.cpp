/*
 * Fixes the exact text that the formatter produces. Format parses the index, alignment and
 * specifier of each placeholder, and FormatArg::ToString turns one value into text, with or
 * without a specifier. Tables of value, specifier and expected text cover the number formats, and
 * one test compares pseudo-random values with printf instead. Bad input is reported by a
 * FormatError exception.
 */
#include "framework/core/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

using Vorlin::Format;
using Vorlin::FormatArg;
using Vorlin::FormatError;

TEST(FormatTest, PlaceholdersAlignmentAndBraces) {
    EXPECT_EQ(Format("{0}-{1}", "x", 2), "x-2");
    EXPECT_EQ(Format("{1} {0} {1}", "a", "b"), "b a b");
    EXPECT_EQ(Format("no items"), "no items");
    // Read from the left, {{ is a literal brace, {0} the item and }} the other literal brace.
    EXPECT_EQ(Format("{{{0}}}", 5), "{5}");
    // A positive width pads on the left, a negative one on the right. It is a minimum: two
    // characters in a width of 2 get no padding.
    EXPECT_EQ(Format("[{0,5}][{0,-5}][{0,2}]", "ab"), "[   ab][ab   ][ab]");
    EXPECT_EQ(Format("[{0, 6:F1}]", 3.14159), "[   3.1]");
    EXPECT_EQ(Format("[{0,3}]", "\xC3\xA9"), "[  \xC3\xA9]");  // width counts characters, not bytes
    EXPECT_EQ(Format("{0}|{1}|{2}|{3}", true, false, nullptr, std::string()), "True|False||");
    EXPECT_EQ(Format("{0:F2}", "text"), "text");  // texts ignore the specifier
    EXPECT_EQ(Format("{0:0}}}", 7), "7}");
}

TEST(FormatTest, MalformedFormatsThrow) {
    for (const char* bad : {"{", "}", "{0", "{a}", "{}", "{-1}", "{0,}", "{0,x}", "{0:F2", "a } b", "{0:{}",
                            "{1}", "{0:Q}", "{0:F101}", "{0,100000}", "{1000000}"}) {
        EXPECT_THROW(Format(bad, 1), FormatError) << bad;
    }
    EXPECT_THROW(Format("{0:D}", 1.5), FormatError);
    EXPECT_THROW(Format("{0:X}", 1.5f), FormatError);
    EXPECT_THROW(Format("{0}"), FormatError);
}

TEST(FormatTest, PlainTextForms) {
    struct Case {
        FormatArg arg;
        const char* text;
    };
    // Floating values take the shortest digits that read back to the same value of their own type,
    // so 1.1f gives 1.1, which it would not if widened to double first. Doubles switch to an
    // exponent at 1E+15, floats already at 1E+07.
    const Case cases[] = {
        {0, "0"},
        {-42, "-42"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
        {std::uint8_t{200}, "200"},
        {'c', "c"},
        {1.5, "1.5"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.1f, "1.1"},
        {-0.0, "0"},
        {100.0, "100"},
        {1e14, "100000000000000"},
        {1e15, "1E+15"},
        {1.5e-5, "1.5E-05"},
        {0.0001, "0.0001"},
        {1234567.0f, "1234567"},
        {1e7f, "1E+07"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.arg.ToString(), c.text);
}

TEST(FormatTest, StandardSpecifiers) {
    struct Case {
        FormatArg arg;
        const char* spec;
        const char* text;
    };
    // G uses an exponent once that exponent reaches the precision: 1234.5678 has exponent 3, so G3
    // gives 1.23E+03. P multiplies by 100 before rounding, so 0.1234 becomes 12.34 and then 12.3
    // %. The currency literal is split because \xA4 followed by 3 would be read as one longer hex
    // escape.
    const Case cases[] = {
        {3.14159, "F2", "3.14"},
        {2.5, "F0", "3"},
        {-2.5, "F0", "-3"},
        {0.125, "F2", "0.13"},   // an exact tie rounds away from zero
        {2.675, "F2", "2.67"},   // 2.67499999... in binary
        {-0.001, "F2", "0.00"},  // no sign on a shown zero
        {5, "F2", "5.00"},
        {1.5, "F", "1.50"},
        {0.1, "F20", "0.10000000000000000555"},
        {1.1f, "F2", "1.10"},
        {999.996, "F2", "1000.00"},
        {1234567.891, "N2", "1,234,567.89"},
        {-1234, "N0", "-1,234"},
        {123, "N1", "123.0"},
        {42, "D5", "00042"},
        {-42, "D4", "-0042"},
        {std::int64_t{0}, "D", "0"},
        {255, "X", "FF"},
        {255, "x4", "00ff"},
        {-1, "X", "FFFFFFFFFFFFFFFF"},
        {1234.5678, "E", "1.234568E+003"},
        {1234.5678, "e2", "1.23e+003"},
        {0.0, "E1", "0.0E+000"},
        {0.00012, "E0", "1E-004"},
        {1234.5678, "G", "1234.5678"},
        {1234.5678, "G3", "1.23E+03"},
        {0.5, "P", "50.00 %"},
        {0.1234, "P1", "12.3 %"},
        {12345, "G2", "1.2E+04"},
        {0.1 + 0.2, "R", "0.30000000000000004"},
        {-3.5, "C",
         "(\xC2\xA4"
         "3.50)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.arg.ToString(c.spec), c.text) << c.spec << " of " << c.arg.ToString();
}

TEST(FormatTest, FixedMatchesPrintfAwayFromTies) {
    // printf rounds exact decimal ties to even, F away from zero (0.125 F2 above); ties are skipped here.
    std::uint64_t x = 88172645463325252ull;
    for (int i = 0; i < 20000; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        const double scale = std::pow(10.0, static_cast<int>(x % 24) - 12);
        // The top 53 bits fit a double exactly and give a fraction from 0 up to but not including
        // 1; subtracting 0.5 yields both signs. The scale runs from 1e-12 to 1e11.
        const double v = (static_cast<double>(x >> 11) / 9007199254740992.0 - 0.5) * scale;
        const int precision = static_cast<int>((x >> 5) % 16);
        char longer[256];
        std::snprintf(longer, sizeof longer, "%.*f", precision + 60, v);
        // The digits that rounding at this precision would drop. For 0.125 at precision 2 they are
        // a 5 followed by zeros, which marks a tie and skips the value.
        const std::string tail = std::string(longer).substr(std::string(longer).find('.') + 1 + precision);
        if (tail[0] == '5' && tail.find_first_not_of('0', 1) == std::string::npos) continue;
        char expect[128];
        std::snprintf(expect, sizeof expect, "%.*f", precision, v);
        std::string want = expect;
        // printf keeps the minus on a value that rounds to zero, such as -0.00, and the formatter
        // does not, so it is removed before comparing.
        if (want.find_first_not_of("-0.") == std::string::npos && want[0] == '-') want.erase(0, 1);
        ASSERT_EQ(FormatArg(v).ToString("F" + std::to_string(precision)), want) << v;
    }
}

TEST(FormatTest, CustomPatterns) {
    struct Case {
        FormatArg arg;
        const char* spec;
        const char* text;
    };
    // A trailing comma divides by 1000, so 1234567 becomes 1234.567 and shows as 1,235. With
    // sections split by semicolons, the second takes negatives without adding a minus and the
    // third takes zero.
    const Case cases[] = {
        {5, "00", "05"},
        {125, "00", "125"},
        {3.14159, "0.00", "3.14"},
        {3.1, "0.##", "3.1"},
        {3.0, "0.##", "3"},
        {0.5, "#.##", ".5"},
        {1234567, "#,##0", "1,234,567"},
        {1234567, "#,##0,", "1,235"},
        {0.256, "0.0%", "25.6%"},
        {7, "'#'0", "#7"},
        {7, "\\#0", "#7"},
        {-7, "0;(0)", "(7)"},
        {0, "0;(0);zero", "zero"},
        {-7, "0", "-7"},
        {65, "Lv.00", "Lv65.00"},  // the first '.' is the decimal point wherever it stands
        {65, "'Lv.'00", "Lv.65"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.arg.ToString(c.spec), c.text) << c.spec << " of " << c.arg.ToString();
    EXPECT_EQ(Format("{0:00}:{1:00}", 3, 7), "03:07");
    EXPECT_THROW(Format("{0:0'x}", 1), FormatError);
}
