#pragma once

// Registers the receiving windows by their names.
void registerReceivingWindows();
