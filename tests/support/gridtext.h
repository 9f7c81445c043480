#pragma once

#include "platform/controls/flexgrid.h"

#include <QStringList>

// A grid's column below its heading row; empty while the grid is disabled.
inline QStringList listed(const FlexGrid &grid, int col = 0)
{
    QStringList out;
    if (!grid.isEnabled())
        return out;
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
        out << grid.TextMatrix(r, col);
    return out;
}
