// SPDX-License-Identifier: MIT
#pragma once
// What the user does in a window, as the tests do it: typing into an edit, choosing a time
// unit, computing the worked example.
#include "Dialog.h"
#include "ResourceIds.h"
#include "TestText.h"

#include <string>
#include <type_traits>

// Types text into an edit as the user would: the text, then the edit's change notification.
template <class Id>
void TypeInto(CDialogOf<Id>& dialog, std::type_identity_t<Id> id, const std::string& utf8) {
    dialog.SetDlgItemText(id, Gbk(utf8));
    dialog.SendNotify(Notify::Change, id);
}
// Types the three inputs into the main window and computes; the test answers the result's box.
void Compute(CDialogOf<MainWindowId>& mainWindow, const std::string& principal,
             const std::string& rate, const std::string& time);
// Computes 10000 × 0.035 × 1, whose box says "利息：350.00，共 3 位数".
void ComputeWorkedExample(CDialogOf<MainWindowId>& mainWindow);
// Chooses the time unit at `index` ("年" is 1) in the save-record dialog, as the user would.
void ChooseUnit(CDialogOf<SaveRecordId>& saveRecord, int index);
