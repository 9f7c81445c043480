#pragma once

// Registers the reorder planning windows: the for-order list in both variants.
void registerReorderWindows();
