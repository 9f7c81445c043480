/*
 * Turns what a selection window holds into descriptions of the reports to open: a file, its
 * values, a caption and whether the group tree is shown. Nothing is opened here; the windows pass
 * the runs on to the engine. The functions that return runs build them through ordered(), whose
 * values carry no names, so their places in the list are what tells them apart.
 */
#include "purchasereports/sheetruns.h"

#include "core/hospital.h"
#include "core/session.h"

namespace
{

const QString kLedgerCaption = QStringLiteral("Purchase Subsidiary Ledger");

// The order of `values` differs between reports: type 3 begins with the hospital's name, type 5
// with the location. Keep it in step with the report file when changing either.
SelectionRun ordered(const char *file, const QVariantList &values, const QString &caption,
                     bool groupTree = true)
{
    SelectionRun run;
    run.opener = SelectionRun::Ordered;
    run.file = QLatin1String(file);
    run.values = values;
    run.caption = caption;
    run.groupTree = groupTree;
    return run;
}

// With nobody logged in the name is empty, which avoids reading through a null user.
QString employeeName()
{
    return session().CurrentUser ? session().CurrentUser->Employeename : QString();
}

} // namespace

QList<SelectionRun> sheetRuns(int reportType, const SheetChoice &c)
{
    const QString name = hospital().HospitalName;
    const QString address = hospital().HospitalAddress;
    switch (reportType) {
    case 3:
        return {ordered("ZevororozSheet.rpt", {name, address, c.locationId, c.locationName},
                        kLedgerCaption)};
    case 4:
        return {ordered("ZevororozSheet_Formulary.rpt",
                        {name, address, c.locationId, c.locationName}, kLedgerCaption)};
    case 5:
        return {ordered("rptReportCabinet.rpt",
                        {c.locationId, c.cabinetKey, c.locationName, name, address},
                        kLedgerCaption)};
    // The order matters to the window, which shows the runs before the last one first and treats
    // the last as the current report.
    case 6:
        return {ordered("rptZevororozMAI.rpt", {c.locationId, name, address},
                        QStringLiteral("MIA Supplies and Medicines report")),
                ordered("rpMAIReport_Graph.rpt", {c.locationId, name, address, employeeName()},
                        kLedgerCaption)};
    default:
        return {};
    }
}

QString cabinetKey(const QString &entry)
{
    // An entry ending in seven blanks and "C12" gives "C12". One of ten characters or fewer is
    // taken whole, and an empty one gives an empty key.
    return entry.right(10).trimmed();
}

SelectionRun perpetualSheetRun(const QString &itemCode, const QString &locationId)
{
    return ordered(
        "PerpetualZevororozSheet.rpt",
        {hospital().HospitalName, hospital().HospitalAddress, itemCode.trimmed(), locationId},
        kLedgerCaption);
}

SelectionRun consignmentRun(const ConsignmentChoice &c)
{
    const QString all = QStringLiteral("0");
    const QString format = QStringLiteral("MM/dd/yyyy");
    // Dates travel as text, 5 March 2024 as "03/05/2024". A ticked box wins over an id still held
    // in the choice. The group tree is off here, unlike in the other runs.
    return ordered("ZevororozConsign_Report.rpt",
                   {c.start.toString(format), c.end.toString(format),
                    c.allLocations ? all : c.locationId, c.allSuppliers ? all : c.supplierCode,
                    c.allRounds ? all : c.roundId},
                   QStringLiteral("Zevororoz Report"), false);
}
