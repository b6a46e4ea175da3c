// SPDX-License-Identifier: MIT
#pragma once
// The rows of a list box: the texts of its row source, shown as they come into view, each by its
// first 256 characters at most. The source keeps the texts; the model only follows its count, as
// the source's owner tells of each change after making it.
#include "RowSource.h"

#include <QAbstractListModel>
#include <functional>

class TextListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The rows shown from now on; none until a source is given.
    void Show(const RowSource& rows);
    const RowSource* Rows() const { return m_rows; }
    void RowInserted(int row);
    void RowRemoved(int row);
    void RowChanged(int row);
    // Lets `change` change the rows at will; they are shown anew, also when it raises.
    void Reset(const std::function<void()>& change);

private:
    const RowSource* m_rows = nullptr;
    // The number of rows the view knows of; it follows the source as changes are told.
    int m_shown = 0;
};
