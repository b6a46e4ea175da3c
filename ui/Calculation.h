#pragma once
// The main window's last calculation, as its fields hold it: what a record is made of.
#include "GbkText.h"

struct Calculation {
    GbkText principal;
    GbkText rate;
    GbkText time;
    GbkText interest;
    int interestDigits;
};
