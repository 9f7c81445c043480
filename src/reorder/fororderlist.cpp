/*
 * Turns the records of a for-order list into grid rows, in the order the records come.
 * writeForOrderRows opens a folder row when the ledger code changes, adds the item row and lets
 * writeItemColumns fill in the figures; forOrderPacks supplies the packs, which also decide
 * whether the row is coloured. The client code in the rules switches formulas and formats along
 * the way. Records of one code have to arrive together: only the last code is remembered, so one
 * that comes back later gets a second folder.
 */
#include "reorder/fororderlist.h"

#include "core/numbers.h"
#include "core/reorderformulas.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/regional.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace
{

bool isGHWZ(const ForOrderRules &rules)
{
    return rules.client == u"GHWZ"_s;
}
bool isWEXQ(const ForOrderRules &rules)
{
    return rules.client == u"WEXQ"_s;
}

// Packing is a 16-bit whole number, a half going to the even neighbour.
int packingOf(const Recordset &r)
{
    // With the default rounding mode a Packing of 2.5 counts as 2 and one of 3.5 as 4.
    return int(std::nearbyint(r.number(u"Packing"_s)));
}

QString withGLCodeText(const Recordset &r)
{
    return r.text(u"WithGLCode"_s).trimmed();
}

// The row is the grid's last one when its description is still empty; otherwise a new row.
int lastOrNewRow(FlexGrid &grid)
{
    // The test against FixedRows keeps a header row from being taken for the free row when the
    // grid has no data rows.
    const int last = grid.Rows() - 1;
    if (last >= grid.FixedRows() && grid.TextMatrix(last, ForOrderCol::Description).isEmpty())
        return last;
    grid.setRows(grid.Rows() + 1);
    return grid.Rows() - 1;
}

int appendRow(FlexGrid &grid)
{
    grid.setRows(grid.Rows() + 1);
    return grid.Rows() - 1;
}

// A figure of the record shown in the workstation's form (the engine's text of it is the C
// form), its number kept beside the text so that the hand-over reads the figure.
void setFigure(FlexGrid &grid, int row, int col, const Recordset &r, const QString &field)
{
    // A null stays an empty cell, although the order formulas count the same field as 0.
    if (r.isNull(field))
        grid.setTextMatrix(row, col, QString());
    else
        CellValue::set(grid, row, col, r.number(field));
}

void setFigure(FlexGrid &grid, int row, int col, double value, const QString &text)
{
    CellValue::set(grid, row, col, value, text);
}

// The back colour is set on the grid's current cell, so the current row and column are moved along
// and put back at the end. Colouring starts at Description and leaves the icon and box columns as
// they are.
void colorRow(FlexGrid &grid, int row, qint64 back)
{
    const int saveRow = grid.Row(), saveCol = grid.Col();
    grid.setRow(row);
    for (int c = ForOrderCol::Description; c < grid.Cols(); ++c) {
        grid.setCol(c);
        grid.setCellBackColor(back);
    }
    grid.setRow(saveRow);
    grid.setCol(saveCol);
}

// The folder has no record of its own: its description, LT and SSLMonths come from the first item
// record of its code.
void writeFolderRow(FlexGrid &grid, const Recordset &r)
{
    const int row = lastOrNewRow(grid);
    grid.setTextMatrix(row, ForOrderCol::FolderIcon, u"-"_s);
    // A folder's box is disabled until one of its items has something to order.
    grid.setTextMatrix(row, ForOrderCol::CheckDisabled, u"*"_s);
    grid.setTextMatrix(row, ForOrderCol::Description, r.text(u"Description"_s));
    grid.setTextMatrix(row, ForOrderCol::Parent, u"T"_s);
    grid.setTextMatrix(row, ForOrderCol::FolderState, u"-"_s);
    grid.setTextMatrix(row, ForOrderCol::GLCode, r.text(u"GLCode"_s));
    grid.setTextMatrix(row, ForOrderCol::WithGLCode, withGLCodeText(r));
    setFigure(grid, row, ForOrderCol::LT, r, u"LT"_s);
    setFigure(grid, row, ForOrderCol::SSLMonths, r, u"SSLMonths"_s);
}

void writeItemColumns(FlexGrid &grid, int row, const Recordset &r, const ForOrderRules &rules,
                      bool furtherItemOfFolder)
{
    using namespace ForOrderCol;
    grid.setTextMatrix(row, GLCode, r.text(u"GLCode"_s));
    grid.setTextMatrix(row, Parent, u"F"_s);
    grid.setTextMatrix(row, ItemID, r.text(u"ItemID"_s));
    grid.setTextMatrix(row, StartDate, r.text(u"StartDate"_s));
    grid.setTextMatrix(row, EndDate, r.text(u"EndDate"_s));
    setFigure(grid, row, PackingCol, r, u"Packing"_s);
    const double amc = r.number(u"AMC"_s);
    // Only the shown text is shortened; the full average goes to the cell beside it. An average of
    // 12.34 shows as 12 on a folder's first item and on a loose item, and as 12.3 on the folder's
    // further items unless glCodeTable is set.
    if (isGHWZ(rules))
        setFigure(grid, row, AMC, r, u"AMC"_s);
    else
        setFigure(grid, row, AMC, amc,
                  Format(amc, furtherItemOfFolder && !rules.glCodeTable ? u"############0.0"_s
                                                                        : u"############"_s));
    setFigure(grid, row, BOH, r, u"BOH"_s);
    if (isGHWZ(rules)) {
        // For this client the IT column holds Buffer plus Ceiling and the SSL column holds
        // Ceiling, so a Buffer of 20 and a Ceiling of 100 show as 120 and 100. Code reading these
        // columns must know the client first.
        const double it = r.number(u"Buffer"_s) + r.number(u"Ceiling"_s);
        setFigure(grid, row, IT, it, FlexGrid::valueText(it));
        setFigure(grid, row, SSLCol, r, u"Ceiling"_s);
    } else {
        setFigure(grid, row, IT, r, u"IT"_s);
        setFigure(grid, row, SSLCol, r, u"SSL"_s);
    }
    setFigure(grid, row, LT, r, u"LT"_s);
    setFigure(grid, row, SSLMonths, r, u"SSLMonths"_s);
    // The day of the last requisition, in the workstation's form as the list's other dates.
    const QDate prDate = r.date(u"PR Date"_s);
    grid.setTextMatrix(row, PRDate, prDate.isValid() ? Regional::shortDate(prDate) : QString());
    grid.setTextMatrix(row, PRNo, r.text(u"PR #"_s));
    setFigure(grid, row, PRQty, r, u"PR Qty"_s);
    if (isWEXQ(rules)) {
        const double boh = r.number(u"BOH"_s);
        // A PR Qty of 100, a BOH of 40 and an Interval of 30 give 60 used, a consumption of 30 /
        // 60 = 0.5 and a reorder figure of 40 / 0.5 = 80. When the stock is at or above PR Qty,
        // the used figure is zero or negative and the other two stay 0, which also keeps the
        // divisions away from zero.
        const double stockUsed = r.number(u"PR Qty"_s) - boh;
        const double interval = r.number(u"Interval"_s);
        const double consumption = stockUsed > 0 && interval > 0 ? interval / stockUsed : 0;
        const QString fmt = u"########0.00"_s;
        const double reorder = boh > 0 && consumption > 0 ? boh / consumption : 0;
        setFigure(grid, row, StockUsed, stockUsed, Format(stockUsed, fmt));
        setFigure(grid, row, Interval, interval, Format(interval, fmt));
        setFigure(grid, row, Consumption, consumption, Format(consumption, fmt));
        setFigure(grid, row, ReOrder, reorder, reorder != 0 ? Format(reorder, fmt) : u"0"_s);
    }
    // Without packs to order both order cells are left unwritten and the row keeps its plain
    // colour.
    const double packs = forOrderPacks(r, rules);
    if (packs > 0) {
        const QString text =
            Format(packs, isGHWZ(rules) ? u"############.###"_s : u"############"_s);
        setFigure(grid, row, ForOrder, packs, text);
        setFigure(grid, row, ForOrderCopy, packs, text);
        const bool loose = r.number(u"WithGLCode"_s) == 0;
        colorRow(grid, row,
                 loose && rules.glCodeTable ? kLooseForOrderRowColor : kForOrderRowColor);
    }
}

} // namespace

// Both formulas give pieces; the turn into packs comes last and is the same for every client. The
// reorder point formula uses neither the average consumption nor the manual floor and ceiling.
double forOrderPacks(const Recordset &r, const ForOrderRules &rules)
{
    const double lt = r.number(u"LT"_s);
    const double boh = r.number(u"BOH"_s);
    const double pieces =
        isGHWZ(rules)
            ? ComputeReorderPointOrder(lt, r.number(u"Buffer"_s), r.number(u"Ceiling"_s), boh)
            : ComputeForOrderByPiece(r.number(u"AMC"_s), boh, r.number(u"IT"_s), r.number(u"SSL"_s),
                                     lt, r.number(u"SSLMonths"_s), rules.mode, r.flag(u"IsFloor"_s),
                                     r.flag(u"IsCeiling"_s), r.number(u"ManualFloor"_s),
                                     r.number(u"ManualCeiling"_s));
    return PiecesToPacks(pieces, packingOf(r));
}

void writeForOrderRows(FlexGrid &grid, Recordset &records, const ForOrderRules &rules,
                       const std::function<void()> &progress)
{
    // Moves on only when a folder is opened. The codes A, A, null, B give folder A with three
    // items and folder B with one, because the null record leaves the remembered code alone.
    QString lastGLCode;
    // Starting from the first record writes the whole list even if the caller has already walked
    // through it.
    for (records.MoveFirst(); !records.isEOF(); records.MoveNext()) {
        const bool withGL = records.number(u"WithGLCode"_s) != 0;
        const QString glCode = records.text(u"GLCode"_s);
        int row;
        bool furtherItem = false;
        if (withGL) {
            // A null code counts as the current folder's.
            const bool newFolder = !records.isNull(u"GLCode"_s) && glCode != lastGLCode;
            if (newFolder)
                writeFolderRow(grid, records);
            furtherItem = !newFolder;
            // An item inside a folder takes a new row at once: the grid's empty first row has gone
            // to the folder above it.
            row = appendRow(grid);
            grid.setTextMatrix(row, ForOrderCol::Description,
                               u"    "_s + records.text(u"Item Name"_s));
            if (newFolder)
                lastGLCode = glCode;
        } else {
            row = lastOrNewRow(grid);
            grid.setTextMatrix(row, ForOrderCol::Description, records.text(u"Item Name"_s));
        }
        writeItemColumns(grid, row, records, rules, furtherItem);
        // In both branches the item just written is the grid's last row.
        grid.setTextMatrix(grid.Rows() - 1, ForOrderCol::WithGLCode, withGLCodeText(records));
        if (progress)
            progress();
    }
}
