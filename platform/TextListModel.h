#pragma once
// The rows of a list box: the texts themselves, kept as one list of bytes, shown as they come
// into view, each by its first 256 characters at most.
#include "RateList.h"

#include <QAbstractListModel>
#include <functional>
#include <string_view>

class TextListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const CRateList& Items() const { return m_items; }
    void Insert(int row, std::string_view text);
    void Remove(int row);
    void Replace(CRateList items);
    // Lets `fill` append to the items; what it appended stays when it raises.
    void Append(const std::function<void(CRateList&)>& fill);

private:
    CRateList m_items;
};
