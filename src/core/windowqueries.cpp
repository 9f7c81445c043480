#include "core/windowqueries.h"

#include "platform/db/connection.h"
#include "platform/db/procedures.h"

Recordset listEmployees(Connection &conn, const QString &searchText, bool everyone)
{
    Command cmd(conn, everyone ? QStringLiteral("sp_Inv_ListALLEmployees")
                               : QStringLiteral("sp_Inv_ListEmployees"));
    cmd.setPositional({searchText});
    return cmd.Execute();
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
    const HospitalSettings &h = values.hospital;
    Command hospital(conn, QStringLiteral("sp_Inv_UpdateHospitalInfo"));
    hospital.setPositional({h.POMonthsToDeliver, h.MinimumOrAverage ? 1 : 0, h.SSL,
                            h.isListCost ? 1 : 0, h.IsCanConvert ? 1 : 0, h.DOHUserName,
                            h.DOHPassword, h.ForOrderRounding, h.NumOfMonths,
                            h.PostingDateInterval});
    hospital.Execute();

    Command signatories(conn, QStringLiteral("sp_Inv_TagSignatories"));
    signatories.setPositional({values.receivingOfficerID, values.validatingOfficerID});
    signatories.Execute();

    writeSwitch(conn, QStringLiteral("119"), values.vatInpatient);
    writeSwitch(conn, QStringLiteral("120"), values.vatOutpatient);

    if (values.merovanMarkup)
        conn.execute(QStringLiteral("UPDATE tbPharmaMerovanMarkup SET Markup = :markup"),
                     {{QStringLiteral("markup"), *values.merovanMarkup}});
    tx.commit();
}
