/*
 * Runs the SQL behind one item's row at a location, the price-change record and a location's
 * master list, and registers each of the three under a procedure name. A caller that has only a
 * name reaches the same functions through the registry, where a small lambda reads the named
 * inputs, converts them and passes on the call's own connection. The two reads give back a
 * Recordset, while the insert gives back nothing. No transaction is begun or committed here, so
 * each statement belongs to whatever the caller has open on that connection. Registration has to
 * run before a procedure can be called by its name.
 */
#include "masterdata/itemlocation/procedures.h"

#include "platform/base/clock.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"

// Runs one query and copies its rows into a second Recordset that has one more column, Interval,
// worked out here and not in SQL. When the item is not at the location the copy loop is not
// entered, and the caller gets an empty set that still carries the column names.
Recordset searchItemInInvent(Connection &conn, const QString &itemId, const QString &locationId)
{
    // The last receipt is the latest purchase row of the item's stock card at the location,
    // which the card's (ItemID, LocationID, TransDate) index finds without a scan.
    const QString lastReceipt =
        QStringLiteral("(SELECT S.%1 FROM tbInvStockCard S WHERE S.ItemID = A.ItemID AND "
                       "S.LocationID = A.LocationID AND S.SummaryCode = 'PU' "
                       "ORDER BY S.TransDate DESC, S.StockCardID DESC LIMIT 1)");
    // The subselect above is used twice, with TransDate for %1 and Quantity for %2. Both copies
    // sort alike, with StockCardID settling equal dates, so the date and the quantity come from
    // the same stock card row. The inner join drops a row whose item has no master record, while a
    // missing unit or hospital row only leaves its columns null. tbHospitalInfo is joined on 1 =
    // 1, so the promise of one row at most holds as long as that table has no second row.
    const QString sql =
        QStringLiteral(
            "SELECT A.LocationID AS \"LocationID\", A.ItemID AS \"ItemID\", "
            "A.Markup_In AS \"Markup_In\", A.Markup_Out AS \"MarkUp_Out\", "
            "COALESCE(A.OnHand, 0) * COALESCE((SELECT V.AverageCost FROM vwInvStockCost V WHERE "
            "V.LocationID = A.LocationID AND V.ItemID = A.ItemID), 0) AS \"NetAmount\", "
            "A.OnHand AS \"OnHand\", M.KitID AS \"KitID\", 0 AS \"OnOrder\", "
            "A.SellingPriceIn AS \"SellingPriceIn\", A.SellingPriceOut AS \"SellingPriceOut\", "
            "A.ItemStatus AS \"ItemStatus\", A.MinStockLevel AS \"MinStockLevel\", "
            "A.MaxStockLevel AS \"MaxStocklevel\", A.AveConsumption AS \"AveConsumption\", "
            "A.LastZevororozCount AS \"LastZevororozCount\", A.ExpiryDate AS \"ExpiryDate\", "
            "COALESCE(A.GLCode, M.GLCode) AS \"NewGLCode\", "
            "H.POMonthsToDeliver AS \"POMonthsToDeliver\", "
            "COALESCE(H.MinimumOrAverage, 0) AS \"MinimumOrAverage\", '' AS \"StartDate\", "
            "'' AS \"EndDate\", COALESCE(M.ListCost, 0) AS \"ListCost\", "
            "COALESCE(M.UnitOfMeasureID, 0) AS \"UnitOfMeasureID\", "
            "U.UnitOfMeasure AS \"UnitOfMeasure\", %1 AS \"Last DDate\", "
            "COALESCE(%2, 0) AS \"Last Qty\", COALESCE(M.Packing, 0) AS \"Packing\", "
            "COALESCE(A.isFloor, 0) AS \"IsFloor\", COALESCE(A.isCeiling, 0) AS \"IsCeiling\", "
            "COALESCE(A.Floor, 0) AS \"Floor\", COALESCE(A.Ceiling, 0) AS \"Ceiling\", "
            "COALESCE(A.isADSStock, 0) AS \"IsADSStock\", COALESCE(A.ADSStock, 0) AS \"ADSStock\", "
            "A.TransCode AS \"Transcode\", A.WithVAT AS \"WithVAT\", "
            "COALESCE(A.ListCost, 0) AS \"Co. ListCost\", "
            "COALESCE(A.ListCost, 0) * (1 + COALESCE(A.Markup_In, 0) / 100) AS \"Comp. Price\", "
            "A.DamagedQty AS \"DamagedQty\", A.ReservedQty AS \"ReservedQty\", "
            "A.ExpiredQty AS \"ExpiredQty\", "
            "COALESCE(A.VAMarkupIn, 0) AS \"VAMarkUpIn\", "
            "COALESCE(A.VAMarkupOut, 0) AS \"VAMarkUpOut\", "
            "COALESCE(A.VAMarkupInPrice, 0) AS \"VAMarkUpInPrice\", "
            "COALESCE(A.VAMarkupOutPrice, 0) AS \"VAMarkUpOutPrice\", "
            "COALESCE(A.HMOMarkupIn, 0) AS \"HMOMarkUpIn\", "
            "COALESCE(A.HMOMarkupOut, 0) AS \"HMOMarkUpOut\", "
            "COALESCE(A.HMOMarkupInPrice, 0) AS \"HMOMarkUpInPrice\", "
            "COALESCE(A.HMOMarkupOutPrice, 0) AS \"HMOMarkUpOutPrice\", "
            "COALESCE(M.MWP, 0) AS \"MWP\", A.MotherItemCode AS \"MotherID\", "
            "(SELECT MIN(C.ItemID) FROM tbInvent C WHERE C.LocationID = A.LocationID AND "
            "C.MotherItemCode = A.ItemID) AS \"ChildID\" "
            "FROM tbInvent A JOIN tbInvMaster M ON M.ItemID = A.ItemID "
            "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = M.UnitOfMeasureID "
            "LEFT JOIN tbHospitalInfo H ON 1 = 1 "
            "WHERE A.ItemID = :item AND A.LocationID = :location")
            .arg(lastReceipt.arg(QStringLiteral("TransDate")),
                 lastReceipt.arg(QStringLiteral("Quantity")));
    Recordset rs = conn.query(
        sql, {{QStringLiteral("item"), itemId}, {QStringLiteral("location"), locationId}});
    // The consumption interval is the days since the last receipt, counted on the workstation's
    // clock like every other "today" of the program.
    QStringList fields = rs.fields();
    // Interval goes last, so the query's own columns keep their positions, and the loop below
    // fills each row in that same order.
    fields << QStringLiteral("Interval");
    Recordset out(fields);
    for (; !rs.isEOF(); rs.MoveNext()) {
        QVariantList row;
        for (int i = 0; i < rs.fields().size(); ++i)
            row << rs.value(i);
        const QDateTime last = rs.dateTime(QStringLiteral("Last DDate"));
        // Without a valid last receipt the interval is 0, the same figure as for a receipt of
        // today. The time of day is dropped: a receipt on 1 March at 23:00 seen on 11 March at
        // 08:00 gives 10. A receipt dated after today gives a negative number.
        row << (last.isValid() ? last.date().daysTo(Clock::today()) : 0);
        out.appendRow(row);
    }
    return out;
}
void ItemLocation::insertInvChangePrice(Connection &conn, const PriceChange &change)
{
    // Each call adds a row and leaves earlier ones alone, so an item's price changes pile up in
    // the table. The time is taken here from the program's clock, since PriceChange has no field
    // for it.
    conn.execute(
        QStringLiteral("INSERT INTO tbInvChangePrice (ItemID, LocationID, ListCost, Packing, "
                       "AverageCost, Markup_Out, Markup_In, NewPriceIn, NewPriceOut, UserID, "
                       "TransDate) VALUES (:item, :location, :listCost, :packing, :averageCost, "
                       ":markupOut, :markupIn, :priceIn, :priceOut, :user, :now)"),
        {{QStringLiteral("item"), change.itemId},
         {QStringLiteral("location"), change.locationId},
         {QStringLiteral("listCost"), change.listCost},
         {QStringLiteral("packing"), change.packing},
         {QStringLiteral("averageCost"), change.averageCost},
         {QStringLiteral("markupOut"), change.markupOut},
         {QStringLiteral("markupIn"), change.markupIn},
         {QStringLiteral("priceIn"), change.newPriceIn},
         {QStringLiteral("priceOut"), change.newPriceOut},
         {QStringLiteral("user"), change.userId},
         {QStringLiteral("now"), Clock::now()}});
}

Recordset inventMasterByLocation(Connection &conn, const QString &locationId, bool inactive)
{
    // The two conditions split the location's rows without overlap. A null status needs its own
    // test, because NULL <> 1 is not true in SQL and such an item would drop out of both lists.
    // The status text is a bound value in the select list, where no column gives it a type, hence
    // the cast. ORDER BY 1 sorts on the classification after its COALESCE, so unclassified items
    // stand together under their substitute text, and ItemID settles equal names.
    return conn.query(
        QStringLiteral(
            "SELECT COALESCE(C.ItemClassificationName, '(NO CLASSIFICATION)') AS "
            "\"Classification\", A.ItemID AS \"ItemID\", M.ItemName AS \"ItemName\", "
            "M.ItemDesc AS \"ItemDesc\", U.UnitOfMeasure AS \"Unit\", M.Packing AS \"Packing\", "
            "A.Markup_In AS \"Markup_In\", A.Markup_Out AS \"Markup_Out\", "
            "A.SellingPriceIn AS \"SellingPriceIn\", A.SellingPriceOut AS \"SellingPriceOut\", "
            "COALESCE(A.MinStockLevel, 0) AS \"MinStockLevel\", "
            "COALESCE(A.MaxStockLevel, 0) AS \"MaxStockLevel\", COALESCE(A.OnHand, 0) AS "
            "\"OnHand\", CAST(:statusText AS VARCHAR(10)) AS \"StatusText\" "
            "FROM tbInvent A JOIN tbInvMaster M ON M.ItemID = A.ItemID "
            "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = M.ItemClassificationID "
            "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = M.UnitOfMeasureID "
            "WHERE A.LocationID = :location AND %1 "
            "ORDER BY 1, M.ItemName, A.ItemID")
            .arg(inactive ? QStringLiteral("A.ItemStatus = 1")
                          : QStringLiteral("(A.ItemStatus <> 1 OR A.ItemStatus IS NULL)")),
        {{QStringLiteral("location"), locationId},
         {QStringLiteral("statusText"),
          inactive ? QStringLiteral("INACTIVE") : QStringLiteral("ACTIVE")}});
}

void registerItemLocationProcedures()
{
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_RptInventMasterByLocation"),
        {QStringLiteral("@LOCATIONID"), QStringLiteral("@ITEMSTATUS")}, [](ProcedureCall &call) {
            // The status may arrive as text or as a number or boolean. QVariant::toBool takes text
            // other than empty, "0" and "false" as true, so a word such as a status name would
            // count as inactive; text therefore goes through dbvalue::toFlag. A number converts
            // directly, 1 to inactive and 0 to active, and an invalid variant gives the active
            // list.
            const QVariant status = call.input(QStringLiteral("@ITEMSTATUS"));
            const bool inactive =
                status.typeId() == QMetaType::QString ? dbvalue::toFlag(status) : status.toBool();
            return inventMasterByLocation(call.conn, call.text(QStringLiteral("@LOCATIONID")),
                                          inactive);
        });
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_SearchItem_In_Invent"),
        {QStringLiteral("@ItemID"), QStringLiteral("@LocationID")}, [](ProcedureCall &call) {
            return searchItemInInvent(call.conn, call.text(QStringLiteral("@ItemID")),
                                      call.text(QStringLiteral("@LocationID")));
        });
    ProcedureRegistry::add(QStringLiteral("sp_inv_InsertInvChangePrice"),
                           {QStringLiteral("@ItemID"), QStringLiteral("@LocationID"),
                            QStringLiteral("@ListCost"), QStringLiteral("@Packing"),
                            QStringLiteral("@AverageCost"), QStringLiteral("@Markup_Out"),
                            QStringLiteral("@Markup_In"), QStringLiteral("@NewPriceIn"),
                            QStringLiteral("@NewPriceOut"), QStringLiteral("@UserID")},
                           [](ProcedureCall &call) {
                               const auto number = [&](const char *name) {
                                   return call.input(QLatin1String(name), 0).toDouble();
                               };
                               // The fields are filled by name, so the order of the parameters,
                               // where Markup_Out stands before Markup_In, has no bearing on which
                               // value lands where.
                               ItemLocation::PriceChange change;
                               change.itemId = call.text(QStringLiteral("@ItemID"));
                               change.locationId = call.text(QStringLiteral("@LocationID"));
                               change.listCost = number("@ListCost");
                               change.packing = call.input(QStringLiteral("@Packing"), 0).toInt();
                               change.averageCost = number("@AverageCost");
                               change.markupOut = number("@Markup_Out");
                               change.markupIn = number("@Markup_In");
                               change.newPriceIn = number("@NewPriceIn");
                               change.newPriceOut = number("@NewPriceOut");
                               change.userId = call.text(QStringLiteral("@UserID"));
                               ItemLocation::insertInvChangePrice(call.conn, change);
                               // The insert has no rows to show, but the lambda must return a
                               // Recordset like the others, so it returns an empty one.
                               return Recordset();
                           });
}
