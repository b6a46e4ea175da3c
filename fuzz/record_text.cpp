// SPDX-License-Identifier: MIT
// Any pieces of text as the parts of a record: the block, the time with its unit, the digit
// count and the digit label are put together exactly as their lines say; and any text, taken
// into the record manager a piece at a time, converts as it would whole and comes back byte for
// byte.
#include "FuzzInput.h"
#include "GbkText.h"
#include "RecordText.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

// The record manager converts a file in pieces, each from where the last one ended, and writes
// the editor's text back in pieces cut before a byte that begins a UTF-8 character.
void CheckPiecewiseConversion(std::string_view text, std::size_t pieceSize) {
    std::string pieces;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = GbkPieceToUtf8(text.substr(at), pieceSize, pieces);
        Require(length >= std::min(pieceSize, text.size() - at) && length <= pieceSize + 3);
        at += length;
    }
    const std::string whole = GbkToUtf8(text);
    Require(pieces == whole);
    Require(Utf8ToGbk(whole) == text);

    std::string written;
    for (std::size_t at = 0; at < whole.size();) {
        std::size_t end = std::min(at + pieceSize, whole.size());
        while (end < whole.size() && (static_cast<unsigned char>(whole[end]) & 0xC0) == 0x80)
            --end;
        Require(end > at);
        written += Utf8ToGbk(std::string_view(whole).substr(at, end - at));
        at = end;
    }
    Require(written == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const auto count = input.Take<int>();
    Require(DigitLabel(count) ==
            "共 "_gbk + GbkText::FromBytes(std::to_string(count)) + " 位数"_gbk);

    // Any bytes, taken as the text a user typed.
    constexpr char kSeparator = '\x1F';
    const GbkText principal = GbkText::FromBytes(input.Piece(kSeparator));
    const GbkText rate = GbkText::FromBytes(input.Piece(kSeparator));
    const GbkText time = GbkText::FromBytes(input.Piece(kSeparator));
    const GbkText unitWord = GbkText::FromBytes(input.Piece(kSeparator));
    const GbkText interest = GbkText::FromBytes(input.Piece(kSeparator));
    const GbkText rest = GbkText::FromBytes(input.Rest());

    const std::size_t point = principal.Bytes().find('.');
    Require(IntegerDigitCount(principal) ==
            static_cast<int>(point == std::string::npos ? principal.size() : point));

    // The unit as the save-record dialog takes it, from the word its list shows.
    const TimeUnit unit = TimeUnitOfWord(unitWord);
    Require(unit == TimeUnit::None || TimeUnitWord(unit) == unitWord);
    const GbkText timed = TimeWithUnit(time, unit);
    if (unit == TimeUnit::None)
        Require(timed == time);
    else if (unit == TimeUnit::Month)
        Require(timed == time + " 个"_gbk + unitWord);
    else
        Require(timed == time + " "_gbk + unitWord);

    const GbkText principalLabel = DigitLabel(IntegerDigitCount(principal));
    const GbkText block = RecordBlock(RecordFields{.principal = PrincipalText(principal),
                                                   .principalLabel = principalLabel,
                                                   .rate = RateText(rate),
                                                   .time = TimeText(timed),
                                                   .interest = interest,
                                                   .interestLabel = rest});
    Require(block == "本金："_gbk + principal + "，"_gbk + principalLabel + "\r\n"_gbk +
                         "利率："_gbk + rate + "\r\n"_gbk + "时间："_gbk + timed + "\r\n"_gbk +
                         "利息："_gbk + interest + "，"_gbk + rest + "\r\n\r\n"_gbk);

    CheckPiecewiseConversion(rest.Bytes(), 4 + static_cast<std::size_t>(count & 15));
    CheckPiecewiseConversion(block.Bytes(), 4);
    return 0;
}
