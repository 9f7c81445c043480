#include "platform/db/connection.h"
#include "pricing/locationprices.h"
#include "stock/card/stockledger.h"
#include "support/secondsession.h"
#include "support/testdatabase.h"
#include "transfers/transferdocument.h"
#include "transfers/transferposting.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// Locations L1, L2 and L3; items X and Y, 50 of each at L1 and at L2, and never at L3.
class TransferLocksTest : public ::testing::Test
{
protected:
    TransferLocksTest() : db(TestDatabase::SchemaOnly)
    {
        c().execute(s("INSERT INTO tbInvLocation (LocationID, Location, Status, WDCounter) VALUES "
                      "('L1', 'ONE', 'A', 0), ('L2', 'TWO', 'A', 0), ('L3', 'THREE', 'A', 0)"));
        c().execute(s("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, Packing, AverageCost, "
                      "ListCost) VALUES ('X', 'ITEM X', 'X', 1, 4, 4), ('Y', 'ITEM Y', 'Y', 1, 6, "
                      "6)"));
        for (const char *location : {"L1", "L2"})
            for (const char *item : {"X", "Y"}) {
                c().execute(s("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, Markup_In, "
                              "Markup_Out) VALUES (:l, :i, 0, 25, 25)"),
                            {{s("l"), s(location)}, {s("i"), s(item)}});
                StockLedger::Movement m;
                m.LocationID = s(location);
                m.ItemID = s(item);
                m.TransDate = QDateTime(QDate(2026, 3, 1), QTime(8, 0));
                m.RefNum = s("RR-1");
                m.Quantity = 50;
                m.UserID = s("E1");
                StockLedger::postReceipt(c(), m);
            }
    }
    Connection &c() { return db.conn(); }

    qint64 saveTransfer(const char *from, const char *to,
                        const QList<std::pair<const char *, double>> &lines)
    {
        TransferDocument d;
        d.TransNum = s("NEW");
        d.LocationID = s(from);
        d.TargetLocationID = s(to);
        d.TransDate = QDateTime(QDate(2026, 3, 7), QTime(14, 5));
        for (const auto &[item, qty] : lines) {
            TransferLine l;
            l.ItemID = s(item);
            l.Quantity = qty;
            l.UnitCost = l.AverageCost = 1;
            d.lines << l;
        }
        TransferSaveSettings settings;
        settings.EmployeeCode = s("E1");
        settings.today = QDate(2026, 3, 7);
        return ::saveTransfer(c(), d, settings);
    }
    static std::function<void(Connection &)> posting(qint64 record)
    {
        return [record](Connection &conn) {
            TransferPostSettings p;
            p.EmployeeCode = s("E2");
            const PostOutcome outcome = postTransfer(conn, record, p);
            if (outcome.result != PostResult::Posted)
                throw AppError(AppError::ErrorBase, s("test"), s("the transfer was not posted"));
        };
    }
    double stock(const char *column, const char *item, const char *location)
    {
        return c()
            .scalar(
                s("SELECT %1 FROM tbInvent WHERE ItemID = :i AND LocationID = :l").arg(s(column)),
                {{s("i"), s(item)}, {s("l"), s(location)}}, -1.0)
            .toDouble();
    }

    TestDatabase db;
};

// A regular price update marked X at L2 and Y at L1, and a transfer of X and Y from L1 to L2:
// each locks what the other needs, in whichever order they come. Both lock item by item, so the
// one that comes second waits for the first instead of deadlocking with it, and both commit. A
// third workstation holds one row first, so that both are under way when it lets go: Y at L1
// while the transfer comes first, X's master row while the update does.
TEST_F(TransferLocksTest, APriceUpdateAndATransferOfCrossedItemsBothCommit)
{
    const struct {
        const char *first;
        const char *held;
    } cases[] = {
        {"the transfer", "SELECT ItemID FROM tbInvent WHERE LocationID = 'L1' AND ItemID = 'Y'"},
        {"the price update", "SELECT ItemID FROM tbInvMaster WHERE ItemID = 'X'"},
    };
    double moved = 0;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.first);
        const qint64 record = saveTransfer("L1", "L2", {{"X", 5}, {"Y", 5}});
        moved += 5;
        c().execute(s("UPDATE tbInvent SET SellingPriceIn = 1"));
        c().execute(s("DELETE FROM tbInvProposedPrice"));
        c().execute(
            s("INSERT INTO tbInvProposedPrice (PriceKind, LocationID, ItemID, NewPriceIn, "
              "NewPriceOut, BasisVersion, BasisRead, BasisAverageCost, BasisListCost, "
              "BasisPacking, BasisMarkupIn, BasisMarkupOut, BasisPriceIn, BasisPriceOut) SELECT "
              ":k, I.LocationID, I.ItemID, 77, 88, I.RowVersion, 1, M.AverageCost, M.ListCost, "
              "M.Packing, I.Markup_In, I.Markup_Out, I.SellingPriceIn, I.SellingPriceOut FROM "
              "tbInvent I JOIN tbInvMaster M ON M.ItemID = I.ItemID WHERE (I.LocationID = 'L2' AND "
              "I.ItemID = 'X') OR (I.LocationID = 'L1' AND I.ItemID = 'Y')"),
            {{s("k"), qint16(PriceList::Regular)}});
        const auto update = [](Connection &conn) {
            if (!updateSellingPrices(conn, PriceList::Regular, true,
                                     {{s("L2"), s("X"), s("Y")}, {s("L1"), s("Y"), s("Y")}},
                                     s("E3"), s("S3")))
                throw AppError(AppError::ErrorBase, s("test"), s("no price was updated"));
        };
        const bool transferFirst = k.first == std::string("the transfer");
        const std::unique_ptr<Connection> holder = Connection::open(db.setting());
        holder->BeginTrans();
        if (holder->isPostgres())
            holder->query(s(k.held) + s(" FOR UPDATE"));
        OtherWorkstation first(db.setting(), transferFirst ? posting(record) : update);
        first.waitUntilWaiting(c());
        OtherWorkstation second(db.setting(), transferFirst ? update : posting(record));
        second.waitUntilWaiting(c());
        holder->RollbackTrans();
        EXPECT_EQ(first.finish().toStdString(), "");
        EXPECT_EQ(second.finish().toStdString(), "");
        EXPECT_DOUBLE_EQ(stock("OnHand", "X", "L2"), 50 + moved);
        EXPECT_DOUBLE_EQ(stock("OnHand", "Y", "L1"), 50 - moved);
        EXPECT_DOUBLE_EQ(stock("SellingPriceIn", "X", "L2"), 77);
        EXPECT_DOUBLE_EQ(stock("SellingPriceIn", "Y", "L1"), 77);
    }
}

// Two transfers bring one item from two sources into a location that never held it, while a
// third workstation is making its record there: each posting takes the record that stands when
// it gets there (the third's, or the first posting's) and moves its stock into it, whether the
// third keeps its record or not.
TEST_F(TransferLocksTest, TwoTransfersBringingAnItemToANewLocationBothPost)
{
    const struct {
        const char *item;
        bool kept;
    } cases[] = {{"X", true}, {"Y", false}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.kept ? "the third keeps its record" : "the third gives it up");
        const qint64 one = saveTransfer("L1", "L3", {{k.item, 5}});
        const qint64 two = saveTransfer("L2", "L3", {{k.item, 7}});
        const std::unique_ptr<Connection> maker = Connection::open(db.setting());
        maker->BeginTrans();
        maker->execute(s("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand) VALUES "
                         "('L3', :i, 0, 0)"),
                       {{s("i"), s(k.item)}});
        OtherWorkstation first(db.setting(), posting(one));
        first.waitUntilWaiting(c());
        OtherWorkstation second(db.setting(), posting(two));
        second.waitUntilWaiting(c());
        if (k.kept)
            maker->CommitTrans();
        else
            maker->RollbackTrans();
        EXPECT_EQ(first.finish().toStdString(), "");
        EXPECT_EQ(second.finish().toStdString(), "");
        EXPECT_DOUBLE_EQ(stock("OnHand", k.item, "L3"), 12);
        EXPECT_DOUBLE_EQ(stock("OnHand", k.item, "L1"), 45);
        EXPECT_DOUBLE_EQ(stock("OnHand", k.item, "L2"), 43);
        EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM tbInvStockCard WHERE LocationID = 'L3' AND "
                               "ItemID = :i"),
                             {{s("i"), s(k.item)}})
                      .toInt(),
                  2);
    }
}

} // namespace
