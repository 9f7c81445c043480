/*
 * Reads the settings that decide how stock is valued, and moves average costs when IsCanConvert
 * changes. canConvert and read both go through hold first, so inside a PostgreSQL transaction what
 * they return stays true until it ends. keepValueAcrossCanConvert takes no hold of its own. It
 * works on tbInvent in one direction and on tbInvMaster in the other, and must run before the new
 * setting is stored because its SQL values stock through vwInvStockCost.
 */
#include "core/valuesettings.h"

#include "core/userlog.h"
#include "platform/db/connection.h"
#include "platform/db/rowversion.h"

namespace valuesettings
{

void hold(Connection &conn)
{
    if (conn.isPostgres() && conn.transactionDepth() > 0)
        rowversion::lockKeyShared(conn, QStringLiteral("tbHospitalInfo"), QString());
}

bool canConvert(Connection &conn)
{
    hold(conn);
    // MAX makes a 1 on any hospital row count, not just one on the first row.
    return conn.scalar(QStringLiteral("SELECT MAX(IsCanConvert) FROM tbHospitalInfo"), {}, 0)
               .toInt() != 0;
}

ValueSettings read(Connection &conn)
{
    // Its own statement: the read after it takes a snapshot that holds what a save committed.
    hold(conn);
    // The key fills both %1 places, so on("110") tests the row with IDKey 110 and names its result
    // S110, the column read below.
    const auto on = [](const char *key) {
        return QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM tbInvSwitch WHERE IDKey = '%1' AND "
                              "COALESCE(KeyValue, 0) <> 0) THEN 1 ELSE 0 END AS S%1")
            .arg(QLatin1String(key));
    };
    // The hospital row the session loads is the first; IsCanConvert counts on any, as
    // vwInvStockCost reads it.
    const Recordset rs = conn.query(
        QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM tbHospitalInfo WHERE IsCanConvert "
                       "<> 0) THEN 1 ELSE 0 END AS CanConvert, (SELECT COALESCE(IsRRDecimal, 0) "
                       "FROM tbHospitalInfo LIMIT 1) AS RRDecimal, (SELECT "
                       "COALESCE(RRDecimalPoint, 0) FROM tbHospitalInfo LIMIT 1) AS "
                       "RRDecimalPoint, %1, %2, %3, %4")
            .arg(on("110"), on("114"), on("115"), on("215")));
    ValueSettings out;
    const auto flag = [&rs](const char *column) { return rs.integer(QLatin1String(column)) != 0; };
    out.IsCanConvert = flag("CanConvert");
    out.IsRRDecimal = flag("RRDecimal");
    // With the flag off the stored number is ignored: 4 decimals in the row still give 0 here.
    out.RRDecimalPoint = out.IsRRDecimal ? int(rs.integer(QStringLiteral("RRDecimalPoint"))) : 0;
    out.switch110 = flag("S110");
    out.switch114 = flag("S114");
    out.switch115 = flag("S115");
    out.switch215 = flag("S215");
    return out;
}

// Unticking, an item with 10 on hand at 2.00 and 30 at 4.00 has a value of 140 over 40, so the
// master gets 3.50.
qint64 keepValueAcrossCanConvert(Connection &conn, bool on)
{
    if (on) {
        // IS DISTINCT FROM compares NULL like a value: a location without an average takes the
        // master's, while equal or both NULL rows keep their RowVersion.
        const qint64 rows = conn.execute(
            QStringLiteral("UPDATE tbInvent SET RowVersion = tbInvent.RowVersion + 1, "
                           "AverageCost = m.AverageCost FROM tbInvMaster m WHERE m.ItemID = "
                           "tbInvent.ItemID AND tbInvent.AverageCost IS DISTINCT FROM "
                           "m.AverageCost"));
        SaveUserLog(conn, QStringLiteral("Can Convert ticked on: %1 item location(s) now hold "
                                         "their item at the item master's average cost")
                              .arg(rows));
        return rows;
    }
    // Each item's value as the locations' own averages hold it (the setting is still on), over
    // its on hand; only the items held or owed somewhere.
    const qint64 rows = conn.execute(QStringLiteral(
        "WITH v AS MATERIALIZED (SELECT i.ItemID, SUM(i.OnHand * COALESCE(c.AverageCost, 0)) AS "
        "Val, SUM(i.OnHand) AS Held FROM tbInvent i JOIN vwInvStockCost c ON c.LocationID = "
        "i.LocationID AND c.ItemID = i.ItemID WHERE i.OnHand <> 0 GROUP BY i.ItemID HAVING "
        "SUM(i.OnHand) <> 0), a AS MATERIALIZED (SELECT ItemID, Val * 1.0 / Held AS Cost FROM v "
        "WHERE Val * 1.0 / Held >= 0) UPDATE tbInvMaster SET RowVersion = RowVersion + 1, "
        "AverageCost = a.Cost FROM a WHERE tbInvMaster.ItemID = a.ItemID AND "
        "(tbInvMaster.AverageCost IS NULL OR ABS(tbInvMaster.AverageCost - a.Cost) > "
        "0.0000005)"));
    // The entry is written even when no row moved, with a count of 0.
    SaveUserLog(conn, QStringLiteral("Can Convert unticked: the item master's average cost of %1 "
                                     "item(s) is now the hospital's value over its on hand")
                          .arg(rows));
    return rows;
}

} // namespace valuesettings
