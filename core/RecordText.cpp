#include "RecordText.h"

#include "Gbk.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

namespace {

// Puts `texts` in place of the successive "%s" of `pattern`, which has one for each. A GBK trail
// byte is never '%', so the search cannot stop inside a character.
std::string FillText(std::string_view pattern, std::initializer_list<std::string_view> texts) {
    std::string out;
    std::size_t start = 0;
    for (const std::string_view text : texts) {
        const std::size_t at = pattern.find("%s", start);
        out.append(pattern.substr(start, at - start));
        out.append(text);
        start = at + 2;
    }
    out.append(pattern.substr(start));
    return out;
}

} // namespace

std::string DigitLabel(int count) {
    char label[32];
    std::snprintf(label, sizeof(label), "共 %d 位数"_gbk.c_str(), count);
    return label;
}

int IntegerDigitCount(std::string_view principal) {
    return static_cast<int>(std::min(principal.find('.'), principal.size()));
}

std::string TimeWithUnit(std::string_view time, std::string_view unit) {
    if (unit == "请选择"_gbk)
        return std::string(time);
    return FillText(unit == "月"_gbk ? "%s 个%s"_gbk : "%s %s"_gbk, {time, unit});
}

std::string RecordBlock(std::string_view principal, std::string_view principalLabel,
                        std::string_view rate, std::string_view time, std::string_view interest,
                        std::string_view interestLabel) {
    return FillText("本金：%s，%s\r\n利率：%s\r\n时间：%s\r\n利息：%s，%s\r\n\r\n"_gbk,
                    {principal, principalLabel, rate, time, interest, interestLabel});
}

std::string BlockToAppend(std::string block, std::optional<char> lastByte) {
    if (lastByte && *lastByte != '\n' && *lastByte != '\r')
        block.insert(0, "\r\n");
    return block;
}
