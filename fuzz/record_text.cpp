// Any pieces of text as the parts of a record: the block, the time with its unit, the digit
// count and the digit label are put together exactly as their lines say, and the record
// manager's line breaks become CR LF without anything else changing.
#include "FuzzInput.h"
#include "Gbk.h"
#include "LineBreaks.h"
#include "RecordText.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

std::string WithoutLineBreaks(std::string_view text) {
    std::string out(text);
    out.erase(std::remove_if(out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }),
              out.end());
    return out;
}

// Lone CR, lone LF and CR LF each count as one break.
std::size_t LineBreakCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++count;
    }
    return count;
}

void CheckLineBreaks(std::string_view text) {
    const std::string edited = ToEditLineBreaks(text);
    Require(WithoutLineBreaks(edited) == WithoutLineBreaks(text));
    Require(LineBreakCount(edited) == LineBreakCount(text));
    for (std::size_t i = 0; i < edited.size(); ++i) {
        if (edited[i] == '\r')
            Require(i + 1 < edited.size() && edited[i + 1] == '\n');
        if (edited[i] == '\n')
            Require(i > 0 && edited[i - 1] == '\r');
    }
    Require(ToEditLineBreaks(edited) == edited);
    // The edit shows it with LF alone and gives the same text back.
    Require(ToTextLineBreaks(ToShownLineBreaks(edited)) == edited);
}

std::string Joined(std::string_view a, std::string_view b, std::string_view c) {
    return std::string(a) + std::string(b) + std::string(c);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const auto count = input.Take<int>();
    Require(DigitLabel(count) == "共 "_gbk + std::to_string(count) + " 位数"_gbk);

    constexpr char kSeparator = '\x1F';
    const std::string_view principal = input.Piece(kSeparator);
    const std::string_view rate = input.Piece(kSeparator);
    const std::string_view time = input.Piece(kSeparator);
    const std::string_view unit = input.Piece(kSeparator);
    const std::string_view interest = input.Piece(kSeparator);
    const std::string_view rest = input.Rest();

    const std::size_t point = principal.find('.');
    Require(IntegerDigitCount(principal) ==
            static_cast<int>(point == std::string_view::npos ? principal.size() : point));

    const std::string timed = TimeWithUnit(time, unit);
    if (unit == "请选择"_gbk)
        Require(timed == time);
    else if (unit == "月"_gbk)
        Require(timed == Joined(time, " 个"_gbk, unit));
    else
        Require(timed == Joined(time, " ", unit));

    const std::string principalLabel = DigitLabel(IntegerDigitCount(principal));
    const std::string block = RecordBlock(principal, principalLabel, rate, timed, interest, rest);
    Require(block == Joined("本金："_gbk, principal, "，"_gbk) + principalLabel + "\r\n" +
                         Joined("利率："_gbk, rate, "\r\n") + Joined("时间："_gbk, timed, "\r\n") +
                         Joined("利息："_gbk, interest, "，"_gbk) + std::string(rest) + "\r\n\r\n");

    CheckLineBreaks(input.Rest());
    CheckLineBreaks(block);
    return 0;
}
