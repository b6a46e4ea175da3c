#pragma once
// The editor's text engine lays out a line whole whenever it changes, at about half a
// microsecond a byte: a key typed in a line of 2 MiB took most of a second. So no line it holds
// is longer than kRowBytes: a longer one is held in rows, with a row break, a LINE SEPARATOR,
// after each but the last. A row break is a line end to the engine and never the text's own (the
// text reads other line ends than CR and LF as their bytes, and one that comes from outside is
// put in that form), so it is left out wherever the text goes: saving, copying, finding, what
// the edit is asked for.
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

// Calls `use` with the runs of `bytes` between its row breaks.
void ForEachRun(std::string_view bytes, const std::function<void(std::string_view run)>& use);

// UTF-8 text that comes from outside (pasted, dropped, typed) in the form the text reads it in:
// each LINE SEPARATOR as its bytes, so that it is written back as it would have been and is
// never taken for a row break.
std::string FromOutside(std::string_view utf8);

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
