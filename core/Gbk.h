#pragma once
// The program's text is code page 936 (GBK) bytes; sources are UTF-8. These are the only
// conversions between the two, and they go through the C library's iconv.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

std::string Utf8ToGbk(std::string_view utf8);
std::string GbkToUtf8(std::string_view gbk);
// UTF-16LE code units to code page 936; a character the code page lacks becomes "?".
std::string Utf16ToGbk(std::u16string_view utf16);

// Byte length of the longest prefix of `gbk` that is at most `limit` bytes and does not end
// inside a two-byte character.
std::size_t GbkCutLength(std::string_view gbk, std::size_t limit);

template <std::size_t N> struct Utf8Literal {
    char text[N];
    constexpr Utf8Literal(const char (&s)[N]) { std::copy_n(s, N, text); }
};

// "文本"_gbk: the literal's GBK bytes, converted once on first use and kept.
template <Utf8Literal S> const std::string& operator""_gbk() {
    static const std::string converted = Utf8ToGbk(std::string_view(S.text, sizeof(S.text) - 1));
    return converted;
}
