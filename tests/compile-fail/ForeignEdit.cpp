// SPDX-License-Identifier: MIT
// An edit that hides a hint of the save-record dialog reaches that dialog's controls by its IDs:
// only the save-record dialog may bind it. The main window binding it must not compile.
#include "Controls.h"
#include "Dialog.h"
#include "HintHidingEdit.h"
#include "Resource.h"
#include "ResourceIds.h"

class MainWindowLike : public CDialogOf<MainWindowId> {
public:
    MainWindowLike() : CDialogOf(kMainDialog, nullptr) {}

protected:
    void DoDataExchange(CDataExchangeOf<Id>& dx) override {
#ifdef CORVEL_MISTAKE
        dx.Control(MainWindowId::Principal, m_saveRecordEdit);
#else
        dx.Control(MainWindowId::Principal, m_ownEdit);
#endif
    }

private:
    CEditBenJin m_saveRecordEdit;
    CEditOf<MainWindowId> m_ownEdit;
};

int main() {
    MainWindowLike dialog;
    return dialog.IsEnded() ? 1 : 0;
}
