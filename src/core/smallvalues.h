#pragma once

#include <QString>
#include <QVariant>

class FlexGrid;

// The value, or `def` when it is a database NULL (0 and empty text are kept).
QVariant IfNull(const QVariant &value, const QVariant &def);

// Refreshes LoginDate from the server's clock. When the server cannot be asked, LoginDate
// becomes today's date at midnight and the result is false, so the caller can say so.
bool GetServerDate();

// Takes a line out of a grid with a heading row: the only data row of a two-row grid is
// emptied, every cell; otherwise each later row moves up one and the last row goes. A row
// outside the data rows changes nothing. Errors on the way are skipped.
void ClearSingleGridRow(FlexGrid &grid, int row);
