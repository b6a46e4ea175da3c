// SPDX-License-Identifier: MIT
#pragma once
// The note the program leaves in its folder when a session ends with list files kept aside, for
// the next start to tell: which file went where, and why, as the program wrote it. It is data,
// never text to show: the next start makes its own sentences from it. A version line, then one
// line per file: the reason's code, the length of the path and the path's own bytes.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SessionEndNote {
    // Why a file was kept aside.
    enum class Reason {
        Altered,          // the list file had an entry the program keeps otherwise
        ExtraBytes,       // bytes followed the list file's last entry
        Unread,           // the list file could not be read to its end, or at all
        ChangedElsewhere, // another program wrote the list file after it was loaded
        NoteTooLarge,     // a note larger than the program writes, set aside unread
        NoteUnreadable,   // a note not in the form the program writes, set aside unread
    };
    struct Entry {
        Reason reason;
        std::filesystem::path aside; // where the file went, in full

        bool operator==(const Entry&) const = default;
    };

    // The most entries a note holds: the newest are kept. A session ends with one or two.
    static constexpr std::size_t kMaxEntries = 64;
    // The longest path an entry holds, as long as the system lets a path be.
    static constexpr std::size_t kMaxPathBytes = 4096;
    // The most bytes a note the program wrote can have; anything larger is no note of its own.
    static const std::size_t kMaxBytes;

    // The note's bytes, with at most the newest kMaxEntries entries; an entry whose path is
    // longer than kMaxPathBytes or not absolute is left out, as no note could name it.
    static std::string Encode(const std::vector<Entry>& entries);
    // The entries of a note; none for anything the program would not have written (an empty
    // file is a note with no entries, as the program leaves it once told).
    static std::optional<std::vector<Entry>> Decode(std::string_view bytes);
};
