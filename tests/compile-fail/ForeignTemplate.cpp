// SPDX-License-Identifier: MIT
// A window is built from its own template: the save-record dialog built from the main window's
// would find none of its controls, and must not compile.
#include "Dialog.h"
#include "Resource.h"
#include "ResourceIds.h"

class SaveRecordLike : public CDialogOf<SaveRecordId> {
public:
#ifdef CORVEL_MISTAKE
    SaveRecordLike() : CDialogOf(kMainDialog, nullptr) {}
#else
    SaveRecordLike() : CDialogOf(kSaveRecordDialog, nullptr) {}
#endif
};

int main() {
    SaveRecordLike dialog;
    return dialog.IsEnded() ? 1 : 0;
}
