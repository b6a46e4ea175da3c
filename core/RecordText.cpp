// SPDX-License-Identifier: MIT
#include "RecordText.h"

#include "GbkText.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>

namespace {

// Puts `texts` in place of the successive "%s" of `pattern`, which has one for each. A GBK trail
// byte is never '%', so the search cannot stop inside a character.
GbkText FillText(const GbkText& pattern,
                 std::initializer_list<std::reference_wrapper<const GbkText>> texts) {
    GbkText out;
    std::size_t start = 0;
    for (const GbkText& text : texts) {
        // Only the pattern is searched, from past the last placeholder, so a "%s" inside a
        // filled-in text stays as it is.
        const std::size_t at = pattern.find("%s"_gbk, start);
        out += pattern.substr(start, at - start);
        out += text;
        start = at + 2;
    }
    out += pattern.substr(start);
    return out;
}

} // namespace

GbkText DigitLabel(int count) {
    char label[32];
    // The longest int, -2147483648, takes 11 bytes; with 8 bytes of fixed GBK text and the final
    // zero the label needs 20 of the 32.
    std::snprintf(label, sizeof(label), "共 %d 位数"_gbk.Bytes().c_str(), count);
    return GbkText::FromBytes(std::string(label));
}

int IntegerDigitCount(const GbkText& principal) {
    // Without a point, find gives a value above any size, so min picks the whole length; "1234.5"
    // gives 4.
    return static_cast<int>(std::min(principal.find("."_gbk), principal.size()));
}

GbkText TimeWithUnit(const GbkText& time, TimeUnit unit) {
    if (unit == TimeUnit::None)
        return time;
    return FillText(unit == TimeUnit::Month ? "%s 个%s"_gbk : "%s %s"_gbk,
                    {time, TimeUnitWord(unit)});
}

GbkText RecordBlock(const RecordFields& fields) {
    // The six texts fill the placeholders by position, so their order must follow the pattern's.
    return FillText("本金：%s，%s\r\n利率：%s\r\n时间：%s\r\n利息：%s，%s\r\n\r\n"_gbk,
                    {fields.principal.text, fields.principalLabel, fields.rate.text,
                     fields.time.text, fields.interest, fields.interestLabel});
}

GbkText BlockToAppend(GbkText block, std::optional<char> lastByte) {
    // A lone CR also counts as a line end; after "5" the block gets CR LF in front.
    if (lastByte && *lastByte != '\n' && *lastByte != '\r')
        return "\r\n"_gbk + block;
    return block;
}
