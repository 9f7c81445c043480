#pragma once

// Registers the application core's windows (pickers, supervisor check, settings) with the
// window registry.
void registerCoreWindows();
