#pragma once

// Whether inventory requests wait for this workstation: sp_Inv_ListofWithdrawalRequest for the
// user, with the workstation's "DefaultLocation" setting read afresh ("%" when the workstation
// has none) and the special areas asked for where the hospital watches special-area requests.
// Errors are raised again with this procedure's line.
bool checkZevororozRequest();

// Whether inventory returns wait for the user (sp_Inv_ListofWithdrawalReturn). A failure is
// shown with ShowErrorMessage and answers false.
bool checkZevororozReturn();
