#include "TextListModel.h"

#include "QtText.h"

int TextListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant TextListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    return ToQt(m_items[static_cast<std::size_t>(index.row())]);
}

void TextListModel::Insert(int row, const std::string& text) {
    beginInsertRows({}, row, row);
    m_items.insert(m_items.begin() + row, text);
    endInsertRows();
}

void TextListModel::Remove(int row) {
    beginRemoveRows({}, row, row);
    m_items.erase(m_items.begin() + row);
    endRemoveRows();
}

void TextListModel::Replace(std::vector<std::string> items) {
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

void TextListModel::Append(const std::function<void(std::vector<std::string>&)>& fill) {
    struct EndReset {
        TextListModel* model;
        ~EndReset() { model->endResetModel(); }
    };
    beginResetModel();
    EndReset end{this};
    fill(m_items);
}
