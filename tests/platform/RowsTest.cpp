// SPDX-License-Identifier: MIT
// The rows the multi-line edit holds a long line in: where they break, and that the text comes
// back whole from them.
#include "Rows.h"
#include "Gbk.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

std::vector<std::string> Runs(std::string_view bytes) {
    std::vector<std::string> runs;
    ForEachRun(bytes, [&](std::string_view run) { runs.emplace_back(run); });
    return runs;
}

std::string Joined(std::string_view bytes) {
    std::string text;
    for (const std::string& run : Runs(bytes))
        text += run;
    return text;
}

// Every row is at most kRowBytes, a row break stands only between two characters and never
// inside CR LF, and the text without its row breaks is the text given.
TEST(Rows, BreakOnlyLongLinesBetweenCharacters) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::size_t> runs; // the lengths of the runs between row breaks, if any
    };
    const std::string digits = Repeated("0123456789", 1000);
    const Case cases[] = {
        {"short lines", Repeated("本金：10000，利率：0.035\r\n", 1000), {}},
        {"lines under the bound, CR alone", Repeated(std::string(4000, 'a') + "\r", 3), {}},
        {"a line of digits", digits, {4096, 4096, 1808}},
        {"after the first space in a row's last half",
         Repeated(std::string(99, 'x') + " ", 50),
         {2100, 2100, 800}},
        {"a word of hundreds of bytes is not split",
         Repeated(std::string(299, 'x') + " ", 20),
         {2100, 2100, 1800}},
        {"three-byte characters", Repeated("利", 3000), {4095, 4095, 810}},
        {"a long line between short ones, CR LF",
         "a\r\n" + digits + "\r\nb",
         {3 + 4096, 4096, 1808 + 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string rows;
        RowEnd end;
        EXPECT_EQ(BreakRows(c.text, end, rows), !c.runs.empty());
        if (c.runs.empty())
            continue;
        EXPECT_TRUE(Joined(rows) == c.text);
        std::vector<std::size_t> lengths;
        for (const std::string& run : Runs(rows))
            lengths.push_back(run.size());
        EXPECT_EQ(lengths, c.runs);
    }
}

// A text broken a piece at a time, cut anywhere between characters, is broken as it is whole.
TEST(Rows, PiecesBreakAsTheWhole) {
    const std::string text =
        Repeated("本金 10000，" + std::string(700, '7') + " 利率\r\n" +
                     Repeated("利息 350.00 ", 700) + std::string(5000, '8') + "\n\r",
                 20);
    std::string whole;
    RowEnd wholeEnd;
    BreakRows(text, wholeEnd, whole);
    std::mt19937 random(27);
    for (int round = 0; round < 20; ++round) {
        std::string pieces;
        RowEnd end;
        for (std::size_t at = 0; at < text.size();) {
            std::size_t next = std::min(text.size(), at + 1 + random() % 6000);
            while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
                ++next;
            std::string rows;
            if (!BreakRows(std::string_view(text).substr(at, next - at), end, rows))
                rows = text.substr(at, next - at);
            pieces += rows;
            at = next;
        }
        ASSERT_TRUE(pieces == whole) << round;
    }
    // Cut in two at each place near the end of the first row, where a space ends it.
    const std::string line = Repeated("利息 350.00 ", 700);
    std::string lineWhole;
    RowEnd lineEnd;
    BreakRows(line, lineEnd, lineWhole);
    for (std::size_t cut = 3900; cut < 4100; ++cut) {
        if ((static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            continue;
        std::string pieces;
        RowEnd end;
        for (const std::string_view piece :
             {std::string_view(line).substr(0, cut), std::string_view(line).substr(cut)}) {
            std::string rows;
            pieces += BreakRows(piece, end, rows) ? rows : std::string(piece);
        }
        ASSERT_TRUE(pieces == lineWhole) << cut;
    }
}

// Text put into the engine never holds a row break nor another line end: they take the form of
// stand-ins, which the runs give back as the characters they stand for.
TEST(Rows, OtherLineEndsAreHeldAsStandInsAndComeBackAsThemselves) {
    const std::string text = "a\u2028b\u2029c\u0085d\U0010FFFAe";
    std::string held = text;
    PutStandIns(held);
    for (const char* lineEnd : {"\u2028", "\u2029", "\u0085"})
        EXPECT_EQ(held.find(lineEnd), std::string::npos) << lineEnd;
    EXPECT_TRUE(Joined(held) == text);
    std::string rows = held.substr(0, 5) + std::string(kRowBreak) + held.substr(5);
    EXPECT_TRUE(Joined(rows) == text) << "row breaks left out, stand-ins given back";
    std::string plain = "利率 0.035\r\n";
    PutStandIns(plain);
    EXPECT_EQ(plain, "利率 0.035\r\n");
}

// Places that a row break runs through are found both ways, in either case, the nearest first;
// a place within one row is the engine's to find, and none is found past where the search
// began.
TEST(Rows, FindsPlacesAcrossARowBreak) {
    const std::string bytes = "abXy\u2028Zw ab xY\u2028zW";
    const long second = static_cast<long>(bytes.rfind("xY"));
    struct Case {
        const char* what;
        const char* text;
        bool matchCase;
        long from;
        bool down;
        std::optional<TextMatch> found;
    };
    const long firstEnd = static_cast<long>(bytes.find("Zw") + 2);
    const Case cases[] = {
        {"down", "xyzw", false, 0, true, TextMatch{2, firstEnd}},
        {"down, from past the first", "xyzw", false, 3, true,
         TextMatch{second, static_cast<long>(bytes.size())}},
        {"up, from the end", "xyzw", false, static_cast<long>(bytes.size()), false,
         TextMatch{second, static_cast<long>(bytes.size())}},
        {"up, from before the second", "xyzw", false, second, false, TextMatch{2, firstEnd}},
        {"matching case", "xYzW", true, 0, true,
         TextMatch{second, static_cast<long>(bytes.size())}},
        {"within a row", "ab", false, 0, true, std::nullopt},
        {"nowhere", "yzx", false, 0, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<TextMatch> found;
        FindAcrossRowBreaks(bytes, QString::fromUtf8(c.text), c.matchCase, c.from, c.down, found);
        ASSERT_EQ(found.has_value(), c.found.has_value());
        if (found) {
            EXPECT_EQ(found->start, c.found->start);
            EXPECT_EQ(found->end, c.found->end);
        }
    }
}

} // namespace
