/*
 * Tests the records behind a requisition by calling the functions directly: the checks before a
 * save, saving and reloading, posting, cancelling, and the tie between its lines and request
 * orders. header() and line() build the input, stored() saves it and returns the record number,
 * and rivVariant() tells the save which form to use. The client name and request-order mode must
 * therefore be set before rivVariant() is called. In that mode a line carries the number of its
 * request order; posting writes approved quantities back to the orders, and cancelling opens them
 * again. The last test adds a second connection to change orders and plan between typing and
 * saving.
 */
#include "core/numbers.h"
#include "platform/base/clock.h"
#include "platform/db/connection.h"
#include "requisitions/procedures.h"
#include "requisitions/requestorders.h"
#include "rivfixture.h"
#include "support/secondsession.h"

#include <gtest/gtest.h>

namespace
{

using RequisitionRecords = RivTest;

// Each argument form of the line procedure: plain, with the weekly consumption figures, with
// the request order, and with both.
TEST_F(RequisitionRecords, SaveAndReloadInEachArgumentForm)
{
    // One form of the call: the client name and the mode that select it, and the number of
    // arguments it must have. The plain form has 18, the consumption figures add 4 and the request
    // order adds 2, so both together make 24.
    struct Form {
        const char *client;
        bool requestOrder;
        int arguments;
    };
    // Nothing in the loop leaves request-order mode again, so the two forms without it must stay
    // first.
    const QList<Form> forms{
        {"", false, 18}, {"QOPTU", false, 22}, {"", true, 20}, {"WEXQ", true, 24}};
    addRequestOrder(QStringLiteral("RO-0001"), QStringLiteral("1"), 12);
    for (const Form &form : forms) {
        SCOPED_TRACE(std::string(form.client) + (form.requestOrder ? " request orders" : ""));
        // Each form starts without requisitions, which the count of one header further down relies
        // on. The request order stored before the loop stays.
        clear({"tbInvRIVDetails", "tbInvRIVHeader"});
        hospital().ClientName = QLatin1String(form.client);
        if (form.requestOrder)
            requestOrderMode();
        // The quantity 12ABC is saved as 12: the number at the front counts and the rest is
        // dropped.
        QStringList first = line(QStringLiteral("1"), QStringLiteral("PARACETAMOL 500MG O'BRIEN"),
                                 QStringLiteral("12ABC"), QStringLiteral("1.20"));
        // Together with the 12.5 of the second line this shows how halves are rounded to whole
        // packings, namely to the even neighbour: 13.5 gives 14 and 12.5 gives 12.
        first[RIVCol::Packing] = QStringLiteral("13.5");
        first[RIVCol::DDate] = QStringLiteral("12/30/1899");
        first[RIVCol::Generic] = QStringLiteral("*");
        first[RIVCol::Remarks] = QStringLiteral("  URGENT ");
        // These fields are filled in each form, but only the forms with 22 or more arguments store
        // them; in the others they read back as 0.
        first[RIVCol::StockUsed] = QStringLiteral("4.00");
        first[RIVCol::ReOrder] = QStringLiteral("9.50");
        // The trailing blank is trimmed on saving. The number is given in each form as well, yet
        // kept only in request-order mode.
        first[RIVCol::DocNum] = QStringLiteral("RO-0001 ");
        first[RIVCol::TLocID] = QStringLiteral("5");
        QStringList second = line(QStringLiteral("2"), QStringLiteral("AMOXICILLIN"),
                                  QStringLiteral("-3"), QStringLiteral("3.5"));
        second[RIVCol::Packing] = QStringLiteral("12.5");
        second[RIVCol::DDate] = QStringLiteral("11/15/2026");
        second[RIVCol::DQty] = QStringLiteral("100");

        // Checks the length of the argument list by itself, so that a wrong form is told apart
        // from a failing save.
        EXPECT_EQ(rivLineArguments(first, 1, rivVariant()).size(), form.arguments);
        const double number = stored({first, second});
        ASSERT_GT(number, 0);

        Recordset h = searchRIVHeader(conn(), number);
        ASSERT_FALSE(h.isEOF());
        // Without a typed number the requisition shows its record number, padded with zeros to
        // eight digits: 7 would read 00000007.
        EXPECT_EQ(h.text(QStringLiteral("RIV #")),
                  QStringLiteral("%1").arg(qint64(number), 8, 10, QLatin1Char('0')));
        EXPECT_EQ(h.text(QStringLiteral("LocationID")), QStringLiteral("1"));
        EXPECT_EQ(h.text(QStringLiteral("Location")), QStringLiteral("CENTRAL SUPPLY WAREHOUSE"));
        EXPECT_EQ(h.text(QStringLiteral("Purpose")), QStringLiteral("WARD RESTOCKING"));
        EXPECT_EQ(h.text(QStringLiteral("OrderStatus")), QStringLiteral("U"));
        // No decision on approval yet reads as null, which is not the same as 0.
        EXPECT_TRUE(h.isNull(QStringLiteral("Approved")));

        Recordset d = searchRIVDetails(conn(), number);
        ASSERT_EQ(d.RecordCount(), 2);
        EXPECT_EQ(d.text(QStringLiteral("Description")),
                  QStringLiteral("PARACETAMOL 500MG O'BRIEN"));
        EXPECT_EQ(d.number(QStringLiteral("Qty")), 12);
        EXPECT_EQ(d.integer(QStringLiteral("Packing")), 14);
        // The date 12/30/1899 does not come back as entered but as the first of January 1900; an
        // ordinary date, as in the second line, is kept.
        EXPECT_EQ(d.date(QStringLiteral("DDate")), QDate(1900, 1, 1));
        EXPECT_TRUE(d.flag(QStringLiteral("Generic")));
        EXPECT_EQ(d.text(QStringLiteral("Remarks")), QStringLiteral("URGENT"));
        EXPECT_EQ(d.number(QStringLiteral("StockUsed")), form.arguments >= 22 ? 4 : 0);
        EXPECT_EQ(d.number(QStringLiteral("ReOrder")), form.arguments >= 22 ? 9.5 : 0);
        EXPECT_EQ(d.text(QStringLiteral("Docnum")),
                  form.requestOrder ? QStringLiteral("RO-0001") : QString());
        d.MoveNext();
        // The save itself takes a negative quantity; refusing it is up to rivSaveProblem, which
        // this test does not call.
        EXPECT_EQ(d.number(QStringLiteral("Qty")), -3);
        EXPECT_EQ(d.integer(QStringLiteral("Packing")), 12);
        EXPECT_EQ(d.date(QStringLiteral("DDate")), QDate(2026, 11, 15));
        EXPECT_EQ(d.number(QStringLiteral("dQty")), 100);
        EXPECT_FALSE(d.flag(QStringLiteral("Generic")));

        // A second save of the same requisition rewrites it under its number.
        RIVHeaderInput again = header();
        // A record number in the header turns the save into a rewrite of that requisition instead
        // of a new one.
        again.RecordNumber = number;
        again.RIVNumber = h.text(QStringLiteral("RIV #"));
        again.Purpose = QStringLiteral("CHANGED");
        EXPECT_EQ(saveRequisition(conn(), again, {second}, rivVariant()), number);
        // Still one header, and one line instead of two: the lines of the first save are replaced,
        // not added to.
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvRIVHeader")).toInt(), 1);
        EXPECT_EQ(searchRIVDetails(conn(), number).RecordCount(), 1);
        EXPECT_EQ(searchRIVHeader(conn(), number).text(QStringLiteral("Purpose")),
                  QStringLiteral("CHANGED"));
        hospital().ClientName.clear();
    }
}

TEST_F(RequisitionRecords, NumbersFollowOneAnotherAndATypedNumberStays)
{
    const double a = stored({line(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1"))});
    RIVHeaderInput typed = header();
    typed.RIVNumber = QStringLiteral("PR-2026-77");
    typed.ApprovedBy = QStringLiteral("D");
    // A typed number is only what the requisition shows. The record number still runs on, so this
    // one is the previous plus 1.
    const double b = saveRequisition(
        conn(), typed, {line(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1"))},
        rivVariant());
    EXPECT_EQ(b, a + 1);
    Recordset h = searchRIVHeader(conn(), b);
    EXPECT_EQ(h.text(QStringLiteral("RIV #")), QStringLiteral("PR-2026-77"));
    // With ApprovedBy set to D, Approved is stored as 0; in the test above, with the header as
    // header() gives it, the column is null.
    EXPECT_EQ(h.integer(QStringLiteral("Approved"), -1), 0);
}

TEST_F(RequisitionRecords, SaveChecksInOrder)
{
    // A set of lines and the message expected for it; an empty message means that the lines may be
    // saved.
    struct Case {
        const char *name;
        QList<QStringList> lines;
        QString message;
    };
    const QStringList good = line(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("5"));
    // Only a first line without a description counts as an empty list, even if a complete line
    // follows. Empty, 0.00 and X1 all have the value zero and share one message, whereas -1 has a
    // message of its own, and 12abc passes as 12.
    const QList<Case> cases{
        {"first line without a description",
         {line(QString(), QString(), QStringLiteral("5")), good},
         QStringLiteral("No items in list")},
        {"a later line without a description",
         {good, line(QStringLiteral("2"), QStringLiteral("  "), QStringLiteral("5"))},
         QStringLiteral("Please fill all descriptions in the list.")},
        {"an empty quantity",
         {good, line(QStringLiteral("2"), QStringLiteral("B"), QString())},
         QStringLiteral("Please fill all quantities in the list.")},
        {"a zero with decimals",
         {line(QStringLiteral("2"), QStringLiteral("B"), QStringLiteral("0.00"))},
         QStringLiteral("Please fill all quantities in the list.")},
        {"text without a number",
         {line(QStringLiteral("2"), QStringLiteral("B"), QStringLiteral("X1"))},
         QStringLiteral("Please fill all quantities in the list.")},
        {"a negative quantity",
         {line(QStringLiteral("2"), QStringLiteral("B"), QStringLiteral("-1"))},
         QStringLiteral("A quantity below zero cannot be requested.")},
        {"complete lines",
         {good, line(QStringLiteral("2"), QStringLiteral("B"), QStringLiteral("12abc"))},
         QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rivSaveProblem(c.lines), c.message) << c.name;
}

TEST_F(RequisitionRecords, AFailedSaveStoresNothing)
{
    QStringList bad = line(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1"));
    // Read while the tables are still complete, so that the save is the only call that can meet
    // the missing table.
    RIVVariant variant = rivVariant();
    // The header is stored, then the lines fail: the header goes with them.
    conn().execute(QStringLiteral("ALTER TABLE tbInvRIVDetails RENAME TO tbInvRIVDetails_Away"));
    // An EXPECT rather than an ASSERT lets the test go on if nothing is thrown, so the table gets
    // its name back in either case.
    EXPECT_THROW(saveRequisition(conn(), header(), {bad}, variant), DbError);
    conn().execute(QStringLiteral("ALTER TABLE tbInvRIVDetails_Away RENAME TO tbInvRIVDetails"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvRIVHeader")).toInt(), 0);
}

TEST_F(RequisitionRecords, PostAndCancelReadTheStatusAgain)
{
    // Two open requisitions: the first is posted and then refuses further changes, the second is
    // cancelled and can then no longer be posted.
    const double a = stored({line(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1"))});
    const double b = stored({line(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1"))});
    EXPECT_EQ(postRequisition(conn(), a, false), RIVStatusOutcome::Done);
    EXPECT_EQ(rivStatus(conn(), a), QStringLiteral("P"));
    // Another workstation posted it: a second post and a cancel both refuse.
    EXPECT_EQ(postRequisition(conn(), a, false), RIVStatusOutcome::AlreadyPosted);
    EXPECT_EQ(cancelRequisition(conn(), a, QStringLiteral("ADMIN"), false),
              RIVStatusOutcome::AlreadyPosted);
    EXPECT_EQ(rivStatus(conn(), a), QStringLiteral("P"));
    EXPECT_EQ(cancelRequisition(conn(), b, QStringLiteral("ADMIN"), false), RIVStatusOutcome::Done);
    EXPECT_EQ(rivStatus(conn(), b), QStringLiteral("D"));
    // A cancelled requisition still exists with status D, so the answer is NotOpen; a number
    // without any record, such as 999, gives Missing.
    EXPECT_EQ(postRequisition(conn(), b, false), RIVStatusOutcome::NotOpen);
    EXPECT_EQ(postRequisition(conn(), 999, false), RIVStatusOutcome::Missing);
}

TEST_F(RequisitionRecords, PostingConsolidatesTheRequestOrdersLines)
{
    requestOrderMode();
    // Three request orders with four lines: item 1 in the first, items 1 and 2 in the second, item
    // 2 in the third. Item 1 thus comes from two orders and is the one to be merged.
    addRequestOrder(QStringLiteral("RO-LONG-NUMBER-000001"), QStringLiteral("1"), 10);
    addRequestOrder(QStringLiteral("RO-LONG-NUMBER-000002"), QStringLiteral("1"), 20);
    addRequestOrder(QStringLiteral("RO-LONG-NUMBER-000002"), QStringLiteral("2"), 5);
    addRequestOrder(QStringLiteral("RO-LONG-NUMBER-000003"), QStringLiteral("2"), 7);
    EXPECT_TRUE(requestOrdersOpen(conn()));
    // Builds a requisition line that names its request order and target location; a line without
    // them, like item 3 below, stands for goods no order asked for.
    auto fromRO = [](const QString &item, const QString &qty, const QString &doc,
                     const QString &cost) {
        QStringList l = line(item, QStringLiteral("ITEM ") + item, qty, cost);
        l[RIVCol::DocNum] = doc;
        l[RIVCol::TLocID] = QStringLiteral("5");
        return l;
    };
    const double number =
        stored({fromRO(QStringLiteral("1"), QStringLiteral("10"),
                       QStringLiteral("RO-LONG-NUMBER-000001"), QStringLiteral("1.10")),
                fromRO(QStringLiteral("2"), QStringLiteral("5"),
                       QStringLiteral("RO-LONG-NUMBER-000002"), QStringLiteral("3")),
                fromRO(QStringLiteral("1"), QStringLiteral("20"),
                       QStringLiteral("RO-LONG-NUMBER-000002"), QStringLiteral("1.25")),
                line(QStringLiteral("3"), QStringLiteral("ITEM 3"), QStringLiteral("4"))});
    // The second request order's item 2 and the third's are still open.
    EXPECT_TRUE(requestOrdersOpen(conn()));
    // The last argument asks for the request-order handling, which merges lines of the same item
    // and updates the orders.
    ASSERT_EQ(postRequisition(conn(), number, true), RIVStatusOutcome::Done);

    Recordset d = searchRIVDetails(conn(), number);
    // Four lines become three. Item 1 holds 10 + 20 = 30 at 1.25, the cost of its second line, and
    // not the weighted average, which would be (11 + 25) / 30 = 1.20.
    ASSERT_EQ(d.RecordCount(), 3);
    EXPECT_EQ(d.text(QStringLiteral("ItemID")), QStringLiteral("1"));
    EXPECT_EQ(d.number(QStringLiteral("Qty")), 30);
    EXPECT_EQ(d.number(QStringLiteral("UnitCost")), 1.25);
    // Every reference is kept, however long the list.
    EXPECT_EQ(d.text(QStringLiteral("Docnum")),
              QStringLiteral("RO-LONG-NUMBER-000001 ,RO-LONG-NUMBER-000002"));
    // The target locations are joined in step with the order numbers, one for each merged line, so
    // the same location appears twice.
    EXPECT_EQ(d.text(QStringLiteral("tlocid")), QStringLiteral("5 ,5"));
    d.MoveNext();
    EXPECT_EQ(d.text(QStringLiteral("Docnum")), QStringLiteral("RO-LONG-NUMBER-000002"));
    d.MoveNext();
    EXPECT_EQ(d.text(QStringLiteral("ItemID")), QStringLiteral("3"));
    // A line that came from no request order keeps an empty reference.
    EXPECT_EQ(d.text(QStringLiteral("Docnum")), QString());

    // Sorted by document and item, so the rows are: first order item 1, second order items 1 and
    // 2, third order item 2.
    const Recordset ro =
        conn().query(QStringLiteral("SELECT DocumentNumber, ItemID, ApprovedQty, Status FROM "
                                    "tbInvRequestOrder ORDER BY DocumentNumber, ItemID"));
    const QList<QVariantList> rows = ro.rows();
    ASSERT_EQ(rows.size(), 4);
    // Each order line is approved for its own share, 10, 20 and 5, although the requisition now
    // shows 30 for item 1. The third order was not taken, so its status stays null.
    EXPECT_EQ(NumVal(rows[0][2]), 10);
    EXPECT_EQ(rows[0][3].toString(), QStringLiteral("P"));
    EXPECT_EQ(NumVal(rows[1][2]), 20);
    EXPECT_EQ(NumVal(rows[2][2]), 5);
    EXPECT_TRUE(rows[3][3].isNull());
    // Only the third request order still waits, merged lines or not.
    EXPECT_TRUE(requestOrdersOpen(conn()));
    // Changes the type of the only order still waiting. Orders of type 1 are not counted as open,
    // so none is left although its status is still null.
    conn().execute(QStringLiteral(
        "UPDATE tbInvRequestOrder SET ReqType = 1 WHERE DocumentNumber = 'RO-LONG-NUMBER-000003'"));
    EXPECT_FALSE(requestOrdersOpen(conn()));
}

TEST_F(RequisitionRecords, CancelOpensTheRequestOrdersAgain)
{
    requestOrderMode();
    addRequestOrder(QStringLiteral("RO1"), QStringLiteral("1"), 10);
    // Marks the order as taken by SQL, so that the cancel has something to undo without a posting
    // first.
    conn().execute(QStringLiteral("UPDATE tbInvRequestOrder SET Status = 'P'"));
    QStringList l = line(QStringLiteral("1"), QStringLiteral("ITEM"), QStringLiteral("10"));
    l[RIVCol::DocNum] = QStringLiteral("RO1");
    l[RIVCol::TLocID] = QStringLiteral("5");
    const double number = stored({l});
    // The order asks for 10 and the saved requisition takes all 10. Passing that requisition's
    // number leaves its own lines out, so 10 remain, as is needed when it is edited; without it
    // the remainder is 10 - 10 = 0.
    EXPECT_EQ(roQtyRemaining(conn(), QStringLiteral("1"), QStringLiteral("RO1"),
                             QStringLiteral("1"), number, true)
                  .toDouble(),
              10);
    EXPECT_EQ(roQtyRemaining(conn(), QStringLiteral("1"), QStringLiteral("RO1"),
                             QStringLiteral("1"), 0, false)
                  .toDouble(),
              0);
    // An order that does not exist gives null, so a caller can tell it from one that is used up,
    // which gives 0.
    EXPECT_TRUE(roQtyRemaining(conn(), QStringLiteral("1"), QStringLiteral("RO9"),
                               QStringLiteral("1"), 0, false)
                    .isNull());
    ASSERT_EQ(cancelRequisition(conn(), number, QStringLiteral("ADMIN"), true),
              RIVStatusOutcome::Done);
    // A null status is what an untaken order has, so it can be requested again. The requisition
    // itself records who cancelled it.
    EXPECT_TRUE(conn().scalar(QStringLiteral("SELECT Status FROM tbInvRequestOrder")).isNull());
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT UserID FROM tbInvRIVHeader")).toString(),
              QStringLiteral("ADMIN"));
}

// In request-order mode the save checks each line again as the entry window checked its
// quantity, with the request-order and plan lines locked: another workstation's requisition
// that took the request order's remainder, or a receipt that lowered the plan, meanwhile
// refuses the line with the window's warning, and nothing of the requisition is written.
TEST_F(RequisitionRecords, RequestOrderLinesAreCheckedAgainWhenSaved)
{
    requestOrderMode();
    conn().execute(
        QStringLiteral("UPDATE tbInvLocation SET isConsolidatePPMP = 0 WHERE LocationID = '1'"));
    // Removes any plan already there, so that the figures inserted below are the only ones the
    // checks can find.
    clear({"tbInvAPPDetails", "tbInvAPPHeader"});
    conn().execute(QStringLiteral("INSERT INTO tbInvAPPHeader (RecordNumber, LocationID, "
                                  "Transdate, Status) VALUES (1, '1', :d, 'P')"),
                   {{QStringLiteral("d"), QDateTime(Clock::today(), QTime(8, 0))}});
    // Item 2 is the telling one: its plan quantity is 100 but only 50 are left for ordering, and
    // the warning further down quotes the forOrder figure.
    conn().execute(QStringLiteral("INSERT INTO tbInvAPPDetails (RecordNumber, ItemID, Quantity, "
                                  "forOrder) VALUES (1, '1', 100, 100), (1, '2', 100, 50), "
                                  "(1, '3', 100, 100)"));
    // The remainders that the cases below use up: 30 of item 1 in RO-A and 8 in RO-B.
    addRequestOrder(QStringLiteral("RO-A"), QStringLiteral("1"), 30);
    addRequestOrder(QStringLiteral("RO-B"), QStringLiteral("1"), 8);
    const auto fromRO = [](const char *doc, const char *qty) {
        QStringList l = line(QStringLiteral("1"), QStringLiteral("ITEM 1"), QLatin1String(qty));
        l[RIVCol::DocNum] = QLatin1String(doc);
        l[RIVCol::TLocID] = QStringLiteral("5");
        return l;
    };
    // Saves as a new requisition, since header() is used without a record number being set, on
    // whichever connection plays the workstation.
    const auto saveOn = [this](Connection &c, const QList<QStringList> &lines) {
        return saveRequisition(c, header(), lines, rivVariant());
    };
    const auto refused = [](const std::function<void()> &saving, const QString &message) {
        try {
            saving();
            // Reached only when the save returns normally, which is the failure here. An exception
            // of another type is not caught and fails the test as well.
            ADD_FAILURE() << "saved";
        } catch (const Requisitions::PlanRefusal &e) {
            EXPECT_EQ(e.message(), message);
            EXPECT_EQ(e.line(), 1);
        }
    };
    const auto requisitions = [this] {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvRIVHeader")).toInt();
    };
    // A line that passes the checks. As the first of each refused save it would show up in the
    // table if part of the requisition were written.
    const QStringList plain =
        line(QStringLiteral("3"), QStringLiteral("ITEM 3"), QStringLiteral("1"));
    // A separate session on the same database, standing in for the other workstation.
    const std::unique_ptr<Connection> other = Connection::open(db.setting());

    // Both typed while RO-A showed 30 left; the other workstation saved first.
    saveOn(*other, {fromRO("RO-A", "20")});
    refused(
        [&] {
            // 30 - 20 leaves 10 in RO-A, so 15 no longer fits, though it would have when it was
            // typed.
            saveOn(conn(), {plain, fromRO("RO-A", "15")});
        },
        QStringLiteral("Exceeds remaining RO quantity!\nRO Qty: 10"));
    // The one header is the other workstation's; the refused save added none.
    EXPECT_EQ(requisitions(), 1);

    // Typed while the plan showed 50; a receipt lowered it meanwhile.
    other->execute(QStringLiteral("UPDATE tbInvAPPDetails SET forOrder = 30 WHERE ItemID = '2'"));
    refused(
        [&] {
            // 40 would have fitted into the former 50 but exceeds the 30 that are left.
            saveOn(conn(), {plain, line(QStringLiteral("2"), QStringLiteral("ITEM 2"),
                                        QStringLiteral("40"))});
        },
        QStringLiteral("Insufficient PPMP!\nPPMP: 30"));
    EXPECT_EQ(requisitions(), 1);

    // Two workstations saving at the same moment, one of them a requisition saved before: the
    // second waits for the first's lines.
    RIVHeaderInput edited = header();
    // The save also fills LoadedVersion through the pointer, so the later rewrite presents the
    // version it just stored.
    edited.RecordNumber =
        saveRequisition(*other, edited, {plain}, rivVariant(), &edited.LoadedVersion);
    edited.RIVNumber = rivNumberOf(conn(), edited.RecordNumber);
    {
        // Keeps the save below uncommitted, so its changes and the locks on the lines of RO-B last
        // until the commit.
        Transaction tx(conn());
        saveOn(conn(), {fromRO("RO-B", "6")});
        // Runs the first function on a further connection while the transaction is open, and the
        // second one ends the transaction, so the waiting save can go on.
        whileHeldElsewhere(
            db.setting(),
            [&](Connection &c) {
                refused(
                    [&] {
                        // The result depends on the waiting: before the commit RO-B would show 8
                        // and 5 would fit, but afterwards 8 - 6 = 2 are left and the line is
                        // refused.
                        saveRequisition(c, edited, {plain, fromRO("RO-B", "5")}, rivVariant());
                    },
                    QStringLiteral("Exceeds remaining RO quantity!\nRO Qty: 2"));
            },
            [&] { tx.commit(); });
    }
    // The three are the 20 from RO-A, the edited requisition and the 6 from RO-B.
    EXPECT_EQ(requisitions(), 3);
    // The refused rewrite leaves the edited requisition with the single line it had; its old lines
    // are not lost on the way.
    EXPECT_EQ(searchRIVDetails(conn(), edited.RecordNumber).RecordCount(), 1);
}

} // namespace
