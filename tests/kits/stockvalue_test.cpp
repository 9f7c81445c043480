#include "adjustments/adjustmentsave.h"
#include "kits/conversion.h"
#include "kits/kits.h"
#include "kits/kitsfixture.h"
#include "platform/base/apperror.h"
#include "platform/base/clock.h"
#include "platform/base/refusal.h"
#include "platform/db/schemarunner.h"
#include "receiving/procedures.h"
#include "receiving/receivingdocument.h"
#include "reporting/engine/monitoring.h"
#include "reporting/engine/worktables.h"
#include "stock/card/stockledger.h"
#include "support/booksaudit.h"
#include "support/fixedclock.h"
#include "support/reportwindows.h"
#include "transfers/procedures.h"
#include "transfers/transferdocument.h"
#include "transfers/transferposting.h"

#include <QFile>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <tuple>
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
        receiptSwitches.clear();
        gross = 1;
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
    // The hospital's value of every item: each location's on hand at what it holds it at.
    double books()
    {
        return conn()
            .scalar(s("SELECT COALESCE(SUM(COALESCE(i.OnHand, 0) * COALESCE(v.AverageCost, 0)), 0) "
                      "FROM tbInvent i JOIN vwInvStockCost v ON v.LocationID = i.LocationID AND "
                      "v.ItemID = i.ItemID"))
            .toDouble();
    }
    // The items (of `items`, or all) whose master's average is not what the hospital holds
    // them at, as "item master hospital's", joined by "; ": the hospital's value over its on
    // hand, where both are above zero; where locations keep their own average and one holds
    // the item below zero, the value of the units held above zero over those units.
    std::string masterApart(const QStringList &items = {})
    {
        QStringList out;
        const bool own =
            conn().scalar(s("SELECT MAX(IsCanConvert) FROM tbHospitalInfo"), {}, 0).toInt() != 0;
        const Recordset rs = conn().query(
            s("SELECT m.ItemID, m.AverageCost, SUM(COALESCE(i.OnHand, 0) * COALESCE(v.AverageCost, "
              "0)) AS V, SUM(COALESCE(i.OnHand, 0)) AS H, SUM(CASE WHEN i.OnHand > 0 THEN "
              "i.OnHand * COALESCE(v.AverageCost, 0) ELSE 0 END) AS HV, SUM(CASE WHEN i.OnHand > 0 "
              "THEN i.OnHand ELSE 0 END) AS HH, MIN(COALESCE(i.OnHand, 0)) AS Low FROM "
              "tbInvMaster m JOIN tbInvent i ON i.ItemID = m.ItemID JOIN vwInvStockCost v ON "
              "v.LocationID = i.LocationID AND v.ItemID = i.ItemID GROUP BY m.ItemID, "
              "m.AverageCost ORDER BY m.ItemID"));
        for (const QVariantList &row : rs.rows()) {
            const bool owing = own && row.at(6).toDouble() < 0;
            const double value = row.at(owing ? 4 : 2).toDouble(),
                         onHand = row.at(owing ? 5 : 3).toDouble();
            if ((!items.isEmpty() && !items.contains(row.at(0).toString())) || onHand <= 0 ||
                value <= 0 || std::abs(row.at(1).toDouble() - value / onHand) <= 1e-5)
                continue;
            out << s("%1 %2 %3")
                       .arg(row.at(0).toString())
                       .arg(row.at(1).toDouble())
                       .arg(value / onHand);
        }
        return out.join(QStringLiteral("; ")).toStdString();
    }
    // The hospital's on hand of the item, and its value (each location's on hand at what it
    // holds the item at).
    double hospitalOnHand(const char *item)
    {
        return conn()
            .scalar(s("SELECT COALESCE(SUM(OnHand), 0) FROM tbInvent WHERE ItemID = :i"),
                    {{"i", QLatin1String(item)}})
            .toDouble();
    }
    double hospitalValue(const char *item)
    {
        return conn()
            .scalar(s("SELECT COALESCE(SUM(COALESCE(i.OnHand, 0) * COALESCE(v.AverageCost, 0)), 0) "
                      "FROM tbInvent i JOIN vwInvStockCost v ON v.LocationID = i.LocationID AND "
                      "v.ItemID = i.ItemID WHERE i.ItemID = :i"),
                    {{"i", QLatin1String(item)}})
            .toDouble();
    }
    double master(const char *item)
    {
        return conn()
            .scalar(s("SELECT AverageCost FROM tbInvMaster WHERE ItemID = :i"),
                    {{"i", QLatin1String(item)}})
            .toDouble();
    }
    // The lowest average kept anywhere, the master's included.
    double lowestAverage()
    {
        return conn()
            .scalar(s("SELECT MIN(a) FROM (SELECT COALESCE(AverageCost, 0) AS a FROM tbInvent "
                      "UNION ALL SELECT COALESCE(AverageCost, 0) FROM tbInvMaster) x"))
            .toDouble();
    }
    // Where rows after `after` were written, the row that says what the location holds a unit
    // at (its newest; with own averages the item's newest switch-215 receipt where that is
    // newer, as it revalued every location; with one average the item's newest anywhere) and
    // is stamped otherwise, as "location item balanceCost cost".
    QStringList unstamped(qint64 after)
    {
        QStringList out;
        const Recordset rs = conn().query(
            s("SELECT LocationID, ItemID, Stamp, Cost FROM (SELECT w.LocationID, w.ItemID, "
              "(SELECT b.BalanceCost FROM tbInvStockCard b WHERE b.ItemID = w.ItemID AND "
              "(b.LocationID = w.LocationID OR b.Revalues = 1 OR NOT EXISTS (SELECT 1 FROM "
              "tbHospitalInfo h WHERE h.IsCanConvert <> 0)) ORDER BY b.TransDate DESC, "
              "b.StockCardID DESC LIMIT 1) AS Stamp, v.AverageCost AS Cost FROM (SELECT "
              "DISTINCT LocationID, ItemID FROM tbInvStockCard WHERE StockCardID > :id) w JOIN "
              "vwInvStockCost v ON v.LocationID = w.LocationID AND v.ItemID = w.ItemID) x WHERE "
              "Stamp IS NULL OR ABS(Stamp - COALESCE(Cost, 0)) > 1e-6"),
            {{"id", after}});
        for (int i = 0; i < rs.RecordCount(); ++i)
            out << rs.rows().at(i).at(0).toString() + QLatin1Char(' ') +
                       rs.rows().at(i).at(1).toString() + QLatin1Char(' ') +
                       rs.rows().at(i).at(2).toString() + QLatin1Char(' ') +
                       rs.rows().at(i).at(3).toString();
        return out;
    }
    qint64 lastCardRow()
    {
        return conn()
            .scalar(s("SELECT COALESCE(MAX(StockCardID), 0) FROM tbInvStockCard"))
            .toLongLong();
    }
    // The cost on the newest card row of the item at the location.
    double lastCardCost(const char *location, const char *item)
    {
        return conn()
            .scalar(s("SELECT AverageCost FROM tbInvStockCard WHERE LocationID = :l AND ItemID = "
                      ":i ORDER BY StockCardID DESC LIMIT 1"),
                    {{"l", QLatin1String(location)}, {"i", QLatin1String(item)}}, -1)
            .toDouble();
    }
    qint64 nextRecord(const char *table)
    {
        return conn()
            .scalar(s("SELECT COALESCE(MAX(RecordNumber), 0) + 1 FROM ") + QLatin1String(table))
            .toLongLong();
    }
    // A receipt (or with `corrects`, the correction of that posted receipt) of `quantity` units
    // of `packing` pieces at `location` costing `total`, posted; its record number, 0 when the
    // posting refused it.
    qint64 receive(const char *location, const char *item, double quantity, double packing,
                   double total, qint64 corrects = 0,
                   const QDateTime &when = QDateTime(QDate(2026, 3, 1), QTime(8, 0)),
                   bool allLocations = false)
    {
        const qint64 r = nextRecord("tbInvRRHeader");
        const QString number = corrects ? conn()
                                              .scalar(s("SELECT TransNum FROM tbInvRRHeader WHERE "
                                                        "RecordNumber = :r"),
                                                      {{"r", corrects}})
                                              .toString()
                                        : s("INV-%1").arg(r);
        conn().execute(
            s("INSERT INTO tbInvRRHeader (RecordNumber, SummaryCode, LocationID, SupplierID, "
              "TransDate, TransNum, CorrectionEntry, RRNumber) VALUES (:r, 'PU', :l, '1', :t, "
              ":n, :c, (SELECT RRNumber FROM tbInvRRHeader WHERE RecordNumber = :o))"),
            {{"r", r},
             {"l", QLatin1String(location)},
             {"t", when},
             {"n", number},
             {"c", corrects ? 1 : 0},
             {"o", corrects}});
        const double sign = corrects ? -1 : 1;
        conn().execute(s("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, Packing, "
                         "NetCost, TotalNetCost, GrossAmount, TotalGrossAmount, AverageCost) "
                         "VALUES (:r, :i, :q, :p, :n, :t, :g, :tg, "
                         "(SELECT AverageCost FROM tbInvMaster WHERE ItemID = :i))"),
                       {{"r", r},
                        {"i", QLatin1String(item)},
                        {"q", sign * quantity},
                        {"p", packing},
                        {"n", total / quantity},
                        {"t", sign * total},
                        {"g", gross * total / quantity},
                        {"tg", sign * gross * total}});
        // Switches 215, 114 and 115 and the decimal point as System Setting stores them, where
        // the posting reads them (IsCanConvert: reset).
        conn().execute(s("DELETE FROM tbInvSwitch WHERE IDKey IN ('215', '114', '115')"));
        for (const char *key : {"215", "114", "115"})
            conn().execute(s("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES (:k, :v)"),
                           {{"k", QLatin1String(key)},
                            {"v", (QLatin1String(key) == QLatin1String("215")
                                       ? allLocations
                                       : receiptSwitches.contains(QLatin1String(key)))
                                      ? 1
                                      : 0}});
        conn().execute(s("UPDATE tbHospitalInfo SET IsRRDecimal = :d, RRDecimalPoint = :p"),
                       {{"d", rrDecimals >= 0 ? 1 : 0}, {"p", std::max(rrDecimals, 0)}});
        ReceivingPostSettings st;
        st.EmployeeCode = s("E2");
        const ReceivingPostResult done = postReceiving(conn(), r, st, &refusal);
        return done == ReceivingPostResult::Posted ? r : 0;
    }
    // A return to the supplier of goods `invoice` received (or with `corrects`, the correction
    // of that posted return), posted; its record number, 0 when refused. The line carries the
    // master's average, as the window shows it.
    qint64 giveBack(const char *location, const char *item, double quantity, qint64 invoice,
                    qint64 corrects = 0,
                    const QDateTime &when = QDateTime(QDate(2026, 3, 1), QTime(9, 0)))
    {
        const qint64 r = nextRecord("tbInvRRHeader");
        conn().execute(
            s("INSERT INTO tbInvRRHeader (RecordNumber, SummaryCode, LocationID, SupplierID, "
              "TransDate, DocNum, TransNum, CorrectionEntry) VALUES (:r, 'RS', :l, '1', :t, "
              "(SELECT TransNum FROM tbInvRRHeader WHERE RecordNumber = :inv), :n, :c)"),
            {{"r", r},
             {"l", QLatin1String(location)},
             {"t", when},
             {"inv", invoice},
             {"n", corrects ? conn()
                                  .scalar(s("SELECT TransNum FROM tbInvRRHeader WHERE "
                                            "RecordNumber = :o"),
                                          {{"o", corrects}})
                                  .toString()
                            : s("CM-%1").arg(r)},
             {"c", corrects ? 1 : 0}});
        conn().execute(
            s("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, Packing, "
              "NetCost, TotalNetCost, AverageCost) VALUES (:r, :i, :q, 1, 0, 0, "
              "(SELECT AverageCost FROM tbInvMaster WHERE ItemID = :i))"),
            {{"r", r}, {"i", QLatin1String(item)}, {"q", (corrects ? -1 : 1) * quantity}});
        ReceivingPostSettings st;
        st.EmployeeCode = s("E2");
        return postReceiving(conn(), r, st, &refusal) == ReceivingPostResult::Posted ? r : 0;
    }
    // A transfer of `quantity` of the item, saved and posted; its record number, 0 when refused.
    qint64 transfer(const char *from, const char *to, const char *item, double quantity,
                    const QDateTime &when, bool correction = false,
                    const QString &number = s("NEW"), int lines = 1)
    {
        TransferDocument doc;
        doc.TransNum = number;
        doc.LocationID = QLatin1String(from);
        doc.TargetLocationID = QLatin1String(to);
        doc.TransDate = when;
        doc.CorrectionEntry = correction;
        TransferLine line;
        line.ItemID = QLatin1String(item);
        line.Quantity = quantity;
        line.UnitCost = line.AverageCost = master(item);
        // Split into equal lines of the same item.
        line.Quantity = quantity / lines;
        for (int i = 0; i < lines; ++i)
            doc.lines << line;
        TransferSaveSettings saving;
        saving.EmployeeCode = s("E2");
        saving.today = when.date();
        try {
            const qint64 r = saveTransfer(conn(), doc, saving);
            TransferPostSettings posting;
            posting.EmployeeCode = s("E2");
            return postTransfer(conn(), r, posting).result == PostResult::Posted ? r : 0;
        } catch (const Transfers::TransferStockError &) {
            return 0;
        } catch (const Refusal &refused) {
            refusal = refused.text();
            return 0;
        }
    }
    // What the last posting refused was refused for, where the ledger refused it.
    QString refusal;
    // The receiving setting that rounds costs to that many decimals; below 0, off.
    int rrDecimals = -1;
    // The receipts' switches, and their lines' gross over their net (a discount below 1).
    QSet<QString> receiptSwitches;
    double gross = 1;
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
            for (const auto &[apart, otherOwn] :
                 {std::pair{false, true}, {true, true}, {false, false}, {true, false}}) {
                SCOPED_TRACE(
                    QStringLiteral("%1, IsCanConvert %2, source's average %3, location "
                                   "2 %4")
                        .arg(QLatin1String(road.what))
                        .arg(isCanConvert)
                        .arg(apart ? "apart" : "equal", otherOwn ? "keeps its own" : "keeps none")
                        .toStdString());
                reset(isCanConvert);
                const QString item = QLatin1String(road.item);
                const bool kit = road.road == Road::ReceiptKit || road.road == Road::TransferKit ||
                                 road.road == Road::Assembly;
                const double master = kit ? 50 : 150;
                // The room keeps boxes at 100 (kits at 40) where the hospital's is 150 (50).
                held(road.source, road.item, 500, apart ? master * 2 / 3 : master);
                held("4", "902", 10, 2.5);
                // Location 2 holds what every road brings in, at its own average or at the
                // hospital's: an arrival elsewhere leaves it worth what it was.
                held("2", "912", 30, otherOwn ? 1.6 : 0);
                for (const auto &[other, cost] :
                     {std::pair{"901", 45.0}, {"902", 2.2}, {"903", 9.0}})
                    held("2", other, 7, otherOwn ? cost : 0);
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
                    ASSERT_EQ(convertReceivedItems(conn(), 1, "E2"), 1);
                    break;
                case Road::ReceiptKit:
                    postedReceipt("901", 1);
                    conn().execute(s("INSERT INTO tbInvKitConvert (RecordNumber, ItemID, "
                                     "LocationID, Quantity) VALUES ('1', '901', '4', 1)"));
                    ASSERT_EQ(convertReceivedKits(conn(), 1, "E2"), 1);
                    break;
                case Road::Assembly:
                    ASSERT_TRUE(sp_inv_AssembleKit(conn(), "4", "1", road.moved, "E2"));
                    break;
                // A transfer's posting moves its conversions and lines in its one transaction.
                case Road::TransferItem: {
                    Transaction posting(conn());
                    for (Recordset rs = itemConversionRows(conn(), 7); !rs.isEOF(); rs.MoveNext())
                        postItemConversion(conn(), conversionRowOf(rs), isCanConvert);
                    posting.commit();
                    break;
                }
                case Road::TransferKit: {
                    Transaction posting(conn());
                    for (Recordset rs = kitConversionRows(conn(), 7); !rs.isEOF(); rs.MoveNext())
                        postKitConversion(conn(), conversionRowOf(rs), isCanConvert);
                    posting.commit();
                    break;
                }
                case Road::TransferLine: {
                    const QDateTime when(QDate(2026, 3, 1), QTime(9, 0));
                    Transaction posting(conn());
                    insertWithdrawalWD(conn(), "1", "3", when, "7-1", "E2", 7, "");
                    insertWithdrawalRT(conn(), when, "3", "1", "E2", "7-1", 7, "", isCanConvert);
                    posting.commit();
                    break;
                }
                }

                EXPECT_NEAR(outCost(road.source, out), leaving, 1e-6);
                // Averages are kept to six places: a location's few hundred units may differ by
                // what those hold, far below a cent.
                constexpr double kKept = 1e-3;
                const QMap<QString, double> after = values();
                EXPECT_NEAR(total(after), total(before), kKept);
                // What left and what came are held at the hospital's value over its on hand.
                if (road.road != Road::TransferLine) {
                    EXPECT_EQ(masterApart(kit ? QStringList{"901", "902", "903"}
                                              : QStringList{"911", "912"}),
                              "");
                }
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
            convertReceivedKits(conn(), 1, "E2");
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

// The stock cost rule is read one way: IsCanConvert counts when it is not 0, a location average
// of 0 is a figure (goods that cost nothing) and none kept (NULL) is valued at the master's; a
// count's change is stored at that cost (the correction report prints the difference at it) and so
// is its card row; the monitoring values stock that came in by transfer at the location's average,
// not the transfer's cost.
TEST_F(StockValueTest, EveryValueOfLocationStockFollowsOneRule)
{
    const struct {
        const char *what;
        int isCanConvert;
        QVariant locationAverage;
        double cost;
    } cases[] = {
        {"own average kept", 1, 3.721067, 3.721067}, {"IsCanConvert 2", 2, 3.721067, 3.721067},
        {"own average of 0", 1, 0.0, 0.0},           {"own average of none", 1, QVariant(), 1.5},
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
        {
            const booksaudit::Unbalanced alone("a transfer's half that brings goods in, alone");
            StockLedger::postTransferIn(conn(), in);
        }
        MonitoringScope scope;
        scope.locationId = s("4");
        scope.period = monitoringPeriod(QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
                                        QDateTime(QDate(2026, 3, 31), QTime(0, 0)), false);
        const Recordset rows = monitoringRows(conn(), scope);
        ASSERT_EQ(rows.RecordCount(), 1);
        EXPECT_NEAR(rows.number("ListCost"), k.cost, 1e-9);
        EXPECT_NEAR(rows.number("EndingValue"), 75 * k.cost, 0.005);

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

// A document dated back into March and posted after April's receipts moved the averages closes
// March and April as the same documents posted in date order do, column by column at every
// location, through the postings themselves: a receipt at the fold of what was held then (the
// location's, or with one average the hospital's) and what it cost, a transfer at what the
// emergency room held the pieces at then (with one average nothing moves), a receipt's
// correction unfolding what it takes back, a receipt under switch 215 over the hospital's stock
// then, which every location holds the item at from its date. Under switches 114 and 115 the
// card's amounts are the lines' gross (a quarter above the net here), but the goods bring their
// net, as the averages took them in. A box converted into 100 pieces later in March folded its
// 1,500 over what was held before a receipt dated back; it folds them again over what was held
// with it. Every row of the monitoring foots, and where locations keep their own average only
// switch 215 revalues.
TEST_F(StockValueTest, AnArrivalPostedIntoAClosedMonthIsInItsClose)
{
    const auto on = [](int month, int day) {
        return QDateTime(QDate(2026, month, day), QTime(8, 0));
    };
    enum class Road { Receipt, Transfer, Correction, LaterConversion, AllLocations };
    const struct {
        const char *what;
        bool isCanConvert;
        Road road;
        const char *receiptSwitch;
        // March's End Values at the emergency room and at the ward, and where locations keep
        // their own average, what March revalued at the room (at the ward the opposite).
        double room, ward, revalued = 0;
    } cases[] = {
        {"own averages, receipt", true, Road::Receipt, nullptr, 600.00, 400.00},
        {"one average, receipt", false, Road::Receipt, nullptr, 750.00, 250.00},
        // The room's 10 left at 10 and arrived at the ward's 10 at 40: 500 / 20.
        {"own averages, transfer", true, Road::Transfer, nullptr, 100.00, 500.00},
        {"one average, transfer", false, Road::Transfer, nullptr, 200.00, 400.00},
        {"own averages, receipt at gross by switch 114", true, Road::Receipt, "114", 600.00,
         400.00},
        {"own averages, receipt at gross by switch 115", true, Road::Receipt, "115", 600.00,
         400.00},
        {"own averages, transfer, receipts at gross", true, Road::Transfer, "115", 100.00, 500.00},
        // The room's 20 at 10 and 10 for 400 are 30 at 20; 4 taken back for 160 leave 440 / 26.
        {"own averages, correction", true, Road::Correction, nullptr, 440.00, 400.00},
        {"own averages, correction at gross", true, Road::Correction, "115", 440.00, 400.00},
        // The hospital's 40 at 25 less 4 for 160 is 36 at 840 / 36.
        {"one average, correction", false, Road::Correction, nullptr, 606.67, 233.33},
        // (20 x 10 + 400) / 30 = 20, then (30 x 20 + 1,500) / 130.
        {"own averages, later conversion", true, Road::LaterConversion, nullptr, 2100.00, 400.00},
        // The hospital's (30 x 20 + 400) / 40 = 25, then (40 x 25 + 1,500) / 140.
        {"one average, later conversion", false, Road::LaterConversion, nullptr, 130 * 2500.0 / 140,
         10 * 2500.0 / 140},
        // The hospital's 20 at 10 and 10 at 40 with 10 for 400 are 40 at 25 everywhere: the room
        // received 600 and holds 750, the ward received 400 and holds 250.
        {"own averages, receipt for every location by switch 215", true, Road::AllLocations,
         nullptr, 750.00, 250.00, 150.00},
    };
    // A receipt under switch 215 posted after April's receipts sets every location to the
    // master's over the hospital's stock today, (2,600 + 400) / 60 = 50.00, where in date order
    // the room held its 40 at 43.75 and the ward its 20 at 62.50: the room's April revalues
    // +250.00 and the ward's -250.00, the books moving by the receipt's 400.00 all the same.
    constexpr double kAprilRevalued = 250.00;
    // March and April as the monitoring prints them, every column by month, item and location
    // (the column's name in lower case, as either engine names it).
    using Months = QMap<QString, QVariant>;
    const auto printed = [&] {
        Months out;
        for (const int month : {3, 4}) {
            MonitoringScope scope;
            scope.period = monitoringPeriod(on(month, 1), on(month + 1, 1).addDays(-1), false);
            const Recordset rs = monitoringRows(conn(), scope);
            for (const QVariantList &row : rs.rows())
                for (int c = 0; c < rs.fields().size(); ++c)
                    out.insert(s("%1 %2 %3 %4")
                                   .arg(month)
                                   .arg(row.at(rs.indexOf(s("ItemID"))).toString(),
                                        row.at(rs.indexOf(s("LocationID"))).toString(),
                                        rs.fields().at(c).toLower()),
                               row.at(c));
        }
        return out;
    };
    for (const auto &k : cases) {
        std::optional<Months> inOrder;
        for (const bool backDated : {false, true}) {
            SCOPED_TRACE(std::string(k.what) + (backDated ? ", dated back" : ", in date order"));
            reset(k.isCanConvert);
            if (k.receiptSwitch) {
                receiptSwitches = {QLatin1String(k.receiptSwitch)};
                gross = 1.25;
            }
            qint64 corrected = 0;
            struct Step {
                QDateTime at;
                std::function<qint64()> post;
            };
            QList<Step> steps = {
                {on(3, 1), [&] { return receive("4", "912", 20, 1, 200, 0, on(3, 1)); }},
                {on(3, 2), [&] { return receive("3", "912", 10, 1, 400, 0, on(3, 2)); }},
            };
            if (k.road == Road::Correction)
                steps.append({on(3, 5), [&] {
                                  return corrected = receive("4", "912", 10, 1, 400, 0, on(3, 5));
                              }});
            if (k.road == Road::LaterConversion) {
                steps.append(
                    {on(3, 1), [&] { return receive("4", "911", 1, 1, 1500, 0, on(3, 1)); }});
                steps.append({on(3, 20), [&]() -> qint64 {
                                  ConversionSave save;
                                  save.SourceItemID = s("911");
                                  save.LocationID = s("4");
                                  save.DocumentNumber = save.ProposedNumber = s("1");
                                  save.TransDate = on(3, 20);
                                  save.TargetItemID = s("912");
                                  save.Quantity = 1;
                                  save.Received = 100;
                                  save.UserID = s("E2");
                                  return saveConversion(conn(), save).Refusal.isEmpty() ? 1 : 0;
                              }});
            }
            steps.append({on(4, 2), [&] { return receive("4", "912", 10, 1, 1000, 0, on(4, 2)); }});
            steps.append({on(4, 2), [&] { return receive("3", "912", 10, 1, 1000, 0, on(4, 2)); }});
            // The one document dated back, last.
            switch (k.road) {
            case Road::Transfer:
                steps.append({on(3, 28), [&] { return transfer("4", "3", "912", 10, on(3, 28)); }});
                break;
            case Road::Correction:
                steps.append({on(3, 10), [&] {
                                  return receive("4", "912", 4, 1, 160, corrected, on(3, 10));
                              }});
                break;
            case Road::AllLocations:
                steps.append({on(3, 10),
                              [&] { return receive("4", "912", 10, 1, 400, 0, on(3, 10), true); }});
                break;
            case Road::Receipt:
            case Road::LaterConversion:
                steps.append(
                    {on(3, 10), [&] { return receive("4", "912", 10, 1, 400, 0, on(3, 10)); }});
                break;
            }
            if (!backDated)
                std::stable_sort(steps.begin(), steps.end(),
                                 [](const Step &a, const Step &b) { return a.at < b.at; });
            for (const Step &step : steps)
                ASSERT_NE(step.post(), 0) << step.at.toString(Qt::ISODate).toStdString();

            const Months months = printed();
            QMap<QString, double> ending;
            for (auto it = months.cbegin(); it != months.cend(); ++it) {
                if (!it.key().endsWith(s(" endingvalue")))
                    continue;
                const QString row = it.key().chopped(int(strlen(" endingvalue")));
                const auto at = [&](const char *column) {
                    return months.value(row + QLatin1Char(' ') + s(column).toLower()).toDouble();
                };
                SCOPED_TRACE(row.toStdString());
                EXPECT_NEAR(at("BeginningValue") + at("ReceivedValue") - at("IssuedValue") +
                                at("AdjustedValue") + at("RevaluedValue"),
                            at("EndingValue"), 0.005);
                const QString location = row.section(QLatin1Char(' '), 2, 2);
                const bool march = row.startsWith(s("3 "));
                const bool pieces = row.contains(s(" 912 "));
                if (k.isCanConvert) {
                    EXPECT_NEAR(at("RevaluedValue"),
                                pieces && k.road == Road::AllLocations
                                    ? (march || backDated ? 1 : 0) *
                                          (location == s("4") ? 1 : -1) *
                                          (march ? k.revalued : kAprilRevalued)
                                    : 0,
                                0.005);
                }
                if (march && row.contains(s(" 912 ")))
                    ending[location] = at("EndingValue");
            }
            EXPECT_NEAR(ending.value(s("4")), k.room, 0.005);
            EXPECT_NEAR(ending.value(s("3")), k.ward, 0.005);
            if (!inOrder) {
                inOrder = months;
                continue;
            }
            // March of the revaluation dated back, as the monitoring report prints it, for a
            // person to look at.
            if (k.road == Road::AllLocations) {
                MonitoringScope march;
                march.period = monitoringPeriod(on(3, 1), on(3, 31), false);
                MonitoringReport(conn(), march);
                setProgramFolder(QStringLiteral(ZEV_PROGRAM_FOLDER));
                OpenMainReport(GetReportPath(s("rptMonitor.rpt")),
                               {s("ALL LOCATIONS"), s("01-Mar-2026  to 31-Mar-2026")});
                ASSERT_TRUE(CurrentReport);
                keepPdf(*CurrentReport, s("rptMonitor-revalued-in-a-closed-month"));
            }
            EXPECT_EQ(months.keys(), inOrder->keys());
            for (auto it = months.cbegin(); it != months.cend(); ++it) {
                // Today's selling price, not a figure of the month.
                if (it.key().endsWith(s(" sellingpriceout")))
                    continue;
                // Where the revaluation lands today (see kAprilRevalued), April closes at what
                // the locations hold: the room's 40 and the ward's 20 at 50.00.
                if (k.road == Road::AllLocations && it.key().startsWith(s("4 912 ")) &&
                    (it.key().endsWith(s(" endingvalue")) || it.key().endsWith(s(" listcost")) ||
                     it.key().endsWith(s(" revaluedvalue")))) {
                    if (it.key().endsWith(s(" endingvalue"))) {
                        EXPECT_NEAR(it.value().toDouble(),
                                    it.key().startsWith(s("4 912 4 ")) ? 2000.00 : 1000.00, 0.005)
                            << it.key().toStdString();
                    }
                    continue;
                }
                const QVariant was = inOrder->value(it.key());
                bool number = false;
                const double value = it.value().toDouble(&number);
                if (number && !it.value().isNull())
                    EXPECT_NEAR(value, was.toDouble(), 0.005) << it.key().toStdString();
                else
                    EXPECT_EQ(it.value().toString(), was.toString()) << it.key().toStdString();
            }
        }
    }
}

// A document dated back takes what was held on its date, each step posted in the order given
// (the last one dated before rows already on the card): the books move by exactly what the rule
// names, every location ends holding what the figures worked by hand give, the newest row of
// each location carries that, and March as the monitoring prints it at a location says so.
// Pieces (912) are received, counted and moved between the warehouse ("1"), the ward ("3") and
// the emergency room ("4").
TEST_F(StockValueTest, ADocumentDatedBackTakesWhatWasHeldOnItsDate)
{
    const auto on = [](int day, int hour = 8) {
        return QDateTime(QDate(2026, 3, day), QTime(hour, 0));
    };
    constexpr double kAny = std::numeric_limits<double>::quiet_NaN();
    struct Step {
        // Held: stock the location held before its card began.
        enum { Receipt, Correction, AllLocations, Count, Transfer, Conversion, Held } kind;
        const char *from, *to;
        double quantity, total;
        QDateTime at;
        // What the step moves the books by; NaN: not checked.
        double books = kAny;
    };
    struct March {
        const char *location;
        double received, adjusted, ending, revalued;
    };
    const struct {
        const char *what;
        bool isCanConvert;
        QList<Step> steps;
        // What each location holds a unit of the pieces at afterwards.
        QList<std::pair<const char *, double>> held;
        March march;
    } cases[] = {
        // 10 at 5.00, counted 33 on the 3rd; 100 at 40.00 dated the 1st fold over the 10 then:
        // 4,050 / 110, which the count keeps (33 x 36.818182 = 1,215.00 where it held 165.00),
        // its difference (33 - 110) x 36.818182 = -2,835.00.
        {"receipt before a count, own averages",
         true,
         {{Step::Receipt, "4", nullptr, 10, 50, on(1)},
          {Step::Count, "4", nullptr, 33, 0, on(3)},
          {Step::Receipt, "4", nullptr, 100, 4000, on(1, 10), 1050.00}},
         {{"4", 4050.0 / 110}},
         {"4", 4050.00, -2835.00, 1215.00, 0}},
        {"receipt before a count, one average",
         false,
         {{Step::Receipt, "4", nullptr, 10, 50, on(1)},
          {Step::Count, "4", nullptr, 33, 0, on(3)},
          {Step::Receipt, "4", nullptr, 100, 4000, on(1, 10), 1050.00}},
         {{"4", 4050.0 / 110}},
         {"4", 4050.00, -2835.00, 1215.00, 0}},
        // The same held 33 at 36.818182 (1,215.00); 20 of the 100 go back at their 40.00 dated
        // the 2nd: (4,050 - 800) / 90 = 36.111111, the count's 33 worth 1,191.67 (-23.33), its
        // difference (33 - 90) x 36.111111 = -2,058.33.
        {"correction before a count, own averages",
         true,
         {{Step::Receipt, "4", nullptr, 10, 50, on(1)},
          {Step::Receipt, "4", nullptr, 100, 4000, on(1, 10)},
          {Step::Count, "4", nullptr, 33, 0, on(3)},
          {Step::Correction, "4", nullptr, 20, 800, on(2), 33 * 3250.0 / 90 - 1215}},
         {{"4", 3250.0 / 90}},
         {"4", 3250.00, -2058.33, 1191.67, 0}},
        // Switch 215: the room's 10 at 5.00 and the ward's 10 at 10.00 with 100 for 4,000 are
        // 4,150 / 120 = 34.583333 at every location from the 1st; the room's count keeps 33 at
        // it (1,141.25), the ward's 10 are 345.83: 1,487.08 where 265.00 were held.
        {"receipt before a count, switch 215",
         true,
         {{Step::Receipt, "4", nullptr, 10, 50, on(1)},
          {Step::Receipt, "3", nullptr, 10, 100, on(1, 9)},
          {Step::Count, "4", nullptr, 33, 0, on(3)},
          {Step::AllLocations, "4", nullptr, 100, 4000, on(1, 10), 33 * 4150.0 / 120 + 10 *
                                                                      4150.0 / 120 - 265}},
         {{"4", 4150.0 / 120}, {"3", 4150.0 / 120}},
         {"4", 4050.00, -2662.92, 1141.25, -245.83}},
        // 10 at 5.00, 10 at 15.00 on the 5th (20 at 10.00); a count dated the 3rd finds 12: its
        // 2 at 5.00 (+10.00), and the receipt folds over the 12: 210 / 22.
        {"count dated back, own averages",
         true,
         {{Step::Receipt, "4", nullptr, 10, 50, on(1)},
          {Step::Receipt, "4", nullptr, 10, 150, on(5)},
          {Step::Count, "4", nullptr, 12, 0, on(3), 10.00}},
         {{"4", 210.0 / 22}},
         {"4", 200.00, 10.00, 210.00, 0}},
        {"count dated back, one average",
         false,
         {{Step::Receipt, "4", nullptr, 10, 50, on(1)},
          {Step::Receipt, "4", nullptr, 10, 150, on(5)},
          {Step::Count, "4", nullptr, 12, 0, on(3), 10.00}},
         {{"4", 210.0 / 22}},
         {"4", 200.00, 10.00, 210.00, 0}},
        // The warehouse's 10 at 5.00 and 10 at 9.00 (20 at 7.00) less 25 sent on the 6th owe 5
        // (-35.00); 4 sent dated the 3rd leave at 5.00: -9 worth -55.00, 55 / 9 a unit. The
        // ward's 25 at 7.00 take them at 5.00: 195 / 29.
        {"transfer dated back out of stock now below zero",
         true,
         {{Step::Receipt, "1", nullptr, 10, 50, on(1)},
          {Step::Receipt, "1", nullptr, 10, 90, on(5)},
          {Step::Transfer, "1", "3", 25, 0, on(6)},
          {Step::Transfer, "1", "3", 4, 0, on(3), 0}},
         {{"1", 55.0 / 9}, {"3", 195.0 / 29}},
         {"1", 140.00, 0, -55.00, 0}},
        // The warehouse sends 4 of its 10 at 5.00 dated the 3rd to the ward, which held 10 at
        // 8.00 on the 1st and owes 5 since it sent 15 on the 6th: they settle its 5 owed at 5.00
        // (+15.00), and the ward holds its -1 at 5.00.
        {"transfer dated back into stock now below zero",
         true,
         {{Step::Receipt, "1", nullptr, 10, 50, on(1)},
          {Step::Receipt, "3", nullptr, 10, 80, on(1)},
          {Step::Transfer, "3", "4", 15, 0, on(6)},
          {Step::Receipt, "1", nullptr, 1, 5, on(7)},
          {Step::Transfer, "1", "3", 4, 0, on(3), 15.00}},
         {{"1", 5.00}, {"3", 5.00}, {"4", 8.00}},
         {"3", kAny, 0, -5.00, kAny}},
        // The warehouse's 20 at 5.00 and the ward's 10 at 8.00; 5 sent on the 10th at 5.00;
        // then 10 for 150.00 under switch 215 dated the 5th: (180 + 150) / 40 = 8.25 at every
        // location from then (+150.00), and 2 sent back dated the 7th leave and come at it. The
        // ward's 13 are worth 107.25 at the end of March.
        {"receipt under switch 215 dated before a transfer",
         true,
         {{Step::Receipt, "1", nullptr, 20, 100, on(1)},
          {Step::Receipt, "3", nullptr, 10, 80, on(1)},
          {Step::Transfer, "1", "3", 5, 0, on(10), 0},
          {Step::AllLocations, "1", nullptr, 10, 150, on(5), 150.00},
          {Step::Transfer, "3", "1", 2, 0, on(7), 0}},
         {{"1", 8.25}, {"3", 8.25}},
         {"3", kAny, 0, 107.25, kAny}},
        // The warehouse's 20 at 5.00 and 10 at 8.00 on the 4th, the ward's 10 at 8.00, and 10
        // for 150.00 under switch 215 on the 5th: (180 + 80 + 150) / 50 = 8.20 at every
        // location from then. 5 sent dated the 3rd left the warehouse at 5.00 then, but that
        // receipt folded every unit held anywhere into its average: they leave and arrive at
        // 8.20, and every location keeps it.
        {"transfer dated before a later receipt under switch 215",
         true,
         {{Step::Receipt, "1", nullptr, 20, 100, on(1)},
          {Step::Receipt, "3", nullptr, 10, 80, on(1, 9)},
          {Step::Receipt, "1", nullptr, 10, 80, on(4)},
          {Step::AllLocations, "3", nullptr, 10, 150, on(5), 150.00},
          {Step::Transfer, "1", "3", 5, 0, on(3), 0}},
         {{"1", 8.2}, {"3", 8.2}},
         {"1", kAny, 0, 25 * 8.2, kAny}},
        // The ward's 10 at 60.00 and the warehouse's 10 at 20.00; 10 for 300.00 into the room
        // under switch 215 on the 5th: 1,100 / 30 = 36.666667 everywhere; the ward then takes
        // 10 at 10.00 (20 at 23.333333). 10 sent from the ward to the warehouse dated the 3rd
        // at the ward's 60.00 would leave it 10 worth -133.33; at what the receipt set they
        // leave it 10 worth 100.00, and the warehouse holds its 20 at the receipt's 36.666667.
        {"transfer dated back, before a later receipt under switch 215, its date's cost too much",
         true,
         {{Step::Receipt, "3", nullptr, 10, 600, on(1)},
          {Step::Receipt, "1", nullptr, 10, 200, on(2)},
          {Step::AllLocations, "4", nullptr, 10, 300, on(5), 300.00},
          {Step::Receipt, "3", nullptr, 10, 100, on(6)},
          {Step::Transfer, "3", "1", 10, 0, on(3), 0}},
         {{"1", 1100.0 / 30}, {"3", 10.0}, {"4", 1100.0 / 30}},
         {"1", kAny, 0, 20 * 1100.0 / 30, kAny}},
        // The warehouse and the ward each hold 10 at 5.00; 10 for 80.00 come into the ward
        // under switch 215 on the 5th: 180 / 30 = 6.00 everywhere. 10 for 200.00 received at
        // the warehouse dated the 3rd were among the units that receipt folded: (250 + 50 +
        // 80) / 40 = 9.50 at every location from then (+200.00), where the warehouse alone
        // would hold 13.00 and its newest row, the receipt's, say 6.00.
        {"receipt dated before a later receipt under switch 215",
         true,
         {{Step::Receipt, "1", nullptr, 10, 50, on(1)},
          {Step::Receipt, "3", nullptr, 10, 50, on(1, 9)},
          {Step::AllLocations, "3", nullptr, 10, 80, on(5), 80.00},
          {Step::Receipt, "1", nullptr, 10, 200, on(3), 200.00}},
         {{"1", 9.5}, {"3", 9.5}},
         {"1", kAny, 0, 190.00, kAny}},
        // The warehouse's 10 at 5.00 less 13 sent to the room on the 2nd owe 3; 10 for 80.00
        // into the ward under switch 215 on the 5th fold the ward's 10 and the room's 13 at 5.00:
        // 195 / 33 = 5.909091 everywhere, the 3 owed included. 9 for 270.00 received at the
        // warehouse dated the 3rd settle the 3 it owes today at their 30.00 (-72.27): the books
        // move 197.73, and the warehouse's 6 join the units that receipt folded: (30 x 5.909091
        // + 197.73) / 39 = 375 / 39 = 9.615385 everywhere.
        {"receipt dated before a later receipt under switch 215, onto units owed today",
         true,
         {{Step::Receipt, "1", nullptr, 10, 50, on(1)},
          {Step::Receipt, "3", nullptr, 10, 50, on(1, 9)},
          {Step::Transfer, "1", "4", 13, 0, on(2)},
          {Step::AllLocations, "3", nullptr, 10, 80, on(5)},
          {Step::Receipt, "1", nullptr, 9, 270, on(3), 270 - 3 * (30 - 195.0 / 33)}},
         {{"1", 375.0 / 39}, {"3", 375.0 / 39}, {"4", 375.0 / 39}},
         {"1", kAny, 0, 6 * 375.0 / 39, kAny}},
        // The warehouse holds 10 at 5.00 and 10 more on the 4th, the ward 10 at 5.00; 10 for
        // 80.00 into the ward under switch 215 on the 5th: 230 / 40 = 5.75 everywhere. A count
        // of 12 at the warehouse dated the 3rd finds 2 more of the units that receipt folded:
        // they come at its 5.75 (+11.50), not at the 5.00 held on the 3rd, and the warehouse
        // keeps the 5.75 its row says.
        {"count dated before a later receipt under switch 215",
         true,
         {{Step::Receipt, "1", nullptr, 10, 50, on(1)},
          {Step::Receipt, "3", nullptr, 10, 50, on(1, 9)},
          {Step::Receipt, "1", nullptr, 10, 50, on(4)},
          {Step::AllLocations, "3", nullptr, 10, 80, on(5), 80.00},
          {Step::Count, "1", nullptr, 12, 0, on(3), 11.50}},
         {{"1", 5.75}, {"3", 5.75}},
         {"1", 100.00, kAny, 126.50, kAny}},
        // The room holds 10 at 5.00 from before its card began, the warehouse 10 at 5.00 on the
        // 1st and 10 for 200.00 on the 10th, the ward 10 for 100.00 on the 12th; 10 for 150.00
        // into the ward under switch 215 dated the 5th: (50 + 250 + 100 + 150) / 50 = 11.00 at
        // every location today (+150.00). The room has no row after that receipt, whose row
        // then says what it holds.
        {"receipt under switch 215 dated back, a location with no card",
         true,
         {{Step::Held, "4", nullptr, 10, 50, on(1)},
          {Step::Receipt, "1", nullptr, 10, 50, on(1)},
          {Step::Receipt, "1", nullptr, 10, 200, on(10)},
          {Step::Receipt, "3", nullptr, 10, 100, on(12)},
          {Step::AllLocations, "3", nullptr, 10, 150, on(5), 150.00}},
         {{"1", 11.00}, {"3", 11.00}, {"4", 11.00}},
         {"3", 250.00, 0, 220.00, -30.00}},
        // The room's and the ward's 10 pieces at 1.50; 10 for 20.00 into the ward under switch
        // 215 on the 5th: 50 / 30 = 1.666667 everywhere. The room's box at 200.00 becomes 100
        // pieces dated the 3rd: they were in the stock that receipt folded, as received goods
        // would be, (30 x 1.666667 + 200) / 130 = 1.923077 everywhere; alone they would hold
        // the room at 1.969697 under a row saying 1.666667.
        {"conversion dated before a later receipt under switch 215",
         true,
         {{Step::Receipt, "4", nullptr, 10, 15, on(1)},
          {Step::Receipt, "3", nullptr, 10, 15, on(1, 9)},
          {Step::AllLocations, "3", nullptr, 10, 20, on(5), 20.00},
          {Step::Conversion, "4", nullptr, 1, 200, on(3), 0.00}},
         {{"4", 250.0 / 130}, {"3", 250.0 / 130}},
         {"4", kAny, 0, 110 * 250.0 / 130, kAny}},
        // The room's box at 200.00 becomes 100 pieces at 2.00 dated the 3rd, where the room's
        // 10 pieces at 1.50 less 15 sent on the 6th owe 5: they settle at 2.00 (-2.50), and the
        // room holds its 95 at 2.00 (190.00).
        {"conversion dated back into pieces now owed",
         true,
         {{Step::Receipt, "4", nullptr, 10, 15, on(1)},
          {Step::Transfer, "4", "3", 15, 0, on(6)},
          {Step::Conversion, "4", nullptr, 1, 200, on(3), -2.50}},
         {{"4", 2.00}},
         {"4", kAny, 0, 190.00, -2.50}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        reset(k.isCanConvert);
        qint64 received = 0;
        int number = 0;
        for (const Step &step : k.steps) {
            SCOPED_TRACE(step.at.toString(Qt::ISODate).toStdString());
            const double before = books();
            switch (step.kind) {
            case Step::Receipt:
            case Step::AllLocations:
                received = receive(step.from, "912", step.quantity, 1, step.total, 0, step.at,
                                   step.kind == Step::AllLocations);
                ASSERT_NE(received, 0);
                break;
            case Step::Correction:
                ASSERT_NE(receive(step.from, "912", step.quantity, 1, step.total, received,
                                  step.at),
                          0);
                break;
            case Step::Count: {
                CountEntry count;
                count.LocationID = QLatin1String(step.from);
                count.ItemID = s("912");
                count.TransNum = s("C-%1").arg(++number);
                count.TransDate = step.at;
                count.ManualCount = step.quantity;
                count.UserID = s("E2");
                ASSERT_TRUE(saveCount(conn(), count).Saved);
                break;
            }
            case Step::Transfer:
                ASSERT_NE(transfer(step.from, step.to, "912", step.quantity, step.at), 0);
                break;
            case Step::Held:
                held(step.from, "912", step.quantity, step.total / step.quantity);
                conn().execute(s("UPDATE tbInvMaster SET AverageCost = :a WHERE ItemID = '912'"),
                               {{"a", step.total / step.quantity}});
                break;
            case Step::Conversion: {
                // The box comes in on the 1st, and is converted on the step's date.
                ASSERT_NE(receive(step.from, "911", step.quantity, 1, step.total, 0, on(1, 7)),
                          0);
                const double before = books();
                ConversionSave save;
                save.SourceItemID = s("911");
                save.LocationID = QLatin1String(step.from);
                save.DocumentNumber = save.ProposedNumber = s("%1").arg(++number);
                save.TransDate = step.at;
                save.TargetItemID = s("912");
                save.Quantity = step.quantity;
                save.Received = 100;
                save.UserID = s("E2");
                ASSERT_EQ(saveConversion(conn(), save).Refusal, QString());
                EXPECT_NEAR(books() - before, step.books, 0.005);
                EXPECT_EQ(masterApart({s("912")}), "");
                continue;
            }
            }
            if (!std::isnan(step.books)) {
                EXPECT_NEAR(books() - before, step.books, 0.005);
            }
            EXPECT_EQ(masterApart({s("912")}), "");
        }
        for (const auto &[location, cost] : k.held) {
            SCOPED_TRACE(location);
            EXPECT_NEAR(heldAt(location, "912"), cost, 5e-6);
            // The newest row (with one average, the item's anywhere; a newer receipt under
            // switch 215 sets every location's) holds what is held now.
            EXPECT_NEAR(conn()
                            .scalar(s("SELECT BalanceCost FROM tbInvStockCard WHERE ItemID = "
                                      "'912' AND (LocationID = :l OR :one = 1 OR Revalues = 1) "
                                      "ORDER BY TransDate DESC, StockCardID DESC LIMIT 1"),
                                    {{"l", QLatin1String(location)},
                                     {"one", k.isCanConvert ? 0 : 1}})
                            .toDouble(),
                        cost, 5e-6);
        }
        MonitoringScope scope;
        scope.period = monitoringPeriod(on(1, 0), on(31, 0), false);
        Recordset rows = monitoringRows(conn(), scope);
        bool found = false;
        for (; !rows.isEOF(); rows.MoveNext()) {
            if (rows.text("ItemID") != s("912") ||
                rows.text("LocationID") != QLatin1String(k.march.location))
                continue;
            found = true;
            const auto expect = [&](const char *column, double figure) {
                if (!std::isnan(figure)) {
                    EXPECT_NEAR(rows.number(column), figure, 0.005) << column;
                }
            };
            expect("ReceivedValue", k.march.received);
            expect("AdjustedValue", k.march.adjusted);
            expect("EndingValue", k.march.ending);
            expect("RevaluedValue", k.march.revalued);
        }
        EXPECT_TRUE(found);
    }
}

// Own averages: a location with no row after the item's newest receipt under switch 215 holds
// the item at what that receipt set. Goods dated before it that would leave such a location
// holding anything else are refused, and nothing of them is written; dated that receipt's day
// or later, they post.
TEST_F(StockValueTest, GoodsThatALaterSwitch215ReceiptCannotTakeInAreRefused)
{
    const auto on = [](int day, int hour = 8) {
        return QDateTime(QDate(2026, 3, day), QTime(hour, 0));
    };
    const struct {
        const char *what;
        // What stands before, and the goods dated the 3rd.
        std::function<void()> before;
        std::function<qint64(const QDateTime &)> goods;
        // What they move the books by, dated the receipt's day.
        double books;
    } cases[] = {
        // The warehouse's 10 at 5.00 less 13 sent on the 2nd owe 3 just after the ward's 10
        // for 80.00 under switch 215 on the 5th (195 / 33 = 5.909091 everywhere, the 3 owed
        // included): 10 for 200.00 at the ward dated the 3rd cannot join that receipt's average
        // while units were owed then, and alone they would hold the ward at 10.606061 while its
        // row says 5.909091.
        {"receipt, a location owing units just after that receipt",
         [&] {
             ASSERT_NE(receive("1", "912", 10, 1, 50, 0, on(1)), 0);
             ASSERT_NE(receive("3", "912", 10, 1, 50, 0, on(1, 9)), 0);
             ASSERT_NE(transfer("1", "4", "912", 13, on(2)), 0);
             ASSERT_NE(receive("3", "912", 10, 1, 80, 0, on(5), true), 0);
         },
         [&](const QDateTime &at) { return receive("3", "912", 10, 1, 200, 0, at); },
         200.00},
        // The warehouse's and the ward's 10 at 5.00 each; 10 for 80.00 into the ward under
        // switch 215 on the 5th: 6.00 everywhere; the ward sends its 20 to the room on the 6th.
        // 10 for 200.00 at the warehouse dated the 3rd would have the ward's share of them
        // carried by none of its units.
        {"receipt, a location that held that receipt's units holding none today",
         [&] {
             ASSERT_NE(receive("1", "912", 10, 1, 50, 0, on(1)), 0);
             ASSERT_NE(receive("3", "912", 10, 1, 50, 0, on(1, 9)), 0);
             ASSERT_NE(receive("3", "912", 10, 1, 80, 0, on(5), true), 0);
             ASSERT_NE(transfer("3", "4", "912", 20, on(6)), 0);
         },
         [&](const QDateTime &at) { return receive("1", "912", 10, 1, 200, 0, at); },
         200.00},
        // The same 6.00 everywhere from the room's receipt on the 5th; the ward takes 10 at
        // 10.00 on the 6th (20 at 8.00). All 20 sent to the warehouse dated the 3rd cannot
        // leave at 6.00 (their 40.00 left over on no units): they leave at 8.00, which would
        // hold the warehouse, whose row is that receipt's, at 7.333333.
        {"transfer, its source unable to give up the goods at that receipt's average",
         [&] {
             ASSERT_NE(receive("1", "912", 10, 1, 50, 0, on(1)), 0);
             ASSERT_NE(receive("3", "912", 10, 1, 50, 0, on(1, 9)), 0);
             ASSERT_NE(receive("4", "912", 10, 1, 80, 0, on(5), true), 0);
             ASSERT_NE(receive("3", "912", 10, 1, 100, 0, on(6)), 0);
         },
         [&](const QDateTime &at) { return transfer("3", "1", "912", 20, at); },
         0.00},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        reset(true);
        k.before();
        if (HasFatalFailure())
            return;
        const double before = books();
        const auto rows = [&] {
            return conn().scalar(s("SELECT COUNT(*) FROM tbInvStockCard")).toInt();
        };
        const int written = rows();
        refusal.clear();
        EXPECT_EQ(k.goods(on(3)), 0);
        EXPECT_TRUE(refusal.contains(s("under switch 215"))) << refusal.toStdString();
        EXPECT_NEAR(books(), before, 0.005);
        EXPECT_EQ(rows(), written);
        refusal.clear();
        EXPECT_NE(k.goods(on(5, 9)), 0) << refusal.toStdString();
        EXPECT_NEAR(books() - before, k.books, 0.005);
        EXPECT_EQ(masterApart({s("912")}), "");
    }
}

// Own averages: goods dated back leave their source at what it held a unit at on their date,
// unless taking that value out leaves it no units to carry the difference from its average
// today, or a value of the other sign than its units: then they leave, and arrive, at its
// average today, and a move inside the hospital moves the books by nothing.
TEST_F(StockValueTest, GoodsDatedBackTakeOutNoMoreThanTheirSourceHolds)
{
    const auto on = [](int day, int hour = 8) {
        return QDateTime(QDate(2026, 3, day), QTime(hour, 0));
    };
    const struct {
        const char *what;
        // The source's two receipts, on the 1st and the 5th, of 10 each at these costs.
        double first, second;
        // What leaves dated the 3rd: pieces sent to the ward (in one line, or in two of half
        // each), or boxes converted into pieces.
        const char *item;
        double quantity;
        int lines;
        // What a unit left at, and what the source and the target then hold a unit at.
        double leftAt, sourceAt, targetAt;
    } cases[] = {
        // 10 at 5.00 and 10 at 9.00: 20 at 7.00 (140.00). All 20 leave: at 5.00 the warehouse
        // would hold 0 and the 40.00 over would be lost; they leave at 7.00 and the ward holds
        // 20 at 7.00.
        {"leaving the source at zero", 5, 9, "912", 20, 1, 7, 7, 7},
        // The same in two lines of 10: each leaves at 5.00 only if what the document takes
        // in all leaves the source something to carry the difference.
        {"two lines leaving the source at zero", 5, 9, "912", 20, 2, 7, 7, 7},
        // 10 at 9.00 and 10 at 5.00: 20 at 7.00; 18 at 9.00 (162.00) would leave 2 worth
        // -22.00; they leave at 7.00 and the 2 stay at 7.00.
        {"the source's average would go below zero", 9, 5, "912", 18, 1, 7, 7, 7},
        // 10 at 5.00 and 10 at 9.00; 25 at 5.00 (125.00) would leave -5 worth +15.00, a value
        // over units owed; they leave at 7.00 and the -5 stay owed at 7.00.
        {"the source taken below zero", 5, 9, "912", 25, 1, 7, 7, 7},
        // 4 at 5.00 leave 16 worth 140 - 20 = 120.00: 7.50 a unit; the ward takes them at 5.00.
        {"the source still above", 5, 9, "912", 4, 1, 5, 7.5, 5},
        // Boxes at 150.00 and 250.00 (20 at 200.00); all 20 converted into 2,000 pieces dated
        // the 3rd leave at 200.00, not 150.00, and the pieces hold 4,000.00: 2.00 a piece.
        {"a conversion leaving the source at zero", 150, 250, "911", 20, 1, 200, 200, 2},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        reset(true);
        const bool converts = QLatin1String(k.item) == QLatin1String("911");
        const char *source = converts ? "4" : "1", *target = converts ? "4" : "3";
        const char *arrives = converts ? "912" : k.item;
        ASSERT_NE(receive(source, k.item, 10, 1, 10 * k.first, 0, on(1)), 0);
        ASSERT_NE(receive(source, k.item, 10, 1, 10 * k.second, 0, on(5)), 0);
        const double before = books();
        if (converts) {
            ConversionSave save;
            save.SourceItemID = QLatin1String(k.item);
            save.LocationID = QLatin1String(source);
            save.DocumentNumber = save.ProposedNumber = s("1");
            save.TransDate = on(3);
            save.TargetItemID = s("912");
            save.Quantity = k.quantity;
            save.Received = 100 * k.quantity;
            save.UserID = s("E2");
            save.AllowNoStock = true;
            ASSERT_EQ(saveConversion(conn(), save).Refusal, QString());
        } else {
            ASSERT_NE(transfer(source, target, k.item, k.quantity, on(3), false, s("NEW"), k.lines),
                      0);
        }
        EXPECT_NEAR(books() - before, 0, 0.005);
        EXPECT_EQ(masterApart(), "");
        // One document, one cost: the departure and the arrival say what the goods left at.
        const Recordset rows = conn().query(
            s("SELECT SummaryCode, Quantity, AverageCost FROM tbInvStockCard WHERE SummaryCode IN "
              "('WD', 'RT') ORDER BY SummaryCode"));
        ASSERT_EQ(rows.RecordCount(), 2 * k.lines);
        const double arrivedPerUnit =
            converts ? k.leftAt * k.quantity / (100 * k.quantity) : k.leftAt;
        for (int i = 0; i < rows.RecordCount(); ++i)
            EXPECT_NEAR(rows.rows().at(i).at(2).toDouble(), i < k.lines ? arrivedPerUnit : k.leftAt,
                        5e-6);
        EXPECT_NEAR(heldAt(source, k.item), k.sourceAt, 5e-6);
        EXPECT_NEAR(heldAt(target, arrives), k.targetAt, 5e-6);
        // March at each location ends at what the books hold there.
        MonitoringScope scope;
        scope.period = monitoringPeriod(on(1, 0), on(31, 0), false);
        Recordset month = monitoringRows(conn(), scope);
        int found = 0;
        for (; !month.isEOF(); month.MoveNext()) {
            const QString item = month.text("ItemID"), location = month.text("LocationID");
            const double held = conn()
                                    .scalar(s("SELECT i.OnHand * v.AverageCost FROM tbInvent i "
                                              "JOIN vwInvStockCost v ON v.LocationID = "
                                              "i.LocationID AND v.ItemID = i.ItemID WHERE "
                                              "i.LocationID = :l AND i.ItemID = :i"),
                                            {{"l", location}, {"i", item}})
                                    .toDouble();
            SCOPED_TRACE((item + QLatin1Char(' ') + location).toStdString());
            EXPECT_NEAR(month.number("EndingValue"), held, 0.005);
            ++found;
        }
        EXPECT_EQ(found, 2);
    }
}

// With one average, boxes converted dated back leave at what the hospital held one at on their
// date, and the master moves to hold what stays; where that would leave no boxes to carry the
// difference, at the master's.
TEST_F(StockValueTest, BoxesConvertedDatedBackUnderOneAverageTakeOutTheirDatesValue)
{
    const auto on = [](int day) { return QDateTime(QDate(2026, 3, day), QTime(8, 0)); };
    const struct {
        double boxes, boxAfter, pieceAt;
        const char *later; // where the boxes of the 5th arrive
    } cases[] = {
        // 10 at 150.00 and 10 at 250.00: 20 at 200.00. 4 leave at 150.00 (600.00): 16 stay
        // worth 3,400.00, 212.50 a box; 400 pieces at 1.50.
        {4, 212.5, 1.5, "4"},
        // The same where the later boxes arrive elsewhere: nothing follows the conversion at
        // its own location, and the hospital still held a box at 150.00 on the 3rd.
        {4, 212.5, 1.5, "3"},
        // All 20 at 150.00 would leave none to carry the 1,000.00 over: they leave at 200.00.
        {20, 200, 2, "4"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(testing::Message() << k.boxes << " " << k.later);
        reset(false);
        ASSERT_NE(receive("4", "911", 10, 1, 1500, 0, on(1)), 0);
        ASSERT_NE(receive(k.later, "911", 10, 1, 2500, 0, on(5)), 0);
        ASSERT_NEAR(master("911"), 200, 5e-6);
        const double before = books();
        ConversionSave save;
        save.SourceItemID = s("911");
        save.LocationID = s("4");
        save.DocumentNumber = save.ProposedNumber = s("1");
        save.TransDate = on(3);
        save.TargetItemID = s("912");
        save.Quantity = k.boxes;
        save.Received = 100 * k.boxes;
        save.UserID = s("E2");
        save.AllowNoStock = true;
        ASSERT_EQ(saveConversion(conn(), save).Refusal, QString());
        EXPECT_NEAR(books() - before, 0, 0.005);
        if (k.boxes < 20)
            EXPECT_NEAR(master("911"), k.boxAfter, 5e-6);
        EXPECT_NEAR(master("912"), k.pieceAt, 5e-6);
    }
}

// A count dated back takes its difference at what was held on its date, unless what that
// leaves cannot be held by the units the location holds today (none, or a value of the other
// sign than the units): then at what it holds a unit at today, which moves no average.
TEST_F(StockValueTest, ACountDatedBackTakesNoMoreThanItsStockCanCarry)
{
    const auto on = [](int day) { return QDateTime(QDate(2026, 3, day), QTime(8, 0)); };
    // 10 at 5.00 on the 1st, 10 at 9.00 on the 5th, 25 sent away on the 6th: -5 at 7.00
    // (-35.00). The count, dated the 3rd, finds the 10 held then at 5.00.
    const struct {
        double counted, moved, heldAfter;
    } cases[] = {
        // +4 at 5.00 leave -1 worth -15.00: owed at 15.00.
        {14, 20, 15},
        // -3 at 5.00 leave -8 worth -50.00: owed at 6.25.
        {7, -15, 6.25},
        // +5 at 5.00 would leave 0 units holding -10.00: at 7.00.
        {15, 35, 7},
        // +6 at 5.00 would leave 1 worth -5.00: at 7.00, the 1 held at 7.00.
        {16, 42, 7},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.counted);
        reset(true);
        ASSERT_NE(receive("1", "912", 10, 1, 50, 0, on(1)), 0);
        ASSERT_NE(receive("1", "912", 10, 1, 90, 0, on(5)), 0);
        ASSERT_NE(transfer("1", "3", "912", 25, on(6)), 0);
        ASSERT_NEAR(heldAt("1", "912"), 7, 5e-6);
        const double before = books();
        CountEntry count;
        count.LocationID = s("1");
        count.ItemID = s("912");
        count.TransNum = s("C-1");
        count.TransDate = on(3);
        count.ManualCount = k.counted;
        count.UserID = s("E2");
        ASSERT_TRUE(saveCount(conn(), count).Saved);
        EXPECT_NEAR(books() - before, k.moved, 0.005);
        EXPECT_NEAR(heldAt("1", "912"), k.heldAfter, 5e-6);
        EXPECT_EQ(masterApart(), "");
    }
}

// Goods moved dated before a count on their location's card: an arrival folds at its date over
// what the location held then (into its own average; with one average a conversion's into the
// master's), the count keeps on hand as counted and values its difference at what was held on
// its own date, and the month at the location ends at what the books hold there. A departure
// leaves at the stamp before it, and the count's difference takes its units in. The books move
// by the count's difference revalued, and by nothing else.
TEST_F(StockValueTest, GoodsMovedBeforeACountBringWhatTheyCost)
{
    const auto on = [](int day, int hour = 8) {
        return QDateTime(QDate(2026, 3, day), QTime(hour, 0));
    };
    const struct {
        const char *what;
        bool isCanConvert;
        enum { Arrival, Departure, Conversion } road;
        // What the step dated the 2nd moves the books by, and the counted location afterwards:
        // what it holds a unit at and the month's figures there.
        double books;
        const char *counted;
        double heldAt, adjusted;
    } cases[] = {
        // The warehouse's 20 at 5.00 send 4 to the ward's 10 at 8.00, counted 33 on the 3rd:
        // (80 + 20) / 14 = 7.142857 from the 2nd; the count's 19 found at it (135.71 where its
        // 23 were 184.00): -48.29. The warehouse's 16 keep 5.00.
        {"a transfer arriving, own averages", true, cases->Arrival, 19 * 100.0 / 14 - 184, "3",
         100.0 / 14, 19 * 100.0 / 14},
        // One average (180 / 30 = 6.00): a move inside the hospital folds nothing, and the
        // ward's count finds 19 where it found 23: -4 x 6.00.
        {"a transfer arriving, one average", false, cases->Arrival, -24, "3", 6, 19 * 6.0},
        // The warehouse counted 18 on the 3rd; 4 sent dated the 2nd leave at 5.00 and its count
        // finds 2 (+10.00) where it found -2 (-10.00): +20.00; the ward folds them, present.
        {"a transfer departing, own averages", true, cases->Departure, 20, "1", 5, 10},
        {"a transfer departing, one average", false, cases->Departure, 4 * 6.0, "1", 6, 2 * 6.0},
        // The room's 10 pieces at 1.50, counted 33 on the 3rd; a box at 200.00 converted into
        // 100 pieces dated the 2nd: (15 + 200) / 110 = 1.954545; the count's -77 at it
        // (-150.50 where its 23 were 34.50) and the box gone: -185.00.
        {"a conversion arriving, own averages", true, cases->Conversion, -185, "4", 215.0 / 110,
         -77 * 215.0 / 110},
        {"a conversion arriving, one average", false, cases->Conversion, -185, "4", 215.0 / 110,
         -77 * 215.0 / 110},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        reset(k.isCanConvert);
        CountEntry count;
        count.LocationID = QLatin1String(k.counted);
        count.ItemID = s("912");
        count.TransNum = s("C-1");
        count.TransDate = on(3);
        count.ManualCount = k.road == cases->Departure ? 18 : 33;
        count.UserID = s("E2");
        if (k.road == cases->Conversion) {
            ASSERT_NE(receive("4", "912", 10, 1, 15, 0, on(1)), 0);
            ASSERT_NE(receive("4", "911", 1, 1, 200, 0, on(1, 7)), 0);
            ASSERT_TRUE(saveCount(conn(), count).Saved);
            const double before = books();
            ConversionSave save;
            save.SourceItemID = s("911");
            save.LocationID = s("4");
            save.DocumentNumber = save.ProposedNumber = s("1");
            save.TransDate = on(2);
            save.TargetItemID = s("912");
            save.Quantity = 1;
            save.Received = 100;
            save.UserID = s("E2");
            ASSERT_EQ(saveConversion(conn(), save).Refusal, QString());
            EXPECT_NEAR(books() - before, k.books, 0.005);
        } else {
            ASSERT_NE(receive("1", "912", 20, 1, 100, 0, on(1)), 0);
            ASSERT_NE(receive("3", "912", 10, 1, 80, 0, on(1, 9)), 0);
            ASSERT_TRUE(saveCount(conn(), count).Saved);
            const double before = books();
            ASSERT_NE(transfer("1", "3", "912", 4, on(2)), 0);
            EXPECT_NEAR(books() - before, k.books, 0.005);
        }
        EXPECT_EQ(masterApart(), "");
        EXPECT_NEAR(heldAt(k.counted, "912"), k.heldAt, 5e-6);
        MonitoringScope scope;
        scope.period = monitoringPeriod(on(1, 0), on(31, 0), false);
        Recordset month = monitoringRows(conn(), scope);
        int found = 0;
        // With one average a receipt at one location revalues the others' units: the
        // hospital's revaluation is nothing.
        QMap<QString, double> revalued;
        for (; !month.isEOF(); month.MoveNext()) {
            const QString item = month.text("ItemID"), location = month.text("LocationID");
            SCOPED_TRACE((item + QLatin1Char(' ') + location).toStdString());
            const double held = conn()
                                    .scalar(s("SELECT i.OnHand * v.AverageCost FROM tbInvent i "
                                              "JOIN vwInvStockCost v ON v.LocationID = "
                                              "i.LocationID AND v.ItemID = i.ItemID WHERE "
                                              "i.LocationID = :l AND i.ItemID = :i"),
                                            {{"l", location}, {"i", item}})
                                    .toDouble();
            EXPECT_NEAR(month.number("EndingValue"), held, 0.005);
            revalued[k.isCanConvert ? item + location : item] += month.number("RevaluedValue");
            if (item == s("912") && location == QLatin1String(k.counted)) {
                EXPECT_NEAR(month.number("AdjustedValue"), k.adjusted, 0.005);
                ++found;
            }
        }
        EXPECT_EQ(found, 1);
        for (auto it = revalued.cbegin(); it != revalued.cend(); ++it)
            EXPECT_NEAR(it.value(), 0, 0.005) << it.key().toStdString();
    }
    // A reversal is dated by the server's clock: before a count dated after it. Own averages:
    // the warehouse's 20 at 5.00 sent 4 to the ward's 10 at 8.00 (14 at 7.142857) yesterday,
    // and counted 18 tomorrow (+2 at 5.00). The 4 come back at the ward's 7.142857 (28.57)
    // and fold over the warehouse's 16 at 5.00 then: 108.571429 / 20 = 5.428571, which its
    // count keeps (18 x 5.428571 = 97.71 where it held 90.00): its -2 at it (-10.86) where it
    // found +2 at 5.00 (+10.00): -20.86. The ward keeps its 10 at 7.142857.
    SCOPED_TRACE("a reversal's return, own averages");
    reset(true);
    const QDateTime now = QDateTime::currentDateTime();
    ASSERT_NE(receive("1", "912", 20, 1, 100, 0, now.addDays(-2)), 0);
    ASSERT_NE(receive("3", "912", 10, 1, 80, 0, now.addDays(-2).addSecs(3600)), 0);
    const qint64 sent = transfer("1", "3", "912", 4, now.addDays(-1));
    ASSERT_NE(sent, 0);
    CountEntry count;
    count.LocationID = s("1");
    count.ItemID = s("912");
    count.TransNum = s("C-1");
    count.TransDate = now.addDays(1);
    count.ManualCount = 18;
    count.UserID = s("E2");
    ASSERT_TRUE(saveCount(conn(), count).Saved);
    const double before = books();
    reversePostedTransaction(conn(), sent, s("E2"), s("1"), s("3"));
    EXPECT_NEAR(books() - before, -2 * 760.0 / 140 - 10, 0.005);
    EXPECT_NEAR(heldAt("1", "912"), 760.0 / 140, 5e-6);
    EXPECT_NEAR(heldAt("3", "912"), 100.0 / 14, 5e-6);
    EXPECT_EQ(masterApart(), "");
}

// Under switches 114 and 115 a receipt's card row holds the line's gross, but what the month
// received is what the average took in, the net, in a month still running as in one closed:
// 20 for 200 and 10 for 400 (gross 250 and 500) are 600.00 received and 30 held at 20.
TEST_F(StockValueTest, AMonthReceivesWhatTheAveragesTookIn)
{
    const auto on = [](int month, int day) {
        return QDateTime(QDate(2026, month, day), QTime(8, 0));
    };
    for (const char *receiptSwitch : {"114", "115"})
        for (const bool running : {true, false}) {
            SCOPED_TRACE(std::string("switch ") + receiptSwitch +
                         (running ? ", March running" : ", March closed"));
            const FixedClock clock(running ? on(3, 31) : on(4, 15));
            reset(true);
            receiptSwitches = {QLatin1String(receiptSwitch)};
            gross = 1.25;
            ASSERT_NE(receive("4", "912", 20, 1, 200, 0, on(3, 1)), 0);
            ASSERT_NE(receive("4", "912", 10, 1, 400, 0, on(3, 10)), 0);
            MonitoringScope march;
            march.period = monitoringPeriod(on(3, 1), on(3, 31), false);
            Recordset rs = monitoringRows(conn(), march);
            ASSERT_EQ(rs.RecordCount(), 1);
            EXPECT_NEAR(rs.number("ReceivedValue"), 600.00, 0.005);
            EXPECT_NEAR(rs.number("EndingValue"), 600.00, 0.005);
            EXPECT_NEAR(rs.number("RevaluedValue"), 0, 0.005);
        }
}

// A card written before its rows kept a stamp, then upgraded, is stamped as the postings that
// wrote it stamp their rows today, and its months close at what was held then. The ward holds
// 10 at its own 20; 4 arrive from the warehouse at 5 (220 / 14); 10 more are received for 300
// (520 / 24). The warehouse then takes three arrivals one after the other, and gives part of
// the last back.
TEST_F(StockValueTest, AnUpgradedCardIsStampedAsItsPostingsStampIt)
{
    const auto on = [](int day, int hour = 8) {
        return QDateTime(QDate(2026, 3, day), QTime(hour, 0));
    };
    const auto script = [](const char *name) {
        QFile f(s(":/schema/") + QLatin1String(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return QString::fromUtf8(f.readAll());
    };
    const auto endValues = [this](const QDateTime &from, const QDateTime &to) {
        MonitoringScope scope;
        scope.period = monitoringPeriod(from, to, false);
        QMap<QString, double> out;
        for (Recordset rs = monitoringRows(conn(), scope); !rs.isEOF(); rs.MoveNext())
            if (rs.text("ItemID") == s("912"))
                out[rs.text("LocationID")] = rs.number("EndingValue");
        return out;
    };
    const auto stamps = [this]() {
        QMap<qint64, double> out;
        for (Recordset rs = conn().query(s("SELECT StockCardID, BalanceCost FROM tbInvStockCard"));
             !rs.isEOF(); rs.MoveNext())
            out[rs.value("StockCardID").toLongLong()] = rs.number("BalanceCost");
        return out;
    };
    // Under switch 115 the rows hold the lines' gross, a quarter above what the averages took.
    const struct {
        const char *what;
        bool isCanConvert, atGross;
    } cases[] = {
        {"own averages", true, false},
        {"one average", false, false},
        {"own averages, receipts carded at gross", true, true},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const bool isCanConvert = k.isCanConvert;
        reset(isCanConvert);
        if (k.atGross) {
            receiptSwitches = {s("115")};
            gross = 1.25;
        }
        ASSERT_NE(receive("3", "912", 10, 1, 200, 0, on(1)), 0);
        ASSERT_NE(receive("1", "912", 10, 1, 50, 0, on(1, 9)), 0);
        ASSERT_NE(transfer("1", "3", "912", 4, on(2)), 0);
        ASSERT_NE(receive("3", "912", 10, 1, 300, 0, on(3)), 0);
        ASSERT_NE(transfer("3", "1", "912", 6, on(4)), 0);
        ASSERT_NE(receive("1", "912", 5, 1, 100, 0, on(5)), 0);
        const qint64 last = receive("1", "912", 5, 1, 40, 0, on(5, 10));
        ASSERT_NE(last, 0);
        ASSERT_NE(receive("1", "912", 2, 1, 16, last, on(6)), 0);
        if (isCanConvert) {
            const auto stampOf = [this](const char *code, int day) {
                return conn()
                    .scalar(s("SELECT BalanceCost FROM tbInvStockCard WHERE LocationID = '3' AND "
                              "SummaryCode = :c AND TransDate = :t"),
                            {{"c", QLatin1String(code)},
                             {"t", QDateTime(QDate(2026, 3, day), QTime(8, 0))}})
                    .toDouble();
            };
            EXPECT_NEAR(stampOf("RT", 2), 220.0 / 14, 5e-7);
            EXPECT_NEAR(stampOf("PU", 3), 520.0 / 24, 5e-7);
            EXPECT_NEAR(endValues(on(1, 0), on(3, 23)).value(s("3")), 520.00, 0.005);
        }
        const QMap<qint64, double> posted = stamps();
        const QMap<QString, double> closedThird = endValues(on(1, 0), on(3, 23));
        const QMap<QString, double> closedMarch = endValues(on(1, 0), on(31, 23));

        // As the earlier version left it, then upgraded: the net is taken from the lines.
        conn().execute(s("UPDATE tbInvStockCard SET BalanceCost = NULL, FoldedAmount = NULL"));
        SchemaRunner runner(conn());
        runner.runScript(
            SchemaRunner::splitStatements(script("081_card_balance_stamps.sql"), conn().engine())
                .first());
        runner.runScript(
            SchemaRunner::splitStatements(script("084_card_folded_amount.sql"), conn().engine())
                .at(1));
        runner.runScript(script("085_card_arrival_stamps.sql"));
        runner.runScript(script("089_card_stamps_every_road.sql"));
        const QMap<qint64, double> upgraded = stamps();
        ASSERT_EQ(upgraded.keys(), posted.keys());
        for (auto it = posted.cbegin(); it != posted.cend(); ++it)
            EXPECT_NEAR(upgraded.value(it.key()), it.value(), 5e-7) << "row " << it.key();
        EXPECT_EQ(endValues(on(1, 0), on(3, 23)), closedThird);
        EXPECT_EQ(endValues(on(1, 0), on(31, 23)), closedMarch);
        // Stamped again, nothing moves.
        runner.runScript(script("085_card_arrival_stamps.sql"));
        runner.runScript(script("089_card_stamps_every_road.sql"));
        EXPECT_EQ(stamps(), upgraded);
    }
}

// Every road a row can come by, under either setting, posted before its rows kept a stamp and
// upgraded: each row is stamped, and says what it brought, as today's postings write the same
// history. The ward ("3") and the warehouse ("1") hold pieces of their own first.
TEST_F(StockValueTest, EveryRoadUpgradedIsStampedAsTodaysPostingsStampIt)
{
    const auto on = [](int day, int hour = 8) {
        return QDateTime(QDate(2026, 3, day), QTime(hour, 0));
    };
    const auto script = [](const char *name) {
        QFile f(s(":/schema/") + QLatin1String(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return QString::fromUtf8(f.readAll());
    };
    struct Row {
        QVariant stamp, folded;
    };
    const auto card = [this]() {
        QMap<qint64, Row> out;
        for (Recordset rs = conn().query(
                 s("SELECT StockCardID, BalanceCost, FoldedAmount FROM tbInvStockCard"));
             !rs.isEOF(); rs.MoveNext())
            out[rs.value("StockCardID").toLongLong()] = {rs.value("BalanceCost"),
                                                         rs.value("FoldedAmount")};
        return out;
    };
    const auto count = [this](const char *location, double counted, const QDateTime &when) {
        CountEntry c;
        c.LocationID = QLatin1String(location);
        c.ItemID = s("912");
        c.TransNum = s("C-1");
        c.TransDate = when;
        c.ManualCount = counted;
        c.UserID = s("E2");
        return saveCount(conn(), c).Saved;
    };
    const auto convert = [this](const QDateTime &when) {
        ConversionSave save;
        save.SourceItemID = s("911");
        save.LocationID = s("1");
        save.DocumentNumber = save.ProposedNumber = s("1");
        save.TransDate = when;
        save.TargetItemID = s("912");
        save.Quantity = 1;
        save.Received = 100;
        save.UserID = s("E2");
        return saveConversion(conn(), save).Refusal.isEmpty();
    };
    enum class Road {
        Receipt,
        Correction,
        Count,
        Transfer,
        ReceiptBeforeTransfer,
        Conversion,
        Reversal,
        AllLocations
    };
    const struct {
        const char *what;
        Road road;
    } roads[] = {
        {"receipts", Road::Receipt},
        {"a receipt's correction", Road::Correction},
        {"a count between receipts", Road::Count},
        {"a transfer", Road::Transfer},
        {"a receipt dated back before a transfer", Road::ReceiptBeforeTransfer},
        {"a box converted into pieces", Road::Conversion},
        {"a transfer reversed", Road::Reversal},
        {"a receipt under switch 215", Road::AllLocations},
    };
    for (const auto &r : roads)
        for (const bool isCanConvert : {true, false}) {
            SCOPED_TRACE(std::string(r.what) + (isCanConvert ? ", own averages" : ", one average"));
            reset(isCanConvert);
            ASSERT_NE(receive("1", "912", 10, 1, 50, 0, on(1)), 0);
            ASSERT_NE(receive("3", "912", 10, 1, 200, 0, on(1, 9)), 0);
            switch (r.road) {
            case Road::Receipt:
                ASSERT_NE(receive("1", "912", 10, 1, 300, 0, on(3)), 0);
                ASSERT_NE(receive("3", "912", 5, 1, 100, 0, on(4)), 0);
                break;
            case Road::Correction: {
                const qint64 last = receive("1", "912", 10, 1, 300, 0, on(3));
                ASSERT_NE(last, 0);
                ASSERT_NE(receive("1", "912", 4, 1, 120, last, on(4)), 0);
                ASSERT_NE(receive("3", "912", 5, 1, 100, 0, on(5)), 0);
                break;
            }
            case Road::Count:
                ASSERT_NE(receive("1", "912", 10, 1, 300, 0, on(3)), 0);
                ASSERT_TRUE(count("1", 15, on(4)));
                ASSERT_NE(receive("1", "912", 5, 1, 100, 0, on(5)), 0);
                break;
            case Road::Transfer:
                ASSERT_NE(transfer("1", "3", "912", 4, on(3)), 0);
                ASSERT_NE(receive("3", "912", 5, 1, 100, 0, on(4)), 0);
                break;
            case Road::ReceiptBeforeTransfer:
                ASSERT_NE(transfer("1", "3", "912", 4, on(3)), 0);
                ASSERT_NE(receive("3", "912", 2, 1, 10, 0, on(4)), 0);
                ASSERT_NE(receive("1", "912", 10, 1, 400, 0, on(2)), 0);
                break;
            case Road::Conversion:
                ASSERT_NE(receive("1", "911", 1, 1, 300, 0, on(2)), 0);
                ASSERT_TRUE(convert(on(3)));
                ASSERT_NE(transfer("1", "3", "912", 20, on(4)), 0);
                break;
            case Road::Reversal: {
                const qint64 moved = transfer("1", "3", "912", 4, on(3));
                ASSERT_NE(moved, 0);
                reversePostedTransaction(conn(), moved, s("E2"), s("1"), s("3"));
                ASSERT_NE(receive("1", "912", 5, 1, 100, 0, on(5)), 0);
                break;
            }
            case Road::AllLocations:
                ASSERT_NE(receive("1", "912", 10, 1, 400, 0, on(3), true), 0);
                ASSERT_NE(transfer("3", "1", "912", 2, on(4)), 0);
                break;
            }
            const QMap<qint64, Row> posted = card();

            // As a version before the stamps left the card, then upgraded: from before 085 (which
            // the upgrade then records without running), and from after it. A receipt under
            // switch 215 says so on its row from 086 on; one posted before cannot be told.
            conn().execute(s("UPDATE tbInvStockCard SET BalanceCost = NULL, FoldedAmount = NULL"));
            SchemaRunner runner(conn());
            runner.runScript(SchemaRunner::splitStatements(script("081_card_balance_stamps.sql"),
                                                           conn().engine())
                                 .first());
            runner.runScript(
                SchemaRunner::splitStatements(script("084_card_folded_amount.sql"), conn().engine())
                    .at(1));
            const QMap<qint64, Row> old = card();
            for (const bool had085 : {false, true}) {
                SCOPED_TRACE(had085 ? "085 applied before" : "085 not applied");
                // 085 ran before any row carried that mark.
                if (had085 && isCanConvert && r.road == Road::AllLocations)
                    continue;
                for (auto it = old.cbegin(); it != old.cend(); ++it)
                    conn().execute(s("UPDATE tbInvStockCard SET BalanceCost = :b, FoldedAmount = "
                                     ":f WHERE StockCardID = :id"),
                                   {{"b", it->stamp}, {"f", it->folded}, {"id", it.key()}});
                if (had085)
                    runner.runScript(script("085_card_arrival_stamps.sql"));
                runner.runScript(script("089_card_stamps_every_road.sql"));
                const QMap<qint64, Row> upgraded = card();
                ASSERT_EQ(upgraded.keys(), posted.keys());
                for (auto it = posted.cbegin(); it != posted.cend(); ++it) {
                    const Row &now = upgraded.value(it.key());
                    EXPECT_EQ(now.stamp.isNull(), it->stamp.isNull()) << "row " << it.key();
                    EXPECT_NEAR(now.stamp.toDouble(), it->stamp.toDouble(), 1e-6)
                        << "row " << it.key();
                    EXPECT_EQ(now.folded.isNull(), it->folded.isNull())
                        << "row " << it.key() << " " << now.folded.toString().toStdString()
                        << " posted " << it->folded.toString().toStdString();
                    EXPECT_NEAR(now.folded.toDouble(), it->folded.toDouble(), 1e-4)
                        << "row " << it.key();
                }
                // Upgraded again, nothing moves.
                runner.runScript(script("089_card_stamps_every_road.sql"));
                for (auto it = upgraded.cbegin(); it != upgraded.cend(); ++it)
                    EXPECT_EQ(card().value(it.key()).stamp, it->stamp) << "row " << it.key();
            }
        }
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
        rrMasterCosts(conn(), 1, "3", isCanConvert);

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

// Every document that moves stock, under either setting, with the ward holding the item at an
// average of its own or at the master's: the hospital's stock changes by exactly what the
// document brought in or took out, at what the location holds the goods at where they leave or
// come back, and by nothing for a movement inside the hospital; no average goes below zero.
TEST_F(StockValueTest, EveryDocumentChangesTheBooksByWhatItBrings)
{
    enum class Doc {
        Receipt,
        ReceiptBelowZero,
        TransferBelowZero,
        Correction,
        Return,
        ReturnCorrection,
        Count,
        CreditMemo,
        Transfer,
        WithdrawalCorrection,
        Reversal
    };
    const struct {
        const char *what;
        Doc doc;
    } docs[] = {
        {"receipt", Doc::Receipt},
        {"receipt onto stock below zero", Doc::ReceiptBelowZero},
        {"transfer into stock below zero", Doc::TransferBelowZero},
        {"receipt's correction", Doc::Correction},
        {"return", Doc::Return},
        {"return's correction", Doc::ReturnCorrection},
        {"count", Doc::Count},
        {"credit memo", Doc::CreditMemo},
        {"transfer", Doc::Transfer},
        {"withdrawal correction", Doc::WithdrawalCorrection},
        {"reversal", Doc::Reversal},
    };
    const QDateTime at(QDate(2026, 3, 1), QTime(8, 0));
    for (const auto &d : docs) {
        for (const bool isCanConvert : {true, false}) {
            for (const bool wardOwn : {true, false}) {
                SCOPED_TRACE(QStringLiteral("%1, IsCanConvert %2, the ward %3")
                                 .arg(QLatin1String(d.what))
                                 .arg(isCanConvert)
                                 .arg(wardOwn ? "keeps its own" : "keeps none")
                                 .toStdString());
                reset(isCanConvert);
                conn().execute(s("UPDATE tbInvMaster SET AverageCost = 5 WHERE ItemID = '903'"));
                held("1", "903", 20, 4.0);
                held("3", "903", 10, wardOwn ? 6.0 : 0.0);
                // What the document works on, posted first.
                qint64 invoice = 0, back = 0, moved = 0;
                if (d.doc == Doc::Correction || d.doc == Doc::Return ||
                    d.doc == Doc::ReturnCorrection) {
                    ASSERT_NE(invoice = receive("1", "903", 10, 1, 300, 0, at), 0);
                }
                if (d.doc == Doc::ReturnCorrection) {
                    ASSERT_NE(back = giveBack("1", "903", 4, invoice, 0, at.addSecs(60)), 0);
                }
                if (d.doc == Doc::WithdrawalCorrection || d.doc == Doc::Reversal) {
                    ASSERT_NE(moved = transfer("1", "3", "903", 6, at), 0);
                }
                // Units issued before any came: the room owes 5 and the ward nothing, or the
                // ward owes 4.
                if (d.doc == Doc::ReceiptBelowZero)
                    conn().execute(s("UPDATE tbInvent SET OnHand = CASE WHEN LocationID = '1' "
                                     "THEN -5 ELSE 0 END WHERE ItemID = '903'"));
                if (d.doc == Doc::TransferBelowZero)
                    conn().execute(s("UPDATE tbInvent SET OnHand = -4 WHERE ItemID = '903' AND "
                                     "LocationID = '3'"));
                const double room = heldAt("1", "903"), ward = heldAt("3", "903");
                const double before = books();
                double expected = 0;
                const QDateTime when = at.addSecs(120);
                switch (d.doc) {
                case Doc::Receipt:
                    ASSERT_NE(receive("1", "903", 10, 1, 300, 0, when), 0);
                    expected = 300;
                    break;
                case Doc::ReceiptBelowZero:
                    // The goods' own 30 a unit settles the 5 owed, issued at the old average
                    // (the room's own, or the hospital's, which owes them all).
                    ASSERT_NE(receive("1", "903", 10, 1, 300, 0, when), 0);
                    expected = 300 + 5 * (room - 30);
                    EXPECT_NEAR(heldAt("1", "903"), 30, 1e-6);
                    break;
                case Doc::TransferBelowZero:
                    // The ward's 4 owed are settled at the room's cost; with one average for
                    // the hospital nothing moves its value.
                    ASSERT_NE(transfer("1", "3", "903", 6, when), 0);
                    expected = isCanConvert ? 4 * (ward - room) : 0;
                    break;
                case Doc::Correction:
                    // 3 of the 10 at 30 go back: the room's average unfolds them.
                    ASSERT_NE(receive("1", "903", 3, 1, 90, invoice, when), 0);
                    expected = -90;
                    break;
                case Doc::Return:
                    ASSERT_NE(giveBack("1", "903", 4, invoice, 0, when), 0);
                    expected = -4 * room;
                    break;
                case Doc::ReturnCorrection:
                    ASSERT_NE(giveBack("1", "903", 4, invoice, back, when), 0);
                    expected = 4 * room;
                    break;
                case Doc::Count: {
                    CountEntry count;
                    count.LocationID = s("1");
                    count.ItemID = s("903");
                    count.TransNum = s("C-1");
                    count.TransDate = when;
                    count.ManualCount = 17;
                    count.UserID = s("E2");
                    ASSERT_TRUE(saveCount(conn(), count).Saved);
                    expected = -3 * room;
                    break;
                }
                case Doc::CreditMemo: {
                    CreditMemoEntry memo;
                    memo.LocationID = s("1");
                    memo.ItemID = s("903");
                    memo.TransNum = s("M-1");
                    memo.TransDate = when;
                    memo.Quantity = 5;
                    memo.UserID = s("E2");
                    ASSERT_TRUE(saveCreditMemo(conn(), memo).Saved);
                    expected = 5 * room;
                    break;
                }
                case Doc::Transfer:
                    ASSERT_NE(transfer("1", "3", "903", 6, when), 0);
                    break;
                case Doc::WithdrawalCorrection:
                    // The room is credited back; the ward keeps what it received.
                    correctWithdrawalLine(conn(), moved, 1, s("E2"), when);
                    expected = 6 * room;
                    break;
                case Doc::Reversal:
                    reversePostedTransaction(conn(), moved, s("E2"), s("1"), s("3"));
                    break;
                }
                EXPECT_NEAR(books() - before, expected, 1e-3);
                EXPECT_GE(lowestAverage(), 0);
                // A move inside the hospital changes neither its value nor its on hand.
                if (d.doc != Doc::Transfer && d.doc != Doc::Reversal) {
                    EXPECT_EQ(masterApart(), "");
                }
            }
        }
    }
}

// A receipt adds to the hospital's stock exactly what it cost, under either setting, while the
// ward holds the item with an average of its own or at the master's: the master's average is the
// hospital's value over its on hand (130 units worth 1,600.00 with the ward at its own 3, not
// 1,800.00 counted at the master's old 5), and a location valued at it keeps what it held the
// goods at. Switch 215 revalues every location at the master's, and the posting's log says so.
TEST_F(StockValueTest, AReceiptAddsExactlyItsCost)
{
    const struct {
        const char *what;
        bool isCanConvert;
        QVariant wardAverage;
        bool allLocations;
        double master;
    } cases[] = {
        // 120 pieces at 5 and 120 for 1,200.00.
        {"one average", false, QVariant(), false, 7.5},
        // 120 units at 5 and 10 for 1,200.00.
        // The ward's 100 cost nothing: 20 at 5 and 1,200.00 over 130.
        {"ward holding at nothing", true, 0.0, false, 1300.0 / 130},
        {"ward at the master's (none stored)", true, QVariant(), false, 1800.0 / 130},
        {"ward at its own", true, 3.0, false, 1600.0 / 130},
        {"switch 215", true, 3.0, true, 1600.0 / 130},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        reset(k.isCanConvert);
        conn().execute(s("DELETE FROM tbInvUserLog"));
        conn().execute(s("UPDATE tbInvMaster SET AverageCost = 5 WHERE ItemID = '903'"));
        held("1", "903", 20, 5.0);
        held("3", "903", 100, k.wardAverage);
        const double ward = 100 * heldAt("3", "903");
        const double before = books();

        ASSERT_NE(receive("1", "903", 10, 12, 1200, 0, QDateTime(QDate(2026, 3, 1), QTime(8, 0)),
                          k.allLocations),
                  0);
        EXPECT_NEAR(master("903"), k.master, 1e-4);
        EXPECT_NEAR(books() - before, 1200, 1e-2);
        if (k.allLocations) {
            // Every location at the master's.
            EXPECT_NEAR(heldAt("3", "903"), k.master, 1e-4);
            EXPECT_EQ(conn()
                          .scalar(s("SELECT COUNT(*) FROM tbInvUserLog WHERE Remarks LIKE "
                                    "'%switch 215%' AND Remarks LIKE '%903 at 12.307692%'"))
                          .toInt(),
                      1);
        } else if (k.isCanConvert) {
            EXPECT_NEAR(100 * heldAt("3", "903"), ward, 1e-3);
        }
    }
}

// The receiving decimal point rounds what a line shows and prints, never a stored average:
// receipts of a few units onto 8,000 held at 5.00 each move the master's average by less than
// the rounding step, and each still adds exactly its cost to the hospital's stock.
TEST_F(StockValueTest, TheDecimalPointRoundsNoAverage)
{
    for (const bool isCanConvert : {false, true}) {
        SCOPED_TRACE(isCanConvert ? "IsCanConvert" : "one average");
        reset(isCanConvert);
        conn().execute(s("UPDATE tbInvMaster SET AverageCost = 5 WHERE ItemID = '903'"));
        held("1", "903", 8000, 5.0);
        rrDecimals = 2;
        std::mt19937 random(2026);
        const double before = books();
        double received = 0;
        for (int i = 0; i < 30; ++i) {
            const double qty = std::uniform_int_distribution<int>(1, 7)(random);
            const double total = qty * std::uniform_int_distribution<int>(500, 900)(random) / 100.0;
            ASSERT_NE(receive("1", "903", qty, 1, total), 0);
            received += total;
        }
        rrDecimals = -1;
        // Each average is kept to its column's six places: each receipt may leave the 8,000
        // and more units half a unit of the last place apart, some hundredths in all.
        EXPECT_NEAR(books() - before, received, 30 * 8200 * 5e-7);
        EXPECT_EQ(masterApart(), "");
    }
}

// A correction of a receipt whose goods are all still there gives the location and the master
// their averages back. Where they moved on, no average goes below zero: what stays keeps the
// average it is held at, the correction takes its goods out at it, says so on its card row, and
// the hospital's stock loses exactly that.
TEST_F(StockValueTest, ACorrectionNeverTakesAnAverageBelowZero)
{
    const QDateTime at(QDate(2026, 3, 1), QTime(8, 0));
    for (const bool isCanConvert : {true, false}) {
        SCOPED_TRACE(isCanConvert ? "IsCanConvert" : "one average");
        // Setting on: the room keeps 20 at 4, the master 5; off: 20 pieces at 5.
        const double own = isCanConvert ? 4 : 5;
        const double perUnit = isCanConvert ? 120 : 10; // 10 boxes of 12 for 1,200.00
        const double units = isCanConvert ? 10 : 120;
        const double received = (20 * own + 1200) / (20 + units);
        const struct {
            const char *what;
            double movedOn;
            double card, left; // the correction's card cost; the room's stock after
        } cases[] = {
            {"all still there", 0, perUnit, 20},
            {"all but two moved on", 18, received, 2},
            {"all moved on", 20, received, 0},
        };
        for (const auto &k : cases) {
            SCOPED_TRACE(k.what);
            reset(isCanConvert);
            conn().execute(s("UPDATE tbInvMaster SET AverageCost = 5 WHERE ItemID = '903'"));
            held("1", "903", 20, own);
            const qint64 r = receive("1", "903", 10, 12, 1200, 0, at);
            ASSERT_NE(r, 0);
            EXPECT_NEAR(heldAt("1", "903"), received, 1e-4);
            // Moved on to the ward, or used up (counted down) where one average values all.
            if (k.movedOn > 0 && isCanConvert) {
                ASSERT_NE(transfer("1", "3", "903", k.movedOn, at.addSecs(60)), 0);
            }
            if (k.movedOn > 0 && !isCanConvert) {
                CountEntry count;
                count.LocationID = s("1");
                count.ItemID = s("903");
                count.TransNum = s("C-1");
                count.TransDate = at.addSecs(60);
                count.ManualCount = 140 - k.movedOn;
                count.UserID = s("E2");
                ASSERT_TRUE(saveCount(conn(), count).Saved);
            }
            const double before = books();
            const double roomBefore = heldAt("1", "903");
            ASSERT_NE(receive("1", "903", 10, 12, 1200, r, at.addSecs(120)), 0);
            EXPECT_NEAR(onHand("1", "903"), k.left, 1e-9);
            EXPECT_GE(lowestAverage(), 0);
            EXPECT_NEAR(lastCardCost("1", "903"), k.card, 1e-4);
            if (k.movedOn == 0) {
                // The room's 20 are all the hospital holds.
                EXPECT_NEAR(heldAt("1", "903"), own, 1e-4);
                EXPECT_NEAR(master("903"), own, 1e-4);
            } else {
                EXPECT_NEAR(heldAt("1", "903"), roomBefore, 1e-4);
            }
            EXPECT_NEAR(books() - before, -units * k.card, 1e-2);
            EXPECT_EQ(masterApart(), "");
        }
    }
}

// A return and its correction take the goods out (and back) at what the location holds them at,
// read under the posting's lock, and their card rows say so, not the master's figure the window
// showed.
TEST_F(StockValueTest, AReturnCardsWhatLeft)
{
    for (const bool isCanConvert : {true, false}) {
        SCOPED_TRACE(isCanConvert ? "IsCanConvert" : "one average");
        reset(isCanConvert);
        conn().execute(s("UPDATE tbInvMaster SET AverageCost = 5 WHERE ItemID = '903'"));
        held("1", "903", 20, 4.0);
        const qint64 invoice = receive("1", "903", 10, 1, 40);
        ASSERT_NE(invoice, 0);
        // Setting on: 30 at 4 in the room, all the hospital holds, and the master at 4 with it;
        // off: 30 pieces at 4.6667.
        const double cost = heldAt("1", "903");
        double before = books();
        const qint64 back = giveBack("1", "903", 5, invoice);
        ASSERT_NE(back, 0);
        EXPECT_NEAR(lastCardCost("1", "903"), cost, 1e-6);
        EXPECT_NEAR(books() - before, -5 * cost, 1e-3);
        before = books();
        ASSERT_NE(giveBack("1", "903", 2, invoice, back), 0);
        EXPECT_NEAR(lastCardCost("1", "903"), cost, 1e-6);
        EXPECT_NEAR(books() - before, 2 * cost, 1e-3);
        EXPECT_EQ(masterApart(), "");
    }
}

// The master's average is what the hospital holds the item at under either setting: an
// assembly folds its kits into it over the hospital's on hand (2 kits at 40 and 3 assembled at
// 34 make 36.4), and a kit never received takes the assembled kits' value, not 0.
TEST_F(StockValueTest, AnAssemblyMovesTheMastersAverage)
{
    for (const bool isCanConvert : {true, false}) {
        for (const double kitsHeld : {2.0, 0.0}) {
            SCOPED_TRACE(QStringLiteral("IsCanConvert %1, %2 kits held")
                             .arg(isCanConvert)
                             .arg(kitsHeld)
                             .toStdString());
            reset(isCanConvert);
            conn().execute(s("UPDATE tbInvMaster SET AverageCost = :a WHERE ItemID = '901'"),
                           {{"a", kitsHeld > 0 ? 40.0 : 0.0}});
            held("4", "901", 0, kitsHeld > 0 ? 40.0 : 0.0);
            held("1", "901", kitsHeld, kitsHeld > 0 ? 40.0 : 0.0);
            // 2 pads at 2 and 3 sutures at 10 make a kit worth 34.
            held("4", "902", 6, 2.0);
            held("4", "903", 9, 10.0);
            const double before = books();
            ASSERT_TRUE(sp_inv_AssembleKit(conn(), "4", "1", 3, "E2"));
            EXPECT_NEAR(master("901"), (kitsHeld * 40 + 3 * 34) / (kitsHeld + 3), 1e-6);
            EXPECT_NEAR(books(), before, 1e-3);
        }
    }
}

// Where locations keep their own average and one holds the item below zero, the units it owes
// never price the item: the master is the value of the units held at locations above zero over
// those units, and with none above zero it keeps its figure.
TEST_F(StockValueTest, UnitsOwedNeverPriceTheMaster)
{
    enum class Road { Receipt, Transfer, Count };
    struct Case {
        const char *name;
        // On hand and own average at locations 1, 3 and 4 (none held: no record).
        std::optional<std::pair<double, double>> at1, at3, at4;
        double masterBefore;
        Road road;
        // A receipt's or count's location (a transfer's source), a transfer's target.
        const char *loc, *to;
        double quantity, total;
        double master;
    };
    const auto none = std::optional<std::pair<double, double>>();
    const auto at = [](double q, double c) { return std::optional{std::pair{q, c}}; };
    const Case cases[] = {
        // 11 at 50 held above zero; the 10 owed at 1 count for nothing (not 540 over 1).
        {"a receipt where another location owes", at(-10, 1), at(10, 50), none, 50, Road::Receipt,
         "3", "", 1, 50, 50},
        // Location 1 still owes 6 (settled at 10 a unit); location 3's 10 at 50 price the item.
        {"a receipt that leaves units owed", at(-10, 1), at(10, 50), none, 50, Road::Receipt, "1",
         "", 4, 40, 50},
        // 10 at 20 and 10 at 50.
        {"a receipt that brings the location above zero", at(-10, 1), at(10, 50), none, 50,
         Road::Receipt, "1", "", 20, 400, 35},
        // Both still owe: the master keeps 40.
        {"a receipt where every location owes", at(-10, 1), at(-5, 50), none, 40, Road::Receipt,
         "3", "", 2, 60, 40},
        // Location 4 goes from 5 to -7; location 3 holds 10 at 50 and 12 at 20: 740 over 22.
        {"a transfer that takes its source below zero", at(-10, 1), at(10, 50), at(5, 20), 40,
         Road::Transfer, "4", "3", 12, 0, 740.0 / 22},
        // Location 4's 10 at 20 counted away: location 3's 10 at 50 are all held.
        {"a count where another location owes", at(-10, 1), at(10, 50), at(10, 20), 35, Road::Count,
         "4", "", 0, 0, 50},
    };
    QDateTime clock = QDateTime::currentDateTime().addDays(-1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset(true);
        conn().execute(s("UPDATE tbInvMaster SET AverageCost = :a WHERE ItemID = '903'"),
                       {{"a", c.masterBefore}});
        for (const auto &[loc, stock] : {std::pair{"1", c.at1}, {"3", c.at3}, {"4", c.at4}})
            if (stock)
                held(loc, "903", stock->first, stock->second);
        clock = clock.addSecs(60);
        switch (c.road) {
        case Road::Receipt:
            ASSERT_NE(receive(c.loc, "903", c.quantity, 1, c.total, 0, clock), 0);
            break;
        case Road::Transfer:
            ASSERT_NE(transfer(c.loc, c.to, "903", c.quantity, clock), 0);
            break;
        case Road::Count: {
            CountEntry count;
            count.LocationID = QLatin1String(c.loc);
            count.ItemID = s("903");
            count.TransNum = s("C-1");
            count.TransDate = clock;
            count.ManualCount = c.quantity;
            count.UserID = s("E2");
            ASSERT_TRUE(saveCount(conn(), count).Saved);
            break;
        }
        }
        EXPECT_NEAR(master("903"), c.master, 1e-4);
    }
}

// A seeded random sequence over every road, under either setting, with switch 215, the decimal
// point, packs of several pieces, stock below zero (switch 110 off), corrections and returns of
// goods that moved on, counts and credit memos at locations with and without their own
// average, transfers and reversals, conversions, assembly and the balance recomputation: after
// each step the hospital's stock changed by exactly what that document brought in or took out
// (nothing for a movement inside the hospital), plus, for goods arriving onto stock at or
// below zero, the units owed settled at the goods' cost; no average is below zero; the master's
// average is the hospital's value over its on hand; and every card row it wrote carries what
// its location then held a unit at.
TEST_F(StockValueTest, EveryStepOfARandomSequenceKeepsTheBooks)
{
    struct Posted {
        qint64 record;
        const char *location, *item;
        double quantity, total, packing = 1;
        bool corrected = false;
    };
    const char *const locations[] = {"1", "3", "4"};
    const char *const items[] = {"902", "903", "911"};
    // Seeds for own averages and for one; the others each took a count dated back onto a
    // location it left at 0 or with a value its units could not carry, converted boxes dated
    // back under one average, or sent (1, 30) or received (55; 120 onto units owed today; 142
    // where that receipt is its location's newest row) goods dated before a later receipt under
    // switch 215, or sent them to a location holding stock from before its card began (304).
    // The last two date counts back too, before a later receipt under switch 215 among them.
    for (const auto [ownSeed, oneSeed, countsBack] :
         {std::tuple{20261, 20262, false}, {1, 1, false}, {3, 3, false}, {7, 7, false},
          {26, 26, false}, {30, 30, false}, {55, 55, false}, {120, 120, false}, {142, 142, false},
          {304, 304, false}, {6, 6, true}, {29, 29, true}})
    for (const bool isCanConvert : {true, false}) {
        SCOPED_TRACE(isCanConvert ? "IsCanConvert" : "one average");
        SCOPED_TRACE(testing::Message() << "seed " << (isCanConvert ? ownSeed : oneSeed));
        reset(isCanConvert);
        std::mt19937 random(isCanConvert ? ownSeed : oneSeed);
        const auto pick = [&random](int from, int to) {
            return std::uniform_int_distribution<int>(from, to)(random);
        };
        // The ward holds pads and sutures at the master's, the others at their own; each
        // master is what the hospital holds its item at.
        held("1", "902", 40, 2.2);
        held("3", "902", 30, QVariant());
        held("3", "903", 25, QVariant());
        held("4", "903", 12, 11.0);
        held("4", "911", 4, 140.0);
        held("4", "912", 50, 1.4);
        held("4", "901", 1, 45.0);
        if (isCanConvert)
            conn().execute(s("UPDATE tbInvMaster SET AverageCost = (SELECT SUM(1.0 * OnHand * "
                             "AverageCost) / SUM(OnHand) FROM tbInvent i WHERE i.ItemID = "
                             "tbInvMaster.ItemID AND i.AverageCost > 0) WHERE ItemID IN (SELECT "
                             "ItemID FROM tbInvent)"));
        ASSERT_EQ(masterApart(), "");
        // Where stock of the item is counted at the location (each its own, or the hospital's
        // as one), and what it is held at there: what an arrival's goods settle units owed at.
        const auto onHandAt = [&](const char *loc, const char *item) {
            const double q = onHand(loc, item);
            return q == -999 ? 0.0 : q;
        };
        const auto owed = [&](const char *loc, const char *item) {
            if (isCanConvert)
                return std::pair{onHandAt(loc, item), heldAt(loc, item)};
            return std::pair{hospitalOnHand(item), master(item)};
        };
        const auto settled = [](std::pair<double, double> before, double unitCost) {
            return before.first < 0 ? -before.first * (before.second - unitCost) : 0.0;
        };
        QList<Posted> receipts, returns;
        QList<std::pair<qint64, const char *>> transfers; // record, item
        QDateTime clock = QDateTime::currentDateTime().addDays(-30);
        clock.setTime(QTime(clock.time().hour(), clock.time().minute()));
        // Opening balances, taken over with the count they came from, which a recomputation
        // keeps.
        conn().execute(s("UPDATE tbInvent SET LastZevororozCount = :t"), {{"t", clock}});
        // A third of the receipts and transfers are dated back among the rows posted so far
        // (after the last count of the item at the locations they touch, which would hold
        // them), onto stock that may have gone below zero since.
        const auto datedBack = [&](const char *item, std::initializer_list<const char *> at) {
            if (pick(0, 2) != 0)
                return clock;
            QDateTime after;
            for (const char *location : at) {
                const QDateTime counted = dbvalue::toDateTime(
                    conn().scalar(s("SELECT LastZevororozCount FROM tbInvent WHERE LocationID = "
                                    ":l AND ItemID = :i"),
                                  {{"l", QLatin1String(location)}, {"i", QLatin1String(item)}}));
                if (counted.isValid() && (!after.isValid() || counted > after))
                    after = counted;
            }
            const qint64 minutes = after.isValid() ? after.secsTo(clock) / 60 : 0;
            return minutes < 2 ? clock : after.addSecs(60 * pick(1, int(minutes) - 1) + 30);
        };
        // The ledger refuses goods dated back only before a later receipt under switch 215
        // whose average a location they reach could no longer be held at.
        const auto refusedBeforeRevaluation = [&](const char *item, const QDateTime &when) {
            return !refusal.isEmpty() &&
                   conn()
                           .scalar(s("SELECT COUNT(*) FROM tbInvStockCard WHERE ItemID = :i AND "
                                     "Revalues = 1 AND TransDate > :t"),
                                   {{"i", QLatin1String(item)}, {"t", StockLedger::moment(when)}})
                           .toInt() > 0;
        };
        int moved = 0;
        for (int step = 0; step < 150; ++step) {
            clock = clock.addSecs(60);
            refusal.clear();
            const char *loc = locations[pick(0, 2)];
            const char *item = items[pick(0, 2)];
            // Half the steps work on stock below zero where there is some.
            if (const Recordset owing =
                    conn().query(s("SELECT LocationID, ItemID FROM tbInvent WHERE OnHand < 0 "
                                   "ORDER BY LocationID, ItemID"));
                !owing.isEOF() && pick(0, 1) == 0) {
                for (const char *l : locations)
                    if (owing.text("LocationID") == QLatin1String(l))
                        loc = l;
                for (const char *i : items)
                    if (owing.text("ItemID") == QLatin1String(i))
                        item = i;
            }
            const double heldBefore = heldAt(loc, item);
            const double onHandBefore = onHandAt(loc, item);
            const double before = books();
            const qint64 lastRow = lastCardRow();
            double expected = 0;
            QString what;
            switch (pick(0, 12)) {
            case 0:
            case 1: {
                const double qty = pick(1, 12), total = qty * pick(50, 20000) / 100.0;
                const double packing = pick(0, 2) == 0 ? 12 : 1;
                // The pieces the stock counts.
                const double pieces = isCanConvert ? qty : qty * packing;
                const bool allLocations = isCanConvert && pick(0, 9) == 0;
                rrDecimals = pick(0, 2) == 0 ? 2 : -1;
                const std::pair<double, double> stock = owed(loc, item);
                // Switch 215 settles what the location owes, up to the goods, and holds every
                // unit still owed (there, or elsewhere) at the new average with every location.
                QList<std::pair<const char *, double>> owing;
                if (allLocations)
                    for (const char *l : locations)
                        if (onHandAt(l, item) < 0)
                            owing.append({l, heldAt(l, item)});
                const QDateTime when = datedBack(item, {loc});
                what = s("receipt of %1 %2 of %3 at %4 for %5%6%7%8")
                           .arg(qty)
                           .arg(item)
                           .arg(packing)
                           .arg(loc)
                           .arg(total)
                           .arg(allLocations ? ", switch 215" : "",
                                rrDecimals >= 0 ? ", decimal point" : "",
                                when != clock ? ", dated back" : "");
                if (const qint64 r =
                        receive(loc, item, qty, packing, total, 0, when, allLocations)) {
                    receipts << Posted{r, loc, item, qty, total, packing};
                    expected = total +
                               settled(allLocations
                                           ? std::pair{std::max(stock.first, -pieces), stock.second}
                                           : stock,
                                       total / pieces);
                    for (const auto &[l, was] : owing)
                        expected += std::min(onHandAt(l, item), 0.0) * (heldAt(l, item) - was);
                } else {
                    EXPECT_TRUE(refusedBeforeRevaluation(item, when)) << refusal.toStdString();
                }
                rrDecimals = -1;
                break;
            }
            case 2: {
                if (receipts.isEmpty())
                    continue;
                Posted &p = receipts[pick(0, int(receipts.size()) - 1)];
                if (p.corrected)
                    continue;
                const double qty = std::min(p.quantity, double(pick(1, 12)));
                const double pieces = isCanConvert ? qty : qty * p.packing;
                const double cost = p.total / p.quantity / (isCanConvert ? 1 : p.packing);
                const double at = heldAt(p.location, p.item);
                what = s("correction of %1 of receipt %2").arg(qty).arg(p.record);
                if (receive(p.location, p.item, qty, p.packing, qty * p.total / p.quantity,
                            p.record, clock)) {
                    p.corrected = true;
                    const double left = lastCardCost(p.location, p.item);
                    // The goods' own cost where the average unfolds them, else what the
                    // location held them at.
                    EXPECT_TRUE(std::abs(left - cost) < 1e-4 || std::abs(left - at) < 1e-4)
                        << what.toStdString() << ": " << left;
                    expected = -pieces * left;
                }
                break;
            }
            case 3: {
                if (receipts.isEmpty())
                    continue;
                // Goods that may have moved on: a return the location's stock cannot cover
                // is refused.
                const Posted &p = receipts[pick(0, int(receipts.size()) - 1)];
                const double qty = pick(1, 5), at = heldAt(p.location, p.item);
                what = s("return of %1 of receipt %2").arg(qty).arg(p.record);
                if (const qint64 r = giveBack(p.location, p.item, qty, p.record, 0, clock)) {
                    returns << Posted{r, p.location, p.item, qty, double(p.record)};
                    expected = -qty * at;
                }
                break;
            }
            case 4: {
                if (returns.isEmpty())
                    continue;
                Posted &p = returns[pick(0, int(returns.size()) - 1)];
                if (p.corrected)
                    continue;
                const double at = heldAt(p.location, p.item);
                what = s("correction of return %1").arg(p.record);
                if (giveBack(p.location, p.item, p.quantity, qint64(p.total), p.record, clock)) {
                    p.corrected = true;
                    expected = p.quantity * at;
                }
                break;
            }
            case 5: {
                CountEntry count;
                count.LocationID = QLatin1String(loc);
                count.ItemID = QLatin1String(item);
                count.TransNum = s("C-%1").arg(step);
                if (heldBefore == 0)
                    continue;
                const QDateTime when = countsBack ? datedBack(item, {loc}) : clock;
                count.TransDate = when;
                // Moves dated after the count (an assembly or a reversal, at the server's
                // clock) stay on top of it.
                const double at = StockLedger::balanceBefore(conn(), QLatin1String(item),
                                                             QLatin1String(loc), when);
                count.ManualCount = std::max(0.0, at + pick(-5, 5));
                count.UserID = s("E2");
                what = s("count of %1 at %2%3")
                           .arg(QLatin1String(item), QLatin1String(loc),
                                when != clock ? s(", dated back") : QString());
                // Its difference at what the location held a unit at on its date (where a
                // later receipt under switch 215 folded every location's stock, at what that
                // receipt set).
                const double then =
                    conn()
                        .scalar(s("SELECT BalanceCost FROM tbInvStockCard WHERE ItemID = :i AND "
                                  "Revalues = 1 AND TransDate > :t AND :own = 1 AND EXISTS "
                                  "(SELECT 1 FROM tbInvStockCard l WHERE l.ItemID = :i AND "
                                  "l.LocationID = :l AND l.TransDate > :t) ORDER BY TransDate "
                                  "DESC, StockCardID DESC LIMIT 1"),
                                {{"i", QLatin1String(item)},
                                 {"l", QLatin1String(loc)},
                                 {"t", StockLedger::moment(when)},
                                 {"own", isCanConvert ? 1 : 0}},
                                StockLedger::heldCost(conn(), QLatin1String(item),
                                                      QLatin1String(loc), when))
                        .toDouble();
                // Unless that leaves no units to carry it, or a value of the other sign than
                // the units: then at what is held today.
                const auto [units, today] = owed(loc, item);
                if (saveCount(conn(), count).Saved) {
                    const double change = onHand(loc, item) - onHandBefore,
                                 stays = units + change, worth = units * today + change * then;
                    expected = change * (std::abs(stays) < 1e-9 || worth / stays < -5e-7 ? today
                                                                                          : then);
                }
                break;
            }
            case 6: {
                CreditMemoEntry memo;
                memo.LocationID = QLatin1String(loc);
                memo.ItemID = QLatin1String(item);
                memo.TransNum = s("M-%1").arg(step);
                memo.TransDate = clock;
                memo.Quantity = pick(1, 6);
                memo.UserID = s("E2");
                what = s("credit memo of %1 at %2").arg(QLatin1String(item), QLatin1String(loc));
                if (saveCreditMemo(conn(), memo).Saved)
                    expected = memo.Quantity * heldBefore;
                break;
            }
            case 7:
            case 12: {
                // Switch 110 off: a transfer may take the source below zero.
                const char *to = locations[pick(0, 2)];
                // Half of them take more than the source holds.
                const double qty =
                    pick(0, 1) == 0 ? pick(1, 8) : std::max(1.0, onHandBefore + pick(1, 6));
                // Goods leave only a location that keeps a record of the item.
                if (QLatin1String(to) == QLatin1String(loc) || onHand(loc, item) == -999)
                    continue;
                const std::pair<double, double> target{onHandAt(to, item), heldAt(to, item)};
                const QDateTime when = datedBack(item, {loc, to});
                what = s("transfer of %1 %2 from %3 to %4%5")
                           .arg(qty)
                           .arg(item, loc, to, when != clock ? ", dated back" : "");
                // Dated before rows of the source's card, the goods leave at what it held them
                // at then: the stamp of its row by that moment (or of a newer receipt under
                // switch 215, which set every location's), or what the item's newest such
                // receipt dated after them set every location at; where taking that
                // value out would leave the source no units, or a value of the other sign than
                // its units, at what it holds them at now.
                double leaving =
                    conn()
                        .scalar(s("SELECT CASE WHEN EXISTS (SELECT 1 FROM tbInvStockCard WHERE "
                                  "ItemID = :i AND LocationID = :l AND TransDate > :t) THEN "
                                  "COALESCE((SELECT BalanceCost FROM tbInvStockCard WHERE ItemID "
                                  "= :i AND Revalues = 1 AND TransDate > :t ORDER BY TransDate "
                                  "DESC, StockCardID DESC LIMIT 1), (SELECT BalanceCost FROM "
                                  "tbInvStockCard WHERE ItemID = :i AND (LocationID = :l OR "
                                  "Revalues = 1) AND TransDate <= :t ORDER BY TransDate DESC, "
                                  "StockCardID DESC LIMIT 1)) END"),
                                {{"i", QLatin1String(item)},
                                 {"l", QLatin1String(loc)},
                                 {"t", StockLedger::moment(when)}},
                                heldBefore)
                        .toDouble();
                if (const double stays = onHandBefore - qty;
                    isCanConvert &&
                    (stays == 0 || (onHandBefore * heldBefore - qty * leaving) / stays < -5e-7))
                    leaving = heldBefore;
                if (const qint64 r = transfer(loc, to, item, qty, when)) {
                    transfers << std::pair{r, item};
                    if (isCanConvert)
                        expected = settled(target, leaving);
                } else {
                    EXPECT_TRUE(refusedBeforeRevaluation(item, when)) << refusal.toStdString();
                }
                break;
            }
            case 8: {
                if (transfers.isEmpty())
                    continue;
                const auto [r, moving] = transfers.takeAt(pick(0, int(transfers.size()) - 1));
                const Recordset h =
                    conn().query(s("SELECT LocationID, TargetLocationID, (SELECT Quantity FROM "
                                   "tbInvWithdrawDetails WHERE RecordNumber = :r) AS Q FROM "
                                   "tbInvWithdrawHeader WHERE RecordNumber = :r"),
                                 {{"r", r}});
                const QByteArray from = h.text("LocationID").toLatin1(),
                                 to = h.text("TargetLocationID").toLatin1();
                const double qty = h.number("Q");
                if (pick(0, 1) == 0) {
                    // The source is credited back; the target keeps what it received.
                    const double at = heldAt(from.constData(), moving);
                    what = s("withdrawal correction of transfer %1").arg(r);
                    correctWithdrawalLine(conn(), r, 1, s("E2"), clock);
                    expected = qty * at;
                } else {
                    // The goods go back at what the target holds them at, settling what the
                    // source owes.
                    const std::pair<double, double> source{onHandAt(from.constData(), moving),
                                                           heldAt(from.constData(), moving)};
                    const double at = heldAt(to.constData(), moving);
                    what = s("reversal of transfer %1").arg(r);
                    reversePostedTransaction(conn(), r, s("E2"), QLatin1String(from),
                                             QLatin1String(to));
                    if (isCanConvert)
                        expected = settled(source, at);
                }
                break;
            }
            case 9: {
                if (onHand("4", "911") < 1)
                    continue;
                const double box = heldAt("4", "911");
                const std::pair<double, double> pieces = owed("4", "912");
                ConversionSave save;
                save.SourceItemID = s("911");
                save.LocationID = s("4");
                save.DocumentNumber = save.ProposedNumber = s("%1").arg(++moved);
                save.TransDate = clock;
                save.TargetItemID = s("912");
                save.Quantity = 1;
                save.Received = 100;
                save.UserID = s("E2");
                what = s("conversion of a box");
                EXPECT_EQ(saveConversion(conn(), save).Refusal, QString());
                expected = settled(pieces, box / 100);
                break;
            }
            case 10: {
                const std::pair<double, double> kits = owed("4", "901");
                const double kit = 2 * heldAt("4", "902") + 3 * heldAt("4", "903");
                what = s("assembly of a kit");
                if (onHand("4", "902") < 2 || onHand("4", "903") < 3 ||
                    !sp_inv_AssembleKit(conn(), "4", "1", 1, "E2"))
                    continue;
                expected = settled(kits, kit);
                break;
            }
            case 11:
                what = s("recomputation of %1").arg(QLatin1String(loc));
                EXPECT_EQ(StockLedger::recomputeLocation(conn(), QLatin1String(loc)), 0);
                break;
            }
            SCOPED_TRACE(QStringLiteral("step %1: %2").arg(step).arg(what).toStdString());
            EXPECT_NEAR(books() - before, expected, 5e-3);
            EXPECT_GE(lowestAverage(), 0);
            EXPECT_EQ(masterApart(), "");
            // Where the document wrote, the row that says what the location holds (a later
            // switch-215 receipt elsewhere says it for every location) is valued as the location
            // held the goods once it was done; one dated before others keeps what was held on
            // its date.
            EXPECT_EQ(unstamped(lastRow), QStringList());
            if (HasFailure())
                return;
        }
    }
}
