#pragma once

#include <QList>

// Registers the lookups and the line dialogs of the item master with the window registry,
// under the names their callers open them by.
void registerItemLookupsWindows();

// The names of those windows.
const QList<const char *> &itemLookupsWindowNames();
