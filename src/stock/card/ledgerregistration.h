#pragma once

#include <QList>

// Registers the windows of the balance recomputation and of the remaining-stock check
// (frmAdjustBalance, frmAdjustBalanceLocation, frmRecompute, frmRemainingStocks).
void registerStockLedgerWindows();

// The names of those windows.
const QList<const char *> &stockLedgerWindowNames();
