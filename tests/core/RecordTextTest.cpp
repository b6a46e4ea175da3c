// SPDX-License-Identifier: MIT
#include "RecordText.h"
#include "TestText.h"

#include <gtest/gtest.h>

namespace {

// The count is of the characters before the first point, not of digits alone: "-500" gives 4
// because the sign counts, ".5" gives 0, and "1.2.3" stops after its first character.
TEST(RecordTextDigits, PrincipalLabels) {
    const struct {
        const char* principal;
        const char* label;
    } cases[] = {
        {"10000", "共 5 位数"}, {"10000.50", "共 5 位数"}, {"", "共 0 位数"},
        {"-500", "共 4 位数"},  {".5", "共 0 位数"},       {"1.2.3", "共 1 位数"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.principal);
        EXPECT_EQ(DigitLabel(IntegerDigitCount(Gbk(c.principal))), Gbk(c.label));
    }
}

// The expected bytes are spelled out, so this check does not rest on the Gbk conversion that the
// label cases above use on both sides.
TEST(RecordTextDigits, LabelIsGbk) {
    EXPECT_EQ(DigitLabel(12).Bytes(), "\xB9\xB2 12 \xCE\xBB\xCA\xFD");
}

// A unit follows the time after one space, even when the time is empty, while TimeUnit::None adds
// neither space nor word. The month is shown here as "个月", though its own word is "月".
TEST(RecordTextTime, UnitPlacement) {
    const struct {
        const char* time;
        TimeUnit unit;
        const char* shown;
    } cases[] = {
        {"12", TimeUnit::Month, "12 个月"}, {"1", TimeUnit::Year, "1 年"},
        {"30", TimeUnit::Day, "30 天"},     {"1.5", TimeUnit::None, "1.5"},
        {"", TimeUnit::Year, " 年"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(TimeWithUnit(Gbk(c.time), c.unit), Gbk(c.shown));
    }
}

TEST(RecordTextBlock, WorkedExampleBytes) {
    const GbkText block = RecordBlock(RecordFields{
        .principal = PrincipalText("10000"_gbk),
        .principalLabel = DigitLabel(IntegerDigitCount("10000"_gbk)),
        .rate = RateText("0.035"_gbk),
        .time = TimeText(TimeWithUnit("1"_gbk, TimeUnit::Year)),
        .interest = "350.00"_gbk,
        .interestLabel = DigitLabel(3),
    });
    // Literals are split after a hex escape wherever a digit follows: "\xBA10000" would be read as
    // one escape that is too large.
    const std::string expected = "\xB1\xBE\xBD\xF0\xA3\xBA"
                                 "10000\xA3\xAC\xB9\xB2 5 \xCE\xBB\xCA\xFD\r\n"
                                 "\xC0\xFB\xC2\xCA\xA3\xBA"
                                 "0.035\r\n"
                                 "\xCA\xB1\xBC\xE4\xA3\xBA"
                                 "1 \xC4\xEA\r\n"
                                 "\xC0\xFB\xCF\xA2\xA3\xBA"
                                 "350.00\xA3\xAC\xB9\xB2 3 \xCE\xBB\xCA\xFD\r\n"
                                 "\r\n";
    EXPECT_EQ(block.Bytes(), expected);
}

// A "%s" used as a format, or commas taken out of the amounts, would show here. The labels are
// arbitrary, so they must be copied, not worked out from the amounts.
TEST(RecordTextBlock, TextsGoInOrderAndVerbatim) {
    EXPECT_EQ(RecordBlock(RecordFields{.principal = PrincipalText("1,000"_gbk),
                                       .principalLabel = "A"_gbk,
                                       .rate = RateText("%s"_gbk),
                                       .time = TimeText("T"_gbk),
                                       .interest = "2,5"_gbk,
                                       .interestLabel = "B"_gbk}),
              Gbk("本金：1,000，A\r\n利率：%s\r\n时间：T\r\n利息：2,5，B\r\n\r\n"));
}

} // namespace

TEST(RecordTextTime, UnitWordsInTheOrderListed) {
    std::vector<GbkText> words;
    for (const TimeUnit unit : kTimeUnits)
        words.push_back(TimeUnitWord(unit));
    EXPECT_EQ(words, (std::vector{"请选择"_gbk, "年"_gbk, "月"_gbk, "天"_gbk}));
    // The words must lead back to their units. "请选择" gives None, the same answer as unknown text.
    for (const TimeUnit unit : kTimeUnits)
        EXPECT_EQ(TimeUnitOfWord(TimeUnitWord(unit)), unit);
    // Any other text, a unit's word with more to it included, is no unit.
    for (const GbkText& other : {"年份"_gbk, ""_gbk, "个月"_gbk, "Year"_gbk})
        EXPECT_EQ(TimeUnitOfWord(other), TimeUnit::None) << GbkToUtf8(other);
}
