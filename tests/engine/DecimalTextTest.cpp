/*
 * Holds the engine's number formatter and parser to the C++ library's behaviour. The format tests
 * run each value through both writers and compare the strings, over hand-picked edge values and
 * seeded random ones. The parse test checks a table of accepted and refused texts against
 * std::from_chars, then sends formatted doubles back through the parser.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "qe/DecimalText.h"

namespace {

// The C++ library's own shortest form, which the desktop's traces were written with.
template <typename Real>
std::string libraryShortest(Real v) {
    // The longest shortest form of a double has 24 characters, as in -2.2250738585072014e-308, so
    // 64 is ample. std::to_chars writes no terminating zero, hence the string is cut at
    // result.ptr.
    char buffer[64];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

double fromBits(uint64_t bits) {
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

TEST(DecimalTextTest, FormatsLikeTheLibraryShortestForm) {
    // Shorter notation wins and a tie goes to the plain one: 0.001 stays 0.001 (five characters
    // either way), but 1e-4 becomes 1e-04. 9007199254740993.0 is 2^53 + 1, which no double holds,
    // so it is really ...992.
    const double table[] = {1.0,     0.5,      0.1,    1.0 / 3.0, 2.0 / 3.0, 100.0,   1e21,   1e22,
                            1e23,    123456.0, 1e-5,   1e-4,      0.001,     1.5e20,  1e15,   1e16,
                            1e17,    9.5,      0.3,    5e-324,    1.7976931348623157e308,
                            2.2250738585072014e-308, 0.016666666666666666, 16.666666666666668,
                            9007199254740993.0, 4.35, 1e-7, 123e-20, 9.999999999999999e22};
    for (double v : table) {
        EXPECT_EQ(qe::DecimalText::format(v), libraryShortest(v)) << v;
        EXPECT_EQ(qe::DecimalText::format(-v), libraryShortest(-v)) << v;
    }
    // Any bit pattern, powers of two (whose gap below is half the gap above), floats widened to
    // double (what most trace numbers are) and short decimals.
    std::mt19937_64 random(20240301);
    for (int i = 0; i < 40000; ++i) {
        double v = fromBits(random());
        if (!std::isfinite(v) || v == 0.0) {
            continue;
        }
        ASSERT_EQ(qe::DecimalText::format(v), libraryShortest(v)) << i;
        // The cast to a signed type comes before the subtraction, so the numerator runs from
        // -1000000 to 999999 instead of wrapping. The divisor starts at 1.
        const float f = float(int64_t(random() % 2000000) - 1000000) / float(1 + random() % 1000);
        ASSERT_EQ(qe::DecimalText::format(double(f)), libraryShortest(double(f))) << f;
        const double decimal = double(random() % 100000) / std::pow(10.0, double(random() % 12));
        ASSERT_EQ(qe::DecimalText::format(decimal), libraryShortest(decimal)) << decimal;
    }
    // 2^-1074 is the smallest subnormal and 2^1023 the largest power below infinity, so the loop
    // meets each power of two a double can hold.
    for (int e = -1074; e < 1024; ++e) {
        const double v = std::ldexp(1.0, e);
        ASSERT_EQ(qe::DecimalText::format(v), libraryShortest(v)) << e;
    }
}

// Floats need their own shortest form: 0.1f must give 0.1, while the same value widened to double
// gives 0.10000000149011612.
TEST(DecimalTextTest, FormatsFloatsLikeTheLibraryShortestForm) {
    std::mt19937 random(5);
    for (int i = 0; i < 40000; ++i) {
        float f;
        const uint32_t bits = uint32_t(random());
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f) && f != 0.0f) {
            ASSERT_EQ(qe::DecimalText::format(f), libraryShortest(f)) << bits;
        }
        const float coordinate = float(random() % 1000000) / 1000.0f;
        ASSERT_EQ(qe::DecimalText::format(coordinate), libraryShortest(coordinate)) << coordinate;
    }
    for (float f : {1.0f, 0.1f, 3e10f, 16777216.0f, 1e-45f, 3.4028235e38f, 123456792.0f}) {
        EXPECT_EQ(qe::DecimalText::format(f), libraryShortest(f)) << f;
    }
}

TEST(DecimalTextTest, ParsesWholeNumbersLikeTheLibrary) {
    struct Case {
        const char* text;
        bool ok;
    };
    // The verdicts are written out because std::from_chars accepts a prefix: it would read 1.2
    // from "1.2.3" and report success. Near zero the limit is half the smallest subnormal, about
    // 2.47e-324, so 2.5e-324 rounds up and passes while 2.4e-324 fails.
    const Case cases[] = {{"1.5", true},     {"-0.25", true},   {".5", true},       {"5.", true},
                          {"1e-310", true},  {"2.5e-324", true}, {"1E3", true},     {"inf", true},
                          {"-Infinity", true}, {"nan", true},   {"nan(x1)", true},  {"1e-400", false},
                          {"2.4e-324", false}, {"1e400", false}, {"+1", false},      {" 1", false},
                          {"1 ", false},     {"0x10", false},   {"1e", false},      {"1e+", false},
                          {"", false},       {"-", false},      {".", false},       {"e5", false},
                          {"infinit", false}, {"1.2.3", false}};
    for (const Case& c : cases) {
        // None of the texts means -7, so finding it afterwards proves a refused text leaves the
        // output untouched.
        double parsed = -7.0;
        EXPECT_EQ(qe::DecimalText::parse(c.text, parsed), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(parsed, -7.0) << c.text;
            continue;
        }
        double expected = 0.0;
        std::from_chars(c.text, c.text + std::strlen(c.text), expected);
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(parsed)) << c.text;
        } else {
            EXPECT_EQ(parsed, expected) << c.text;
        }
    }
    // What the formatter writes reads back as the same double.
    std::mt19937_64 random(7);
    for (int i = 0; i < 2000; ++i) {
        const double v = fromBits(random());
        if (std::isfinite(v)) {
            double back = 0.0;
            ASSERT_TRUE(qe::DecimalText::parse(qe::DecimalText::format(v), back));
            ASSERT_EQ(back, v);
        }
    }
}

}  // namespace
