// SPDX-License-Identifier: MIT
#include "TimeUnit.h"

const GbkText& TimeUnitWord(TimeUnit unit) {
    switch (unit) {
    case TimeUnit::None:
        break;
    case TimeUnit::Year:
        return "年"_gbk;
    case TimeUnit::Month:
        return "月"_gbk;
    case TimeUnit::Day:
        return "天"_gbk;
    }
    // None leaves the switch and lands here, as would a value outside the enum.
    return "请选择"_gbk;
}

TimeUnit TimeUnitOfWord(const GbkText& word) {
    // The word for None matches here too, with the same result as no match.
    for (const TimeUnit unit : kTimeUnits)
        if (TimeUnitWord(unit) == word)
            return unit;
    return TimeUnit::None;
}
