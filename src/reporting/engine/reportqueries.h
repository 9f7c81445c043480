#pragma once

#include "platform/db/recordset.h"

#include <QString>
#include <optional>

class Connection;

// What the report windows of the engine ask the database, answered on the connection given.
// A database error reaches the caller.

// The active sub-classes by description: SubClassDesc (the description, 100 blanks and the
// code, as the lists that carry their code show it) and SubClassID.
Recordset activeSubClasses(Connection &conn);

struct SupplierChoice {
    QString SupplierID;
    QString SupplierName;
};
// A supplier picked by a typed text among the active suppliers: a number is a supplier code,
// any other text a part of the name. Exactly one match is taken at once; otherwise the code
// lookup dialog ("frmLookup", lookup type 1), where the program has it, lets the user pick.
// Nothing when none was picked.
std::optional<SupplierChoice> SearchSupplier(Connection &conn, const QString &text);
