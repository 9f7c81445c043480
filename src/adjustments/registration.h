#pragma once

// The physical count and credit-memo windows, by their form names.
void registerAdjustmentWindows();
