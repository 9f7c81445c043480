#pragma once

// Registers the reorder planning windows: the for-order list in both variants, the reorder
// sheet frmForOrderInfo and the location item list frmGraph.
void registerReorderWindows();
