/*
 * Checks the purchase-order rules straight against the fixture's database connection, without
 * opening a window. Most tests build a POSaveRequest from rows shaped like the entry window's
 * grids, hand it to saveOrder, and read the tables back through the record number that the save
 * returns. Later steps such as cancelling, re-ordering or repairing numbers start from an order
 * saved that way, and some set a status with plain SQL first. The tests share the hospital()
 * settings and the procedure registry with the rest of the program, so a test that changes either
 * puts it back before it goes on.
 */
#include "pofixture.h"

#include "core/numbers.h"
#include "orderlines/procedures.h"
#include "platform/db/procedures.h"
#include "purchasing/procedures.h"
#include "support/apostrophenames.h"

#include <gtest/gtest.h>

namespace
{

// Adds nothing to POTest; it only gives these tests a suite name of their own.
class POEntryRules : public POTest
{
};

// Line totals, net totals and the order totals as the window shows them.
TEST_F(POEntryRules, LineAndOrderTotals)
{
    struct Case {
        const char *units, *cost, *disc, *add;
        int decimals;
        const char *total, *net;
    };
    // The discount is a percentage of the total and the additional discount is an amount: 3 x 12.5
    // = 37.5, less 10 percent (3.75), less 1, gives 32.75. The net is not held at zero: 10 - 5 -
    // 20 gives -15. An empty discount counts as none, and units that are not a number count as 0.
    const Case cases[] = {
        {"3", "12.5", "10", "1", 0, "37.5000", "32.7500"},
        {"3", "12.5", "10", "1", 2, "37.50", "32.75"},
        {"2", "100", "", "", 0, "200.0000", "200.0000"},
        {"2", "100", "10", "5", 0, "200.0000", "175.0000"},
        {"1", "10", "50", "20", 0, "10.0000", "-15.0000"},
        {"abc", "10", "", "", 0, "0.0000", "0.0000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2")
                         .arg(QLatin1String(c.units), QLatin1String(c.cost))
                         .toStdString());
        // A case with 0 decimals turns the setting off, and the display then uses its four places;
        // a case with 2 turns it on and shows two.
        hospital().IsRRDecimal = c.decimals > 0;
        hospital().RRDecimalPoint = qint16(c.decimals);
        // The total is kept as the shown text because lineNet is given that text below, just as a
        // grid cell would supply it. Any rounding done for display therefore enters the net as
        // well.
        const QString total =
            POEntry::DoubleDisplayFormat(lineTotal(QLatin1String(c.units), QLatin1String(c.cost)));
        EXPECT_EQ(total, QLatin1String(c.total));
        EXPECT_EQ(POEntry::DoubleDisplayFormat(
                      lineNet(total, QLatin1String(c.disc), QLatin1String(c.add))),
                  QLatin1String(c.net));
    }
    // Back to four places, which the expected texts in the rest of this test rely on.
    hospital().IsRRDecimal = false;
    hospital().RRDecimalPoint = 0;

    // The order total adds the shown texts of the lines that count.
    GridRows rows{line(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0.33336")),
                  line(QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0.33336")),
                  line(QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("2"), QString())};
    // One unit at 0.33336 is shown as 0.3334. Two such lines add up to 0.6668 from their shown
    // texts, whereas the unrounded costs would add up to 0.66672 and show 0.6667. The third line
    // is worth 5 x 2 = 10 but has no mark, so it does not count yet.
    EXPECT_EQ(rows[0][POColumn::Total], QStringLiteral("0.3334"));
    EXPECT_EQ(POEntry::DoubleDisplayFormat(TotalForColumn(rows)), QStringLiteral("0.6668"));
    // The mark alone brings the third line into the sum: 0.6668 + 10 = 10.6668.
    rows[2][POColumn::Mark] = QStringLiteral("*");
    EXPECT_EQ(POEntry::DoubleDisplayFormat(TotalForColumn(rows)), QStringLiteral("10.6668"));
    // An empty list of rows gives zero rather than an error.
    EXPECT_EQ(POEntry::DoubleDisplayFormat(TotalForColumn({})), QStringLiteral("0.0000"));

    // Free goods: a row without a code adds nothing.
    EXPECT_EQ(TotalFree({free(QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("30.5")),
                         free(QString(), QStringLiteral("2"), QStringLiteral("99"))}),
              30.5);

    // What there is to save.
    GridRows none{line(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QString())};
    EXPECT_FALSE(CanSave(none));
    // CanSave ignores blanks around the mark. TheresAdditional does not: below, " + " is not taken
    // as an added line and only the bare "+" is.
    none[0][POColumn::Mark] = QStringLiteral(" * ");
    EXPECT_TRUE(CanSave(none));
    EXPECT_FALSE(TheresAdditional(none));
    none[0][POColumn::Marker] = QStringLiteral(" + ");
    EXPECT_FALSE(TheresAdditional(none));
    none[0][POColumn::Marker] = QStringLiteral("+");
    EXPECT_TRUE(TheresAdditional(none));
}

// The answer depends on the location, the item's supplier and the item's own row together. Item 1
// belongs to supplier 3, whose isVAT is 0, and is expected to be vatable at locations 20 and 21
// but not at 2. Item 2 has the same isVATExempt flag but belongs to supplier 1, and is expected
// not to be vatable even at 20.
TEST_F(POEntryRules, VatableItems)
{
    conn().execute(QStringLiteral("UPDATE tbInvSupplier SET isVAT = 0 WHERE SupplierID = '3'"));
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET SupplierID = '3', isVATExempt = 1 WHERE "
                                  "ItemID = '1'"));
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET SupplierID = '1', isVATExempt = 1 WHERE "
                                  "ItemID = '2'"));
    // Each of the three locations ends up with stock rows for items 1 and 2 only. Item 3 thus has
    // no row at location 20, which is what the last case below asks about.
    for (const char *loc : {"20", "21", "2"}) {
        conn().execute(QStringLiteral("DELETE FROM tbInvent WHERE LocationID = :l"),
                       {{QStringLiteral("l"), QLatin1String(loc)}});
        for (const char *item : {"1", "2"})
            conn().execute(QStringLiteral("INSERT INTO tbInvent (LocationID, ItemID) VALUES (:l, "
                                          ":i)"),
                           {{QStringLiteral("l"), QLatin1String(loc)},
                            {QStringLiteral("i"), QLatin1String(item)}});
    }
    struct Case {
        const char *loc, *item;
        bool vatable;
    };
    for (const Case &c : {Case{"20", "1", true}, Case{"21", "1", true}, Case{"2", "1", false},
                          Case{"20", "2", false}, Case{"20", "3", false}})
        EXPECT_EQ(IsItemVatable(conn(), QLatin1String(c.loc), QLatin1String(c.item)), c.vatable)
            << c.loc << "/" << c.item;
}

// A new order numbered by the counter; its lines and free goods carry that number and keep
// their decimals; the chosen procurement mode is stored.
TEST_F(POEntryRules, NewOrderIsNumberedAndKeepsDecimals)
{
    // The order numbers begin with the year, so the expected texts are built from the current one
    // instead of a fixed one.
    const int year = currentYear();
    POSaveRequest r = request();
    r.Header.ProcurementID = 7;
    QStringList l = line(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("12.5"));
    l[POColumn::Discount] = QStringLiteral("12.5");
    l[POColumn::Free] = QStringLiteral("2.5");
    l[POColumn::AddDiscount] = QStringLiteral("1.25");
    // The row is only a list of texts, so changing the discounts does not move the net by itself.
    // It is worked out again here: 37.5 - 4.6875 - 1.25 = 31.5625.
    l[POColumn::NetTotal] = POEntry::DoubleDisplayFormat(
        lineNet(l[POColumn::Total], QStringLiteral("12.5"), QStringLiteral("1.25")));
    r.Lines = {l, line(QString(), QStringLiteral("1"), QStringLiteral("1")),
               line(QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1"), QString())};
    // The second free good has no code, so one row is expected in the table. The quantity of 2.5
    // shows whether a fraction survives the save.
    r.Free = {free(QStringLiteral("4"), QStringLiteral("2.5"), QStringLiteral("10")),
              free(QString(), QStringLiteral("1"), QStringLiteral("1"))};
    const POSaveResult saved = saveOrder(conn(), r);
    const QString expected = QStringLiteral("%1-00001").arg(year);
    EXPECT_EQ(saved.PONumber, expected);
    const Params rec{{QStringLiteral("r"), saved.RecordNumber}};
    EXPECT_EQ(
        value(QStringLiteral("SELECT PONumber FROM tbInvPOHeader WHERE RecordNumber = :r"), rec)
            .toString(),
        expected);
    EXPECT_EQ(
        value(QStringLiteral("SELECT ProcurementID FROM tbInvPOHeader WHERE RecordNumber = :r"),
              rec)
            .toInt(),
        7);
    // "U" is the status of a freshly saved order, the one from which cancelOrder goes through in
    // the cancel test below.
    EXPECT_EQ(
        value(QStringLiteral("SELECT OrderStatus FROM tbInvPOHeader WHERE RecordNumber = :r"), rec)
            .toString(),
        QStringLiteral("U"));
    // Only the line with an item and a mark is written.
    const Recordset d = conn().query(
        QStringLiteral("SELECT PONumber, ItemID, Discount, Free, AddDiscount, NetAmount, "
                       "Quantity FROM tbInvPODetails WHERE RecordNumber = :r"),
        rec);
    // An assertion that ends the test, because the reads that follow need a current row.
    ASSERT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(d.text(QStringLiteral("PONumber")), expected);
    EXPECT_DOUBLE_EQ(d.number(QStringLiteral("Discount")), 12.5);
    EXPECT_DOUBLE_EQ(d.number(QStringLiteral("Free")), 2.5);
    // The stored discount agrees with the stored net: 37.5 - 4.6875 - 1.25.
    EXPECT_NEAR(d.number(QStringLiteral("NetAmount")),
                37.5 - 37.5 * d.number(QStringLiteral("Discount")) / 100 -
                    d.number(QStringLiteral("AddDiscount")),
                0.0001);
    const Recordset f = conn().query(
        QStringLiteral("SELECT PONumber, Quantity, Amount FROM tbInvPOFree WHERE PORecordNumber = "
                       ":r"),
        rec);
    ASSERT_EQ(f.RecordCount(), 1);
    EXPECT_EQ(f.text(QStringLiteral("PONumber")), expected);
    EXPECT_DOUBLE_EQ(f.number(QStringLiteral("Quantity")), 2.5);
    EXPECT_DOUBLE_EQ(f.number(QStringLiteral("Amount")), 10);
    // Holds only when the lines carry the number given to the header; the repair test below shows
    // the opposite case.
    EXPECT_TRUE(IsCorrectPONumber(conn(), saved.RecordNumber));
    // What the order does not have is stored as NULL, not as empty text: the print falls back
    // to the item's name, and no requisition date is made up.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvPODetails WHERE POItemDesc IS NULL "
                                   "AND RONumber IS NULL")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvPOHeader WHERE RIVDate IS NULL")), 1);

    // The next order takes the next number; the preview shows the one after.
    EXPECT_EQ(previewPONumber(conn()), QStringLiteral("%1-00002").arg(year));
    // The preview took nothing from the counter, so this save still receives 00002.
    EXPECT_EQ(saveOrder(conn(), request()).PONumber, QStringLiteral("%1-00002").arg(year));
    // A number typed (even "new" in other letters) is kept; the counter skips it later.
    EXPECT_EQ(saveOrder(conn(), request(QStringLiteral("%1-00003").arg(year))).PONumber,
              QStringLiteral("%1-00003").arg(year));
    EXPECT_EQ(saveOrder(conn(), request(QStringLiteral("new"))).PONumber, QStringLiteral("new"));
    EXPECT_EQ(saveOrder(conn(), request()).PONumber, QStringLiteral("%1-00004").arg(year));
    // A new year starts again at 1.
    conn().execute(QStringLiteral("UPDATE ponumnew SET POYear = :y"),
                   {{QStringLiteral("y"), year - 1}});
    // With last year stored beside the counter, the preview starts from 00001 under the current
    // year instead of continuing after 00004.
    EXPECT_EQ(previewPONumber(conn()), QStringLiteral("%1-00001").arg(year));
    // The last argument is the order that is asking. With 0 the stored order counts as a user of
    // the number; with that order's own record number it does not, so an edit can keep the number
    // it already has.
    EXPECT_TRUE(isPONumberUsed(conn(), QStringLiteral("new"), 0));
    EXPECT_FALSE(isPONumberUsed(conn(), QStringLiteral("new"),
                                value(QStringLiteral("SELECT RecordNumber FROM tbInvPOHeader "
                                                     "WHERE PONumber = 'new'"))
                                    .toLongLong()));
}

// An edit keeps record and number and rewrites lines and free goods from the grids; a line
// whose mark was cleared disappears.
TEST_F(POEntryRules, EditRewritesLinesAndFreeGoods)
{
    POSaveRequest r = request();
    r.Lines = {line(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2")),
               line(QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5"))};
    r.Free = {free(QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("3"))};
    const POSaveResult first = saveOrder(conn(), r);

    POSaveRequest e = request(first.PONumber);
    // The record number is what turns the request into an edit: the save then updates that header
    // instead of adding one.
    e.RecordNumber = first.RecordNumber;
    e.Header.Remarks = QStringLiteral("SECOND");
    // Both lines come in without a mark and only the first is marked again. Item 2 is still in the
    // grid but must not be stored, while item 1 changes from 3 units to 6.
    e.Lines = {line(QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("2"), QString()),
               line(QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5"), QString())};
    e.Lines[0][POColumn::Mark] = QStringLiteral("*");
    const POSaveResult second = saveOrder(conn(), e);
    EXPECT_EQ(second.RecordNumber, first.RecordNumber);
    EXPECT_EQ(second.PONumber, first.PONumber);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvPOHeader")), 1);
    const Recordset d = searchPODetails(conn(), first.RecordNumber, false);
    ASSERT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(d.text(QStringLiteral("ItemID")), QStringLiteral("1"));
    EXPECT_EQ(d.number(QStringLiteral("Quantity")), 6);
    // The edit's list of free goods was left empty, and that removes the stored one; the list is
    // the complete new state, not a set of additions.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvPOFree")), 0);
    const Recordset h = searchPOHeader(conn(), first.RecordNumber);
    EXPECT_EQ(h.text(QStringLiteral("Remarks")), QStringLiteral("SECOND"));
}

// A save that fails at its last statement leaves the edited order exactly as it was.
TEST_F(POEntryRules, FailedSaveLeavesTheOrderUnchanged)
{
    POSaveRequest r = request();
    r.Lines = {line(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2"))};
    r.Free = {free(QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("3"))};
    const POSaveResult first = saveOrder(conn(), r);
    // Remembered to show at the end that a failed new order gives its number back to the counter.
    const int counter = value(QStringLiteral("SELECT PONumber FROM ponumnew")).toInt();

    POSaveRequest e = request(first.PONumber);
    e.RecordNumber = first.RecordNumber;
    e.Header.Remarks = QStringLiteral("SECOND");
    e.Lines = {line(QStringLiteral("2"), QStringLiteral("9"), QStringLiteral("9"))};
    e.Free = {free(QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("1")),
              free(QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("1"))};
    int calls = 0;
    // Replaces the registered procedure so that the first free good is written and the second one
    // fails. By then the header, the lines and one free good have been through the transaction, so
    // the rollback has real work to undo.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_SaveFreeGoods"), {QStringLiteral("@ItemID")},
        [&calls](ProcedureCall &call) {
            if (++calls == 2)
                throw DbError(QStringLiteral("disk full"));
            // Writes on the connection of the call itself, which keeps the row inside the
            // transaction that saveOrder has open.
            saveFreeGoods(call.conn,
                          {.ItemID = call.text(QStringLiteral("@ItemID")),
                           .PORecordNumber = NumVal(call.input(QStringLiteral("@PORecordNumber"))),
                           .Quantity = 1});
            return Recordset();
        });
    EXPECT_THROW(saveOrder(conn(), e), DbError);
    // The registry is shared, so the real procedures go back in before anything else can save
    // through the failing one.
    registerOrderLinesProcedures();
    EXPECT_EQ(calls, 2);
    // A depth above zero would mean that the failed save left its transaction open, and later
    // statements would run inside it.
    EXPECT_EQ(conn().transactionDepth(), 0);
    EXPECT_EQ(searchPOHeader(conn(), first.RecordNumber).text(QStringLiteral("Remarks")),
              QStringLiteral("FIRST"));
    // The old line for item 1 and the old free good 4 must still be there, so the rollback also
    // covers the removal of the rows that the edit was replacing.
    const Recordset d = searchPODetails(conn(), first.RecordNumber, false);
    ASSERT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(d.text(QStringLiteral("ItemID")), QStringLiteral("1"));
    const Recordset f = listFree(conn(), double(first.RecordNumber));
    ASSERT_EQ(f.RecordCount(), 1);
    EXPECT_EQ(f.text(QStringLiteral("Code")), QStringLiteral("4"));

    // A new order failing the same way takes no number and leaves no header.
    calls = 0;
    // This replacement fails on its first call, so no free good is written at all before the new
    // order is rolled back.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_SaveFreeGoods"), {},
        [](ProcedureCall &) -> Recordset { throw DbError(QStringLiteral("disk full")); });
    POSaveRequest n = request();
    n.Lines = r.Lines;
    n.Free = r.Free;
    EXPECT_THROW(saveOrder(conn(), n), DbError);
    registerOrderLinesProcedures();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvPOHeader")), 1);
    // The counter has its old value again: the number is drawn inside the same transaction as the
    // header and is rolled back with it.
    EXPECT_EQ(value(QStringLiteral("SELECT PONumber FROM ponumnew")).toInt(), counter);
}

// A re-order is a new order; the source's back-ordered lines of its items point to it.
TEST_F(POEntryRules, ReOrderMarksTheBackOrders)
{
    POSaveRequest r = request();
    r.Lines = {line(QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("2")),
               line(QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("2")),
               line(QStringLiteral("3"), QStringLiteral("10"), QStringLiteral("2"))};
    r.Free = {free(QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("3"))};
    const POSaveResult source = saveOrder(conn(), r);
    // Items 1 and 2 now have 4 of their 10 units outstanding; item 3 keeps its status and serves
    // as the line that must not be touched.
    conn().execute(QStringLiteral("UPDATE tbInvPODetails SET OrderStatus = 'B', BackOrder = 4 "
                                  "WHERE ItemID IN ('1', '2')"));
    conn().execute(QStringLiteral("UPDATE tbInvPOHeader SET OrderStatus = 'B'"));

    const Recordset back = searchPODetails(conn(), source.RecordNumber, true);
    ASSERT_EQ(back.RecordCount(), 2);
    // When back orders are asked for, the two figures change places: Quantity gives the 4 units
    // still to be ordered and BackOrder gives the 10 ordered at first.
    EXPECT_EQ(back.number(QStringLiteral("Quantity")), 4);
    EXPECT_EQ(back.number(QStringLiteral("BackOrder")), 10);

    POSaveRequest re = request();
    // With IsRePO set, the record number names the source order and not a record to overwrite; the
    // save still creates a new header.
    re.RecordNumber = source.RecordNumber;
    re.IsRePO = true;
    re.LoadedPONumber = source.PONumber;
    // Item 1 is back-ordered and ordered again, item 3 is ordered again but was not back-ordered,
    // and item 2 is back-ordered but left out. Only item 1 meets both conditions, so only its
    // source line may receive the pointer.
    re.Lines = {line(QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("2"), QString()),
                line(QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("2"), QString())};
    for (QStringList &l : re.Lines)
        l[POColumn::Mark] = QStringLiteral("*");
    const POSaveResult reorder = saveOrder(conn(), re);
    EXPECT_NE(reorder.RecordNumber, source.RecordNumber);
    EXPECT_NE(reorder.PONumber, source.PONumber);
    const Recordset marked = conn().query(
        QStringLiteral("SELECT ItemID, RePONumber FROM tbInvPODetails WHERE RecordNumber = :r "
                       "ORDER BY ItemID"),
        {{QStringLiteral("r"), source.RecordNumber}});
    ASSERT_EQ(marked.RecordCount(), 3);
    // Despite its name, the column holds the new order's record number and not its printed PO
    // number.
    EXPECT_EQ(marked.integer(QStringLiteral("RePONumber")), reorder.RecordNumber);
    // The result is constant, so a copy is moved through the rows. They are sorted by item, which
    // makes the next row item 2: back-ordered but not in the new order, hence still NULL.
    Recordset rest = marked;
    rest.MoveNext();
    EXPECT_TRUE(rest.isNull(QStringLiteral("RePONumber")));
    rest.MoveNext();
    // Item 3 was not back-ordered.
    EXPECT_TRUE(rest.isNull(QStringLiteral("RePONumber")));
    // The free good stays with the source order; a re-order does not take it away.
    EXPECT_EQ(listFree(conn(), double(source.RecordNumber)).RecordCount(), 1);
    EXPECT_EQ(searchPODetails(conn(), reorder.RecordNumber, false).RecordCount(), 2);
}

// cancelOrder is given only the record number, so it has to read the current status and posted
// flag itself. Each round changes them in the table after the order was saved, as another
// workstation could do.
TEST_F(POEntryRules, CancelReadsTheStatusAgain)
{
    POSaveRequest r = request();
    r.Lines = {line(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2"))};
    const qint64 order = saveOrder(conn(), r).RecordNumber;
    const QDateTime when(QDate(2026, 3, 5), QTime(14, 30));
    struct Case {
        const char *status;
        int posted;
        CancelOutcome outcome;
    };
    // "X" is reported as being processed, while "P" and "K" count as closed. The last case shows
    // that the posted flag alone closes an order even when its status is still "U".
    for (const Case &c :
         {Case{"X", 0, CancelOutcome::BeingProcessed}, Case{"P", 0, CancelOutcome::Closed},
          Case{"K", 0, CancelOutcome::Closed}, Case{"U", 1, CancelOutcome::Closed}}) {
        conn().execute(
            QStringLiteral("UPDATE tbInvPOHeader SET OrderStatus = :s, isPosted = :p"),
            {{QStringLiteral("s"), QLatin1String(c.status)}, {QStringLiteral("p"), c.posted}});
        EXPECT_EQ(cancelOrder(conn(), order, when, QStringLiteral("E0003")), c.outcome) << c.status;
        // A refusal must leave the lines as they were, not just the header.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvPODetails WHERE OrderStatus = "
                                       "'C'")),
                  0);
    }
    // Record number 0 stands for an order that has not been saved yet and has an outcome of its
    // own.
    EXPECT_EQ(cancelOrder(conn(), 0, when, QStringLiteral("E0003")), CancelOutcome::NotSaved);
    conn().execute(QStringLiteral("UPDATE tbInvPOHeader SET OrderStatus = 'U', isPosted = 0"));
    EXPECT_EQ(cancelOrder(conn(), order, when, QStringLiteral("E0003")), CancelOutcome::Cancelled);
    const Recordset h = conn().query(
        QStringLiteral("SELECT OrderStatus, CancelDate, CancelledBy FROM tbInvPOHeader"));
    EXPECT_EQ(h.text(QStringLiteral("OrderStatus")), QStringLiteral("C"));
    // The stored date is the one passed in, not the time at which the statement ran.
    EXPECT_EQ(h.dateTime(QStringLiteral("CancelDate")), when);
    EXPECT_EQ(h.text(QStringLiteral("CancelledBy")), QStringLiteral("E0003"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvPODetails WHERE OrderStatus = 'C'")),
              1);
    EXPECT_EQ(conn().transactionDepth(), 0);
}

// Lines stored with the placeholder take their header's number; a header that has none itself
// leaves them as they are.
TEST_F(POEntryRules, PlaceholderNumberRepair)
{
    POSaveRequest r = request();
    r.Lines = {line(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2")),
               line(QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("2"))};
    const POSaveResult saved = saveOrder(conn(), r);
    conn().execute(QStringLiteral("UPDATE tbInvPODetails SET PONumber = 'NEW'"));
    // The check compares what the lines carry, so it fails although the header still has its
    // proper number.
    EXPECT_FALSE(IsCorrectPONumber(conn(), saved.RecordNumber));
    UpdatePONumber(conn(), saved.RecordNumber);
    EXPECT_TRUE(IsCorrectPONumber(conn(), saved.RecordNumber));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvPODetails WHERE PONumber = :n"),
                    {{QStringLiteral("n"), saved.PONumber}}),
              2);
    conn().execute(QStringLiteral("UPDATE tbInvPODetails SET PONumber = 'NEW'"));
    conn().execute(QStringLiteral("UPDATE tbInvPOHeader SET PONumber = 'NEW'"));
    UpdatePONumber(conn(), saved.RecordNumber);
    EXPECT_FALSE(IsCorrectPONumber(conn(), saved.RecordNumber));
}

// Signatories are stored as typed codes, and their names are looked up on reading. The same test
// covers the procurement list, whose entries must be able to give their ID back.
TEST_F(POEntryRules, SignatoriesAndLists)
{
    const qint64 order = saveOrder(conn(), request()).RecordNumber;
    // A record number without an order gives an empty result, not a row of blanks.
    EXPECT_EQ(getDataSignedBy(conn(), order + 1).RecordCount(), 0);
    // The position decides the role: the first is PreparedBy, the third CheckedBy, the fourth
    // ApprovedBy and the fifth RecommendedBy. The apostrophe in the fourth also shows that the
    // text reaches the table unharmed.
    saveSignatories(conn(), order,
                    {QStringLiteral("E0001"), QStringLiteral("E0002"), QString(),
                     QStringLiteral("O'BRIEN"), QStringLiteral("E0003")});
    const Recordset s = getDataSignedBy(conn(), order);
    ASSERT_EQ(s.RecordCount(), 1);
    EXPECT_EQ(s.text(QStringLiteral("PreparedBy")), QStringLiteral("E0001"));
    EXPECT_EQ(s.text(QStringLiteral("Prepared")), QStringLiteral("ANA REYES"));
    EXPECT_EQ(s.text(QStringLiteral("CheckedBy")), QString());
    // The approver is not an employee code, so the text is kept as typed while the looked-up name
    // stays empty.
    EXPECT_EQ(s.text(QStringLiteral("ApprovedBy")), QStringLiteral("O'BRIEN"));
    EXPECT_EQ(s.text(QStringLiteral("Approved")), QString());
    EXPECT_EQ(s.text(QStringLiteral("Recommended")), QStringLiteral("LUZ MENDOZA"));

    conn().execute(QStringLiteral("DELETE FROM tbInvProcurement"));
    EXPECT_TRUE(procurementEntries(conn()).isEmpty());
    conn().execute(QStringLiteral("INSERT INTO tbInvProcurement (ProcurementID, Procurement) "
                                  "VALUES (7, 'Bidding')"));
    const QStringList entries = procurementEntries(conn());
    ASSERT_EQ(entries.size(), 1);
    // An entry is a single text of 208 characters that carries the ID along with the name, and
    // procurementIdOf reads the 7 back out of it. Trimming or shortening an entry could lose the
    // ID.
    EXPECT_EQ(entries[0].size(), 208);
    EXPECT_EQ(procurementIdOf(entries[0]), 7);
}

// The suppliers with requisition lines waiting at a location, by month, and the search among
// them, which finds a name whether the typed text or the stored name holds an apostrophe.
TEST_F(POEntryRules, RequisitionSuppliers)
{
    clear({"tbInvRIVDetails", "tbInvRIVHeader"});
    // Adds one requisition at location 2 with 5 units of each listed item. The header's supplier
    // and the suppliers of the items are set apart from each other, because the searches below can
    // go by either.
    auto riv = [this](int record, const char *date, const char *supplier, int ep,
                      const char *status, std::initializer_list<const char *> items) {
        conn().execute(
            QStringLiteral("INSERT INTO tbInvRIVHeader (RecordNumber, RIVNumber, RIVDate, "
                           "LocationID, SupplierID, EP, OrderStatus, DueDate) VALUES (:r, :n, "
                           ":d, '2', :s, :ep, :st, :d)"),
            {{QStringLiteral("r"), record},
             {QStringLiteral("n"), QStringLiteral("R%1").arg(record)},
             {QStringLiteral("d"),
              QDateTime(QDate::fromString(QLatin1String(date), Qt::ISODate), QTime(0, 0))},
             {QStringLiteral("s"), QLatin1String(supplier)},
             {QStringLiteral("ep"), ep},
             {QStringLiteral("st"), QLatin1String(status)}});
        for (const char *item : items)
            conn().execute(
                QStringLiteral("INSERT INTO tbInvRIVDetails (RecordNumber, ItemID, Qty) "
                               "VALUES (:r, :i, 5)"),
                {{QStringLiteral("r"), record}, {QStringLiteral("i"), QLatin1String(item)}});
    };
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET SupplierID = '2' WHERE ItemID IN ('3', "
                                  "'4')"));
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET SupplierID = '1' WHERE ItemID IN ('1', "
                                  "'2')"));
    // Of these four, only the first is posted, dated in March and has EP 0. The second is not
    // posted, the third belongs to February and the fourth has EP 1.
    riv(1, "2026-03-02", "1", 0, "P", {"1", "2", "3"});
    riv(2, "2026-03-20", "1", 0, "U", {"4"});
    riv(3, "2026-02-10", "1", 0, "P", {"4"});
    riv(4, "2026-03-05", "2", 1, "P", {"4"});
    // Requisition 1 is listed by the suppliers of its items: supplier 1 with items 1 and 2,
    // supplier 2 with item 3. That makes two rows, the first with 2 items.
    const Recordset march =
        listRIVSuppliers(conn(), QDate(2026, 3, 15), QStringLiteral("2"), false);
    ASSERT_EQ(march.RecordCount(), 2);
    EXPECT_EQ(march.text(QStringLiteral("Code")), QStringLiteral("1"));
    EXPECT_EQ(march.integer(QStringLiteral("# of Items")), 2);
    // The day only selects the month: asked with 1 March, a requisition dated later in March is
    // still found.
    EXPECT_EQ(listRIVSuppliers(conn(), QDate(2026, 3, 1), QStringLiteral("2"), true).RecordCount(),
              1);
    // A line taken by a live order no longer waits; a cancelled order gives it back.
    POSaveRequest r = request();
    QStringList taken = line(QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("1"));
    // The record number ties the order line to requisition 1. Item 3 was the only item of supplier
    // 2 waiting there, so that supplier drops out of the list and two rows become one.
    taken[POColumn::RIVRecord] = QStringLiteral("1");
    r.Lines = {taken};
    const qint64 order = saveOrder(conn(), r).RecordNumber;
    EXPECT_EQ(
        listRIVSuppliers(conn(), QDate(2026, 3, 15), QStringLiteral("2"), false).RecordCount(), 1);
    EXPECT_EQ(cancelOrder(conn(), order, QDateTime::currentDateTime(), QString()),
              CancelOutcome::Cancelled);
    EXPECT_EQ(
        listRIVSuppliers(conn(), QDate(2026, 3, 15), QStringLiteral("2"), false).RecordCount(), 2);

    // Searches by part of the name and by the supplier of the item; supplier 2 is the only match.
    const Recordset found = searchSupplierWithRequisition(
        conn(), QDate(2026, 3, 31), QStringLiteral("2"), QStringLiteral("pac"), false);
    ASSERT_EQ(found.RecordCount(), 1);
    EXPECT_EQ(found.text(QStringLiteral("Code")), QStringLiteral("2"));
    // By the requisition's own supplier instead of the item's.
    EXPECT_EQ(searchSupplierWithRequisition(conn(), QDate(2026, 3, 31), QStringLiteral("2"),
                                            QString(), true)
                  .RecordCount(),
              2);
    // The earliest requisition is dated 10 February, so a search for January finds nobody even
    // without a search text.
    EXPECT_EQ(searchSupplierWithRequisition(conn(), QDate(2026, 1, 31), QStringLiteral("2"),
                                            QString(), false)
                  .RecordCount(),
              0);

    using namespace apostrophenames;
    // Gives one supplier a name with an apostrophe and the other a name without, so that each
    // typed spelling can be tried against both kinds of stored name.
    for (const auto &[id, name] : {std::pair{"1", kWith}, std::pair{"2", kWithout}})
        conn().execute(
            QStringLiteral("UPDATE tbInvSupplier SET SupplierName = :n WHERE SupplierID = :i"),
            {{QStringLiteral("n"), name}, {QStringLiteral("i"), QLatin1String(id)}});
    for (const Case &c : kCases) {
        QStringList names;
        // Collects the names in the order in which they are returned; the comparison below is
        // therefore about order as well as content.
        for (Recordset rs = searchSupplierWithRequisition(
                 conn(), QDate(2026, 3, 31), QStringLiteral("2"), QLatin1String(c.typed), true);
             !rs.isEOF(); rs.MoveNext())
            names << rs.text(QStringLiteral("Supplier"));
        EXPECT_EQ(names, expected(c)) << c.typed;
    }
}

} // namespace
