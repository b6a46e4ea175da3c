// A command-table entry answers the notification its control's kind sends: the preset list is a
// list box, which sends a double click, so binding it to a command must not compile.
#include "Dialog.h"
#include "Resource.h"
#include "ResourceIds.h"

class MainWindowLike : public CDialogOf<MainWindowId> {
public:
    MainWindowLike() : CDialogOf(kMainDialog, nullptr) {}

    void OnUseRate() {}

    static const CCommandTable<MainWindowLike> kCommands;

protected:
    bool OnNotify(Notify notify, Id id) override { return kCommands.Dispatch(*this, notify, id); }
};

const CCommandTable<MainWindowLike> MainWindowLike::kCommands = {
#ifdef CORVEL_MISTAKE
    {Notify::Command, MainWindowId::RateList, &MainWindowLike::OnUseRate},
#else
    {Notify::DoubleClick, MainWindowId::RateList, &MainWindowLike::OnUseRate},
#endif
};

int main() {
    MainWindowLike dialog;
    return dialog.IsEnded() ? 1 : 0;
}
