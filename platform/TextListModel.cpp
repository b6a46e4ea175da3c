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
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant TextListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    return Shown(m_items[static_cast<std::size_t>(index.row())]);
}

void TextListModel::Insert(int row, std::string_view text) {
    // The view must not hear of a row that the cap then refuses.
    m_items.RequireRoom(text.size());
    beginInsertRows({}, row, row);
    m_items.insert(static_cast<std::size_t>(row), text);
    endInsertRows();
}

void TextListModel::Remove(int row) {
    beginRemoveRows({}, row, row);
    m_items.erase(static_cast<std::size_t>(row));
    endRemoveRows();
}

void TextListModel::Replace(CRateList items) {
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

void TextListModel::Append(const std::function<void(CRateList&)>& fill) {
    struct EndReset {
        TextListModel* model;
        ~EndReset() { model->endResetModel(); }
    };
    beginResetModel();
    EndReset end{this};
    fill(m_items);
}
