// SPDX-License-Identifier: MIT
#include "UserInput.h"

#include "Controls.h"

// Each edit gets its change notification through TypeInto before the command goes out, so the
// command finds all three inputs in place.
void Compute(CDialogOf<MainWindowId>& mainWindow, const std::string& principal,
             const std::string& rate, const std::string& time) {
    TypeInto(mainWindow, MainWindowId::Principal, principal);
    TypeInto(mainWindow, MainWindowId::Rate, rate);
    TypeInto(mainWindow, MainWindowId::Time, time);
    mainWindow.SendCommand(MainWindowId::Compute);
}

void ComputeWorkedExample(CDialogOf<MainWindowId>& mainWindow) {
    Compute(mainWindow, "10000", "0.035", "1");
}

void ChooseUnit(CDialogOf<SaveRecordId>& saveRecord, int index) {
    CComboBox units;
    units.SubclassDlgItem(SaveRecordId::TimeUnit, saveRecord);
    units.SetCurSel(index);
    // The notification is sent by hand after the selection, so that the dialog's handler for a
    // changed choice runs.
    saveRecord.SendNotify(Notify::SelChange, SaveRecordId::TimeUnit);
}
