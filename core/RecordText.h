// SPDX-License-Identifier: MIT
#pragma once
// The five-line record block that the save-record dialog writes to record files, and the small
// texts that fill it. All text is GBK.
#include "GbkText.h"
#include "TextOf.h"
#include "TimeUnit.h"

#include <optional>
#include <string_view>

// "共 %d 位数": helps the user place thousands separators.
GbkText DigitLabel(int count);

// Bytes before the first '.', or the whole length when there is none.
int IntegerDigitCount(const GbkText& principal);

// The time with its unit: "12 个月" for months, "1 年" or "30 天" for any other unit, and the bare
// time when no unit was chosen.
GbkText TimeWithUnit(const GbkText& time, TimeUnit unit);

// The three texts a calculation is made of, as the user typed them.
using PrincipalText = TextOf<struct Principal>;
using RateText = TextOf<struct Rate>;
using TimeText = TextOf<struct Time>;

// What one record block says, each text as it is written.
struct RecordFields {
    PrincipalText principal;
    GbkText principalLabel; // follows the principal: its digit count, "共 %d 位数"
    RateText rate;
    TimeText time; // with its unit (TimeWithUnit)
    GbkText interest;
    GbkText interestLabel; // follows the interest: its digit count
};

// The block: 本金, 利率, 时间 and 利息 lines ended by CR LF, then an empty line.
GbkText RecordBlock(const RecordFields& fields);

// The block as appended to a file whose last byte is `lastByte` (none when the file is empty):
// a last line left open (a file edited by hand) is ended first, so the block starts a line.
GbkText BlockToAppend(GbkText block, std::optional<char> lastByte);
