#include "core/valuesettings.h"

#include "platform/db/connection.h"

namespace valuesettings
{

ValueSettings read(Connection &conn)
{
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
    out.RRDecimalPoint = out.IsRRDecimal ? int(rs.integer(QStringLiteral("RRDecimalPoint"))) : 0;
    out.switch110 = flag("S110");
    out.switch114 = flag("S114");
    out.switch115 = flag("S115");
    out.switch215 = flag("S215");
    return out;
}

} // namespace valuesettings
