// SPDX-License-Identifier: MIT
// A command-table entry answers what its control sends; a label sends nothing, so an entry for
// the save-record dialog's digit count must not compile.
#include "Dialog.h"
#include "Resource.h"
#include "ResourceIds.h"

class SaveRecordLike : public CDialogOf<SaveRecordId> {
public:
    SaveRecordLike() : CDialogOf(kSaveRecordDialog, nullptr) {}

    void OnDigits() {}

    static const CCommandTable<SaveRecordLike> kCommands;

protected:
    bool OnNotify(Notify notify, Id id) override { return kCommands.Dispatch(*this, notify, id); }
};

const CCommandTable<SaveRecordLike> SaveRecordLike::kCommands = {
#ifdef CORVEL_MISTAKE
    {SaveRecordId::InterestDigits, &SaveRecordLike::OnDigits},
#else
    {SaveRecordId::Interest, &SaveRecordLike::OnDigits},
#endif
};

int main() {
    SaveRecordLike dialog;
    return dialog.IsEnded() ? 1 : 0;
}
