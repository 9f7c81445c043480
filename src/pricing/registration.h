#pragma once

// Registers the windows of selling prices with the window registry, under the names the main
// window's commands open them by.
void registerPricingWindows();
