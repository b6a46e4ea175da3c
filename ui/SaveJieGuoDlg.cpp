// SPDX-License-Identifier: MIT
#include "SaveJieGuoDlg.h"

#include "DataExchange.h"
#include "File.h"
#include "FileKinds.h"
#include "MyFileDialog.h"
#include "RecordBlockFile.h"
#include "RecordText.h"
#include "Resource.h"
#include "Texts.h"

namespace {

// The dialog steps aside while its chooser runs. It comes back when the command leaves without
// ending it: after a cancelled chooser, and before a failure that leaves the command is
// reported, so the user sees the report over the dialog with everything as it was typed.
class CHiddenWhileChoosing {
public:
    explicit CHiddenWhileChoosing(CDialog& dialog) : m_dialog(dialog) {
        m_dialog.ShowWindow(false);
    }
    ~CHiddenWhileChoosing() {
        if (!m_dialog.IsEnded())
            m_dialog.ShowWindow(true);
    }
    CHiddenWhileChoosing(const CHiddenWhileChoosing&) = delete;
    CHiddenWhileChoosing& operator=(const CHiddenWhileChoosing&) = delete;

private:
    CDialog& m_dialog;
};

} // namespace

const CCommandTable<CSaveJieGuoDlg> CSaveJieGuoDlg::kCommands = {
    {SaveRecordId::AppendRecord, &CSaveJieGuoDlg::OnAppend},
    {SaveRecordId::TimeUnit, &CSaveJieGuoDlg::OnUnitChange},
};

CSaveJieGuoDlg::CSaveJieGuoDlg(CDialog* parent, Calculation calculation)
    : CDialogOf(kSaveRecordDialog, parent), m_calculation(std::move(calculation)) {}

bool CSaveJieGuoDlg::OnNotify(Notify notify, Id id) {
    return kCommands.Dispatch(*this, notify, id);
}

void CSaveJieGuoDlg::DoDataExchange(CDataExchangeOf<Id>& dx) {
    dx.Control(SaveRecordId::Principal, m_editBenJin);
    dx.Control(SaveRecordId::TimeUnit, m_comboUnit);
    dx.Control(SaveRecordId::Interest, m_editJieGuo);
    dx.Text(SaveRecordId::Principal, m_strPrincipal);
    dx.Text(SaveRecordId::Interest, m_strInterest);
    dx.Text(SaveRecordId::Rate, m_strRate);
    dx.Text(SaveRecordId::Time, m_strTime);
    dx.Text(SaveRecordId::InterestDigits, m_strInterestDigits);
    dx.ComboText(SaveRecordId::TimeUnit, m_strUnit);
    dx.Text(SaveRecordId::PrincipalDigits, m_strPrincipalDigits);
}

bool CSaveJieGuoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The calculation as the main window handed it over.
    m_strPrincipal = m_calculation.principal.text;
    m_strRate = m_calculation.rate.text;
    m_strTime = m_calculation.time.text;
    m_strInterest = m_calculation.interest;
    // Counted once, so commas the user adds later do not change them.
    m_strPrincipalDigits = DigitLabel(IntegerDigitCount(m_strPrincipal));
    m_strInterestDigits = DigitLabel(m_calculation.interestDigits);
    UpdateData(false);
    m_strTimeNumber = m_strTime;
    for (const TimeUnit unit : kTimeUnits)
        m_comboUnit.AddString(TimeUnitWord(unit));
    m_comboUnit.SetCurSel(0);
    return true;
}

void CSaveJieGuoDlg::OnUnitChange() {
    UpdateData(true);
    const TimeUnit unit = TimeUnitOfWord(m_strUnit);
    if (unit == TimeUnit::None) {
        if (m_strTime != m_strTimeNumber) {
            m_strTime = m_strTimeNumber;
            UpdateData(false);
        }
        return;
    }
    ShowDlgItem(SaveRecordId::TimeUnitHint, false);
    // Always the bare time, never one that already carries a unit.
    m_strTime = TimeWithUnit(m_strTimeNumber, unit);
    UpdateData(false);
}

bool CSaveJieGuoDlg::TakeFieldsWithUnit() {
    UpdateData(true);
    if (TimeUnitOfWord(m_strUnit) != TimeUnit::None)
        return true;
    ShowDlgItem(SaveRecordId::TimeUnitHint, true);
    MessageBox(Texts::UnitMissing(), Texts::NoticeCaption(), MB_ICONEXCLAMATION);
    return false;
}

GbkText CSaveJieGuoDlg::Block() const {
    return RecordBlock(RecordFields{.principal = PrincipalText(m_strPrincipal),
                                    .principalLabel = m_strPrincipalDigits,
                                    .rate = RateText(m_strRate),
                                    .time = TimeText(m_strTime),
                                    .interest = m_strInterest,
                                    .interestLabel = m_strInterestDigits});
}

void CSaveJieGuoDlg::OnOK() {
    CFileDialog chooser(ChooserAction::Save, RecordFileKind(), this);
    chooser.m_strTitle = Texts::SaveRecordTitle();
    if (!TakeFieldsWithUnit())
        return;
    CHiddenWhileChoosing hidden(*this);
    if (chooser.DoModal() != IDOK)
        return;
    // The old content is replaced only once the new one is wholly written; what another program
    // puts there after the choice is kept beside it, and the user told.
    const CReplaceFile::Committed committed = SaveRecordBlock(chooser.GetFileName(), Block());
    if (!committed.keptAside.empty())
        MessageBox(Texts::RecordChangedAfterChoiceSaved(DisplayName(chooser.GetFileName()),
                                                        committed.keptAside),
                   Texts::NoticeCaption(), MB_ICONINFORMATION);
    MessageBox(Texts::SavedTo(DisplayName(chooser.GetFileName())), Texts::SavedCaption(),
               MB_ICONINFORMATION);
    CDialog::OnOK();
}

void CSaveJieGuoDlg::OnAppend() {
    CMyFileDialog chooser(ChooserAction::Open, RecordFileKind(), this, OFN_HIDEREADONLY,
                          Texts::AppendOnlyToExisting());
    chooser.m_strTitle = Texts::AppendRecordTitle();
    if (!TakeFieldsWithUnit())
        return;
    CHiddenWhileChoosing hidden(*this);
    if (chooser.DoModal() != IDOK)
        return;
    UpdateData(true);
    AppendRecordBlock(chooser.GetFileName(), Block());
    MessageBox(Texts::AppendedTo(DisplayName(chooser.GetFileName())), Texts::AppendedCaption(),
               MB_ICONINFORMATION);
    EndDialog(IDCANCEL);
}
