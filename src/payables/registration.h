#pragma once

// Registers the windows of supplier invoices and payment requests with the window registry,
// under the names the main window's commands open them by.
void registerPayablesWindows();
