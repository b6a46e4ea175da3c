// SPDX-License-Identifier: MIT
#pragma once
// principal × rate × time as the program multiplies: (p × r) × t, each product rounded to a
// double's precision, while the intermediate keeps a wider exponent range than a double (as
// the x87 unit the program was first built for did), so 1e200 × 1e200 × 1e-200 gives 1e200.
double InterestProduct(double principal, double rate, double time);
