// SPDX-License-Identifier: MIT
#include "DataExchange.h"

#include "Controls.h"
#include "Dialog.h"
#include "DialogWindow.h"

// Carries one field at a time between a window and its control: m_bSaveAndValidate true reads the
// control into the field, false writes the field out. Control ignores the direction and binds
// once, so later exchanges leave the first binding and its m_controls entry alone.
void CDataExchange::Control(int id, CControl& control) {
    if (control.IsAttached())
        return;
    control.Attach(m_dialog, id);
    m_dialog.m_controls[id] = &control;
}

void CDataExchange::Text(int id, GbkText& value) {
    if (m_bSaveAndValidate)
        value = m_dialog.GetDlgItemText(id);
    else
        m_dialog.SetDlgItemText(id, value);
}

void CDataExchange::ListSelection(int id, GbkText& value) {
    CListBox list;
    // Attached directly rather than through Control, so m_controls never holds a pointer to this
    // local.
    list.Attach(m_dialog, id);
    if (m_bSaveAndValidate) {
        const int selected = list.GetCurSel();
        value = selected < 0 ? GbkText() : GbkText::FromBytes(list.GetText(selected));
    } else if (!value.empty()) {
        list.SelectString(value);
    }
}

void CDataExchange::ComboText(int id, GbkText& value) {
    CComboBox combo;
    combo.Attach(m_dialog, id);
    if (m_bSaveAndValidate)
        value = m_dialog.GetDlgItemText(id);
    else
        combo.SelectString(value);
}

void CDataExchange::Check(int id, bool& value) {
    if (m_bSaveAndValidate)
        value = m_dialog.Window().IsChecked(id);
    else
        m_dialog.Window().SetChecked(id, value);
}
