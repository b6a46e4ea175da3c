// SPDX-License-Identifier: MIT
// An ID is one of its window's names: 1013 is the save-record dialog's interest edit and nothing
// of the main window's, so a main window ID made from the number must not compile.
#include "Dialog.h"
#include "ResourceIds.h"

void ShowFirst(CDialogOf<MainWindowId>& dialog) {
#ifdef CORVEL_MISTAKE
    dialog.ShowDlgItem(MainWindowId{1013}, true);
#else
    dialog.ShowDlgItem(MainWindowId::Principal, true);
#endif
}
