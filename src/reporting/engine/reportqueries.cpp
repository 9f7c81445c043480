/*
 * Answers two database questions on the caller's connection: which sub-classes are active, and
 * which supplier a typed text means. The supplier search queries first and turns to the registered
 * lookup window only when the query does not give exactly one row. That window returns its pick
 * through the shared hand-over object, so the code found there is read back from the supplier
 * table to obtain the name.
 */
#include "reporting/engine/reportqueries.h"

#include "core/handover.h"
#include "core/listfillers.h"
#include "core/namesearch.h"
#include "platform/db/connection.h"
#include "platform/forms/windowregistry.h"

namespace
{

std::optional<SupplierChoice> supplierByCode(Connection &conn, const QString &code)
{
    const Recordset rs =
        conn.query(QStringLiteral("SELECT SupplierID, SupplierName FROM tbInvSupplier "
                                  "WHERE SupplierID = :code"),
                   {{QStringLiteral("code"), code}});
    if (rs.isEOF())
        return std::nullopt;
    return SupplierChoice{rs.text(QStringLiteral("SupplierID")),
                          rs.text(QStringLiteral("SupplierName"))};
}

} // namespace

Recordset activeSubClasses(Connection &conn)
{
    const Recordset rs =
        conn.query(QStringLiteral("SELECT COALESCE(SubClassDesc, '') AS SubClassDesc, "
                                  "COALESCE(SubClassID, '') AS SubClassID FROM tbInvSubClass "
                                  "WHERE Status = 'A' ORDER BY SubClassDesc, SubClassID"));
    Recordset out({QStringLiteral("SubClassDesc"), QStringLiteral("SubClassID")});
    // Columns are read by position, so the order in the SELECT matters: description at 0, code at
    // 1.
    for (const QVariantList &row : rs.rows())
        out.appendRow({PaddedEntry(row.at(0).toString(), row.at(1).toString()), row.at(1)});
    return out;
}

std::optional<SupplierChoice> SearchSupplier(Connection &conn, const QString &text)
{
    const QString typed = text.trimmed();
    // The text's form picks the condition: "1042" must equal SupplierID, while "acme" is searched
    // for within SupplierName. Empty text does not read as a number and so takes the name path.
    bool numeric = false;
    typed.toDouble(&numeric);
    // Two rows are enough to know that the typed text does not name one supplier.
    const Recordset rs =
        conn.query(QStringLiteral("SELECT SupplierID, SupplierName FROM tbInvSupplier "
                                  "WHERE (Status IS NULL OR Status <> 'I') AND ") +
                       (numeric ? QStringLiteral("SupplierID = :text")
                                : namesearch::condition(conn, QStringLiteral("SupplierName"),
                                                        QStringLiteral("text"))) +
                       QStringLiteral(" ORDER BY SupplierName LIMIT 2"),
                   {{QStringLiteral("text"), numeric ? typed : namesearch::holding(conn, typed)}});
    if (rs.RecordCount() == 1)
        return SupplierChoice{rs.text(QStringLiteral("SupplierID")),
                              rs.text(QStringLiteral("SupplierName"))};
    if (!WindowRegistry::has(QStringLiteral("frmLookup")))
        return std::nullopt;
    QWidget *lookup = WindowRegistry::instance(QStringLiteral("frmLookup"));
    WindowRegistry::setProperty(lookup, "LookupType", 1);
    WindowRegistry::setProperty(lookup, "SearchString", typed);
    // Cleared before the dialog runs, since a result left by an earlier lookup would otherwise
    // pass for a pick when the user closes it without choosing.
    handOver().LookupResult.clear();
    WindowRegistry::execModal(lookup);
    const QString code = handOver().LookupResult.toString().trimmed();
    if (code.isEmpty())
        return std::nullopt;
    return supplierByCode(conn, code);
}
