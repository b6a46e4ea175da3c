// SPDX-License-Identifier: MIT
#pragma once
// The record manager's find box: "查找" looks for a text in the manager's edit, up or down from
// the selection, and stays open for the next one.
#include "Controls.h"
#include "Dialog.h"
#include "GbkText.h"
#include "ResourceIds.h"

// What the user looks for; the record manager keeps it for the next find (F3).
struct FindRequest {
    GbkText m_strWhat;
    bool m_bMatchCase = false;
    bool m_bUp = false;
    bool m_bDown = true;
};

class CFindDlg : public CDialogOf<FindId> {
public:
    // Looks in `edit`, of the window that opens the box, for what `request` holds, which the
    // box changes as the user does.
    CFindDlg(CDialog* parent, CMultiLineEdit& edit, FindRequest& request);

protected:
    void DoDataExchange(CDataExchangeOf<Id>& dx) override;
    // "查找下一个": finds the next place, or says that there is none; the box stays open.
    void OnOK() override;

private:
    CMultiLineEdit& m_edit;
    FindRequest& m_request;
};

// Finds the next place that holds what `request` asks for in `edit`, selecting it, or tells the
// user in a box of `owner` that there is none.
void FindNext(CDialog& owner, CMultiLineEdit& edit, const FindRequest& request);
