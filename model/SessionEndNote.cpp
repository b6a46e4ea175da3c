// SPDX-License-Identifier: MIT
#include "SessionEndNote.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace {

// Turns the list of kept-aside files into bytes and back. Encode drops single entries whose path
// does not fit, while Decode refuses the whole note at the first departure from the form. Both go
// through kCodes for the reason and Fits for the path, so a change to either affects writing and
// reading alike.
constexpr std::string_view kVersionLine = "corvel kept-aside note 1\n";

// Every Reason needs a row here: Encode uses the row it finds without testing for the end.
constexpr std::array<std::pair<SessionEndNote::Reason, std::string_view>, 6> kCodes = {{
    {SessionEndNote::Reason::Altered, "altered"},
    {SessionEndNote::Reason::ExtraBytes, "extra-bytes"},
    {SessionEndNote::Reason::Unread, "unread"},
    {SessionEndNote::Reason::ChangedElsewhere, "changed-elsewhere"},
    {SessionEndNote::Reason::NoteTooLarge, "note-too-large"},
    {SessionEndNote::Reason::NoteUnreadable, "note-unreadable"},
}};

// Now 17, from "changed-elsewhere", so an entry's line takes at most 17 + 1 + 4 + 1 + 4096 + 1 =
// 4120 bytes.
constexpr std::size_t kLongestCode = [] {
    std::size_t longest = 0;
    for (const auto& code : kCodes)
        longest = std::max(longest, code.second.size());
    return longest;
}();

bool Fits(const std::string& path) {
    return !path.empty() && path.front() == '/' && path.size() <= SessionEndNote::kMaxPathBytes &&
           path.find('\0') == std::string::npos;
}

} // namespace

// The version line, then each entry: its code, a space, up to four digits, a space, the path
// and a line break.
const std::size_t SessionEndNote::kMaxBytes =
    kVersionLine.size() + kMaxEntries * (kLongestCode + 1 + 4 + 1 + kMaxPathBytes + 1);

std::string SessionEndNote::Encode(const std::vector<Entry>& entries) {
    std::vector<const Entry*> kept;
    for (const Entry& entry : entries) {
        if (Fits(entry.aside.native()))
            kept.push_back(&entry);
    }
    // The newest entries are the last ones: of 70 kept, the first 6 go.
    if (kept.size() > kMaxEntries)
        kept.erase(kept.begin(), kept.end() - kMaxEntries);
    std::string bytes(kVersionLine);
    for (const Entry* entry : kept) {
        const auto code = std::find_if(kCodes.begin(), kCodes.end(),
                                       [&](const auto& c) { return c.first == entry->reason; });
        const std::string& path = entry->aside.native();
        // Altered with the path "/a/b" becomes "altered 4 /a/b" and a line break.
        bytes += std::string(code->second) + " " + std::to_string(path.size()) + " " + path + "\n";
    }
    return bytes;
}

std::optional<std::vector<SessionEndNote::Entry>> SessionEndNote::Decode(std::string_view bytes) {
    std::vector<Entry> entries;
    if (bytes.empty())
        return entries;
    if (bytes.size() > kMaxBytes || !bytes.starts_with(kVersionLine))
        return std::nullopt;
    bytes.remove_prefix(kVersionLine.size());
    while (!bytes.empty()) {
        const std::size_t space = bytes.find(' ');
        if (space == std::string_view::npos || entries.size() == kMaxEntries)
            return std::nullopt;
        const auto code = std::find_if(kCodes.begin(), kCodes.end(), [&](const auto& c) {
            return c.second == bytes.substr(0, space);
        });
        if (code == kCodes.end())
            return std::nullopt;
        bytes.remove_prefix(space + 1);
        std::size_t length = 0;
        const auto [end, error] =
            std::from_chars(bytes.data(), bytes.data() + bytes.size(), length);
        // The test below relies on its order: digits before front(), as nothing may follow the
        // code, and the limit on length before the sums, which a huge length could overflow.
        const std::size_t digits = static_cast<std::size_t>(end - bytes.data());
        // Written as the program writes it: no sign, no leading zero, no more than a path holds.
        if (error != std::errc() || digits == 0 || bytes.front() == '0' || length > kMaxPathBytes ||
            bytes.size() < digits + 1 + length + 1 || bytes[digits] != ' ' ||
            bytes[digits + 1 + length] != '\n')
            return std::nullopt;
        // Taken by length, not up to a separator, so a path may itself hold spaces or line breaks.
        // In "4 /a/b" digits is 1, the path starts at 2 and the line break is at 6.
        const std::string path(bytes.substr(digits + 1, length));
        if (!Fits(path))
            return std::nullopt;
        entries.push_back({code->first, std::filesystem::path(path)});
        bytes.remove_prefix(digits + 1 + length + 1);
    }
    return entries;
}
