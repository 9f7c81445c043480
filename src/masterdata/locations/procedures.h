#pragma once

#include "platform/db/recordset.h"

#include <QString>

class Connection;

// The stored procedures of locations and suppliers. C++ callers call these functions; each one
// is also registered under its procedure name for the callers that only have a name. Every
// function runs on the given connection and throws DbError when the database fails.

void registerLocationsProcedures();

// sp_Inv_LoadLocationWithDivision: the location's row with every column and its division's
// name as DivisionName; no row when there is none.
Recordset loadLocationWithDivision(Connection &conn, const QString &locationId);
// Zevororoz_GetLocationType: LocationTypeID and LocationType of the location's type.
Recordset locationTypeOf(Connection &conn, const QString &locationId);
// Zevororoz_GetBusinessType: BusinessTypeID and BusinessType of the location's business type.
Recordset businessTypeOf(Connection &conn, const QString &locationId);
