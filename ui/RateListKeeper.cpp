// SPDX-License-Identifier: MIT
#include "RateListKeeper.h"

#include "Constants.h"
#include "Dialog.h"
#include "ProgressShown.h"
#include "Shell.h"
#include "Texts.h"

#include <optional>
#include <vector>

namespace {

// The sentence that tells where a file was copied aside, and why; it ends in a line break.
GbkText AsideSentence(const SessionEndNote::Entry& entry) {
    using Reason = SessionEndNote::Reason;
    // ChangedElsewhere leaves the switch for the last return, so every path returns a sentence,
    // even for a value the switch does not list.
    switch (entry.reason) {
    case Reason::Altered:
        return Texts::ListAlteredKeptAside(entry.aside);
    case Reason::ExtraBytes:
        return Texts::ListExtraBytesKeptAside(entry.aside);
    case Reason::Unread:
        return Texts::ListUnreadKeptAside(entry.aside);
    case Reason::NoteTooLarge:
        return Texts::NoteTooLargeSetAside(entry.aside);
    case Reason::NoteUnreadable:
        return Texts::NoteUnreadableSetAside(entry.aside);
    case Reason::ChangedElsewhere:
        break;
    }
    return Texts::ListChangedElsewhereKeptAside(entry.aside);
}

// Keeps the entries' order and adds no separator, as each sentence brings its own line break. No
// entries give an empty text, which callers take as nothing to tell.
GbkText Sentences(const std::vector<SessionEndNote::Entry>& entries) {
    GbkText sentences;
    for (const SessionEndNote::Entry& entry : entries)
        sentences += AsideSentence(entry);
    return sentences;
}

// `sentences` without the last line break.
GbkText WithoutLastBreak(const GbkText& sentences) {
    // The empty test comes first, as size() - 1 has no meaning at size 0. Breaks between sentences
    // stay: "A\nB\n" becomes "A\nB".
    return sentences.empty() ? sentences : sentences.substr(0, sentences.size() - 1);
}

} // namespace

void CRateListKeeper::Start(CHeldFolder programFolder, CDialog* owner) {
    // The user is told once the window shows.
    const GbkText recovered = Texts::InterruptedSaves(m_files.Take(std::move(programFolder)));
    if (!recovered.empty() && owner)
        owner->PostCall([owner, recovered] {
            // Runs after Start has returned, so it holds its own copy of the text; `owner` must
            // still exist by then.
            owner->MessageBox(recovered, Texts::NoticeCaption(), MB_ICONINFORMATION);
        });
    m_files.HandReadMeOnFirstStart(
        [owner](const std::filesystem::path& readMe) { return ShellOpen(owner, readMe, SW_SHOW); });
}

std::filesystem::path CRateListKeeper::SaveRateList(const CRateList& list, CDialog* owner) {
    return m_files.SaveRateList(list, SavingProgressOver(owner, kLongRateWork));
}

std::filesystem::path CRateListKeeper::SaveRateListAtSessionEnd(const CRateList& list,
                                                                CDialog* owner) {
    return m_files.SaveRateListAtSessionEnd(list, SavingProgressOver(owner, kLongRateWork));
}

std::optional<GbkText> CRateListKeeper::SaveRateListForClosing(const CRateList& list,
                                                               CDialog* owner) {
    // Nothing here marks the copies as told. The window calls AsidesTold() once its box is
    // answered with Yes, so after a No they are not marked.
    const std::optional<GbkText> failure =
        m_files.SaveRateListForClosing(list, SavingProgressOver(owner, kLongRateWork));
    // Files copied aside on the way are named in the question, as no later box will name them.
    if (failure)
        return Texts::QuitWithoutListQuestion(*failure, Sentences(m_files.UntoldAsides()));
    return std::nullopt;
}

GbkText CRateListKeeper::AsidesToTell() const {
    return WithoutLastBreak(Sentences(m_files.UntoldAsides()));
}

// Sorts the entries into two texts: an Altered entry goes to `kept`, a NoteTooLarge one to
// `notes`, whichever came first. The window marks the note as told after its box, not this method.
GbkText CRateListKeeper::SessionEndNoteToTell() {
    GbkText kept, notes;
    for (const SessionEndNote::Entry& entry : m_files.SessionEndNoteToTell()) {
        const bool noteSetAside = entry.reason == SessionEndNote::Reason::NoteTooLarge ||
                                  entry.reason == SessionEndNote::Reason::NoteUnreadable;
        (noteSetAside ? notes : kept) += AsideSentence(entry);
    }
    // The words of KeptAtSessionEnd are put around `kept` only when it holds something, so they
    // never stand alone. The note sentences follow outside them, and the final break is cut once
    // from the joined text.
    return WithoutLastBreak((kept.empty() ? kept : Texts::KeptAtSessionEnd(kept)) + notes);
}
