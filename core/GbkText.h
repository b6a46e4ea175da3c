// SPDX-License-Identifier: MIT
#pragma once
// The program's text: code page 936 (GBK) bytes, kept apart from the UTF-8 of the sources and of
// the toolkit, and from bytes that are not text. A GbkText is made only from a "..."_gbk literal,
// from a conversion, from other texts, or by naming bytes known to be text (GbkText::FromBytes:
// a file's contents, an entry of the rate list), never from a plain string; so a UTF-8 literal
// cannot reach a window as if it were the program's text.
#include "Gbk.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

class GbkText {
public:
    GbkText() = default;

    // Bytes known to be GBK text.
    static GbkText FromBytes(std::string bytes) { return GbkText(std::move(bytes)); }
    static GbkText FromBytes(std::string_view bytes) { return GbkText(std::string(bytes)); }
    static GbkText FromBytes(const char*) = delete;
    // UTF-8 converted to the program's text.
    static GbkText FromUtf8(std::string_view utf8) { return GbkText(Utf8ToGbk(utf8)); }

    // The text's bytes, as files, the rate list and the GBK functions take them.
    const std::string& Bytes() const { return m_bytes; }
    bool empty() const { return m_bytes.empty(); }
    // The length in GBK bytes.
    std::size_t size() const { return m_bytes.size(); }
    void clear() { m_bytes.clear(); }

    // Byte offsets, as GBK byte counts go. A byte below '@' is never the second byte of a
    // character, so the search for a text that begins with one cannot stop inside a character.
    static constexpr std::size_t npos = std::string::npos;
    std::size_t find(const GbkText& what, std::size_t from = 0) const {
        return m_bytes.find(what.m_bytes, from);
    }
    GbkText substr(std::size_t at, std::size_t count = npos) const {
        return GbkText(m_bytes.substr(at, count));
    }

    GbkText& operator+=(const GbkText& more) {
        m_bytes += more.m_bytes;
        return *this;
    }
    friend GbkText operator+(GbkText text, const GbkText& more) { return text += more; }
    friend bool operator==(const GbkText&, const GbkText&) = default;

private:
    explicit GbkText(std::string bytes) : m_bytes(std::move(bytes)) {}

    std::string m_bytes;
};

// The text in UTF-8, as the console and the tests read it.
inline std::string GbkToUtf8(const GbkText& text) {
    return GbkToUtf8(std::string_view(text.Bytes()));
}

template <std::size_t N> struct Utf8Literal {
    char text[N];
    constexpr Utf8Literal(const char (&s)[N]) { std::copy_n(s, N, text); }
};

// "文本"_gbk: the literal's text, converted once on first use and kept.
template <Utf8Literal S> const GbkText& operator""_gbk() {
    static const GbkText converted =
        GbkText::FromUtf8(std::string_view(S.text, sizeof(S.text) - 1));
    return converted;
}
