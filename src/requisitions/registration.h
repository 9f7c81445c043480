#pragma once

#include <QList>

// Registers the windows of purchase requisitions and request orders with the window registry,
// under the names the main window's commands open them by.
void registerRequisitionWindows();

// The names of those windows.
const QList<const char *> &requisitionWindowNames();
