// SPDX-License-Identifier: MIT
// Any bytes as a typed number, and any bits as a product: TextToNumber agrees with the C
// library's strtod on the same number, and FormatInterest writes a well-formed amount within
// rounding of its value.
#include "Interest.h"
#include "FuzzInput.h"
#include "GbkText.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

struct Number {
    std::string text; // in strtod's syntax: the exponent letter is always 'e'
    int significantDigits = 0;
};

// The number at the start of `text` as TextToNumber's rules find it, written for strtod.
Number LeadingNumber(std::string_view text) {
    Number number;
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
    while (at(i) == ' ' || (at(i) >= '\t' && at(i) <= '\r'))
        ++i;
    if (at(i) == '+' || at(i) == '-')
        number.text += text[i++];
    bool anyDigit = false;
    bool seenPoint = false;
    for (; IsDigit(at(i)) || (at(i) == '.' && !seenPoint); ++i) {
        number.text += text[i];
        if (text[i] == '.') {
            seenPoint = true;
            continue;
        }
        anyDigit = true;
        if (text[i] != '0' || number.significantDigits > 0)
            ++number.significantDigits;
    }
    if (!anyDigit)
        return Number{"0", 0};
    const char letter = at(i);
    if (letter == 'e' || letter == 'E' || letter == 'd' || letter == 'D') {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (at(j) == '+' || at(j) == '-')
            exponent += text[j++];
        if (IsDigit(at(j))) {
            while (IsDigit(at(j)))
                exponent += text[j++];
            number.text += exponent;
        }
    }
    return number;
}

void CheckTextToNumber(std::string_view text) {
    const double value = TextToNumber(text);
    const Number number = LeadingNumber(text);
    const double expected = std::strtod(number.text.c_str(), nullptr);
    // Beyond 24 significant digits the mantissa is rounded first, which may move the result by
    // one step of a double.
    if (number.significantDigits <= 24)
        Require(value == expected || (std::isnan(value) && std::isnan(expected)));
    else
        Require(value == expected || std::nextafter(value, expected) == expected);
}

void CheckFormatInterest(double product) {
    const GbkText text = FormatInterest(product);
    if (std::isnan(product)) {
        Require(text == "非数字"_gbk);
        return;
    }
    if (std::isinf(product)) {
        Require(text == (product < 0 ? "-"_gbk + "溢出"_gbk : "溢出"_gbk));
        return;
    }
    // -?digits.dd, with no leading zero but the units'.
    const std::string& shown = text.Bytes();
    const std::size_t sign = std::signbit(product) && product != 0 ? 1 : 0;
    Require(shown.size() >= sign + 4);
    Require(sign == 0 || shown[0] == '-');
    const std::size_t point = shown.size() - 3;
    Require(shown[point] == '.');
    for (std::size_t i = sign; i < shown.size(); ++i)
        Require(i == point || IsDigit(shown[i]));
    Require(point == sign + 1 || shown[sign] != '0');
    // Within half a cent, after the rounding to 17 significant digits and the reading back.
    const double magnitude = std::fabs(product);
    const double back = std::strtod(shown.c_str() + sign, nullptr);
    Require(std::fabs(back - magnitude) <= 0.005 + magnitude * 4e-16 + 1e-300);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    CheckFormatInterest(input.Take<double>());
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckTextToNumber(text);
    CheckFormatInterest(TextToNumber(text));
    return 0;
}
