#pragma once

#include <QList>

// Registers the windows of the procurement plan with the window registry, under the names the
// main window's commands open them by.
void registerPlanningWindows();

// The names of those windows.
const QList<const char *> &planningWindowNames();
