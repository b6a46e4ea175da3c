// SPDX-License-Identifier: MIT
#pragma once
// The unit a record's time is given in. The save-record dialog lists them in this order, the
// first standing for none chosen yet; the record text depends on their very words.
#include "GbkText.h"

#include <array>
#include <cstddef>

enum class TimeUnit { None, Year, Month, Day };

inline constexpr std::array kTimeUnits = {TimeUnit::None, TimeUnit::Year, TimeUnit::Month,
                                          TimeUnit::Day};

// Whether `unit` is the last of the enum: a switch without a default, so that a unit added to the
// enum does not compile until it is placed here, and then in kTimeUnits.
constexpr bool IsLastTimeUnit(TimeUnit unit) {
    switch (unit) {
    case TimeUnit::None:
    case TimeUnit::Year:
    case TimeUnit::Month:
        return false;
    case TimeUnit::Day:
        return true;
    }
    return false;
}
// Whether `list` holds every unit once, in the order of the enum.
template <std::size_t N> constexpr bool ListsEveryTimeUnit(const std::array<TimeUnit, N>& list) {
    for (std::size_t i = 0; i < N; ++i)
        if (list[i] != static_cast<TimeUnit>(i))
            return false;
    return N > 0 && IsLastTimeUnit(list[N - 1]);
}
static_assert(ListsEveryTimeUnit(kTimeUnits), "kTimeUnits must list every unit once, in order");

// "请选择" for none, "年", "月" and "天".
const GbkText& TimeUnitWord(TimeUnit unit);
// The unit whose word `word` is; none for any other text.
TimeUnit TimeUnitOfWord(const GbkText& word);
