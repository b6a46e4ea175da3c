// SPDX-License-Identifier: MIT
#include "Interest.h"

#include "GbkText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace {

// A longer mantissa is rounded to this many significant digits before it is converted.
constexpr int kKeptDigits = 24;
// Exponent digits stop counting past this; such values are far outside a double's range, and
// the cap keeps the exponent sums below overflow.
constexpr std::int64_t kExponentCap = 100'000'000'000'000'000;
// Decimal exponents beyond these are infinite or zero whatever the digits.
constexpr std::int64_t kLargestExponent = 400;
constexpr std::int64_t kSmallestExponent = -400;

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsExponentLetter(char c) {
    return c == 'e' || c == 'E' || c == 'd' || c == 'D';
}

const char* SkipDigits(const char* p, const char* end) {
    while (p != end && IsDigit(*p)) {
        ++p;
    }
    return p;
}

const char* SkipZeros(const char* p, const char* end) {
    while (p != end && *p == '0') {
        ++p;
    }
    return p;
}

// Raises the decimal digit string [first, last) by one unit of its last digit; true when the
// carry runs out of the first digit (the string is then all zeros).
bool RaiseLastDigit(char* first, char* last) {
    while (last != first) {
        --last;
        if (*last != '9') {
            ++*last;
            return false;
        }
        *last = '0';
    }
    return true;
}

// The exponent after the exponent letter at `p`, moving `p` past it; 0, with `p` left on the
// letter, when no digit follows (the letter is then not part of the number).
std::int64_t ReadExponent(const char*& p, const char* end) {
    const char* q = p + 1;
    bool negative = false;
    if (q != end && (*q == '+' || *q == '-')) {
        negative = *q == '-';
        ++q;
    }
    if (q == end || !IsDigit(*q)) {
        return 0;
    }
    std::int64_t value = 0;
    for (; q != end && IsDigit(*q); ++q) {
        if (value < kExponentCap) {
            value = value * 10 + (*q - '0');
        }
    }
    p = q;
    return negative ? -value : value;
}

// The magnitude of the mantissa [first, last), whose first significant digit stands for ten to
// `leading`, rounded half up to 24 significant digits and then correctly to a double; infinity
// or zero out of range.
double ReadCut(const char* first, const char* last, std::int64_t leading) {
    char digits[kKeptDigits + 1]; // one past the kept ones, for rounding
    int count = 0;
    for (; first != last && count <= kKeptDigits; ++first) {
        if (IsDigit(*first) && (count > 0 || *first != '0')) {
            digits[count++] = *first;
        }
    }
    if (count > kKeptDigits) {
        count = kKeptDigits;
        if (digits[kKeptDigits] >= '5' && RaiseLastDigit(digits, digits + count)) {
            digits[0] = '1';
            count = 1;
            ++leading;
        }
    }
    // "ddd" "e" power of the last digit: ASCII that from_chars reads without the locale.
    char normal[kKeptDigits + 24];
    char* out = std::copy_n(digits, count, normal);
    *out++ = 'e';
    out = std::to_chars(out, normal + sizeof normal, leading - (count - 1)).ptr;
    double value = 0.0;
    if (std::from_chars(normal, out, value).ec == std::errc::result_out_of_range) {
        return leading > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return value;
}

} // namespace

double TextToNumber(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && IsSpace(*p)) {
        ++p;
    }
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }

    if (p == end || (!IsDigit(*p) && *p != '.')) {
        return 0.0;
    }
    // A short number with an e exponent or none has at most 24 digits and is in the standard
    // library's own syntax (which has no sign here, no d and no words): read it in place.
    double magnitude = 0.0;
    const auto [next, error] = std::from_chars(p, end, magnitude);
    if (error == std::errc{} && next - p <= kKeptDigits &&
        (next == end || (*next != 'd' && *next != 'D'))) {
        return negative ? -magnitude : magnitude;
    }

    // The value is 0.ddd… times ten to `scale`, ddd… being the digits from the first that is
    // not zero.
    const char* const mantissa = p;
    const char* const integer = SkipZeros(p, end);
    p = SkipDigits(integer, end);
    std::int64_t scale = p - integer;
    bool nonzero = p != integer;
    bool anyDigit = p != mantissa;
    if (p != end && *p == '.') {
        const char* const fraction = ++p;
        if (!nonzero) {
            p = SkipZeros(p, end);
            scale = fraction - p;
        }
        const char* const rest = p;
        p = SkipDigits(p, end);
        nonzero = nonzero || p != rest;
        anyDigit = anyDigit || p != fraction;
    }
    if (!anyDigit) {
        return 0.0;
    }
    const char* const mantissaEnd = p;
    const std::int64_t exponent = p != end && IsExponentLetter(*p) ? ReadExponent(p, end) : 0;

    const std::int64_t leading = scale - 1 + exponent;
    if (!nonzero || leading < kSmallestExponent) {
        magnitude = 0.0;
    } else if (leading > kLargestExponent) {
        magnitude = std::numeric_limits<double>::infinity();
    } else {
        magnitude = ReadCut(mantissa, mantissaEnd, leading);
    }
    return negative ? -magnitude : magnitude;
}

namespace {

// The most significant digits a double's exact decimal value has.
constexpr int kExactDigits = 767;
constexpr int kShownDigits = 17;
// Digits printed when the first 18 leave the 18th in doubt: enough to settle nearly every case.
constexpr int kSettlingDigits = 40;
// A finite double has at most 309 integer digits.
constexpr int kMostIntegerPlaces = 309;

// Writes the first `count` significant digits of `magnitude`, rounded to nearest by printf, to
// `digits` and returns the decimal exponent of the first. The decimal point, whatever the locale
// makes it, is skipped.
int PrintDigits(double magnitude, int count, char* digits) {
    char text[kExactDigits + 16];
    std::snprintf(text, sizeof text, "%.*e", count - 1, magnitude);
    const char* p = text;
    for (char* out = digits; out != digits + count; ++p) {
        if (IsDigit(*p)) {
            *out++ = *p;
        }
    }
    while (*p != 'e') {
        ++p;
    }
    return std::atoi(p + 1);
}

} // namespace

GbkText FormatInterest(double product) {
    if (std::isnan(product)) {
        return "非数字"_gbk;
    }
    if (std::isinf(product)) {
        return product < 0 ? "-"_gbk + "溢出"_gbk : "溢出"_gbk;
    }

    // Half up at 17 digits needs the exact 18th digit, but printf rounds its last digit to
    // nearest. That can only mislead when the digits from the 18th print as 5 and zeros (4999…
    // rounded up), so those are printed again with more digits, at last all of them.
    const double magnitude = std::fabs(product);
    char digits[kExactDigits];
    int exponent = 0;
    for (const int count : {kShownDigits + 1, kSettlingDigits, kExactDigits}) {
        exponent = PrintDigits(magnitude, count, digits);
        if (digits[kShownDigits] != '5' || !std::all_of(digits + kShownDigits + 1, digits + count,
                                                        [](char c) { return c == '0'; })) {
            break;
        }
    }
    if (digits[kShownDigits] >= '5' && RaiseLastDigit(digits, digits + kShownDigits)) {
        digits[0] = '1';
        ++exponent;
    }

    // Places from the highest integer one (the units when there are none) down to hundredths,
    // with one spare place in front for a carry.
    const int highest = std::max(exponent, 0);
    char places[1 + kMostIntegerPlaces + 2];
    const auto digitAt = [&](int power) {
        const int index = exponent - power;
        return index >= 0 && index < kShownDigits ? digits[index] : '0';
    };
    char* const first = places + 1;
    char* const last = first + highest + 3;
    for (char* place = first; place != last; ++place) {
        *place = digitAt(highest - static_cast<int>(place - first));
    }
    char* start = first;
    if (digitAt(-3) >= '5' && RaiseLastDigit(first, last)) {
        *--start = '1';
    }

    std::string result;
    result.reserve(static_cast<std::size_t>(last - start) + 2);
    if (product < 0) {
        result += '-';
    }
    result.append(start, last - 2);
    result += '.';
    result.append(last - 2, last);
    return GbkText::FromBytes(std::move(result));
}
