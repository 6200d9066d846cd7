#pragma once
#include <array>

namespace browse {

// The record table's column widths as fractions of its width, by its column
// count (2 to 9); -1 keeps a column's width. The detail window lays its
// eight-column table out as the alarm-trend table, with the date second; the
// Log Browse page's eight-column table has it fourth.
inline const std::array<double, 8> *RecordColumnShares(int cols, bool detailWindow)
{
    static const std::array<double, 8> kShares[8] = {
        {0.29, -1, -1, -1, -1, -1, -1, -1},
        {0.29, 0.71 / 2, -1, -1, -1, -1, -1, -1},
        {0.07, 0.22, 0.71 / 2, -1, -1, -1, -1, -1},
        {0.1, 0.3, 0.2, 0.2, -1, -1, -1, -1},
        {0.07, 0.19, 0.74 / 4, 0.74 / 4, 0.74 / 4, -1, -1, -1},
        {0.07, 0.22, 0.14, 0.14, 0.14, 0.14, -1, -1},
        {0.05, 0.75 / 6, 0.75 / 6, 0.19, 0.75 / 6, 0.75 / 6, 0.75 / 6, 0.75 / 6},
        {0.05, 0.16, 0.07, 0.12, 0.12, 0.12, 0.12, 0.12},
    };
    static const std::array<double, 8> kDetailEight = {0.07, 0.19, 0.74 / 6, 0.74 / 6,
                                                       0.74 / 6, 0.74 / 6, 0.74 / 6, 0.74 / 6};
    if (cols < 2 || cols > 9)
        return nullptr;
    if (cols == 8 && detailWindow)
        return &kDetailEight;
    return &kShares[cols - 2];
}

} // namespace browse
