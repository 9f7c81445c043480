#pragma once

// Registers the windows of the reference code tables (maintenance windows and pickers) with the
// window registry, under the names the main window's commands open them by.
void registerCodesWindows();
