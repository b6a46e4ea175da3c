#pragma once
// The main window: the calculation, the preset-rate list and its editor, the program folder's
// files, and the doors to the record windows.
#include "Calculation.h"
#include "Dialog.h"
#include "EditAddLiLv.h"

#include "File.h"
#include "GbkText.h"
#include "RateList.h"
#include "Texts.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

class CTavoDlg : public CDialog {
public:
    // Which handler answers which control; public so that it can be checked against the
    // window's template.
    static const CCommandTable<CTavoDlg> kCommands;
    // From this many bytes of work (a rate table read, or the list compared with its file and
    // written), "打开利率表" and the closing step a progress dialog, which shows once the work
    // looks like taking over half a second. A list of a million entries (30 MB) opens in about
    // 0.1 s here and is written in 0.05 s: below this size only a cold disk or a slow machine
    // takes that long.
    static constexpr std::uint64_t kLongRateWork = 64 << 20;

    // `fileToOpen`, named on the command line, is opened once the window shows: a rate table
    // (".lilv") as "打开利率表" opens one, any other file as a record in the record manager.
    explicit CTavoDlg(std::filesystem::path fileToOpen = {});

    // Writes the rate list to the program folder's list file when the list has changed since
    // it was loaded, unless the file holds that list already. A version of the file that the
    // list does not stand for whole (one not read cleanly or exactly, or one another program
    // wrote meanwhile) is first kept aside; the result is where it went, or an empty path.
    std::filesystem::path SaveRateList();
    // The help page, as F1 asks for it: a page that cannot be opened is reported.
    void OnHelpKey();
    // The fields as the last command left them, not what the edits show now.
    Calculation LastCalculation() const;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnNotify(Notify notify, int id) override;

private:
    // Why a version of the list file is kept aside.
    enum class AsideReason {
        Altered,          // an entry is kept otherwise than the file has it
        ExtraBytes,       // bytes follow the last entry
        Unread,           // it could not be read to its end, or at all
        ChangedElsewhere, // another program wrote it after the list was loaded
    };

    void CheckFirstStart(const std::filesystem::path& directory);
    void LoadRateList();
    // Writes the list before the window closes; false when the window is to stay.
    bool SaveRateListForClosing();
    // Why the list file, now at version `now`, is to be kept aside before it is written.
    std::optional<AsideReason> ReasonToKeepAside(const std::optional<FileIdentity>& now) const;
    // The sentence that tells where a list file was kept aside, and why; it ends in a line break.
    static GbkText AsideSentence(AsideReason reason, const std::filesystem::path& aside);
    // The sentences of the files kept aside that the user has not been told of yet.
    GbkText UntoldAsides() const;
    // Whether an item is under modification ("确认修改" on the add button).
    bool Editing() const;
    // Puts `entries` in place of the whole list, as "打开利率表" does.
    void ReplaceList(CRateList entries);

    void OnCompute();
    void OnReset();
    void OnExit();
    void OnHelpPage();
    void OnAbout();
    void OnSupport();
    void OnAddOrConfirm();
    void OnModify();
    void OnDelete();
    void OnUseRate();
    void OnSaveRecord();
    void OnOpenRecord();
    void OnSaveRateTable();
    void OnOpenRateTable();
    void OpenFileGiven();
    // `name` as the program opens it, `fullPath` as the record manager saves to it.
    void OpenRecord(const std::filesystem::path& name, const std::filesystem::path& fullPath);
    void OpenRateTable(const std::filesystem::path& name);

    CEditAddLiLv m_editAddLiLv;
    CListBox m_listRates;
    GbkText m_strPrincipal = "0"_gbk;
    GbkText m_strRate = "0"_gbk;
    GbkText m_strTime = "0"_gbk;
    GbkText m_strRateEntry = Texts::RatePlaceholder();
    GbkText m_strListSel;
    const char* m_hIcon;
    std::filesystem::path m_strFileToOpen;
    std::filesystem::path m_strListPath;
    std::filesystem::path m_strHelpPath;
    GbkText m_strInterest = "0"_gbk;
    int m_nInterestDigits = 1;
    // The item under modification, followed as items before it go.
    int m_nEditIndex = 0;
    // The version of the list file the list was loaded from (none: no file was opened), and how
    // the list stands for it; a start that failed before the load read nothing of it.
    std::optional<FileIdentity> m_listFileVersion;
    // Why that version is to be kept aside before the list is written over it; none when writing
    // the list back gives that file, when there was none, or when it is kept aside already.
    std::optional<AsideReason> m_listFileAside = AsideReason::Unread;
    // Whether the list has changed since it was loaded or written: added, modified, deleted or
    // replaced by "打开利率表". An unchanged list is never written.
    bool m_bListChanged = false;
    // Where list files were kept aside, as the user is to be told at the next closing.
    std::vector<GbkText> m_untoldAsides;
    // Whether the last closing failed to write the list; the next one asks instead.
    bool m_bListSaveFailed = false;
};
