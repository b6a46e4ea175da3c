// SPDX-License-Identifier: MIT
#pragma once
// The main window: computes interest, edits the preset-rate list and opens the record windows.
// The list's file is its keeper's (CRateListKeeper).
#include "Calculation.h"
#include "Dialog.h"
#include "EditAddLiLv.h"
#include "RateListEditor.h"
#include "RateListKeeper.h"
#include "RateRows.h"
#include "ResourceIds.h"

#include "GbkText.h"
#include "RateList.h"
#include "Texts.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

class CTavoDlg : public CDialogOf<MainWindowId> {
public:
    // Which handler answers which control; public so that it can be checked against the
    // window's template.
    static const CCommandTable<CTavoDlg> kCommands;

    // `keeper` loads the list the window shows and writes it back; it outlives the window.
    // `fileToOpen`, named on the command line, is opened once the window shows: a rate table
    // (".lilv") as "打开利率表" opens one, but replacing the list only once the user agrees; any
    // other file as a record in the record manager.
    explicit CTavoDlg(CRateListKeeper& keeper, std::filesystem::path fileToOpen = {});

    // The preset-rate list as the window shows it, for its keeper to write.
    const CRateList& RatesShown() const;
    // The help page, as F1 asks for it: a page that cannot be opened is reported.
    void OnHelpKey();
    // The fields as the last command left them, not what the edits show now.
    Calculation LastCalculation() const;

protected:
    void DoDataExchange(CDataExchangeOf<Id>& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnNotify(Notify notify, Id id) override;

private:
    // Writes the list before the window closes; false when the window is to stay.
    bool SaveRateListForClosing();
    // The add button's caption as the list's editor stands: "确认修改" while an entry is under
    // modification.
    void ShowAddCaption();
    // The entry selected in the list box, if any.
    std::optional<std::size_t> SelectedEntry() const;
    // Tells the user what came of an edit of the list, where a box tells it.
    void Tell(RateListOutcome outcome);
    // Puts `entries` in place of the whole list, as "打开利率表" does.
    void ReplaceList(CRateList entries);
    // Whether the user answers Yes to `question`, which asks to replace the list; every way a
    // table comes in asks through here.
    bool AgreesToReplaceList(const GbkText& question);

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
    // Tells where list files were kept aside when the last session ended.
    void TellSessionEndNote();
    // `name` as the program opens it, `fullPath` as the record manager saves to it.
    void OpenRecord(const std::filesystem::path& name, const std::filesystem::path& fullPath);
    // How a table's entries come to replace the list: the user chose "打开利率表", which
    // replaces it, or the table came from outside and the user is asked first.
    enum class ListReplacement { Chosen, AskFirst };
    void OpenRateTable(const std::filesystem::path& name, ListReplacement replacement);

    CRateListKeeper& m_keeper;
    CEditAddLiLv m_editAddLiLv;
    // The preset-rate list and the entry under modification; the list box shows its rows.
    CRateListEditor m_rates;
    CRateRows m_rateRows{m_rates};
    CListBox m_listRates;
    GbkText m_strPrincipal = "0"_gbk;
    GbkText m_strRate = "0"_gbk;
    GbkText m_strTime = "0"_gbk;
    GbkText m_strRateEntry = Texts::RatePlaceholder();
    GbkText m_strListSel;
    const char* m_hIcon;
    std::filesystem::path m_strFileToOpen;
    std::filesystem::path m_strHelpPath;
    GbkText m_strInterest = "0"_gbk;
    int m_nInterestDigits = 1;
};
