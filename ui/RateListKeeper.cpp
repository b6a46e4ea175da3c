#include "RateListKeeper.h"

#include "Constants.h"
#include "Failures.h"
#include "Gbk.h"
#include "Progress.h"
#include "RateTable.h"
#include "Shell.h"

namespace {

const std::string& QuitWithoutListQuestion() {
    return "利率列表未能保存。是否不保存利率列表直接退出？"_gbk;
}

} // namespace

void CRateListKeeper::Start(const std::filesystem::path& programFolder, CDialog* owner) {
    m_strListPath = programFolder / kListFile;
    CFile flag;
    // Without a flag file there is nothing to ask for.
    if (!flag.Open(programFolder / kFirstStartFlag, CFile::modeReadWrite))
        return;
    char bytes[2] = {0, 0};
    flag.Read(bytes, sizeof bytes);
    if (bytes[0] == '1') {
        ShellOpen(owner, programFolder / "Help" / u8"用前必读.txt", SW_SHOW);
        flag.SeekToBegin();
        flag.Write("0\0", 2);
    }
    flag.Close();
}

void CRateListKeeper::Load(CRateList& items) {
    RemoveStaleScratchFiles(m_strListPath);
    // Nothing at all at that name (not even a link) stands for an empty list.
    m_listFileAside = NameTaken(m_strListPath) ? std::optional(AsideReason::Unread) : std::nullopt;
    CFile file(m_strListPath, CFile::modeRead);
    m_listFileVersion = file.Identity();
    const RateTableFit fit = DecodeRateTable(file, items);
    file.Close();
    m_listFileAside = fit == RateTableFit::Exact     ? std::nullopt
                      : fit == RateTableFit::Altered ? std::optional(AsideReason::Altered)
                                                     : std::optional(AsideReason::ExtraBytes);
}

std::optional<CRateListKeeper::AsideReason>
CRateListKeeper::ReasonToKeepAside(const std::optional<FileIdentity>& now) const {
    // What could not even be opened at start is the version that stands there now.
    const bool loaded =
        now == m_listFileVersion || (!m_listFileVersion && m_listFileAside == AsideReason::Unread);
    // Another version: what another program wrote is kept. Gone, or no file any more: there is
    // nothing to keep, and the write meets whatever stands there.
    if (!loaded)
        return now ? std::optional(AsideReason::ChangedElsewhere) : std::nullopt;
    return m_listFileAside;
}

std::string CRateListKeeper::AsideSentence(AsideReason reason, const std::filesystem::path& aside) {
    const auto why = [reason]() -> const std::string& {
        switch (reason) {
        case AsideReason::Altered:
            return "原有的利率列表文件中有本程序不能原样保存的内容，"_gbk;
        case AsideReason::ExtraBytes:
            return "原有的利率列表文件末尾有多余的内容，"_gbk;
        case AsideReason::Unread:
            return "原有的利率列表文件未能完整读取，"_gbk;
        case AsideReason::ChangedElsewhere:
            break;
        }
        return "利率列表文件在本程序运行期间已被其他程序修改，修改后的版本"_gbk;
    };
    return why() + "已改名为“"_gbk + DisplayName(aside.filename()) + "”保留在原文件夹中。\n"_gbk;
}

std::filesystem::path CRateListKeeper::SaveRateList(const CRateList& list, CDialog* owner) {
    if (!m_bListChanged)
        return {};
    // A list file that the list does not stand for whole is not written over with an empty
    // list: the emptiness may well be what failed to be read.
    if (m_listFileAside && list.empty())
        return {};
    // Comparing with the file and writing it are one piece of work, which stopping would lose.
    const std::uint64_t size = EncodedRateTableSize(list);
    CProgress progress(owner, "正在保存 "_gbk + DisplayName(m_strListPath.filename()) + "……"_gbk,
                       2 * size, kLongRateWork, CProgress::Cancel::NotOffered);
    // Compared piece by piece as it is encoded: a list of millions is never held twice.
    CFileComparison held(m_strListPath);
    {
        CProgressWriter comparing(held, progress);
        EncodeRateTable(list, comparing);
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
    EncodeRateTable(list, writing);
    // The version just written is the one the list stands for from now on.
    m_listFileVersion = file.Commit();
    m_bListChanged = false;
    return aside;
}

std::string CRateListKeeper::UntoldAsides() const {
    std::string sentences;
    for (const std::string& sentence : m_untoldAsides)
        sentences += sentence;
    return sentences;
}

std::optional<std::string> CRateListKeeper::SaveRateListForClosing(const CRateList& list,
                                                                   CDialog* owner) {
    if (m_bListSaveFailed) {
        // The failure was reported at the last closing: if it stands, quitting without the
        // list is the user's choice, so that a list that cannot be written never traps them.
        // Files kept aside on the way are named then, as no later box will name them.
        try {
            SaveRateList(list, owner);
        } catch (const CException& failure) {
            return failure.GetErrorMessage() + "\n"_gbk + UntoldAsides() +
                   QuitWithoutListQuestion();
        }
    } else {
        // Set until the write has gone through: a failure leaves it set for the next closing.
        m_bListSaveFailed = true;
        SaveRateList(list, owner);
    }
    m_bListSaveFailed = false;
    return std::nullopt;
}

std::string CRateListKeeper::AsidesToTell() const {
    std::string sentences = UntoldAsides();
    if (!sentences.empty())
        sentences.pop_back(); // the last line break
    return sentences;
}
