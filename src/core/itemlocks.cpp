#include "core/itemlocks.h"

#include "core/valuesettings.h"
#include "platform/db/connection.h"

namespace itemlocks
{

QString lockAtLocationsSql(const QString &rowsSql)
{
    // The count ends only when every row of its item is locked, and the master's part names the
    // count, so it runs after it: the locks follow the items' order whatever the plan. The rows
    // are read once and gathered by item, so that each item's locks cost one look at its rows.
    // The clock is read as each item's locks are held; the latest reading follows them all.
    return QStringLiteral(
               "SELECT CAST(COALESCE(MAX(clock_timestamp()), clock_timestamp()) AS "
               "TIMESTAMP) FROM (SELECT d.ItemID FROM (SELECT r.ItemID, "
               "array_agg(CAST(r.LocationID AS CITEXT)) AS Locations FROM (%1) r GROUP BY "
               "r.ItemID ORDER BY r.ItemID) d CROSS JOIN LATERAL (SELECT COUNT(*) AS n FROM "
               "(SELECT 1 FROM tbInvent i WHERE i.ItemID = d.ItemID AND i.LocationID = ANY "
               "(d.Locations) ORDER BY i.LocationID FOR NO KEY UPDATE OF i) z) k LEFT JOIN "
               "LATERAL (SELECT 1 AS x FROM tbInvMaster m WHERE m.ItemID = d.ItemID AND k.n >= 0 "
               "FOR NO KEY UPDATE) c ON TRUE ORDER BY d.ItemID) locked")
        .arg(rowsSql);
}

QDateTime lockAtLocations(Connection &conn, const QString &rowsSql, const QVariantMap &params)
{
    if (!conn.isPostgres())
        return {};
    // A save of the settings revalues every item: the settings' lock comes before any item's.
    valuesettings::hold(conn);
    return dbvalue::toDateTime(conn.scalar(lockAtLocationsSql(rowsSql), params));
}

} // namespace itemlocks
