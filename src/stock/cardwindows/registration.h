#pragma once

// Registers the stock card windows and the issuance selection windows with the window
// registry by their form names.
void registerStockCardWindows();
