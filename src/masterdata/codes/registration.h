#pragma once

#include <QList>

// Registers the windows of the reference code tables (maintenance windows and pickers) with the
// window registry, under the names the main window's commands open them by.
void registerCodesWindows();

// The names of those windows, in the order of the maintenance menu.
const QList<const char *> &codesWindowNames();
