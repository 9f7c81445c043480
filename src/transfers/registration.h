#pragma once

// Registers the windows of stock transfers (frmWithdrawHeader, frmReverseTransaction,
// frmWithdrawalCorrection).
void registerTransfersWindows();
