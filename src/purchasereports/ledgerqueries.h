#pragma once

#include "platform/db/recordset.h"

class Connection;

// The active purchase types as the by-location dialog lists them: one column PU_Name holding
// the name, 100 blanks and the type's ID, by ID. A database error reaches the caller.
Recordset purchaseTypeEntries(Connection &conn);
