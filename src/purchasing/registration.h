#pragma once

// Registers the purchase order entry windows with the window registry.
void registerPurchasingWindows();
