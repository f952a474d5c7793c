#pragma once

#include "netstack/ParameterRows.h"
#include "pages/InfoPage.h"
#include "platform/IpHelperRecords.h"
#include "util/Format.h"

#include <array>
#include <cstddef>

// One counter row of a statistics page: its label and the record field
// shown (in thousands form) beside it.
template <typename Record>
struct CounterRow
{
    int labelId;
    DWORD Record::*field;
};

// Writes one flat row per counter into `tree`, the label in column 0 and
// each record's field in the next columns; the rows are rebuilt only when
// their number differs.
template <typename Record, std::size_t N, typename... Records>
void WriteCounterRows(const InfoPage& page, RowTree& tree, const std::array<CounterRow<Record>, N>& counters,
                      const Records&... records)
{
    std::array<int, N> labels{};
    for (std::size_t i = 0; i < N; ++i)
        labels[i] = counters[i].labelId;
    const std::vector<RowItem*> rows = ParameterRows::EnsureFlatRows(page, tree, labels);
    for (std::size_t i = 0; i < N; ++i) {
        int col = 1;
        ((tree.SetItemText(rows[i], col++, FormatThousands(records.*(counters[i].field)))), ...);
    }
}
