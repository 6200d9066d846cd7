#pragma once
#include <QtGlobal>

#include <array>
#include <vector>

// Reads of the growable row tables of the history, snapshot and leak-check
// records: a row or slot outside the table gives the caller's no-data value,
// never a read past the table.
namespace rowtable {

template <typename Row, typename T>
T Field(const std::vector<Row> &rows, qint32 row, T Row::*field, T fallback)
{
    return (row >= 0 && size_t(row) < rows.size()) ? rows[size_t(row)].*field : fallback;
}

template <typename Row, typename T, size_t N>
T Slot(const std::vector<Row> &rows, qint32 row, std::array<T, N> Row::*member, qint32 slot, T fallback)
{
    if (row < 0 || size_t(row) >= rows.size() || slot < 0 || size_t(slot) >= N)
        return fallback;
    return (rows[size_t(row)].*member)[size_t(slot)];
}

} // namespace rowtable
