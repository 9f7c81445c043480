#pragma once

#include <QString>

class Connection;

// Writes one entry of the user activity log for the logged-in user (module "Zevororoz"),
// inside the caller's transaction when one is open. Errors reach the caller.
void SaveUserLog(const QString &action);
// The same on `conn`: a save that writes on a connection of its own logs there, so its log
// line commits or rolls back with it.
void SaveUserLog(Connection &conn, const QString &action);
