#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class FlexGrid;
class GridEntry;

// Procedures shared by the windows' grids. Row 0 holds the headings; data rows start at 1.

// The first column from 1 on whose row-0 heading equals `header`, case ignored and nothing
// trimmed; -1 when none (column 0 is never compared). Errors (a grid without rows) are raised
// again with this procedure's line.
int GetColumn(FlexGrid &grid, const QString &header);
// Gives the column headed `header` the width (twips); a negative width or a missing heading
// does nothing. Errors are raised again with this procedure's line.
void SetColWidth(FlexGrid &grid, const QString &header, int width);
// Rewrites every numeric cell of rows 1 on in the column headed `header` in the regional number
// format ("1,234.50"); other cells stay. Errors are raised again with this procedure's line.
void FormatDisplayAmount(FlexGrid &grid, const QString &header);
// The same walk, writing each numeric cell as NumVal of its text formatted "0.00".
void FormatNumbersInGrid(FlexGrid &grid, const QString &header);
// Colours the current cell as the focused cell (tool-tip background) or not (window
// background), with window text. A grid without rows is left alone; errors reach the caller.
void SetGridSelectionColors(FlexGrid &grid, bool focused);
// True when a row from `firstRow` on, other than the current row, holds the same key (texts
// trimmed of blanks, case counted): with a non-empty second key both keys must match; else the
// key alone when `ignoreMark`, or the key in a row whose column 20 is not "X" (column 20 is read
// in every row then, so such a grid needs 21 columns). Errors reach the caller.
bool IsDuplicateInGrid(FlexGrid &grid, const QString &key, int firstRow, int keyCol,
                       const QVariant &secondKey, int secondKeyCol, bool ignoreMark);
// Takes a line out of a grid with a heading row: the only data row of a two-row grid is
// emptied, every cell; otherwise each later row moves up one and the last row goes. A row
// outside the data rows changes nothing. Errors on the way are skipped.
void ClearSingleGridRow(FlexGrid &grid, int row);
// The texts of an entry grid's data rows, each row's first `columns` cells in order; a cell
// that holds a number gives it in full in the C form, one that holds a date gives it as
// yyyy-MM-dd.
QList<QStringList> dataRows(const GridEntry &grid, int columns);
// The number an entry grid's cell holds (GridEntry::CellNumber): the value set or typed beside
// its text, or else its text read as a typed figure; 0 for an empty cell.
double dataNumber(const GridEntry &grid, int row, int col);
