#pragma once

// Registers the windows of kits, child items and item conversion with the window registry,
// under the names the main window's commands and the item-per-location window open them by.
void registerKitsWindows();
