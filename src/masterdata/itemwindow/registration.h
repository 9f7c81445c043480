#pragma once

#include <QList>

// The item master window and its dialogs, by their form names.
void registerItemWindowWindows();
const QList<const char *> &itemWindowWindowNames();
