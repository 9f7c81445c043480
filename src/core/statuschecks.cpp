#include "core/statuschecks.h"

#include "core/clsinvswitches.h"
#include "core/errorhandling.h"
#include "core/modzevororoz.h"
#include "platform/db/procedures.h"

namespace
{

Connection &conn()
{
    return *CurrentUser->SQLConnection();
}

// 1 when any row is still open, 2 when every row has a status, 0 without rows.
int statusOfRows(const Recordset &rs)
{
    if (rs.isEOF())
        return 0;
    for (Recordset r = rs; !r.isEOF(); r.MoveNext()) {
        if (r.text(QStringLiteral("Status")).isEmpty())
            return 1;
    }
    return 2;
}

double quantityOf(const Recordset &rs)
{
    if (rs.isEOF() || rs.isNull(QStringLiteral("Quantity")))
        return 0;
    return rs.number(QStringLiteral("Quantity"));
}

} // namespace

int PurchaseRecordStatus(const QString &documentNumber, const QString &supplierCode,
                         qint16 purchaseType, const QString &locationCode)
{
    Q_UNUSED(locationCode)
    int status = 0;
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.PurchaseRecordStatus"), [&](Proc &p) {
        p.line(100);
        if (!IsSwitchOn(QStringLiteral("94")) || documentNumber.isEmpty())
            return;
        p.line(102);
        status = statusOfRows(conn().query(
            QStringLiteral("SELECT Status FROM tbInvRRHeader "
                           "WHERE SupplierID = :supplier AND TransNum = :doc AND PU_ID = :type"),
            {{QStringLiteral("supplier"), supplierCode},
             {QStringLiteral("doc"), documentNumber},
             {QStringLiteral("type"), int(purchaseType)}}));
    });
    return status;
}

int PurchaseRecordStatusByLocation(const QString &documentNumber, const QString &supplierCode,
                                   qint16 purchaseType, const QString &locationCode)
{
    if (documentNumber.isEmpty())
        return 0;
    return statusOfRows(conn().query(
        QStringLiteral("SELECT Status FROM tbInvRRHeader WHERE LocationID = :location "
                       "AND SupplierID = :supplier AND TransNum = :doc AND PU_ID = :type"),
        {{QStringLiteral("location"), locationCode},
         {QStringLiteral("supplier"), supplierCode},
         {QStringLiteral("doc"), documentNumber},
         {QStringLiteral("type"), int(purchaseType)}}));
}

bool WithdrawalStatus(const QString &documentNumber)
{
    if (documentNumber.isEmpty())
        return true;
    const Recordset rs =
        conn().query(QStringLiteral("SELECT Status FROM tbInvWithdrawHeader WHERE TransNum = :doc"),
                     {{QStringLiteral("doc"), documentNumber}});
    return statusOfRows(rs) != 1;
}

bool IsAPPPosted(double recordNumber)
{
    const Recordset rs = conn().query(
        QStringLiteral("SELECT Status FROM tbInvAPPHeader WHERE RecordNumber = :record LIMIT 1"),
        {{QStringLiteral("record"), recordNumber}});
    return !rs.isEOF() && rs.text(QStringLiteral("Status")) == QLatin1String("P");
}

double GetQuantityPurchasedOrOrdered(const QString &itemCode, const QString &documentNumber,
                                     const QString &locationCode, const QString &summaryCode,
                                     qint16 mode, qint32 sequenceNumber, const QVariant &rrNumber,
                                     const QVariant &poNumber)
{
    const auto run = [&](const QString &procedure) {
        Command cmd(conn(), procedure);
        cmd.set(QStringLiteral("@ItemID"), itemCode)
            .set(QStringLiteral("@DocNum"), documentNumber)
            .set(QStringLiteral("@LocationID"), locationCode)
            .set(QStringLiteral("@SummaryCode"), summaryCode);
        return cmd;
    };
    if (mode == 1) {
        Command cmd = run(QStringLiteral("sp_Inv_GetFromStockItemPurchased"));
        cmd.set(QStringLiteral("@RRNumber"), rrNumber.toString());
        return quantityOf(cmd.Execute());
    }
    if (ClientName == QLatin1String("VOMZ")) {
        Command cmd = run(QStringLiteral("sp_Inv_GetFromStockItemPOed_Multiple"));
        cmd.set(QStringLiteral("@SequenceNumber"), sequenceNumber);
        return quantityOf(cmd.Execute());
    }
    if (InvSwitches().Switch238()) {
        const bool beingReceived =
            !conn()
                 .query(QStringLiteral("SELECT Quantity FROM tbInvRRDumpDetails "
                                       "WHERE ItemID = :item AND PONumber = :po LIMIT 1"),
                        {{QStringLiteral("item"), itemCode},
                         {QStringLiteral("po"), poNumber.toString()}})
                 .isEOF();
        if (beingReceived) {
            Command cmd = run(QStringLiteral("sp_Inv_tbInvRRDumpDetailsQTY"));
            cmd.set(QStringLiteral("@PONumber"), poNumber.toString());
            return quantityOf(cmd.Execute());
        }
    }
    return quantityOf(run(QStringLiteral("sp_Inv_GetFromStockItemPOed")).Execute());
}

QString POExists(const QString &poNumber)
{
    if (poNumber.isEmpty())
        return poNumber;
    const Recordset rs = conn().query(
        QStringLiteral("SELECT PONumber FROM tbInvPOHeader WHERE PONumber = :po LIMIT 1"),
        {{QStringLiteral("po"), poNumber}});
    return rs.isEOF() ? poNumber : rs.text(QStringLiteral("PONumber"));
}
