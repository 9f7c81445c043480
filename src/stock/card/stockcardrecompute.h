#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class Connection;

// The two recomputation commands of the stock card window, without the window: it passes what
// it shows (item code box, location code, period, the codes of the listed rows) and lists again
// when a command answers true. Messages go through the message service; the commands' own
// failures reach the window's event handler (cmdCompute_Bal_Click, cmdRecompute_Click).

// Whether "&Compute Balance" is offered (and "&Recompute Balance" disabled) at the location.
bool computeBalanceOffered(const QString &locationCode);

// Check_ADTrans: whether a count adjustment ("AD") is among the listed rows' movement codes.
bool Check_ADTrans(const QStringList &listedCodes);

// Rebuilds the item's balances at the location from `from`, with the procedure this hospital's
// database uses. Errors are raised again from prjStockroom.frmStockCard.ExecUpdateBalance.
void ExecUpdateBalance(Connection &conn, const QString &itemId, const QString &locationId,
                       const QDate &from);

// cmdCompute_Bal: refused with a message when the listing holds a count adjustment; otherwise,
// after the user's Yes, rebuilds the balances of the period. True when it did.
bool computeStockCardBalance(Connection &conn, const QStringList &listedCodes,
                             const QString &itemCode, const QString &locationCode,
                             const QDate &start, const QDate &end);

// cmdRecompute: after the user's Yes, rebuilds the balances from the start date and logs it.
// `itemCodeText` is the item code box's text as typed. True when it did.
bool recomputeStockCardBalance(Connection &conn, const QString &itemCodeText,
                               const QString &locationCode, const QDate &start);
