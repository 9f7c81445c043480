/*
 * Runs the queries behind the employee and location pickers, and loads and saves the system
 * settings. Those settings lie in three tables: tbHospitalInfo, tbInvSwitch and
 * tbPharmaMerovanMarkup. Both written and read give them under the same names, which lets save
 * compare values by name whatever table they come from. A window calls read when it opens and
 * hands that row back to save, which uses it to notice changes made elsewhere.
 */
#include "core/windowqueries.h"

#include "core/valuesettings.h"

#include "platform/base/stalerecord.h"
#include "platform/db/connection.h"

Recordset listEmployees(Connection &conn, const QString &searchText, bool everyone)
{
    return everyone ? listAllEmployees(conn, searchText) : listActiveEmployees(conn, searchText);
}

// A NULL status counts as active, for the item as for the location. An item whose master row has
// status 1 gets no location at all, while one without a master row is still listed, because of the
// LEFT JOIN.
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
        // The values follow the SELECT's order, name then code. "Main" with code "L1" becomes an
        // entry of 106 characters that ends in "L1".
        entries.appendRow({row.value(0).toString() + blanks + code, code});
    }
    return entries;
}

std::optional<double> merovanMarkup(Connection &conn)
{
    const Recordset rs = conn.query(
        QStringLiteral("SELECT COALESCE(Markup, 0) AS Markup FROM tbPharmaMerovanMarkup LIMIT 1"));
    // An empty table and a stored NULL differ here: the first gives nothing, the second 0 through
    // COALESCE.
    if (rs.isEOF())
        return std::nullopt;
    return rs.number(QStringLiteral("Markup"));
}

namespace systemsettings
{

namespace
{

const QString kSwitchIn = QStringLiteral("Switch119");
const QString kSwitchOut = QStringLiteral("Switch120");
const QString kMerovan = QStringLiteral("MerovanMarkup");

// The values as they are stored, by the names read gives them.
QVariantMap written(const Values &v)
{
    QVariantMap out = hospitalinfo::columns(v.hospital);
    // Inserting a map replaces entries of the same name, so the officers' ids given here win over
    // any from the first call.
    out.insert(hospitalinfo::columns({.ReceivingOfficerID = v.receivingOfficerID,
                                      .ValidatingOfficerID = v.validatingOfficerID}));
    out.insert(kSwitchIn, v.vatInpatient ? 1 : 0);
    out.insert(kSwitchOut, v.vatOutpatient ? 1 : 0);
    // An unset mark-up leaves its name out of the map, so save finds no change to write and the
    // stored figure stands.
    if (v.merovanMarkup)
        out.insert(kMerovan, *v.merovanMarkup);
    return out;
}

QString switchKey(const QString &name)
{
    // "Switch119" becomes "119", the IDKey in tbInvSwitch.
    return name.mid(QStringLiteral("Switch").size());
}

void writeSwitch(Connection &conn, const QString &key, const QVariant &value)
{
    const Params p{{QStringLiteral("key"), key}, {QStringLiteral("value"), value}};
    // A switch row that was never made would otherwise swallow the user's choice.
    if (conn.execute(QStringLiteral("UPDATE tbInvSwitch SET KeyValue = :value WHERE IDKey = :key"),
                     p) == 0)
        conn.execute(
            QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES (:key, :value)"), p);
}

} // namespace

Recordset read(Connection &conn)
{
    // Default values serve only for their names here. Their mark-up is unset, so its name is
    // absent and only the two switches need removing; a default mark-up would put a column that
    // belongs to another table into the SELECT below.
    QStringList fields = written(Values{}).keys();
    fields.removeOne(kSwitchIn);
    fields.removeOne(kSwitchOut);
    const Recordset hospitalRow =
        conn.query(QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) +
                   QStringLiteral(" FROM tbHospitalInfo LIMIT 1"));
    // Without a hospital row, as many empty values as there are fields keep the row in step with
    // the names appended below.
    QVariantList row =
        hospitalRow.isEOF() ? QVariantList(fields.size()) : hospitalRow.rows().first();
    for (const QString &name : {kSwitchIn, kSwitchOut}) {
        fields << name;
        row << conn.scalar(QStringLiteral("SELECT KeyValue FROM tbInvSwitch WHERE IDKey = :key"),
                           {{QStringLiteral("key"), switchKey(name)}});
    }
    fields << kMerovan;
    row << conn.scalar(QStringLiteral("SELECT Markup FROM tbPharmaMerovanMarkup LIMIT 1"));
    return Recordset(fields, {row});
}

void save(Connection &conn, const Recordset &stored, const Values &loaded, const Values &shown)
{
    // Both maps come from written, so a setting compares equal unless the user changed it,
    // whatever the database now holds.
    const QVariantMap before = written(loaded);
    const QVariantMap after = written(shown);
    Transaction tx(conn);
    // Every save of the settings takes this lock first, so the values read next stay as read
    // until this one commits.
    hospitalinfo::lock(conn);
    const Recordset now = read(conn);
    // Every changed setting is checked before anything is written.
    QVariantMap changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const QString &name = it.key();
        if (before.value(name) == it.value())
            continue;
        // The test is against the row read at opening, not against the user's choice. If a switch
        // was 0 then and another workstation has set it to 1, a user who also sets it to 1 is
        // still refused.
        if (now.value(name) != stored.value(name))
            throw StaleRecordError(QStringLiteral("System Settings"));
        changed.insert(name, it.value());
    }
    QVariantMap others;
    // take also removes the name from changed, which must hold nothing but tbHospitalInfo columns
    // when it reaches hospitalinfo::write.
    for (const QString &name : {kSwitchIn, kSwitchOut, kMerovan})
        if (changed.contains(name))
            others.insert(name, changed.take(name));
    // A change of how stock is valued moves no value: the averages follow first, under the
    // setting as it stands.
    if (const QString convert = QStringLiteral("IsCanConvert"); changed.contains(convert))
        valuesettings::keepValueAcrossCanConvert(conn, changed.value(convert).toInt() != 0);
    // The rest are the hospital row's columns.
    if (!changed.isEmpty())
        hospitalinfo::write(conn, changed);
    for (auto it = others.cbegin(); it != others.cend(); ++it) {
        if (it.key() == kMerovan)
            conn.execute(QStringLiteral("UPDATE tbPharmaMerovanMarkup SET Markup = :markup"),
                         {{QStringLiteral("markup"), it.value()}});
        else
            writeSwitch(conn, switchKey(it.key()), it.value());
    }
    // The averages moved for IsCanConvert and the setting itself become visible to others
    // together, so no posting meets one without the other.
    tx.commit();
}

} // namespace systemsettings
