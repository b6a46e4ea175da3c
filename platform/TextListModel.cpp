// SPDX-License-Identifier: MIT
#include "TextListModel.h"

#include "Gbk.h"
#include "QtText.h"

namespace {

// A row shows this many characters of its item at most. An item of megabytes, from a broken
// or hostile rate table, would otherwise be converted and laid out whole at every repaint.
constexpr qsizetype kShownCharacters = 256;

QString Shown(std::string_view item) {
    // A character takes at most two bytes, so these bytes hold the characters shown and tell
    // whether more follow.
    const std::size_t bytes = GbkCutLength(item, 2 * kShownCharacters);
    QString shown = ToQt(GbkText::FromBytes(item.substr(0, bytes)));
    if (shown.size() > kShownCharacters || bytes < item.size()) {
        shown.truncate(kShownCharacters);
        shown += QChar(0x2026); // …
    }
    return shown;
}

} // namespace

int TextListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_shown;
}

QVariant TextListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    // A row being removed is already gone from the source.
    const auto row = static_cast<std::size_t>(index.row());
    if (m_rows == nullptr || row >= m_rows->RowCount())
        return {};
    return Shown(m_rows->RowText(row));
}

void TextListModel::Show(const RowSource& rows) {
    Reset([&] { m_rows = &rows; });
}

void TextListModel::RowInserted(int row) {
    beginInsertRows({}, row, row);
    ++m_shown;
    endInsertRows();
}

void TextListModel::RowRemoved(int row) {
    beginRemoveRows({}, row, row);
    --m_shown;
    endRemoveRows();
}

void TextListModel::RowChanged(int row) {
    const QModelIndex changed = index(row);
    dataChanged(changed, changed);
}

void TextListModel::Reset(const std::function<void()>& change) {
    struct EndReset {
        TextListModel* model;
        ~EndReset() {
            model->m_shown = model->m_rows ? static_cast<int>(model->m_rows->RowCount()) : 0;
            model->endResetModel();
        }
    };
    beginResetModel();
    EndReset end{this};
    change();
}
