// SPDX-License-Identifier: MIT
// An operation takes only the kinds of control it works on: the main window's principal is an
// edit, and a list box's selection exchanged with it must not compile.
#include "Dialog.h"
#include "GbkText.h"
#include "Resource.h"
#include "ResourceIds.h"

class MainWindowLike : public CDialogOf<MainWindowId> {
public:
    MainWindowLike() : CDialogOf(kMainDialog, nullptr) {}

protected:
    void DoDataExchange(CDataExchangeOf<Id>& dx) override {
#ifdef CORVEL_MISTAKE
        dx.ListSelection(MainWindowId::Principal, m_strChosen);
#else
        dx.ListSelection(MainWindowId::RateList, m_strChosen);
#endif
    }

private:
    GbkText m_strChosen;
};

int main() {
    MainWindowLike dialog;
    return dialog.IsEnded() ? 1 : 0;
}
