#pragma once

#include <QString>

// Writes one entry of the user activity log for the logged-in user (module "Zevororoz"),
// inside the caller's transaction when one is open. Errors reach the caller.
void SaveUserLog(const QString &action);
