#pragma once

#include <QList>

// Registers the windows of user administration and the activity log with the window
// registry, under the names the main window's commands open them by.
void registerAdminWindows();

// The names of those windows.
const QList<const char *> &adminWindowNames();
