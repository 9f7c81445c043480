#include "platform/db/schemarunner.h"
#include "platform/db/transactionwatch.h"
#include "stock/card/stockledger.h"
#include "support/booksaudit.h"
#include "support/testdatabase.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

// The books audit that every test runs under is a net: each write below is what a faulty
// posting, save or upgrade would leave, and each must fail it, naming what is wrong; the same
// document written right must pass. Figures are worked by hand from the rules.

namespace
{

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// One item at three locations, each with a card that opens with what it holds.
class BooksAuditTest : public ::testing::Test
{
public:
    BooksAuditTest() : db(TestDatabase::SchemaOnly)
    {
        c().execute(s("INSERT INTO tbHospitalInfo (Company, IsCanConvert) VALUES ('H', 0)"));
        c().execute(s("INSERT INTO tbInvMaster (ItemID, ItemName, AverageCost) VALUES ('A1', "
                      "'GAUZE', 0)"));
        c().execute(s("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('01', 'STORE'), "
                      "('02', 'WARD'), ('03', 'ROOM')"));
        c().execute(s("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand) VALUES "
                      "('01', 'A1', 0, 0), ('02', 'A1', 0, 0)"));
    }
    Connection &c() { return db.conn(); }

    void settings(bool own, bool switch215 = false)
    {
        c().execute(s("UPDATE tbHospitalInfo SET IsCanConvert = :o"), {{s("o"), own ? 1 : 0}});
        c().execute(s("DELETE FROM tbInvSwitch WHERE IDKey = '215'"));
        if (switch215)
            c().execute(s("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('215', 1)"));
    }
    // The location holds `onHand` at `average`, its card one opening row saying so.
    void hold(const char *loc, double onHand, double average)
    {
        c().execute(s("DELETE FROM tbInvStockCard WHERE LocationID = :l"), {{s("l"), s(loc)}});
        c().execute(s("UPDATE tbInvent SET OnHand = :q, AverageCost = :a WHERE LocationID = :l"),
                    {{s("q"), onHand}, {s("a"), average}, {s("l"), s(loc)}});
        c().execute(s("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, SummaryCode, "
                      "RefNum, Quantity, Balance, AverageCost, BalanceCost) VALUES (:l, 'A1', "
                      ":t, 'PU', 'OPENING', :q, :q, :a, :a)"),
                    {{s("l"), s(loc)},
                     {s("t"), QDateTime(QDate(2026, 3, 1), QTime(8, 0))},
                     {s("q"), onHand},
                     {s("a"), average}});
    }
    // Every location empty, with no card.
    void reset()
    {
        c().execute(s("DELETE FROM tbInvStockCard"));
        c().execute(s("DELETE FROM tbInvent WHERE LocationID = '03'"));
        c().execute(s("UPDATE tbInvent SET OnHand = 0, AverageCost = NULL, LastZevororozCount = "
                      "NULL"));
    }
    void master(double average)
    {
        c().execute(s("UPDATE tbInvMaster SET AverageCost = :a"), {{s("a"), average}});
    }

    // What a posting writes: a card row dated after the opening ones, and its location's stock.
    struct Line {
        const char *loc;
        const char *code;
        double quantity, balance;
        QVariant cost, stamp, amount;
        // A receipt under switch 215 that set every location's average.
        bool revalues = false;
        // A line of the location's ADS stock, kept apart from on hand.
        bool ads = false;
        // Its date, when not the day after the opening rows.
        QDateTime at = {};
    };
    void card(const Line &l)
    {
        c().execute(s("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, SummaryCode, "
                      "RefNum, Quantity, Balance, AverageCost, BalanceCost, Amount, Revalues, "
                      "isAds) VALUES (:l, 'A1', :t, :c, 'DOC-1', :q, :b, :a, :s, :m, :v, :d)"),
                    {{s("l"), s(l.loc)},
                     {s("t"), l.at.isValid() ? l.at : QDateTime(QDate(2026, 3, 2), QTime(9, 0))},
                     {s("c"), s(l.code)},
                     {s("v"), l.revalues ? QVariant(1) : QVariant()},
                     {s("d"), l.ads ? QVariant(1) : QVariant()},
                     {s("q"), l.quantity},
                     {s("b"), l.balance},
                     {s("a"), l.cost},
                     {s("s"), l.stamp},
                     {s("m"), l.amount}});
    }
    void stock(const char *loc, double onHand, const QVariant &average)
    {
        c().execute(s("UPDATE tbInvent SET OnHand = :q, AverageCost = :a WHERE LocationID = :l"),
                    {{s("q"), onHand}, {s("a"), average}, {s("l"), s(loc)}});
    }

    // What the audit says of `write`, done as the program's in one transaction (or, `alone`,
    // statement by statement as they commit on their own).
    QStringList faultsOf(const std::function<void()> &write, bool alone = false)
    {
        ::testing::TestPartResultArray results;
        {
            const ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                &results);
            const booksaudit::AsProgram program;
            if (alone)
                write();
            else {
                c().BeginTrans();
                write();
                c().CommitTrans();
            }
        }
        QStringList out;
        for (int i = 0; i < results.size(); ++i)
            out << QString::fromStdString(results.GetTestPartResult(i).message());
        return out;
    }

    void SetUp() override
    {
        if (qgetenv("ZEV_BOOKS_AUDIT") == "0")
            GTEST_SKIP() << "the books audit is off in this run";
    }

    TestDatabase db;
};

// Each wrong write fails the audit, with the words that say what is wrong; the same document
// written by the rule passes.
TEST_F(BooksAuditTest, EveryWrongWriteFailsAndTheRightOnePasses)
{
    struct Case {
        const char *what;
        std::function<void(BooksAuditTest &)> setUp;
        std::function<void(BooksAuditTest &)> wrong, right;
        const char *says;
        bool alone = false;
    };
    const QList<Case> cases{
        // Own averages, switch 215 off: 20 for 200.00 onto -10 at 8.00 settles the 10 owed at
        // 10.00 (+180.00): 10 held at 10.00. Not settling them folds -80 + 200 over 10: 12.00.
        {"a receipt onto owed units that does not settle them",
         [](BooksAuditTest &t) {
             t.settings(true);
             t.hold("01", -10, 8);
             t.master(8);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "PU", 20, 10, 10, 12, 200});
             t.stock("01", 10, 12);
             t.master(12);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "PU", 20, 10, 10, 10, 200});
             t.stock("01", 10, 10);
             t.master(10);
         },
         "its value moved"},
        // Switch 215, own averages: A owes 10 at 20.00, B holds 5 at 20.00; A receives 10 for
        // 100.00. They settle A's owed units (+100.00 over the goods' 100.00) and nothing is
        // left to fold: B keeps 20.00. Pricing every location at 10.00 moves +150.00.
        {"switch 215 folding owed units into every location's average",
         [](BooksAuditTest &t) {
             t.settings(true, true);
             t.hold("01", -10, 20);
             t.hold("02", 5, 20);
             t.master(20);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "PU", 10, 0, 10, 10, 100});
             t.stock("01", 0, 10);
             t.stock("02", 5, 10);
             t.master(10);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "PU", 10, 0, 10, 10, 100});
             t.stock("01", 0, 10);
         },
         "its value moved"},
        // Switch 215 with 20 for 200.00: 10 settle (+100.00 over the goods' 200.00), the other
        // 10 at 10.00 fold with B's 5 at 20.00: 15 at 13.333333 everywhere. Leaving B out
        // holds A's 10 at 10.00 and B's 5 at 20.00: the same units worth 33.33 more.
        {"switch 215 leaving a location out of the fold",
         [](BooksAuditTest &t) {
             t.settings(true, true);
             t.hold("01", -10, 20);
             t.hold("02", 5, 20);
             t.master(20);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "PU", 20, 10, 10, 10, 200, true});
             t.stock("01", 10, 10);
             t.master(40.0 / 3);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "PU", 20, 10, 10, 40.0 / 3, 200, true});
             t.stock("01", 10, 40.0 / 3);
             t.stock("02", 5, 40.0 / 3);
             t.master(40.0 / 3);
         },
         "hospital's fold gives"},
        // One average, 40 held at 5.00: a write of the master alone, committed on its own.
        {"an average raised outside any transaction",
         [](BooksAuditTest &t) {
             t.settings(false);
             t.hold("01", 40, 5);
             t.master(5);
         },
         [](BooksAuditTest &t) { t.master(5.5); },
         [](BooksAuditTest &t) {
             t.c().execute(s("UPDATE tbInvMaster SET ItemName = 'GAUZE PAD' WHERE ItemID = 'A1'"));
         },
         "its value moved", true},
        // Own averages: 4 leave the store at 5.00; they arrive at the ward at 9.00 (the ward's
        // 10 at 5.00 and 4 at 9.00: 6.142857). The value moves +16.00 with two rows that say so.
        {"a transfer arriving at another cost than it left at",
         [](BooksAuditTest &t) {
             t.settings(true);
             t.hold("01", 20, 5);
             t.hold("02", 10, 5);
             t.master(5);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "WD", 4, 16, 5, 5, {}});
             t.card({"02", "RT", 4, 14, 9, 86.0 / 14, {}});
             t.stock("01", 16, 5);
             t.stock("02", 14, 86.0 / 14);
             t.master(166.0 / 30);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "WD", 4, 16, 5, 5, {}});
             t.card({"02", "RT", 4, 14, 5, 5, {}});
             t.stock("01", 16, 5);
             t.stock("02", 14, 5);
         },
         "where they left"},
        // Goods leaving the store at 6.00 where it holds them at 5.00.
        {"goods leaving at more than their location holds them at",
         [](BooksAuditTest &t) {
             t.settings(true);
             t.hold("01", 20, 5);
             t.hold("02", 10, 5);
             t.master(5);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "WD", 4, 16, 6, 5, {}});
             t.card({"02", "RT", 4, 14, 6, 74.0 / 14, {}});
             t.stock("01", 16, 5);
             t.stock("02", 14, 74.0 / 14);
             t.master(154.0 / 30);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "WD", 4, 16, 5, 5, {}});
             t.card({"02", "RT", 4, 14, 5, 5, {}});
             t.stock("01", 16, 5);
             t.stock("02", 14, 5);
         },
         "takes goods out of"},
        // Own averages: the store holds 10 at 5.00 from 1 March and 10 at 9.00 from 5 March (20
        // at 7.00); the ward 10 at 7.00. Goods sent dated 3 March leave at the 5.00 held then,
        // unless that leaves the store nothing to carry the difference: 20 sent leave it at 0,
        // so they leave at its 7.00 and nothing moves. 4 sent keep 16 worth 120.00: they
        // leave at 5.00, not at today's 7.00.
        {"goods dated back leaving at today's average where the stock left could carry theirs",
         [](BooksAuditTest &t) {
             t.settings(true);
             t.hold("01", 10, 5);
             t.hold("02", 10, 7);
             t.card({"01", "PU", 10, 20, 9, 7, 90, false, false,
                     QDateTime(QDate(2026, 3, 5), QTime(9, 0))});
             t.stock("01", 20, 7);
             t.master(7);
         },
         [](BooksAuditTest &t) {
             const QDateTime third(QDate(2026, 3, 3), QTime(9, 0));
             t.card({"01", "WD", 4, 6, 7, 5, {}, false, false, third});
             t.card({"02", "RT", 4, 14, 7, 7, {}, false, false, third});
             t.c().execute(s("UPDATE tbInvStockCard SET Balance = 16 WHERE SummaryCode = 'PU' "
                             "AND RefNum = 'DOC-1' AND LocationID = '01'"));
             t.stock("01", 16, 7);
             t.stock("02", 14, 7);
         },
         [](BooksAuditTest &t) {
             const QDateTime third(QDate(2026, 3, 3), QTime(9, 0));
             t.card({"01", "WD", 20, -10, 7, 5, {}, false, false, third});
             t.card({"02", "RT", 20, 30, 7, 7, {}, false, false, third});
             t.c().execute(s("UPDATE tbInvStockCard SET Balance = 0 WHERE SummaryCode = 'PU' "
                             "AND RefNum = 'DOC-1' AND LocationID = '01'"));
             t.stock("01", 0, 7);
             t.stock("02", 30, 7);
         },
         "takes goods out of"},
        // Own averages: the store holds 10 at 5.00 from 1 March and 10 at 9.00 from 4 March (20
        // at 7.00), the ward 10 at 7.00; 10 for 150.00 under switch 215 into the ward on 5 March
        // folds every location's stock: (140 + 70 + 150) / 40 = 9.00. 4 sent dated 3 March were
        // held at 5.00 then, but that receipt revalued every unit held: they leave and arrive
        // at 9.00, and both locations keep it. Leaving at 5.00 leaves the store at 10.00 and
        // the ward at 8.333333, where the receipt's row says 9.00.
        {"goods dated before a later receipt under switch 215 leaving at their date's cost",
         [](BooksAuditTest &t) {
             t.settings(true, true);
             t.hold("01", 10, 5);
             t.hold("02", 10, 7);
             t.card({"01", "PU", 10, 20, 9, 7, 90, false, false,
                     QDateTime(QDate(2026, 3, 4), QTime(9, 0))});
             t.card({"02", "PU", 10, 20, 15, 9, 150, true, false,
                     QDateTime(QDate(2026, 3, 5), QTime(9, 0))});
             t.stock("01", 20, 9);
             t.stock("02", 20, 9);
             t.master(9);
         },
         [](BooksAuditTest &t) {
             const QDateTime third(QDate(2026, 3, 3), QTime(9, 0));
             t.card({"01", "WD", 4, 6, 5, 5, {}, false, false, third});
             t.card({"02", "RT", 4, 14, 5, 50.0 / 7, {}, false, false, third});
             t.c().execute(s("UPDATE tbInvStockCard SET Balance = Balance - 4 WHERE RefNum = "
                             "'DOC-1' AND SummaryCode = 'PU' AND LocationID = '01'"));
             t.c().execute(s("UPDATE tbInvStockCard SET Balance = Balance + 4 WHERE RefNum = "
                             "'DOC-1' AND SummaryCode = 'PU' AND LocationID = '02'"));
             t.stock("01", 16, 10);
             t.stock("02", 24, 200.0 / 24);
         },
         [](BooksAuditTest &t) {
             const QDateTime third(QDate(2026, 3, 3), QTime(9, 0));
             t.card({"01", "WD", 4, 6, 9, 5, {}, false, false, third});
             t.card({"02", "RT", 4, 14, 9, 53.0 / 7, {}, false, false, third});
             t.c().execute(s("UPDATE tbInvStockCard SET Balance = Balance - 4 WHERE RefNum = "
                             "'DOC-1' AND SummaryCode = 'PU' AND LocationID = '01'"));
             t.c().execute(s("UPDATE tbInvStockCard SET Balance = Balance + 4 WHERE RefNum = "
                             "'DOC-1' AND SummaryCode = 'PU' AND LocationID = '02'"));
             t.stock("01", 16, 9);
             t.stock("02", 24, 9);
         },
         "takes goods out of"},
        // Own averages: the store holds 10 at 5.00 from 1 March and 10 more at 5.00 from 4
        // March, the ward 10 at 5.00; 10 for 80.00 under switch 215 into the ward on 5 March:
        // (100 + 50 + 80) / 40 = 5.75 everywhere. The store counted 12 dated 3 March finds 2
        // of the units that receipt folded: they come at its 5.75 (+11.50), and the store keeps
        // 5.75. Taking them at the 5.00 held on the 3rd leaves it 22 at 5.681818.
        {"a count dated before a later receipt under switch 215 at its date's cost",
         [](BooksAuditTest &t) {
             t.settings(true, true);
             t.hold("01", 10, 5);
             t.hold("02", 10, 5);
             t.card({"01", "PU", 10, 20, 5, 5, 50, false, false,
                     QDateTime(QDate(2026, 3, 4), QTime(9, 0))});
             t.card({"02", "PU", 10, 20, 8, 5.75, 80, true, false,
                     QDateTime(QDate(2026, 3, 5), QTime(9, 0))});
             t.stock("01", 20, 5.75);
             t.stock("02", 20, 5.75);
             t.master(5.75);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "AD", 12, 12, 5, 5, {}, false, false,
                     QDateTime(QDate(2026, 3, 3), QTime(9, 0))});
             t.c().execute(s("UPDATE tbInvStockCard SET Balance = 22 WHERE RefNum = 'DOC-1' AND "
                             "SummaryCode = 'PU' AND LocationID = '01'"));
             t.stock("01", 22, 125.0 / 22);
             t.master(240.0 / 42);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "AD", 12, 12, 5.75, 5, {}, false, false,
                     QDateTime(QDate(2026, 3, 3), QTime(9, 0))});
             t.c().execute(s("UPDATE tbInvStockCard SET Balance = 22 WHERE RefNum = 'DOC-1' AND "
                             "SummaryCode = 'PU' AND LocationID = '01'"));
             t.stock("01", 22, 5.75);
         },
         "its value moved"},
        // Own averages: the ward's 10 at 8.00 were counted 33 on 3 March; 4 of the store's 20
        // at 5.00 sent dated the 2nd fold there at their date: 100 / 14 = 7.142857, which the
        // count after them keeps (33 x 7.142857 = 235.71 where it held 264.00): its 19 found
        // at it where 23 were found at 8.00, -48.29. Folding nothing leaves the ward at 264.00
        // while the store's 20.00 are gone: the count's units are revalued by -32.00 and the
        // books move -20.00.
        {"an arrival before a count that folds nothing",
         [](BooksAuditTest &t) {
             t.settings(true);
             t.hold("01", 20, 5);
             t.hold("02", 10, 8);
             t.card({"02", "AD", 33, 33, 8, 8, {}, false, false,
                     QDateTime(QDate(2026, 3, 3), QTime(9, 0))});
             t.stock("02", 33, 8);
             t.c().execute(s("UPDATE tbInvent SET LastZevororozCount = :t WHERE LocationID = "
                             "'02'"),
                           {{s("t"), QDateTime(QDate(2026, 3, 3), QTime(9, 0))}});
             t.master(364.0 / 53);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "WD", 4, 16, 5, 5, {}});
             t.card({"02", "RT", 4, 14, 5, 8, {}});
             t.stock("01", 16, 5);
             t.master(344.0 / 49);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "WD", 4, 16, 5, 5, {}});
             t.card({"02", "RT", 4, 14, 5, 100.0 / 14, {}});
             t.c().execute(s("UPDATE tbInvStockCard SET BalanceCost = 100.0 / 14 WHERE "
                             "SummaryCode = 'AD'"));
             t.stock("01", 16, 5);
             t.stock("02", 33, 100.0 / 14);
             t.master((80 + 3300.0 / 14) / 49);
         },
         "its value moved"},
        // A stock row made holding 20 at 5.00, with no card row to bring them (+100.00).
        {"a stock row made holding stock",
         [](BooksAuditTest &t) {
             t.settings(true);
             t.hold("01", 10, 5);
             t.master(5);
         },
         [](BooksAuditTest &t) {
             t.c().execute(s("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand, "
                             "AverageCost) VALUES ('03', 'A1', 0, 20, 5)"));
         },
         [](BooksAuditTest &t) {
             t.c().execute(s("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand, "
                             "AverageCost) VALUES ('03', 'A1', 0, 0, 5)"));
         },
         "its value moved"},
        // The store holds 30 at 5.00 where its card ends at 20: on hand set to the card's 20
        // outside the recomputation (-50.00). The recomputation may; it says so.
        {"on hand mended to the card outside the recomputation",
         [](BooksAuditTest &t) {
             t.settings(true);
             t.hold("01", 20, 5);
             t.c().execute(s("UPDATE tbInvent SET OnHand = 30 WHERE LocationID = '01'"));
             t.master(5);
         },
         [](BooksAuditTest &t) {
             t.c().execute(s("UPDATE tbInvent SET OnHand = 20 WHERE LocationID = '01'"));
         },
         [](BooksAuditTest &t) {
             StockLedger::recompute(t.c(), s("A1"), s("01"));
         },
         "its value moved"},
        // One average, 40 held at 5.00: the setting ticked on and off again in one
        // transaction with the master raised meanwhile (+40.00).
        {"a setting changed to and fro over a raised master",
         [](BooksAuditTest &t) {
             t.settings(false);
             t.hold("01", 40, 5);
             t.master(5);
         },
         [](BooksAuditTest &t) {
             t.c().execute(s("UPDATE tbHospitalInfo SET IsCanConvert = 1"));
             t.master(6);
             t.c().execute(s("UPDATE tbHospitalInfo SET IsCanConvert = 0"));
         },
         [](BooksAuditTest &t) {
             t.c().execute(s("UPDATE tbHospitalInfo SET IsCanConvert = 1"));
             t.c().execute(s("UPDATE tbHospitalInfo SET IsCanConvert = 0"));
         },
         "its value moved"},
        // 1,000,000 held at 5.000020, its average lowered to 5.000005 (-15.00): more than a
        // cent and what six places can lose over them (0.50).
        {"an average lowered by a little over a great many units",
         [](BooksAuditTest &t) {
             t.settings(true);
             t.hold("01", 1000000, 5.00002);
             t.master(5.00002);
         },
         [](BooksAuditTest &t) {
             t.stock("01", 1000000, 5.000005);
             t.master(5.000005);
         },
         [](BooksAuditTest &t) {
             t.c().execute(s("UPDATE tbInvent SET ItemStatus = 1 WHERE LocationID = '01'"));
         },
         "its value moved"},
        // Own averages, 10 held at 5.00: 10 more at 5.00 stamped 6.00.
        {"a row stamped with another figure than its location holds",
         [](BooksAuditTest &t) {
             t.settings(true);
             t.hold("01", 10, 5);
             t.master(5);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "PU", 10, 20, 5, 6, 50});
             t.stock("01", 20, 5);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "PU", 10, 20, 5, 5, 50});
             t.stock("01", 20, 5);
         },
         "newest card row"},
        // One average, 20 held at 5.00, counted 25: the 5 found come in at 5.00 (+25.00).
        // Counting them in at 6.00 also lifts the 20 held.
        {"a count that moves the average",
         [](BooksAuditTest &t) {
             t.settings(false);
             t.hold("01", 20, 5);
             t.master(5);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "AD", 25, 25, 5, 6, {}});
             t.stock("01", 25, 5);
             t.master(6);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "AD", 25, 25, 5, 5, {}});
             t.stock("01", 25, 5);
         },
         "its value moved"},
        // Own averages, 10 held at 5.00: 10 come into the ADS stock at 8.00, which the average
        // does not value. Folding them into it anyway lifts the 10 held to 6.50 (+15.00).
        {"a line of the ADS stock folded into the average",
         [](BooksAuditTest &t) {
             t.settings(true);
             t.hold("01", 10, 5);
             t.master(5);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "PU", 10, 10, 8, 6.5, 80, false, true});
             t.stock("01", 10, 6.5);
             t.master(6.5);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "PU", 10, 10, 8, 5, 80, false, true});
         },
         "its value moved"},
        // Own averages: 10 held at 5.00, counted 33 on 3 March. 100 received for 4,000.00 dated
        // 2 March fold at their date, (50 + 4,000) / 110 = 36.818182; the count then takes
        // 110 to 33 at that (-2,835.00, where it took 10 to 33 at 5.00, +115.00): 33 at
        // 36.818182, +1,050.00. Folding them over the 33 counted instead gives 31.315789.
        {"a receipt dated before a count folded over what the count holds",
         [](BooksAuditTest &t) {
             t.settings(true);
             t.hold("01", 10, 5);
             t.card({"01", "AD", 33, 33, {}, 5, {}, false, false,
                     QDateTime(QDate(2026, 3, 3), QTime(9, 0))});
             t.c().execute(s("UPDATE tbInvent SET OnHand = 33, LastZevororozCount = :t WHERE "
                             "LocationID = '01'"),
                           {{s("t"), QDateTime(QDate(2026, 3, 3), QTime(9, 0))}});
             t.master(5);
         },
         [](BooksAuditTest &t) {
             const double folded = 4165.0 / 133;
             t.card({"01", "PU", 100, 110, 40, folded, 4000});
             t.c().execute(s("UPDATE tbInvStockCard SET BalanceCost = :s WHERE SummaryCode = "
                             "'AD'"),
                           {{s("s"), folded}});
             t.stock("01", 33, folded);
             t.master(folded);
         },
         [](BooksAuditTest &t) {
             const double folded = 4050.0 / 110;
             t.card({"01", "PU", 100, 110, 40, folded, 4000});
             t.c().execute(s("UPDATE tbInvStockCard SET BalanceCost = :s WHERE SummaryCode = "
                             "'AD'"),
                           {{s("s"), folded}});
             t.stock("01", 33, folded);
             t.master(folded);
         },
         "its value moved"},
        // Own averages: 20 held at 5.00, counted 20 on 3 March. 4 leaving on 2 March are in the
        // count already: on hand stays, and so does the value. Taking them off on hand too
        // loses 20.00 that no row brings.
        {"goods the count holds taken off on hand again",
         [](BooksAuditTest &t) {
             t.settings(true);
             t.hold("01", 20, 5);
             t.card({"01", "AD", 20, 20, {}, 5, {}, false, false,
                     QDateTime(QDate(2026, 3, 3), QTime(9, 0))});
             t.c().execute(s("UPDATE tbInvent SET LastZevororozCount = :t WHERE LocationID = "
                             "'01'"),
                           {{s("t"), QDateTime(QDate(2026, 3, 3), QTime(9, 0))}});
             t.master(5);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "PH", 4, 16, 5, 5, {}});
             t.stock("01", 16, 5);
         },
         [](BooksAuditTest &t) { t.card({"01", "PH", 4, 16, 5, 5, {}}); },
         "its value moved"},
        // Own averages: 20 held at 5.00 from 1 March, 10 more at 8.00 on 5 March (30 at 6.00).
        // A count of 22 dated 3 March takes its 2 found at the 5.00 held then, and moves no
        // average: its row is stamped 5.00. Stamped 6.00, it says the units were held at what
        // only the later receipt made them.
        {"a count dated back stamped with today's average",
         [](BooksAuditTest &t) {
             t.settings(true);
             t.hold("01", 20, 5);
             t.card({"01", "PU", 10, 30, 8, 6, 80, false, false,
                     QDateTime(QDate(2026, 3, 5), QTime(9, 0))});
             t.stock("01", 30, 6);
             t.master(6);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "AD", 22, 22, 6, 6, {}, false, false,
                     QDateTime(QDate(2026, 3, 3), QTime(9, 0))});
             t.c().execute(s("UPDATE tbInvStockCard SET Balance = 32 WHERE SummaryCode = 'PU' "
                             "AND Quantity = 10"));
             // (22 x 5 + 80) / 32
             t.c().execute(s("UPDATE tbInvStockCard SET BalanceCost = 5.9375 WHERE SummaryCode = "
                             "'PU' AND Quantity = 10"));
             t.stock("01", 32, 5.9375);
             t.master(5.9375);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "AD", 22, 22, 5, 5, {}, false, false,
                     QDateTime(QDate(2026, 3, 3), QTime(9, 0))});
             t.c().execute(s("UPDATE tbInvStockCard SET Balance = 32 WHERE SummaryCode = 'PU' "
                             "AND Quantity = 10"));
             t.c().execute(s("UPDATE tbInvStockCard SET BalanceCost = 5.9375 WHERE SummaryCode = "
                             "'PU' AND Quantity = 10"));
             t.stock("01", 32, 5.9375);
             t.master(5.9375);
         },
         "dated back is stamped"},
        // One average: the store holds 10 at 5.00 from 1 March and 10 at 9.00 from 5 March,
        // the hospital's all (20 at 7.00). Goods converted dated 3 March leave at the 5.00 held
        // then, unless that leaves the hospital nothing to carry the difference: all 20 leave
        // at 7.00. 4 leaving keep 16 worth 120.00: they leave at 5.00, not at today's 7.00.
        {"goods dated back leaving at the master's where the hospital's stock could carry theirs",
         [](BooksAuditTest &t) {
             t.settings(false);
             t.hold("01", 10, 5);
             t.card({"01", "PU", 10, 20, 9, 7, 90, false, false,
                     QDateTime(QDate(2026, 3, 5), QTime(9, 0))});
             t.stock("01", 20, QVariant());
             t.master(7);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "WD", 4, 6, 7, 5, {}, false, false,
                     QDateTime(QDate(2026, 3, 3), QTime(9, 0))});
             t.c().execute(s("UPDATE tbInvStockCard SET Balance = 16 WHERE SummaryCode = 'PU' "
                             "AND RefNum = 'DOC-1'"));
             t.stock("01", 16, QVariant());
         },
         [](BooksAuditTest &t) {
             t.card({"01", "WD", 20, -10, 7, 5, {}, false, false,
                     QDateTime(QDate(2026, 3, 3), QTime(9, 0))});
             t.c().execute(s("UPDATE tbInvStockCard SET Balance = 0 WHERE SummaryCode = 'PU' "
                             "AND RefNum = 'DOC-1'"));
             t.stock("01", 0, QVariant());
         },
         "takes goods out of"},
        // Own averages: 10 held at 5.00 from 1 March, 10 more at 9.00 on 5 March, 25 sent away
        // on 6 March: -5 at 7.00 (-35.00). A count dated 3 March takes its difference at the
        // 5.00 held then, unless that leaves the units no value they can carry: 14 counted (+4)
        // leave -1 worth -15.00, so +20.00, not +28.00 at today's 7.00; 16 counted (+6) would
        // leave 1 worth -5.00, so they come at 7.00 (+42.00) and the 1 left holds 7.00.
        {"a count dated back at today's average where the stock left could carry its date's",
         [](BooksAuditTest &t) {
             t.settings(true);
             t.hold("01", 10, 5);
             t.card({"01", "PU", 10, 20, 9, 7, 90, false, false,
                     QDateTime(QDate(2026, 3, 5), QTime(9, 0))});
             t.card({"01", "WD", 25, -5, 7, 7, {}, false, false,
                     QDateTime(QDate(2026, 3, 6), QTime(9, 0))});
             t.stock("01", -5, 7);
             t.master(7);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "AD", 14, 14, 7, 5, {}, false, false,
                     QDateTime(QDate(2026, 3, 3), QTime(9, 0))});
             t.c().execute(s("UPDATE tbInvStockCard SET Balance = Balance + 4 WHERE RefNum = "
                             "'DOC-1' AND SummaryCode <> 'AD'"));
             t.stock("01", -1, 7);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "AD", 16, 16, 7, 5, {}, false, false,
                     QDateTime(QDate(2026, 3, 3), QTime(9, 0))});
             t.c().execute(s("UPDATE tbInvStockCard SET Balance = Balance + 6 WHERE RefNum = "
                             "'DOC-1' AND SummaryCode <> 'AD'"));
             t.stock("01", 1, 7);
         },
         "dated back takes its difference at"},
        // An upgrade restamps old rows file by file, and a later file corrects what an earlier
        // one left: its steps are not held to the stamps, but they move no value. Own
        // averages, 10 held at 5.00: a step that sets the average to 6.00 adds 10.00.
        {"an upgrade step that moves value",
         [](BooksAuditTest &t) {
             t.settings(true);
             t.hold("01", 10, 5);
             t.master(5);
         },
         [](BooksAuditTest &t) {
             SchemaRunner(t.c()).runScript(
                 s("UPDATE tbInvent SET AverageCost = 6 WHERE LocationID = '01';"));
         },
         [](BooksAuditTest &t) {
             SchemaRunner(t.c()).runScript(s("UPDATE tbInvStockCard SET BalanceCost = 7;"));
         },
         "its value moved"},
        // Own averages, two locations holding: the master is their value over their units,
        // 10 at 5.00 and 10 at 7.00 make 6.00.
        {"a master apart from what the hospital holds the item at",
         [](BooksAuditTest &t) {
             t.settings(true);
             t.hold("01", 10, 5);
             t.hold("02", 10, 7);
             t.master(6);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "PU", 10, 20, 5, 5, 50});
             t.stock("01", 20, 5);
             t.master(6);
         },
         [](BooksAuditTest &t) {
             t.card({"01", "PU", 10, 20, 5, 5, 50});
             t.stock("01", 20, 5);
             t.master(170.0 / 30);
         },
         "master's average"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        reset();
        k.setUp(*this);
        const QStringList wrong = faultsOf([&] { k.wrong(*this); }, k.alone);
        EXPECT_TRUE(!wrong.isEmpty() && wrong.join(s("\n")).contains(s(k.says)))
            << "the audit said: " << wrong.join(s("\n")).toStdString();
        reset();
        k.setUp(*this);
        const QStringList right = faultsOf([&] { k.right(*this); }, k.alone);
        EXPECT_TRUE(right.isEmpty()) << "the audit said: " << right.join(s("\n")).toStdString();
    }
}

// What only a test writes to set its data up is not the program's, and is not audited; the
// same write as the program's is.
TEST_F(BooksAuditTest, ATestsOwnSettingUpIsNotAuditedButTheProgramsWritesAre)
{
    settings(true);
    hold("01", 10, 5);
    master(5);
    ::testing::TestPartResultArray results;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        c().execute(s("UPDATE tbInvent SET AverageCost = 9 WHERE LocationID = '01'"));
    }
    EXPECT_EQ(results.size(), 0);
    EXPECT_FALSE(faultsOf([&] {
                     c().execute(s("UPDATE tbInvent SET AverageCost = 5 WHERE LocationID = '01'"));
                 }, true)
                     .isEmpty());
}

} // namespace
