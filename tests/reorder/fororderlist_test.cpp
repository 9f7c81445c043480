/*
 * Checks how the for-order list turns item figures into packs to order and into grid rows, using
 * records held in memory. The tests build a Recordset from kFields and record(), then either ask
 * forOrderPacks for the figure of the current record or let writeForOrderRows walk the whole set
 * into a grid made by resetGrid(). The options passed along, which are client, mode and table
 * variant, choose the ordering rule, the number formats and the colours. Expected rows count from
 * 1, because row 0 is the header and row 1 already exists, empty, when the writer starts.
 */
#include "platform/controls/flexgrid.h"
#include "platform/controls/regional.h"
#include "reorder/fororderlist.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace C = ForOrderCol;

namespace
{

// Position ties the data together: the Recordset takes these names as its fields, and record()
// lays out its values in the same order. A field that a test sets must be listed here, since
// record() looks up only these names and drops other keys without notice.
const QStringList kFields{u"WithGLCode"_s,    u"GLCode"_s,    u"Description"_s, u"Item Name"_s,
                          u"ItemID"_s,        u"StartDate"_s, u"EndDate"_s,     u"Packing"_s,
                          u"AMC"_s,           u"BOH"_s,       u"LT"_s,          u"SSLMonths"_s,
                          u"PR Date"_s,       u"PR #"_s,      u"PR Qty"_s,      u"IT"_s,
                          u"SSL"_s,           u"IsFloor"_s,   u"ManualFloor"_s, u"IsCeiling"_s,
                          u"ManualCeiling"_s, u"Buffer"_s,    u"Ceiling"_s,     u"Interval"_s};

// One list record; the figures not named are 0 and the texts empty.
QVariantList record(const QVariantMap &v)
{
    // The loop runs over kFields and not over v, because a QVariantMap is sorted by key and would
    // put values under the wrong fields. A name absent from v gets the number 0.
    QVariantList row;
    for (const QString &f : kFields)
        row << v.value(f, QVariant(0));
    return row;
}

// The grid as the layout reset leaves it: the header and one empty data row.
std::unique_ptr<FlexGrid> resetGrid()
{
    auto grid = std::make_unique<FlexGrid>();
    // Cells are addressed by ForOrderCol values, so the grid needs the full C::Count of columns
    // before the writer runs.
    grid->setCols(C::Count);
    grid->setRows(2);
    grid->setFixedRows(1);
    grid->setFixedCols(0);
    return grid;
}

// Collects the texts of one column from row 1 down, leaving out the header. The result has one
// entry per data row, so comparing it with a full list also checks how many rows were written.
QStringList column(const FlexGrid &g, int col)
{
    QStringList out;
    for (int r = 1; r < g.Rows(); ++r)
        out << g.TextMatrix(r, col);
    return out;
}

} // namespace

TEST(ForOrderListTest, PacksForEachModeAndClient)
{
    // Only the fields that matter to a case go into v. The client selects the rule as well as the
    // mode does: the GHWZ cases pass mode 1 and still follow the reorder point.
    struct Case {
        const char *what;
        QString client;
        int mode;
        QVariantMap v;
        // Counted in packs: the need in pieces is divided by Packing and rounded up, so 25 pieces
        // in packs of 12 give 2.08 and then 3.
        double packs;
    };
    // Mode 1 gives 10 x 2 - 3 - 5 = 12 and mode 2 gives 10 x (2 + 1) - 5 = 25. A manual floor of
    // 40 replaces the computed 20; a manual ceiling of 70 less 10 on hand leaves 60. Stock of -30
    // must count as 0, or the need would be 40 instead of 10. For GHWZ the trigger is 5 + 5 = 10:
    // with 8 on hand the order is 20 + 5 - 8 = 17, while exactly 10 on hand is not below the
    // trigger and gives 0.
    const QList<Case> cases{
        {"mode 1: floor LT x AMC less IT and BOH",
         u""_s,
         1,
         {{u"AMC"_s, 10}, {u"LT"_s, 2}, {u"BOH"_s, 5}, {u"IT"_s, 3}, {u"Packing"_s, 1}},
         12},
        {"mode 2: ceiling adds SSLMonths x AMC",
         u""_s,
         2,
         {{u"AMC"_s, 10}, {u"LT"_s, 2}, {u"SSLMonths"_s, 1}, {u"BOH"_s, 5}, {u"Packing"_s, 1}},
         25},
        {"manual floor",
         u""_s,
         1,
         {{u"IsFloor"_s, 1},
          {u"ManualFloor"_s, 40},
          {u"AMC"_s, 10},
          {u"LT"_s, 2},
          {u"Packing"_s, 1}},
         40},
        {"manual ceiling",
         u""_s,
         2,
         {{u"IsCeiling"_s, 1},
          {u"ManualCeiling"_s, 70},
          {u"AMC"_s, 10},
          {u"LT"_s, 2},
          {u"BOH"_s, 10},
          {u"Packing"_s, 1}},
         60},
        {"negative stock counts as 0",
         u""_s,
         1,
         {{u"AMC"_s, 10}, {u"LT"_s, 1}, {u"BOH"_s, -30}, {u"Packing"_s, 1}},
         10},
        {"0.2 pieces in packs of 10 is one pack",
         u""_s,
         1,
         {{u"AMC"_s, 0.1}, {u"LT"_s, 2}, {u"Packing"_s, 10}},
         1},
        {"packing 0 divides by 1", u""_s, 1, {{u"AMC"_s, 7}, {u"LT"_s, 1}}, 7},
        {"packs rounded up", u""_s, 1, {{u"AMC"_s, 25}, {u"LT"_s, 1}, {u"Packing"_s, 12}}, 3},
        {"unknown mode orders nothing", u""_s, 0, {{u"AMC"_s, 25}, {u"LT"_s, 1}}, 0},
        {"reorder point: below LT + buffer orders up to the ceiling",
         u"GHWZ"_s,
         1,
         {{u"LT"_s, 5}, {u"Buffer"_s, 5}, {u"Ceiling"_s, 20}, {u"BOH"_s, 8}, {u"Packing"_s, 1}},
         17},
        {"reorder point: LT + buffer equal to BOH orders nothing",
         u"GHWZ"_s,
         1,
         {{u"LT"_s, 5}, {u"Buffer"_s, 5}, {u"Ceiling"_s, 20}, {u"BOH"_s, 10}, {u"Packing"_s, 1}},
         0},
    };
    for (const Case &c : cases) {
        Recordset rs(kFields, {record(c.v)});
        // forOrderPacks takes no row argument and reads the current record, so the cursor has to
        // be placed first.
        rs.MoveFirst();
        EXPECT_DOUBLE_EQ(forOrderPacks(rs, {c.client, c.mode}), c.packs) << c.what;
    }
}

// Five records become seven rows, as the codes A1 and a1 each add a folder row above their first
// item. A zero is blank in the whole-number format but "0.0" in the one-decimal format, which is
// why Dressing, a later item of its folder, shows a figure where Aspirin, Cotton and Eyedrop show
// none.
TEST(ForOrderListTest, FoldersItemsAndStandAloneRowsInListOrder)
{
    Recordset rs(kFields, {record({{u"WithGLCode"_s, 1},
                                   {u"GLCode"_s, u"A1"_s},
                                   {u"Description"_s, u"Drugs"_s},
                                   {u"Item Name"_s, u"Aspirin"_s},
                                   {u"ItemID"_s, u"I1"_s},
                                   {u"AMC"_s, 0},
                                   {u"LT"_s, 3},
                                   {u"SSLMonths"_s, 2}}),
                           record({{u"WithGLCode"_s, 1},
                                   {u"GLCode"_s, u"A1"_s},
                                   {u"Item Name"_s, u"Bandage"_s},
                                   {u"ItemID"_s, u"I2"_s},
                                   {u"AMC"_s, 5.25},
                                   {u"LT"_s, 1},
                                   {u"Packing"_s, 2},
                                   {u"PR Date"_s, QDateTime(QDate(2026, 11, 3), QTime(9, 15))},
                                   {u"PR #"_s, u"PR-7"_s}}),
                           record({{u"WithGLCode"_s, 0},
                                   {u"GLCode"_s, QVariant()},
                                   {u"Item Name"_s, u"Cotton"_s},
                                   {u"ItemID"_s, u"I3"_s}}),
                           // Same code again after a stand-alone item: no second folder.
                           record({{u"WithGLCode"_s, 1},
                                   {u"GLCode"_s, u"A1"_s},
                                   {u"Item Name"_s, u"Dressing"_s},
                                   {u"ItemID"_s, u"I4"_s}}),
                           // Codes differing in case are different folders.
                           record({{u"WithGLCode"_s, 1},
                                   {u"GLCode"_s, u"a1"_s},
                                   {u"Description"_s, u"Lower"_s},
                                   {u"Item Name"_s, u"Eyedrop"_s},
                                   {u"ItemID"_s, u"I5"_s}})});
    auto grid = resetGrid();
    int ticks = 0;
    // The callback runs once per record, not once per row written: five ticks for seven rows.
    writeForOrderRows(*grid, rs, {u""_s, 1}, [&] { ++ticks; });
    EXPECT_EQ(ticks, 5);
    // The first folder takes the empty row 1 left by the reset. Items with a code are indented by
    // four spaces, and Dressing stays indented after Cotton although no folder row directly
    // precedes it.
    EXPECT_EQ(column(*grid, C::Description),
              (QStringList{u"Drugs"_s, u"    Aspirin"_s, u"    Bandage"_s, u"Cotton"_s,
                           u"    Dressing"_s, u"Lower"_s, u"    Eyedrop"_s}));
    EXPECT_EQ(column(*grid, C::Parent),
              (QStringList{u"T"_s, u"F"_s, u"F"_s, u"F"_s, u"F"_s, u"T"_s, u"F"_s}));
    // Folder rows carry no item code, so a search by ItemID can only land on an item.
    EXPECT_EQ(column(*grid, C::ItemID),
              (QStringList{u""_s, u"I1"_s, u"I2"_s, u"I3"_s, u"I4"_s, u""_s, u"I5"_s}));
    // A.M.C.: whole on a folder's first item and stand-alone rows, one decimal further on.
    EXPECT_EQ(column(*grid, C::AMC),
              (QStringList{u""_s, u""_s, u"5.3"_s, u""_s, u"0.0"_s, u""_s, u""_s}));
    // 5.25 x 1 in packs of 2 rounds up to 3; the rest order nothing.
    EXPECT_EQ(column(*grid, C::ForOrder),
              (QStringList{u""_s, u""_s, u"3"_s, u""_s, u""_s, u""_s, u""_s}));
    EXPECT_EQ(column(*grid, C::ForOrderCopy), column(*grid, C::ForOrder));
    // The last requisition's day as the workstation writes a date; none where there is none.
    EXPECT_EQ(column(*grid, C::PRDate),
              (QStringList{u""_s, u""_s, Regional::shortDate(QDate(2026, 11, 3)), u""_s, u""_s,
                           u""_s, u""_s}));
    // Row 3 is Bandage: the folder is row 1 and Aspirin row 2.
    EXPECT_EQ(grid->TextMatrix(3, C::PRNo), u"PR-7"_s);
    // The folder row takes LT and SSLMonths from the record that opened it, here Aspirin's 3 and
    // 2.
    EXPECT_EQ(grid->TextMatrix(1, C::LT), u"3"_s);
    EXPECT_EQ(grid->TextMatrix(1, C::SSLMonths), u"2"_s);
    EXPECT_EQ(grid->TextMatrix(1, C::CheckDisabled), u"*"_s);
    EXPECT_EQ(grid->TextMatrix(1, C::FolderState), u"-"_s);
    // Folder rows hold 1 like their items; only the stand-alone Cotton has 0.
    EXPECT_EQ(column(*grid, C::WithGLCode),
              (QStringList{u"1"_s, u"1"_s, u"1"_s, u"0"_s, u"1"_s, u"1"_s, u"1"_s}));

    // CellBackColor reads the current cell, so row and column are set first. Bandage has 3 packs
    // to order and is coloured; Aspirin in row 2 has none and is not.
    grid->setRow(3);
    grid->setCol(C::Description);
    EXPECT_EQ(grid->CellBackColor(), kForOrderRowColor);
    grid->setRow(2);
    EXPECT_NE(grid->CellBackColor(), kForOrderRowColor);
}

// frmGLCode's table: a row outside any folder is light red, and the A.M.C. of a folder's later
// items is whole like the others; frmGLCode_Ver2 colours every row light blue and shows one
// decimal there.
TEST(ForOrderListTest, EachVariantsTable)
{
    // Each item needs 5.25 x 1 pieces in packs of 2, which is 2.625 and rounds up to 3, so all
    // three items have a figure and a colour. GLCode is A1 even when withGL is 0, which leaves
    // WithGLCode alone to decide whether the row belongs to the folder.
    const auto item = [](int withGL, const QString &id) {
        return record({{u"WithGLCode"_s, withGL},
                       {u"GLCode"_s, u"A1"_s},
                       {u"Description"_s, u"Drugs"_s},
                       {u"Item Name"_s, id},
                       {u"ItemID"_s, id},
                       {u"AMC"_s, 5.25},
                       {u"LT"_s, 1},
                       {u"Packing"_s, 2}});
    };
    // Returns one colour per data row, read in the Description column. It moves the grid's current
    // cell and does not put it back.
    const auto backColors = [](FlexGrid &grid) {
        QList<qint64> out;
        grid.setCol(C::Description);
        for (int r = 1; r < grid.Rows(); ++r) {
            grid.setRow(r);
            out << grid.CellBackColor();
        }
        return out;
    };
    for (const bool glCodeTable : {true, false}) {
        Recordset rs(kFields, {item(1, u"I1"_s), item(1, u"I2"_s), item(0, u"I3"_s)});
        auto grid = resetGrid();
        writeForOrderRows(*grid, rs, {u"XUBW"_s, 1, glCodeTable});
        // The folder row's colour is read back and used as its own expected value, so the
        // comparisons below pin the colours of the item rows.
        const qint64 none = backColors(*grid).at(0);
        EXPECT_EQ(column(*grid, C::ForOrder), (QStringList{u""_s, u"3"_s, u"3"_s, u"3"_s}));
        if (glCodeTable) {
            EXPECT_EQ(column(*grid, C::AMC), (QStringList{u""_s, u"5"_s, u"5"_s, u"5"_s}));
            EXPECT_EQ(backColors(*grid),
                      (QList<qint64>{none, kForOrderRowColor, kForOrderRowColor, 12632319}));
        } else {
            // Only I2 differs from the other table: as the folder's second item it shows 5.25 with
            // one decimal, while I1 and the stand-alone I3 stay whole.
            EXPECT_EQ(column(*grid, C::AMC), (QStringList{u""_s, u"5"_s, u"5.3"_s, u"5"_s}));
            EXPECT_EQ(backColors(*grid), (QList<qint64>{none, kForOrderRowColor, kForOrderRowColor,
                                                        kForOrderRowColor}));
        }
    }
}

// Both cases turn on who uses the empty row 1 that the reset leaves behind.
TEST(ForOrderListTest, EdgeRowsOfTheFirstRecords)
{
    // A stand-alone first record takes row 1; one without a name leaves its row to the next.
    {
        Recordset rs(kFields, {record({{u"Item Name"_s, u""_s}, {u"ItemID"_s, u"X"_s}}),
                               record({{u"Item Name"_s, u"Next"_s}, {u"ItemID"_s, u"Y"_s}})});
        auto grid = resetGrid();
        writeForOrderRows(*grid, rs, {});
        // The nameless record adds no row, so the count stays at the header plus one.
        EXPECT_EQ(grid->Rows(), 2);
        EXPECT_EQ(grid->TextMatrix(1, C::ItemID), u"Y"_s);
    }
    // A coded first record without a code is an indented item below an empty row 1.
    {
        // With an empty code there is no folder to write, yet WithGLCode still makes the record an
        // indented item, so it goes to row 2 and row 1 stays blank.
        Recordset rs(
            kFields,
            {record({{u"WithGLCode"_s, 1}, {u"GLCode"_s, u""_s}, {u"Item Name"_s, u"Orphan"_s}})});
        auto grid = resetGrid();
        writeForOrderRows(*grid, rs, {});
        EXPECT_EQ(column(*grid, C::Description), (QStringList{u""_s, u"    Orphan"_s}));
    }
}

// The same two records are written for two clients, to show which columns change meaning or get
// filled for each.
TEST(ForOrderListTest, ClientColumns)
{
    Recordset rs(
        kFields,
        {record({{u"Item Name"_s, u"A"_s},
                 {u"AMC"_s, 4.5},
                 {u"LT"_s, 5},
                 {u"Buffer"_s, 5},
                 {u"Ceiling"_s, 20},
                 {u"BOH"_s, 8},
                 {u"Packing"_s, 1},
                 {u"PR Qty"_s, 20},
                 {u"Interval"_s, 6}}),
         record(
             {{u"Item Name"_s, u"B"_s}, {u"BOH"_s, 30}, {u"PR Qty"_s, 20}, {u"Interval"_s, 6}})});
    auto ghwz = resetGrid();
    writeForOrderRows(*ghwz, rs, {u"GHWZ"_s, 1});
    // The order is 20 + 5 - 8 = 17, and this client's format keeps a decimal point with nothing
    // after it.
    EXPECT_EQ(ghwz->TextMatrix(1, C::ForOrder), u"17."_s);
    EXPECT_EQ(ghwz->TextMatrix(1, C::AMC), u"4.5"_s);
    // For GHWZ this column does not show the record's IT, which is 0, but 25, the 17 to order plus
    // the 8 on hand. The next one shows the Ceiling of 20 in place of the SSL of 0.
    EXPECT_EQ(ghwz->TextMatrix(1, C::IT), u"25"_s);
    EXPECT_EQ(ghwz->TextMatrix(1, C::SSLCol), u"20"_s);
    EXPECT_TRUE(ghwz->TextMatrix(1, C::ReOrder).isEmpty());

    auto wexq = resetGrid();
    // The set goes in a second time without MoveFirst, so the writer has to start from the first
    // record by itself.
    writeForOrderRows(*wexq, rs, {u"WEXQ"_s, 1});
    // Stock used 12, consumption 6 / 12, reorder 8 / 0.5.
    EXPECT_EQ(wexq->TextMatrix(1, C::StockUsed), u"12.00"_s);
    EXPECT_EQ(wexq->TextMatrix(1, C::Consumption), u"0.50"_s);
    EXPECT_EQ(wexq->TextMatrix(1, C::ReOrder), u"16.00"_s);
    // More on hand than requested: negative stock used, no consumption, "0".
    EXPECT_EQ(wexq->TextMatrix(2, C::StockUsed), u"-10.00"_s);
    EXPECT_EQ(wexq->TextMatrix(2, C::Consumption), u"0.00"_s);
    // Consumption is the divisor of the reorder figure, so at zero a plain "0" is written in place
    // of a quotient, without the two decimals used above.
    EXPECT_EQ(wexq->TextMatrix(2, C::ReOrder), u"0"_s);
}
