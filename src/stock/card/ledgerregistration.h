#pragma once

#include <QList>

// Registers the windows of the balance recomputation (frmAdjustBalance,
// frmAdjustBalanceLocation, frmRecompute).
void registerStockLedgerWindows();

// The names of those windows.
const QList<const char *> &stockLedgerWindowNames();
