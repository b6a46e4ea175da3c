#pragma once
#include <string>

// The main window's last calculation, as its fields hold it: what a record is made of.
struct Calculation {
    std::string principal;
    std::string rate;
    std::string time;
    std::string interest;
    int interestDigits;
};
