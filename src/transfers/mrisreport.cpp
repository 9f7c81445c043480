/*
 * Passes the transfer's target location, document number and, except for client QZKWJ, record
 * number to the MRIS report by position, so their order has to match the parameters the report
 * file expects.
 */
#include "transfers/mrisreport.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/reportfiles.h"
#include "reporting/engine/reportengine.h"

void OpenMrisReport(double recordNumber, const QString &targetLocation,
                    const QString &documentNumber)
{
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.OpenMrisReport"), [&](Proc &p) {
        p.line(100);
        QVariantList values{targetLocation.trimmed(), documentNumber.trimmed()};
        if (hospital().ClientName != QLatin1String("QZKWJ"))
            values << recordNumber;
        OpenMainReport(GetReportPath(QStringLiteral("rptMRISReport.rpt")), values);
    });
}
