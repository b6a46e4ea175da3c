// SPDX-License-Identifier: MIT
#pragma once
// The program's text is code page 936 (GBK) bytes; sources are UTF-8. These are the only
// conversions between the two, and they go through the C library's iconv. They lose nothing:
// a character code page 936 lacks (a file name's "ö", an emoji) is kept in its four-byte
// GB18030 form, which counts as four bytes of text; a byte that is no character (a stray lead
// byte, a zero) reads as U+F700 plus the byte and is written back as that byte.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The characters of a text that code page 936 lacks, those kept in their four-byte GB18030
// forms: how many times each comes, in the order each first came.
class LackedCharacters {
public:
    void Add(char32_t c);
    // Adds those of a text that follows this one.
    void Append(const LackedCharacters& after);
    void Clear();
    bool Empty() const { return m_counts.empty(); }

    struct Excess {
        std::size_t count = 0; // how many more this text holds
        std::string first;     // the first character it holds more of, UTF-8; "" with none
    };
    // What this text holds beyond `before`: a character counts as often as it comes more often
    // here than there.
    Excess Beyond(const LackedCharacters& before) const;

private:
    std::size_t& CountOf(char32_t c);

    std::unordered_map<char32_t, std::size_t> m_index; // where each is in m_counts
    std::vector<std::pair<char32_t, std::size_t>> m_counts;
};

std::string Utf8ToGbk(std::string_view utf8);
// The same, appended to `gbk`, whose room is kept: a large text converted a piece at a time into
// one string takes no new memory for each piece. Adds the characters it writes in their
// four-byte forms to `lacked`, when given.
void Utf8ToGbk(std::string_view utf8, std::string& gbk, LackedCharacters* lacked = nullptr);
// Whether `bytes` are well-formed UTF-8 throughout.
bool IsUtf8(std::string_view bytes);
// Adds to `lacked` the characters of `utf8` that Utf8ToGbk writes in their four-byte forms.
void CountWhatGbkLacks(std::string_view utf8, LackedCharacters& lacked);
std::string GbkToUtf8(std::string_view gbk);
// The same for the user to read, not to write back: a byte that is no character shows as U+FFFD,
// as other programs show it, where GbkToUtf8 keeps it as a character for private use.
std::string GbkToReadableUtf8(std::string_view gbk);
// Converts the characters that begin in the first `limit` bytes of `gbk` (reading on past the
// limit to finish the last one), appends them to `utf8` and returns how many bytes they take.
// A text converted piece by piece this way, each piece from where the last one ended, gives what
// it gives converted whole: a piece never ends inside what the whole reads as one character,
// however the bytes around the limit could be read. Adds the characters it reads from their
// four-byte forms to `lacked`, when given.
std::size_t GbkPieceToUtf8(std::string_view gbk, std::size_t limit, std::string& utf8,
                           LackedCharacters* lacked = nullptr);
// UTF-16LE code units to code page 936; here a character the code page lacks becomes "?".
std::string Utf16ToGbk(std::u16string_view utf16);

// The length of the character at byte `at`: 1, 2, or 4 for a four-byte form.
std::size_t GbkCharacterLength(std::string_view gbk, std::size_t at);

// Byte length of the longest prefix of `gbk` that is at most `limit` bytes and does not end
// inside a character, judged by the shape of the bytes: right for text, but among bytes that are
// no character it may cut what the conversion reads as one; GbkPieceToUtf8 cuts for converting.
std::size_t GbkCutLength(std::string_view gbk, std::size_t limit);
