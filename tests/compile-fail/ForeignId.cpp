// SPDX-License-Identifier: MIT
// A window names only its own controls. In the save-record dialog 1010 is the principal edit; in
// the main window 1010 is "删除条目": binding the main window's ID here must not compile.
#include "Dialog.h"
#include "GbkText.h"
#include "Resource.h"
#include "ResourceIds.h"

class SaveRecordLike : public CDialogOf<SaveRecordId> {
public:
    SaveRecordLike() : CDialogOf(kSaveRecordDialog, nullptr) {}

protected:
    void DoDataExchange(CDataExchangeOf<Id>& dx) override {
#ifdef CORVEL_MISTAKE
        dx.Text(MainWindowId::DeleteRate, m_strPrincipal);
#else
        dx.Text(SaveRecordId::Principal, m_strPrincipal);
#endif
    }

private:
    GbkText m_strPrincipal;
};

int main() {
    SaveRecordLike dialog;
    return dialog.IsEnded() ? 1 : 0;
}
