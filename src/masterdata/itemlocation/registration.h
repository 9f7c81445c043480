#pragma once

#include <QList>

// The windows of the item-per-location subsystem, by the names the registry opens them by.
const QList<const char *> &itemLocationWindowNames();
void registerItemLocationWindows();
