// SPDX-License-Identifier: MIT
#pragma once
// What a list box shows: a number of rows and each row's text, GBK bytes. Its owner keeps the
// rows and tells the list box of every change (CListBox::RowInserted and the like).
#include <cstddef>
#include <string_view>

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual std::size_t RowCount() const = 0;
    // Valid until the rows change.
    virtual std::string_view RowText(std::size_t row) const = 0;
};
