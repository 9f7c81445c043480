/*
 * Finds grid columns by their heading, reformats and colours cells, looks for duplicate lines,
 * removes a line and reads the data rows out as text. The heading-based procedures go through
 * GetColumn and treat its -1 as nothing to do. They run inside reraiseOnError, and p.line marks
 * the step reached so that a raised error can name it. ClearSingleGridRow instead skips errors,
 * while the duplicate check and the colouring let them reach the caller.
 */
#include "core/gridprocedures.h"

#include "core/errorhandling.h"
#include "core/numbers.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/colornumbers.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/gridentry.h"
#include "platform/controls/regional.h"

#include <QLocale>

#include <functional>

namespace
{

// Blanks only, as the forms' Trim takes them: tabs and line ends are part of the text.
QString trimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

// The walk shared by FormatDisplayAmount and FormatNumbersInGrid, which differ only in `format`.
// It runs under the caller's Proc, so the steps marked here count as the caller's. `format` gets
// only texts that Regional::isNumber accepts; blank and worded cells are never rewritten.
void rewriteNumbers(FlexGrid &grid, Proc &p, const QString &header,
                    const std::function<QString(const QString &)> &format)
{
    p.line(100);
    const int col = GetColumn(grid, header);
    if (col == -1)
        return;
    p.line(102);
    const int rows = grid.Rows();
    for (int r = 1; r < rows; ++r) {
        p.line(104);
        const QString text = grid.TextMatrix(r, col);
        if (Regional::isNumber(text)) {
            p.line(106);
            grid.setTextMatrix(r, col, format(text));
        }
    }
}

} // namespace

int GetColumn(FlexGrid &grid, const QString &header)
{
    // Carries the result out of the lambda, whose return ends only the lambda and not GetColumn.
    int found = -1;
    reraiseOnError(QStringLiteral("prjStockroom.modTools.GetColumn"), [&](Proc &p) {
        p.line(100);
        const QString wanted = header.toUpper();
        const int cols = grid.Cols();
        for (int c = 1; c < cols; ++c) {
            p.line(102);
            if (grid.TextMatrix(0, c).toUpper() == wanted) {
                found = c;
                return;
            }
        }
    });
    return found;
}

void SetColWidth(FlexGrid &grid, const QString &header, int width)
{
    reraiseOnError(QStringLiteral("prjStockroom.modTools.SetColWidth"), [&](Proc &p) {
        p.line(100);
        if (width < 0)
            return;
        p.line(102);
        const int col = GetColumn(grid, header);
        p.line(104);
        if (col != -1)
            grid.setColWidth(col, width);
    });
}

void FormatDisplayAmount(FlexGrid &grid, const QString &header)
{
    reraiseOnError(QStringLiteral("prjStockroom.modTools.FormatDisplayAmount"), [&](Proc &p) {
        rewriteNumbers(grid, p, header, [](const QString &text) {
            double value = 0;
            // The walk has already tested this text; the call is repeated to get the parsed value.
            Regional::isNumber(text, &value);
            return Regional::number(value);
        });
    });
}

void FormatNumbersInGrid(FlexGrid &grid, const QString &header)
{
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.FormatNumbersInGrid"), [&](Proc &p) {
        rewriteNumbers(grid, p, header, [](const QString &text) {
            return Format(NumVal(text), QStringLiteral("0.00"));
        });
    });
}

void SetGridSelectionColors(FlexGrid &grid, bool focused)
{
    if (grid.Rows() == 0)
        return;
    // These setters name no row or column: they act on the grid's current cell, so the caller must
    // have moved there first.
    grid.setCellBackColor(focused ? ColorNumber::InfoBackground : ColorNumber::Window);
    grid.setCellForeColor(ColorNumber::WindowText);
}

bool IsDuplicateInGrid(FlexGrid &grid, const QString &key, int firstRow, int keyCol,
                       const QVariant &secondKey, int secondKeyCol, bool ignoreMark)
{
    const QString wanted = trimBlanks(key);
    // A null second key becomes an empty text and so counts as not given. One made of blanks only
    // is not empty, and then matches rows whose second cell is blank.
    const QString second = secondKey.isNull() ? QString() : secondKey.toString();
    const int last = grid.Rows() - 1;
    for (int r = firstRow; r <= last; ++r) {
        // The current row would otherwise match its own key and be reported as a duplicate of
        // itself.
        if (r == grid.Row())
            continue;
        const bool keyMatches = wanted == trimBlanks(grid.TextMatrix(r, keyCol));
        // A second key takes precedence: neither `ignoreMark` nor the mark in column 20 is looked
        // at then.
        if (!second.isEmpty()) {
            if (trimBlanks(second) == trimBlanks(grid.TextMatrix(r, secondKeyCol)) && keyMatches)
                return true;
        } else if (ignoreMark) {
            if (keyMatches)
                return true;
        } else {
            const bool marked = trimBlanks(grid.TextMatrix(r, 20)) == QLatin1String("X");
            if (keyMatches && !marked)
                return true;
        }
    }
    return false;
}

void ClearSingleGridRow(FlexGrid &grid, int row)
{
    // Any other index would shift the heading row or drop the last line for nothing.
    if (row < grid.FixedRows() || row >= grid.Rows())
        return;
    const int rows = grid.Rows();
    const int cols = grid.Cols();
    // Heading and one line: the line is emptied but kept, so the grid still has a data row
    // afterwards.
    if (rows == 2) {
        for (int c = 0; c < cols; ++c)
            ignoreErrors([&] { grid.setTextMatrix(row, c, QString()); });
        return;
    }
    // Runs from the top down, so each row is read before it is overwritten. Taking row 2 out of 5
    // rows copies row 3 to 2 and row 4 to 3, and the row count then drops to 4.
    for (int r = row; r <= rows - 2; ++r)
        for (int c = 0; c < cols; ++c)
            ignoreErrors([&] {
                // The held value moves together with its text, since dataRows reads the value
                // first. Errors are skipped cell by cell, so one failing cell does not stop the
                // others from moving.
                CellValue::set(grid, r, c, CellValue::value(grid, r + 1, c),
                               grid.TextMatrix(r + 1, c));
            });
    ignoreErrors([&] { grid.setRows(rows - 1); });
}

namespace
{

// Tells held numbers from texts that merely look numeric; those are strings and dataRows passes
// them on as shown.
bool isNumberValue(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int ||
           value.typeId() == QMetaType::LongLong;
}

} // namespace

// A cell that holds a number gives it in full in the C form, as Val reads it: the text shows
// it in the workstation's form, rounded.
QList<QStringList> dataRows(const GridEntry &grid, int columns)
{
    QList<QStringList> out;
    for (int r = 1; r < grid.Rows(); ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c) {
            const QVariant value = CellValue::value(*grid.grid, r, c);
            // A cell holding 1234.5678 but showing "1,234.57" gives "1234.5678": as many digits as
            // the value needs to be read back exactly, with no grouping and no exponent.
            if (isNumberValue(value))
                row << QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
            else if (value.typeId() == QMetaType::QDate)
                row << value.toDate().toString(Qt::ISODate);
            else
                row << grid.TextMatrix(r, c);
        }
        out << row;
    }
    return out;
}

double dataNumber(const GridEntry &grid, int row, int col)
{
    return grid.CellNumber(row, col);
}
