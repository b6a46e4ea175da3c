#include "RateListKeeper.h"

#include "Constants.h"
#include "Failures.h"
#include "Gbk.h"
#include "Progress.h"
#include "RateTable.h"
#include "Shell.h"
#include "Texts.h"

void CRateListKeeper::Start(const std::filesystem::path& programFolder, CDialog* owner) {
    m_strListPath = programFolder / kListFile;
    m_strSessionEndNote = programFolder / kSessionEndNote;
    RemoveStaleScratchFiles(m_strSessionEndNote);
    CFile flag;
    // Without a flag file there is nothing to ask for.
    if (!flag.Open(programFolder / kFirstStartFlag, CFile::modeReadWrite))
        return;
    char bytes[2] = {0, 0};
    flag.Read(bytes, sizeof bytes);
    if (bytes[0] == '1') {
        ShellOpen(owner, programFolder / "Help" / u8"用前必读.txt", SW_SHOW);
        flag.SeekToBegin();
        flag.Write("0\0", 2);
    }
    flag.Close();
}

void CRateListKeeper::Load(CRateList& items) {
    RemoveStaleScratchFiles(m_strListPath);
    // Nothing at all at that name (not even a link) stands for an empty list.
    m_listFileAside = NameTaken(m_strListPath) ? std::optional(AsideReason::Unread) : std::nullopt;
    CFile file(m_strListPath, CFile::modeRead);
    m_listFileVersion = file.Identity();
    const RateTableFit fit = DecodeRateTable(file, items);
    file.Close();
    m_listFileAside = fit == RateTableFit::Exact     ? std::nullopt
                      : fit == RateTableFit::Altered ? std::optional(AsideReason::Altered)
                                                     : std::optional(AsideReason::ExtraBytes);
}

std::optional<CRateListKeeper::AsideReason>
CRateListKeeper::ReasonToKeepAside(const std::optional<FileIdentity>& now) const {
    // What could not even be opened at start is the version that stands there now.
    const bool loaded =
        now == m_listFileVersion || (!m_listFileVersion && m_listFileAside == AsideReason::Unread);
    // Another version: what another program wrote is kept. Gone, or no file any more: there is
    // nothing to keep, and the write meets whatever stands there.
    if (!loaded)
        return now ? std::optional(AsideReason::ChangedElsewhere) : std::nullopt;
    return m_listFileAside;
}

GbkText CRateListKeeper::AsideSentence(AsideReason reason, const std::filesystem::path& aside) {
    switch (reason) {
    case AsideReason::Altered:
        return Texts::ListAlteredKeptAside(aside);
    case AsideReason::ExtraBytes:
        return Texts::ListExtraBytesKeptAside(aside);
    case AsideReason::Unread:
        return Texts::ListUnreadKeptAside(aside);
    case AsideReason::ChangedElsewhere:
        break;
    }
    return Texts::ListChangedElsewhereKeptAside(aside);
}

std::filesystem::path CRateListKeeper::SaveRateList(const CRateList& list, CDialog* owner) {
    if (!m_bListChanged)
        return {};
    // A list file that the list does not stand for whole is not written over with an empty
    // list: the emptiness may well be what failed to be read.
    if (m_listFileAside && list.empty())
        return {};
    // Comparing with the file and writing it are one piece of work, which stopping would lose.
    const std::uint64_t size = EncodedRateTableSize(list);
    CProgress progress(owner, Texts::SavingProgress(DisplayName(m_strListPath.filename())),
                       2 * size, kLongRateWork, CProgress::Cancel::NotOffered);
    // Compared piece by piece as it is encoded: a list of millions is never held twice.
    CFileComparison held(m_strListPath);
    {
        CProgressWriter comparing(held, progress);
        EncodeRateTable(list, comparing);
    }
    if (held.Holds()) {
        progress.Step(progress.Total());
        // Whoever wrote it, the file stands for the list now.
        m_bListChanged = false;
        m_listFileVersion = held.Identity();
        m_listFileAside.reset();
        return {};
    }
    std::filesystem::path aside;
    if (const std::optional<AsideReason> reason = ReasonToKeepAside(held.Identity())) {
        aside = KeepAside(m_strListPath);
        if (!aside.empty())
            m_untoldAsides.push_back(AsideSentence(*reason, aside));
        // What the name holds now is kept: the write may go over it, and a second try too.
        m_listFileVersion = held.Identity();
        m_listFileAside.reset();
    }
    CReplaceFile file(m_strListPath);
    CProgressWriter writing(file, progress);
    EncodeRateTable(list, writing);
    // The version just written is the one the list stands for from now on.
    m_listFileVersion = file.Commit();
    m_bListChanged = false;
    return aside;
}

GbkText CRateListKeeper::UntoldAsides() const {
    GbkText sentences;
    for (const GbkText& sentence : m_untoldAsides)
        sentences += sentence;
    return sentences;
}

std::optional<GbkText> CRateListKeeper::SaveRateListForClosing(const CRateList& list,
                                                               CDialog* owner) {
    if (m_bListSaveFailed) {
        // The failure was reported at the last closing: if it stands, quitting without the
        // list is the user's choice, so that a list that cannot be written never traps them.
        // Files kept aside on the way are named then, as no later box will name them.
        try {
            SaveRateList(list, owner);
        } catch (const CException& failure) {
            return Texts::QuitWithoutListQuestion(failure.GetErrorMessage(), UntoldAsides());
        }
    } else {
        // Set until the write has gone through: a failure leaves it set for the next closing.
        m_bListSaveFailed = true;
        SaveRateList(list, owner);
    }
    m_bListSaveFailed = false;
    return std::nullopt;
}

GbkText CRateListKeeper::AsidesToTell() const {
    const GbkText sentences = UntoldAsides();
    // Without the last line break.
    return sentences.empty() ? sentences : sentences.substr(0, sentences.size() - 1);
}

GbkText CRateListKeeper::ReadSessionEndNote() const {
    CFile note;
    // No note: nothing was kept when the last session ended.
    if (!note.Open(m_strSessionEndNote, CFile::modeRead))
        return {};
    std::string bytes(note.ExpectedSize(), '\0');
    bytes.resize(note.Read(bytes.data(), bytes.size()));
    note.Close();
    return GbkText::FromBytes(std::move(bytes));
}

void CRateListKeeper::NoteUntoldAsides() const {
    const GbkText untold = UntoldAsides();
    if (untold.empty())
        return;
    // Another copy of the program may have noted its own at the same session's end.
    const GbkText note = ReadSessionEndNote() + untold;
    CReplaceFile file(m_strSessionEndNote);
    file.Write(note.Bytes().data(), note.size());
    file.Commit();
}

std::filesystem::path CRateListKeeper::SaveRateListAtSessionEnd(const CRateList& list,
                                                                CDialog* owner) {
    // No box can tell the files kept aside now: the next start does, also when the write fails.
    std::filesystem::path aside;
    try {
        aside = SaveRateList(list, owner);
    } catch (const CException&) {
        NoteUntoldAsides();
        throw;
    }
    NoteUntoldAsides();
    return aside;
}

GbkText CRateListKeeper::TakeSessionEndNote() {
    // A start that failed before it took the program folder has no note to read.
    if (m_strSessionEndNote.empty())
        return {};
    const GbkText sentences = ReadSessionEndNote();
    if (sentences.empty())
        return {};
    // Told once: the note is emptied, and an empty note tells nothing.
    CReplaceFile emptied(m_strSessionEndNote);
    emptied.Commit();
    return Texts::KeptAtSessionEnd(sentences.substr(0, sentences.size() - 1));
}
