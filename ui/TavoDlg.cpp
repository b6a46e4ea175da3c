// SPDX-License-Identifier: MIT
#include "TavoDlg.h"

#include "About.h"
#include "DataExchange.h"
#include "FailureReporter.h"
#include "File.h"
#include "FileDialog.h"
#include "FileKinds.h"
#include "Interest.h"
#include "InterestProduct.h"
#include "OpenJieGuo.h"
#include "ProgressShown.h"
#include "RateTableFile.h"
#include "RecordFiles.h"
#include "RecordText.h"
#include "Resource.h"
#include "SaveJieGuoDlg.h"
#include "SavesCutShort.h"
#include "Shell.h"
#include "Texts.h"

#include <cmath>

namespace {

// The chooser of "打开利率表" and "利率表另存为".
class CRateTableDialog : public CFileDialog {
public:
    CRateTableDialog(ChooserAction action, const GbkText& title, CDialog* parent)
        : CFileDialog(action, RateTableFileKind(), parent) {
        m_strTitle = title;
    }
};

} // namespace

const CCommandTable<CTavoDlg> CTavoDlg::kCommands = {
    {MainWindowId::Compute, &CTavoDlg::OnCompute},
    {MainWindowId::Exit, &CTavoDlg::OnExit},
    {MainWindowId::ZeroAll, &CTavoDlg::OnReset},
    {MainWindowId::HelpPage, &CTavoDlg::OnHelpPage},
    {MainWindowId::About, &CTavoDlg::OnAbout},
    {MainWindowId::AddRate, &CTavoDlg::OnAddOrConfirm},
    {MainWindowId::ModifyRate, &CTavoDlg::OnModify},
    {MainWindowId::DeleteRate, &CTavoDlg::OnDelete},
    {MainWindowId::Support, &CTavoDlg::OnSupport},
    {MainWindowId::RateList, &CTavoDlg::OnUseRate},
    {MainWindowId::SaveRecord, &CTavoDlg::OnSaveRecord},
    {MainWindowId::OpenRecord, &CTavoDlg::OnOpenRecord},
    {MainWindowId::SaveRateTable, &CTavoDlg::OnSaveRateTable},
    {MainWindowId::OpenRateTable, &CTavoDlg::OnOpenRateTable},
    {MainWindowId::Help, &CTavoDlg::OnHelpKey},
};

CTavoDlg::CTavoDlg(CRateListKeeper& keeper, std::filesystem::path fileToOpen)
    : CDialogOf(kMainDialog, nullptr), m_keeper(keeper), m_hIcon(kProgramIconPath),
      m_strFileToOpen(std::move(fileToOpen)) {}

bool CTavoDlg::OnNotify(Notify notify, Id id) {
    return kCommands.Dispatch(*this, notify, id);
}

void CTavoDlg::DoDataExchange(CDataExchangeOf<Id>& dx) {
    dx.Control(MainWindowId::RateEntry, m_editAddLiLv);
    dx.Control(MainWindowId::RateList, m_listRates);
    dx.Text(MainWindowId::Principal, m_strPrincipal);
    dx.Text(MainWindowId::Rate, m_strRate);
    dx.Text(MainWindowId::Time, m_strTime);
    dx.Text(MainWindowId::RateEntry, m_strRateEntry);
    dx.ListSelection(MainWindowId::RateList, m_strListSel);
}

bool CTavoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetIcon(m_hIcon);
    // Once the window shows: first what the last session's end could not tell, then the file.
    PostCall([this] { TellSessionEndNote(); });
    if (!m_strFileToOpen.empty())
        PostCall([this] { OpenFileGiven(); });
    // The program folder is held from here on: a later change of its name, or of a folder
    // above it, does not move the program's files elsewhere.
    CHeldFolder programFolder = CHeldFolder::WorkingDirectory();
    m_strHelpPath = programFolder.Path() / "Help" / u8"目录.html";
    m_keeper.Start(std::move(programFolder), this);
    m_listRates.ShowRows(m_rateRows);
    m_listRates.RowsReplaced([this] { m_rates.Load(m_keeper.Files()); });
    return true;
}

const CRateList& CTavoDlg::RatesShown() const {
    return m_rates.Entries();
}

bool CTavoDlg::SaveRateListForClosing() {
    // A question comes only when the last closing's failure stands: quitting without the list
    // is then the user's choice, and staying is the default.
    if (const std::optional<GbkText> question =
            m_keeper.SaveRateListForClosing(m_rates.Entries(), this)) {
        if (MessageBox(*question, Texts::NoticeCaption(),
                       MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2) != IDYES)
            return false;
        m_keeper.Files().AsidesTold();
        return true;
    }
    const GbkText asides = m_keeper.AsidesToTell();
    if (!asides.empty()) {
        MessageBox(asides, Texts::NoticeCaption(), MB_ICONINFORMATION);
        m_keeper.Files().AsidesTold();
    }
    return true;
}

void CTavoDlg::TellSessionEndNote() {
    const GbkText note = m_keeper.SessionEndNoteToTell();
    if (note.empty())
        return;
    MessageBox(note, Texts::NoticeCaption(), MB_ICONINFORMATION);
    m_keeper.Files().SessionEndNoteTold();
}

void CTavoDlg::OnOK() {
    // Enter computes through the default button; nothing closes the main window with OK.
}

void CTavoDlg::OnCancel() {
    if (SaveRateListForClosing())
        EndDialog(IDCANCEL);
}

void CTavoDlg::OnExit() {
    // -1, not IDCANCEL: the program has always ended its run that way from the menu.
    if (SaveRateListForClosing())
        EndDialog(-1);
}

void CTavoDlg::OnCompute() {
    UpdateData(true);
    const double product =
        InterestProduct(TextToNumber(m_strPrincipal.Bytes()), TextToNumber(m_strRate.Bytes()),
                        TextToNumber(m_strTime.Bytes()));
    m_strInterest = FormatInterest(product);
    // A product beyond a double is shown as a word, which has no digits to count. The count is
    // the text's length less ".dd", so a minus sign counts as a digit, as it always has.
    m_nInterestDigits = std::isfinite(product) ? static_cast<int>(m_strInterest.size()) - 3 : 0;
    MessageBox(Texts::InterestResult(m_strInterest, DigitLabel(m_nInterestDigits)),
               Texts::InterestCaption(), MB_OK);
}

void CTavoDlg::OnReset() {
    UpdateData(true);
    if (m_strPrincipal == "0"_gbk && m_strRate == "0"_gbk && m_strTime == "0"_gbk) {
        MessageBox(Texts::AlreadyZero(), Texts::NoticeCaption(), MB_ICONINFORMATION);
        return;
    }
    m_strPrincipal = m_strRate = m_strTime = "0"_gbk;
    UpdateData(false);
}

void CTavoDlg::OnHelpPage() {
    // Asked hidden and unchecked, as the button always did; the desktop shows the page anyway.
    ShellOpen(this, m_strHelpPath, SW_HIDE);
}

void CTavoDlg::OnHelpKey() {
    if (!ShellOpen(this, m_strHelpPath, SW_SHOW))
        MessageBox(Texts::HelpFailed(), ProgramName(), MB_ICONEXCLAMATION);
}

void CTavoDlg::OnAbout() {
    CAbout about(this);
    about.DoModal();
}

void CTavoDlg::OnSupport() {
    MessageBox(Texts::SupportInformation(), Texts::SupportCaption(), MB_OK);
}

std::optional<std::size_t> CTavoDlg::SelectedEntry() const {
    const int selected = m_listRates.GetCurSel();
    return selected < 0 ? std::nullopt : std::optional(static_cast<std::size_t>(selected));
}

void CTavoDlg::ShowAddCaption() {
    SetDlgItemText(MainWindowId::AddRate,
                   m_rates.Editing() ? Texts::ConfirmCaption() : Texts::AddCaption());
}

void CTavoDlg::Tell(RateListOutcome outcome) {
    // The outcomes a box tells; the others show in the list itself.
    static const struct {
        RateListOutcome outcome;
        const GbkText& (*text)();
        const GbkText& (*caption)();
        decltype(MB_ICONEXCLAMATION) icon;
    } kBoxes[] = {
        {RateListOutcome::NothingTyped, Texts::NothingTyped, Texts::WarningCaption,
         MB_ICONEXCLAMATION},
        {RateListOutcome::NoSelection, Texts::NoSelectionWarning, Texts::WarningCaption,
         MB_ICONEXCLAMATION},
        {RateListOutcome::AlreadyEditing, Texts::AlreadyEditing, Texts::NoticeCaption,
         MB_ICONEXCLAMATION},
        {RateListOutcome::DeletingEdited, Texts::DeletingEdited, Texts::NoticeCaption,
         MB_ICONEXCLAMATION},
        {RateListOutcome::Modified, Texts::ModifiedDone, Texts::NoticeCaption, MB_ICONINFORMATION},
    };
    for (const auto& box : kBoxes)
        if (box.outcome == outcome)
            MessageBox(box.text(), box.caption(), box.icon);
}

void CTavoDlg::OnAddOrConfirm() {
    UpdateData(true);
    const std::optional<std::size_t> edited = m_rates.Edited();
    // The placeholder is no entry.
    const RateListOutcome outcome =
        m_rates.Enter(m_strRateEntry == Texts::RatePlaceholder() ? GbkText() : m_strRateEntry);
    if (outcome == RateListOutcome::NothingTyped) {
        Tell(outcome);
        return;
    }
    m_keeper.Files().ListChanged();
    if (outcome == RateListOutcome::Added) {
        m_listRates.RowInserted(m_listRates.GetCount());
        return;
    }
    m_listRates.RowChanged(static_cast<int>(*edited));
    m_listRates.SelectString(m_strRateEntry);
    Tell(outcome);
    ShowAddCaption();
    m_strRateEntry.clear();
    UpdateData(false);
}

void CTavoDlg::OnModify() {
    UpdateData(true);
    const RateListOutcome outcome = m_rates.BeginModify(SelectedEntry());
    if (outcome != RateListOutcome::ModifyBegun) {
        Tell(outcome);
        return;
    }
    ShowAddCaption();
    m_strRateEntry = GbkText::FromBytes(m_rates.Entries()[*m_rates.Edited()]);
    UpdateData(false);
    GotoDlgCtrl(MainWindowId::RateEntry);
    SelectAllText(MainWindowId::RateEntry);
}

void CTavoDlg::OnDelete() {
    const std::optional<std::size_t> selected = SelectedEntry();
    const RateListOutcome outcome = m_rates.Delete(selected);
    if (outcome != RateListOutcome::Deleted) {
        Tell(outcome);
        return;
    }
    m_listRates.RowRemoved(static_cast<int>(*selected));
    m_keeper.Files().ListChanged();
}

void CTavoDlg::OnUseRate() {
    UpdateData(true);
    m_strRate = m_strListSel.substr(0, m_strListSel.find(" "_gbk));
    UpdateData(false);
}

Calculation CTavoDlg::LastCalculation() const {
    return {.principal = PrincipalText(m_strPrincipal),
            .rate = RateText(m_strRate),
            .time = TimeText(m_strTime),
            .interest = m_strInterest,
            .interestDigits = m_nInterestDigits};
}

void CTavoDlg::OnSaveRecord() {
    CSaveJieGuoDlg dialog(this, LastCalculation());
    dialog.DoModal();
}

void CTavoDlg::OnOpenRecord() {
    CRecordOpenDialog chooser(this);
    if (chooser.DoModal() != IDOK)
        return;
    OpenRecord(chooser.GetFileName(), chooser.GetPathName());
}

void CTavoDlg::OpenRecord(const std::filesystem::path& name,
                          const std::filesystem::path& fullPath) {
    COpenJieGuo manager(this, OpenRecordFile(name, *this), fullPath, DisplayName(name.filename()));
    manager.DoModal();
}

void CTavoDlg::OpenFileGiven() {
    // The main window shows whole before the file's window or its messages come over it.
    UpdateWindow();
    if (RateTableFileKind().Names(m_strFileToOpen))
        OpenRateTable(m_strFileToOpen, ListReplacement::AskFirst);
    else
        OpenRecord(m_strFileToOpen, FullPathOf(m_strFileToOpen));
}

void CTavoDlg::OnSaveRateTable() {
    if (m_rates.Entries().empty()) {
        MessageBox(Texts::RateListEmpty(), Texts::WarningCaption(), MB_ICONEXCLAMATION);
        return;
    }
    CRateTableDialog chooser(ChooserAction::Save, Texts::SaveRateTableTitle(), this);
    if (chooser.DoModal() != IDOK)
        return;
    SaveRateTable(chooser.GetFileName(), m_rates.Entries());
}

void CTavoDlg::OnOpenRateTable() {
    CRateTableDialog chooser(ChooserAction::OpenWithExtension, Texts::OpenRateTableTitle(), this);
    if (chooser.DoModal() != IDOK)
        return;
    // What the chooser covered is painted again before a long read holds the window.
    UpdateWindow();
    OpenRateTable(chooser.GetFileName(), ListReplacement::Chosen);
}

void CTavoDlg::OpenRateTable(const std::filesystem::path& name, ListReplacement replacement) {
    const GbkText table = DisplayName(name.filename());
    RecoverSavesOf(name, *this);
    // After the report, the entries before the break are the user's to take, in place of the
    // list.
    std::optional<CRateList> entries =
        ::OpenRateTable(name, OpeningProgressOver(this, CRateListKeeper::kLongRateWork),
                        [&](CRateList entriesBeforeBreak) {
                            ReportCurrentFailure(this);
                            if (!entriesBeforeBreak.empty() &&
                                AgreesToReplaceList(Texts::ReplaceListWithEntriesReadQuestion(
                                    table, entriesBeforeBreak.size())))
                                ReplaceList(std::move(entriesBeforeBreak));
                        });
    if (!entries)
        return;
    // Opened from outside (a file manager, the command line), a table may only have been
    // looked at: the user's own list goes only once they say so.
    if (replacement == ListReplacement::AskFirst &&
        !AgreesToReplaceList(Texts::ReplaceListQuestion(table, entries->size())))
        return;
    ReplaceList(std::move(*entries));
}

bool CTavoDlg::AgreesToReplaceList(const GbkText& question) {
    // The list is the user's own: a reflexive Enter keeps it.
    return MessageBox(question, Texts::NoticeCaption(),
                      MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

void CTavoDlg::ReplaceList(CRateList entries) {
    m_listRates.RowsReplaced([&] { m_rates.Replace(std::move(entries)); });
    m_keeper.Files().ListChanged();
    // The entry under modification is gone with the list it stood in: what was typed stays in
    // the entry field, to be added to the new list or dropped.
    ShowAddCaption();
}
