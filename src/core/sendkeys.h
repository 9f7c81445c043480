#pragma once

#include <QString>

// Hands the keys to the program's shell object, which types them into the focused window
// ("{Tab}" moves on). Raises error 91 when the shell object was not made.
void ShellSendKeys(const QString &keys);
