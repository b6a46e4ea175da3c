// SPDX-License-Identifier: MIT
#pragma once
// The save-record dialog: saves the main window's last calculation as a record block.
// "另存为利息信息" writes the block into a new record file or at the end of an existing one.
#include "Calculation.h"
#include "Dialog.h"
#include "GbkText.h"
#include "HintHidingEdit.h"
#include "ResourceIds.h"
#include "TimeUnit.h"

class CSaveJieGuoDlg : public CDialogOf<SaveRecordId> {
public:
    // Which handler answers which control; public so that it can be checked against the
    // window's template.
    static const CCommandTable<CSaveJieGuoDlg> kCommands;

    CSaveJieGuoDlg(CDialog* parent, Calculation calculation);

protected:
    void DoDataExchange(CDataExchangeOf<Id>& dx) override;
    bool OnInitDialog() override;
    // "保存到新文件".
    void OnOK() override;
    bool OnNotify(Notify notify, Id id) override;

private:
    void OnAppend();
    void OnUnitChange();

    // Exchanges inward; while no unit is chosen, shows the unit hint and says so, and is false.
    bool TakeFieldsWithUnit();
    GbkText Block() const;

    const Calculation m_calculation;
    CEditBenJin m_editBenJin;
    CComboBox m_comboUnit;
    CEditJieGuo m_editJieGuo;
    GbkText m_strPrincipal;
    GbkText m_strInterest;
    GbkText m_strRate;
    GbkText m_strTime;
    GbkText m_strInterestDigits;
    // The unit's word as the drop-down list shows it (TimeUnitOfWord).
    GbkText m_strUnit;
    GbkText m_strPrincipalDigits;
    GbkText m_strTimeNumber;
};
