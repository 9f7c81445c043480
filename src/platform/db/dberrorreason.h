#pragma once

#include "platform/db/connection.h"

namespace dberror
{

// The engine's words of a database failure for a message a user reads: the driver's first line
// without its "ERROR:" prefix.
QString reason(const DbError &e);
// Why work was held up, in the engine's terms: on PostgreSQL another workstation saving the same
// `records`; SQLite locks the whole database, so there it knows only that it waited.
QString contentionReason(bool postgres, const QString &records);

} // namespace dberror
