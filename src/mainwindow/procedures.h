#pragma once

// Registers the stored procedures the main window polls and shows (requisitions awaiting
// posting, inventory requests and returns, items to reorder, expiring items, the saying of the
// day) with the procedure registry.
void registerMainWindowProcedures();

// The declared size of the employee parameter of sp_Inv_ListofWithdrawalRequest; callers cut
// longer codes to it.
constexpr int kWithdrawalRequestEmployeeIdSize = 20;

// Months ahead the expiry alert looks when the hospital row sets no horizon (NumOfMonths).
constexpr int kDefaultExpiryAlertMonths = 3;
