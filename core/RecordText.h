#pragma once
// The five-line record block that the save-record dialog writes to record files, and the small
// texts that fill it. All text is GBK.
#include <optional>
#include <string>
#include <string_view>

// "共 %d 位数": helps the user place thousands separators.
std::string DigitLabel(int count);

// Bytes before the first '.', or the whole length when there is none.
int IntegerDigitCount(std::string_view principal);

// The time with its unit: "12 个月" for "月", "1 年" or "30 天" for any other unit, and the bare
// time when no unit was chosen ("请选择").
std::string TimeWithUnit(std::string_view time, std::string_view unit);

// The block: 本金, 利率, 时间 and 利息 lines ended by CR LF, then an empty line.
std::string RecordBlock(std::string_view principal, std::string_view principalLabel,
                        std::string_view rate, std::string_view time, std::string_view interest,
                        std::string_view interestLabel);

// The block as appended to a file whose last byte is `lastByte` (none when the file is empty):
// a last line left open (a file edited by hand) is ended first, so the block starts a line.
std::string BlockToAppend(std::string block, std::optional<char> lastByte);
