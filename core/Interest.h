// SPDX-License-Identifier: MIT
#pragma once
// The two conversions of the interest calculation: reading a typed number and writing the
// product with two decimals. Both give the same results whatever the C locale is.
#include "GbkText.h"

#include <string_view>

// The value of the longest number at the start of `text` (GBK bytes), after any leading tab,
// line feed, vertical tab, form feed, carriage return or space: an optional sign, decimal
// digits with at most one point, and an optional exponent of e, E, d or D, an optional sign and
// digits. A mantissa of more than 24 significant digits is first rounded half up to 24 digits;
// the result is the nearest double (ties to even), infinite beyond the range of a double and
// zero below it. Text without such a number reads as 0.
double TextToNumber(std::string_view text);

// `product` with two decimals: its 17 significant digits rounded half up, then rounded half up
// to two decimals, with "-" when the product is below zero (also when it rounds to -0.00).
// A product that does not fit a double reads "溢出" (minus: "-溢出"); not a number reads
// "非数字" (GBK bytes, like all the program's text).
GbkText FormatInterest(double product);
