#include "qe/DecimalText.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Both directions go through the C library's printf and strtod, which round correctly on every
// library the engine is built with (glibc on the desktop, musl in WebAssembly). The process never
// changes its locale, so the decimal point is always '.'.

namespace qe {

namespace {

// The decimal digits of a positive finite double and the power of ten of the first one:
// value ≈ 0.d1d2d3... × 10^(exponent + 1), i.e. d1.d2d3... × 10^exponent.
struct Digits {
    char digits[20] = {};
    int count = 0;
    int exponent = 0;
};

// The nearest decimal with `precision` significant digits.
Digits roundedDigits(double value, int precision) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", precision - 1, value);
    Digits out;
    const char* p = text;
    for (; *p != 'e'; ++p) {
        if (*p != '.') {
            out.digits[out.count++] = *p;
        }
    }
    out.exponent = std::atoi(p + 1);
    return out;
}

// The digits read back at the precision of the value's own type.
template <typename Real>
Real readBack(const Digits& d) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*se%d", d.count, d.digits, d.exponent - d.count + 1);
    if constexpr (sizeof(Real) == sizeof(float)) {
        return std::strtof(text, nullptr);
    } else {
        return std::strtod(text, nullptr);
    }
}

// One unit up or down in the last digit; false when the result leaves the digit count.
bool stepLastDigit(Digits& d, int direction) {
    int i = d.count - 1;
    if (direction > 0) {
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i--] = '0';
        }
        if (i < 0) {
            // 99..9 + 1 = 100..0: one digit more in the same count.
            d.digits[0] = '1';
            ++d.exponent;
            return true;
        }
        ++d.digits[i];
    } else {
        while (i >= 0 && d.digits[i] == '0') {
            d.digits[i--] = '9';
        }
        if (i < 0) {
            return false;
        }
        --d.digits[i];
        if (d.digits[0] == '0') {
            // 10..0 - 1: the same count of digits below a power of ten is 9.9..9 one power down.
            std::memset(d.digits, '9', std::size_t(d.count));
            --d.exponent;
        }
    }
    return true;
}

Digits withoutTrailingZeros(Digits d) {
    while (d.count > 1 && d.digits[d.count - 1] == '0') {
        d.digits[--d.count] = 0;
    }
    return d;
}

// Of the shortest digit strings that read back as the value, the nearest to it. 17 digits
// always read a double back exactly, 9 a float.
template <typename Real>
Digits shortestDigits(Real value) {
    constexpr int enough = sizeof(Real) == sizeof(float) ? 9 : 17;
    for (int precision = 1; precision < enough; ++precision) {
        Digits nearest = roundedDigits(double(value), precision);
        const Real back = readBack<Real>(nearest);
        if (back == value) {
            return withoutTrailingZeros(nearest);
        }
        // The nearest decimal of this length reads back as a neighbour; the one on the other
        // side of the value may still read back right (the gap below a power of two is half
        // the gap above it).
        Digits other = nearest;
        if (stepLastDigit(other, back < value ? 1 : -1) && readBack<Real>(other) == value) {
            return withoutTrailingZeros(other);
        }
    }
    return withoutTrailingZeros(roundedDigits(double(value), enough));
}

std::string plainNotation(const Digits& d, double value) {
    std::string out;
    if (d.exponent < 0) {
        out = "0.";
        out.append(std::size_t(-d.exponent - 1), '0');
        out.append(d.digits, std::size_t(d.count));
    } else if (d.exponent + 1 > d.count) {
        // Whole numbers longer than their shortest digits: the places after those cost the same
        // whatever they hold, so they hold the value's own digits (the nearest text of that
        // length). Only doubles past 2^53 get here, and those are whole.
        char text[400];
        std::snprintf(text, sizeof text, "%.0f", value);
        out = text;
    } else if (d.exponent + 1 == d.count) {
        out.append(d.digits, std::size_t(d.count));
    } else {
        out.append(d.digits, std::size_t(d.exponent + 1));
        out += '.';
        out.append(d.digits + d.exponent + 1, std::size_t(d.count - d.exponent - 1));
    }
    return out;
}

std::string exponentNotation(const Digits& d) {
    std::string out(1, d.digits[0]);
    if (d.count > 1) {
        out += '.';
        out.append(d.digits + 1, std::size_t(d.count - 1));
    }
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return out + exponent;
}

bool matchesWord(const char* p, const char* end, const char* word) {
    const std::size_t n = std::strlen(word);
    if (std::size_t(end - p) != n) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(p[i])) != word[i]) {
            return false;
        }
    }
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

template <typename Real>
std::string formatShortest(Real value) {
    if (std::isnan(value)) {
        return "nan";
    }
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) {
        return sign + "inf";
    }
    if (value == Real(0)) {
        return sign + "0";
    }
    const Digits d = shortestDigits(std::fabs(value));
    std::string plain = plainNotation(d, double(std::fabs(value)));
    std::string exponent = exponentNotation(d);
    return sign + (exponent.size() < plain.size() ? exponent : plain);
}

}  // namespace

std::string DecimalText::format(double value) { return formatShortest(value); }

std::string DecimalText::format(float value) { return formatShortest(value); }

bool DecimalText::parse(const std::string& text, double& out) {
    const char* p = text.data();
    const char* end = p + text.size();
    const bool negative = p != end && *p == '-';
    if (negative) {
        ++p;
    }
    if (matchesWord(p, end, "inf") || matchesWord(p, end, "infinity")) {
        out = negative ? -HUGE_VAL : HUGE_VAL;
        return true;
    }
    if (matchesWord(p, end, "nan") ||
        (end - p > 4 && matchesWord(p, p + 4, "nan(") && end[-1] == ')')) {
        if (end - p > 4) {
            for (const char* c = p + 4; c < end - 1; ++c) {
                if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_') {
                    return false;
                }
            }
        }
        out = negative ? -std::nan("") : std::nan("");
        return true;
    }
    // digits [. digits] [e [sign] digits], at least one mantissa digit.
    const char* c = p;
    bool nonZeroDigit = false;
    int mantissaDigits = 0;
    for (; c != end && isDigit(*c); ++c, ++mantissaDigits) {
        nonZeroDigit = nonZeroDigit || *c != '0';
    }
    if (c != end && *c == '.') {
        for (++c; c != end && isDigit(*c); ++c, ++mantissaDigits) {
            nonZeroDigit = nonZeroDigit || *c != '0';
        }
    }
    if (mantissaDigits == 0) {
        return false;
    }
    if (c != end && (*c == 'e' || *c == 'E')) {
        ++c;
        if (c != end && (*c == '+' || *c == '-')) {
            ++c;
        }
        const char* exponentStart = c;
        while (c != end && isDigit(*c)) {
            ++c;
        }
        if (c == exponentStart) {
            return false;
        }
    }
    if (c != end) {
        return false;
    }
    const std::string copy(text);  // strtod needs the terminating zero
    const double value = std::strtod(copy.c_str(), nullptr);
    if (std::isinf(value) || (value == 0.0 && nonZeroDigit)) {
        return false;
    }
    out = value;
    return true;
}

}  // namespace qe
