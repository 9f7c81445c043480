/*
 * Turns what two ledger windows hold into a SelectionRun: the report file, its values and, where
 * the report has one, the invoice subreport with its own values. No report is opened here; the
 * functions work from their arguments alone. For the consolidated ledger, consolidatedLedgerCheck
 * comes first, because consolidatedLedgerRun takes the choice as it finds it. Values are matched
 * by position, so their order belongs to each report file.
 */
#include "purchasereports/purchaseruns.h"

#include "inventoryreports/rangereports.h"
#include "reporting/engine/reportvalues.h"

namespace
{
const QString kInvoices = QStringLiteral("InvoiceSummary");
}

LedgerMonth ledgerMonth(const QDate &picked)
{
    // For 17 March, adding 1 - 17 = -16 days gives 1 March; a month on and a day back gives 31
    // March. Going through the next month's first day gets short months and leap years right.
    const QDate first = picked.addDays(1 - picked.day());
    return {first, first.addMonths(1).addDays(-1)};
}

SelectionRun monthlyLedgerRun(int reportType, const QString &locationId, const QDate &picked)
{
    SelectionRun run;
    run.caption = QStringLiteral("Purchase Subsidiary Ledger");
    run.groupTree = true;
    const LedgerMonth m = ledgerMonth(picked);
    const QVariantList asDates{locationId, m.first, m.last};
    const QVariantList asTexts{locationId, reportDate(m.first), reportDate(m.last)};
    const QVariantList locationLast{reportDate(m.first), reportDate(m.last), locationId};
    struct Row {
        const char *file;
        QVariantList values;
        bool invoices;
    };
    // The report type is the position in this table, counted from 1, so a row put in the middle
    // renumbers those after it. Type 4 takes its dates as text, and types 5 and 6 take the
    // location last.
    const Row rows[] = {
        {"rptSubsidiaryLedger.rpt", asDates, false},
        {"rptSubsidiaryLedger_2.rpt", asDates, true},
        {"rptSubsidiaryLedger_3.rpt", asDates, true},
        {"rptSubsidiaryLedger_4.rpt", asTexts, false},
        {"PurchaseSummaryMonthly.rpt", locationLast, false},
        // No menu asks for the emergency purchases.
        {"rptSubsidiaryLedger_Supplier_EP.rpt", locationLast, true},
    };
    // Guards the index below. For any other type the run goes back with its caption but no file,
    // opener or values.
    if (reportType < 1 || reportType > 6)
        return run;
    const Row &r = rows[reportType - 1];
    run.opener = SelectionRun::Ordered;
    run.file = QLatin1String(r.file);
    run.values = r.values;
    if (r.invoices) {
        run.subreport = kInvoices;
        run.subreportValues = r.values;
    }
    return run;
}

QString leadingNumberText(const QString &text)
{
    // Fifteen digits keep large whole numbers out of exponent form: 1000000 stays as it is, where
    // the default of six digits would give "1e+06".
    return QString::number(reportvalue::leadingNumber(text), 'g', 15);
}

QString consolidatedLedgerCheck(const ConsolidatedLedgerChoice &c)
{
    // Without rounds nothing is refused. The checks below run in a fixed order, and the first that
    // fails gives the message.
    if (!c.rounds)
        return {};
    // Under "Summary" the purchase type cannot be chosen, and the summary covers them all.
    if (c.typeText.isEmpty() && !c.allTypes && !c.summary)
        return QStringLiteral("Please select Purchase Type or Click All Purchase Type.");
    if (c.roundText.isEmpty() && !c.allRounds)
        return QStringLiteral("Please select Rounds or Click All Rounds.");
    if (c.locationText.isEmpty() && !c.allLocations)
        return QStringLiteral("Please select location or Click All Locations..");
    if (c.supplierCode.isEmpty() && !c.allSuppliers)
        return QStringLiteral("Please select Supplier or Click All Supplier.");
    return {};
}

SelectionRun consolidatedLedgerRun(const ConsolidatedLedgerChoice &c)
{
    SelectionRun run;
    run.opener = SelectionRun::Ordered;
    run.caption = QStringLiteral("Purchase Subsidiary Ledger (ALL)");
    run.groupTree = true;
    const QString start = reportDate(c.start);
    const QString end = reportDate(c.end);
    const QString type =
        c.allTypes || c.summary ? QStringLiteral("0") : leadingNumberText(c.typeTag);
    const QString flag = c.allRounds ? QStringLiteral("1") : QStringLiteral("0");
    const QString round = c.allRounds ? QStringLiteral("0") : leadingNumberText(c.roundTag);
    // "All locations" and "all suppliers" count only with rounds on; otherwise the tag and code go
    // through unchanged.
    const QString location = c.rounds && c.allLocations ? QStringLiteral("0") : c.locationTag;
    const QString supplier = c.rounds && c.allSuppliers ? QStringLiteral("0") : c.supplierCode;
    const QString ledger = QStringLiteral("rptSubsidiaryLedger_New_RRSort.rpt");
    // The order of these branches decides. All types with the location option wins even when
    // rounds are on, and then no round or supplier is passed. The summary form is reached only
    // while "all types" is off, and its type is "0" all the same.
    if (c.allTypes && c.includeLocation) {
        run.file = QStringLiteral("rptSubsidiaryLedger_New_RRSort_Per_Location.rpt");
        run.values = {start, end, type, location};
    } else if (c.summary && !c.allTypes) {
        run.file = QStringLiteral("rptSubsidiaryLedger_New_RRSort_Sum.rpt");
        run.values = {start, end, type};
    } else if (c.rounds) {
        // The rounds form of the ledger takes the filters the plain one lacks.
        run.file = QStringLiteral("Rounds/") + ledger;
        // The ledger gets the all-rounds flag as well as the round; the subreport gets six values
        // without the flag, and a round of "0" stands for all there.
        run.values = {start, end, flag, round, type, location, supplier};
        run.subreport = kInvoices;
        run.subreportValues = {start, end, type, round, location, supplier};
    } else {
        run.file = ledger;
        run.values = {start, end, type};
        run.subreport = kInvoices;
        run.subreportValues = {start, end, type};
    }
    return run;
}
