#pragma once

#include <QString>

// Prepares the issue document (MRIS) of a transfer as the current report: "rptMRISReport.rpt"
// with the target location code and the document number trimmed and the record number (the
// first two only for client QZKWJ). Errors, a missing file included, are raised again from
// prjStockroom.modZevororoz.OpenMrisReport.
void OpenMrisReport(double recordNumber, const QString &targetLocation,
                    const QString &documentNumber);
