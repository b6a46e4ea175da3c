// SPDX-License-Identifier: MIT
#include "Gbk.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

using namespace std::string_literals;

std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

struct RoundTrip {
    std::string name;
    std::string utf8;
    std::string gbk;
};

// The program's text and Unicode convert into each other without losing a byte or a character.
TEST(Gbk, ConvertsBothWaysWithoutLoss) {
    const RoundTrip cases[] = {
        {"GbkCharacters", "利率 0.035", "\xC0\xFB\xC2\xCA 0.035"},
        {"CharacterGbkLacksKeepsItsFourByteForm", "Jörg", "J\x81\x30\x8B\x32rg"},
        {"HangulKeepsItsFourByteForm", "한", "\x83\x36\x84\x33"},
        {"TwoByteCharacterTheCodePageWritesButDoesNotRead", "䥽", "\xFE\x87"},
        {"EmojiKeepsItsFourByteForm", "😀", "\x94\x39\xFC\x36"},
        {"ByteThatIsNoCharacterIsEscaped", "a\uF7FFb",
         "a\xFF"
         "b"},
        {"InvalidPairIsEscaped", "\uF7FF\uF7FE", "\xFF\xFE"},
        {"LeadByteAtTheEndIsEscaped", "x\uF7C0", "x\xC0"},
        {"ZeroByteIsEscaped", "a\uF700b", "a\0b"s},
        // Characters that take more bytes in the code page than in UTF-8, between runs of ASCII
        // long enough to be copied several bytes at a time.
        {"TextLongerInTheCodePage", Repeated("öö한 0.035 abcdefgh\r\n利", 500),
         Repeated("\x81\x30\x8B\x32\x81\x30\x8B\x32\x83\x36\x84\x33 0.035 abcdefgh\r\n\xC0\xFB",
                  500)},
        {"Empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk);
        EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8);
    }
}

// The four-byte forms of line ends other than CR and LF read as the characters they are, and
// are written back as they were.
TEST(Gbk, OtherLineEndsReadAsTheCharactersTheyAre) {
    const std::pair<std::string, std::string> lineEnds[] = {
        {"\x81\x30\x81\x35", "\u0085"},
        {"\x81\x36\xA6\x35", "\u2028"},
        {"\x81\x36\xA6\x36", "\u2029"},
    };
    for (const auto& [bytes, character] : lineEnds) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        EXPECT_EQ(GbkToUtf8("a" + bytes + "b"), "a" + character + "b");
        EXPECT_EQ(Utf8ToGbk("a" + character + "b"), "a" + bytes + "b");
    }
}

// The characters the code page lacks are counted as they are read from their four-byte forms
// and as they are written in them; escaped bytes and characters the code page holds are not.
TEST(Gbk, CountsTheCharactersTheCodePageLacks) {
    const std::string utf8 = "a\U0001F600\u00F6\uF7FF利\U0001F600\u2028";
    const std::string gbk = "a\x94\x39\xFC\x36\x81\x30\x8B\x32\xFF\xC0\xFB\x94\x39\xFC\x36"
                            "\x81\x36\xA6\x35";
    LackedCharacters written;
    std::string out;
    Utf8ToGbk(utf8, out, &written);
    EXPECT_EQ(out, gbk);
    LackedCharacters read;
    std::string in;
    EXPECT_EQ(GbkPieceToUtf8(gbk, gbk.size(), in, &read), gbk.size());
    EXPECT_EQ(in, utf8);
    for (const LackedCharacters* lacked : {&written, &read}) {
        const LackedCharacters::Excess all = lacked->Beyond({});
        EXPECT_EQ(all.count, 4u);
        EXPECT_EQ(all.first, "\U0001F600");
    }
    LackedCharacters before;
    before.Add(U'\U0001F600');
    before.Add(U'\u2028');
    const LackedCharacters::Excess beyond = written.Beyond(before);
    EXPECT_EQ(beyond.count, 2u) << "one more emoji and the ö";
    EXPECT_EQ(beyond.first, "\U0001F600");
    LackedCharacters more = before;
    more.Append(written);
    EXPECT_EQ(more.Beyond(written).count, 2u);
    EXPECT_EQ(written.Beyond(more).count, 0u);

    // Counted without the bytes written, in a text longer than the slices it is converted in,
    // with characters across their ends.
    LackedCharacters counted;
    CountWhatGbkLacks(Repeated("a\U0001F600\u00F6", 30000), counted);
    const LackedCharacters::Excess excess = counted.Beyond({});
    EXPECT_EQ(excess.count, 60000u);
    EXPECT_EQ(excess.first, "\U0001F600");
}

TEST(Gbk, EveryByteSequenceComesBackUnchanged) {
    std::string all;
    for (int first = 0; first < 256; ++first)
        for (const int second : {0x00, 0x30, 0x40, 0x7F, 0x80, 0xA1, 0xFE, 0xFF}) {
            all += static_cast<char>(first);
            all += static_cast<char>(second);
        }
    EXPECT_EQ(Utf8ToGbk(GbkToUtf8(all)), all);
}

// Every character of the Basic Multilingual Plane that code page 936 holds is written as the C
// library writes it, alone and within one text of them all.
TEST(Gbk, EveryCharacterOfThePlaneIsWrittenAsTheCLibraryWritesIt) {
    const iconv_t cd = iconv_open("CP936", "UTF-8");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string all;
    std::string expected;
    for (char32_t c = 1; c < 0x10000; ++c) {
        if ((c >= 0xD800 && c <= 0xDFFF) || (c >= 0xF700 && c <= 0xF7FF))
            continue;
        std::string utf8;
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | c >> 6);
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | c >> 12);
            utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
        char out[8];
        char* src = utf8.data();
        char* dst = out;
        std::size_t srcLeft = utf8.size();
        std::size_t dstLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != 0 || srcLeft != 0)
            continue;
        const std::string gbk(out, sizeof out - dstLeft);
        ASSERT_EQ(Utf8ToGbk(utf8), gbk) << "U+" << std::hex << static_cast<unsigned>(c);
        all += utf8;
        expected += gbk;
    }
    iconv_close(cd);
    EXPECT_EQ(Utf8ToGbk(all), expected);
}

// The text converted a character at a time: cut before each byte that begins one, each piece
// too short to be read several bytes at a time.
std::string ConvertedCharacterByCharacter(std::string_view utf8) {
    std::string gbk;
    for (std::size_t at = 0, end = 0; at < utf8.size(); at = end) {
        end = at + 1;
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            ++end;
        gbk += Utf8ToGbk(utf8.substr(at, end - at));
    }
    return gbk;
}

// A long text is read eight bytes at a time, from the table of the code page, where it can be:
// whatever stands inside or right after a run of ASCII or of Chinese characters, and however
// near the end, it converts as the same text read a character at a time (each character short
// enough to go through iconv, not the table). The text is put after enough ASCII to make it long.
TEST(Gbk, ALongTextConvertsAsItsCharactersOneByOne) {
    const std::string longEnough(std::size_t{64} << 10, 'x');
    const auto convertedLong = [&](std::string_view utf8) {
        return Utf8ToGbk(longEnough + std::string(utf8)).substr(longEnough.size());
    };
    const std::string inserts[] = {
        "\xE2\x82\xAC",     // "€": one byte in the code page, three in UTF-8
        "\xC2\xB7",         // "·": two bytes in UTF-8
        "\xE4\xA5\xBD",     // a character the code page writes but does not read
        "\xEA\xB0\x80",     // Hangul, which keeps its four-byte form
        "\xF0\x9F\x98\x80", // an emoji
        "\xEF\x9F\xBF",     // an escaped byte
        "\xE2\x80\xA8",     // LINE SEPARATOR
        "\xE0\x82\xB7",     // an overlong form of "·"
        "\xED\xA0\x80",     // a lone surrogate
        "\xE5\x88",         // a character cut short
        "\x80\x80",         // continuation bytes without their lead
        "\xE5\x88\xA9\xE5", // a whole character and a lead byte
        "\0"s,
    };
    const std::string runs[] = {"", "1", "0.035", "1234567", "12345678", "利率", "利率：本金，"};
    for (const std::string& insert : inserts)
        for (const std::string& run : runs) {
            const std::string text = run + insert + run + "本金：10000，共 5 位数\r\n" + insert +
                                     insert + "abcdefghijk" + insert + run;
            SCOPED_TRACE(testing::PrintToString(text));
            for (std::size_t end = 0; end <= text.size(); ++end) {
                const std::string_view head = std::string_view(text).substr(0, end);
                ASSERT_EQ(convertedLong(head), ConvertedCharacterByCharacter(head)) << end;
            }
        }
    EXPECT_EQ(Utf8ToGbk("利率：0.035 本金€10000，共 5 位数\r\n"),
              "\xC0\xFB\xC2\xCA\xA3\xBA"
              "0.035 \xB1\xBE\xBD\xF0\x80"
              "10000\xA3\xAC\xB9\xB2 5 \xCE\xBB\xCA\xFD\r\n");
}

TEST(Gbk, WhatIsNoUtf8AndWideTextGbkLacksBecomeQuestionMarks) {
    EXPECT_EQ(Utf8ToGbk("a\xC3(b\xF0\x9F\x98"), "a?(b?");
    EXPECT_EQ(Utf16ToGbk(u"利😀x"), "\xC0\xFB?x");
}

struct Pieces {
    std::string name;
    std::string text;
    std::size_t pieceSize;
};

// A file is loaded a piece at a time and saved a piece at a time; however the pieces fall, they
// convert as the whole does.
TEST(Gbk, PiecesConvertAsTheWhole) {
    const Pieces loads[] = {
        {"PieceEndsAfterALeadByte", "a\xC0\xFB\xC2\xCA", 2},
        {"PieceEndsInAFourByteForm", "a\x94\x39\xFC\x36z", 3},
        {"PieceEndsAfterAZeroByte", "a\0\xC0\xFB"s, 2},
        {"ZeroByteFollowsALeadByteAtTheEnd", "a\xC0\0\xFB"s, 2},
        {"PieceEndsAfterTheReturnOfALineEnd", "a\r\n\xC0\xFB", 2},
        {"FormThatIsNoCharacterBeforeAFourByteForm", "\xEE\x34\xCC\x32\xB1\x33\0\xF0o"s, 4},
        {"StrayLeadBytesBeforeDigits", "\xFF\x04\xEE\x35\xCC\x32.\xB1\x33", 3},
        {"LeadByteEndsTheText", "x\xC0", 1},
    };
    for (const auto& c : loads) {
        SCOPED_TRACE(c.name);
        std::string pieces;
        for (std::size_t at = 0; at < c.text.size();)
            at += GbkPieceToUtf8(std::string_view(c.text).substr(at), c.pieceSize, pieces);
        EXPECT_EQ(pieces, GbkToUtf8(c.text));
        EXPECT_EQ(Utf8ToGbk(pieces), c.text);
    }
    EXPECT_EQ(GbkToUtf8("\xEE\x34\xCC\x32\xB1\x33"), "\uF7EE4\U000C94DB");

    // Saving cuts the editor's UTF-8 text before a byte that begins a character; no character
    // is longer than a piece.
    const Pieces saves[] = {
        {"PieceEndsInAThreeByteCharacter", "ab利率 0.035", 4},
        {"PieceEndsInAnEscapedByte", "ab\uF7EE4\uF7CC.", 4},
        {"PieceEndsInAFourByteCharacter", "J😀rg", 4},
    };
    for (const auto& c : saves) {
        SCOPED_TRACE(c.name);
        std::string gbk;
        for (std::size_t at = 0; at < c.text.size();) {
            std::size_t end = std::min(at + c.pieceSize, c.text.size());
            while (end < c.text.size() && (static_cast<unsigned char>(c.text[end]) & 0xC0) == 0x80)
                --end;
            gbk += Utf8ToGbk(std::string_view(c.text).substr(at, end - at));
            at = end;
        }
        EXPECT_EQ(gbk, Utf8ToGbk(c.text));
        EXPECT_EQ(GbkToUtf8(gbk), c.text);
    }
}

TEST(Gbk, CharacterLengthsAndCutsKeepCharactersWhole) {
    const std::string text = "a\xC0\xFB\x94\x39\xFC\x38z";
    EXPECT_EQ(GbkCharacterLength(text, 0), 1u);
    EXPECT_EQ(GbkCharacterLength(text, 1), 2u);
    EXPECT_EQ(GbkCharacterLength(text, 3), 4u);
    const std::size_t cuts[] = {0, 1, 1, 3, 3, 3, 3, 7, 8};
    for (std::size_t limit = 0; limit < std::size(cuts); ++limit)
        EXPECT_EQ(GbkCutLength(text, limit), cuts[limit]) << limit;
}

} // namespace
