#include "core/windowqueries.h"

#include "platform/db/connection.h"

Recordset listEmployees(Connection &conn, const QString &searchText, bool everyone)
{
    return everyone ? listAllEmployees(conn, searchText) : listActiveEmployees(conn, searchText);
}

Recordset itemTransferLocations(Connection &conn, const QString &itemId)
{
    // The blanks are added here rather than in SQL: the engines spell "100 blanks" differently.
    const Recordset rs = conn.query(
        QStringLiteral("SELECT DISTINCT c.Location, c.LocationID FROM tbInvent a "
                       "LEFT JOIN tbInvMaster b ON a.ItemID = b.ItemID "
                       "JOIN tbInvLocation c ON a.LocationID = c.LocationID "
                       "WHERE a.ItemID = :item AND COALESCE(a.ItemStatus, 0) <> 1 "
                       "AND COALESCE(b.ItemStatus, 0) <> 1 AND COALESCE(c.Status, 'A') <> 'I' "
                       "AND (c.isDispensingArea = 0 OR c.isWarehouse = 0) "
                       "ORDER BY c.Location, c.LocationID"),
        {{QStringLiteral("item"), itemId}});
    Recordset entries(QStringList{QStringLiteral("Location"), QStringLiteral("LocationID")});
    const QString blanks(100, QLatin1Char(' '));
    for (const QVariantList &row : rs.rows()) {
        const QString code = row.value(1).toString();
        entries.appendRow({row.value(0).toString() + blanks + code, code});
    }
    return entries;
}

Recordset hospitalInfoRow(Connection &conn)
{
    return conn.query(QStringLiteral("SELECT * FROM tbHospitalInfo LIMIT 1"));
}

std::optional<double> merovanMarkup(Connection &conn)
{
    const Recordset rs = conn.query(
        QStringLiteral("SELECT COALESCE(Markup, 0) AS Markup FROM tbPharmaMerovanMarkup LIMIT 1"));
    if (rs.isEOF())
        return std::nullopt;
    return rs.number(QStringLiteral("Markup"));
}

std::optional<bool> switchSetting(Connection &conn, const QString &key)
{
    const Recordset rs =
        conn.query(QStringLiteral("SELECT COALESCE(KeyValue, 0) AS KeyValue FROM tbInvSwitch "
                                  "WHERE IDKey = :key"),
                   {{QStringLiteral("key"), key}});
    if (rs.isEOF())
        return std::nullopt;
    return rs.flag(QStringLiteral("KeyValue"));
}

namespace
{

void writeSwitch(Connection &conn, const QString &key, bool on)
{
    const Params p{{QStringLiteral("key"), key}, {QStringLiteral("value"), on ? 1 : 0}};
    // A switch row that was never made would otherwise swallow the user's choice.
    if (conn.execute(QStringLiteral("UPDATE tbInvSwitch SET KeyValue = :value WHERE IDKey = :key"),
                     p) == 0)
        conn.execute(
            QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES (:key, :value)"), p);
}

} // namespace

void saveSystemSettings(Connection &conn, const SystemSettingsWrite &values)
{
    Transaction tx(conn);
    updateHospitalInfo(conn, values.hospital);
    tagSignatories(conn, {.ReceivingOfficerID = values.receivingOfficerID,
                          .ValidatingOfficerID = values.validatingOfficerID});

    writeSwitch(conn, QStringLiteral("119"), values.vatInpatient);
    writeSwitch(conn, QStringLiteral("120"), values.vatOutpatient);

    if (values.merovanMarkup)
        conn.execute(QStringLiteral("UPDATE tbPharmaMerovanMarkup SET Markup = :markup"),
                     {{QStringLiteral("markup"), *values.merovanMarkup}});
    tx.commit();
}
