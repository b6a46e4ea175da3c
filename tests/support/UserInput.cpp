#include "UserInput.h"

#include "Controls.h"
#include "Dialog.h"
#include "Gbk.h"
#include "ResourceIds.h"

void TypeInto(CDialog& dialog, int id, const std::string& utf8) {
    dialog.SetDlgItemText(id, Utf8ToGbk(utf8));
    dialog.SendNotify(Notify::Change, id);
}

void ComputeWorkedExample(CDialog& mainWindow) {
    TypeInto(mainWindow, IDC_PRINCIPAL, "10000");
    TypeInto(mainWindow, IDC_RATE, "0.035");
    TypeInto(mainWindow, IDC_TIME, "1");
    mainWindow.SendCommand(IDC_COMPUTE);
}

void ChooseUnit(CDialog& saveRecord, int index) {
    CComboBox units;
    units.SubclassDlgItem(IDC_TIME_UNIT, saveRecord);
    units.SetCurSel(index);
    saveRecord.SendNotify(Notify::SelChange, IDC_TIME_UNIT);
}
