// SPDX-License-Identifier: MIT
#pragma once
// The program folder's files and their rules: the preset-rate list file, the first-start flag
// and the note of list files copied aside at a session's end. It loads, compares and writes the
// list file, copying first a version of it that the list does not stand for, and remembers
// where such copies went until the user is told. It shows nothing: the window side is handed
// the copies and failures to tell, and shows the list's write as it goes.
#include "File.h"
#include "GbkText.h"
#include "RateList.h"
#include "RateListEditor.h"
#include "SessionEndNote.h"
#include "ShownWork.h"
#include "VersionedFile.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CProgramFiles : public RateListSource {
public:
    // The program folder's files, relative to it.
    static inline const std::string kAppFolder = "App";
    static inline const std::string kListFileName = "ListData.lsd";
    static inline const std::string kListFile = kAppFolder + "/" + kListFileName;
    static inline const std::string kFirstStartFlag = kAppFolder + "/QiDong.init";
    // The list files copied aside when a session ended, for the next start to tell (a
    // SessionEndNote); empty once told.
    static inline const std::string kSessionEndNote = kAppFolder + "/KeptAside.note";

    // Takes the files of `programFolder`, the folder the program started in, which it holds
    // from now on. What saves cut short left is cleared or put back before any file is read:
    // the result is what was done, for the user to be told.
    std::vector<RecoveredSave> Take(CHeldFolder programFolder);
    // On the first start, hands the read-me to `handOver` (the desktop's opener), which answers
    // whether it took it: the flag is reset once it did, or when there is no read-me.
    void HandReadMeOnFirstStart(const std::function<bool(const std::filesystem::path&)>& handOver);
    // Appends the list file's entries to `items`; what was read stays when a failure is raised.
    void Load(CRateList& items) override;
    // The list shown has changed: added, modified, deleted or replaced by "打开利率表".
    void ListChanged() { m_bListChanged = true; }
    // Whether the list has changed since it was loaded or written; safe to ask from any thread.
    bool HoldsUnsavedList() const { return m_bListChanged; }

    // Writes `list` to the list file when the list has changed since it was loaded, unless the
    // file holds that list already; `show` shows the work. A version of the file that the list
    // does not stand for whole (one not read cleanly or exactly, or one another program wrote
    // meanwhile) is first copied aside; the result is where it went, or an empty path.
    std::filesystem::path SaveRateList(const CRateList& list, const ShowWrite& show);
    // Writes `list` as the window closes. A failure is raised as it is, to be reported, and the
    // next closing asks instead: when it fails again, the result is its message, and the user
    // is to be asked whether to quit without the list.
    std::optional<GbkText> SaveRateListForClosing(const CRateList& list, const ShowWrite& show);
    // Where list files were copied aside, as the user is yet to be told after a closing.
    const std::vector<SessionEndNote::Entry>& UntoldAsides() const { return m_untoldAsides; }
    // The user has been told where the files went (or asked, and chose to quit).
    void AsidesTold() { m_untoldAsides.clear(); }

    // Writes `list` as the session ends, when no box can be shown: the files copied aside are
    // noted for the next start to tell. A failure is raised as it is. The result is as for
    // SaveRateList.
    std::filesystem::path SaveRateListAtSessionEnd(const CRateList& list, const ShowWrite& show);
    // What to tell of the files copied aside when the last session ended, from the note read
    // whole, and only from a note nobody but the program's user or the superuser could have
    // written. A note larger than the program writes, or not in its form, is set aside unread,
    // and named. None when there is nothing to tell.
    std::vector<SessionEndNote::Entry> SessionEndNoteToTell();
    // The user has been shown what the note told: it is emptied, unless another copy of the
    // program has noted more since it was read.
    void SessionEndNoteTold();

private:
    // A flag that another thread may read while this one sets it; copied with the files.
    class SharedFlag {
    public:
        SharedFlag() = default;
        SharedFlag(const SharedFlag& other) : m_value(other.m_value.load()) {}
        SharedFlag& operator=(const SharedFlag& other) { return *this = other.m_value.load(); }
        SharedFlag& operator=(bool value) {
            m_value = value;
            return *this;
        }
        operator bool() const { return m_value; }

    private:
        std::atomic<bool> m_value = false;
    };

    // Why a version of the list file is copied aside.
    using AsideReason = SessionEndNote::Reason;

    // The session-end note's entries, none when there is no note the program may trust; a note
    // it would not have written is set aside, and the one entry then names where. `version`
    // becomes the version read (no file: nothing read).
    std::vector<SessionEndNote::Entry> ReadSessionEndNote(FileVersion& version) const;
    // Adds the untold files to the session-end note.
    void NoteUntoldAsides() const;

    CHeldFolder m_programFolder;
    std::filesystem::path m_strListPath;
    std::filesystem::path m_strSessionEndNote;
    // The version of the list file the list was loaded from (unknown: none could be opened),
    // and how the list stands for it; a start that failed before the load read nothing of it.
    FileVersion m_listFileVersion = FileVersion::Unknown();
    // Why that version is to be copied aside when the list is written over it; none when
    // writing the list back gives that file, when there was none, or when it is copied already.
    std::optional<AsideReason> m_listFileAside = AsideReason::Unread;
    // Whether the list has changed since it was loaded or written. An unchanged list is never
    // written. Read from another thread when the program is told to stop while busy.
    SharedFlag m_bListChanged;
    // Where list files were copied aside, as the user is to be told at the next closing.
    std::vector<SessionEndNote::Entry> m_untoldAsides;
    // The version of the session-end note told at start, to be emptied once the user saw it.
    FileVersion m_toldNoteVersion = FileVersion::NoFile();
    // Whether the last closing failed to write the list; the next one asks instead.
    bool m_bListSaveFailed = false;
};
