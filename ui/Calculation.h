// SPDX-License-Identifier: MIT
#pragma once
// The main window's last calculation, as its fields hold it: what a record is made of.
#include "GbkText.h"
#include "RecordText.h"

struct Calculation {
    PrincipalText principal;
    RateText rate;
    TimeText time;
    GbkText interest;
    int interestDigits;
};
