/*
 * Reads and changes request orders, which are stored as one row per item under a shared document
 * number, so that a state such as posted or deleted is written to all rows of the number. The
 * changing functions open a transaction, read the posted state inside it and return an ROChange
 * before writing when that state forbids the change. Their updates raise RowVersion, which lets a
 * save that carries an older loaded version be refused. Printing picks a report form by the
 * order's type.
 */
#include "requisitions/requestorders.h"

#include "platform/db/connection.h"

// A line of 10 with 4 taken by requisitions is open (10 > 4); once another 6 are taken it is not
// (10 > 10 fails). Cancelled requisitions, status D, give their quantity back. Status P has to be
// excluded separately: consolidation can join several document numbers into one DocNum, which then
// no longer equals a single order's number.
bool requestOrdersOpen(Connection &conn)
{
    return conn.scalar(
                   QStringLiteral(
                       "SELECT COUNT(*) FROM tbInvRequestOrder a WHERE a.isPosted = 1 AND "
                       "COALESCE(a.ReqType, 0) NOT IN (1, 3) AND COALESCE(a.Status, '') NOT IN "
                       "('P', 'D') AND a.Qty > COALESCE((SELECT SUM(d.Qty) FROM tbInvRIVDetails d "
                       "JOIN tbInvRIVHeader h ON h.RecordNumber = d.RecordNumber WHERE d.DocNum = "
                       "a.DocumentNumber AND d.ItemID = a.ItemID AND h.OrderStatus <> 'D'), 0)"),
                   {}, 0)
               .toLongLong() > 0;
}

#include "core/hospital.h"
#include "core/lookups.h"
#include "core/recordversions.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "platform/forms/hourglass.h"
#include "reporting/engine/reportengine.h"

Recordset listRequestOrders(Connection &conn, const QDate &month, const QString &search)
{
    // Only the year and month of the argument count: any day in December gives 1 December up to 1
    // January of the next year, so times late on the last day are still included.
    const QDate first(month.year(), month.month(), 1);
    return conn.query(
        QStringLiteral(
            "SELECT a.DocumentNumber, MAX(b.Location) AS SourceLocation, MAX(c.Location) AS "
            "TargetLocation, SUM(a.TotalCost) AS TotalAmount, COALESCE(MAX(CAST(a.isPosted AS "
            "INTEGER)), 0) AS isPosted FROM tbInvRequestOrder a LEFT JOIN tbInvLocation b ON "
            "b.LocationID = a.LocationID LEFT JOIN tbInvLocation c ON c.LocationID = "
            "a.TargetLocationID WHERE ") +
            textPosition(conn, QStringLiteral(":search"), QStringLiteral("a.DocumentNumber")) +
            QStringLiteral(" > 0 AND a.TransDate >= :from AND a.TransDate < :to AND "
                           "COALESCE(a.Status, '') <> 'D' GROUP BY a.DocumentNumber ORDER BY "
                           "a.DocumentNumber"),
        {{QStringLiteral("search"), search.trimmed()},
         {QStringLiteral("from"), QDateTime(first, QTime(0, 0))},
         {QStringLiteral("to"), QDateTime(first.addMonths(1), QTime(0, 0))}});
}

// One posted line is enough to make the whole order posted. An unknown number has no lines and so
// counts as unposted.
bool isRequestOrderPosted(Connection &conn, const QString &documentNumber)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvRequestOrder WHERE "
                                      "DocumentNumber = :doc AND isPosted = 1"),
                       {{QStringLiteral("doc"), documentNumber}}, 0)
               .toLongLong() > 0;
}

ROChange setRequestOrderPosted(Connection &conn, const QString &documentNumber, bool post)
{
    Transaction tx(conn);
    const bool posted = isRequestOrderPosted(conn, documentNumber);
    // An order already in the wanted state is reported, not written again, so its RowVersion stays
    // as it was and no open dialog becomes stale for nothing.
    if (posted == post)
        return posted ? ROChange::Posted : ROChange::NotPosted;
    conn.execute(
        QStringLiteral("UPDATE tbInvRequestOrder SET isPosted = :posted, RowVersion = RowVersion "
                       "+ 1 WHERE "
                       "DocumentNumber = :doc"),
        {{QStringLiteral("posted"), post ? 1 : 0}, {QStringLiteral("doc"), documentNumber}});
    tx.commit();
    return ROChange::Done;
}

ROChange deleteRequestOrder(Connection &conn, const QString &documentNumber,
                            const QString &employeeCode)
{
    // The rows stay in the table with Status D; the list and the open-order check leave them out
    // by that status.
    Transaction tx(conn);
    if (isRequestOrderPosted(conn, documentNumber))
        return ROChange::Posted;
    conn.execute(QStringLiteral("UPDATE tbInvRequestOrder SET Status = 'D', RowVersion = "
                                "RowVersion + 1, ProcessDate = :now, "
                                "ProcessBy = :user WHERE DocumentNumber = :doc"),
                 {{QStringLiteral("now"), QDateTime::currentDateTime()},
                  {QStringLiteral("user"), employeeCode},
                  {QStringLiteral("doc"), documentNumber}});
    tx.commit();
    return ROChange::Done;
}

Recordset requestOrderLines(Connection &conn, const QString &documentNumber)
{
    // Each COALESCE keeps the joined name from becoming NULL when one part is missing or the item
    // has no master row. ORDER BY 2 sorts by that joined name, and the item code settles equal
    // names.
    return conn.query(
        QStringLiteral(
            "SELECT a.ItemID AS itemid, COALESCE(b.ItemName, '') || COALESCE(b.ItemDesc, "
            "'') AS ItemName, a.Qty, a.UnitCost, a.TotalCost FROM tbInvRequestOrder a "
            "LEFT JOIN tbInvMaster b ON b.ItemID = a.ItemID WHERE a.DocumentNumber = "
            ":doc ORDER BY 2, a.ItemID"),
        {{QStringLiteral("doc"), documentNumber}});
}

ROChange saveRequestOrderLines(Connection &conn, const QString &documentNumber,
                               const QList<ROLineQuantity> &lines,
                               std::optional<qint64> loadedVersion)
{
    Transaction tx(conn);
    if (isRequestOrderPosted(conn, documentNumber))
        return ROChange::Posted;
    // The version is claimed before the updates, because they raise RowVersion themselves. Without
    // a loaded version this check is skipped and the quantities overwrite whatever is stored.
    if (loadedVersion)
        rowversion::claimLines(conn, recordversions::requestOrder(documentNumber), *loadedVersion);
    // TotalCost is stored as the caller gives it and is not worked out from the quantity here. An
    // item that is not on the order updates no row.
    for (const ROLineQuantity &line : lines)
        conn.execute(QStringLiteral("UPDATE tbInvRequestOrder SET Qty = :qty, TotalCost = :total, "
                                    "RowVersion = RowVersion + 1 "
                                    "WHERE DocumentNumber = :doc AND ItemID = :item"),
                     {{QStringLiteral("qty"), line.Qty},
                      {QStringLiteral("total"), line.TotalCost},
                      {QStringLiteral("doc"), documentNumber},
                      {QStringLiteral("item"), line.ItemID}});
    tx.commit();
    return ROChange::Done;
}

qint64 requestOrderVersion(Connection &conn, const QString &documentNumber)
{
    // Reading this before the lines matters: if someone saves in between, the dialog holds new
    // lines with an old version and its save is refused, whereas the other order would let it pass
    // as current.
    return rowversion::readLines(conn, recordversions::requestOrder(documentNumber));
}

QString requestOrderRemarks(Connection &conn, const QString &documentNumber)
{
    const Recordset rs = conn.query(
        QStringLiteral("SELECT Remarks FROM tbInvRequestOrder WHERE DocumentNumber = :doc ORDER BY "
                       "ItemID LIMIT 1"),
        {{QStringLiteral("doc"), documentNumber.trimmed()}});
    return rs.isEOF() ? QString() : rs.text(QStringLiteral("Remarks"));
}

void PrintRequestOrder(const QString &documentNumber)
{
    Hourglass busy;
    const qint16 type = GetRequestOrderType(session().connection(), true, documentNumber);
    const QString name = hospital().HospitalName;
    const QString address = hospital().HospitalAddress;
    QString file;
    QVariantList values{name, address, documentNumber};
    QString caption = QStringLiteral("Request Order");
    switch (type) {
    case 0:
        file = QStringLiteral("RequestOrder.rpt");
        break;
    case 1:
        file = QStringLiteral("RequestOrder_ConsignmentOrder.rpt");
        break;
    // This form takes the document number as its only parameter, so the hospital's name and
    // address are dropped from the values.
    case 2:
        file = QStringLiteral("RequestOrder_WUKTZ.rpt");
        values = {documentNumber};
        caption = QStringLiteral("WUKTZ");
        break;
    case 3:
        file = QStringLiteral("RequestOrder_OrderForm.rpt");
        break;
    default:
        return;
    }
    OpenMainReport(GetReportPath(file), values);
    ShowReportViewer(false, caption, true);
}
