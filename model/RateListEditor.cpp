// SPDX-License-Identifier: MIT
#include "RateListEditor.h"

#include <string>
#include <utility>

// Reduces no row, a row past the end and a row with empty text to none, so BeginModify and Delete
// can index with the result unchecked.
std::optional<std::size_t> CRateListEditor::Selection(std::optional<std::size_t> selected) const {
    if (!selected || *selected >= m_entries.size() || m_entries[*selected].empty())
        return std::nullopt;
    return selected;
}

RateListOutcome CRateListEditor::Enter(const GbkText& typed) {
    if (typed.empty())
        return RateListOutcome::NothingTyped;
    if (!m_nEditIndex) {
        m_entries.push_back(typed.Bytes());
        return RateListOutcome::Added;
    }

    // A text the list's cap refuses leaves the old one in place. Putting it back needs no room:
    // erasing it freed what it took.
    const std::size_t edited = *m_nEditIndex;
    // Copied out before the erase, so the text is still there to put back.
    const std::string old(m_entries[edited]);
    m_entries.erase(edited);
    try {
        m_entries.insert(edited, typed.Bytes());
    } catch (...) {
        m_entries.insert(edited, old);
        throw;
    }
    // Reached only once the insert has succeeded; after a failure the same entry stays under
    // modification.
    m_nEditIndex.reset();
    return RateListOutcome::Modified;
}

RateListOutcome CRateListEditor::BeginModify(std::optional<std::size_t> selected) {
    selected = Selection(selected);
    if (!selected)
        return RateListOutcome::NoSelection;
    if (Editing())
        return RateListOutcome::AlreadyEditing;
    m_nEditIndex = selected;
    return RateListOutcome::ModifyBegun;
}

RateListOutcome CRateListEditor::Delete(std::optional<std::size_t> selected) {
    selected = Selection(selected);
    if (!selected)
        return RateListOutcome::NoSelection;
    // `selected` holds a row here, so this never matches when no entry is under modification.
    if (selected == m_nEditIndex)
        return RateListOutcome::DeletingEdited;
    m_entries.erase(*selected);
    // With entry 5 under modification, deleting entry 2 makes it 4; deleting entry 7 leaves it 5.
    if (m_nEditIndex && *selected < *m_nEditIndex)
        --*m_nEditIndex;
    return RateListOutcome::Deleted;
}

RateListOutcome CRateListEditor::Replace(CRateList entries) {
    m_entries = std::move(entries);
    // The old index could lie past the new list's end, and Enter uses it unchecked.
    m_nEditIndex.reset();
    return RateListOutcome::Replaced;
}
