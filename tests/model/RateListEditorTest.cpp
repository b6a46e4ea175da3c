// SPDX-License-Identifier: MIT
// The preset-rate list's editing rules, without a window: what each edit does to the entries and
// to the entry under modification, and what it answers.
#include "RateListEditor.h"
#include "TestText.h"

#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::string>;
using enum RateListOutcome;

// A list to load: its entries, then, when `failure` is set, a failure raised.
struct ListSource : RateListSource {
    ListSource(Entries list, bool fails = false) : entries(std::move(list)), failure(fails) {}
    Entries entries;
    bool failure;
    void Load(CRateList& list) override {
        for (const std::string& entry : entries)
            list.push_back(Utf8ToGbk(entry));
        if (failure)
            throw std::runtime_error("read");
    }
};

CRateListEditor EditorOf(const Entries& entries) {
    CRateListEditor editor;
    ListSource source(entries);
    editor.Load(source);
    return editor;
}

Entries EntriesOf(const CRateListEditor& editor) {
    Entries entries;
    for (const std::string_view entry : editor.Entries())
        entries.push_back(GbkToUtf8(entry));
    return entries;
}

const Entries kThree = {"0.035 一年定期", "0.04 两年定期", "0.05三年"};

TEST(RateListEditor, AddingNeedsText) {
    CRateListEditor editor = EditorOf(kThree);
    EXPECT_EQ(editor.Enter(GbkText()), NothingTyped);
    EXPECT_EQ(EntriesOf(editor), kThree);
    EXPECT_EQ(editor.Enter(Gbk("0.02 活期")), Added);
    EXPECT_EQ(editor.Enter(Gbk("0.02 活期")), Added);
    EXPECT_EQ(EntriesOf(editor),
              (Entries{"0.035 一年定期", "0.04 两年定期", "0.05三年", "0.02 活期", "0.02 活期"}));
    EXPECT_FALSE(editor.Editing());
}

TEST(RateListEditor, ModifyingReplacesTheEntryInPlace) {
    CRateListEditor editor = EditorOf(kThree);
    EXPECT_EQ(editor.BeginModify(1), ModifyBegun);
    EXPECT_EQ(editor.Edited(), 1u);

    // An empty entry is refused and the modification stays.
    EXPECT_EQ(editor.Enter(GbkText()), NothingTyped);
    EXPECT_EQ(editor.Edited(), 1u);

    // While modifying, another modification and deleting that entry are refused.
    EXPECT_EQ(editor.BeginModify(0), AlreadyEditing);
    EXPECT_EQ(editor.BeginModify(1), AlreadyEditing);
    EXPECT_EQ(editor.Delete(1), DeletingEdited);
    EXPECT_EQ(EntriesOf(editor), kThree);
    EXPECT_EQ(editor.Edited(), 1u);

    EXPECT_EQ(editor.Enter(Gbk("0.045 两年定期")), Modified);
    EXPECT_EQ(EntriesOf(editor), (Entries{"0.035 一年定期", "0.045 两年定期", "0.05三年"}));
    EXPECT_FALSE(editor.Editing());
    // The next entry typed is added again.
    EXPECT_EQ(editor.Enter(Gbk("0.06")), Added);
    EXPECT_EQ(EntriesOf(editor).back(), "0.06");
}

TEST(RateListEditor, DeletingAnotherEntryWhileModifyingIsAllowed) {
    CRateListEditor editor = EditorOf(kThree);
    ASSERT_EQ(editor.BeginModify(2), ModifyBegun);
    EXPECT_EQ(editor.Delete(0), Deleted);
    EXPECT_EQ(EntriesOf(editor), (Entries{"0.04 两年定期", "0.05三年"}));
}

// The entry under modification is followed, not the index it had: deleting entries before or
// after it, and confirming, changes exactly that entry. Replacing the list ends the
// modification, and what was typed is then added to the new list.
TEST(RateListEditor, TheEntryUnderModificationIsFollowedAsTheListChanges) {
    const Entries list = {"0.0035 活期存款", "0.011 三个月", "0.0165 一年定期", "0.0195 三年定期",
                          "0.02 五年"};
    const std::string typed = "0.0170 一年定期改";
    const struct {
        const char* what;
        std::vector<std::size_t> deleted; // rows deleted while entry 2 is modified, in that order
        bool replaced;
        Entries after;
    } cases[] = {
        {"nothing deleted",
         {},
         false,
         {"0.0035 活期存款", "0.011 三个月", typed, "0.0195 三年定期", "0.02 五年"}},
        {"an entry before it", {0}, false, {"0.011 三个月", typed, "0.0195 三年定期", "0.02 五年"}},
        {"two entries before it", {1, 0}, false, {typed, "0.0195 三年定期", "0.02 五年"}},
        {"an entry after it", {3}, false, {"0.0035 活期存款", "0.011 三个月", typed, "0.02 五年"}},
        {"entries before and after it", {4, 0}, false, {"0.011 三个月", typed, "0.0195 三年定期"}},
        {"the list replaced", {0}, true, {"0.1 另一张表", "0.2 第二项", typed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRateListEditor editor = EditorOf(list);
        ASSERT_EQ(editor.BeginModify(2), ModifyBegun);
        for (const std::size_t row : c.deleted)
            ASSERT_EQ(editor.Delete(row), Deleted);
        if (c.replaced) {
            EXPECT_EQ(editor.Replace({Utf8ToGbk("0.1 另一张表"), Utf8ToGbk("0.2 第二项")}),
                      Replaced);
            EXPECT_FALSE(editor.Editing());
        }
        EXPECT_EQ(editor.Enter(Gbk(typed)), c.replaced ? Added : Modified);
        EXPECT_EQ(EntriesOf(editor), c.after);
        EXPECT_FALSE(editor.Editing());
    }
}

// While an entry moved by a delete is modified, the entry now at its old index can be deleted,
// and the moved one cannot.
TEST(RateListEditor, DeletingIsRefusedForTheEntryUnderModificationWhereverItMoved) {
    CRateListEditor editor = EditorOf(kThree);
    ASSERT_EQ(editor.BeginModify(2), ModifyBegun);
    EXPECT_EQ(editor.Delete(0), Deleted);
    EXPECT_EQ(editor.Edited(), 1u);
    EXPECT_EQ(editor.Delete(1), DeletingEdited);
    EXPECT_EQ(editor.Delete(0), Deleted);
    EXPECT_EQ(EntriesOf(editor), Entries{"0.05三年"});
    EXPECT_EQ(editor.Edited(), 0u);
}

// Modifying and deleting need a selected entry, whatever the mode; an entry without text, or a
// row past the end, counts as none. A refused edit changes nothing.
TEST(RateListEditor, ModifyAndDeleteNeedASelection) {
    CRateListEditor editor = EditorOf({"0.01 a", "", "0.03 c"});
    for (const std::optional<std::size_t> selected :
         {std::optional<std::size_t>(), std::optional<std::size_t>(1),
          std::optional<std::size_t>(3)}) {
        SCOPED_TRACE(selected.value_or(99));
        EXPECT_EQ(editor.BeginModify(selected), NoSelection);
        EXPECT_EQ(editor.Delete(selected), NoSelection);
    }
    EXPECT_FALSE(editor.Editing());
    ASSERT_EQ(editor.BeginModify(0), ModifyBegun);
    EXPECT_EQ(editor.BeginModify(std::nullopt), NoSelection);
    EXPECT_EQ(editor.Delete(std::nullopt), NoSelection);
    EXPECT_EQ(EntriesOf(editor), (Entries{"0.01 a", "", "0.03 c"}));
    EXPECT_EQ(editor.Edited(), 0u);
}

// A load that fails keeps what was read before the failure.
TEST(RateListEditor, ALoadThatFailsKeepsWhatWasRead) {
    CRateListEditor editor;
    ListSource source({"0.035"}, true);
    EXPECT_THROW(editor.Load(source), std::runtime_error);
    EXPECT_EQ(EntriesOf(editor), Entries{"0.035"});
}

// At the list's cap on entries, adding is refused as memory running out and leaves the list as
// it was; modifying an entry takes no more room and goes through.
TEST(RateListEditor, AtTheCapAddingIsRefusedAndModifyingIsNot) {
    CRateList full;
    full.push_back("0.01 a");
    while (full.size() < CRateList::kMaxEntries)
        full.push_back("");
    CRateListEditor editor;
    editor.Replace(std::move(full));
    EXPECT_THROW(editor.Enter(Gbk("0.03 c")), std::bad_alloc);
    EXPECT_EQ(editor.Entries().size(), CRateList::kMaxEntries);

    ASSERT_EQ(editor.BeginModify(0), ModifyBegun);
    EXPECT_EQ(editor.Enter(Gbk("0.011 a")), Modified);
    EXPECT_EQ(editor.Entries()[0], "0.011 a");
    EXPECT_EQ(editor.Entries().size(), CRateList::kMaxEntries);
}

} // namespace
