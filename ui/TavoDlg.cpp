#include "TavoDlg.h"

#include "About.h"
#include "DataExchange.h"
#include "FailureReporter.h"
#include "Failures.h"
#include "File.h"
#include "FileDialog.h"
#include "Interest.h"
#include "InterestProduct.h"
#include "OpenJieGuo.h"
#include "Progress.h"
#include "RateTable.h"
#include "RecordFiles.h"
#include "RecordText.h"
#include "Resource.h"
#include "SaveJieGuoDlg.h"
#include "Shell.h"
#include "Texts.h"

#include <cctype>
#include <cmath>

namespace {

// The chooser of "打开利率表" and "利率表另存为".
class CRateTableDialog : public CFileDialog {
public:
    CRateTableDialog(bool open, const GbkText& title, CDialog* parent)
        : CFileDialog(open, "lilv"_gbk, GbkText(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                      Texts::RateTableFilterDescription(), "*.lilv"_gbk, parent) {
        m_strTitle = title;
    }
};

} // namespace

const CCommandTable<CTavoDlg> CTavoDlg::kCommands = {
    {Notify::Command, IDC_COMPUTE, &CTavoDlg::OnCompute},
    {Notify::Command, ID_EXIT, &CTavoDlg::OnExit},
    {Notify::Command, IDC_ZERO_ALL, &CTavoDlg::OnReset},
    {Notify::Command, IDC_HELP_PAGE, &CTavoDlg::OnHelpPage},
    {Notify::Command, IDC_ABOUT, &CTavoDlg::OnAbout},
    {Notify::Command, IDC_ADD_RATE, &CTavoDlg::OnAddOrConfirm},
    {Notify::Command, IDC_MODIFY_RATE, &CTavoDlg::OnModify},
    {Notify::Command, IDC_DELETE_RATE, &CTavoDlg::OnDelete},
    {Notify::Command, IDC_SUPPORT, &CTavoDlg::OnSupport},
    {Notify::DoubleClick, IDC_RATE_LIST, &CTavoDlg::OnUseRate},
    {Notify::Command, ID_SAVE_RECORD, &CTavoDlg::OnSaveRecord},
    {Notify::Command, ID_OPEN_RECORD, &CTavoDlg::OnOpenRecord},
    {Notify::Command, ID_SAVE_RATE_TABLE, &CTavoDlg::OnSaveRateTable},
    {Notify::Command, ID_OPEN_RATE_TABLE, &CTavoDlg::OnOpenRateTable},
    {Notify::Command, ID_HELP, &CTavoDlg::OnHelpKey},
};

CTavoDlg::CTavoDlg(std::filesystem::path fileToOpen)
    : CDialog(kMainDialog, nullptr), m_hIcon(kProgramIconPath),
      m_strFileToOpen(std::move(fileToOpen)) {}

bool CTavoDlg::OnNotify(Notify notify, int id) {
    return kCommands.Dispatch(*this, notify, id);
}

void CTavoDlg::DoDataExchange(CDataExchange& dx) {
    dx.Control(IDC_RATE_ENTRY, m_editAddLiLv);
    dx.Control(IDC_RATE_LIST, m_listRates);
    dx.Text(IDC_PRINCIPAL, m_strPrincipal);
    dx.Text(IDC_RATE, m_strRate);
    dx.Text(IDC_TIME, m_strTime);
    dx.Text(IDC_RATE_ENTRY, m_strRateEntry);
    dx.ListSelection(IDC_RATE_LIST, m_strListSel);
}

bool CTavoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetIcon(m_hIcon);
    const std::filesystem::path directory = GetCurrentDirectory();
    m_strListPath = directory / "App" / "ListData.lsd";
    m_strHelpPath = directory / "Help" / u8"目录.html";
    if (!m_strFileToOpen.empty())
        PostCall([this] { OpenFileGiven(); });
    CheckFirstStart(directory);
    LoadRateList();
    return true;
}

void CTavoDlg::CheckFirstStart(const std::filesystem::path& directory) {
    CFile flag;
    // Without a flag file there is nothing to ask for.
    if (!flag.Open(directory / "App" / "QiDong.init", CFile::modeReadWrite))
        return;
    char bytes[2] = {0, 0};
    flag.Read(bytes, sizeof bytes);
    if (bytes[0] == '1') {
        ShellOpen(this, directory / "Help" / u8"用前必读.txt", SW_SHOW);
        flag.SeekToBegin();
        flag.Write("0\0", 2);
    }
    flag.Close();
}

void CTavoDlg::LoadRateList() {
    RemoveStaleScratchFiles(m_strListPath);
    // Nothing at all at that name (not even a link) stands for an empty list.
    m_listFileAside = NameTaken(m_strListPath) ? std::optional(AsideReason::Unread) : std::nullopt;
    CFile file(m_strListPath, CFile::modeRead);
    m_listFileVersion = file.Identity();
    RateTableFit fit = RateTableFit::Exact;
    m_listRates.AppendItems([&](CRateList& items) { fit = DecodeRateTable(file, items); });
    file.Close();
    m_listFileAside = fit == RateTableFit::Exact     ? std::nullopt
                      : fit == RateTableFit::Altered ? std::optional(AsideReason::Altered)
                                                     : std::optional(AsideReason::ExtraBytes);
}

std::optional<CTavoDlg::AsideReason>
CTavoDlg::ReasonToKeepAside(const std::optional<FileIdentity>& now) const {
    // What could not even be opened at start is the version that stands there now.
    const bool loaded =
        now == m_listFileVersion || (!m_listFileVersion && m_listFileAside == AsideReason::Unread);
    // Another version: what another program wrote is kept. Gone, or no file any more: there is
    // nothing to keep, and the write meets whatever stands there.
    if (!loaded)
        return now ? std::optional(AsideReason::ChangedElsewhere) : std::nullopt;
    return m_listFileAside;
}

GbkText CTavoDlg::AsideSentence(AsideReason reason, const std::filesystem::path& aside) {
    const GbkText name = DisplayName(aside.filename());
    switch (reason) {
    case AsideReason::Altered:
        return Texts::ListAlteredKeptAside(name);
    case AsideReason::ExtraBytes:
        return Texts::ListExtraBytesKeptAside(name);
    case AsideReason::Unread:
        return Texts::ListUnreadKeptAside(name);
    case AsideReason::ChangedElsewhere:
        break;
    }
    return Texts::ListChangedElsewhereKeptAside(name);
}

std::filesystem::path CTavoDlg::SaveRateList() {
    if (!m_bListChanged)
        return {};
    // A list file that the list does not stand for whole is not written over with an empty
    // list: the emptiness may well be what failed to be read.
    if (m_listFileAside && m_listRates.GetCount() == 0)
        return {};
    // Comparing with the file and writing it are one piece of work, which stopping would lose.
    const std::uint64_t size = EncodedRateTableSize(m_listRates.Items());
    CProgress progress(this, Texts::SavingProgress(DisplayName(m_strListPath.filename())), 2 * size,
                       kLongRateWork, CProgress::Cancel::NotOffered);
    // Compared piece by piece as it is encoded: a list of millions is never held twice.
    CFileComparison held(m_strListPath);
    {
        CProgressWriter comparing(held, progress);
        EncodeRateTable(m_listRates.Items(), comparing);
    }
    if (held.Holds()) {
        progress.Step(progress.Total());
        // Whoever wrote it, the file stands for the list now.
        m_bListChanged = false;
        m_listFileVersion = held.Identity();
        m_listFileAside.reset();
        return {};
    }
    std::filesystem::path aside;
    if (const std::optional<AsideReason> reason = ReasonToKeepAside(held.Identity())) {
        aside = KeepAside(m_strListPath);
        if (!aside.empty())
            m_untoldAsides.push_back(AsideSentence(*reason, aside));
        // What the name holds now is kept: the write may go over it, and a second try too.
        m_listFileVersion = held.Identity();
        m_listFileAside.reset();
    }
    CReplaceFile file(m_strListPath);
    CProgressWriter writing(file, progress);
    EncodeRateTable(m_listRates.Items(), writing);
    // The version just written is the one the list stands for from now on.
    m_listFileVersion = file.Commit();
    m_bListChanged = false;
    return aside;
}

GbkText CTavoDlg::UntoldAsides() const {
    GbkText sentences;
    for (const GbkText& sentence : m_untoldAsides)
        sentences += sentence;
    return sentences;
}

bool CTavoDlg::SaveRateListForClosing() {
    if (m_bListSaveFailed) {
        // The failure was reported at the last closing: if it stands, quitting without the
        // list is the user's choice, so that a list that cannot be written never traps them.
        // Files kept aside on the way are named then, as no later box will name them.
        try {
            SaveRateList();
        } catch (const CException& failure) {
            if (MessageBox(
                    Texts::QuitWithoutListQuestion(failure.GetErrorMessage(), UntoldAsides()),
                    Texts::NoticeCaption(), MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2) != IDYES)
                return false;
            m_untoldAsides.clear();
            return true;
        }
    } else {
        // Set until the write has gone through: a failure leaves it set for the next closing.
        m_bListSaveFailed = true;
        SaveRateList();
    }
    m_bListSaveFailed = false;
    if (!m_untoldAsides.empty()) {
        const GbkText sentences = UntoldAsides();
        // Without the last line break.
        MessageBox(sentences.substr(0, sentences.size() - 1), Texts::NoticeCaption(),
                   MB_ICONINFORMATION);
        m_untoldAsides.clear();
    }
    return true;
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

void CTavoDlg::OnAddOrConfirm() {
    const GbkText caption = GetDlgItemText(IDC_ADD_RATE);
    UpdateData(true);
    if (m_strRateEntry.empty() || m_strRateEntry == Texts::RatePlaceholder()) {
        MessageBox(Texts::NothingTyped(), Texts::WarningCaption(), MB_ICONEXCLAMATION);
        return;
    }
    m_bListChanged = true;
    // The typed text becomes the list's entry as its bytes.
    if (caption == Texts::AddCaption()) {
        m_listRates.AddString(m_strRateEntry.Bytes());
        return;
    }
    // The index follows the item: deletes before it move it, the item itself cannot be
    // deleted, and replacing the list ends the modification.
    m_listRates.DeleteString(m_nEditIndex);
    m_listRates.InsertString(m_nEditIndex, m_strRateEntry.Bytes());
    m_listRates.SelectString(m_strRateEntry);
    MessageBox(Texts::ModifiedDone(), Texts::NoticeCaption(), MB_ICONINFORMATION);
    SetDlgItemText(IDC_ADD_RATE, Texts::AddCaption());
    m_strRateEntry.clear();
    UpdateData(false);
}

void CTavoDlg::OnModify() {
    UpdateData(true);
    if (m_strListSel.empty()) {
        MessageBox(Texts::NoSelectionWarning(), Texts::WarningCaption(), MB_ICONEXCLAMATION);
        return;
    }
    if (Editing()) {
        MessageBox(Texts::AlreadyEditing(), Texts::NoticeCaption(), MB_ICONEXCLAMATION);
        return;
    }
    m_nEditIndex = m_listRates.GetCurSel();
    SetDlgItemText(IDC_ADD_RATE, Texts::ConfirmCaption());
    m_strRateEntry = m_strListSel;
    UpdateData(false);
    GotoDlgCtrl(IDC_RATE_ENTRY);
    SelectAllText(IDC_RATE_ENTRY);
}

void CTavoDlg::OnDelete() {
    UpdateData(true);
    if (m_strListSel.empty()) {
        MessageBox(Texts::NoSelectionWarning(), Texts::WarningCaption(), MB_ICONEXCLAMATION);
        return;
    }
    const int selected = m_listRates.GetCurSel();
    if (selected == m_nEditIndex && Editing()) {
        MessageBox(Texts::DeletingEdited(), Texts::NoticeCaption(), MB_ICONEXCLAMATION);
        return;
    }
    m_listRates.DeleteString(selected);
    m_bListChanged = true;
    if (selected < m_nEditIndex && Editing())
        --m_nEditIndex;
}

bool CTavoDlg::Editing() const {
    return GetDlgItemText(IDC_ADD_RATE) == Texts::ConfirmCaption();
}

void CTavoDlg::OnUseRate() {
    UpdateData(true);
    m_strRate = m_strListSel.substr(0, m_strListSel.find(" "_gbk));
    UpdateData(false);
}

Calculation CTavoDlg::LastCalculation() const {
    return {m_strPrincipal, m_strRate, m_strTime, m_strInterest, m_nInterestDigits};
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
    COpenJieGuo manager(this, ReadRecordFile(name), fullPath, DisplayName(name.filename()));
    manager.DoModal();
}

void CTavoDlg::OpenFileGiven() {
    // The main window shows whole before the file's window or its messages come over it.
    UpdateWindow();
    std::string extension = m_strFileToOpen.extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".lilv")
        OpenRateTable(m_strFileToOpen);
    else
        OpenRecord(m_strFileToOpen, FullPathOf(m_strFileToOpen));
}

void CTavoDlg::OnSaveRateTable() {
    if (m_listRates.GetCount() == 0) {
        MessageBox(Texts::RateListEmpty(), Texts::WarningCaption(), MB_ICONEXCLAMATION);
        return;
    }
    CRateTableDialog chooser(false, Texts::SaveRateTableTitle(), this);
    if (chooser.DoModal() != IDOK)
        return;
    CReplaceFile file(chooser.GetFileName());
    EncodeRateTable(m_listRates.Items(), file);
    file.Commit();
}

void CTavoDlg::OnOpenRateTable() {
    CRateTableDialog chooser(true, Texts::OpenRateTableTitle(), this);
    if (chooser.DoModal() != IDOK)
        return;
    // What the chooser covered is painted again before a long read holds the window.
    UpdateWindow();
    OpenRateTable(chooser.GetFileName());
}

void CTavoDlg::OpenRateTable(const std::filesystem::path& name) {
    // The chosen file is decoded whole before it replaces the list, so a broken file, or an
    // opening the user cancels, leaves the user's list as it was.
    CFile file(name, CFile::modeRead);
    CProgress progress(this, Texts::OpeningProgress(DisplayName(name.filename())),
                       file.ExpectedSize(), kLongRateWork, CProgress::Cancel::Offered);
    CProgressReader reader(file, progress);
    CRateList entries;
    try {
        DecodeRateTable(reader, entries);
    } catch (const CException&) {
        // A table cut short (a write that ran out of disk) still holds the entries before the
        // break: after the report, they are the user's to take.
        ReportCurrentFailure(this);
        if (entries.empty() ||
            MessageBox(Texts::LoadEntriesReadQuestion(entries.size()), Texts::NoticeCaption(),
                       MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2) != IDYES)
            return;
    }
    file.Close();
    ReplaceList(std::move(entries));
}

void CTavoDlg::ReplaceList(CRateList entries) {
    m_listRates.ReplaceItems(std::move(entries));
    m_bListChanged = true;
    // The item under modification is gone with the list it stood in: the modification ends,
    // and what was typed stays in the entry, to be added to the new list or dropped.
    if (Editing())
        SetDlgItemText(IDC_ADD_RATE, Texts::AddCaption());
}
