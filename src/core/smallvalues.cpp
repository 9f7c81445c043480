#include "core/smallvalues.h"

#include "core/errorhandling.h"
#include "core/session.h"
#include "platform/base/clock.h"
#include "platform/controls/flexgrid.h"

QVariant IfNull(const QVariant &value, const QVariant &def)
{
    return value.isNull() ? def : value;
}

bool GetServerDate()
{
    try {
        const Recordset rs =
            session().connection().query(QStringLiteral("SELECT GETDATE() AS CurDate"));
        if (!rs.isEOF()) {
            const QDateTime now = rs.dateTime(QStringLiteral("CurDate"));
            if (now.isValid()) {
                session().LoginDate = now;
                return true;
            }
        }
    } catch (...) {
    }
    session().LoginDate = QDateTime(Clock::today(), QTime(0, 0));
    return false;
}

qint16 ValidateNumericKey(const QString &text, qint16 keyCode, bool wholeNumbersOnly)
{
    if (keyCode == 8)
        return keyCode;
    if (keyCode == 43 || keyCode == 44 || keyCode == 45)
        return 0;
    if (wholeNumbersOnly && keyCode == 46)
        return 0;
    const QString candidate = text + QChar(keyCode);
    bool ok = false;
    candidate.toDouble(&ok);
    if (!ok || candidate.contains(QLatin1Char('e'), Qt::CaseInsensitive) ||
        candidate.startsWith(QLatin1Char(' ')) || candidate.endsWith(QLatin1Char(' ')))
        return 0;
    return keyCode;
}

void ClearSingleGridRow(FlexGrid &grid, int row)
{
    // Any other index would shift the heading row or drop the last line for nothing.
    if (row < grid.FixedRows() || row >= grid.Rows())
        return;
    const int rows = grid.Rows();
    const int cols = grid.Cols();
    if (rows == 2) {
        for (int c = 0; c < cols; ++c)
            ignoreErrors([&] { grid.setTextMatrix(row, c, QString()); });
        return;
    }
    for (int r = row; r <= rows - 2; ++r)
        for (int c = 0; c < cols; ++c)
            ignoreErrors([&] { grid.setTextMatrix(r, c, grid.TextMatrix(r + 1, c)); });
    ignoreErrors([&] { grid.setRows(rows - 1); });
}
