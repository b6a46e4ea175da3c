#pragma once
// The main window: the calculation, the preset-rate list and its editor, the program folder's
// files, and the doors to the record windows.
#include "Calculation.h"
#include "Dialog.h"
#include "EditAddLiLv.h"

#include <cstdint>
#include <filesystem>
#include <string>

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

    // Writes the rate list to the program folder's list file, unless it holds that list
    // already. A list file that was not read cleanly at start is moved aside first; the result
    // is where it went, or an empty path.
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
    void CheckFirstStart(const std::filesystem::path& directory);
    void LoadRateList();
    // Writes the list before the window closes; false when the window is to stay.
    bool SaveRateListForClosing();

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
    std::string m_strPrincipal = "0";
    std::string m_strRate = "0";
    std::string m_strTime = "0";
    std::string m_strRateEntry = RatePlaceholder();
    std::string m_strListSel;
    const char* m_hIcon;
    std::filesystem::path m_strFileToOpen;
    std::filesystem::path m_strListPath;
    std::filesystem::path m_strHelpPath;
    std::string m_strInterest = "0";
    int m_nInterestDigits = 1;
    int m_nEditIndex = 0;
    // Whether the list shown stands for the list file: read from it completely and cleanly,
    // or there was none.
    bool m_bListFileRead = false;
    // Whether the last closing failed to write the list; the next one asks instead.
    bool m_bListSaveFailed = false;
};
