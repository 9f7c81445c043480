#include "platform/db/procedures.h"
#include "platform/db/schemarunner.h"
#include "reporting/engine/monitoring.h"
#include "stock/card/stockledger.h"
#include "support/fixedclock.h"
#include "support/loggedin.h"

#include <QTime>

#include <cmath>

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

QDateTime on(int month, int day, int hour = 9)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, 0));
}

// A report row's figures by name, whatever case the engine gives the names in.
struct Row {
    QVariantMap values;
    double operator[](const char *field) const
    {
        return values.value(QString::fromLatin1(field).toLower()).toDouble();
    }
};

MonitoringPeriod march()
{
    return monitoringPeriod(on(3, 1, 0), on(3, 31, 0), false);
}

double value(const Recordset &rs, const char *field)
{
    return rs.number(QLatin1String(field));
}

// Beginning + received - issued + adjusted + revalued = ending, to the centavo.
void expectFoots(const Recordset &rs, const QString &what)
{
    const double sum = value(rs, "BeginningValue") + value(rs, "ReceivedValue") -
                       value(rs, "IssuedValue") + value(rs, "AdjustedValue") +
                       value(rs, "RevaluedValue");
    EXPECT_NEAR(sum, value(rs, "EndingValue"), 0.005)
        << what.toStdString() << ": " << value(rs, "BeginningValue") << " + "
        << value(rs, "ReceivedValue") << " - " << value(rs, "IssuedValue") << " + "
        << value(rs, "AdjustedValue") << " + " << value(rs, "RevaluedValue");
}

// One probe item, P1, kept at a store ("01") and a ward ("02"), moved through the stock
// ledger as the postings move it, under either setting of IsCanConvert.
class PastPeriodTest : public LoggedInTest
{
protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        run("INSERT INTO tbInvLocation (LocationID, Location, Status) VALUES "
            "('01', 'PROBE STORE', 'A'), ('02', 'PROBE WARD', 'A')");
        run("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, Packing, AverageCost) VALUES "
            "('P1', 'PROBE TABLET', '1 MG', 1, 0)");
        run("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand) VALUES "
            "('01', 'P1', 0, 0), ('02', 'P1', 0, 0)");
    }
    void run(const char *sql, const Params &params = {})
    {
        conn().execute(QLatin1String(sql), params);
    }
    double number(const char *sql, const Params &params = {})
    {
        return conn().scalar(QLatin1String(sql), params).toDouble();
    }
    // Where locations keep their own average (own), or the hospital one (the master's).
    void setting(bool own)
    {
        ownAverages = own;
        run("UPDATE tbHospitalInfo SET IsCanConvert = :f", {{s("f"), own ? 1 : 0}});
    }
    // Every row of the monitoring foots, and the store and the ward close at these values.
    void expectMarchCloses(double store, double ward)
    {
        for (Recordset rs = monitoringRows(conn(), scope()); !rs.isEOF(); rs.MoveNext())
            expectFoots(rs, s("monitoring ") + rs.text(s("LocationID")));
        EXPECT_NEAR(row(scope(), "01")["EndingValue"], store, 0.005);
        EXPECT_NEAR(row(scope(), "02")["EndingValue"], ward, 0.005);
    }
    // An empty card, no stock, no count and no average, under the setting `own`.
    void afresh(bool own)
    {
        run("DELETE FROM tbInvStockCard");
        run("UPDATE tbInvent SET OnHand = 0, AverageCost = NULL, LastZevororozCount = NULL");
        run("UPDATE tbInvMaster SET AverageCost = 0");
        setting(own);
    }
    StockLedger::Movement movement(const char *location, const QDateTime &when, double quantity)
    {
        StockLedger::Movement m;
        m.LocationID = QLatin1String(location);
        m.ItemID = s("P1");
        m.TransDate = when;
        m.RefNum = s("P-") + when.toString(s("MMdd"));
        m.Quantity = quantity;
        m.UserID = s("E1");
        return m;
    }
    // A receipt as its posting folds it: into the location's average where locations keep
    // their own, else into the master's over the hospital's stock.
    void receive(const char *location, const QDateTime &when, double quantity, double cost)
    {
        Transaction t(conn());
        StockLedger::Movement m = movement(location, when, quantity);
        m.NetCost = cost;
        m.Amount = quantity * cost;
        m.AverageCost = cost;
        m.FoldsAverageCost = ownAverages;
        if (!ownAverages) {
            const double held = number("SELECT SUM(OnHand) FROM tbInvent WHERE ItemID = 'P1'");
            const double average =
                number("SELECT AverageCost FROM tbInvMaster WHERE ItemID = 'P1'");
            m.AverageCost = StockLedger::foldAverage(held, average, quantity, quantity * cost);
            run("UPDATE tbInvMaster SET AverageCost = :a WHERE ItemID = 'P1'",
                {{s("a"), m.AverageCost}});
        }
        StockLedger::postReceipt(conn(), m);
        // Where locations keep their own, the posting then sets the master from their values.
        if (ownAverages)
            StockLedger::settleMasterAverage(conn(), s("P1"));
        t.commit();
    }
    // What the location holds a unit at now.
    double heldAt(const char *location)
    {
        return number("SELECT AverageCost FROM vwInvStockCost WHERE ItemID = 'P1' AND "
                      "LocationID = :l",
                      {{s("l"), QLatin1String(location)}});
    }
    void transfer(const QDateTime &when, double quantity)
    {
        Transaction t(conn());
        StockLedger::Movement out = movement("01", when, quantity);
        // What the store held a unit at on the transfer's date, as a posting reads it.
        out.AverageCost = conn().scalar(
            s("SELECT %1").arg(StockLedger::heldCostSql(s(":loc"), s(":item"), s(":t"))),
            {{s("loc"), s("01")}, {s("item"), out.ItemID}, {s("t"), when}});
        out.TargetLocationID = s("02");
        out.WithinHospital = true;
        StockLedger::postTransferOut(conn(), out);
        StockLedger::Movement in = movement("02", when, quantity);
        in.AverageCost = out.AverageCost;
        in.TargetLocationID = s("01");
        in.WithinHospital = true;
        in.FoldsAverageCost = ownAverages;
        StockLedger::postTransferIn(conn(), in);
        t.commit();
    }
    void sale(StockLedger::Code code, const QDateTime &when, double quantity)
    {
        StockLedger::Movement m = movement("01", when, quantity);
        m.AverageCost = heldAt("01");
        if (code == StockLedger::Code::PC)
            StockLedger::postSaleCredit(conn(), code, m);
        else
            StockLedger::postSale(conn(), code, m);
    }
    void count(const char *location, const QDateTime &when, double counted)
    {
        StockLedger::Movement m = movement(location, when, counted);
        m.AverageCost = heldAt(location);
        StockLedger::postCount(conn(), m);
    }
    MonitoringScope scope(const char *location = "", const MonitoringPeriod &period = march())
    {
        MonitoringScope out;
        out.locationId = QLatin1String(location);
        out.period = period;
        return out;
    }
    // The monitoring's row of the item at the location.
    Row row(const MonitoringScope &scope, const char *location, const char *item = "P1")
    {
        for (Recordset rs = monitoringRows(conn(), scope); !rs.isEOF(); rs.MoveNext())
            if (rs.text(s("ItemID")) == QLatin1String(item) &&
                rs.text(s("LocationID")) == QLatin1String(location)) {
                Row out;
                for (const QString &f : rs.fields())
                    out.values.insert(f.toLower(), rs.value(f));
                return out;
            }
        ADD_FAILURE() << "no row of " << item << " at " << location;
        return {};
    }
    Recordset procedure(const char *name, const QVariantMap &inputs)
    {
        QVariantMap byKey;
        for (auto it = inputs.cbegin(); it != inputs.cend(); ++it)
            byKey.insert(ProcedureCall::key(it.key()), it.value());
        ProcedureCall call(conn(), byKey);
        return ProcedureRegistry::call(QLatin1String(name), call);
    }

    bool ownAverages = true;
};

} // namespace

// Every card row of a new demo database carries what its location held a unit at, so a past
// period keeps its value after the averages move: OPD's first half of December holds
// AMLODIPINE at 2.14 and LOSARTAN at 4.38 whatever they stand at today.
TEST_F(PastPeriodTest, TheDemoCardsAreStampedAsPostingsStampThem)
{
    const FixedClock clock(on(12, 20));
    EXPECT_EQ(number("SELECT COUNT(*) FROM tbInvStockCard WHERE BalanceCost IS NULL"), 0);
    run("UPDATE tbInvent SET AverageCost = AverageCost * 1.2");
    run("UPDATE tbInvMaster SET AverageCost = AverageCost * 1.2");
    const MonitoringScope opd = scope("3", monitoringPeriod(on(12, 1, 0), on(12, 15, 0), false));
    const struct {
        const char *item;
        double onHand;
        double value;
    } cases[] = {{"8", 250, 535.00}, {"7", 350, 1533.00}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.item);
        const Row r = row(opd, "3", k.item);
        EXPECT_NEAR(r["BB"], k.onHand, 1e-9);
        EXPECT_NEAR(r["BeginningValue"], k.value, 0.005);
        EXPECT_NEAR(r["EndingValue"], k.value, 0.005);
    }
}

// With one average for the hospital, a unit held anywhere at March's end is worth the master's
// average of that day, whichever location's receipt moved it last: the End Values add up to
// what the hospital held. Where locations keep their own, each keeps its own.
TEST_F(PastPeriodTest, ALocationsClosingValueIsWhatAUnitWasHeldAtThen)
{
    const FixedClock clock(on(4, 15));
    const struct {
        const char *what;
        bool own;
        double store;
        double ward;
    } cases[] = {
        {"one average", false, 666.67, 333.33},
        {"own averages", true, 400.00, 600.00},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        run("DELETE FROM tbInvStockCard");
        run("UPDATE tbInvent SET OnHand = 0, AverageCost = NULL");
        run("UPDATE tbInvMaster SET AverageCost = 0");
        setting(k.own);
        receive("01", on(2, 1), 10, 10);
        receive("01", on(3, 5), 10, 30);
        receive("02", on(3, 10), 10, 60);
        receive("01", on(4, 2), 10, 100);
        const Row store = row(scope(), "01");
        const Row ward = row(scope(), "02");
        EXPECT_NEAR(store["BeginningValue"], 100.00, 0.005);
        EXPECT_NEAR(store["EndingValue"], k.store, 0.005);
        EXPECT_NEAR(ward["EndingValue"], k.ward, 0.005);
        EXPECT_NEAR(store["EndingValue"] + ward["EndingValue"], 1000.00, 0.005);
    }
}

// A count dated back into March, entered in April after the average moved and changing
// nothing, leaves March as it closed: its row carries what the store held a unit at on the
// 20th, not what it holds when the count is saved.
TEST_F(PastPeriodTest, ADocumentDatedIntoAClosedPeriodLeavesItsValue)
{
    const FixedClock clock(on(4, 15));
    const struct {
        const char *what;
        bool own;
        const char *movedAt;
    } cases[] = {
        {"own averages", true, "01"},
        {"one average, moved at the store", false, "01"},
        {"one average, moved at the ward", false, "02"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        afresh(k.own);
        receive("01", on(3, 1), 20, 10);
        ASSERT_NEAR(row(scope("01"), "01")["EndingValue"], 200.00, 0.005);
        receive(k.movedAt, on(4, 2), 10, 100);
        ASSERT_GT(heldAt(k.movedAt), 10);
        count("01", on(3, 20), 20);
        const Row store = row(scope("01"), "01");
        EXPECT_NEAR(store["OnHand"], 20, 1e-9);
        EXPECT_NEAR(store["ListCost"], 10, 1e-9);
        EXPECT_NEAR(store["EndingValue"], 200.00, 0.005);
        EXPECT_NEAR(number("SELECT BalanceCost FROM tbInvStockCard WHERE SummaryCode = 'AD'"), 10,
                    1e-9);
    }
}

// Goods brought in by a document dated back into a closed month, entered after the averages
// moved, are in that month's close: the location held its units then at the fold of what it had
// and what came (with one average, the hospital's stock then; onto stock at or below zero, the
// goods' own cost), and so did the rows after it that month. A transfer in brings the goods at
// what the store held them at then; with one average it moves no average.
TEST_F(PastPeriodTest, AnArrivalDatedIntoAClosedPeriodClosesItWithItsValue)
{
    const FixedClock clock(on(4, 15));
    enum class Arrival { Receipt, ReceiptInTwoLots, Transfer };
    const struct {
        const char *what;
        bool own;
        Arrival arrival;
        // Sold at the store on 5 March before the arrival, and what arrived on 10 March.
        double soldFirst, quantity, cost;
        // March's End Values.
        double store, ward;
    } cases[] = {
        {"own averages, receipt", true, Arrival::Receipt, 0, 10, 40, 500.00, 400.00},
        {"one average, receipt", false, Arrival::Receipt, 0, 10, 40, 625.00, 250.00},
        {"own averages, receipt in two lots", true, Arrival::ReceiptInTwoLots, 0, 10, 40, 500.00,
         400.00},
        {"one average, receipt in two lots", false, Arrival::ReceiptInTwoLots, 0, 10, 40, 625.00,
         250.00},
        {"own averages, transfer in", true, Arrival::Transfer, 0, 10, 0, 50.00, 500.00},
        {"one average, transfer in", false, Arrival::Transfer, 0, 10, 0, 100.00, 400.00},
        {"own averages, receipt onto stock below zero", true, Arrival::Receipt, 40, 30, 30, 150.00,
         400.00},
        {"one average, receipt onto stock below zero", false, Arrival::Receipt, 40, 30, 30, 150.00,
         300.00},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        afresh(k.own);
        receive("01", on(3, 1), 20, 10);
        receive("02", on(3, 2), 10, 40);
        if (k.soldFirst > 0)
            sale(StockLedger::Code::PH, on(3, 5), k.soldFirst);
        sale(StockLedger::Code::PH, on(3, 25), 5);
        receive("01", on(4, 2), 10, 100);
        receive("02", on(4, 2), 10, 100);
        switch (k.arrival) {
        case Arrival::Receipt:
            receive("01", on(3, 10), k.quantity, k.cost);
            break;
        case Arrival::ReceiptInTwoLots: {
            // The same goods in one document: 4 at 25 and 6 at 50.
            Transaction t(conn());
            receive("01", on(3, 10), 4, 25);
            receive("01", on(3, 10), 6, 50);
            t.commit();
            break;
        }
        case Arrival::Transfer:
            transfer(on(3, 28), k.quantity);
            break;
        }
        expectMarchCloses(k.store, k.ward);
    }
}

// A receipt (or, where locations keep their own average, a transfer in) later in the closed month
// folded its goods over what was held before the goods dated back arrived; it folds them over what
// was held with them, at the same cost as the stamp before (which hid it) or another, and the month
// closes at that.
TEST_F(PastPeriodTest, ALaterFoldOfTheClosedMonthFoldsOverTheGoodsDatedBack)
{
    const FixedClock clock(on(4, 15));
    const struct {
        const char *what;
        bool own;
        // What arrived at the store on 20 March, at a unit cost, and March's End Values.
        double laterCost, store, ward;
    } cases[] = {
        // (20 x 10 + 400) / 30 = 20, then (30 x 20 + 10 x 10) / 40 = 17.5: 35 x 17.5.
        {"own averages, later receipt at the stamp before", true, 10, 612.50, 400.00},
        {"own averages, later receipt at another cost", true, 25, 743.75, 400.00},
        // The hospital's 30 at 20, then (30 x 20 + 400) / 40 = 25, then (40 x 25 + 100) / 50.
        {"one average, later receipt at another cost", false, 10, 770.00, 220.00},
        {"one average, later receipt at the new stamp", false, 25, 875.00, 250.00},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        afresh(k.own);
        receive("01", on(3, 1), 20, 10);
        receive("02", on(3, 2), 10, 40);
        receive("01", on(3, 20), 10, k.laterCost);
        sale(StockLedger::Code::PH, on(3, 25), 5);
        receive("01", on(4, 2), 10, 100);
        receive("02", on(4, 2), 10, 100);
        receive("01", on(3, 10), 10, 40);
        expectMarchCloses(k.store, k.ward);
    }
    // Where locations keep their own, a transfer in folds too: the ward's 10 at 40 with 10 at
    // 100 dated back is 20 at 70, and the store's 10 at 10 then (20 x 70 + 100) / 30 = 50.
    SCOPED_TRACE("own averages, later transfer in");
    afresh(true);
    receive("01", on(3, 1), 20, 10);
    receive("02", on(3, 2), 10, 40);
    transfer(on(3, 28), 10);
    receive("01", on(4, 2), 10, 100);
    receive("02", on(4, 2), 10, 100);
    receive("02", on(3, 10), 10, 100);
    expectMarchCloses(100.00, 1500.00);
}

// Every row of every report built on the monitoring foots, each movement at what it moved at:
// beginning + received - issued + adjusted + revalued = ending (what an ADS line brought is
// taken back as adjusted, as its quantity is). Where locations keep their own
// average nothing is revalued; with one average a receipt at the ward revalues the store's
// stock, and the report says by how much (the hospital's revaluations add up to nothing); a
// revaluation of every location (switch 215) shows at the location that did not move.
TEST_F(PastPeriodTest, EveryReportOnTheMonitoringFoots)
{
    const struct {
        const char *what;
        bool own;
        bool revalued;
        QDateTime today;
    } cases[] = {
        {"own averages, March closed", true, false, on(4, 15)},
        {"own averages, March running", true, false, on(3, 31)},
        {"one average, March closed", false, false, on(4, 15)},
        {"one average, March running", false, false, on(3, 31)},
        {"own averages revalued everywhere", true, true, on(3, 31)},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const FixedClock clock(k.today);
        afresh(k.own);
        receive("01", on(2, 1), 100, 10);
        receive("01", on(3, 3), 50, 16);
        // A line of the ADS stock: carded and summed with the purchases, on hand untouched.
        StockLedger::Movement ads = movement("01", on(3, 4), 7);
        ads.NetCost = 20;
        ads.Amount = 140;
        ads.AverageCost = heldAt("01");
        ads.isAds = 1;
        StockLedger::postReceipt(conn(), ads);
        transfer(on(3, 5), 30);
        sale(StockLedger::Code::PH, on(3, 8), 20);
        sale(StockLedger::Code::PC, on(3, 9), 5);
        count("01", on(3, 12), 100);
        receive("02", on(3, 15), 10, 30);
        if (k.revalued)
            run("UPDATE tbInvent SET AverageCost = 14 WHERE ItemID = 'P1'");
        if (k.today > on(4, 2))
            receive("01", on(4, 2), 10, 100);

        double revalued = 0;
        for (Recordset rs = monitoringRows(conn(), scope()); !rs.isEOF(); rs.MoveNext()) {
            expectFoots(rs, s("monitoring ") + rs.text(s("LocationID")));
            revalued += value(rs, "RevaluedValue");
            if (k.own && !k.revalued)
                EXPECT_NEAR(value(rs, "RevaluedValue"), 0, 0.005)
                    << rs.text(s("LocationID")).toStdString();
        }
        if (!k.own)
            EXPECT_NEAR(revalued, 0, 0.02);
        const Row ward = row(scope(), "02");
        if (k.revalued)
            EXPECT_NEAR(ward["RevaluedValue"], 40 * (14 - 16.5), 0.005);
        const Row store = row(scope(), "01");
        if (!k.own)
            EXPECT_GT(std::fabs(store["RevaluedValue"]), 1);
        EXPECT_NEAR(store["ReceivedValue"], 940.00, 0.005);

        const QVariantMap period{{s("@StartDate"), s("03/01/2026")},
                                 {s("@EndDate"), s("03/31/2026")},
                                 {s("@UntilDate"), s("04/01/2026")},
                                 {s("@LocationID"), s("")}};
        for (const char *name : {"sp_Inv_RptMonitoringCostOfSales", "sp_Inv_RptMonitoringSummary",
                                 "sp_Inv_RptSummaryPerLocation", "sp_Inv_RptMAIGraph"}) {
            Recordset rs = procedure(name, period);
            ASSERT_FALSE(rs.isEOF()) << name;
            for (; !rs.isEOF(); rs.MoveNext()) {
                if (QLatin1String(name) == QLatin1String("sp_Inv_RptMonitoringCostOfSales"))
                    EXPECT_NEAR(value(rs, "CostOfSales"), value(rs, "IssuedValue"), 1e-9);
                expectFoots(rs, QLatin1String(name));
            }
        }
    }
}
