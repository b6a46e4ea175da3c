// SPDX-License-Identifier: MIT
#pragma once
// The application: runs the main window and ends when it closes.
#include "Application.h"
#include "RateListKeeper.h"

class CTavoDlg;

class CTavoApp : public CWinApp {
public:
    bool InitInstance() override;
    void OnHelp() override;
    void OnEndSession() override;
    bool HoldsUnsavedWork() const override;

private:
    // The program folder's files, which the main window shows the list of.
    CRateListKeeper m_keeper;
    // The main window while it runs.
    CTavoDlg* m_pTavoDlg = nullptr;
};
