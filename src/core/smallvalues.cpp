/*
 * Holds small helpers for NULL defaults, the server's clock and grid rows. They are independent of
 * one another; the clock helper writes the shared LoginDate, and the grid helper carries on past
 * errors in single cells.
 */
#include "core/smallvalues.h"

#include "core/errorhandling.h"
#include "core/modzevororoz.h"
#include "platform/controls/flexgrid.h"

QVariant IfNull(const QVariant &value, const QVariant &def)
{
    return value.isNull() ? def : value;
}

bool GetServerDate()
{
    // An exception, an empty result and an invalid date all lead to the local fallback below, so
    // LoginDate is replaced in those cases too.
    try {
        const Recordset rs =
            CurrentUser->SQLConnection()->query(QStringLiteral("SELECT GETDATE() AS CurDate"));
        if (!rs.isEOF()) {
            const QDateTime now = rs.dateTime(QStringLiteral("CurDate"));
            if (now.isValid()) {
                LoginDate = now;
                return true;
            }
        }
    } catch (...) {
    }
    LoginDate = QDateTime(QDate::currentDate(), QTime(0, 0));
    return false;
}

void ClearSingleGridRow(FlexGrid &grid, int row)
{
    // Any other index would shift the heading row or drop the last line for nothing.
    if (row < grid.FixedRows() || row >= grid.Rows())
        return;
    const int rows = grid.Rows();
    const int cols = grid.Cols();
    // With one heading row, removing the last data row would leave the heading alone, so its cells
    // are blanked instead.
    if (rows == 2) {
        for (int c = 0; c < cols; ++c)
            ignoreErrors([&] { grid.setTextMatrix(row, c, QString()); });
        return;
    }
    // Going upwards from the removed row reads each source row before it is overwritten. Removing
    // row 2 of 5 copies row 3 to 2 and row 4 to 3, then cuts the grid to 4 rows.
    for (int r = row; r <= rows - 2; ++r)
        for (int c = 0; c < cols; ++c)
            ignoreErrors([&] { grid.setTextMatrix(r, c, grid.TextMatrix(r + 1, c)); });
    ignoreErrors([&] { grid.setRows(rows - 1); });
}
