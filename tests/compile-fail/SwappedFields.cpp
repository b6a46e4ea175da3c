// SPDX-License-Identifier: MIT
// The principal, the rate and the time are texts of their own: a record made from a calculation
// with its rate and principal swapped must not compile.
#include "Calculation.h"
#include "RecordText.h"

GbkText Block(const Calculation& calculation) {
#ifdef CORVEL_MISTAKE
    return RecordBlock(RecordFields {
        .principal = calculation.rate, .principalLabel = DigitLabel(5),
        .rate = calculation.principal,
#else
    return RecordBlock(RecordFields{.principal = calculation.principal,
                                    .principalLabel = DigitLabel(5),
                                    .rate = calculation.rate,
#endif
        .time = calculation.time, .interest = calculation.interest,
        .interestLabel = DigitLabel(calculation.interestDigits)
    });
}
