#include "adjustments/adjustmentsave.h"
#include "kits/conversion.h"
#include "kits/kits.h"
#include "kits/kitsfixture.h"
#include "platform/base/apperror.h"
#include "platform/base/clock.h"
#include "receiving/procedures.h"
#include "receiving/receivingdocument.h"
#include "reporting/engine/monitoring.h"
#include "stock/card/stockledger.h"
#include "transfers/procedures.h"
#include "transfers/transferdocument.h"

#include <QMap>

#include <utility>

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// Kit 1 is the DELIVERY SET (package item 901, 50 a set at the hospital) of two gauze pads
// (902, 2 a pad) and three sutures (903, 10 a suture); a gauze box (911, 150 a box) converts
// into pieces (912, 1.5 a piece). The emergency room ("4") converts, the warehouse ("1") sends
// to the ward ("3"), and location "2" holds pieces of its own.
class StockValueTest : public KitsTest
{
protected:
    void SetUp() override
    {
        KitsTest::SetUp();
        conn().execute(s("INSERT INTO tbInvKit (KitID, Kit, Active) VALUES ('1', 'DELIVERY SET', "
                         "'A')"));
        conn().execute(s("UPDATE tbInvMaster SET KitID = '1' WHERE ItemID = '901'"));
        component("1", "902", 2);
        component("1", "903", 3);
        addItem("911", "GAUZE BOX", 100, 150);
        addItem("912", "GAUZE PIECE", 1, 1.5);
        conn().execute(s("UPDATE tbInvMaster SET MarkupIn = 20, MarkupOut = 30"));
    }
    void reset(bool isCanConvert)
    {
        for (const char *table :
             {"tbInvent", "tbInvStockCard", "tbInvRRHeader", "tbInvRRDetails", "tbInvKitConvert",
              "tbinvItemTransfer", "tbInvWithdrawHeader", "tbInvWithdrawDetails",
              "tbInvWDItemTransfer", "tbInvWDKitItemTransfer", "tbInvAdjustment"})
            conn().execute(s("DELETE FROM ") + QLatin1String(table));
        conn().execute(s("UPDATE tbHospitalInfo SET IsCanConvert = :f"),
                       {{"f", isCanConvert ? 1 : 0}});
        for (const auto &[item, cost] :
             {std::pair{"901", 50.0}, {"902", 2.0}, {"903", 10.0}, {"911", 150.0}, {"912", 1.5}})
            conn().execute(s("UPDATE tbInvMaster SET AverageCost = :c WHERE ItemID = :i"),
                           {{"c", cost}, {"i", QLatin1String(item)}});
    }
    void held(const char *location, const char *item, double onHand, const QVariant &average)
    {
        conn().execute(s("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand, "
                         "AverageCost) VALUES (:l, :i, 0, :q, :a)"),
                       {{"l", QLatin1String(location)},
                        {"i", QLatin1String(item)},
                        {"q", onHand},
                        {"a", average}});
    }
    void setAverage(const char *location, const char *item, double average)
    {
        conn().execute(
            s("UPDATE tbInvent SET AverageCost = :a WHERE LocationID = :l AND ItemID "
              "= :i"),
            {{"l", QLatin1String(location)}, {"i", QLatin1String(item)}, {"a", average}});
    }
    // What each location's stock is worth, on hand by the stock cost rule.
    QMap<QString, double> values()
    {
        QMap<QString, double> out;
        Recordset rs = conn().query(
            s("SELECT i.LocationID, SUM(COALESCE(i.OnHand, 0) * COALESCE(v.AverageCost, 0)) AS V "
              "FROM tbInvent i JOIN vwInvStockCost v ON v.LocationID = i.LocationID AND v.ItemID "
              "= i.ItemID GROUP BY i.LocationID"));
        for (; !rs.isEOF(); rs.MoveNext())
            out[rs.text("LocationID")] = rs.number("V");
        return out;
    }
    // What the location holds a unit of the item at, as the reports read it.
    double heldAt(const char *location, const char *item)
    {
        return conn()
            .scalar(s("SELECT AverageCost FROM vwInvStockCost WHERE LocationID = :l AND ItemID = "
                      ":i"),
                    {{"l", QLatin1String(location)}, {"i", QLatin1String(item)}})
            .toDouble();
    }
    static double total(const QMap<QString, double> &byLocation)
    {
        double sum = 0;
        for (const double v : byLocation)
            sum += v;
        return sum;
    }
    double outCost(const char *location, const char *item)
    {
        return conn()
            .scalar(s("SELECT AverageCost FROM tbInvStockCard WHERE LocationID = :l AND ItemID = "
                      ":i AND SummaryCode = 'WD'"),
                    {{"l", QLatin1String(location)}, {"i", QLatin1String(item)}}, -1)
            .toDouble();
    }
    void postedReceipt(const char *item, double packing)
    {
        conn().execute(s("INSERT INTO tbInvRRHeader (RecordNumber, SummaryCode, LocationID, "
                         "TransNum, Status) VALUES (1, 'PU', '4', 'INV-1', 'P')"));
        conn().execute(s("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, Packing) "
                         "VALUES (1, :i, 1, :p)"),
                       {{"i", QLatin1String(item)}, {"p", packing}});
    }
    void transferHeader()
    {
        conn().execute(s("INSERT INTO tbInvWithdrawHeader (RecordNumber, TransNum, LocationID, "
                         "TargetLocationID, TransDate) VALUES (7, '7-1', '1', '3', :t)"),
                       {{"t", QDateTime(QDate(2026, 3, 1), QTime(8, 0))}});
    }
};

enum class Road {
    Window,
    ReceiptItem,
    ReceiptKit,
    Assembly,
    TransferItem,
    TransferKit,
    TransferLine
};

} // namespace

// Every road that takes goods out of a location to give them as other goods or at another
// location, under either setting, with the source's own average equal to the hospital's or
// apart from it: the goods leave at what the source holds them at when they move (a figure
// that changed since a transfer was saved included), arrive with that value, and no location
// nor the hospital ends worth more or less than the goods that left and came.
TEST_F(StockValueTest, NoRoadMakesOrLosesValue)
{
    const struct {
        const char *what;
        Road road;
        const char *source, *target, *item;
        double moved; // units that leave
    } roads[] = {
        {"conversion window", Road::Window, "4", "4", "911", 1},
        {"receipt's convert item", Road::ReceiptItem, "4", "4", "911", 1},
        {"receipt's convert kit", Road::ReceiptKit, "4", "4", "901", 1},
        {"kit assembly", Road::Assembly, "4", "4", "901", 1},
        {"transfer's tagged item", Road::TransferItem, "1", "3", "911", 1},
        {"transfer's tagged kit", Road::TransferKit, "1", "3", "901", 1},
        {"transfer line", Road::TransferLine, "1", "3", "911", 2},
    };
    for (const auto &road : roads) {
        for (const bool isCanConvert : {true, false}) {
            for (const bool apart : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1, IsCanConvert %2, source's average %3")
                                 .arg(QLatin1String(road.what))
                                 .arg(isCanConvert)
                                 .arg(apart ? "apart" : "equal")
                                 .toStdString());
                reset(isCanConvert);
                const QString item = QLatin1String(road.item);
                const bool kit = road.road == Road::ReceiptKit || road.road == Road::TransferKit ||
                                 road.road == Road::Assembly;
                const double master = kit ? 50 : 150;
                // The room keeps boxes at 100 (kits at 40) where the hospital's is 150 (50).
                held(road.source, road.item, 500, apart ? master * 2 / 3 : master);
                held("4", "902", 10, 2.5);
                held("2", "912", 30, 1.5);
                held("4", "912", 20, 1.2);
                conn().execute(s("UPDATE tbInvent SET TransCode = '912' WHERE ItemID = '911'"));
                // The room's components, at its own averages or the hospital's, make the kits
                // whose package item the warehouse holds too.
                if (road.road == Road::Assembly) {
                    setAverage("4", "902", apart ? 2.5 : 2);
                    held("4", "903", 30, apart ? 9 : 10);
                    held("1", "901", 100, master);
                }
                // The transfers are saved first; their source's average moves before posting.
                switch (road.road) {
                case Road::TransferItem:
                    transferHeader();
                    insertItemConversion(conn(), "911", "1", 7, road.moved, "E2", "3", 1);
                    break;
                case Road::TransferKit:
                    transferHeader();
                    insertKitConversion(conn(), "901", "1", "3", 7, road.moved, "E2", 1);
                    break;
                case Road::TransferLine:
                    transferHeader();
                    conn().execute(s("INSERT INTO tbInvWithdrawDetails (RecordNumber, LineNo, "
                                     "ItemID, Quantity, UnitCost, AverageCost) VALUES (7, 1, "
                                     "'911', :q, 150, 150)"),
                                   {{"q", road.moved}});
                    break;
                default:
                    break;
                }
                if (road.road >= Road::TransferItem) {
                    setAverage(road.source, road.road == Road::TransferKit ? "901" : "911",
                               apart ? master * 0.7 : master * 1.1);
                    if (!apart)
                        conn().execute(s("UPDATE tbInvMaster SET AverageCost = :c WHERE ItemID = "
                                         ":i"),
                                       {{"c", master * 1.1}, {"i", item}});
                }
                // What leaves: the kit assembly's components, every other road's item.
                const char *out = road.road == Road::Assembly ? "903" : road.item;
                const double leaving = heldAt(road.source, out);
                const QMap<QString, double> before = values();

                switch (road.road) {
                case Road::Window: {
                    ConversionSave save;
                    save.SourceItemID = item;
                    save.LocationID = s("4");
                    save.DocumentNumber = save.ProposedNumber = s("1");
                    save.TargetItemID = s("912");
                    save.Quantity = road.moved;
                    save.Received = 100;
                    save.UserID = s("ADMIN");
                    ASSERT_EQ(saveConversion(conn(), save).Refusal, QString());
                    break;
                }
                case Road::ReceiptItem:
                    postedReceipt("911", 100);
                    conn().execute(s("INSERT INTO tbinvItemTransfer (RecordNumber, SourceItem, "
                                     "ReceivingItem, SourceLocation, TargetLocationID, "
                                     "QtyTransferred, QtyReceived, AveCostSource, ListCostSource, "
                                     "AveCostRec, ListCostRec, UserID) VALUES ('1', '911', '912', "
                                     "'4', '4', 1, 100, 150, 150, 1.5, 1.5, 'E2')"));
                    ASSERT_EQ(convertReceivedItems(conn(), 1, "E2", isCanConvert), 1);
                    break;
                case Road::ReceiptKit:
                    postedReceipt("901", 1);
                    conn().execute(s("INSERT INTO tbInvKitConvert (RecordNumber, ItemID, "
                                     "LocationID, Quantity) VALUES ('1', '901', '4', 1)"));
                    ASSERT_EQ(convertReceivedKits(conn(), 1, "E2", isCanConvert), 1);
                    break;
                case Road::Assembly:
                    ASSERT_TRUE(sp_inv_AssembleKit(conn(), "4", "1", road.moved, "E2"));
                    break;
                case Road::TransferItem:
                    for (Recordset rs = itemConversionRows(conn(), 7); !rs.isEOF(); rs.MoveNext())
                        postItemConversion(conn(), conversionRowOf(rs), isCanConvert);
                    break;
                case Road::TransferKit:
                    for (Recordset rs = kitConversionRows(conn(), 7); !rs.isEOF(); rs.MoveNext())
                        postKitConversion(conn(), conversionRowOf(rs), isCanConvert);
                    break;
                case Road::TransferLine: {
                    const QDateTime when(QDate(2026, 3, 1), QTime(9, 0));
                    insertWithdrawalWD(conn(), "1", "3", when, "7-1", "E2", 7, "");
                    insertWithdrawalRT(conn(), when, "3", "1", "E2", "7-1", 7, "", isCanConvert);
                    break;
                }
                }

                EXPECT_NEAR(outCost(road.source, out), leaving, 1e-6);
                // Averages are kept to six places: a location's few hundred units may differ by
                // what those hold, far below a cent.
                constexpr double kKept = 1e-3;
                const QMap<QString, double> after = values();
                EXPECT_NEAR(total(after), total(before), kKept);
                if (isCanConvert) {
                    // Each location is worth what it was, less what left it, plus what came.
                    QMap<QString, double> expected = before;
                    expected[QLatin1String(road.source)] -= road.moved * leaving;
                    expected[QLatin1String(road.target)] += road.moved * leaving;
                    for (const QString &location : expected.keys())
                        EXPECT_NEAR(after.value(location), expected.value(location), kKept)
                            << location.toStdString();
                }
            }
        }
    }
}

// A kit with no active item, or with none at all, broken down after a receipt or tagged on a
// transfer: refused with a message naming the kit, nothing moves, and the receipt's request
// stays open. A receipt asking for it to be broken down is refused when it is saved, and when
// one saved before its items went inactive is posted: nothing of it is stored or moved.
TEST_F(StockValueTest, AKitNothingCanReplaceIsRefusedOnEveryRoad)
{
    const QString refusal = s("Kit 901 (DELIVERY SET STERILE) has no active item to take its "
                              "place, so it was not broken down. Nothing of it was moved.");
    const QString atSave = s("Kit 901 (DELIVERY SET STERILE) has no active item to take its "
                             "place, so it cannot be broken down into items. Clear \"Convert "
                             "Kit\" on its line, or make one of its items active under Kit Items "
                             "first.");
    for (const bool noneAtAll : {false, true}) {
        SCOPED_TRACE(noneAtAll ? "no item at all" : "every item inactive");
        reset(true);
        conn().execute(noneAtAll ? s("DELETE FROM tbInvKitItems")
                                 : s("UPDATE tbInvKitItems SET Status = 1"));
        held("4", "901", 3, 40);
        held("1", "901", 3, 40);
        held("4", "902", 10, 2.5);

        postedReceipt("901", 1);
        conn().execute(s("INSERT INTO tbInvKitConvert (RecordNumber, ItemID, LocationID, "
                         "Quantity) VALUES ('1', '901', '4', 1)"));
        QString said;
        try {
            convertReceivedKits(conn(), 1, "E2", true);
        } catch (const AppError &e) {
            said = e.text();
        }
        EXPECT_EQ(said, refusal);
        EXPECT_EQ(cardRows(), 0);
        EXPECT_EQ(onHand("4", "901"), 3);
        EXPECT_TRUE(hasOpenKitConversions(conn(), 1));

        TransferDocument doc;
        doc.TransNum = s("NEW");
        doc.LocationID = s("1");
        doc.TargetLocationID = s("3");
        TransferLine plain;
        plain.ItemID = s("902");
        plain.Quantity = 1;
        TransferLine kit;
        kit.ItemID = s("901");
        kit.Quantity = 1;
        kit.isTransKit = true;
        doc.lines = {plain, kit};
        TransferSaveSettings settings;
        settings.EmployeeCode = s("E2");
        settings.today = QDate(2026, 3, 1);
        said.clear();
        int line = -1;
        try {
            saveTransfer(conn(), doc, settings);
        } catch (const Transfers::TransferStockError &e) {
            said = e.message();
            line = e.line();
        }
        EXPECT_EQ(said, refusal);
        EXPECT_EQ(line, 1);
        EXPECT_EQ(conn().scalar(s("SELECT COUNT(*) FROM tbInvWithdrawHeader")).toInt(), 0);

        ReceivingDocument receipt;
        receipt.LocationID = s("4");
        receipt.SupplierID = s("1");
        receipt.TransDate = QDateTime(QDate(2026, 3, 1), QTime(8, 0));
        receipt.TransNum = s("INV-K");
        receipt.TransType = s("1");
        ReceivingLine kitLine;
        kitLine.ItemID = s("901");
        kitLine.Quantity = 1;
        kitLine.Packing = 1;
        kitLine.NetCost = 50;
        kitLine.TotalNetCost = 50;
        kitLine.isConvertKit = true;
        receipt.lines << kitLine;
        ReceivingSaveSettings saving;
        saving.EmployeeCode = s("E2");
        said.clear();
        try {
            saveReceiving(conn(), receipt, saving);
        } catch (const AppError &e) {
            said = e.text();
        }
        EXPECT_EQ(said, atSave);
        EXPECT_EQ(
            conn().scalar(s("SELECT COUNT(*) FROM tbInvRRHeader WHERE TransNum = 'INV-K'")).toInt(),
            0);

        conn().execute(s("INSERT INTO tbInvRRHeader (RecordNumber, SummaryCode, LocationID, "
                         "SupplierID, TransDate, TransNum) VALUES (2, 'PU', '4', '1', :t, "
                         "'INV-2')"),
                       {{"t", QDateTime(QDate(2026, 3, 1), QTime(8, 0))}});
        conn().execute(s("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, Packing, "
                         "NetCost, TotalNetCost, isConvertKit) VALUES (2, '901', 1, 1, 50, 50, "
                         "1)"));
        ReceivingPostSettings posting;
        posting.EmployeeCode = s("E2");
        said.clear();
        EXPECT_EQ(postReceiving(conn(), 2, posting, &said), ReceivingPostResult::Refused);
        EXPECT_EQ(said, atSave);
        EXPECT_EQ(receivingStatus(conn(), 2), QString());
        EXPECT_EQ(cardRows(), 0);
    }
}

// The stock cost rule is read one way: IsCanConvert counts when it is not 0, and a location
// average of 0 is none kept, valued at the master's; a count's change is stored at that cost
// (the correction report prints the difference at it) and so is its card row; the monitoring
// values stock that came in by transfer at the location's average, not the transfer's cost.
TEST_F(StockValueTest, EveryValueOfLocationStockFollowsOneRule)
{
    const struct {
        const char *what;
        int isCanConvert;
        QVariant locationAverage;
        double cost;
    } cases[] = {
        {"own average kept", 1, 3.721067, 3.721067}, {"IsCanConvert 2", 2, 3.721067, 3.721067},
        {"own average of 0", 1, 0.0, 1.5},           {"own average of none", 1, QVariant(), 1.5},
        {"one average", 0, 3.721067, 1.5},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        reset(false);
        conn().execute(s("UPDATE tbHospitalInfo SET IsCanConvert = :f"), {{"f", k.isCanConvert}});
        held("4", "912", 0, k.locationAverage);
        EXPECT_NEAR(heldAt("4", "912"), k.cost, 1e-9);

        // 75 came in by a transfer that carried 3.736 a piece.
        StockLedger::Movement in;
        in.LocationID = s("4");
        in.ItemID = s("912");
        in.TransDate = QDateTime(QDate(2026, 3, 2), QTime(8, 0));
        in.RefNum = s("7-1");
        in.Quantity = 75;
        in.AverageCost = 3.736;
        StockLedger::postTransferIn(conn(), in);
        MonitoringScope scope;
        scope.locationId = s("4");
        scope.period = monitoringPeriod(QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
                                        QDateTime(QDate(2026, 3, 31), QTime(0, 0)), false);
        const Recordset rows = monitoringRows(conn(), scope);
        ASSERT_EQ(rows.RecordCount(), 1);
        EXPECT_NEAR(rows.number("ListCost"), k.cost, 1e-9);
        EXPECT_NEAR(rows.number("EndingValue"), 75 * k.cost, 1e-6);

        // Counted 80.
        CountEntry count;
        count.LocationID = s("4");
        count.ItemID = s("912");
        count.TransNum = s("C-1");
        count.ManualCount = 80;
        count.UserID = s("E2");
        const AdjustmentResult saved = saveCount(conn(), count);
        EXPECT_TRUE(saved.MissingItemID.isEmpty());
        EXPECT_NEAR(conn().scalar(s("SELECT AverageCost FROM tbInvAdjustment")).toDouble(), k.cost,
                    1e-9);
        EXPECT_NEAR(conn()
                        .scalar(s("SELECT AverageCost FROM tbInvStockCard WHERE SummaryCode = "
                                  "'AD'"))
                        .toDouble(),
                    k.cost, 1e-9);
    }
}

// A past balance is valued at what the location held a unit at then: the period's opening at
// the cost of the day it opened, its closing at the cost of the day it closed, whatever came in
// since; a period still running is valued at today's.
TEST_F(StockValueTest, APastPeriodIsValuedAtItsOwnAverages)
{
    reset(true);
    held("3", "912", 0, QVariant());
    const auto in = [this](int month, int day, double quantity, double cost) {
        StockLedger::Movement m;
        m.LocationID = s("3");
        m.ItemID = s("912");
        m.TransDate = QDateTime(QDate(2026, month, day), QTime(8, 0));
        m.RefNum = QStringLiteral("7-%1%2").arg(month).arg(day);
        m.Quantity = quantity;
        m.AverageCost = cost;
        m.FoldsAverageCost = true;
        StockLedger::postTransferIn(conn(), m);
        return heldAt("3", "912");
    };
    const double opening = in(3, 1, 250, 2.14);
    const double closing = in(3, 10, 50, 2.23);
    const double today = in(4, 2, 100, 3);
    ASSERT_NEAR(opening, 2.14, 1e-9);
    ASSERT_GT(closing, opening);
    ASSERT_GT(today, closing);

    MonitoringScope scope;
    scope.locationId = s("3");
    scope.period = monitoringPeriod(QDateTime(QDate(2026, 3, 5), QTime(0, 0)),
                                    QDateTime(QDate(2026, 3, 31), QTime(0, 0)), false);
    Recordset rows = monitoringRows(conn(), scope);
    ASSERT_EQ(rows.RecordCount(), 1);
    EXPECT_NEAR(rows.number("BB"), 250, 1e-9);
    EXPECT_NEAR(rows.number("BeginningValue"), 535.00, 1e-6);
    EXPECT_NEAR(rows.number("ListCost"), closing, 1e-9);
    EXPECT_NEAR(rows.number("EndingValue"), 300 * closing, 1e-6);

    scope.period = monitoringPeriod(QDateTime(QDate(2026, 4, 1), QTime(0, 0)),
                                    QDateTime(Clock::today(), QTime(0, 0)), false);
    rows = monitoringRows(conn(), scope);
    ASSERT_EQ(rows.RecordCount(), 1);
    EXPECT_NEAR(rows.number("BeginningValue"), 300 * closing, 1e-6);
    EXPECT_NEAR(rows.number("EndingValue"), 400 * today, 1e-6);
}

// An item arriving at a location that never held it, by a plain transfer line or by a
// receipt: its record there takes its average, mark-ups and prices, as a converted item's does.
TEST_F(StockValueTest, EveryFirstRecordIsMadeOneWay)
{
    for (const bool isCanConvert : {true, false}) {
        SCOPED_TRACE(isCanConvert ? "IsCanConvert" : "one average");
        reset(isCanConvert);
        held("1", "902", 50, 2.4);
        transferHeader();
        conn().execute(s("INSERT INTO tbInvWithdrawDetails (RecordNumber, LineNo, ItemID, "
                         "Quantity, UnitCost, AverageCost) VALUES (7, 1, '902', 5, 2, 2)"));
        const QDateTime when(QDate(2026, 3, 1), QTime(9, 0));
        insertWithdrawalWD(conn(), "1", "3", when, "7-1", "E2", 7, "");
        insertWithdrawalRT(conn(), when, "3", "1", "E2", "7-1", 7, "", isCanConvert);

        // A receipt's record as the posting makes it, for an item the ward never held.
        postedReceipt("903", 12);
        conn().execute(s("UPDATE tbInvRRHeader SET LocationID = '3'"));
        rrMasterCosts(conn(), 1, "3", isCanConvert, -1);

        const Recordset rs =
            conn().query(s("SELECT ItemID, AverageCost, Markup_In, Markup_Out, SellingPriceIn, "
                           "SellingPriceOut FROM tbInvent WHERE LocationID = '3' ORDER BY ItemID"));
        ASSERT_EQ(rs.RecordCount(), 2);
        QStringList records;
        for (Recordset r = rs; !r.isEOF(); r.MoveNext())
            records << s("%1 %2 %3 %4 %5 %6")
                           .arg(r.text("ItemID"))
                           .arg(r.number("AverageCost"))
                           .arg(r.number("Markup_In"))
                           .arg(r.number("Markup_Out"))
                           .arg(r.number("SellingPriceIn"))
                           .arg(r.number("SellingPriceOut"));
        // The pads carry what the warehouse held them at where locations keep their own, the
        // hospital's otherwise; the sutures the hospital's.
        EXPECT_EQ(records,
                  (QStringList{isCanConvert ? "902 2.4 20 30 2.4 2.6" : "902 2 20 30 2.4 2.6",
                               "903 10 20 30 12 13"}));
    }
}
