/*
 * Each helper sets a control's content first and then sends the notification or command that goes
 * with it, so a handler reading the control finds the new value. Compute fills all three edits
 * through TypeInto before it sends IDC_COMPUTE.
 */
#include "UserInput.h"

#include "Controls.h"
#include "Dialog.h"
#include "ResourceIds.h"
#include "TestText.h"

void TypeInto(CDialog& dialog, int id, const std::string& utf8) {
    dialog.SetDlgItemText(id, Gbk(utf8));
    dialog.SendNotify(Notify::Change, id);
}

void Compute(CDialog& mainWindow, const std::string& principal, const std::string& rate,
             const std::string& time) {
    TypeInto(mainWindow, IDC_PRINCIPAL, principal);
    TypeInto(mainWindow, IDC_RATE, rate);
    TypeInto(mainWindow, IDC_TIME, time);
    mainWindow.SendCommand(IDC_COMPUTE);
}

void ComputeWorkedExample(CDialog& mainWindow) {
    Compute(mainWindow, "10000", "0.035", "1");
}

void ChooseUnit(CDialog& saveRecord, int index) {
    CComboBox units;
    units.SubclassDlgItem(IDC_TIME_UNIT, saveRecord);
    units.SetCurSel(index);
    saveRecord.SendNotify(Notify::SelChange, IDC_TIME_UNIT);
}
