#include "MainWindowFixture.h"

#include "Gbk.h"
#include "UserInput.h"

std::vector<std::string> MainWindowFixture::ListShown() const {
    std::vector<std::string> entries;
    for (const std::string_view entry : m_rateList.Items())
        entries.push_back(GbkToUtf8(entry));
    return entries;
}

void MainWindowFixture::Type(int id, const std::string& utf8) const {
    TypeInto(*m_dialog, id, utf8);
}

std::string MainWindowFixture::Text(int id) const {
    return GbkToUtf8(m_dialog->GetDlgItemText(id));
}
