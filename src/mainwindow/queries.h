#pragma once

#include "platform/db/recordset.h"

#include <QString>

class Connection;

// The statements the main window and its small windows run. Each runs on the given connection
// and lets database errors reach the caller.

// The active locations by name: columns LocationID and Location.
Recordset activeLocations(Connection &conn);
// Runs a statement typed by the user in the query window. `returnsRows` tells whether it gave a
// result set (a SELECT), as against a statement that only changed data.
Recordset runTypedStatement(Connection &conn, const QString &sql, bool &returnsRows);
