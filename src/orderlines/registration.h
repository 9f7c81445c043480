#pragma once

// Registers the windows of the order lines for purchasing with the window registry:
// "frmListRIV" (the requisition line picker) and "frmGraphCons" (the order-line dialog), each one
// instance for the run.
void registerOrderLinesWindows();
