#include "MainWindowFixture.h"

#include "Gbk.h"

std::vector<std::string> MainWindowFixture::ListShown() const {
    std::vector<std::string> entries;
    for (const std::string_view entry : m_dialog->m_listRates.Items())
        entries.push_back(GbkToUtf8(entry));
    return entries;
}

void MainWindowFixture::Type(int id, const std::string& utf8) const {
    m_dialog->SetDlgItemText(id, Utf8ToGbk(utf8));
    m_dialog->SendNotify(Notify::Change, id);
}

std::string MainWindowFixture::Text(int id) const {
    return GbkToUtf8(m_dialog->GetDlgItemText(id));
}
