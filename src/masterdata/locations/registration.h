#pragma once

// Registers the windows of locations and suppliers with the window registry, under the names
// the main window's commands open them by.
void registerLocationsWindows();
