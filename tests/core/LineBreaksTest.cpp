/*
 * Checks how line breaks are rewritten between the text, the edit form with CR LF, and the shown
 * form with LF. Expected strings are compared byte for byte, with GBK text and embedded zero bytes
 * among them.
 */
#include "LineBreaks.h"
#include "Gbk.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// CR LF counts as one break, a lone CR or LF as one each: "\r\r\n\n" is CR, CR LF, LF and so gives
// three, while "\n\r" gives two.
TEST(LineBreaks, EveryBreakBecomesCrLf) {
    const struct {
        std::string text;
        std::string edit;
    } cases[] = {
        {"", ""},
        {"no break", "no break"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\rb\r", "a\r\nb\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"\r\r\n\n", "\r\n\r\n\r\n"},
        {"\n\r", "\r\n\r\n"},
        {"a\r\n\rb", "a\r\n\r\nb"},
        {"a\0b\nc"s, "a\0b\r\nc"s},
        {"利息\n本金"_gbk, "利息\r\n本金"_gbk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(ToEditLineBreaks(c.text), c.edit);
    }
}

// Converting twice must not double a CR or LF.
TEST(LineBreaks, EditFormIsKept) {
    const std::string mixed = "一\r二\n三\r\n\n\r"_gbk;
    const std::string edit = ToEditLineBreaks(mixed);
    EXPECT_EQ(ToEditLineBreaks(edit), edit);
}

// The edit shows LF where the text holds CR LF, and gives CR LF back; a lone CR is no break.
TEST(LineBreaks, TheEditShowsLfAndGivesCrLfBack) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"", ""},           {"a\r\nb\r\n", "a\nb\n"}, {"a\rb", "a\rb"},
        {"\r\r\n", "\r\n"}, {"a\0\r\n"s, "a\0\n"s},   {"利息\r\n本金"_gbk, "利息\n本金"_gbk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(ToShownLineBreaks(c.text), c.shown);
        // The round trip starts from the edit form, where CR LF is the only break left.
        const std::string edit = ToEditLineBreaks(c.text);
        EXPECT_EQ(ToTextLineBreaks(ToShownLineBreaks(edit)), edit);
    }
}

} // namespace
