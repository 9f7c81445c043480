#pragma once

// Registers the main window and the small windows of the main window's menus and start with
// the window registry.
void registerMainWindows();
