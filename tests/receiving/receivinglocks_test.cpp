#include "adjustments/adjustmentsave.h"
#include "adjustments/returnsave.h"
#include "kits/conversion.h"
#include "kits/kits.h"
#include "masterdata/items/clsitemmaster.h"
#include "masterdata/items/itemsave.h"
#include "masterdata/itemwindow/procedures.h"
#include "platform/base/stalerecord.h"
#include "platform/db/connection.h"
#include "platform/db/transactionwatch.h"
#include "platform/forms/messageservice.h"
#include "pricing/locationprices.h"
#include "receiving/receivingdocument.h"
#include "stock/card/stockledger.h"
#include "support/booksaudit.h"
#include "support/holdingwatch.h"
#include "support/secondsession.h"
#include "support/testdatabase.h"
#include "transfers/procedures.h"
#include "transfers/transferdocument.h"
#include "transfers/transferposting.h"

#include <gtest/gtest.h>

#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <tuple>

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// A receipt posted at one workstation while others post the same items: the store "L1", the
// ward "L2" and a clinic "L3"; items X and Y at 5 (the master's average), 20 of each at the
// store and at the ward, none at the clinic.
class ReceivingLocksTest : public ::testing::Test
{
protected:
    ReceivingLocksTest() : db(TestDatabase::SchemaOnly)
    {
        c().execute(s("INSERT INTO tbInvLocation (LocationID, Location, Status, RRPrefix, "
                      "WDCounter) VALUES ('L1', 'STORE', 'A', 'RA-', 0), ('L2', 'WARD', 'A', "
                      "'RB-', 0), ('L3', 'CLINIC', 'A', 'RC-', 0)"));
        c().execute(s("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, Packing, AverageCost, "
                      "ListCost) VALUES ('X', 'ITEM X', 'X', 1, 5, 5), ('Y', 'ITEM Y', 'Y', 1, 5, "
                      "5)"));
        c().execute(s("INSERT INTO tbHospitalInfo (Company, IsCanConvert) VALUES ('H', 0)"));
        for (const char *location : {"L1", "L2", "L3"})
            for (const char *item : {"X", "Y"})
                c().execute(s("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand, "
                              "Markup_In, Markup_Out) VALUES (:l, :i, 0, 20, 25, 25)"),
                            {{s("l"), s(location)}, {s("i"), s(item)}});
        start(false);
    }
    Connection &c() { return db.conn(); }

    // Starts again from `held` (20) of each item at the store and at the ward, none at the
    // clinic, at the master's 5; with `isCanConvert` the locations keep their own average, each
    // holding its stock at `average` (null: valued at the master's).
    void start(bool isCanConvert, const QVariant &average = QVariant(), double held = 20)
    {
        c().execute(s("UPDATE tbHospitalInfo SET IsCanConvert = :f"),
                    {{s("f"), isCanConvert ? 1 : 0}});
        c().execute(s("UPDATE tbInvMaster SET AverageCost = 5"));
        c().execute(s("UPDATE tbInvent SET OnHand = CASE WHEN LocationID = 'L3' THEN 0 ELSE :q "
                      "END, AverageCost = :a"),
                    {{s("a"), average}, {s("q"), held}});
        // Opening stock: the card starts anew with it.
        c().execute(s("DELETE FROM tbInvStockCard"));
    }
    // A receipt of `lines` (item, quantity, what they cost in all) at `location`, saved.
    qint64 saveReceipt(const char *location,
                       const QList<std::tuple<const char *, double, double>> &lines)
    {
        return saveReceipt(c(),
                           c().scalar(s("SELECT COALESCE(MAX(RecordNumber), 0) + 1 FROM "
                                        "tbInvRRHeader"))
                               .toLongLong(),
                           location, lines);
    }
    static qint64 saveReceipt(Connection &conn, qint64 r, const char *location,
                              const QList<std::tuple<const char *, double, double>> &lines)
    {
        conn.execute(s("INSERT INTO tbInvRRHeader (RecordNumber, SummaryCode, LocationID, "
                       "SupplierID, TransDate, TransNum) VALUES (:r, 'PU', :l, '1', :t, :n)"),
                     {{s("r"), r},
                      {s("l"), s(location)},
                      {s("t"), QDateTime(QDate(2026, 3, 2), QTime(9, 0))},
                      {s("n"), s("INV-%1").arg(r)}});
        for (const auto &[item, quantity, total] : lines)
            conn.execute(s("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, Packing, "
                           "NetCost, TotalNetCost, AverageCost) VALUES (:r, :i, :q, 1, :n, :t, 5)"),
                         {{s("r"), r},
                          {s("i"), s(item)},
                          {s("q"), quantity},
                          {s("n"), total / quantity},
                          {s("t"), total}});
        return r;
    }
    // Posted under the settings the database holds (start, storeSwitch).
    static std::function<void(Connection &)> receiving(qint64 record)
    {
        return [=](Connection &conn) {
            ReceivingPostSettings st;
            st.EmployeeCode = s("E2");
            // Carded at the posting's moment (switch 239), as the counts and the transfers are:
            // a receipt dated before a count it came after would be held by that count.
            st.switches.insert(s("239"));
            QString refusal;
            if (postReceiving(conn, record, st, &refusal) != ReceivingPostResult::Posted)
                throw AppError(AppError::ErrorBase, s("test"),
                               s("the receipt was not posted: ") + refusal);
        };
    }
    qint64 saveTransfer(const char *from, const char *to, const char *item, double quantity)
    {
        return saveTransfer(c(), from, to, item, quantity);
    }
    static qint64 saveTransfer(Connection &conn, const char *from, const char *to, const char *item,
                               double quantity)
    {
        TransferDocument d;
        d.TransNum = s("NEW");
        d.LocationID = s(from);
        d.TargetLocationID = s(to);
        TransferLine l;
        l.ItemID = s(item);
        l.Quantity = quantity;
        l.UnitCost = l.AverageCost = 1;
        d.lines << l;
        TransferSaveSettings settings;
        settings.EmployeeCode = s("E1");
        settings.today = QDate(2026, 3, 7);
        return ::saveTransfer(conn, d, settings);
    }
    static std::function<void(Connection &)> transferring(qint64 record)
    {
        return [=](Connection &conn) {
            TransferPostSettings p;
            p.EmployeeCode = s("E3");
            if (postTransfer(conn, record, p).result != PostResult::Posted)
                throw AppError(AppError::ErrorBase, s("test"), s("the transfer was not posted"));
        };
    }
    // A third workstation holds `row` (a query of one row) until `release`; the first flow
    // comes while it holds it and waits, the second comes once the first waits. Both must end
    // without a failure.
    void bothCommit(const char *row, const std::function<void(Connection &)> &first,
                    const std::function<void(Connection &)> &second)
    {
        const std::unique_ptr<Connection> holder = Connection::open(db.setting());
        holder->BeginTrans();
        holder->query(s(row) + s(" FOR UPDATE"));
        OtherWorkstation one(db.setting(), first);
        one.waitUntilWaiting(c());
        OtherWorkstation two(db.setting(), second);
        two.waitUntilWaiting(c());
        holder->RollbackTrans();
        EXPECT_EQ(one.finish().toStdString(), "");
        EXPECT_EQ(two.finish().toStdString(), "");
    }
    // The hospital's value of the item: each location's on hand at what it holds it at.
    double books(const char *item)
    {
        return c()
            .scalar(s("SELECT SUM(COALESCE(i.OnHand, 0) * COALESCE(v.AverageCost, 0)) FROM "
                      "tbInvent i JOIN vwInvStockCost v ON v.LocationID = i.LocationID AND "
                      "v.ItemID = i.ItemID WHERE i.ItemID = :i"),
                    {{s("i"), s(item)}})
            .toDouble();
    }
    double hospitalOnHand(const char *item)
    {
        return c()
            .scalar(s("SELECT SUM(COALESCE(OnHand, 0)) FROM tbInvent WHERE ItemID = :i"),
                    {{s("i"), s(item)}})
            .toDouble();
    }
    double master(const char *item)
    {
        return c()
            .scalar(s("SELECT AverageCost FROM tbInvMaster WHERE ItemID = :i"), {{s("i"), s(item)}})
            .toDouble();
    }
    double onHand(const char *location, const char *item)
    {
        return c()
            .scalar(s("SELECT OnHand FROM tbInvent WHERE LocationID = :l AND ItemID = :i"),
                    {{s("l"), s(location)}, {s("i"), s(item)}}, -1.0)
            .toDouble();
    }

    TestDatabase db;
};

// Two receipts of one item at two locations wait for its master row, which a third workstation
// holds: the second to get it folds its goods over the hospital's stock as the first left it,
// so the books grow by exactly what both brought, under either setting, and the master's
// average is the hospital's value over its on hand.
TEST_F(ReceivingLocksTest, TwoReceiptsOfOneItemAtOnceBothCount)
{
    if (!c().isPostgres())
        GTEST_SKIP() << "SQLite's transaction holds the whole database";
    for (const bool isCanConvert : {false, true}) {
        SCOPED_TRACE(isCanConvert ? "locations keep their own" : "one average");
        start(isCanConvert, isCanConvert ? QVariant(5.0) : QVariant());
        const double before = books("X");
        const double held = hospitalOnHand("X");
        bothCommit("SELECT ItemID FROM tbInvMaster WHERE ItemID = 'X'",
                   receiving(saveReceipt("L2", {{"X", 10, 1000}})),
                   receiving(saveReceipt("L1", {{"X", 10, 100}})));
        EXPECT_NEAR(books("X") - before, 1100, 1e-3);
        EXPECT_DOUBLE_EQ(hospitalOnHand("X"), held + 20);
        EXPECT_NEAR(master("X"), books("X") / hospitalOnHand("X"), 1e-3);
    }
}

// A receipt of X and Y at the store and a price update marked X at the clinic and Y at the
// store lock what the other needs. Both lock item by item, each item's rows and then its master
// row, so in whichever order they come the second waits for the first and both commit. The
// third workstation holds a row that keeps both under way until it lets go.
TEST_F(ReceivingLocksTest, AReceiptAndAPriceUpdateOfCrossedItemsBothCommit)
{
    if (!c().isPostgres())
        GTEST_SKIP() << "SQLite's transaction holds the whole database";
    const struct {
        bool receiptFirst;
        const char *held;
    } cases[] = {
        {false, "SELECT ItemID FROM tbInvMaster WHERE ItemID = 'X'"},
        {true, "SELECT ItemID FROM tbInvent WHERE LocationID = 'L1' AND ItemID = 'Y'"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.receiptFirst ? "the receipt first" : "the price update first");
        start(false);
        // At the master's 5, so that the receipt moves no average the prices are computed from:
        // a proposal the receipt has made stale is refused, not waited for.
        const qint64 record = saveReceipt("L1", {{"X", 5, 25}, {"Y", 5, 25}});
        c().execute(s("DELETE FROM tbInvProposedPrice"));
        c().execute(
            s("INSERT INTO tbInvProposedPrice (PriceKind, LocationID, ItemID, NewPriceIn, "
              "NewPriceOut, BasisVersion, BasisRead, BasisAverageCost, BasisListCost, "
              "BasisPacking, BasisMarkupIn, BasisMarkupOut, BasisPriceIn, BasisPriceOut) SELECT "
              ":k, I.LocationID, I.ItemID, 77, 88, I.RowVersion, 1, M.AverageCost, M.ListCost, "
              "M.Packing, I.Markup_In, I.Markup_Out, I.SellingPriceIn, I.SellingPriceOut FROM "
              "tbInvent I JOIN tbInvMaster M ON M.ItemID = I.ItemID WHERE (I.LocationID = 'L3' AND "
              "I.ItemID = 'X') OR (I.LocationID = 'L1' AND I.ItemID = 'Y')"),
            {{s("k"), qint16(PriceList::Regular)}});
        const auto update = [](Connection &conn) {
            if (!updateSellingPrices(conn, PriceList::Regular, true,
                                     {{s("L3"), s("X"), s("Y")}, {s("L1"), s("Y"), s("Y")}},
                                     s("E3"), s("S3")))
                throw AppError(AppError::ErrorBase, s("test"), s("no price was updated"));
        };
        const auto receipt = receiving(record);
        if (k.receiptFirst)
            bothCommit(k.held, receipt, update);
        else
            bothCommit(k.held, update, receipt);
        EXPECT_DOUBLE_EQ(onHand("L1", "X"), 25);
        EXPECT_DOUBLE_EQ(onHand("L1", "Y"), 25);
        EXPECT_DOUBLE_EQ(c().scalar(s("SELECT SellingPriceIn FROM tbInvent WHERE LocationID = "
                                      "'L3' AND ItemID = 'X'"))
                             .toDouble(),
                         77);
    }
}

// A receipt or a conversion into an item at the store writes the item's rows at other
// locations: switch 215 sets every location's average to the master's, and where locations
// keep their own those valued at the master's keep what they held the item at when it moves. A
// transfer of the item from the ward to the clinic locks those rows: in whichever order the two
// come, the second waits for the first and both commit, and the books grow by what came in.
TEST_F(ReceivingLocksTest, APostingIntoTheMasterAndATransferBetweenTwoOtherLocationsBothCommit)
{
    if (!c().isPostgres())
        GTEST_SKIP() << "SQLite's transaction holds the whole database";
    enum Flow { Switch215, Receipt, Conversion };
    const char *const master = "SELECT ItemID FROM tbInvMaster WHERE ItemID = 'X'";
    const char *const clinic =
        "SELECT ItemID FROM tbInvent WHERE LocationID = 'L3' AND ItemID = 'X'";
    const struct {
        const char *name;
        Flow flow;
        bool postingFirst;
        const char *held;
        double brought;
        double atStore;
    } cases[] = {
        {"switch 215, the receipt first", Switch215, true, master, 0, 30},
        {"switch 215, the transfer first", Switch215, false, clinic, 0, 30},
        {"a receipt, the receipt first", Receipt, true, master, 1000, 30},
        {"a receipt, the transfer first", Receipt, false, clinic, 1000, 30},
        {"a conversion, the conversion first", Conversion, true, master, 0, 22},
        {"a conversion, the transfer first", Conversion, false, clinic, 0, 22},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        // The ward holds its stock at the master's; the store at its own.
        start(true);
        c().execute(s("UPDATE tbInvent SET AverageCost = 5 WHERE LocationID = 'L1'"));
        const double before = books("X") + books("Y");
        std::function<void(Connection &)> posting;
        if (k.flow == Conversion)
            posting = [](Connection &conn) {
                ItemConversion one;
                one.SourceItemID = s("Y");
                one.TargetItemID = s("X");
                one.LocationID = s("L1");
                one.Reference = s("DocNum -1");
                one.QtyTransferred = 2;
                one.QtyReceived = 2;
                one.UserID = s("E2");
                Transaction tx(conn);
                sp_Inv_Update_ItemToItemWithdrawal(conn, one);
                tx.commit();
            };
        else {
            c().execute(s("DELETE FROM tbInvSwitch WHERE IDKey = '215'"));
            c().execute(s("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('215', :v)"),
                        {{s("v"), k.flow == Switch215 ? 1 : 0}});
            posting = receiving(saveReceipt("L1", {{"X", 10, 1000}}));
        }
        const auto transfer = transferring(saveTransfer("L2", "L3", "X", 2));
        if (k.postingFirst)
            bothCommit(k.held, posting, transfer);
        else
            bothCommit(k.held, transfer, posting);
        EXPECT_DOUBLE_EQ(onHand("L3", "X"), 2);
        EXPECT_DOUBLE_EQ(onHand("L1", "X"), k.atStore);
        // Switch 215 revalues the hospital's stock, as it is asked to.
        if (k.flow != Switch215)
            EXPECT_NEAR(books("X") + books("Y") - before, k.brought, 1e-3);
    }
}

// The clinic holds no X and no average of its own. A transfer out of it, still open, leaves it
// owing X, valued at the master's. A receipt of X and Y at the store locks its rows meanwhile,
// waits for X's master row, gets it once the transfer commits and waits again for Y's, which a
// third workstation holds; a second transfer out of the clinic then locks the clinic's row and
// waits for X's master. The receipt moves X's master, so the clinic, now valued at it, keeps
// what it held X at: a row it must have locked with its own, before the master, or it waits for
// the second transfer while that one waits for it.
TEST_F(ReceivingLocksTest, ARowThatComesToBeValuedAtTheMastersWhileAReceiptWaitsIsLockedByIt)
{
    if (!c().isPostgres())
        GTEST_SKIP() << "SQLite's transaction holds the whole database";
    start(true);
    c().execute(s("UPDATE tbInvent SET AverageCost = 5 WHERE LocationID <> 'L3'"));
    const double before = books("X") + books("Y");
    const auto receipt = receiving(saveReceipt("L1", {{"X", 10, 1000}, {"Y", 5, 50}}));
    const auto first = transferring(saveTransfer("L3", "L2", "X", 4));
    const auto second = transferring(saveTransfer("L3", "L2", "X", 1));

    const std::unique_ptr<Connection> mover = Connection::open(db.setting());
    mover->BeginTrans();
    first(*mover);
    const std::unique_ptr<Connection> holder = Connection::open(db.setting());
    holder->BeginTrans();
    holder->query(s("SELECT ItemID FROM tbInvMaster WHERE ItemID = 'Y' FOR UPDATE"));
    OtherWorkstation receiver(db.setting(), receipt);
    receiver.waitUntilWaiting(c());
    mover->CommitTrans();
    // From X's master row on to Y's, in the same statement.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    receiver.waitUntilWaiting(c());
    OtherWorkstation sender(db.setting(), second);
    sender.waitUntilWaiting(c());
    holder->RollbackTrans();
    EXPECT_EQ(receiver.finish().toStdString(), "");
    EXPECT_EQ(sender.finish().toStdString(), "");

    // The receipt brings 1,050; the transfers move value inside the hospital.
    EXPECT_NEAR(books("X") + books("Y") - before, 1050, 1e-3);
    EXPECT_DOUBLE_EQ(onHand("L1", "X"), 30);
    EXPECT_DOUBLE_EQ(onHand("L2", "X"), 25);
    EXPECT_DOUBLE_EQ(onHand("L3", "X"), -5);
}

// Two workstations post receipts, counts and transfers of the same two items at the three
// locations at once, each a seeded sequence of its own. Whoever waits for whom, the hospital's
// value changes by exactly what the documents brought (a receipt its cost, a count its
// difference at what its location held the item at), no average goes below zero, and each
// master's average is the hospital's value of the item over its on hand.
TEST_F(ReceivingLocksTest, TwoWorkstationsPostingTheSameItemsKeepTheBooks)
{
    if (!c().isPostgres())
        GTEST_SKIP() << "SQLite's transaction holds the whole database";
    const char *const locations[] = {"L1", "L2", "L3"};
    const char *const items[] = {"X", "Y"};
    for (const bool isCanConvert : {false, true}) {
        SCOPED_TRACE(isCanConvert ? "locations keep their own" : "one average");
        // Enough stock at the store and the ward that no transfer takes either below zero.
        start(isCanConvert, isCanConvert ? QVariant(5.0) : QVariant(), 200);
        const double before = books("X") + books("Y");
        struct Station {
            double brought = 0;
            QString failure;
        } stations[2];
        std::thread threads[2];
        for (int w = 0; w < 2; ++w)
            threads[w] = std::thread([&, w] {
                Station &me = stations[w];
                QString doing;
                try {
                    const std::unique_ptr<Connection> conn = Connection::open(db.setting());
                    conn->setCommandTimeout(30);
                    std::mt19937 random(isCanConvert ? 5101 + w : 7301 + w);
                    const auto pick = [&random](int from, int to) {
                        return std::uniform_int_distribution<int>(from, to)(random);
                    };
                    for (int step = 0; step < 40; ++step) {
                        const char *loc = locations[pick(0, 2)];
                        const char *item = items[pick(0, 1)];
                        switch (pick(0, 2)) {
                        case 0: {
                            // One item, or both, at a cost of their own.
                            QList<std::tuple<const char *, double, double>> lines;
                            for (const char *each : items)
                                if (each == item || pick(0, 1) == 0) {
                                    const double qty = pick(1, 12);
                                    lines.append({each, qty, qty * pick(100, 2000) / 100.0});
                                    me.brought += std::get<2>(lines.last());
                                }
                            const qint64 record = (isCanConvert ? 20000 : 10000) + w * 1000 + step;
                            doing = s("receipt %1 at %2").arg(record).arg(s(loc));
                            receiving(saveReceipt(*conn, record, loc, lines))(*conn);
                            break;
                        }
                        case 1: {
                            // What the count brings is read under the item's lock, as the count
                            // itself reads it.
                            doing = s("count of %1 at %2").arg(s(item), s(loc));
                            Transaction tx(*conn);
                            StockLedger::lockItems(*conn, s(loc), {s(item)});
                            const Recordset held = conn->query(
                                s("SELECT COALESCE(i.OnHand, 0) AS OnHand, v.AverageCost FROM "
                                  "tbInvent i JOIN vwInvStockCost v ON v.LocationID = "
                                  "i.LocationID AND v.ItemID = i.ItemID WHERE i.LocationID = :l "
                                  "AND i.ItemID = :i"),
                                {{s("l"), s(loc)}, {s("i"), s(item)}});
                            CountEntry count;
                            count.LocationID = s(loc);
                            count.ItemID = s(item);
                            count.TransNum = s("C-%1-%2").arg(w).arg(step);
                            count.ManualCount =
                                std::max(0.0, held.number(s("OnHand")) + pick(-3, 3));
                            count.UserID = s("E4");
                            if (!saveCount(*conn, count).Saved)
                                throw AppError(AppError::ErrorBase, s("test"), s("not saved"));
                            tx.commit();
                            me.brought += (count.ManualCount - held.number(s("OnHand"))) *
                                          held.number(s("AverageCost"));
                            break;
                        }
                        default: {
                            const char *from = locations[pick(0, 1)];
                            const char *to = locations[(pick(1, 2) + (from == locations[1])) % 3];
                            doing = s("transfer of %1 from %2 to %3").arg(s(item), s(from), s(to));
                            transferring(saveTransfer(*conn, from, to, item, pick(1, 3)))(*conn);
                            break;
                        }
                        }
                    }
                } catch (const AppError &e) {
                    me.failure = doing + s(": ") + e.text();
                }
            });
        for (std::thread &thread : threads)
            thread.join();
        EXPECT_EQ(stations[0].failure.toStdString(), "");
        EXPECT_EQ(stations[1].failure.toStdString(), "");
        EXPECT_NEAR(books("X") + books("Y") - before, stations[0].brought + stations[1].brought,
                    1e-2);
        for (const char *item : items)
            EXPECT_NEAR(master(item), books(item) / hospitalOnHand(item), 1e-4) << item;
        EXPECT_GE(c().scalar(s("SELECT MIN(a) FROM (SELECT COALESCE(AverageCost, 0) AS a FROM "
                               "tbInvent UNION ALL SELECT COALESCE(AverageCost, 0) FROM "
                               "tbInvMaster) x"))
                      .toDouble(),
                  0);
    }
}

// Every kind of posting on the items of one run: X held at a location of each kind's own (an
// own average, or below zero), and at "LM" without an average of its own (valued at the
// master's); Y beside X where a conversion takes it, and the package item K of a kit of one X.
// Each kind's document and what it does to the hospital's value, worked from the rule: goods
// leave at what their location holds them at; a receipt brings its cost, a count or a credit
// memo its difference at what the location holds; an arrival onto stock below zero takes the
// goods' own cost, changing the books by |that on hand| x (old average - unit cost).
class PostingPairsTest : public ::testing::Test
{
protected:
    struct Stock {
        const char *location;
        double onHand;
        QVariant average;
    };
    struct Kind {
        const char *name;
        // Saves what the posting needs at run `n` (its documents, the items' earlier
        // receipts), before the stock is set; gives the posting.
        std::function<std::function<void(Connection &)>(PostingPairsTest &, int n)> prepare;
        double value;
        // What it does to on hand: location, item ("X", "Y" or "K"), change.
        QList<std::tuple<const char *, const char *, double>> moves;
        // Where the posting locks X's row at that location and nothing else (a recomputation).
        const char *locksOnlyXAt = nullptr;
        // Whether it writes X's row at every location.
        bool writesEveryRowOfX = false;
        // A window's save of what it loaded, with what it writes and whether run `n`'s
        // database holds that. Such a save may also be refused as changed at another
        // workstation, when the other document moved what it loaded; it then writes nothing.
        std::function<bool(PostingPairsTest &, int n)> saved = {};
    };
    // Whether the failure of `k` is an outcome it may have: its window's save refused because
    // the other document changed what the window loaded. A posting is never refused so.
    static bool refusedAsChanged(const Kind &k, const QString &failure)
    {
        return k.saved && failure.contains(s("changed at another workstation"));
    }
    // Of a pair that ended, the failures that are no outcome, and whether each window save
    // stored its writes exactly when it was not refused.
    void expectOutcome(const Kind &a, const QString &failedA, const Kind &b, const QString &failedB,
                       int n)
    {
        for (const auto &[k, failed] : {std::pair{&a, failedA}, std::pair{&b, failedB}}) {
            const bool refused = refusedAsChanged(*k, failed);
            EXPECT_EQ(refused ? std::string() : failed.toStdString(), "") << k->name;
            if (k->saved)
                EXPECT_EQ(k->saved(*this, n), !refused) << k->name;
        }
    }
    // Whether the two lock no row in common, so the second never waits for the first: one locks
    // only X's row at a location that the other neither moves X at nor writes every row of X.
    static bool shareNoRow(const Kind &a, const Kind &b)
    {
        const auto apart = [](const Kind &only, const Kind &other) {
            if (!only.locksOnlyXAt || other.writesEveryRowOfX)
                return false;
            for (const auto &[location, base, change] : other.moves)
                if (qstrcmp(location, only.locksOnlyXAt) == 0 && qstrcmp(base, "X") == 0)
                    return false;
            return !(other.locksOnlyXAt && qstrcmp(other.locksOnlyXAt, only.locksOnlyXAt) == 0);
        };
        return apart(a, b) || apart(b, a);
    }

    PostingPairsTest() : db(TestDatabase::SchemaOnly)
    {
        QStringList rows;
        for (const char *location :
             {"LA", "LC", "LD", "LE", "LF", "LG", "LK", "LM", "LQ", "LR", "LT", "LU", "LV"})
            rows << s("('%1', '%1', 'A', '%1-', 0)").arg(s(location));
        c().execute(s("INSERT INTO tbInvLocation (LocationID, Location, Status, RRPrefix, "
                      "WDCounter) VALUES ") +
                    rows.join(s(", ")));
        c().execute(s("INSERT INTO tbHospitalInfo (Company, IsCanConvert) VALUES ('H', 1)"));
    }
    Connection &c() { return db.conn(); }
    static QString item(const char *base, int n) { return s("%1%2").arg(s(base)).arg(n); }
    [[noreturn]] static void fail(const QString &what)
    {
        throw AppError(AppError::ErrorBase, s("test"), what);
    }

    // The items of run `n`, held as every kind's own fixture needs.
    void makeItems(int n)
    {
        c().execute(s("INSERT INTO tbInvKit (KitID, Kit, Active) VALUES (:k, :k, 'A')"),
                    {{s("k"), item("KIT", n)}});
        c().execute(s("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, Packing, AverageCost, "
                      "ListCost, KitID) VALUES (:x, :x, :x, 1, 5, 5, NULL), (:y, :y, :y, 1, 6, 6, "
                      "NULL), (:k, :k, :k, 1, NULL, 5, :kit)"),
                    {{s("x"), item("X", n)},
                     {s("y"), item("Y", n)},
                     {s("k"), item("K", n)},
                     {s("kit"), item("KIT", n)}});
        c().execute(s("INSERT INTO tbInvKitItems (KitID, ItemID, Quantity, Status) VALUES (:kit, "
                      ":x, 1, 0)"),
                    {{s("kit"), item("KIT", n)}, {s("x"), item("X", n)}});
        for (const Stock &st : stockOfX())
            addRow(st.location, item("X", n));
        addRow("LK", item("Y", n));
        addRow("LA", item("K", n));
    }
    void addRow(const char *location, const QString &itemId)
    {
        c().execute(s("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand, Markup_In, "
                      "Markup_Out) VALUES (:l, :i, 0, 0, 25, 25)"),
                    {{s("l"), s(location)}, {s("i"), itemId}});
    }
    // Sets the stock of run `n` as the kinds' figures are worked from, whatever their
    // documents' earlier receipts left. The rows those receipts carded stay (a return is held
    // to what its invoice brought), their balances moved by what the stock moved; an opening
    // count before everything holds that difference at what the location holds the item at, so
    // the card adds up to on hand and a recomputation or a posting dated back finds the stock.
    void setStock(int n)
    {
        const auto set = [&](const char *location, const QString &itemId, double onHand,
                             const QVariant &average) {
            const QVariantMap key{{s("l"), s(location)}, {s("i"), itemId}};
            const double opening =
                onHand - c().scalar(s("SELECT COALESCE(OnHand, 0) FROM tbInvent WHERE "
                                      "LocationID = :l AND ItemID = :i"),
                                    key)
                             .toDouble();
            c().execute(s("UPDATE tbInvStockCard SET Balance = Balance + :q WHERE LocationID = "
                          ":l AND ItemID = :i"),
                        {{s("q"), opening}, {s("l"), s(location)}, {s("i"), itemId}});
            c().execute(s("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, "
                          "SummaryCode, RefNum, Quantity, Balance, AverageCost, BalanceCost, "
                          "Amount) VALUES (:l, :i, :t, 'AD', 'OPENING', :q, :q, :a, :a, 0)"),
                        {{s("l"), s(location)},
                         {s("i"), itemId},
                         {s("t"), QDateTime(QDate(2026, 1, 1), QTime(0, 0))},
                         {s("q"), opening},
                         {s("a"), average}});
            c().execute(
                s("UPDATE tbInvent SET OnHand = :q, AverageCost = :a WHERE LocationID = "
                  ":l AND ItemID = :i"),
                {{s("q"), onHand}, {s("a"), average}, {s("l"), s(location)}, {s("i"), itemId}});
        };
        for (const Stock &st : stockOfX())
            set(st.location, item("X", n), st.onHand, st.average);
        set("LK", item("Y", n), 20, 6.0);
        set("LA", item("K", n), 0, QVariant());
        c().execute(s("UPDATE tbInvMaster SET AverageCost = CASE WHEN ItemID = :x THEN 5 WHEN "
                      "ItemID = :y THEN 6 ELSE NULL END WHERE ItemID IN (:x, :y, :k)"),
                    {{s("x"), item("X", n)}, {s("y"), item("Y", n)}, {s("k"), item("K", n)}});
    }
    // The hospital's value of run `n`'s items: each location's on hand at what it holds the
    // item at.
    double books(int n)
    {
        return c()
            .scalar(s("SELECT SUM(COALESCE(i.OnHand, 0) * COALESCE(v.AverageCost, 0)) FROM "
                      "tbInvent i JOIN vwInvStockCost v ON v.LocationID = i.LocationID AND "
                      "v.ItemID = i.ItemID WHERE i.ItemID IN (:x, :y, :k)"),
                    {{s("x"), item("X", n)}, {s("y"), item("Y", n)}, {s("k"), item("K", n)}})
            .toDouble();
    }
    std::map<std::string, double> onHands(int n)
    {
        std::map<std::string, double> out;
        for (Recordset rs = c().query(
                 s("SELECT LocationID, ItemID, OnHand FROM tbInvent WHERE "
                   "ItemID IN (:x, :y, :k)"),
                 {{s("x"), item("X", n)}, {s("y"), item("Y", n)}, {s("k"), item("K", n)}});
             !rs.isEOF(); rs.MoveNext())
            out[(rs.text(s("LocationID")) + s("/") + rs.text(s("ItemID"))).toStdString()] =
                rs.number(s("OnHand"));
        return out;
    }

    // A receipt of `quantity` X at `unitCost` from supplier 1 under `invoice`, saved.
    qint64 saveReceipt(const char *location, int n, const QString &invoice, double quantity,
                       double unitCost,
                       const QDateTime &dated = QDateTime(QDate(2026, 3, 2), QTime(9, 0)))
    {
        const qint64 r =
            c().scalar(s("SELECT COALESCE(MAX(RecordNumber), 0) + 1 FROM tbInvRRHeader"))
                .toLongLong();
        c().execute(s("INSERT INTO tbInvRRHeader (RecordNumber, SummaryCode, LocationID, "
                      "SupplierID, TransDate, TransNum) VALUES (:r, 'PU', :l, '1', :t, :n)"),
                    {{s("r"), r},
                     {s("l"), s(location)},
                     {s("t"), dated},
                     {s("n"), invoice}});
        c().execute(s("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, Packing, "
                      "NetCost, TotalNetCost, AverageCost) VALUES (:r, :i, :q, 1, :c, :t, 5)"),
                    {{s("r"), r},
                     {s("i"), item("X", n)},
                     {s("q"), quantity},
                     {s("c"), unitCost},
                     {s("t"), quantity * unitCost}});
        return r;
    }
    static ReceivingPostSettings receiving(bool atItsDate)
    {
        ReceivingPostSettings st;
        st.EmployeeCode = s("E2");
        // Carded at the posting's moment, as the counts and the transfers are.
        if (!atItsDate)
            st.switches.insert(s("239"));
        return st;
    }
    static std::function<void(Connection &)> posting(qint64 record, bool atItsDate = false)
    {
        return [record, atItsDate](Connection &conn) {
            QString refusal;
            if (postReceiving(conn, record, receiving(atItsDate), &refusal) !=
                ReceivingPostResult::Posted)
                fail(s("report %1 was not posted: %2").arg(record).arg(refusal));
        };
    }
    // A transfer of `quantity` X from `from` to `to`, saved; with `posted`, marked posted as
    // if its stock had moved before the run.
    qint64 saveTransfer(const char *from, const char *to, int n, double quantity, bool posted)
    {
        TransferDocument d;
        d.TransNum = s("NEW");
        d.LocationID = s(from);
        d.TargetLocationID = s(to);
        TransferLine l;
        l.ItemID = item("X", n);
        l.Quantity = quantity;
        l.UnitCost = l.AverageCost = 5;
        d.lines << l;
        TransferSaveSettings settings;
        settings.EmployeeCode = s("E1");
        settings.today = QDate(2026, 3, 7);
        const qint64 record = ::saveTransfer(c(), d, settings);
        if (posted)
            c().execute(s("UPDATE tbInvWithdrawHeader SET Status = 'P', TransNum = :n WHERE "
                          "RecordNumber = :r"),
                        {{s("n"), s("WD-%1").arg(record)}, {s("r"), record}});
        return record;
    }

    // X's record as the item master loads and saves it, with a new description: with
    // `updateLocations` its mark-ups raised and the user letting every location follow, at
    // new prices.
    static void saveItemX(Connection &conn, int n, bool updateLocations)
    {
        clsItemMaster x;
        x.ActiveConnection = &conn;
        if (!x.loadItem(item("X", n)))
            fail(s("X was not loaded"));
        x.ItemDesc = updateLocations ? s("PRICED") : s("DESCRIBED");
        ItemSaveExtras extras;
        if (updateLocations) {
            x.MarkupIn = x.MarkupOut = 30;
            PriceChangeFromMaster change;
            change.MarkupIn = change.MarkupOut = 30;
            change.SellingPriceIn = 77;
            change.SellingPriceOut = 88;
            change.AverageCost = x.AverageCost;
            extras.locationPrices = [change](Connection &c, const QString &code) {
                PriceChangeFromMaster forItem = change;
                forItem.ItemID = code;
                priceChangeFromMasterSaveChange(c, forItem,
                                                QDateTime(QDate(2026, 3, 7), QTime(9, 0)), s("E5"));
                priceChangeFromMaster(c, forItem);
            };
        }
        saveItemMaster(x, extras);
    }
    // Whether X's save committed, by its log line (a later save may write over its record); with
    // `updateLocations` also the mark-ups it gave every location and their price changes, and
    // nothing of it otherwise.
    bool savedX(int n, bool updateLocations)
    {
        const Params key{{s("i"), item("X", n)}};
        const QString line = s("%Item# : %1 Item Name : %1/%2 %")
                                 .arg(item("X", n), updateLocations ? s("PRICED") : s("DESCRIBED"));
        const bool described =
            c().scalar(s("SELECT COUNT(*) FROM tbInvUserLog WHERE Remarks LIKE :line"),
                       {{s("line"), line}})
                .toInt() == 1;
        if (!updateLocations)
            return described;
        const int followed =
            c().scalar(s("SELECT COUNT(*) FROM tbInvent WHERE ItemID = :i AND Markup_In = 30 AND "
                         "Markup_Out = 30"),
                       key)
                .toInt();
        const int logged = c().scalar(s("SELECT COUNT(*) FROM tbInvChangePrice WHERE ItemID = :i "
                                        "AND UserID = 'E5'"),
                                      key)
                               .toInt();
        const int rows = int(stockOfX().size());
        if (described && followed == rows && logged == rows)
            return true;
        EXPECT_FALSE(described || followed || logged) << "a refused save wrote a part";
        return false;
    }

    static const QList<Stock> &stockOfX();
    static const QList<Kind> &kinds();

    using Post = std::function<void(Connection &)>;
    // Run `n` of `a` and `b` (if any): their items, their documents and the stock their figures
    // are worked from. False, with the failure reported, when they could not be prepared.
    bool prepareRun(const Kind &a, const Kind *b, int n, Post &postA, Post &postB)
    {
        try {
            // Each in one transaction: SQLite syncs its file at every commit.
            Transaction items(c());
            makeItems(n);
            items.commit();
            postA = a.prepare(*this, n);
            if (b)
                postB = b->prepare(*this, n);
            const booksaudit::Unbalanced opening("the run's stock, set as its figures are "
                                                 "worked from");
            Transaction stock(c());
            setStock(n);
            stock.commit();
            return true;
        } catch (const AppError &e) {
            ADD_FAILURE() << "not prepared: " << e.text().toStdString();
            return false;
        }
    }
    // On hand of run `n` once both documents have moved theirs.
    std::map<std::string, double> expectedOnHands(const Kind &a, const Kind &b, int n)
    {
        std::map<std::string, double> expected = onHands(n);
        for (const Kind *k : {&a, &b})
            for (const auto &[location, base, change] : k->moves)
                expected[(s(location) + s("/") + item(base, n)).toStdString()] += change;
        return expected;
    }

    // The item master's save says it saved: OK, from whichever workstation's thread.
    class AnsweredBoxes : public MessageResponder
    {
    public:
        AnsweredBoxes() : m_previous(Msg::responder()) { Msg::setResponder(this); }
        ~AnsweredBoxes() override { Msg::setResponder(m_previous); }
        AnsweredBoxes(const AnsweredBoxes &) = delete;
        AnsweredBoxes &operator=(const AnsweredBoxes &) = delete;
        MsgAnswer respond(const MessageRequest &) override { return MsgAnswer::Ok; }

    private:
        MessageResponder *m_previous;
    };

    TestDatabase db;
    AnsweredBoxes boxes;
};

// X at each location before a run: LA assembly, LC correction, LD credit memo, LE withdrawal
// correction, LF and LG a transfer's source and target, LK conversion, LM count, LQ the
// withdrawal's target, LR receipt, LT return, LU and LV a reversal's source and target.
const QList<PostingPairsTest::Stock> &PostingPairsTest::stockOfX()
{
    static const QList<Stock> stock{
        {"LA", 20, 5.0},       {"LC", 20, 4.0}, {"LD", 20, 7.0}, {"LE", 20, 3.0},
        {"LF", 20, 5.0},       {"LG", -4, 9.0}, {"LK", 20, 5.0}, {"LM", 10, QVariant()},
        {"LQ", 0, QVariant()}, {"LR", 20, 4.0}, {"LT", 20, 6.0}, {"LU", 20, 5.0},
        {"LV", -4, 9.0},
    };
    return stock;
}

const QList<PostingPairsTest::Kind> &PostingPairsTest::kinds()
{
    using Post = std::function<void(Connection &)>;
    static const QList<Kind> all{
        // 10 at 8 apiece.
        {"receipt",
         [](PostingPairsTest &t, int n) {
             return posting(t.saveReceipt("LR", n, s("INV-R%1").arg(n), 10, 8));
         },
         80,
         {{"LR", "X", 10}}},
        // The same, dated before the rows on the card and carded at its date.
        {"receipt dated back",
         [](PostingPairsTest &t, int n) {
             return posting(t.saveReceipt("LR", n, s("INV-B%1").arg(n), 10, 8,
                                          QDateTime(QDate(2026, 3, 1), QTime(9, 0))),
                            true);
         },
         80,
         {{"LR", "X", 10}}},
        // X's card at LR rebuilt: it adds up to on hand already.
        {"recomputation",
         [](PostingPairsTest &, int n) -> Post {
             return [n](Connection &conn) { StockLedger::recompute(conn, item("X", n), s("LR")); };
         },
         0,
         {},
         "LR"},
        // Of a receipt of 10 at 4 apiece, 2 taken back: -2 x 4.
        {"correction",
         [](PostingPairsTest &t, int n) {
             const QString invoice = s("INV-C%1").arg(n);
             const qint64 received = t.saveReceipt("LC", n, invoice, 10, 4);
             posting(received)(t.c());
             ReceivingDocument fix;
             fix.CorrectionEntry = true;
             fix.RRNumber = t.c()
                                .scalar(s("SELECT RRNumber FROM tbInvRRHeader WHERE "
                                          "RecordNumber = :r"),
                                        {{s("r"), received}})
                                .toString();
             fix.LocationID = s("LC");
             fix.SupplierID = s("1");
             fix.TransDate = QDateTime(QDate(2026, 3, 3), QTime(9, 0));
             fix.TransNum = invoice;
             fix.TransType = s("1");
             ReceivingLine l;
             l.ItemID = item("X", n);
             l.Quantity = 2;
             l.Packing = 1;
             l.NetCost = 4;
             l.TotalNetCost = 8;
             fix.lines = {l};
             ReceivingSaveSettings st;
             st.EmployeeCode = s("E1");
             return posting(saveReceiving(t.c(), fix, st));
         },
         -8,
         {{"LC", "X", -2}}},
        // 3 of a receipt go back from a location holding them at 6.
        {"return",
         [](PostingPairsTest &t, int n) {
             const QString invoice = s("INV-T%1").arg(n);
             posting(t.saveReceipt("LT", n, invoice, 10, 6))(t.c());
             ReturnDocument d;
             d.LocationID = s("LT");
             d.SupplierID = s("1");
             d.TransDate = QDateTime(QDate(2026, 3, 4), QTime(9, 0));
             d.TransNum = s("CM-%1").arg(n);
             d.DocNum = invoice;
             ReturnLine l;
             l.ItemID = item("X", n);
             l.Quantity = 3;
             l.NetCost = 6;
             l.TotalNetCost = 18;
             l.Packing = 1;
             d.lines = {l};
             if (saveReturn(t.c(), d, false) != ReturnSaveResult::Saved)
                 fail(s("the return was not saved"));
             return posting(d.RecordNumber);
         },
         -18,
         {{"LT", "X", -3}}},
        // 10 counted 13 where the master's 5 values them.
        {"count",
         [](PostingPairsTest &, int n) -> Post {
             return [n](Connection &conn) {
                 CountEntry count;
                 count.LocationID = s("LM");
                 count.ItemID = item("X", n);
                 count.TransNum = s("C-%1").arg(n);
                 count.ManualCount = 13;
                 count.UserID = s("E4");
                 if (!saveCount(conn, count).Saved)
                     fail(s("the count was not saved"));
             };
         },
         15,
         {{"LM", "X", 3}}},
        // 2 more where they are held at 7.
        {"credit memo",
         [](PostingPairsTest &, int n) -> Post {
             return [n](Connection &conn) {
                 CreditMemoEntry memo;
                 memo.LocationID = s("LD");
                 memo.ItemID = item("X", n);
                 memo.TransNum = s("M-%1").arg(n);
                 memo.Quantity = 2;
                 memo.UserID = s("E4");
                 memo.NetCost = 7;
                 if (!saveCreditMemo(conn, memo).Saved)
                     fail(s("the memo was not saved"));
             };
         },
         14,
         {{"LD", "X", 2}}},
        // 2 held at 5 arrive onto -4 held at 9: 4 x (9 - 5).
        {"transfer",
         [](PostingPairsTest &t, int n) -> Post {
             const qint64 record = t.saveTransfer("LF", "LG", n, 2, false);
             return [record](Connection &conn) {
                 TransferPostSettings p;
                 p.EmployeeCode = s("E3");
                 if (postTransfer(conn, record, p).result != PostResult::Posted)
                     fail(s("not transferred"));
             };
         },
         16,
         {{"LF", "X", -2}, {"LG", "X", 2}}},
        // A transfer of 2 from LV to LU undone: 2 held at 5 come back onto -4 held at 9.
        {"reversal",
         [](PostingPairsTest &t, int n) -> Post {
             const qint64 record = t.saveTransfer("LV", "LU", n, 2, true);
             return [record](Connection &conn) {
                 reversePostedTransaction(conn, record, s("E3"), s("LV"), s("LU"));
             };
         },
         16,
         {{"LU", "X", -2}, {"LV", "X", 2}}},
        // A posted withdrawal line of 2 comes back where they are held at 3.
        {"withdrawal correction",
         [](PostingPairsTest &t, int n) -> Post {
             const qint64 record = t.saveTransfer("LE", "LQ", n, 2, true);
             return [record](Connection &conn) {
                 correctWithdrawalLine(conn, record, 1, s("E3"), QDateTime());
             };
         },
         6,
         {{"LE", "X", 2}}},
        // 2 Y held at 6 become 2 X carrying their value.
        {"conversion",
         [](PostingPairsTest &, int n) -> Post {
             return [n](Connection &conn) {
                 ItemConversion one;
                 one.SourceItemID = item("Y", n);
                 one.TargetItemID = item("X", n);
                 one.LocationID = s("LK");
                 one.Reference = s("DocNum -%1").arg(n);
                 one.QtyTransferred = 2;
                 one.QtyReceived = 2;
                 one.UserID = s("E2");
                 Transaction tx(conn);
                 sp_Inv_Update_ItemToItemWithdrawal(conn, one);
                 tx.commit();
             };
         },
         0,
         {{"LK", "Y", -2}, {"LK", "X", 2}}},
        // 2 kits of one X each, carrying their value.
        {"assembly",
         [](PostingPairsTest &, int n) -> Post {
             return [n](Connection &conn) {
                 Transaction tx(conn);
                 if (!sp_inv_AssembleKit(conn, s("LA"), item("KIT", n), 2, s("E2")))
                     fail(s("no kit was assembled"));
                 tx.commit();
             };
         },
         0,
         {{"LA", "X", -2}, {"LA", "K", 2}}},
        // An item-wide price: every location's row of X.
        {"price update of all locations",
         [](PostingPairsTest &t, int n) -> Post {
             t.c().execute(s("INSERT INTO tbInvProposedPrice (PriceKind, LocationID, ItemID, "
                             "NewPriceIn, NewPriceOut) VALUES (:k, 'LR', :i, 77, 88)"),
                           {{s("k"), qint16(PriceList::HMO)}, {s("i"), item("X", n)}});
             return [n](Connection &conn) {
                 if (!updateSellingPrices(conn, PriceList::HMO, true,
                                          {{s("LR"), item("X", n), s("Y")}}, s("E3"),
                                          s("S%1").arg(n)))
                     fail(s("no price was updated"));
             };
         },
         0,
         {},
         nullptr,
         true},
        // The item master's save of X, loaded when the save begins: a new description.
        {"item save",
         [](PostingPairsTest &, int n) -> Post {
             return [n](Connection &conn) { saveItemX(conn, n, false); };
         },
         0,
         {},
         nullptr,
         true,
         [](PostingPairsTest &t, int n) { return t.savedX(n, false); }},
        // The same with new mark-ups, every location following at new prices.
        {"Update Locations",
         [](PostingPairsTest &, int n) -> Post {
             return [n](Connection &conn) { saveItemX(conn, n, true); };
         },
         0,
         {},
         nullptr,
         true,
         [](PostingPairsTest &t, int n) { return t.savedX(n, true); }},
    };
    return all;
}

// Two workstations post two kinds of document over the same items, every kind against every
// other, in both orders: the first holds its transaction open until the second waits for it,
// then commits. Every posting locks every row its commit writes (the locations valued at the
// master's, which keep what they held the item at when its average moves), in the one order,
// so neither deadlocks; the hospital's value changes by exactly what the two documents do, and
// on hand by what they move. On SQLite the transaction's write lock makes the second wait.
// Holds a posting just after its `at`-th statement that takes a lock (a write, a row or an
// advisory lock).
std::function<bool(const QString &)> afterLock(int at)
{
    return [at, locks = 0](const QString &sql) mutable {
        static const QRegularExpression locking(
            s("^\\s*(INSERT|UPDATE|DELETE|WITH)\\b|\\bFOR\\s+UPDATE\\b|pg_advisory"),
            QRegularExpression::CaseInsensitiveOption);
        return locking.match(sql).hasMatch() && ++locks == at;
    };
}

// On PostgreSQL two postings overlap at every lock the first takes: the first is held just
// after each of its locks in turn while the second runs until it waits for one or ends, then
// the first goes on. Each pair commits both, one having waited for the other, never a deadlock,
// and the books move by exactly both documents.
TEST_F(PostingPairsTest, TwoPostingsOverlappingAtEveryLockBothCommit)
{
    if (!c().isPostgres())
        GTEST_SKIP() << "a SQLite database has one writer at a time";
    const std::unique_ptr<Connection> first = Connection::open(db.setting());
    first->setCommandTimeout(30);
    HoldingWatch holding;
    int n = 0;
    for (const Kind &a : kinds()) {
        for (const Kind &b : kinds()) {
            if (&a == &b)
                continue;
            for (int at = 1;; ++at) {
                ++n;
                SCOPED_TRACE(s("%1 held after its lock %2, then %3")
                                 .arg(s(a.name))
                                 .arg(at)
                                 .arg(s(b.name))
                                 .toStdString());
                Post postA, postB;
                if (!prepareRun(a, &b, n, postA, postB))
                    break;
                const double before = books(n);
                const std::map<std::string, double> expected = expectedOnHands(a, b, n);

                holding.hold(first.get(), afterLock(at));
                QString failedA, failedB;
                std::atomic<bool> endedA{false}, endedB{false};
                std::thread postingA([&] {
                    try {
                        first->BeginTrans();
                        postA(*first);
                        first->CommitTrans();
                    } catch (const AppError &e) {
                        failedA = e.text();
                        first->rollbackAll();
                    }
                    endedA = true;
                });
                const bool overlapped = holding.reached([&] { return endedA.load(); });
                if (!overlapped) {
                    postingA.join();
                    holding.hold(nullptr, nullptr);
                    try {
                        postB(c());
                    } catch (const AppError &e) {
                        failedB = e.text();
                    }
                } else {
                    std::atomic<qint64> session{0};
                    std::thread postingB([&] {
                        try {
                            const std::unique_ptr<Connection> second =
                                Connection::open(db.setting());
                            second->setCommandTimeout(30);
                            session = second->scalar(s("SELECT pg_backend_pid()")).toLongLong();
                            postB(*second);
                        } catch (const AppError &e) {
                            failedB = e.text();
                        }
                        endedB = true;
                    });
                    // The second runs until it waits for a lock or ends.
                    while (!endedB &&
                           (session == 0 ||
                            c().scalar(s("SELECT COUNT(*) FROM pg_locks WHERE pid = :p AND NOT "
                                         "granted"),
                                       {{s("p"), session.load()}})
                                    .toInt() == 0))
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    holding.release();
                    postingA.join();
                    postingB.join();
                    holding.hold(nullptr, nullptr);
                }
                expectOutcome(a, failedA, b, failedB, n);
                EXPECT_NEAR(books(n) - before, a.value + b.value, 1e-3);
                EXPECT_EQ(onHands(n), expected);
                if (!overlapped)
                    break;
            }
        }
    }
}

TEST_F(PostingPairsTest, EveryTwoKindsOfPostingWaitForEachOtherAndKeepTheBooks)
{
    const std::unique_ptr<Connection> first = Connection::open(db.setting());
    first->setCommandTimeout(30);
    int n = 0;
    for (const Kind &a : kinds()) {
        for (const Kind &b : kinds()) {
            if (&a == &b)
                continue;
            ++n;
            SCOPED_TRACE(s("%1, then %2").arg(s(a.name), s(b.name)).toStdString());
            Post postA, postB;
            if (!prepareRun(a, &b, n, postA, postB))
                continue;
            const double before = books(n);
            const std::map<std::string, double> expected = expectedOnHands(a, b, n);
            QString failedA, failedB;
            bool secondRan = false;
            const auto postSecondAfter = [&] {
                secondRan = true;
                try {
                    postB(c());
                } catch (const AppError &e) {
                    failedB = e.text();
                }
            };
            try {
                first->BeginTrans();
                postA(*first);
                if (c().isPostgres()) {
                    secondRan = true;
                    OtherWorkstation second(db.setting(), postB);
                    if (shareNoRow(a, b)) {
                        // Two that lock no row in common meet nowhere: the second runs through
                        // while the first holds its transaction.
                        failedB = second.finish();
                        first->CommitTrans();
                    } else {
                        second.waitUntilWaiting(c());
                        first->CommitTrans();
                        failedB = second.finish();
                    }
                } else {
                    first->CommitTrans();
                    postSecondAfter();
                }
            } catch (const AppError &e) {
                failedA = e.text();
                first->rollbackAll();
                if (!secondRan)
                    postSecondAfter();
            }
            expectOutcome(a, failedA, b, failedB, n);
            EXPECT_NEAR(books(n) - before, a.value + b.value, 1e-3);
            EXPECT_EQ(onHands(n), expected);
        }
    }
}

// Every posting moves on the version of each row whose stock it moves, whether it folds an
// average there or not: a window that loaded the row before cannot save its figures back over
// the movement.
TEST_F(PostingPairsTest, EveryPostingMovesTheVersionOfEveryRowItMoves)
{
    QList<Kind> all = kinds();
    // A count that finds what is held, where the location keeps its own average: nothing of
    // value moves, and no average.
    all.append({"count of what is held",
                [](PostingPairsTest &, int n) -> Post {
                    return [n](Connection &conn) {
                        CountEntry count;
                        count.LocationID = s("LF");
                        count.ItemID = item("X", n);
                        count.TransNum = s("C-%1").arg(n);
                        count.ManualCount = 20;
                        count.UserID = s("E4");
                        if (!saveCount(conn, count).Saved)
                            fail(s("the count was not saved"));
                    };
                },
                0,
                {{"LF", "X", 0}}});
    int n = 0;
    for (const Kind &k : all) {
        if (k.moves.isEmpty())
            continue;
        ++n;
        SCOPED_TRACE(k.name);
        Post post, none;
        if (!prepareRun(k, nullptr, n, post, none))
            continue;
        const auto versions = [&] {
            std::map<std::string, qint64> out;
            for (const auto &[location, base, change] : k.moves)
                out[(s(location) + s("/") + item(base, n)).toStdString()] =
                    c().scalar(s("SELECT RowVersion FROM tbInvent WHERE LocationID = :l AND "
                                 "ItemID = :i"),
                               {{s("l"), s(location)}, {s("i"), item(base, n)}})
                        .toLongLong();
            return out;
        };
        const std::map<std::string, qint64> before = versions();
        try {
            post(c());
        } catch (const AppError &e) {
            ADD_FAILURE() << e.text().toStdString();
            continue;
        }
        for (const auto &[row, after] : versions())
            EXPECT_GT(after, before.at(row)) << row;
    }
}

// A price proposed for X where it is held stands after stock moved (a transfer out of that
// location, or into it, moves no average the price is computed from), and is refused once a
// receipt has moved the item's average: the price would be computed from a figure that no longer
// stands. Refused, nothing is written.
TEST_F(PostingPairsTest, AProposedPriceStandsAfterStockMovedUntilItsAverageMoves)
{
    const struct {
        const char *what;
        const char *location;
        bool taken;
    } cases[] = {
        {"a transfer out of the location", "LF", true},
        {"a transfer into the location", "LR", true},
        {"a receipt that moves the average", "LF", false},
    };
    int n = 0;
    for (const auto &k : cases) {
        ++n;
        SCOPED_TRACE(k.what);
        const bool receipt = !k.taken;
        Post move;
        {
            Transaction items(c());
            makeItems(n);
            items.commit();
            // 2 of 20 held at 5 go to where 20 are held at 4: the hospital's value and on hand
            // stay, and so does the master's 5. A receipt of 10 at 8 at LR raises it.
            move = receipt ? posting(saveReceipt("LR", n, s("INV-P%1").arg(n), 10, 8))
                           : [record = saveTransfer("LF", "LR", n, 2, false)](Connection &conn) {
                                 TransferPostSettings p;
                                 p.EmployeeCode = s("E3");
                                 if (postTransfer(conn, record, p).result != PostResult::Posted)
                                     fail(s("not transferred"));
                             };
            const booksaudit::Unbalanced opening("the run's stock, set as its figures are "
                                                 "worked from");
            Transaction stock(c());
            setStock(n);
            stock.commit();
        }
        const Params key{{s("l"), s(k.location)}, {s("i"), item("X", n)}};
        computeSellingPrices(c(), PriceList::Regular, s(k.location));
        const QVariant proposed = c().scalar(
            s("SELECT NewPriceIn FROM tbInvProposedPrice WHERE PriceKind = 1 AND LocationID = :l "
              "AND ItemID = :i"),
            key);
        ASSERT_FALSE(proposed.isNull());
        const double master =
            c().scalar(s("SELECT AverageCost FROM tbInvMaster WHERE ItemID = :i"), key).toDouble();
        move(c());
        EXPECT_EQ(c().scalar(s("SELECT AverageCost FROM tbInvMaster WHERE ItemID = :i"), key)
                          .toDouble() != master,
                  receipt);
        const auto price = [&] {
            return c().scalar(
                s("SELECT SellingPriceIn FROM tbInvent WHERE LocationID = :l AND ItemID = :i"),
                key);
        };
        const QVariant before = price();
        bool refused = false;
        try {
            updateSellingPrices(c(), PriceList::Regular, true,
                                {{s(k.location), item("X", n), s("Y")}}, s("E3"), s("S%1").arg(n));
        } catch (const StaleRecordError &) {
            refused = true;
        }
        EXPECT_EQ(refused, !k.taken);
        if (k.taken)
            EXPECT_DOUBLE_EQ(price().toDouble(), proposed.toDouble());
        else
            EXPECT_EQ(price(), before);
        EXPECT_EQ(
            c().scalar(s("SELECT COUNT(*) FROM tbInvChangePrice WHERE ItemID = :i"), key).toInt(),
            k.taken ? 1 : 0);
    }
}

} // namespace
