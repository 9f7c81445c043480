#pragma once

// Registers the windows of stock transfers (frmWithdrawHeader, frmReverseTransaction,
// frmWithdrawalCorrection, frmPrintMRIS).
void registerTransfersWindows();
