// SPDX-License-Identifier: MIT
#include "InterestProduct.h"

#include <cmath>

double InterestProduct(double principal, double rate, double time) {
    if (!std::isfinite(principal) || !std::isfinite(rate) || !std::isfinite(time))
        return principal * rate * time;
    // Multiply the mantissas, which are in [0.5, 1) and never leave a double's range, and
    // add the exponents apart; only the final result meets the range of a double.
    int principalExponent = 0;
    int rateExponent = 0;
    int timeExponent = 0;
    const double principalMantissa = std::frexp(principal, &principalExponent);
    const double rateMantissa = std::frexp(rate, &rateExponent);
    const double timeMantissa = std::frexp(time, &timeExponent);
    int partialExponent = 0;
    const double partial =
        std::frexp(principalMantissa * rateMantissa, &partialExponent); // p × r, rounded once
    partialExponent += principalExponent + rateExponent;
    return std::ldexp(partial * timeMantissa, partialExponent + timeExponent);
}
