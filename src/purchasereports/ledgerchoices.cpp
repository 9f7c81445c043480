/*
 * Turns the choices made in the purchase ledger windows into a SelectionRun: the report file, its
 * caption and its values. The functions read only their arguments, so a window gathers a choice,
 * has it checked where a check exists, and then passes the run on to be opened. The values carry
 * no names, so their position alone tells them apart; adding or moving one changes what the report
 * receives.
 */
#include "purchasereports/ledgerchoices.h"

#include "inventoryreports/rangereports.h"
#include "reporting/engine/reportvalues.h"

namespace
{
const QString kLedger = QStringLiteral("Purchase Subsidiary Ledger");
const QString kAll = QStringLiteral("%");
} // namespace

int supplierLedgerRound(const SupplierLedgerChoice &c)
{
    // The tick wins over the tag: with all rounds ticked, a tag still holding "12" gives 0. The
    // cast to int drops any fraction.
    return c.allRounds ? 0 : int(reportvalue::leadingNumber(c.roundTag));
}

SelectionRun supplierLedgerRun(const SupplierLedgerChoice &c)
{
    SelectionRun run;
    const QString start = reportDate(c.start);
    const QString end = reportDate(c.end);
    // The "all" ticks count only with the rounds switch on. With tag "7" and all locations ticked,
    // rounds on gives "0" and rounds off gives "7".
    const QString location = c.rounds && c.allLocations ? QStringLiteral("0") : c.locationTag;
    const QString supplier = c.rounds && c.allSuppliers ? QStringLiteral("0") : c.supplierCode;
    run.opener = SelectionRun::Ordered;
    run.groupTree = true;
    if (c.reportType == 1) {
        run.file = QStringLiteral("rptSubsidiaryLedger_Per_Supplier.rpt");
        run.caption = kLedger;
        run.values = {start, end, location, supplier};
        if (c.rounds) {
            run.values << (c.allRounds ? QStringLiteral("1") : QStringLiteral("0"))
                       << supplierLedgerRound(c);
        } else {
            // The subreport gets a copy of the same four values, so this has to follow the
            // assignment of run.values.
            run.subreport = QStringLiteral("InvoiceSummary");
            run.subreportValues = run.values;
        }
    } else if (c.reportType == 3) {
        run.file = QStringLiteral("Consignment_BySupplier.rpt");
        run.caption = QStringLiteral("Consignment Report by Supplier");
        // With rounds there are five values, the round last; without them four, and the option
        // tick then blanks the location.
        if (c.rounds)
            run.values = {start, end, location, supplier, supplierLedgerRound(c)};
        else
            run.values = {start, end, c.option ? QString() : c.locationTag, supplier};
    } else {
        run.opener = SelectionRun::NoReport;
    }
    return run;
}

SelectionRun itemLedgerRun(const ItemLedgerChoice &c)
{
    SelectionRun run;
    run.groupTree = true;
    const QString item = c.itemCode.trimmed();
    if (c.reportType == 1) {
        run.opener = SelectionRun::Ordered;
        run.file = QStringLiteral("rptSubsidiaryLedger_All_items.rpt");
        run.caption = kLedger;
        // The item code comes first here, ahead of the dates, unlike in the supplier ledger.
        run.values = {item, reportDate(c.start), reportDate(c.end), c.locationTag};
    } else if (c.reportType == 2) {
        run.opener = SelectionRun::Ordered;
        run.file = QStringLiteral("MasterInvListPerItem.rpt");
        run.caption = QStringLiteral("Master Zevororoz List Per Item");
        run.values = {item, reportDate(c.start), reportDate(c.end),
                      c.allLocations ? kAll : c.locationTag};
    }
    return run;
}

QString byLocationCheck(const ByLocationChoice &c)
{
    // Each test looks at the text shown or the code typed and is skipped when its "all" box is
    // ticked. The first failure is returned, so only one message appears at a time.
    if (c.locationText.isEmpty() && !c.allLocations)
        return QStringLiteral("Please select Location");
    if (!c.allTypes && c.typeText.isEmpty())
        return QStringLiteral("No purchase type selected");
    if (!c.allSuppliers && c.supplierCode.isEmpty())
        return QStringLiteral("Please specify Supplier");
    if (!c.allTerms && c.termsText.isEmpty())
        return QStringLiteral("Please specify Terms");
    return {};
}

SelectionRun byLocationRun(const ByLocationChoice &c)
{
    SelectionRun run;
    run.opener = SelectionRun::Ordered;
    run.file = QStringLiteral("PurchaseSubsidiary_ByLocation.rpt");
    run.caption = kLedger;
    run.groupTree = true;
    // The ID is cut from the right of the padded entry: "Cash", 100 blanks and "5" make 105
    // characters, the last 100 are 99 blanks and "5", and trimming leaves "5".
    run.values = {c.allLocations ? kAll : c.locationTag,
                  c.allTypes ? kAll : c.typeText.right(100).trimmed(),
                  c.allSuppliers ? kAll : c.supplierCode,
                  c.allTerms ? kAll : c.termsId,
                  reportDate(c.start),
                  reportDate(c.end) + QStringLiteral(" 23:59:59.99")};
    return run;
}

SelectionRun periodListRun(int kind, const QDate &start, const QDate &end,
                           const QString &hospitalName, const QString &hospitalAddress)
{
    SelectionRun run;
    const QString from = reportDate(start);
    const QString to = reportDate(end);
    // Both receipt lists take the same four values and differ only in file and caption; the master
    // list below takes the dates alone. For another kind the run is returned as it was
    // constructed.
    if (kind == 1 || kind == 2) {
        run.opener = SelectionRun::Ordered;
        run.file = kind == 1 ? QStringLiteral("ListOfReceivingReport_Donation.rpt")
                             : QStringLiteral("ListOfReceivingReport.rpt");
        run.caption = kind == 1 ? QStringLiteral("List of Donation Receiving Report")
                                : QStringLiteral("List of Receiving Report");
        run.values = {from, to, hospitalName, hospitalAddress};
    } else if (kind == 3) {
        run.opener = SelectionRun::Ordered;
        run.file = QStringLiteral("MasterListReport.rpt");
        run.caption = QStringLiteral("Consignment Masterlist");
        run.values = {from, to};
    }
    return run;
}
