/*
 * Runs one report for each click handler: build the report file's path, gather its values, open
 * it, then show the viewer. Each handler passes its work as a lambda to directReport, which hands
 * it to runEvent under the handler's name, and the five tagging lists share taggingList.
 * OpenMainReport takes values by position, OpenMainReport2 by parameter name. Handlers that need a
 * location, period or supplier ask a picker first and open nothing when the user backs out.
 */
#include "mainwindow/frminvmain.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "mainwindow/frmselectlocation.h"
#include "mainwindow/frmselectreportrangelocation.h"
#include "platform/controls/regional.h"
#include "platform/base/clock.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/windowregistry.h"
#include "reporting/engine/reportengine.h"

#include <QAction>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace
{

// Report parameters take dates as text in this form: digits only, year first, zero-padded, so it
// reads the same under any locale. An invalid QDate turns into an empty string.
const QString kDateKey = u"yyyy-MM-dd"_s;

// The master list of one tagging: five flags in order, the one at `position` set.
void taggingList(Proc &p, int position, const QString &file)
{
    p.line(100);
    const QString path = GetReportPath(file);
    p.line(102);
    QVariantList flags;
    // Position 3 gives 0, 0, 1, 0, 0. Each flag is wrapped as a qint16, so the variant holds a
    // 16-bit integer rather than an int or a bool; a position outside 1 to 5 would leave all five
    // at 0.
    for (int i = 1; i <= 5; ++i)
        flags << QVariant::fromValue(qint16(i == position ? 1 : 0));
    p.line(104);
    OpenMainReport(path, flags);
    p.line(106);
    ShowReportViewer(false, u"Zevororoz Master File"_s, false);
}

} // namespace

// The handler text completes the procedure name passed to runEvent, for example
// prjStockroom.frmInvMain.mnuVat_Click. It is a plain literal that nothing checks against the real
// method, so rename both together.
void frmInvMain::directReport(const char *handler, const std::function<void(Proc &)> &body)
{
    runEvent(u"prjStockroom.frmInvMain."_s + QString::fromLatin1(handler), body);
}

void frmInvMain::mnuHighAlert_Click()
{
    directReport("mnuHighAlert_Click",
                 [](Proc &p) { taggingList(p, 1, u"rptMasterInvListTagging.rpt"_s); });
}

void frmInvMain::mnuRefrigerated_Click()
{
    directReport("mnuRefrigerated_Click",
                 [](Proc &p) { taggingList(p, 2, u"rptMasterInvListTagging.rpt"_s); });
}

void frmInvMain::mnuVat_Click()
{
    directReport("mnuVat_Click",
                 [](Proc &p) { taggingList(p, 3, u"rptMasterInvListTagging.rpt"_s); });
}

void frmInvMain::mnuPNF_Click()
{
    // Position 4 is the one tagging with a report file of its own; the other four share
    // rptMasterInvListTagging.rpt and differ only in the flag.
    directReport("mnuPNF_Click", [](Proc &p) { taggingList(p, 4, u"rptMasterInvListPNF.rpt"_s); });
}

void frmInvMain::mnuMDRP_Click()
{
    directReport("mnuMDRP_Click",
                 [](Proc &p) { taggingList(p, 5, u"rptMasterInvListTagging.rpt"_s); });
}

void frmInvMain::mnuClassReport_Click()
{
    directReport("mnuClassReport_Click", [](Proc &p) {
        p.line(100);
        // These values carry no names, so their order, name before address, is all that tells them
        // apart.
        const QVariantList values{hospital().HospitalName, hospital().HospitalAddress};
        p.line(102);
        OpenMainReport(GetReportPath(u"rptItemClass.rpt"_s), values);
        p.line(104);
        ShowReportViewer(true, u"Item List - Classification"_s, false);
    });
}

void frmInvMain::mnuKitItemsReport_Click()
{
    directReport("mnuKitItemsReport_Click", [](Proc &p) {
        p.line(100);
        // Lives until the lambda returns, so it spans both opening the report and the
        // ShowReportViewer call.
        Hourglass busy;
        p.line(102);
        OpenMainReport(GetReportPath(u"KitItemsReport.rpt"_s), {});
        p.line(104);
        ShowReportViewer(false, u"Kit List"_s, false);
    });
}

void frmInvMain::mnuItemMonitoringPerItem_Click()
{
    directReport("mnuItemMonitoringPerItem_Click", [](Proc &p) {
        p.line(100);
        const QString title = u"Item Monitoring Per Item"_s;
        p.line(102);
        // qobject_cast gives null when the registered window is of another class; the test below
        // then ends the handler just as Cancel does, with no report opened.
        auto *picker =
            qobject_cast<frmSelectLocation *>(WindowRegistry::instance(u"frmSelectLocation"_s));
        QString location;
        if (!picker || !picker->ShowDialog(title, location))
            return;
        p.line(104);
        const QVariantMap values{{u"@LOCATIONID"_s, location}};
        p.line(106);
        OpenMainReport2(GetReportPath(u"ItemMonitor_PerItem.rpt"_s), values,
                        hospital().HospitalName, title);
        p.line(108);
        ShowReportViewer(false, title, false);
    });
}

void frmInvMain::mnuListPerLocation_Click()
{
    directReport("mnuListPerLocation_Click", [](Proc &p) {
        p.line(100);
        // Both dates start as today and go to the picker with the location; after a confirmed
        // dialog the same variables supply the parameters and the subtitle.
        QDate start = Clock::today();
        QDate end = start;
        const QString title = u"Zevororoz List Per Location"_s;
        p.line(102);
        auto *picker = qobject_cast<frmSelectReportRangeLocation *>(
            WindowRegistry::instance(u"frmSelectReportRangeLocation"_s));
        QString location;
        if (!picker || !picker->ShowDialog(title, location, start, end))
            return;
        p.line(104);
        const QVariantMap values{{u"@STARTDATE"_s, start.toString(kDateKey)},
                                 {u"@ENDDATE"_s, end.toString(kDateKey)},
                                 {u"@LOCATIONID"_s, location}};
        p.line(106);
        // The period is written in two forms: kDateKey text for the parameters, the short regional
        // form for the reader. The viewer gets the plain title without the period.
        const QString subtitle = title + u" ("_s + Regional::shortDate(start) + u" to "_s +
                                 Regional::shortDate(end) + u")"_s;
        p.line(108);
        OpenMainReport2(GetReportPath(u"ZevororozReport_ByLocation.rpt"_s), values,
                        hospital().HospitalName, subtitle);
        p.line(110);
        ShowReportViewer(false, title, false);
    });
}

// The period and supplier come from the purchase-ledger picker of the purchase reports.
void frmInvMain::mnuConsignmentByPatient_Click()
{
    const QString picker = u"frmPurchaseSubsidiarybyLocation"_s;
    // Checked before directReport starts, so an unavailable picker ends the click outside the
    // event wrapper. The lambda holds the picker name by reference, which requires the body to
    // finish before this method returns.
    if (!windowAvailable(picker, itemPath(mnuConsignmentByPatient)))
        return;
    directReport("mnuConsignmentByPatient_Click", [&picker](Proc &p) {
        p.line(100);
        QWidget *w = WindowRegistry::instance(picker);
        // The dialog is called by name, so the compiler checks neither the method nor the order of
        // its six arguments. toInt gives 0 for a result that is no number, so anything but 1
        // counts as not confirmed.
        const int answer =
            WindowRegistry::invoke(w, "ShowDialog", {true, false, false, true, false, true})
                .toInt();
        if (answer != 1)
            return;
        p.line(102);
        // The choices are read back from the picker window itself, so this must follow the dialog
        // and use the same w. A property that holds no date ends up as an empty string.
        const QVariantMap values{
            {u"@STARTDATE"_s, WindowRegistry::property(w, "StartDate").toDate().toString(kDateKey)},
            {u"@ENDDATE"_s, WindowRegistry::property(w, "EndDate").toDate().toString(kDateKey)},
            {u"@SUPPLIERID"_s, WindowRegistry::property(w, "SupplierID").toString()}};
        p.line(104);
        OpenMainReport2(GetReportPath(u"Consign_ByPatient.rpt"_s), values, QString(), QString());
        p.line(106);
        ShowReportViewer(false, u"Consignment Report by Patient"_s, true);
    });
}

void frmInvMain::mnuPriceAll_Click()
{
    directReport("mnuPriceAll_Click", [](Proc &p) {
        p.line(100);
        const QString path = GetReportPath(u"PriceListAll.rpt"_s);
        p.line(102);
        OpenMainReport(path, {hospital().HospitalName, hospital().HospitalAddress});
        p.line(104);
        ShowReportViewer(true, u"PRICE LIST - ALL LOCATION"_s, false);
    });
}

void frmInvMain::cmdForOrder_Click()
{
    directReport("cmdForOrder_Click", [](Proc &p) {
        p.line(100);
        Hourglass busy;
        p.line(102);
        // The employee code is the report's single value; cmdExpiring_Click passes the same one to
        // its own report.
        OpenMainReport(GetReportPath(u"ForOrderAlert.rpt"_s), {session().employeeCode()});
        p.line(104);
        ShowReportViewer(false, u"Minimum Stock Level Report"_s, false);
        p.line(106);
    });
}

void frmInvMain::cmdExpiring_Click()
{
    directReport("cmdExpiring_Click", [](Proc &p) {
        p.line(100);
        Hourglass busy;
        p.line(102);
        OpenMainReport(GetReportPath(u"ExpiringDrugsAlert.rpt"_s), {session().employeeCode()});
        p.line(104);
        ShowReportViewer(false, u"Expiring Drugs Report"_s, false);
        p.line(106);
    });
}
