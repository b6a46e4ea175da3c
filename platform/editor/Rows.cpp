// SPDX-License-Identifier: MIT
#include "Rows.h"

#include <algorithm>
#include <vector>

namespace {

// A row ends after the first space in its last half, if any: a row break then never splits a
// word shorter than that, which is far wider than the view and wrapped by it anyway.
constexpr std::size_t kRowSpaceReach = kRowBytes / 2;

// What every stand-in begins with.
constexpr std::string_view kStandInStart = "\xF4\x8F\xBF";

bool IsCharacterStart(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// The length of the character that begins with `lead`.
std::size_t CharacterLength(char lead) {
    const auto byte = static_cast<unsigned char>(lead);
    return byte < 0xC0 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
}

// The position of the first row break at or after `from` (the last at or before it, going up);
// -1 when there is none.
long NextRowBreak(std::string_view bytes, long from, bool down) {
    if (from < 0)
        return -1;
    const std::size_t at = down ? bytes.find(kRowBreak, static_cast<std::size_t>(from))
                                : bytes.rfind(kRowBreak, static_cast<std::size_t>(from));
    return at == bytes.npos ? -1 : static_cast<long>(at);
}

// `position`, or the start of the character it is inside.
long CharacterStart(std::string_view bytes, long position) {
    while (position > 0 && static_cast<std::size_t>(position) < bytes.size() &&
           !IsCharacterStart(bytes[static_cast<std::size_t>(position)]))
        --position;
    return position;
}

} // namespace

bool BreakRows(std::string_view text, RowEnd& end, std::string& out) {
    bool broke = false;
    std::size_t copied = 0;
    std::size_t& row = end.length;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t lf = std::min(text.find('\n', at), text.size());
        // A stretch too short to reach where a row may end is passed over at once.
        if (row + (lf - at) < kRowBytes - kRowSpaceReach) {
            // A line the text ends in goes on in the next piece, from its last CR if it has one.
            const std::size_t cr = lf < text.size() ? text.npos : text.rfind('\r');
            row = lf < text.size()              ? 0
                  : cr != text.npos && cr >= at ? text.size() - cr - 1
                                                : row + (lf - at);
            at = lf + 1;
            continue;
        }
        for (; at < lf; ++at) {
            const char c = text[at];
            const char before = at > 0 ? text[at - 1] : end.last;
            const bool full = row + CharacterLength(c) > kRowBytes;
            const bool afterSpace = row >= kRowBytes - kRowSpaceReach && before == ' ';
            if (IsCharacterStart(c) && (full || afterSpace)) {
                out.append(text.substr(copied, at - copied));
                out.append(kRowBreak);
                copied = at;
                row = 0;
                broke = true;
            }
            row = c == '\r' ? 0 : row + 1;
        }
        if (lf < text.size()) {
            row = 0;
            at = lf + 1;
        }
    }
    if (!text.empty())
        end.last = text.back();
    if (broke)
        out.append(text.substr(copied));
    return broke;
}

void ForEachRun(std::string_view bytes, const std::function<void(std::string_view run)>& use) {
    // Where the next row break and the next stand-in may be: both are looked for a run at a
    // time, each only once the one found before has been passed.
    std::size_t rowBreak = bytes.find(kRowBreak);
    std::size_t standIn = bytes.find(kStandInStart);
    std::size_t at = 0;
    while (rowBreak != bytes.npos || standIn != bytes.npos) {
        if (rowBreak < standIn) {
            use(bytes.substr(at, rowBreak - at));
            at = rowBreak + kRowBreak.size();
            rowBreak = bytes.find(kRowBreak, at);
            continue;
        }
        const auto stands =
            std::find_if(std::begin(kStandIns), std::end(kStandIns), [&](const StandIn& s) {
                return bytes.substr(standIn, s.standIn.size()) == s.standIn;
            });
        if (stands != std::end(kStandIns)) {
            use(bytes.substr(at, standIn - at));
            use(stands->character);
            at = standIn + stands->standIn.size();
        }
        standIn = bytes.find(kStandInStart, standIn + 1);
    }
    use(bytes.substr(at));
}

void PutStandIns(std::string& utf8) {
    for (const StandIn& s : kStandIns)
        for (std::size_t at = 0; (at = utf8.find(s.character, at)) != utf8.npos;
             at += s.standIn.size())
            utf8.replace(at, s.character.size(), s.standIn);
}

void FindAcrossRowBreaks(std::string_view bytes, const QString& what, bool matchCase, long from,
                         bool down, std::optional<TextMatch>& found) {
    // Around a row break the text is read for four times the length of `what` each way, past
    // any other row break there.
    const long reach = 4 * (static_cast<long>(what.toUtf8().size()) + kRowBreakLength);
    const Qt::CaseSensitivity sensitivity = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (long rowBreak = NextRowBreak(bytes, down ? from : from - 1, down); rowBreak >= 0;
         rowBreak = NextRowBreak(bytes, down ? rowBreak + 1 : rowBreak - 1, down)) {
        if (found && (down ? rowBreak - reach >= found->start : rowBreak <= found->start))
            return;
        // The text around the row break, where each of its runs is in the engine's bytes, and
        // where the run after this row break begins in it.
        const long low = CharacterStart(bytes, std::max(0L, rowBreak - reach));
        const long high = CharacterStart(
            bytes, std::min(static_cast<long>(bytes.size()), rowBreak + kRowBreakLength + reach));
        std::string around;
        std::vector<TextMatch> runs;
        std::size_t seam = 0;
        for (long at = low; at < high;) {
            long next = NextRowBreak(bytes, at, true);
            if (next < 0 || next > high)
                next = high;
            if (at == rowBreak + kRowBreakLength)
                seam = around.size();
            runs.push_back({at, next});
            around.append(
                bytes.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(next - at)));
            at = next + kRowBreakLength;
        }
        const QString aroundText =
            QString::fromUtf8(around.data(), static_cast<qsizetype>(around.size()));
        // Where the `offset`th byte of the text around is in the engine's bytes; an end at a
        // run's end stays before the row break after it.
        const auto engineAt = [&](std::size_t offset) {
            for (const TextMatch& run : runs) {
                const auto size = static_cast<std::size_t>(run.end - run.start);
                if (offset <= size)
                    return run.start + static_cast<long>(offset);
                offset -= size;
            }
            return runs.back().end;
        };
        const auto bytesBefore = [&](qsizetype index) {
            return static_cast<std::size_t>(aroundText.left(index).toUtf8().size());
        };
        for (qsizetype index = aroundText.indexOf(what, 0, sensitivity); index >= 0;
             index = aroundText.indexOf(what, index + 1, sensitivity)) {
            const std::size_t first = bytesBefore(index);
            const std::size_t last = bytesBefore(index + what.size());
            if (!(first < seam && seam < last))
                continue;
            // A place that begins just after a row break begins in the run after it.
            const long start = engineAt(first);
            const TextMatch match{start == rowBreak ? rowBreak + kRowBreakLength : start,
                                  engineAt(last)};
            const bool inRange = down ? match.start >= from : match.end <= from;
            const bool nearer =
                !found || (down ? match.start < found->start : match.start > found->start);
            if (inRange && nearer)
                found = match;
        }
    }
}
