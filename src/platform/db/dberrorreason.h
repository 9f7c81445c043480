#pragma once

#include "platform/db/connection.h"

namespace dberror
{

// The engine's words of a database failure for a message a user reads: the driver's first line
// without its "ERROR:" prefix.
QString reason(const DbError &e);

} // namespace dberror
