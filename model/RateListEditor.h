// SPDX-License-Identifier: MIT
#pragma once
// The preset-rate list as the user edits it: the entries, and the entry under modification,
// followed as entries before it go. Each edit returns what came of it, which the main window
// tells in its boxes; a refused edit changes nothing.
#include "GbkText.h"
#include "RateList.h"

#include <cstddef>
#include <optional>

enum class RateListOutcome {
    Added,          // the entry typed is at the end
    ModifyBegun,    // the selected entry is under modification
    Modified,       // the entry under modification now holds the text typed
    Deleted,        // the selected entry is gone
    Replaced,       // another list stands in its place; a modification ends with the old list
    NothingTyped,   // the entry typed is empty
    NoSelection,    // no entry is selected
    AlreadyEditing, // another modification is under way
    DeletingEdited, // the entry to delete is under modification
};

// Where the list is loaded from: the program's list file (CProgramFiles).
class RateListSource {
public:
    virtual ~RateListSource() = default;
    // Appends the entries to `items`; what was read stays when a failure is raised.
    virtual void Load(CRateList& items) = 0;
};

class CRateListEditor {
public:
    const CRateList& Entries() const { return m_entries; }
    // The entry under modification, where it stands now; none when no entry is.
    std::optional<std::size_t> Edited() const { return m_nEditIndex; }
    bool Editing() const { return m_nEditIndex.has_value(); }

    // Appends the entries of `source`; what it appended stays when it raises.
    void Load(RateListSource& source) { source.Load(m_entries); }

    // The add button, "添加到列表" or, while an entry is under modification, "确认修改":
    // `typed` goes at the end, or takes the place of that entry, and the modification ends.
    RateListOutcome Enter(const GbkText& typed);
    // "修改内容": the `selected` entry comes under modification; its text is what is edited.
    RateListOutcome BeginModify(std::optional<std::size_t> selected);
    // "删除条目".
    RateListOutcome Delete(std::optional<std::size_t> selected);
    // "打开利率表": `entries` replace the whole list.
    RateListOutcome Replace(CRateList entries);

private:
    // The selected entry, when one is; an entry without text counts as none, as the list's
    // selected text is what has always told a selection.
    std::optional<std::size_t> Selection(std::optional<std::size_t> selected) const;

    CRateList m_entries;
    // The entry under modification, followed as entries before it go.
    std::optional<std::size_t> m_nEditIndex;
};
