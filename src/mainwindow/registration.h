#pragma once

// Registers the main window and its start-up windows with the window registry.
void registerMainWindows();
