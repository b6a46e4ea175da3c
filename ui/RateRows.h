// SPDX-License-Identifier: MIT
#pragma once
// The preset-rate list as its list box shows it: a row an entry.
#include "RateListEditor.h"
#include "RowSource.h"

class CRateRows : public RowSource {
public:
    explicit CRateRows(const CRateListEditor& rates) : m_rates(rates) {}
    std::size_t RowCount() const override { return m_rates.Entries().size(); }
    std::string_view RowText(std::size_t row) const override { return m_rates.Entries()[row]; }

private:
    const CRateListEditor& m_rates;
};
