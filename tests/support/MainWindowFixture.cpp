// SPDX-License-Identifier: MIT
#include "MainWindowFixture.h"

#include "Gbk.h"
#include "ScopedSystemCalls.h"
#include "UserInput.h"

// Opens the fixture's window with its list file refusing to open, and reads list rows and edit
// texts back from the window's GBK as UTF-8.
CTavoDlg& MainWindowFixture::OpenWhileTheListFileCannotBeOpened(int error,
                                                                const std::string& failure) {
    static int s_error;
    s_error = error;
    ScopedSystemCalls patched;
    patched.Calls().openNoLinks = [](int dir, const char* path, int flags) {
        if (std::string(path).ends_with(CProgramFiles::kListFileName)) {
            errno = s_error;
            return -1;
        }
        return SystemCalls::System().openNoLinks(dir, path, flags);
    };
    // Queued before the window opens, because a box with nothing expected fails the test.
    modals.ExpectFailure(failure);
    return Open();
}

std::vector<std::string> MainWindowFixture::ListShown() const {
    std::vector<std::string> entries;
    for (int row = 0; row < m_rateList.GetCount(); ++row)
        entries.push_back(GbkToUtf8(m_rateList.GetText(row)));
    return entries;
}

void MainWindowFixture::Type(MainWindowId id, const std::string& utf8) const {
    TypeInto(*m_dialog, id, utf8);
}

std::string MainWindowFixture::Text(MainWindowId id) const {
    return GbkToUtf8(m_dialog->GetDlgItemText(id));
}
