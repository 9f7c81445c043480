#pragma once

#include "platform/db/recordset.h"

#include <QString>

class Connection;

// The statements the main window and its small windows run. Each runs on the given connection
// and lets database errors reach the caller.

// Whether purchase requisitions wait to be posted (sp_Inv_CheckRIVRequests).
bool pendingRequisitionsExist(Connection &conn);
// Whether items are at or below their reorder level at the user's locations
// (sp_Inv_checkForOrder, the employee code given to its "@USERID" parameter).
bool itemsForOrderExist(Connection &conn, const QString &employeeCode);
// Whether stock at the user's locations has expired or expires soon (sp_Inv_ExpiryAlert).
bool expiringItemsExist(Connection &conn, const QString &employeeCode);
// The saying of the day: columns Saying, Saying2 and verse; no row when there is none.
Recordset sayingOfTheDay(Connection &conn);
// The active locations by name: columns LocationID and Location.
Recordset activeLocations(Connection &conn);
// Runs a statement typed by the user in the query window. `returnsRows` tells whether it gave a
// result set (a SELECT), as against a statement that only changed data.
Recordset runTypedStatement(Connection &conn, const QString &sql, bool &returnsRows);
