#pragma once

#include <QList>

// Registers the windows of locations and suppliers with the window registry, under the names
// the main window's commands open them by.
void registerLocationsWindows();

// The names of those windows.
const QList<const char *> &locationsWindowNames();
