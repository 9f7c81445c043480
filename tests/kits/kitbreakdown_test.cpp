#include "kits/kits.h"
#include "kits/kitsfixture.h"
#include "receiving/receivingdocument.h"
#include "stock/card/stockledger.h"
#include "transfers/procedures.h"

#include <QMap>

namespace
{

// Kit 1 is the DELIVERY SET (package item 901, its average 50) of two gauze pads (902) and
// three sutures (903) a set.
class KitBreakdownTest : public KitsTest
{
protected:
    void SetUp() override
    {
        KitsTest::SetUp();
        conn().execute(QStringLiteral("INSERT INTO tbInvKit (KitID, Kit, Active) VALUES "
                                      "('1', 'DELIVERY SET', 'A')"));
        conn().execute(QStringLiteral("UPDATE tbInvMaster SET KitID = '1' WHERE ItemID = '901'"));
        component("1", "902", 2);
        component("1", "903", 3);
        conn().execute(QStringLiteral("UPDATE tbInvMaster SET MarkupIn = 20, MarkupOut = 30 "
                                      "WHERE ItemID = '902'"));
    }
    // Where one average values the stock, a breakdown folds the parts' value into it: the
    // pads' average is 2 again before each road, as their card says they were held.
    void padsAt2() { heldAt("902", 2); }
    // The item held at `average` wherever it is, as the hospital, every location and every card
    // row say: a master apart from what the locations hold is no state a posting leaves.
    void heldAt(const char *item, double average)
    {
        conn().execute(QStringLiteral("UPDATE tbInvMaster SET AverageCost = :a WHERE ItemID = :i"),
                       {{"a", average}, {"i", QLatin1String(item)}});
        conn().execute(QStringLiteral("UPDATE tbInvent SET AverageCost = :a WHERE ItemID = :i"),
                       {{"a", average}, {"i", QLatin1String(item)}});
        conn().execute(QStringLiteral("UPDATE tbInvStockCard SET BalanceCost = :a WHERE ItemID = "
                                      ":i"),
                       {{"a", average}, {"i", QLatin1String(item)}});
    }
    // The pads' record the breakdown made at the location, which never held them: its average
    // is what their arrival brought, its mark-ups the item's and its prices those they propose
    // on the item's average with the arrival folded in (20 and 30 %, to the cent).
    void expectFirstRecord(const char *location)
    {
        const Recordset rs = conn().query(
            QStringLiteral("SELECT i.AverageCost, i.Markup_In, i.Markup_Out, i.SellingPriceIn, "
                           "i.SellingPriceOut, c.AverageCost AS Brought FROM tbInvent i JOIN "
                           "tbInvStockCard c ON c.ItemID = i.ItemID AND c.LocationID = "
                           "i.LocationID WHERE i.LocationID = :l AND i.ItemID = '902'"),
            {{"l", QLatin1String(location)}});
        ASSERT_EQ(rs.RecordCount(), 1);
        EXPECT_GT(rs.number("Brought"), 0);
        EXPECT_NEAR(rs.number("AverageCost"), rs.number("Brought"), 1e-6);
        EXPECT_EQ(rs.number("Markup_In"), 20);
        EXPECT_EQ(rs.number("Markup_Out"), 30);
        const double average =
            conn()
                .scalar(QStringLiteral("SELECT AverageCost FROM tbInvMaster WHERE ItemID = '902'"))
                .toDouble();
        EXPECT_NEAR(rs.number("SellingPriceIn"), average * 1.2, 0.005 + 1e-9);
        EXPECT_NEAR(rs.number("SellingPriceOut"), average * 1.3, 0.005 + 1e-9);
    }
    // The item's stock-card rows of the code at the location: item -> quantity, and the value
    // they carry (quantity x average cost) added up in `value`.
    QMap<QString, double> moved(const char *location, const char *code, double *value = nullptr)
    {
        QMap<QString, double> out;
        Recordset rs = conn().query(
            QStringLiteral("SELECT ItemID, Quantity, AverageCost FROM tbInvStockCard WHERE "
                           "LocationID = :l AND SummaryCode = :c ORDER BY ItemID"),
            {{"l", QLatin1String(location)}, {"c", QLatin1String(code)}});
        for (; !rs.isEOF(); rs.MoveNext()) {
            out[rs.text("ItemID")] += rs.number("Quantity");
            if (value)
                *value += rs.number("Quantity") * rs.number("AverageCost");
        }
        return out;
    }
};

} // namespace

// One kit assembled, one broken down after a receipt ("Convert Kit") and one transferred tagged
// to arrive in pieces: under either setting, whatever the components' packing, each road gives
// the components what assembly takes for one kit, and the kit's value goes with them.
TEST_F(KitBreakdownTest, EveryRoadBreaksAKitIntoWhatAssemblyTakes)
{
    const QMap<QString, double> oneKit{{"902", 2}, {"903", 3}};
    for (const int packing : {1, 10}) {
        for (const bool isCanConvert : {false, true}) {
            SCOPED_TRACE(QStringLiteral("packing %1, IsCanConvert %2")
                             .arg(packing)
                             .arg(isCanConvert)
                             .toStdString());
            for (const char *table :
                 {"tbInvent", "tbInvStockCard", "tbInvRRHeader", "tbInvRRDetails",
                  "tbInvKitConvert", "tbInvWithdrawHeader", "tbInvWDKitItemTransfer"})
                conn().execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
            conn().execute(QStringLiteral("UPDATE tbHospitalInfo SET IsCanConvert = :f"),
                           {{"f", isCanConvert ? 1 : 0}});
            conn().execute(QStringLiteral("UPDATE tbInvMaster SET Packing = :p WHERE ItemID IN "
                                          "('902', '903')"),
                           {{"p", packing}});

            // Assembly at the emergency room.
            stock("4", "902", 20);
            stock("4", "903", 30);
            stock("4", "901", 0);
            ASSERT_TRUE(sp_inv_AssembleKit(conn(), "4", "1", 1, "ADMIN"));
            EXPECT_EQ(moved("4", "WD"), oneKit);
            heldAt("901", 50);

            // A posted receipt of one kit at location 2, broken down.
            padsAt2();
            stock("2", "901", 1);
            conn().execute(
                QStringLiteral("INSERT INTO tbInvRRHeader (RecordNumber, SummaryCode, LocationID, "
                               "TransNum, Status) VALUES (1, 'PU', '2', 'INV-1', 'P')"));
            conn().execute(QStringLiteral("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, "
                                          "Quantity, Packing) VALUES (1, '901', 1, 1)"));
            conn().execute(
                QStringLiteral("INSERT INTO tbInvKitConvert (RecordNumber, ItemID, LocationID, "
                               "Quantity) VALUES ('1', '901', '2', 1)"));
            ASSERT_EQ(convertReceivedKits(conn(), 1, "E2"), 1);
            double kitValue = 0, partsValue = 0;
            EXPECT_EQ(moved("2", "WD", &kitValue), (QMap<QString, double>{{"901", 1}}));
            EXPECT_EQ(moved("2", "RT", &partsValue), oneKit);
            EXPECT_NEAR(kitValue, 50, 1e-6);
            EXPECT_NEAR(partsValue, kitValue, 1e-4);
            expectFirstRecord("2");

            // One kit tagged on a transfer from the warehouse to location 3.
            padsAt2();
            stock("1", "901", 1);
            conn().execute(
                QStringLiteral(
                    "INSERT INTO tbInvWithdrawHeader (RecordNumber, TransNum, LocationID, "
                    "TargetLocationID, TransDate) VALUES (7, '7-1', '1', '3', :t)"),
                {{"t", QDateTime(QDate(2026, 3, 1), QTime(8, 0))}});
            insertKitConversion(conn(), "901", "1", "3", 7, 1, "E2", 1);
            // The warehouse holds its kit at the master's, which the broken-down kit's
            // document made what the hospital holds kits at.
            const double leaving =
                StockLedger::stockCost(conn(), QStringLiteral("901"), QStringLiteral("1"));
            {
                // As the transfer's posting moves it, in its one transaction.
                Transaction posting(conn());
                for (Recordset rs = kitConversionRows(conn(), 7); !rs.isEOF(); rs.MoveNext())
                    postKitConversion(conn(), conversionRowOf(rs), isCanConvert);
                posting.commit();
            }
            kitValue = partsValue = 0;
            EXPECT_EQ(moved("1", "WD", &kitValue), (QMap<QString, double>{{"901", 1}}));
            EXPECT_EQ(moved("3", "RT", &partsValue), oneKit);
            EXPECT_NEAR(kitValue, leaving, 1e-6);
            EXPECT_NEAR(partsValue, kitValue, 1e-4);
            expectFirstRecord("3");
        }
    }
}
