// SPDX-License-Identifier: MIT
#pragma once
// A main window opened in a scratch program folder, with the test's answers to its modal
// moments. The folder's list file holds `InitialList()` unless a test writes its own first.
#include "ProgramFolder.h"
#include "RateListFiles.h"
#include "RateListKeeper.h"
#include "ResourceIds.h"
#include "ScriptedModals.h"
#include "TavoDlg.h"

#include <gtest/gtest.h>
#include <memory>

// What the second closing asks while the list still cannot be written, after the failure.
inline const std::string kQuitWithoutListQuestion =
    "利率列表未能保存。是否不保存利率列表直接退出？";

class MainWindowFixture : public testing::Test {
protected:
    // Opens the main window; the flag file and list file are whatever the folder holds.
    // `fileToOpen` is the file named on the command line.
    CTavoDlg& Open(std::filesystem::path fileToOpen = {}) {
        // A new window is a new run of the program, with its own keeper.
        m_dialog.reset();
        keeper = CRateListKeeper();
        m_dialog = std::make_unique<CTavoDlg>(keeper, std::move(fileToOpen));
        m_dialog->Create();
        m_rateList.SubclassDlgItem(MainWindowId::RateList, *m_dialog);
        return *m_dialog;
    }
    // Opens the main window while every open of the list file fails with `error`, whose report
    // `failure` the start shows.
    CTavoDlg& OpenWhileTheListFileCannotBeOpened(int error, const std::string& failure);
    void WriteList(const std::vector<std::string>& entries) {
        folder.Write(CProgramFiles::kListFile, EncodeRateList(entries));
    }
    // Writes the list as the end of the session does while the window is open.
    std::filesystem::path SaveAtSessionEnd() {
        return keeper.SaveRateListAtSessionEnd(m_dialog->RatesShown(), m_dialog.get());
    }
    std::vector<std::string> ListOnDisk() const {
        return DecodeRateList(folder.Read(CProgramFiles::kListFile));
    }
    // The list as the window holds it, in UTF-8.
    std::vector<std::string> ListShown() const;
    // Types into an edit as the user would.
    void Type(MainWindowId id, const std::string& utf8) const;
    std::string Text(MainWindowId id) const;
    // The window's preset-rate list box, as the test looks at it.
    CListBox& RateListBox() { return m_rateList; }
    void SelectItem(int index) { m_rateList.SetCurSel(index); }

    ProgramFolder folder;
    ScriptedModals modals;
    // The program folder's files, as the application keeps them for the window.
    CRateListKeeper keeper;
    std::unique_ptr<CTavoDlg> m_dialog;

private:
    CListBox m_rateList;
};
