#include "platform/base/apperror.h"
#include "platform/base/clock.h"
#include "platform/base/stalerecord.h"
#include "platform/db/procedures.h"
#include "stock/card/stockledger.h"
#include "support/booksaudit.h"
#include "support/longwork.h"
#include "support/secondsession.h"
#include "support/testdatabase.h"
#include "transfers/procedures.h"
#include "transfers/transferdocument.h"
#include "transfers/transferentry.h"
#include "transfers/transferposting.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

// Lists show as their texts in failure messages.
void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << list.join(QStringLiteral(" | ")).toStdString();
}

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

const QDateTime kDocDate(QDate(2026, 3, 7), QTime(14, 5, 9));

// A warehouse ("19") stocked with an item sold in boxes of ten (A1, arriving at the pharmacy
// "05" as its piece P1), a plain item (B2) and a kit (K1 of 2 C1 and 3 C2).
class TransferTest : public ::testing::Test
{
protected:
    TransferTest() : db(TestDatabase::SchemaOnly)
    {
        c().execute(s("INSERT INTO tbInvLocation (LocationID, Location, Status, WDCounter) VALUES "
                      "('19', 'WAREHOUSE', 'A', 4), ('05', 'PHARMACY', 'A', 0)"));
        c().execute(s("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, Packing, AverageCost, "
                      "ListCost, KitID) VALUES ('A1', 'BOX ONE', 'BOX ONE 10S', 10, 8, 9, NULL), "
                      "('P1', 'PIECE ONE', 'PIECE', 1, 0.8, 0.9, NULL), "
                      "('B2', 'ITEM TWO', 'ITEM TWO', 1, 3, 3, NULL), "
                      "('K1', 'KIT ONE', 'KIT', 1, 20, 20, '1'), "
                      "('C1', 'PART ONE', 'PART', 1, 2, 2, NULL), "
                      "('C2', 'PART TWO', 'PART', 1, 3, 3, NULL)"));
        c().execute(s("INSERT INTO tbInvKit (KitID, Kit) VALUES ('1', 'KIT ONE')"));
        c().execute(s("INSERT INTO tbInvKitItems (KitID, ItemID, Quantity, Status) VALUES "
                      "('1', 'C1', 2, 0), ('1', 'C2', 3, 0)"));
        c().execute(s("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, TransCode) VALUES "
                      "('19', 'A1', 0, NULL), ('19', 'B2', 0, NULL), ('19', 'K1', 0, NULL), "
                      "('05', 'A1', 0, 'P1')"));
        for (const auto &[item, qty] : {std::pair{"A1", 100}, {"B2", 50}, {"K1", 10}}) {
            StockLedger::Movement m;
            m.LocationID = s("19");
            m.ItemID = s(item);
            m.TransDate = QDateTime(QDate(2026, 3, 1), QTime(8, 0));
            m.RefNum = s("RR-1");
            m.Quantity = qty;
            m.UserID = s("E1");
            StockLedger::postReceipt(c(), m);
        }
        c().execute(s("DELETE FROM tbInvStockCard"));
    }
    Connection &c() { return db.conn(); }

    static TransferLine line(const char *item, double qty, double cost = 1)
    {
        TransferLine l;
        l.ItemID = s(item);
        l.Quantity = qty;
        l.UnitCost = cost;
        l.AverageCost = cost;
        return l;
    }
    static TransferDocument document(QList<TransferLine> lines, const char *number = "NEW")
    {
        TransferDocument d;
        d.TransNum = s(number);
        d.LocationID = s("19");
        d.TargetLocationID = s("05");
        d.TransDate = kDocDate;
        d.lines = std::move(lines);
        return d;
    }
    qint64 save(TransferDocument d, TransferSaveSettings settings = {})
    {
        settings.EmployeeCode = s("E1");
        settings.today = QDate(2026, 3, 7);
        return saveTransfer(c(), d, settings);
    }
    static TransferPostSettings posting()
    {
        TransferPostSettings p;
        p.EmployeeCode = s("E2");
        return p;
    }
    // The stock card, row by row: location, item, code, quantity, balance, number, other side.
    QStringList card(Connection *conn = nullptr)
    {
        QStringList out;
        for (Recordset rs =
                 (conn ? *conn : c()).query(s("SELECT * FROM tbInvStockCard ORDER BY StockCardID"));
             !rs.isEOF(); rs.MoveNext())
            out << QStringList{rs.text(s("LocationID")),
                               rs.text(s("ItemID")),
                               rs.text(s("SummaryCode")),
                               QString::number(rs.number(s("Quantity"))),
                               QString::number(rs.number(s("Balance"))),
                               rs.text(s("RefNum")),
                               rs.text(s("TargetLocationID"))}
                       .join(QLatin1Char(' '));
        return out;
    }
    double onHand(const char *item, const char *loc)
    {
        return c()
            .scalar(s("SELECT OnHand FROM tbInvent WHERE ItemID = :i AND LocationID = :l"),
                    {{s("i"), s(item)}, {s("l"), s(loc)}}, -1.0)
            .toDouble();
    }
    // A switch as System Setting stores it.
    void storeSwitch(const char *key, bool on, Connection *conn = nullptr)
    {
        Connection &target = conn ? *conn : c();
        target.execute(s("DELETE FROM tbInvSwitch WHERE IDKey = :k"), {{s("k"), s(key)}});
        target.execute(s("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES (:k, :v)"),
                       {{s("k"), s(key)}, {s("v"), on ? 1 : 0}});
    }
    // The hospital's "Can Convert" as System Setting stores it.
    void storeCanConvert(bool on, Connection *conn = nullptr)
    {
        Connection &target = conn ? *conn : c();
        target.execute(s("DELETE FROM tbHospitalInfo"));
        target.execute(s("INSERT INTO tbHospitalInfo (Company, IsCanConvert) VALUES ('H', :v)"),
                       {{s("v"), on ? 1 : 0}});
    }
    QString header(qint64 record, const char *column)
    {
        return c()
            .scalar(s("SELECT %1 FROM tbInvWithdrawHeader WHERE RecordNumber = :r").arg(s(column)),
                    {{s("r"), record}})
            .toString()
            .trimmed();
    }
    QStringList tagStatuses(const char *table)
    {
        QStringList out;
        for (Recordset rs = c().query(s("SELECT ReceivingItem, QtyReceived, Status FROM %1 "
                                        "ORDER BY LineNo, ReceivingItem")
                                          .arg(s(table)));
             !rs.isEOF(); rs.MoveNext())
            out << rs.text(s("ReceivingItem")) + QLatin1Char(' ') +
                       QString::number(rs.number(s("QtyReceived"))) + QLatin1Char(' ') +
                       rs.text(s("Status"), s("-"));
        return out;
    }

    TestDatabase db;
};

// From entry to posting: the save numbers and stores the document, the posting renumbers "NEW"
// and moves every line out of the warehouse and into the pharmacy, both cards row by row.
TEST_F(TransferTest, SavedTransferPostsBothStockCards)
{
    c().execute(s("INSERT INTO tbInvWithdrawRequest (DocumentNumber, ItemID, LocationID) VALUES "
                  "('IR-7', 'A1', '05'), ('IR-7', 'C1', '05')"));
    TransferDocument d = document({line("A1", 10, 8), line("B2", 5, 3)});
    d.RequestNumber = s("IR-7");
    const qint64 record = save(d);
    EXPECT_EQ(record, 1);
    EXPECT_EQ(header(1, "TransNum"), s("NEW"));
    EXPECT_EQ(header(1, "Status"), QString());
    EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM tbInvWithdrawRequest WHERE Status = 'P' AND "
                           "ProcessBy = 'E1'"))
                  .toInt(),
              2);

    auto p = posting();
    p.requestNumber = s("IR-7");
    const PostOutcome out = postTransfer(c(), record, p);
    EXPECT_EQ(out.result, PostResult::Posted);
    EXPECT_EQ(out.documentNumber, s("1-19"));
    EXPECT_EQ(card(), (QStringList{"19 A1 WD 10 90 1-19 05", "19 B2 WD 5 45 1-19 05",
                                   "05 A1 RT 10 10 1-19 19", "05 B2 RT 5 5 1-19 19"}));
    EXPECT_DOUBLE_EQ(onHand("B2", "05"), 5);
    EXPECT_EQ(header(1, "Status"), s("P"));
    EXPECT_EQ(header(1, "ReleasedBy"), s("E2"));
    EXPECT_EQ(header(1, "TransNum"), s("1-19"));
    // The movements are dated with the document, not the moment of posting.
    EXPECT_EQ(c().scalar(s("SELECT MIN(TransDate) FROM tbInvStockCard")).toDateTime(), kDocDate);
    // The request is marked, and only the requested items it carried.
    EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM tbInvWithdrawRequest WHERE Status = 'A'")).toInt(),
              2);
    EXPECT_EQ(
        c().scalar(s("SELECT ItemID FROM tbInvWithdrawRequest WHERE InvStatus = 'P'")).toString(),
        s("A1"));

    // Posting again (a retry, or the list not yet refreshed) moves nothing.
    EXPECT_EQ(postTransfer(c(), record, p).result, PostResult::AlreadyPosted);
    EXPECT_EQ(card().size(), 4);
}

// Numbers: the first document is 1, then the highest plus one; under per-location numbering a
// new document advances its source's counter and an edit does not. An edit rewrites the lines,
// keeps the stored request number when none is given, and a correction entry stores its
// quantities negated.
TEST_F(TransferTest, SavesNumberRewriteAndNegateCorrections)
{
    TransferSaveSettings perLocation;
    perLocation.isWDPerLocation = true;
    TransferDocument first = document({line("A1", 1), line("B2", 2), line("A1", 3)});
    first.RequestNumber = s("IR-1");
    EXPECT_EQ(save(first, perLocation), 1);
    EXPECT_EQ(save(document({line("B2", 1)}), perLocation), 2);
    EXPECT_EQ(c().scalar(s("SELECT WDCounter FROM tbInvLocation WHERE LocationID = '19'")).toInt(),
              6);

    TransferDocument edit = document({line("B2", 7)}, "W-100");
    edit.RecordNumber = 1;
    EXPECT_EQ(save(edit, perLocation), 1);
    EXPECT_EQ(c().scalar(s("SELECT WDCounter FROM tbInvLocation WHERE LocationID = '19'")).toInt(),
              6);
    EXPECT_EQ(header(1, "TransNum"), s("W-100"));
    EXPECT_EQ(header(1, "RequestNumber"), s("IR-1"));
    TransferDocument loaded;
    ASSERT_TRUE(loadTransfer(c(), 1, loaded));
    ASSERT_EQ(loaded.lines.size(), 1);
    EXPECT_DOUBLE_EQ(loaded.lines[0].Quantity, 7);

    ASSERT_EQ(postTransfer(c(), 1, posting()).result, PostResult::Posted);
    TransferDocument correction = document({line("B2", 5)}, "W-100");
    correction.CorrectionEntry = true;
    const qint64 r = save(correction);
    EXPECT_DOUBLE_EQ(c().scalar(s("SELECT Quantity FROM tbInvWithdrawDetails WHERE "
                                  "RecordNumber = :r"),
                                {{s("r"), r}})
                         .toDouble(),
                     -5);
    // A line expiring on the day of the save is stored without an expiry date.
    TransferDocument expiring = document({line("B2", 1), line("A1", 1)});
    expiring.lines[0].ExpiryDate = QDate(2026, 3, 7);
    expiring.lines[1].ExpiryDate = QDate(2027, 1, 31);
    const qint64 e = save(expiring);
    Recordset rs = c().query(s("SELECT ExpiryDate FROM tbInvWithdrawDetails WHERE RecordNumber = "
                               ":r ORDER BY LineNo"),
                             {{s("r"), e}});
    EXPECT_EQ(rs.date(s("ExpiryDate")), QDate(1900, 1, 1));
    rs.MoveNext();
    EXPECT_EQ(rs.date(s("ExpiryDate")), QDate(2027, 1, 31));
}

// A save that fails part-way leaves nothing: no header, no lines, the counter as it was.
TEST_F(TransferTest, FailedSaveLeavesNothing)
{
    c().execute(s("DROP TABLE tbInvWDKitItemTransfer"));
    TransferSaveSettings perLocation;
    perLocation.isWDPerLocation = true;
    EXPECT_ANY_THROW(save(document({line("A1", 1)}), perLocation));
    EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM tbInvWithdrawHeader")).toInt(), 0);
    EXPECT_EQ(c().scalar(s("SELECT WDCounter FROM tbInvLocation WHERE LocationID = '19'")).toInt(),
              4);
}

// A transfer dated at the login's moment moves its stock at the moment it is posted, read from
// the database's clock inside the posting, not from the workstation's.
// A transfer whose date nobody picked moves the stock when it is posted, not when its window
// was opened or saved: entered before a count taken at another workstation and posted after
// it, it leaves the source counted less what went out, and the target gains what left.
TEST_F(TransferTest, ADateNobodyPickedIsThePostingsMoment)
{
    TransferDocument d = document({line("A1", 3, 8)});
    d.TransDate = QDateTime();
    const QDateTime saving = StockLedger::serverMoment(c());
    const qint64 record = save(d);
    TransferDocument loaded;
    ASSERT_TRUE(loadTransfer(c(), record, loaded));
    EXPECT_FALSE(loaded.TransDate.isValid());
    EXPECT_GE(loaded.StoredDate, saving);
    // Saved a minute before the count, as a window left open would have it.
    c().execute(s("UPDATE tbInvWithdrawHeader SET TransDate = :d WHERE RecordNumber = :r"),
                {{s("d"), saving.addSecs(-60)}, {s("r"), record}});
    // Saved again unchanged, it keeps the moment its first save stamped.
    ASSERT_TRUE(loadTransfer(c(), record, loaded));
    EXPECT_EQ(save(loaded), record);
    EXPECT_EQ(c().scalar(s("SELECT TransDate FROM tbInvWithdrawHeader WHERE RecordNumber = :r"),
                         {{s("r"), record}})
                  .toDateTime(),
              saving.addSecs(-60));
    {
        const std::unique_ptr<Connection> other = Connection::open(db.setting());
        StockLedger::Movement count;
        count.LocationID = s("19");
        count.ItemID = s("A1");
        count.Quantity = 80;
        count.UserID = s("E3");
        count.RefNum = s("COUNT");
        StockLedger::postCount(*other, count);
    }
    ASSERT_EQ(postTransfer(c(), record, posting()).result, PostResult::Posted);
    EXPECT_DOUBLE_EQ(onHand("A1", "19"), 77);
    EXPECT_DOUBLE_EQ(onHand("A1", "05"), 3);
    EXPECT_EQ(StockLedger::recompute(c(), s("A1"), s("19")), 0);
    const QDateTime counted =
        c().scalar(s("SELECT TransDate FROM tbInvStockCard WHERE SummaryCode = 'AD'")).toDateTime();
    EXPECT_GE(c().scalar(s("SELECT MIN(TransDate) FROM tbInvStockCard WHERE SummaryCode IN "
                           "('WD', 'RT')"))
                  .toDateTime(),
              counted);
    // The posted document carries the moment its stock moved.
    EXPECT_GE(c().scalar(s("SELECT TransDate FROM tbInvWithdrawHeader WHERE RecordNumber = :r"),
                         {{s("r"), record}})
                  .toDateTime(),
              counted);
}

// What the entry window allowed when a line was entered is checked again when the transfer is
// saved and when it is posted, once the source's stock is locked: another workstation's
// transfer saved (pending) or posted from the same stock meanwhile refuses the line with the
// window's message, and nothing of the document is written or moved.
TEST_F(TransferTest, StockTakenElsewhereRefusesTheSaveAndThePosting)
{
    struct Case {
        const char *name;
        bool otherPosted;
        bool checkOnHand;
        bool aboveOnHand;
    } cases[] = {
        {"saved elsewhere", false, true, false},
        {"posted elsewhere", true, true, true},
        {"posted elsewhere, switch 83", true, false, false},
    };
    const auto restart = [this] {
        for (const char *table : {"tbInvWithdrawDetails", "tbInvWithdrawHeader", "tbInvStockCard"})
            c().execute(s("DELETE FROM %1").arg(s(table)));
        c().execute(s("UPDATE tbInvent SET OnHand = 100 WHERE ItemID = 'A1' AND LocationID = "
                      "'19'"));
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        restart();
        const std::unique_ptr<Connection> other = Connection::open(db.setting());
        TransferDocument theirs = document({line("A1", 40)});
        TransferSaveSettings ts;
        ts.EmployeeCode = s("E3");
        ts.today = QDate(2026, 3, 7);
        const qint64 taken = saveTransfer(*other, theirs, ts);
        if (k.otherPosted) {
            ASSERT_EQ(postTransfer(*other, taken, posting()).result, PostResult::Posted);
        }
        const double before = onHand("A1", "19");
        TransferSaveSettings mine;
        mine.checkAvailable = true;
        mine.checkOnHand = k.checkOnHand;
        try {
            save(document({line("B2", 5), line("A1", 70)}), mine);
            ADD_FAILURE() << "saved";
        } catch (const Transfers::TransferStockError &e) {
            EXPECT_EQ(e.line(), 1);
            EXPECT_EQ(e.aboveOnHand(), k.aboveOnHand);
            EXPECT_EQ(e.message(),
                      k.aboveOnHand
                          ? s("Quantity you entered is greater than the current onhand.")
                          : s("Insufficient stock\nCurrent Stock: %1\nQuantity Available For "
                              "Transfer:60\nQuantity Pending For Transfer: %2\n")
                                .arg(k.otherPosted ? "60" : "100", k.otherPosted ? "0" : "40"));
        }
        EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM tbInvWithdrawHeader")).toInt(), 1);
        EXPECT_DOUBLE_EQ(onHand("A1", "19"), before);
    }

    // Two workstations saving at the same moment: the second waits for the first's stock,
    // then counts its lines as pending.
    restart();
    {
        Transaction tx(c());
        TransferSaveSettings checked;
        checked.checkAvailable = true;
        save(document({line("A1", 40)}), checked);
        whileHeldElsewhere(
            db.setting(),
            [&](Connection &conn) {
                TransferDocument theirs = document({line("A1", 70)});
                TransferSaveSettings ts;
                ts.EmployeeCode = s("E3");
                ts.today = QDate(2026, 3, 7);
                ts.checkAvailable = true;
                EXPECT_THROW(saveTransfer(conn, theirs, ts), Transfers::TransferStockError);
            },
            [&] { tx.commit(); });
    }
    EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM tbInvWithdrawHeader")).toInt(), 1);

    // Saved while the stock allowed it; posted after another workstation took some of it.
    restart();
    const qint64 mine = save(document({line("B2", 5), line("A1", 50)}));
    {
        const std::unique_ptr<Connection> other = Connection::open(db.setting());
        StockLedger::Movement out;
        out.LocationID = s("19");
        out.ItemID = s("A1");
        out.Quantity = 60;
        out.UserID = s("E3");
        out.RefNum = s("ELSEWHERE");
        out.TargetLocationID = s("05");
        out.TransDate = StockLedger::serverMoment(*other);
        StockLedger::postTransferOut(*other, out);
    }
    const QStringList cardBefore = card();
    storeSwitch("110", true);
    const PostOutcome refused = postTransfer(c(), mine, posting());
    EXPECT_EQ(refused.result, PostResult::AboveOnHand);
    EXPECT_EQ(refused.item, s("BOX ONE"));
    EXPECT_EQ(card(), cardBefore);
    EXPECT_EQ(header(mine, "Status"), QString());
    EXPECT_EQ(header(mine, "TransNum"), s("NEW"));
}

// A posting follows the settings the hospital keeps when it posts, not those this workstation
// loaded at login: another workstation turns switch 110 or "Can Convert" on or off while the
// document stands saved here. 120 of A1 leave the warehouse's 100, and 5 of B2 (held there at
// its own 4.00) join the pharmacy's 10 at 2.00.
TEST_F(TransferTest, APostingFollowsTheSettingsTheDatabaseHoldsWhenItPosts)
{
    struct Case {
        const char *name;
        bool loaded, stored; // the setting at login and as stored when posting
        const char *key;     // a switch, or null for "Can Convert"
        PostResult result;
        double warehouseA1, pharmacyB2Average;
    } const cases[] = {
        {"110 turned on elsewhere", false, true, "110", PostResult::AboveOnHand, 100, 2},
        {"110 turned off elsewhere", true, false, "110", PostResult::Posted, -20, 2},
        // (10 x 2.00 + 5 x 4.00) / 15.
        {"Can Convert turned on elsewhere", false, true, nullptr, PostResult::Posted, -20,
         40.0 / 15},
        // One average: the pharmacy's own figure is not what values it and stays.
        {"Can Convert turned off elsewhere", true, false, nullptr, PostResult::Posted, -20, 2},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        for (const char *table : {"tbInvWithdrawDetails", "tbInvWithdrawHeader", "tbInvStockCard"})
            c().execute(s("DELETE FROM %1").arg(s(table)));
        c().execute(s("DELETE FROM tbInvent WHERE LocationID = '05' AND ItemID = 'B2'"));
        c().execute(s("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand, AverageCost) "
                      "VALUES ('05', 'B2', 0, 10, 2)"));
        c().execute(s("UPDATE tbInvent SET OnHand = 100 WHERE ItemID = 'A1' AND LocationID = "
                      "'19'"));
        c().execute(s("UPDATE tbInvent SET AverageCost = 4 WHERE ItemID = 'B2' AND LocationID = "
                      "'19'"));
        // What this workstation loaded at login.
        const auto store = [&](bool on, Connection *conn) {
            if (k.key)
                storeSwitch(k.key, on, conn);
            else
                storeCanConvert(on, conn);
        };
        store(k.loaded, nullptr);
        const qint64 record = save(document({line("A1", 120, 8), line("B2", 5, 4)}));
        {
            const std::unique_ptr<Connection> other = Connection::open(db.setting());
            store(k.stored, other.get());
        }
        EXPECT_EQ(postTransfer(c(), record, posting()).result, k.result);
        EXPECT_DOUBLE_EQ(onHand("A1", "19"), k.warehouseA1);
        EXPECT_NEAR(c().scalar(s("SELECT AverageCost FROM tbInvent WHERE ItemID = 'B2' AND "
                                 "LocationID = '05'"))
                        .toDouble(),
                    k.pharmacyB2Average, 1e-6);
    }
}

// An item the source holds no record of (the entry window lets it through when a quantity
// above the stock is only a question): with the on-hand check at posting it is refused by the
// item's name and nothing moves; without it the source gets its record and goes below zero by
// what left, at what the hospital holds the item at, and the target takes it in.
TEST_F(TransferTest, ItemTheSourceHasNoRecordOf)
{
    for (const bool checkOnHand : {true, false}) {
        SCOPED_TRACE(checkOnHand ? "on-hand checked" : "not checked");
        for (const char *table : {"tbInvWithdrawDetails", "tbInvWithdrawHeader", "tbInvStockCard"})
            c().execute(s("DELETE FROM %1").arg(s(table)));
        c().execute(s("DELETE FROM tbInvent WHERE ItemID = 'P1'"));
        const qint64 record = save(document({line("B2", 5, 3), line("P1", 3, 0.8)}));
        storeSwitch("110", checkOnHand);
        const PostOutcome out = postTransfer(c(), record, posting());
        if (checkOnHand) {
            EXPECT_EQ(out.result, PostResult::AboveOnHand);
            EXPECT_EQ(out.item, s("PIECE ONE"));
            EXPECT_EQ(card(), QStringList());
            EXPECT_DOUBLE_EQ(onHand("P1", "19"), -1);
            EXPECT_EQ(header(record, "Status"), QString());
            continue;
        }
        ASSERT_EQ(out.result, PostResult::Posted);
        EXPECT_EQ(card(), (QStringList{"19 B2 WD 5 45 1-19 05", "19 P1 WD 3 -3 1-19 05",
                                       "05 B2 RT 5 5 1-19 19", "05 P1 RT 3 3 1-19 19"}));
        EXPECT_DOUBLE_EQ(onHand("P1", "19"), -3);
        EXPECT_DOUBLE_EQ(onHand("P1", "05"), 3);
        EXPECT_NEAR(c().scalar(s("SELECT SUM(OnHand * AverageCost) FROM tbInvent WHERE ItemID = "
                                 "'P1'"))
                        .toDouble(),
                    0, 1e-9);
        EXPECT_EQ(header(record, "Status"), s("P"));
    }
}

TEST(TransferRules, PostingDateAndNumber)
{
    for (const char *n : {"NEW", "new", "New", " nEw "})
        EXPECT_EQ(postedDocumentNumber(s(n), 125, s(" 19 ")), s("125-19")) << n;
    EXPECT_EQ(postedDocumentNumber(s("W-100"), 125, s("19")), s("W-100"));
    EXPECT_EQ(postedDocumentNumber(s("NEWS"), 125, s("19")), s("NEWS"));
}

// Switch 93: the document is only marked "F", keeps its number and moves nothing; it then counts
// as posted.
TEST_F(TransferTest, MarkOnlyMovesNothing)
{
    const qint64 r = save(document({line("A1", 10)}));
    auto p = posting();
    p.markOnly = true;
    EXPECT_EQ(postTransfer(c(), r, p).result, PostResult::MarkedForLater);
    EXPECT_EQ(header(r, "Status"), s("F"));
    EXPECT_EQ(header(r, "TransNum"), s("NEW"));
    EXPECT_EQ(header(r, "ReleasedBy"), QString());
    EXPECT_TRUE(card().isEmpty());
    EXPECT_TRUE(isTransferPosted(c(), r));
    EXPECT_EQ(postTransfer(c(), r, posting()).result, PostResult::AlreadyPosted);
    EXPECT_TRUE(card().isEmpty());
}

// A posting that fails after the second line left the source moves nothing: conversions,
// number, movements and status all stay as they were, and the document is still open.
TEST_F(TransferTest, PostingFailingHalfWayMovesNothing)
{
    // The third item is no item of the master (deleted since the save, say), so its
    // withdrawal fails.
    TransferDocument d = document({line("A1", 10), line("B2", 5), line("X9", 1), line("A1", 2)});
    d.lines[3].isTrans = true;
    const qint64 r = save(d);
    c().execute(s("INSERT INTO tbInvWithdrawRequest (DocumentNumber, ItemID) VALUES ('IR-9', "
                  "'A1')"));
    auto p = posting();
    p.convertItems = true;
    p.requestNumber = s("IR-9");
    EXPECT_ANY_THROW(postTransfer(c(), r, p));
    EXPECT_TRUE(card().isEmpty());
    EXPECT_DOUBLE_EQ(onHand("A1", "19"), 100);
    EXPECT_DOUBLE_EQ(onHand("B2", "19"), 50);
    EXPECT_EQ(header(r, "Status"), QString());
    EXPECT_EQ(header(r, "TransNum"), s("NEW"));
    EXPECT_EQ(tagStatuses("tbInvWDItemTransfer"), QStringList{"P1 20 -"});
    EXPECT_EQ(
        c().scalar(s("SELECT COUNT(*) FROM tbInvWithdrawRequest WHERE Status IS NULL")).toInt(), 1);
    EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM tbInvent WHERE LocationID = '05'")).toInt(), 1);
    EXPECT_FALSE(isTransferPosted(c(), r));
}

// The stored procedures that move one side of a document or one conversion are all or nothing:
// a card row refused half way (after the first line, or after the source's row) leaves the
// stock, the card and the conversion rows as they were, called alone or inside a caller's
// transaction, which keeps its own work and commits.
TEST_F(TransferTest, AProcedureFailingHalfWayWritesNothing)
{
    const auto conversion = [this](const Recordset &rs, const char *procedure) {
        const ConversionRow row = conversionRowOf(rs);
        Command(c(), s(procedure))
            .set(s("SourceItem"), row.SourceItem)
            .set(s("ReceivingItem"), row.ReceivingItem)
            .set(s("SourceLocation"), row.SourceLocation)
            .set(s("DocumentNo"), row.DocumentNo)
            .set(s("TransDate"), row.TransDate)
            .set(s("QtyTransferred"), row.QtyTransferred)
            .set(s("QtyReceived"), row.QtyReceived)
            .set(s("AveCostSource"), row.AveCostSource)
            .set(s("AveCostRec"), row.AveCostRec)
            .set(s("ListCostSource"), row.ListCostSource)
            .set(s("ListCostRec"), row.ListCostRec)
            .set(s("UserID"), row.UserID)
            .set(s("TargetLocation"), row.TargetLocation)
            .set(s("LineNo"), row.LineNo)
            .Execute();
    };
    const struct {
        const char *procedure;
        QList<TransferLine> lines;
        // The item whose card row is refused.
        const char *refused;
        std::function<void(qint64)> call;
    } cases[] = {
        {"sp_Inv_Insert_Withdrawal_RT",
         {line("A1", 10), line("B2", 5)},
         "B2",
         [this](qint64 r) {
             Command(c(), s("sp_Inv_Insert_Withdrawal_RT"))
                 .set(s("TransDate"), kDocDate)
                 .set(s("TargetLocationID"), s("05"))
                 .set(s("LocationID"), s("19"))
                 .set(s("UserID"), s("E2"))
                 .set(s("DocumentNumber"), s("1-19"))
                 .set(s("RecordNumber"), r)
                 .set(s("Flag"), s("1"))
                 .Execute();
         }},
        {"sp_Inv_WithdrawalPosting_Auto",
         {line("A1", 2)},
         "P1",
         [&](qint64 r) {
             conversion(itemConversionRows(c(), r), "sp_Inv_WithdrawalPosting_Auto");
         }},
        {"sp_Inv_WithdrawalPosting_Auto_Kit",
         {line("K1", 2)},
         "C1",
         [&](qint64 r) {
             conversion(kitConversionRows(c(), r), "sp_Inv_WithdrawalPosting_Auto_Kit");
         }},
    };
    // Stock, card and conversion rows.
    const auto state = [this] {
        QStringList out = card();
        for (Recordset rs = c().query(s("SELECT LocationID, ItemID, OnHand, AverageCost FROM "
                                        "tbInvent ORDER BY LocationID, ItemID"));
             !rs.isEOF(); rs.MoveNext())
            out << rs.text(s("LocationID")) + QLatin1Char(' ') + rs.text(s("ItemID")) +
                       QLatin1Char(' ') + QString::number(rs.number(s("OnHand"))) +
                       QLatin1Char(' ') + QString::number(rs.number(s("AverageCost")));
        return out + tagStatuses("tbInvWDItemTransfer") + tagStatuses("tbInvWDKitItemTransfer");
    };
    for (const bool inCallers : {false, true})
        for (const auto &k : cases) {
            SCOPED_TRACE(k.procedure);
            SCOPED_TRACE(inCallers ? "inside a caller's transaction" : "alone");
            TransferDocument d = document(k.lines);
            d.lines[0].isTrans = k.lines[0].ItemID == s("A1") && k.lines.size() == 1;
            d.lines[0].isTransKit = k.lines[0].ItemID == s("K1");
            const qint64 r = save(d);
            const QStringList before = state();
            c().execute(s("UPDATE tbInvMaster SET ItemDesc = 'PART' WHERE ItemID = 'C2'"));
            {
                FailingRows refused(c(), s("tbInvStockCard"), s("INSERT"),
                                    s("NEW.ItemID = '%1'").arg(s(k.refused)), s("refused"));
                std::optional<Transaction> callers;
                if (inCallers) {
                    callers.emplace(c());
                    c().execute(s("UPDATE tbInvMaster SET ItemDesc = 'KEPT' WHERE ItemID = 'C2'"));
                }
                EXPECT_ANY_THROW(k.call(r));
                if (callers)
                    callers->commit();
                EXPECT_EQ(c().transactionDepth(), 0);
            }
            EXPECT_EQ(state(), before);
            EXPECT_EQ(c().scalar(s("SELECT ItemDesc FROM tbInvMaster WHERE ItemID = 'C2'"))
                          .toString(),
                      s(inCallers ? "KEPT" : "PART"));
        }
}

// A posting's cost per line is a constant, whatever the document's length, and no more than
// the bare writes of a line: a stock-card row and an on-hand change at each end, in one
// statement per end on PostgreSQL once the records are locked. Items new to the target get
// their records without a statement per line.
TEST_F(TransferTest, PostingIssuesTheSameFewStatementsPerLine)
{
    const auto statements = [this](QList<TransferLine> lines) {
        const qint64 r = save(document(std::move(lines)));
        const qint64 before = c().statementsRun();
        EXPECT_EQ(postTransfer(c(), r, posting()).result, PostResult::Posted);
        return c().statementsRun() - before;
    };
    // A1 has a record at the target, B2 and K1 do not.
    const qint64 one = statements({line("B2", 1)});
    const qint64 four = statements({line("A1", 1), line("B2", 1), line("K1", 1), line("A1", 1)});
    EXPECT_EQ(four - one, 3 * (c().isPostgres() ? 2 : 4));
    EXPECT_DOUBLE_EQ(onHand("K1", "05"), 1);
}

// Two workstations post the same transfer at the same moment: the second waits for the first,
// then finds it posted; the stock moves once.
TEST_F(TransferTest, TwoSessionsPostingOneTransferMoveStockOnce)
{
    const qint64 r = save(document({line("A1", 10), line("B2", 5)}));
    PostOutcome first, second;
    {
        Transaction tx(c());
        first = postTransfer(c(), r, posting());
        whileHeldElsewhere(
            db.setting(), [&](Connection &conn) { second = postTransfer(conn, r, posting()); },
            [&] { tx.commit(); });
    }
    EXPECT_EQ(first.result, PostResult::Posted);
    EXPECT_EQ(second.result, PostResult::AlreadyPosted);
    EXPECT_EQ(card().size(), 4);
    EXPECT_DOUBLE_EQ(onHand("A1", "19"), 90);
    EXPECT_DOUBLE_EQ(onHand("A1", "05"), 10);
}

// Two workstations turn the same inventory request into a transfer at the same moment: the
// second waits for the first and is refused; the request is issued once.
TEST_F(TransferTest, TwoSessionsSavingOneRequestIssueItOnce)
{
    c().execute(s("INSERT INTO tbInvWithdrawRequest (DocumentNumber, ItemID) VALUES ('IR-4', "
                  "'A1'), ('IR-4', 'B2')"));
    TransferDocument d = document({line("A1", 2), line("B2", 1)});
    d.RequestNumber = s("IR-4");
    bool refused = false;
    {
        Transaction tx(c());
        save(d);
        whileHeldElsewhere(
            db.setting(),
            [&](Connection &conn) {
                TransferDocument again = d;
                TransferSaveSettings st;
                st.EmployeeCode = s("E2");
                try {
                    saveTransfer(conn, again, st);
                } catch (const StaleRecordError &) {
                    refused = true;
                }
            },
            [&] { tx.commit(); });
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM tbInvWithdrawHeader")).toInt(), 1);
    EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM tbInvWithdrawDetails")).toInt(), 2);
    EXPECT_EQ(
        c().scalar(s("SELECT COUNT(*) FROM tbInvWithdrawRequest WHERE ProcessBy = 'E1'")).toInt(),
        2);
}

// Tagged lines, converted at posting: the box leaves the warehouse and its pieces arrive; a kit
// leaves once and its components arrive; each conversion row is marked, and the lines they
// carried are not moved a second time.
TEST_F(TransferTest, ConversionsMoveSourceOutAndPiecesIn)
{
    TransferDocument d = document({line("A1", 2), line("K1", 2), line("B2", 1)});
    d.lines[0].isTrans = true;
    d.lines[1].isTransKit = true;
    const qint64 r = save(d);
    EXPECT_TRUE(hasItemConversions(c(), r));
    EXPECT_TRUE(hasKitConversions(c(), r));
    EXPECT_EQ(tagStatuses("tbInvWDKitItemTransfer"), (QStringList{"C1 4 -", "C2 6 -"}));
    auto p = posting();
    p.convertItems = true;
    p.convertKits = true;
    const PostOutcome out = postTransfer(c(), r, p);
    EXPECT_EQ(out.itemConversions, 1);
    EXPECT_EQ(out.kitConversions, 2);
    EXPECT_EQ(card(),
              (QStringList{"19 A1 WD 2 98 1-19 05", "05 P1 RT 20 20 1-19 19",
                           "19 K1 WD 2 8 1-19 05", "05 C1 RT 4 4 1-19 19", "05 C2 RT 6 6 1-19 19",
                           "19 B2 WD 1 49 1-19 05", "05 B2 RT 1 1 1-19 19"}));
    EXPECT_EQ(tagStatuses("tbInvWDItemTransfer"), QStringList{"P1 20 P"});
    EXPECT_EQ(tagStatuses("tbInvWDKitItemTransfer"), (QStringList{"C1 4 P", "C2 6 P"}));
}

// A tagged line or kit whose item the source holds no record of (dropped since the save) posts
// as an untagged line does: the source gets its record and goes below zero.
TEST_F(TransferTest, AConversionOutOfASourceWithoutTheItemsRecordTakesItBelowZero)
{
    const struct {
        const char *item;
        bool kit;
    } cases[] = {{"A1", false}, {"K1", true}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.item);
        TransferDocument d = document({line(k.item, 2)});
        d.lines[0].isTrans = !k.kit;
        d.lines[0].isTransKit = k.kit;
        const qint64 r = save(d);
        c().execute(s("DELETE FROM tbInvent WHERE LocationID = '19' AND ItemID = :i"),
                    {{s("i"), s(k.item)}});
        auto p = posting();
        p.convertItems = true;
        p.convertKits = true;
        EXPECT_EQ(postTransfer(c(), r, p).result, PostResult::Posted);
        EXPECT_DOUBLE_EQ(onHand(k.item, "19"), -2);
    }
}

// A tagged box leaves the source in its own unit and arrives in the code's own unit: two boxes
// of 12 are 24 pieces, 4 packs of 6 or 24 of 1, at the box's cost per unit of the code. Both
// cards end at their on hand.
TEST_F(TransferTest, ConversionTakesTheSourcesUnitAndGivesTheCodesOwnUnit)
{
    c().execute(s("UPDATE tbInvMaster SET Packing = 12 WHERE ItemID = 'A1'"));
    const struct {
        double targetPacking, taken;
    } cases[] = {{6, 4}, {1, 24}};
    double sourceOnHand = 100, targetOnHand = 0;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.targetPacking);
        c().execute(s("DELETE FROM tbInvStockCard"));
        c().execute(s("UPDATE tbInvMaster SET Packing = :p WHERE ItemID = 'P1'"),
                    {{s("p"), k.targetPacking}});
        TransferDocument d = document({line("A1", 2)});
        d.lines[0].isTrans = true;
        const qint64 r = save(d);
        storeCanConvert(true);
        auto p = posting();
        p.convertItems = true;
        const PostOutcome out = postTransfer(c(), r, p);
        ASSERT_EQ(out.result, PostResult::Posted);
        sourceOnHand -= 2;
        targetOnHand += k.taken;
        const QString number = out.documentNumber;
        EXPECT_EQ(
            card(),
            (QStringList{s("19 A1 WD 2 %1 %2 05").arg(sourceOnHand).arg(number),
                         s("05 P1 RT %1 %2 %3 19").arg(k.taken).arg(targetOnHand).arg(number)}));
        EXPECT_DOUBLE_EQ(onHand("A1", "19"), sourceOnHand);
        EXPECT_DOUBLE_EQ(onHand("P1", "05"), targetOnHand);
        // The box's average of 8 spread over the code's units it became, to the card's six
        // decimals.
        EXPECT_NEAR(
            c().scalar(s("SELECT AverageCost FROM tbInvStockCard WHERE ItemID = 'P1'")).toDouble(),
            8 * 2 / k.taken, 1e-6);
    }
}

// Where each location keeps its own average cost, a transfer in folds the value it brings into
// the target's average as a receipt does; the source's stays. The pharmacy holds 250 at 2.14 and
// the warehouse sends 30 at its 2.11619, whatever figure the line was entered with; with one
// average for all locations they go at the item's 3.
TEST_F(TransferTest, TransferInFoldsItsValueIntoTheTargetsAverageCost)
{
    const struct {
        const char *what;
        bool kept;
        double onHand;
        QVariant average;
        bool countedAfter;
        double expected;
    } cases[] = {
        {"stock at the target", true, 250, 2.14, false, (250 * 2.14 + 30 * 2.11619) / 280},
        {"none at the target", true, 0, 2.14, false, 2.11619},
        {"no average yet: the item's", true, 250, QVariant(), false,
         (250 * 3 + 30 * 2.11619) / 280},
        {"a count that already holds it", true, 250, 2.14, true, 2.14},
        {"costs kept per item only", false, 250, 2.14, false, 2.14},
    };
    int n = 0;
    for (const auto &k : cases) {
        const QString item = s("F%1").arg(++n);
        c().execute(s("INSERT INTO tbInvMaster (ItemID, ItemName, Packing, AverageCost) VALUES "
                      "(:i, :i, 1, 3)"),
                    {{s("i"), item}});
        c().execute(s("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, AverageCost) VALUES "
                      "('19', :i, 0, 2.11619), ('05', :i, 0, :a)"),
                    {{s("i"), item}, {s("a"), k.average}});
        {
            // Opening stock through the ledger's receipt alone: the receiving posting that would
            // price the master is not what this test is about.
            const booksaudit::Unbalanced opening("opening stock without its receiving posting");
            for (const auto &[loc, qty] : {std::pair{"19", 100.0}, {"05", k.onHand}}) {
                StockLedger::Movement m;
                m.LocationID = s(loc);
                m.ItemID = item;
                m.TransDate = QDateTime(QDate(2026, 3, 1), QTime(8, 0));
                m.RefNum = s("RR-1");
                m.Quantity = qty;
                m.UserID = s("E1");
                StockLedger::postReceipt(c(), m);
            }
        }
        if (k.countedAfter)
            c().execute(s("UPDATE tbInvent SET LastZevororozCount = :t WHERE ItemID = :i"),
                        {{s("t"), kDocDate.addDays(1)}, {s("i"), item}});
        TransferDocument d = document({line("B2", 1)});
        d.lines[0].ItemID = item;
        d.lines[0].Quantity = 30;
        d.lines[0].AverageCost = 2.1162;
        auto p = posting();
        c().execute(s("INSERT INTO tbHospitalInfo (IsCanConvert) SELECT 0 WHERE NOT EXISTS "
                      "(SELECT 1 FROM tbHospitalInfo)"));
        c().execute(s("UPDATE tbHospitalInfo SET IsCanConvert = :f"), {{s("f"), k.kept ? 1 : 0}});
        ASSERT_EQ(postTransfer(c(), save(d), p).result, PostResult::Posted) << k.what;
        const auto average = [&](const char *loc) {
            return c()
                .scalar(s("SELECT AverageCost FROM tbInvent WHERE ItemID = :i AND LocationID = :l"),
                        {{s("i"), item}, {s("l"), s(loc)}})
                .toDouble();
        };
        EXPECT_NEAR(average("05"), k.expected, 1e-6) << k.what;
        EXPECT_NEAR(average("19"), 2.11619, 1e-9) << k.what;
        const Recordset rt = c().query(s("SELECT AverageCost, Balance FROM tbInvStockCard WHERE "
                                         "ItemID = :i AND SummaryCode = 'RT'"),
                                       {{s("i"), item}});
        EXPECT_NEAR(rt.number(s("AverageCost")), k.kept ? 2.11619 : 3, 1e-9) << k.what;
        // Dated before the count, the row leads up to it: the count holds it, and on hand stays.
        EXPECT_DOUBLE_EQ(rt.number(s("Balance")), k.onHand + 30) << k.what;
    }
}

// Declined conversions: the tagged lines move as themselves and their rows stay unposted; two
// tagged lines of one item are two rows, each marked by its own posting.
TEST_F(TransferTest, DeclinedConversionMovesTheItemItself)
{
    TransferDocument d = document({line("A1", 2), line("A1", 3)});
    d.lines[0].isTrans = true;
    d.lines[1].isTrans = true;
    const qint64 r = save(d);
    auto p = posting();
    p.convertKits = true;
    EXPECT_EQ(postTransfer(c(), r, p).result, PostResult::Posted);
    EXPECT_EQ(card(), (QStringList{"19 A1 WD 2 98 1-19 05", "19 A1 WD 3 95 1-19 05",
                                   "05 A1 RT 2 2 1-19 19", "05 A1 RT 3 5 1-19 19"}));
    EXPECT_EQ(tagStatuses("tbInvWDItemTransfer"), (QStringList{"P1 20 -", "P1 30 -"}));
}

// Delete: an open document goes with its lines and tags and its request is cancelled; a posted
// one stays.
TEST_F(TransferTest, DeleteRemovesAllOfAnOpenDocumentOnly)
{
    TransferDocument d = document({line("A1", 2)});
    d.lines[0].isTrans = true;
    d.IRDocNum = s("IR-3");
    TransferSaveSettings linked;
    linked.Switch68 = true;
    const qint64 r = save(d, linked);
    c().execute(s("INSERT INTO tbInvWithdrawRequest (DocumentNumber, ItemID) VALUES ('IR-3', "
                  "'A1')"));
    const qint64 posted = save(document({line("B2", 1)}));
    ASSERT_EQ(postTransfer(c(), posted, posting()).result, PostResult::Posted);

    EXPECT_EQ(deleteTransfer(c(), posted, true, s("E1")), DeleteResult::AlreadyPosted);
    EXPECT_EQ(deleteTransfer(c(), r, true, s("E1")), DeleteResult::Deleted);
    EXPECT_EQ(deleteTransfer(c(), r, true, s("E1")), DeleteResult::NotFound);
    for (const char *table : {"tbInvWithdrawDetails", "tbInvWDItemTransfer"})
        EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM %1 WHERE RecordNumber = :r").arg(s(table)),
                             {{s("r"), r}})
                      .toInt(),
                  0)
            << table;
    EXPECT_EQ(c().scalar(s("SELECT Status FROM tbInvWithdrawRequest")).toString(), s("C"));
    EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM tbInvWithdrawHeader")).toInt(), 1);
}

// The withdrawal correction credits one posted line back to the source, dated with the login
// date (after a count taken since the transfer, which it must not be swallowed by), marks that
// line only, and refuses a second correction of it. A count dated after the correction would
// swallow it: refused with nothing written, the line still offered.
TEST_F(TransferTest, WithdrawalCorrectionCreditsTheSourceOnce)
{
    const qint64 r = save(document({line("A1", 3), line("A1", 4)}, "W-5"));
    ASSERT_EQ(postTransfer(c(), r, posting()).result, PostResult::Posted);
    c().execute(s("DELETE FROM tbInvStockCard"));
    EXPECT_EQ(correctionDetails(c(), r).RecordCount(), 2);
    EXPECT_EQ(correctionHeadersByDocNum(c(), s("W-5"), s("19")).RecordCount(), 1);
    const QDateTime counted = kDocDate.addDays(1);
    const QDateTime login = kDocDate.addDays(2);
    c().execute(s("UPDATE tbInvent SET LastZevororozCount = :t WHERE LocationID = '19'"),
                {{s("t"), counted}});

    const CorrectionResult done = correctWithdrawalLine(c(), r, 2, s("E3"), login);
    EXPECT_DOUBLE_EQ(done.onHandBefore, 93);
    EXPECT_DOUBLE_EQ(done.onHandAfter, 97);
    EXPECT_EQ(card(), QStringList{"19 A1 WR 4 97 W-5 05"});
    EXPECT_EQ(c().scalar(s("SELECT TransDate FROM tbInvStockCard")).toDateTime(), login);
    EXPECT_DOUBLE_EQ(onHand("A1", "19"), 97);
    EXPECT_DOUBLE_EQ(onHand("A1", "05"), 7);
    const Recordset left = correctionDetails(c(), r);
    ASSERT_EQ(left.RecordCount(), 1);
    EXPECT_EQ(left.integer(s("LineNo")), 1);
    EXPECT_ANY_THROW(correctWithdrawalLine(c(), r, 2, s("E3"), login));
    EXPECT_EQ(card().size(), 1);

    c().execute(s("UPDATE tbInvent SET LastZevororozCount = :t WHERE LocationID = '19'"),
                {{s("t"), login.addDays(1)}});
    EXPECT_ANY_THROW(correctWithdrawalLine(c(), r, 1, s("E3"), login));
    EXPECT_EQ(card().size(), 1);
    EXPECT_DOUBLE_EQ(onHand("A1", "19"), 97);
    EXPECT_EQ(correctionDetails(c(), r).RecordCount(), 1);
}

// A correction entry gives back at most what its issued transfer issued of the item, counting
// the corrections of that transfer saved or posted at other workstations when it is saved, and
// those posted when it is posted (two open ones never hold each other back); a refused one
// writes and moves nothing.
TEST_F(TransferTest, CorrectionsGiveBackNoMoreThanWasIssued)
{
    const qint64 issued = save(document({line("A1", 10), line("B2", 5)}, "W-9"));
    ASSERT_EQ(postTransfer(c(), issued, posting()).result, PostResult::Posted);
    const auto correction = [](const char *item, double qty) {
        TransferDocument d = document({line(item, qty)}, "W-9");
        d.CorrectionEntry = true;
        return d;
    };
    const auto saveElsewhere = [](Connection &conn, TransferDocument d) {
        TransferSaveSettings ts;
        ts.EmployeeCode = s("E3");
        ts.today = QDate(2026, 3, 7);
        return saveTransfer(conn, d, ts);
    };
    const auto refused = [](const std::function<void()> &saving) {
        try {
            saving();
            ADD_FAILURE() << "saved";
        } catch (const Transfers::TransferStockError &e) {
            EXPECT_EQ(e.line(), 0);
            EXPECT_EQ(e.message(), s("Correction exceeds issued quantity."));
        }
    };
    const auto documents = [this] {
        return c().scalar(s("SELECT COUNT(*) FROM tbInvWithdrawHeader")).toInt();
    };
    const std::unique_ptr<Connection> other = Connection::open(db.setting());
    const qint64 theirs = saveElsewhere(*other, correction("A1", 7));
    refused([&] { save(correction("A1", 6)); });
    EXPECT_EQ(documents(), 2);
    const qint64 mine = save(correction("A1", 3));

    // Two workstations saving at the same moment: the second waits for the first's lines.
    qint64 held = 0;
    {
        Transaction tx(c());
        held = save(correction("B2", 4));
        whileHeldElsewhere(
            db.setting(),
            [&](Connection &conn) { refused([&] { saveElsewhere(conn, correction("B2", 2)); }); },
            [&] { tx.commit(); });
    }
    EXPECT_EQ(documents(), 4);

    // Posted in either order, the two open corrections of A1 both go.
    EXPECT_EQ(postTransfer(*other, mine, posting()).result, PostResult::Posted);
    EXPECT_EQ(postTransfer(c(), theirs, posting()).result, PostResult::Posted);
    EXPECT_DOUBLE_EQ(onHand("A1", "19"), 100);
    EXPECT_DOUBLE_EQ(onHand("A1", "05"), 0);

    // The issued B2 line given back whole meanwhile: the open correction of it no longer posts.
    const int bLine = c().scalar(s("SELECT LineNo FROM tbInvWithdrawDetails WHERE RecordNumber = "
                                   ":r AND ItemID = 'B2'"),
                                 {{s("r"), issued}})
                          .toInt();
    correctWithdrawalLine(*other, issued, bLine, s("E3"), QDateTime());
    const QStringList cardBefore = card();
    const PostOutcome out = postTransfer(c(), held, posting());
    EXPECT_EQ(out.result, PostResult::AboveIssued);
    EXPECT_EQ(out.item, s("B2"));
    EXPECT_EQ(card(), cardBefore);
    EXPECT_EQ(header(held, "Status"), QString());

    // The A1 line, given back whole by the two posted corrections, cannot be given back again
    // by the withdrawal correction window.
    const int aLine = c().scalar(s("SELECT LineNo FROM tbInvWithdrawDetails WHERE RecordNumber = "
                                   ":r AND ItemID = 'A1'"),
                                 {{s("r"), issued}})
                          .toInt();
    try {
        correctWithdrawalLine(c(), issued, aLine, s("E3"), QDateTime());
        ADD_FAILURE() << "given back twice";
    } catch (const AppError &e) {
        EXPECT_EQ(e.text(), s("Correction exceeds issued quantity."));
    }
    EXPECT_DOUBLE_EQ(onHand("A1", "19"), 100);
    EXPECT_EQ(card(), cardBefore);
}

// A correction entry takes stock back out of the target into the source: the source's stock
// never limits it, the target's does, when it is saved and again when it is posted, and a
// refused one writes or moves nothing.
TEST_F(TransferTest, CorrectionsTakeBackNoMoreThanTheTargetHolds)
{
    const qint64 issued = save(document({line("B2", 15)}, "W-9"));
    ASSERT_EQ(postTransfer(c(), issued, posting()).result, PostResult::Posted);
    const auto move = [this](bool in, const char *location, double qty) {
        StockLedger::Movement m;
        m.LocationID = s(location);
        m.ItemID = s("B2");
        m.TransDate = kDocDate.addSecs(60);
        m.RefNum = s("USED");
        m.Quantity = qty;
        m.UserID = s("E1");
        in ? StockLedger::postTransferIn(c(), m) : StockLedger::postTransferOut(c(), m);
    };
    // The source is down to 6, the target to 7 of the 15 it received.
    move(false, "19", 29);
    move(false, "05", 8);
    TransferDocument correction = document({line("B2", 10)}, "W-9");
    correction.CorrectionEntry = true;
    const auto documents = [this] {
        return c().scalar(s("SELECT COUNT(*) FROM tbInvWithdrawHeader")).toInt();
    };
    try {
        save(correction);
        ADD_FAILURE() << "saved above the target's stock";
    } catch (const Transfers::TransferStockError &e) {
        EXPECT_EQ(e.line(), 0);
        EXPECT_EQ(e.message(), s("Correction exceeds the stock on hand at PHARMACY."));
    }
    EXPECT_EQ(documents(), 1);
    correction.lines[0].Quantity = 7;
    const qint64 r = save(correction);

    // The target used one more meanwhile: the posting refuses, nothing moves.
    move(false, "05", 1);
    const QStringList before = card();
    const PostOutcome refused = postTransfer(c(), r, posting());
    EXPECT_EQ(refused.result, PostResult::AboveTargetStock);
    EXPECT_EQ(refused.item, s("B2"));
    EXPECT_EQ(refused.targetName, s("PHARMACY"));
    EXPECT_EQ(card(), before);
    EXPECT_EQ(header(r, "Status"), QString());

    move(true, "05", 1);
    ASSERT_EQ(postTransfer(c(), r, posting()).result, PostResult::Posted);
    EXPECT_DOUBLE_EQ(onHand("B2", "19"), 13);
    EXPECT_DOUBLE_EQ(onHand("B2", "05"), 0);
}

// A government hospital holds a transfer's lines to the target's plan: a receipt at another
// workstation that lowered the plan since the line was entered refuses the save with the
// window's message, and nothing is written.
TEST_F(TransferTest, TargetPlanLoweredElsewhereRefusesTheSave)
{
    c().execute(s("INSERT INTO tbInvAPPHeader (RecordNumber, LocationID, Transdate, Status) "
                  "VALUES (1, '05', :d, 'P')"),
                {{s("d"), QDateTime(Clock::today(), QTime(8, 0))}});
    c().execute(s("INSERT INTO tbInvAPPDetails (RecordNumber, ItemID, Quantity, forOrder) VALUES "
                  "(1, 'A1', 20, 20), (1, 'B2', 20, 20)"));
    TransferSaveSettings planned;
    planned.checkTargetPlan = true;
    EXPECT_EQ(save(document({line("B2", 20)}), planned), 1);
    {
        const std::unique_ptr<Connection> other = Connection::open(db.setting());
        other->execute(s("UPDATE tbInvAPPDetails SET forOrder = 10 WHERE ItemID = 'A1'"));
    }
    try {
        save(document({line("B2", 5), line("A1", 15)}), planned);
        ADD_FAILURE() << "saved";
    } catch (const Transfers::TransferStockError &e) {
        EXPECT_EQ(e.line(), 1);
        EXPECT_TRUE(e.abovePlan());
        EXPECT_EQ(e.message(), s("PPMP of target location is not enough!"));
    }
    EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM tbInvWithdrawHeader")).toInt(), 1);
}

// The reversal writes the opposite movements of a posted transfer, conversions included, and
// cannot be repeated.
TEST_F(TransferTest, ReversalUndoesAPostedTransfer)
{
    TransferDocument d = document({line("A1", 2), line("B2", 5)}, "W-8");
    d.lines[0].isTrans = true;
    const qint64 r = save(d);
    auto p = posting();
    p.convertItems = true;
    ASSERT_EQ(postTransfer(c(), r, p).result, PostResult::Posted);
    const Recordset listed = listPostedTransactions(c(), s("19"), kDocDate, s("W-"));
    ASSERT_EQ(listed.RecordCount(), 1);
    EXPECT_EQ(listed.text(s("TargetLocationID")), s("05"));
    EXPECT_EQ(listPostedItems(c(), r).RecordCount(), 2);
    c().execute(s("DELETE FROM tbInvStockCard"));

    EXPECT_ANY_THROW(reversePostedTransaction(c(), r, s("E4"), s("05"), s("19")));
    reversePostedTransaction(c(), r, s("E4"), s("19"), s("05"));
    EXPECT_EQ(card(), (QStringList{"05 B2 WD 5 0 W-8 19", "19 B2 RT 5 50 W-8 05",
                                   "05 P1 WD 20 0 W-8 19", "19 A1 RT 2 100 W-8 05"}));
    EXPECT_EQ(header(r, "Status"), s("R"));
    EXPECT_EQ(listPostedTransactions(c(), s("19"), kDocDate, QString()).RecordCount(), 0);
    EXPECT_ANY_THROW(reversePostedTransaction(c(), r, s("E4"), s("19"), s("05")));
    EXPECT_EQ(card().size(), 4);
}

// What may still be transferred: on hand less blocked stock and less what other open transfers
// from the source hold; the document being edited does not count against itself.
TEST_F(TransferTest, AvailableOnHandCountsBlockedAndPendingStock)
{
    c().execute(s("UPDATE tbInvent SET DamagedQty = 3, ExpiredQty = 2 WHERE ItemID = 'A1' AND "
                  "LocationID = '19'"));
    const qint64 open = save(document({line("A1", 20)}));
    const qint64 posted = save(document({line("A1", 7)}));
    ASSERT_EQ(postTransfer(c(), posted, posting()).result, PostResult::Posted);
    struct Case {
        double requested;
        qint64 record;
        int canSave;
        double available;
    } cases[] = {{68, 0, 1, 68}, {69, 0, 0, 68}, {88, open, 1, 88}};
    for (const Case &k : cases) {
        const Recordset rs =
            hasAvailableOnHand(c(), s("A1"), s("19"), s("05"), k.requested, k.record);
        ASSERT_EQ(rs.RecordCount(), 1);
        EXPECT_EQ(rs.integer(s("CanSave")), k.canSave) << k.requested;
        EXPECT_DOUBLE_EQ(rs.number(s("OnHand")), 93);
        EXPECT_DOUBLE_EQ(rs.number(s("AvailableForTransfer")), k.available) << k.requested;
    }
    EXPECT_EQ(hasAvailableOnHand(c(), s("P1"), s("19"), s("05"), 1, 0).RecordCount(), 0);
    EXPECT_EQ(firstLineAboveOnHand(c(), open), QString());
    const qint64 big = save(document({line("B2", 51), line("A1", 1)}));
    EXPECT_EQ(firstLineAboveOnHand(c(), big), s("ITEM TWO"));
}

// Blocked stock stored beyond what the location holds (an older entry's) or open transfers
// beyond it never make what may be transferred negative: nothing is available then.
TEST_F(TransferTest, AvailableOnHandIsNeverBelowNothing)
{
    // A1 holds 100 at 19.
    const struct {
        double damaged, expired, reserved, pending, available;
    } cases[] = {
        {75, 1234567890, 3, 0, 0},
        {0, 0, 0, 130, 0},
        {75, 0, 3, 20, 2},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.expired + k.pending);
        c().execute(s("DELETE FROM tbInvWithdrawDetails"));
        c().execute(s("DELETE FROM tbInvWithdrawHeader"));
        c().execute(s("UPDATE tbInvent SET DamagedQty = :d, ExpiredQty = :e, ReservedQty = :r "
                      "WHERE ItemID = 'A1' AND LocationID = '19'"),
                    {{s("d"), k.damaged}, {s("e"), k.expired}, {s("r"), k.reserved}});
        if (k.pending > 0)
            save(document({line("A1", k.pending)}));
        const Recordset rs = hasAvailableOnHand(c(), s("A1"), s("19"), s("05"), 1, 0);
        ASSERT_EQ(rs.RecordCount(), 1);
        ASSERT_DOUBLE_EQ(rs.number(s("OnHand")), 100);
        EXPECT_DOUBLE_EQ(rs.number(s("AvailableForTransfer")), k.available);
        EXPECT_EQ(rs.integer(s("CanSave")), k.available >= 1 ? 1 : 0);
    }
    // The refusal says what is blocked, the reason nothing is available: 75 + 1,234,567,890 + 3.
    c().execute(s("DELETE FROM tbInvWithdrawDetails"));
    c().execute(s("DELETE FROM tbInvWithdrawHeader"));
    c().execute(s("UPDATE tbInvent SET DamagedQty = 75, ExpiredQty = 1234567890, ReservedQty = 3 "
                  "WHERE ItemID = 'A1' AND LocationID = '19'"));
    EXPECT_EQ(Transfers::insufficientStockMessage(
                  hasAvailableOnHand(c(), s("A1"), s("19"), s("05"), 1, 0)),
              s("Insufficient stock\nCurrent Stock: 100\nQuantity Available For Transfer:0\n"
                "Quantity Pending For Transfer: 0\nQuantity Blocked (Reserved, Damaged, "
                "Expired): 1234567968\n"));
}

// Verification records the supervisor and numbers a "NEW" document; a posted document can be
// neither verified nor saved over.
TEST_F(TransferTest, VerifyNumbersAndPostedDocumentsStayAsPosted)
{
    const qint64 r = save(document({line("A1", 1)}, "new"));
    EXPECT_TRUE(verifyTransfer(c(), r, s(" SUP1 "), s("E1")));
    EXPECT_EQ(header(r, "VerifiedBy"), s("SUP1"));
    EXPECT_EQ(header(r, "TransNum"), s("1-19"));
    const qint64 typed = save(document({line("A1", 1)}, "W-9"));
    EXPECT_TRUE(verifyTransfer(c(), typed, s("SUP1"), s("E1")));
    EXPECT_EQ(header(typed, "TransNum"), s("W-9"));

    ASSERT_EQ(postTransfer(c(), r, posting()).result, PostResult::Posted);
    EXPECT_FALSE(verifyTransfer(c(), r, s("SUP2"), s("E1")));
    TransferDocument edit = document({line("B2", 9)}, "1-19");
    edit.RecordNumber = r;
    EXPECT_ANY_THROW(save(edit));
    TransferDocument stored;
    ASSERT_TRUE(loadTransfer(c(), r, stored));
    ASSERT_EQ(stored.lines.size(), 1);
    EXPECT_EQ(stored.lines[0].ItemID, s("A1"));
    EXPECT_EQ(header(r, "VerifiedBy"), s("SUP1"));
}

// A saved transfer loads back line by line in document order, in the entry grid's columns, with
// its flags as "Y"/"N", no expiry as stored, and the source's on hand (nothing for an item the
// source does not keep).
TEST_F(TransferTest, SavedTransferLoadsBackInGridOrder)
{
    TransferLine b = line("B2", 4, 3.25);
    b.ForRetail = true;
    b.isADS = true;
    b.ExpiryDate = QDate(2027, 5, 31);
    b.LotNumber = s("L-9");
    b.ItemRemarks = s("FRAGILE");
    TransferLine a = line("A1", 2.5, 8);
    a.isTrans = true;
    TransferLine k = line("K1", 1, 20);
    k.isTransKit = true;
    TransferSaveSettings settings;
    settings.HasItemRemarksColumn = true;
    const qint64 record = save(document({b, a, k, line("P1", 3, 0.8)}), settings);

    Recordset rs = loadWithdrawalDetails(c(), record);
    ASSERT_EQ(rs.fields().size(), 14);
    QStringList rows;
    for (; !rs.isEOF(); rs.MoveNext()) {
        QStringList cells;
        for (int col = 0; col < 14; ++col) {
            const QVariant v = rs.value(col);
            if (col == 7)
                cells << rs.date(rs.fields().at(col)).toString(Qt::ISODate);
            else if (col == 2 || col == 3 || col == 4 || col == 10 || col == 11)
                cells << QString::number(v.toDouble());
            else
                cells << v.toString();
        }
        rows << cells.join(QLatin1Char('|'));
    }
    EXPECT_EQ(rows, (QStringList{
                        s("B2|ITEM TWO ITEM TWO|4|3.25|13|Y|Y|2027-05-31|N|N|3.25|50|L-9|FRAGILE"),
                        s("A1|BOX ONE BOX ONE 10S|2.5|8|20|N|N|1900-01-01|Y|N|8|100||"),
                        s("K1|KIT ONE KIT|1|20|20|N|N|1900-01-01|N|Y|20|10||"),
                        s("P1|PIECE ONE PIECE|3|0.8|2.4|N|N|1900-01-01|N|N|0.8|0||"),
                    }));
    EXPECT_EQ(loadWithdrawalDetails(c(), record + 1).RecordCount(), 0);
    EXPECT_EQ(Command(c(), s("sp_Inv_Load_WithdrawalDetails"))
                  .setPositional({record})
                  .Execute()
                  .RecordCount(),
              4);
}

// The issuance lists name posted transfers (not open ones, not correction entries) by source or
// by target, the latest first; the lines are those of the first one listed, not corrected yet,
// and none while a correction entry of the number is still open at its source.
TEST_F(TransferTest, IssuanceListsAndTheirLines)
{
    c().execute(s("INSERT INTO tbInvLocation (LocationID, Location, Status) VALUES "
                  "('07', 'WARD SEVEN', 'A')"));
    const auto saved = [&](const char *number, const char *source, const char *status,
                           QList<TransferLine> lines) {
        TransferDocument d = document(std::move(lines), number);
        d.LocationID = s(source);
        const qint64 r = save(d);
        c().execute(s("UPDATE tbInvWithdrawHeader SET Status = :st WHERE RecordNumber = :r"),
                    {{s("st"), status ? QVariant(s(status)) : QVariant()}, {s("r"), r}});
        return r;
    };
    const qint64 first = saved("W-1", "19", "P", {line("B2", 4, 3), line("A1", 2, 8)});
    saved("W-2", "19", nullptr, {line("B2", 1, 3)});
    const qint64 ward = saved("W-1", "07", "F", {line("B2", 1, 3)});
    const qint64 correction = saved("W-1", "19", nullptr, {line("B2", 1, 3)});
    c().execute(s("UPDATE tbInvWithdrawHeader SET CorrectionEntry = 1 WHERE RecordNumber = :r"),
                {{s("r"), correction}});
    c().execute(s("UPDATE tbInvWithdrawDetails SET isWCItem = 1 WHERE RecordNumber = :r AND "
                  "ItemID = 'B2'"),
                {{s("r"), first}});

    const auto rows = [](Recordset rs) {
        QStringList out;
        for (; !rs.isEOF(); rs.MoveNext()) {
            QStringList cells;
            for (const QString &name : rs.fields())
                cells << (name == QLatin1String("Date") ? rs.date(name).toString(Qt::ISODate)
                          : QStringList{s("Amount"), s("Qty."), s("RecordNumber")}.contains(name)
                              ? QString::number(rs.number(name))
                              : rs.text(name));
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };
    const QString f = QString::number(first), w = QString::number(ward);
    EXPECT_EQ(rows(issuanceList(c(), s("19"), QString())),
              QStringList{s("W-1|2026-03-07|28|PHARMACY|05|") + f});
    EXPECT_EQ(rows(issuanceList(c(), s("19"), s("W-2"))), QStringList{});
    EXPECT_EQ(rows(issuanceListByTargetLocation(c(), s("05"), s("W-1"))),
              (QStringList{s("W-1|2026-03-07|3|PHARMACY|05|") + w,
                           s("W-1|2026-03-07|28|PHARMACY|05|") + f}));

    EXPECT_EQ(Command(c(), s("sp_Inv_IssuanceListByTargetLocation"))
                  .setPositional({s("05"), s("W-1")})
                  .Execute()
                  .RecordCount(),
              2);

    // The open correction entry at the warehouse holds its lines back; the ward's are free.
    EXPECT_EQ(rows(issuanceListDetails(c(), s("19"), s("W-1"))), QStringList{});
    EXPECT_EQ(rows(issuanceListDetailsByTargetLocation(c(), s("05"), s("W-1"))),
              QStringList{s("ITEM TWO|1|3|B2|N")});
    EXPECT_EQ(rows(issuanceListDetails(c(), s("19"), QString())), QStringList{});
    c().execute(s("UPDATE tbInvWithdrawHeader SET Status = 'P' WHERE RecordNumber = :r"),
                {{s("r"), correction}});
    EXPECT_EQ(rows(issuanceListDetails(c(), s("19"), s("W-1"))),
              QStringList{s("BOX ONE|2|16|A1|N")});
}

// A location with more posted transfers than a picker lists: the latest ones come, newest first,
// by source and by target; an older one is found by its number. Correction entries stay out
// whether their flag is set or not, and so do transfers whose flag is unset (NULL) or 0 alike.
TEST_F(TransferTest, IssuanceListsGiveTheLatestTransfersAndFindOlderOnesByNumber)
{
    const int count = 2 * kIssuedTransferRows;
    c().execute(s("INSERT INTO tbInvWithdrawHeader (RecordNumber, TransNum, LocationID, "
                  "TargetLocationID, TransDate, Status, CorrectionEntry) "
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :c) "
                  "SELECT 1000 + i, 'T-' || i, '19', '05', :d, CASE WHEN i % 2 = 0 THEN 'P' "
                  "ELSE 'F' END, CASE WHEN i % 7 = 0 THEN 1 WHEN i % 3 = 0 THEN 0 END FROM n"),
                {{s("c"), count}, {s("d"), kDocDate}});
    QStringList latest;
    for (int i = count; latest.size() < kIssuedTransferRows; --i)
        if (i % 7 != 0)
            latest << s("T-%1").arg(i);
    const auto numbers = [](Recordset rs) {
        QStringList out;
        for (; !rs.isEOF(); rs.MoveNext())
            out << rs.text(s("Document #"));
        return out;
    };
    EXPECT_EQ(numbers(issuanceList(c(), s("19"), QString())), latest);
    EXPECT_EQ(numbers(issuanceListByTargetLocation(c(), s("05"), QString())), latest);
    EXPECT_EQ(numbers(issuanceList(c(), s("19"), s("T-1"))), QStringList{s("T-1")});
    EXPECT_EQ(numbers(issuanceListByTargetLocation(c(), s("05"), s("T-3"))), QStringList{s("T-3")});
    EXPECT_EQ(numbers(issuanceList(c(), s("19"), s("T-7"))), QStringList{});
}

// A transfer made from a request starts from the request's locations and date, numbered at
// posting, with the request's lines as requested and the source's on hand.
TEST_F(TransferTest, RequestLoadsAsAHeaderAndGridLines)
{
    c().execute(s("INSERT INTO tbInvWithdrawRequest (DocumentNumber, ItemID, LocationID, "
                  "TargetLocationID, TransDate, Quantity, UnitCost, ForRetail, isReturn, "
                  "Verifiedby) VALUES ('RQ-5', 'B2', '19', '05', :d, 6, 3, 'Y', 0, 'V'), "
                  "('RQ-5', 'A1', '19', '05', :d, 1.5, 8, 'N', 0, 'V'), "
                  "('RQ-6', 'B2', '19', '05', :d, 9, 3, 'N', 0, 'V')"),
                {{s("d"), kDocDate}});

    Recordset h = Command(c(), s("sp_Inv_GetRequestHeader")).setPositional({s("RQ-5")}).Execute();
    ASSERT_EQ(h.RecordCount(), 1);
    EXPECT_EQ(
        (QStringList{h.text(s("LocationID")), h.text(s("Location")), h.text(s("TargetLocationID")),
                     h.text(s("TLocation")), h.text(s("transNum")), h.text(s("RequestNumber"))}),
        (QStringList{s("19"), s("WAREHOUSE"), s("05"), s("PHARMACY"), s("NEW"), s("RQ-5")}));
    EXPECT_EQ(h.dateTime(s("transdate")), kDocDate);
    EXPECT_FALSE(h.flag(s("correctionEntry")));
    EXPECT_EQ(requestHeader(c(), s("RQ-404")).RecordCount(), 0);

    QStringList rows;
    for (Recordset rs = requestDetails(c(), s("RQ-5")); !rs.isEOF(); rs.MoveNext()) {
        QStringList cells;
        for (int col = 0; col < 14; ++col)
            cells << (QList<int>{2, 3, 4, 10, 11}.contains(col)
                          ? QString::number(rs.value(col).toDouble())
                          : rs.value(col).toString());
        rows << cells.join(QLatin1Char('|'));
    }
    EXPECT_EQ(rows, (QStringList{s("A1|BOX ONE BOX ONE 10S|1.5|8|12|N|N||N|N|8|100||"),
                                 s("B2|ITEM TWO ITEM TWO|6|3|18|Y|N||N|N|3|50||")}));
}

} // namespace
