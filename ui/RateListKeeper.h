#pragma once
// The keeper of the program folder's files: the preset-rate list file and the first-start flag.
// It loads, compares and writes the list file, keeping aside a version the list does not stand
// for. It holds no window: the window that shows the list hands it the items, and a window to
// own a progress dialog or the read-me; the window asks what the keeper says to ask.
#include "File.h"
#include "GbkText.h"
#include "RateList.h"
#include "SessionEndNote.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class CDialog;

class CRateListKeeper {
public:
    // The program folder's files, relative to it.
    static inline const std::string kAppFolder = "App";
    static inline const std::string kListFileName = "ListData.lsd";
    static inline const std::string kListFile = kAppFolder + "/" + kListFileName;
    static inline const std::string kFirstStartFlag = kAppFolder + "/QiDong.init";
    // The list files kept aside when a session ended, for the next start to tell (a
    // SessionEndNote); empty once told.
    static inline const std::string kSessionEndNote = kAppFolder + "/KeptAside.note";
    // From this many bytes of work (a rate table read, or the list compared with its file and
    // written), "打开利率表" and the closing step a progress dialog, which shows once the work
    // looks like taking over half a second. A list of a million entries (30 MB) opens in about
    // 0.1 s here and is written in 0.05 s: below this size only a cold disk or a slow machine
    // takes that long.
    static constexpr std::uint64_t kLongRateWork = 64 << 20;

    // Takes the files of `programFolder`, the folder the program started in, which it holds
    // from now on (the help page's name is walked from the same handle), and shows the read-me over
    // `owner` on the first start: the flag is reset once the read-me was handed to the desktop's
    // opener, or when there is none.
    void Start(CHeldFolder programFolder, CDialog* owner);
    // Appends the list file's entries to `items`; what was read stays when a failure is raised.
    void Load(CRateList& items);
    // The list shown has changed: added, modified, deleted or replaced by "打开利率表".
    void ListChanged() { m_bListChanged = true; }
    // Whether the list has changed since it was loaded or written; safe to ask from any thread.
    bool HoldsUnsavedList() const { return m_bListChanged; }

    // Writes `list` to the list file when the list has changed since it was loaded, unless the
    // file holds that list already. A version of the file that the list does not stand for whole
    // (one not read cleanly or exactly, or one another program wrote meanwhile) is first kept
    // aside; the result is where it went, or an empty path. Long work shows over `owner`.
    std::filesystem::path SaveRateList(const CRateList& list, CDialog* owner);
    // Writes `list` as the window closes. A failure is raised as it is, to be reported, and the
    // next closing asks instead: when it fails again, the result is that question, whether to
    // quit without the list, which the window asks with No as its default.
    std::optional<GbkText> SaveRateListForClosing(const CRateList& list, CDialog* owner);
    // The sentences that tell where list files were kept aside, as the user is yet to be told
    // them after a closing; empty when there are none.
    GbkText AsidesToTell() const;
    // The user has been told where the files went (or asked, and chose to quit).
    void AsidesTold() { m_untoldAsides.clear(); }

    // Writes `list` as the session ends, when no box can be shown: the files kept aside are
    // noted for the next start to tell. A failure is raised as it is. The result is as for
    // SaveRateList.
    std::filesystem::path SaveRateListAtSessionEnd(const CRateList& list, CDialog* owner);
    // What to tell of the files kept aside when the last session ended, from the note read
    // whole, and only from a note nobody but the program's user or the superuser could have
    // written. A note larger than the program writes, or not in its form, is set aside unread, and
    // named. Empty when there is nothing to tell.
    GbkText SessionEndNoteToTell();
    // The user has been shown what the note told: it is emptied, unless another copy of the
    // program has noted more since it was read.
    void SessionEndNoteTold();

private:
    // A flag that another thread may read while this one sets it; copied with the keeper.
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

    // Why a version of the list file is kept aside.
    using AsideReason = SessionEndNote::Reason;

    // The sentence that tells where a file was kept aside, and why; it ends in a line break.
    static GbkText AsideSentence(const SessionEndNote::Entry& entry);
    // The sentences of the files kept aside that the user has not been told of yet.
    GbkText UntoldAsides() const;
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
    // Why that version is to be kept aside when the list is written over it; none when writing
    // the list back gives that file, when there was none, or when it is kept aside already.
    std::optional<AsideReason> m_listFileAside = AsideReason::Unread;
    // Whether the list has changed since it was loaded or written. An unchanged list is never
    // written. Read from another thread when the program is told to stop while busy.
    SharedFlag m_bListChanged;
    // Where list files were kept aside, as the user is to be told at the next closing.
    std::vector<SessionEndNote::Entry> m_untoldAsides;
    // The version of the session-end note told at start, to be emptied once the user saw it.
    FileVersion m_toldNoteVersion = FileVersion::NoFile();
    // Whether the last closing failed to write the list; the next one asks instead.
    bool m_bListSaveFailed = false;
};
