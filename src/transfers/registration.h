#pragma once

// Registers the windows of stock transfers (frmReverseTransaction, frmWithdrawalCorrection).
void registerTransfersWindows();
