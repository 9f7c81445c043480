/*
 * Asks the user to confirm, then has a stored procedure in the database rebuild an item's stock
 * balances. One command calls its procedure directly over a start and end date; the other goes
 * through ExecUpdateBalance from a start date on and leaves a user log entry. A false result means
 * no procedure was run, while a database error leaves as an exception, before the completion
 * message.
 */
#include "stock/card/stockcardrecompute.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/userlog.h"
#include "platform/db/procedures.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"

namespace
{

const QString kQuestion =
    QStringLiteral("This procedure may take some time. Do you still wish to continue?");
const QString kCompleted = QStringLiteral("Stock card balance update has been completed.");

} // namespace

bool computeBalanceOffered(const QString &locationCode)
{
    return locationCode.trimmed() == QLatin1String("18") &&
           hospital().ClientName == QLatin1String("KJWZQ");
}

bool Check_ADTrans(const QStringList &listedCodes)
{
    // The match is exact, so "ad" or "AD " is not found, unlike StockLedger::ruleFor, which trims
    // and ignores case. An empty list gives false.
    for (const QString &code : listedCodes)
        if (code == QLatin1String("AD"))
            return true;
    return false;
}

void ExecUpdateBalance(Connection &conn, const QString &itemId, const QString &locationId,
                       const QDate &from)
{
    reraiseOnError(QStringLiteral("prjStockroom.frmStockCard.ExecUpdateBalance"), [&](Proc &p) {
        p.line(100);
        // Both procedures must accept the same three named parameters, since only the name depends
        // on the hospital.
        Command cmd(conn, hospital().ClientName == QLatin1String("DXQVN")
                              ? QStringLiteral("sp_Inv_ComputeStockCardBalance")
                              : QStringLiteral("sp_Inv_UpdateBalance"));
        p.line(102);
        cmd.set(QStringLiteral("@ITEMID"), itemId)
            .set(QStringLiteral("@LOCATIONID"), locationId)
            .set(QStringLiteral("@DATTRANSDATE"), from);
        p.line(104);
        cmd.Execute();
    });
}

bool computeStockCardBalance(Connection &conn, const QStringList &listedCodes,
                             const QString &itemCode, const QString &locationCode,
                             const QDate &start, const QDate &end)
{
    // Tested first, so the refusal appears even when the item code is blank.
    if (Check_ADTrans(listedCodes)) {
        Msg::information(
            QStringLiteral("There is Adjustments made w/in the specific range of Transaction.\r\n"
                           "Program doesn't allow to Re-compute of stock."),
            QStringLiteral("MESSAGE"));
        return false;
    }
    if (itemCode.trimmed().isEmpty() || !Msg::yesNo(kQuestion))
        return false;
    {
        // The inner block ends the hourglass before the completion message opens.
        Hourglass busy;
        // Values bind by position: location before item, then the dates as text such as
        // 2024-03-05.
        Command(conn, QStringLiteral("sp_Recompute_StockOnHand"))
            .setPositional({locationCode.trimmed(), itemCode.trimmed(),
                            start.toString(QStringLiteral("yyyy-MM-dd")),
                            end.toString(QStringLiteral("yyyy-MM-dd"))})
            .Execute();
    }
    Msg::information(kCompleted, QStringLiteral("MESSAGE"));
    return true;
}

bool recomputeStockCardBalance(Connection &conn, const QString &itemCodeText,
                               const QString &locationCode, const QDate &start)
{
    if (itemCodeText.trimmed().isEmpty() || !Msg::yesNo(kQuestion))
        return false;
    {
        Hourglass busy;
        ExecUpdateBalance(conn, itemCodeText.trimmed(), locationCode.trimmed(), start);
    }
    Msg::information(kCompleted, QStringLiteral("MESSAGE"));
    // Reached only after ExecUpdateBalance returned without throwing; the item code is logged
    // untrimmed.
    SaveUserLog(QStringLiteral("Recompute Balance. ItemID# : ") + itemCodeText +
                QStringLiteral(" on Location : ") + locationCode.trimmed());
    return true;
}
