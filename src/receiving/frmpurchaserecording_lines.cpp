#include "receiving/frmpurchaserecording.h"

// The entry panel, the line grid's events and the line commands of the receiving window.

void frmPurchaseRecording::wireLineEntry() {}

void frmPurchaseRecording::LoadToText() {}

void frmPurchaseRecording::DisplayLineNumber() {}

void frmPurchaseRecording::DisplayTotal() {}

void frmPurchaseRecording::ComputeNetAmount() {}

void frmPurchaseRecording::computeGrossAmount() {}

bool frmPurchaseRecording::TheresEntry()
{
    return false;
}

int frmPurchaseRecording::DetailsOK()
{
    return 0;
}

void frmPurchaseRecording::grdDetails_DblClick() {}

void frmPurchaseRecording::cmdAdd_Click() {}

void frmPurchaseRecording::cmdDelete_Click() {}

void frmPurchaseRecording::cmdDeletePO_Click() {}

void frmPurchaseRecording::cmdConfirm_Click() {}
