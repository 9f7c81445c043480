/*
 * Reads document headers and quantity procedures to tell whether a number is in use and how much
 * of an item has been handled. The receiving and withdrawal checks share one reduction of their
 * rows to none, open or finished, and each gives that result its own meaning. The quantity lookup
 * instead picks one source by mode, client and switch. No state is kept between calls, so each
 * answer reflects the database at that moment.
 */
#include "core/statuschecks.h"

#include "core/clientprofile.h"
#include "core/clsinvswitches.h"
#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/procedures.h"
#include "platform/db/connection.h"

namespace
{

// 1 when any row is still open, 2 when every row has a status, 0 without rows.
int statusOfRows(const Recordset &rs)
{
    if (rs.isEOF())
        return 0;
    // Stepping moves the cursor, so the loop works on its own copy of the const recordset. A
    // single row with an empty status settles the answer at 1, however many finished rows surround
    // it.
    for (Recordset r = rs; !r.isEOF(); r.MoveNext()) {
        if (r.text(QStringLiteral("Status")).isEmpty())
            return 1;
    }
    return 2;
}

} // namespace

int PurchaseRecordStatus(Connection &conn, const QString &documentNumber,
                         const QString &supplierCode, qint16 purchaseType,
                         const QString &locationCode)
{
    Q_UNUSED(locationCode)
    int status = 0;
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.PurchaseRecordStatus"), [&](Proc &p) {
        p.line(100);
        // This return leaves only the lambda; the function then gives the status as initialised,
        // 0.
        if (!IsSwitchOn(conn, QStringLiteral("94")) || documentNumber.isEmpty())
            return;
        p.line(102);
        status = statusOfRows(conn.query(
            QStringLiteral("SELECT Status FROM tbInvRRHeader "
                           "WHERE SupplierID = :supplier AND TransNum = :doc AND PU_ID = :type"),
            {{QStringLiteral("supplier"), supplierCode},
             {QStringLiteral("doc"), documentNumber},
             {QStringLiteral("type"), int(purchaseType)}}));
    });
    return status;
}

int PurchaseRecordStatusByLocation(Connection &conn, const QString &documentNumber,
                                   const QString &supplierCode, qint16 purchaseType,
                                   const QString &locationCode)
{
    // An empty number stops here, so header rows stored without a number cannot be taken for a
    // match.
    if (documentNumber.isEmpty())
        return 0;
    return statusOfRows(conn.query(
        QStringLiteral("SELECT Status FROM tbInvRRHeader WHERE LocationID = :location "
                       "AND SupplierID = :supplier AND TransNum = :doc AND PU_ID = :type"),
        {{QStringLiteral("location"), locationCode},
         {QStringLiteral("supplier"), supplierCode},
         {QStringLiteral("doc"), documentNumber},
         {QStringLiteral("type"), int(purchaseType)}}));
}

bool WithdrawalStatus(Connection &conn, const QString &documentNumber)
{
    if (documentNumber.isEmpty())
        return true;
    const Recordset rs =
        conn.query(QStringLiteral("SELECT Status FROM tbInvWithdrawHeader WHERE TransNum = :doc"),
                   {{QStringLiteral("doc"), documentNumber}});
    // Both 0 and 2 become true, so a number with no header row counts as not open, just like a
    // finished one.
    return statusOfRows(rs) != 1;
}

bool IsAPPPosted(Connection &conn, double recordNumber)
{
    const Recordset rs = conn.query(
        QStringLiteral("SELECT Status FROM tbInvAPPHeader WHERE RecordNumber = :record LIMIT 1"),
        {{QStringLiteral("record"), recordNumber}});
    // The row test comes first: a record number that is not found gives false, the same answer as
    // a plan with another status.
    return !rs.isEOF() && rs.text(QStringLiteral("Status")) == QLatin1String("P");
}

double GetQuantityPurchasedOrOrdered(Connection &conn, const QString &itemCode,
                                     const QString &documentNumber, const QString &locationCode,
                                     const QString &summaryCode, qint16 mode, qint32 sequenceNumber,
                                     const QVariant &rrNumber, const QVariant &poNumber)
{
    // Mode 1 is settled here by rrNumber, without regard to the order number, the sequence number
    // or the client.
    if (mode == 1) {
        return getFromStockItemPurchased(conn, {.ItemID = itemCode,
                                                .DocNum = documentNumber,
                                                .LocationID = locationCode,
                                                .SummaryCode = summaryCode,
                                                .RRNumber = rrNumber.toString()})
            .value_or(0);
    }
    // The first matching rule decides: for a client that counts by sequence number, switch 238 is
    // not consulted. Two lines of one order for the same item are told apart by the sequence
    // number, which the later lookups do not take.
    if (ClientProfile::current().orderedQuantityBySequence()) {
        return getFromStockItemPOedMultiple(conn, {.ItemID = itemCode,
                                                   .DocNum = documentNumber,
                                                   .LocationID = locationCode,
                                                   .SummaryCode = summaryCode,
                                                   .SequenceNumber = sequenceNumber})
            .value_or(0);
    }
    if (hospital().InvSwitches.Switch238()) {
        // This only asks whether the item has a line under that order; the quantity itself comes
        // from the procedure below. Document and location are not part of the test. When no line
        // is found, control falls through to the plain order lookup at the end.
        const bool beingReceived =
            !conn.query(QStringLiteral("SELECT Quantity FROM tbInvRRDumpDetails "
                                       "WHERE ItemID = :item AND PONumber = :po LIMIT 1"),
                        {{QStringLiteral("item"), itemCode},
                         {QStringLiteral("po"), poNumber.toString()}})
                 .isEOF();
        if (beingReceived) {
            // A missing quantity becomes 0 here and does not fall back to the plain order lookup,
            // because the line's existence has already chosen this source.
            return rrDumpDetailsQuantity(conn, {.ItemID = itemCode,
                                                .DocNum = documentNumber,
                                                .SummaryCode = summaryCode,
                                                .LocationID = locationCode,
                                                .PONumber = poNumber.toString()})
                .value_or(0);
        }
    }
    return getFromStockItemPOed(conn, {.ItemID = itemCode,
                                       .DocNum = documentNumber,
                                       .LocationID = locationCode,
                                       .SummaryCode = summaryCode})
        .value_or(0);
}

QString POExists(Connection &conn, const QString &poNumber)
{
    if (poNumber.isEmpty())
        return poNumber;
    const Recordset rs = conn.query(
        QStringLiteral("SELECT PONumber FROM tbInvPOHeader WHERE PONumber = :po LIMIT 1"),
        {{QStringLiteral("po"), poNumber}});
    // An unknown number comes back unchanged, so a result equal to the argument does not prove
    // that the order exists.
    return rs.isEOF() ? poNumber : rs.text(QStringLiteral("PONumber"));
}
