#pragma once
// The rows of a list box: the texts themselves, shown as they come into view, each by its first
// 256 characters at most.
#include <QAbstractListModel>
#include <functional>
#include <string>
#include <vector>

class TextListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const std::vector<std::string>& Items() const { return m_items; }
    void Insert(int row, const std::string& text);
    void Remove(int row);
    void Replace(std::vector<std::string> items);
    // Lets `fill` append to the items; what it appended stays when it raises.
    void Append(const std::function<void(std::vector<std::string>&)>& fill);

private:
    std::vector<std::string> m_items;
};
