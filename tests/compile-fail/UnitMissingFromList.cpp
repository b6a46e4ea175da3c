// SPDX-License-Identifier: MIT
// A list of the time units that leaves one out must not compile where it is checked as
// kTimeUnits is.
#include "TimeUnit.h"

#ifdef CORVEL_MISTAKE
constexpr std::array kListed = {TimeUnit::None, TimeUnit::Year, TimeUnit::Month};
#else
constexpr std::array kListed = {TimeUnit::None, TimeUnit::Year, TimeUnit::Month, TimeUnit::Day};
#endif
static_assert(ListsEveryTimeUnit(kListed), "a list of the time units lacks one");
