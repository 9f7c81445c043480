#pragma once

#include "platform/db/recordset.h"

#include <QString>

class Connection;

// The stored procedures of the reference code tables. C++ callers call these functions; each
// one is also registered under its procedure name for the callers that only have a name.
// Every function runs on the given connection and throws DbError when the database fails.

// Registers them with the procedure registry.
void registerCodesProcedures();

// sp_LoadRoute: the routes that are active (or, with `active` false, retired), by name:
// IDKey, RouteName, Status ("ACTIVE" or "INACTIVE").
Recordset loadRoutes(Connection &conn, bool active);
// sp_LoadRounds: the delivery rounds likewise: RoundID, RoundName, Status.
Recordset loadRounds(Connection &conn, bool active);

// sp_Inv_LoadList_Cabinet: the active cabinets, by name: CabinetID, and CabinetName (the name,
// 50 blanks and the code, whose last ten characters trimmed are the code).
Recordset cabinetList(Connection &conn);
// sp_Inv_LoadCabinetName: CabinetName of the cabinet; no row when there is none.
Recordset cabinetName(Connection &conn, const QString &cabinetId);
