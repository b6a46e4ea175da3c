#pragma once
// The main window: the calculation, the preset-rate list and its editor, the program folder's
// files, and the doors to the record windows.
#include "Dialog.h"
#include "EditAddLiLv.h"

#include <memory>
#include <string>

class CTavoDlg : public CDialog {
public:
    CTavoDlg();

    // Writes the rate list to the program folder's list file.
    void SaveRateList();
    // The help page, as F1 asks for it: a page that cannot be opened is reported.
    void OnHelpKey();

    CEditAddLiLv m_editAddLiLv;
    CListBox m_listRates;
    std::string m_strPrincipal = "0";
    std::string m_strRate = "0";
    std::string m_strTime = "0";
    std::string m_strRateEntry = RatePlaceholder();
    std::string m_strListSel;
    const char* m_hIcon;
    std::string m_strListPath;
    std::string m_strHelpPath;
    std::string m_strInterest = "0";
    // The record file's text while the record manager runs: its bytes and a zero after them.
    std::unique_ptr<char[]> m_pRecordText;
    int m_nInterestDigits = 1;
    int m_nEditIndex = 0;
    // Whether the list shown stands for the list file: read from it, or there was none.
    bool m_bListFileRead = false;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnNotify(Notify notify, int id) override;

private:
    void CheckFirstStart(const std::string& directory);
    void LoadRateList();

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

    static const CCommandTable<CTavoDlg> kCommands;
};
