// SPDX-License-Identifier: MIT
#pragma once
// The editor's text engine lays out a line whole whenever it changes, at about half a
// microsecond a byte: a key typed in a line of 2 MiB took most of a second. So no line it holds
// is longer than kRowBytes: a longer one is held in rows, with a row break, a LINE SEPARATOR,
// after each but the last. A row break is a line end to the engine and never the text's own: the
// text's own LINE SEPARATOR, PARAGRAPH SEPARATOR and NEL (line ends to the engine too) are held
// as stand-ins, characters no text of the program uses, shown as marks. So wherever the text
// goes (saving, copying, finding, what the edit or a screen reader is asked for) the row breaks
// are left out and the stand-ins give back the characters they stand for.
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view kRowBreak = "\u2028";
inline constexpr long kRowBreakLength = static_cast<long>(kRowBreak.size());
inline constexpr std::size_t kRowBytes = 4096;

// Where a text broken into rows stands at the end of what was broken so far.
struct RowEnd {
    std::size_t length = 0; // the bytes of its last row
    char last = 0;          // its last byte
};

// Appends `text` to `out` with row breaks wherever a line would run past kRowBytes, the text
// before it ending at `end` (which is then where the text ends); true when it put in any. A row
// ends after a space when one comes near its end, else after its last whole character; a text
// given in pieces is broken as it would be whole.
bool BreakRows(std::string_view text, RowEnd& end, std::string& out);

// Calls `use` with the text that the engine's `bytes` hold, a run at a time: the runs between
// row breaks and stand-ins, and for each stand-in the character it stands for.
void ForEachRun(std::string_view bytes, const std::function<void(std::string_view run)>& use);

// Puts UTF-8 text that goes into the engine (read from a file, pasted, dropped, typed) in the
// form the engine holds it: NEL, LINE SEPARATOR and PARAGRAPH SEPARATOR as their stand-ins.
void PutStandIns(std::string& utf8);
// Each stand-in, as the engine holds it, and the mark it is shown as.
struct StandIn {
    std::string_view character;
    std::string_view standIn;
    const char* mark;
};
// Three of the last characters for private use (the two after them are no characters, which the
// engine takes for bytes that are none): a text that holds one of them is taken to hold what it
// stands for.
inline constexpr StandIn kStandIns[] = {
    {"\u0085", "\U0010FFFB", "NEL"},
    {"\u2028", "\U0010FFFC", "LS"},
    {"\u2029", "\U0010FFFD", "PS"},
};

// A place in the engine's bytes: from `start` up to `end`.
struct TextMatch {
    long start;
    long end;
};

// The engine searches a row at a time; this finds the places it cannot, those that hold `what`
// across a row break of `bytes`. It looks around each row break from `from` on, in the search's
// direction, as long as a place could come before `found`, and puts the nearest into `found`.
void FindAcrossRowBreaks(std::string_view bytes, const QString& what, bool matchCase, long from,
                         bool down, std::optional<TextMatch>& found);
