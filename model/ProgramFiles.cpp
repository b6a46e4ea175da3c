// SPDX-License-Identifier: MIT
#include "ProgramFiles.h"

#include "Failures.h"
#include "RateTable.h"

#include <utility>

std::vector<RecoveredSave> CProgramFiles::Take(CHeldFolder programFolder) {
    m_programFolder = std::move(programFolder);
    const std::filesystem::path& folder = m_programFolder.Path();
    m_strListPath = folder / kListFile;
    m_strSessionEndNote = folder / kSessionEndNote;
    KeepSavesInFlightIn(folder);
    std::vector<RecoveredSave> recovered = RecoverInterruptedSaves();
    RemoveStaleScratchFiles(m_strSessionEndNote);
    return recovered;
}

void CProgramFiles::HandReadMeOnFirstStart(
    const std::function<bool(const std::filesystem::path&)>& handOver) {
    const std::filesystem::path& folder = m_programFolder.Path();
    CFile flag;
    // Without a flag file there is nothing to ask for; one that another user could have put
    // there is not trusted, nor written.
    if (!flag.OpenTrusted(folder / kFirstStartFlag, CFile::modeReadWrite))
        return;
    char bytes[2] = {0, 0};
    flag.Read(bytes, sizeof bytes);
    // The flag asks until the read-me has reached the desktop's opener, or there is none to
    // show; one that could not be handed over (another user's) is asked for again next time.
    const std::filesystem::path readMe = folder / "Help" / u8"用前必读.txt";
    if (bytes[0] == '1' && (handOver(readMe) || !NameTaken(readMe))) {
        flag.SeekToBegin();
        flag.Write("0\0", 2);
        flag.Flush();
    }
    flag.Close();
}

void CProgramFiles::Load(CRateList& items) {
    RemoveStaleScratchFiles(m_strListPath);
    // Nothing at all at that name (not even a link) stands for an empty list. What cannot be
    // read is copied aside before the list is written over it.
    const bool taken = NameTaken(m_strListPath);
    m_listFileAside = taken ? std::optional(AsideReason::Unread) : std::nullopt;
    m_listFileVersion = taken ? FileVersion::Unknown() : FileVersion::NoFile();
    CFile file(m_strListPath, CFile::modeRead);
    m_listFileVersion = FileVersion::Of(file.Identity());
    const RateTableFit fit = DecodeRateTable(file, items);
    file.Close();
    m_listFileAside = fit == RateTableFit::Exact     ? std::nullopt
                      : fit == RateTableFit::Altered ? std::optional(AsideReason::Altered)
                                                     : std::optional(AsideReason::ExtraBytes);
}

std::filesystem::path CProgramFiles::SaveRateList(const CRateList& list, const ShowWrite& show) {
    if (!m_bListChanged)
        return {};
    // A list file that the list does not stand for whole is not written over with an empty
    // list: the emptiness may well be what failed to be read.
    if (m_listFileAside && list.empty())
        return {};
    // Comparing with the file and writing it are one piece of work, which stopping would lose.
    const std::unique_ptr<ShownWrite> shown = show(m_strListPath, 2 * EncodedRateTableSize(list));
    const FileContent encoded = [&](ByteWriter& file) { EncodeRateTable(list, file); };
    // Compared piece by piece as it is encoded: a list of millions is never held twice.
    CFileComparison held(m_strListPath);
    shown->Write(held, encoded);
    if (held.Holds()) {
        shown->Done();
        // Whoever wrote it, the file stands for the list now.
        m_bListChanged = false;
        m_listFileVersion = FileVersion::Of(held.Identity());
        m_listFileAside.reset();
        return {};
    }
    // The version loaded is copied aside when the list does not stand for it whole, and any
    // other version found at the name (another program wrote it) always is.
    const CReplaceFile::Committed committed = RewriteVersion(
        m_strListPath, m_listFileVersion, [&](ByteWriter& file) { shown->Write(file, encoded); },
        m_listFileAside ? CReplaceFile::Loaded::keptAside : CReplaceFile::Loaded::replaced);
    if (!committed.keptAside.empty())
        m_untoldAsides.push_back({committed.keptAnotherVersion
                                      ? AsideReason::ChangedElsewhere
                                      : m_listFileAside.value_or(AsideReason::ChangedElsewhere),
                                  FullPathOf(committed.keptAside)});
    // The version just written is the one the list stands for from now on.
    m_listFileAside.reset();
    m_bListChanged = false;
    return committed.keptAside;
}

std::optional<GbkText> CProgramFiles::SaveRateListForClosing(const CRateList& list,
                                                             const ShowWrite& show) {
    if (m_bListSaveFailed) {
        // The failure was reported at the last closing: if it stands, quitting without the
        // list is the user's choice, so that a list that cannot be written never traps them.
        try {
            SaveRateList(list, show);
        } catch (const CException& failure) {
            return failure.GetErrorMessage();
        }
    } else {
        // Set until the write has gone through: a failure leaves it set for the next closing.
        m_bListSaveFailed = true;
        SaveRateList(list, show);
    }
    m_bListSaveFailed = false;
    return std::nullopt;
}

std::vector<SessionEndNote::Entry> CProgramFiles::ReadSessionEndNote(FileVersion& version) const {
    version = FileVersion::NoFile();
    CFile note;
    // No note, or one that another user could have put there or changed: nothing to tell.
    if (!note.OpenTrusted(m_strSessionEndNote, CFile::modeRead))
        return {};
    // Never more than a note of the program's can hold is read, whatever the file claims.
    std::string bytes;
    if (note.ExpectedSize() <= SessionEndNote::kMaxBytes) {
        bytes.resize(SessionEndNote::kMaxBytes + 1);
        bytes.resize(note.Read(bytes.data(), bytes.size()));
    }
    const bool tooLarge =
        note.ExpectedSize() > SessionEndNote::kMaxBytes || bytes.size() > SessionEndNote::kMaxBytes;
    const FileVersion read = FileVersion::Of(note.Identity());
    note.Close();
    if (const std::optional<std::vector<SessionEndNote::Entry>> entries =
            tooLarge ? std::nullopt : SessionEndNote::Decode(bytes)) {
        version = read;
        return *entries;
    }
    // Kept, never read nor shown: the user is told where it went.
    const std::filesystem::path aside = FullPathOf(MoveAside(m_strSessionEndNote));
    return {{tooLarge ? AsideReason::NoteTooLarge : AsideReason::NoteUnreadable, aside}};
}

void CProgramFiles::NoteUntoldAsides() const {
    if (m_untoldAsides.empty())
        return;
    // Another copy of the program may have noted its own at the same session's end.
    FileVersion read = FileVersion::NoFile();
    std::vector<SessionEndNote::Entry> entries = ReadSessionEndNote(read);
    entries.insert(entries.end(), m_untoldAsides.begin(), m_untoldAsides.end());
    const std::string note = SessionEndNote::Encode(entries);
    // A new note grants what the list file does, and nothing its folder hands new files.
    CReplaceFile file(m_strSessionEndNote, FileVersion::Unknown(), CReplaceFile::Loaded::replaced,
                      m_strListPath);
    file.Write(note.data(), note.size());
    file.Commit();
}

std::filesystem::path CProgramFiles::SaveRateListAtSessionEnd(const CRateList& list,
                                                              const ShowWrite& show) {
    // No box can tell the files copied aside now: the next start does, also when the write
    // fails.
    std::filesystem::path aside;
    try {
        aside = SaveRateList(list, show);
    } catch (const CException&) {
        NoteUntoldAsides();
        throw;
    }
    NoteUntoldAsides();
    return aside;
}

std::vector<SessionEndNote::Entry> CProgramFiles::SessionEndNoteToTell() {
    // A start that failed before it took the program folder has no note to read.
    if (m_strSessionEndNote.empty())
        return {};
    return ReadSessionEndNote(m_toldNoteVersion);
}

void CProgramFiles::SessionEndNoteTold() {
    const FileVersion told = std::exchange(m_toldNoteVersion, FileVersion::NoFile());
    if (told == FileVersion::NoFile())
        return;
    // A note another copy of the program wrote since it was read is left for the next start.
    CFile now;
    if (!now.OpenTrusted(m_strSessionEndNote, CFile::modeRead) || !told.Is(now.Identity()))
        return;
    now.Close();
    // Told once: the note is emptied, and an empty note tells nothing.
    CReplaceFile emptied(m_strSessionEndNote, told);
    emptied.Commit();
}
