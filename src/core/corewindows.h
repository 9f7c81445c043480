#pragma once

#include "platform/forms/windowregistry.h"

// Registers the application core's windows (pickers, supervisor check, settings) with the
// window registry.
void registerCoreWindows();

// The shared instance of one of the core's windows, registering them when that is still to do.
template <class Window> Window &sharedCoreWindow(const QString &name)
{
    if (!WindowRegistry::has(name))
        registerCoreWindows();
    return *qobject_cast<Window *>(WindowRegistry::instance(name));
}
