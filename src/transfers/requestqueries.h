#pragma once

#include "platform/db/recordset.h"

#include <QString>

class Connection;

// The inventory requests and returns that the requesting departments' module writes
// (tbInvWithdrawRequest), as the transfers made from them pick them. The main window's alerts
// reach the lists by their procedure names.
namespace Transfers
{

// The declared size of the employee parameter of sp_Inv_ListofWithdrawalRequest: a longer code
// is cut to it.
constexpr int kWithdrawalRequestEmployeeIdSize = 20;

struct WithdrawalRequestQuery {
    QString Status; // empty: the pending ones
    QString EmployeeID;
    QString DocumentNumber; // a LIKE pattern; empty: any
    QString SpecialAreas;   // taken, but the data do not tell special areas apart
    QString LocationID;     // a LIKE pattern; empty: any
};
// sp_Inv_ListofWithdrawalRequest: verified inventory requests not yet taken into a transfer,
// by document, at the locations the employee may work in: Document Number, Target Location,
// Source Location, Transaction Date, Request By.
Recordset listOfWithdrawalRequest(Connection &conn, const WithdrawalRequestQuery &query);

struct WithdrawalReturnQuery {
    QString Status; // empty: the pending ones
    QString EmployeeID;
    QString DocumentNumber; // a LIKE pattern; empty: any
};
// sp_Inv_ListofWithdrawalReturn: the same for inventory returns, with the same columns.
Recordset listOfWithdrawalReturn(Connection &conn, const WithdrawalReturnQuery &query);

// Registers the two lists under their procedure names.
void registerRequestListProcedures();

} // namespace Transfers
