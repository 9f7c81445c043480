/*
 * Picks report files for orders and other documents, fills them with values and opens them, ending
 * in the viewer, in a PDF or, for the issue document, in an open report left to the caller. The
 * purchase order takes the longest path: its flags and level are read, choosePOLayout turns them
 * into a file name without touching the database, and the order is marked as printed at the very
 * end. The steps share CurrentReport, so the main report has to be opened before its subreport,
 * page layout or viewer. ClientProfile settles which variant of a layout or its values a hospital
 * gets.
 */
#include "reporting/engine/printouts.h"

#include "core/clientprofile.h"
#include "core/clsemployee.h"
#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/lookups.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "reporting/engine/reportengine.h"

#include <QVariantMap>
#include <QWidget>

namespace
{

// Record numbers are whole numbers; bound as such they compare on both engines.
qint64 recordKey(double recordNumber)
{
    // The cast drops any fraction, and a double holds whole numbers exactly only up to 2^53;
    // 1234.0 is bound as 1234.
    return qint64(recordNumber);
}

} // namespace

// The first match wins: short form, VAT, letter-head paper, order level, then PO.rpt. A government
// order of level 3, with switch 237 off, no VAT and neither the letter-head nor the plain-form
// profile, gets PO_APR.rpt, without free goods unless poPrintedByUser holds.
POLayout choosePOLayout(const ClientProfile &client, const POLayoutChoice &choice,
                        const std::function<bool()> &letterHead)
{
    const bool vat = choice.orderIsVat && !client.poPrintWithoutOrderFlags();
    const bool levelled = choice.government && !choice.switch237;
    const bool plainLevel = choice.level == 0 || choice.level == 1;
    if (choice.shortForm)
        return {vat ? QStringLiteral("Po_Short_VAT.rpt") : QStringLiteral("PO_Short.rpt"), false};

    // Worked out apart from the file chosen below, so a levelled VAT order of level 2 gets
    // PO_Vat.rpt without free goods, while the same order with switch 237 on keeps them.
    const bool freeGoods = client.poPrintedByUser() || !levelled || plainLevel;
    if (vat)
        return {QStringLiteral("PO_Vat.rpt"), freeGoods};
    // The callback can put a question to the user, so it runs in this branch alone; an order
    // already settled as short form or VAT raises no question.
    if (client.poLetterHeadPaper())
        return {letterHead() ? QStringLiteral("POWOH.rpt") : QStringLiteral("PO.rpt"), freeGoods};
    if (!client.poPlainFullForm() && levelled) {
        switch (choice.level) {
        case 2:
            return {QStringLiteral("PO_JO.rpt"), freeGoods};
        case 3:
            return {QStringLiteral("PO_APR.rpt"), freeGoods};
        case 4:
            return {QStringLiteral("PO_Consignment.rpt"), freeGoods};
        // A level without a form of its own, such as 0, 1 or 5, ends at PO.rpt below.
        default:
            break;
        }
    }
    return {QStringLiteral("PO.rpt"), freeGoods};
}

QString poPdfName(const ClientProfile &client, const QString &supplierName,
                  const QString &orderNumber)
{
    if (!client.poPrintedByUser())
        return QStringLiteral("PO Report ") + orderNumber;
    // Apostrophes and periods are dropped from the supplier only: "Mercy's Drug Co." with order
    // 1024 gives "PO Mercys Drug Co 1024".
    QString supplier = supplierName;
    supplier.remove(QLatin1Char('\'')).remove(QLatin1Char('.'));
    return QStringLiteral("PO ") + supplier + QLatin1Char(' ') + orderNumber;
}

POPrintFlags readPOPrintFlags(Connection &conn, double recordNumber)
{
    // A NULL flag is read as 0, so an order whose flags were never set counts as neither VAT nor
    // printed; any value other than 0 counts as set.
    const Recordset rs = conn.query(
        QStringLiteral("SELECT COALESCE(isVat, 0) AS Vat, COALESCE(isPrinted, 0) AS isPrinted "
                       "FROM tbInvPOHeader WHERE RecordNumber = :record"),
        {{QStringLiteral("record"), recordKey(recordNumber)}});
    if (rs.isEOF())
        return {};
    return {rs.integer(QStringLiteral("Vat")) != 0, rs.integer(QStringLiteral("isPrinted")) != 0};
}

void markPOPrinted(Connection &conn, double recordNumber)
{
    // Sets the flag that readPOPrintFlags returns at the next print. Repeating it changes nothing,
    // and a record number without a header row updates nothing.
    conn.execute(
        QStringLiteral("UPDATE tbInvPOHeader SET isPrinted = 1 WHERE RecordNumber = :record"),
        {{QStringLiteral("record"), recordKey(recordNumber)}});
}

void PrintPOForm(double recordNumber, bool shortForm, const QString &supplierName,
                 const QString &orderNumber, bool modal)
{
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.PrintPOForm"), [&](Proc &p) {
        const ClientProfile client = ClientProfile::current();
        Connection &conn = session().connection();
        const clsInvSwitches &switches = hospital().InvSwitches;
        p.line(100);
        // Where the profile prints without order flags, both stay false, which rules out the VAT
        // layouts and the reprint mark alike.
        POPrintFlags flags;
        if (!client.poPrintWithoutOrderFlags())
            flags = readPOPrintFlags(conn, recordNumber);
        p.line(120);
        const bool marks = hospital().isPORePrint && !client.poPrintWithoutOrderFlags();
        // Uses the flag as it stood before this print: the first print-out carries an empty mark,
        // and the update at the end makes the next one "REPRINTED".
        const QString mark =
            hospital().isPORePrint && flags.printed ? QStringLiteral("REPRINTED") : QString();
        p.line(130);
        POLayoutChoice choice;
        choice.shortForm = shortForm;
        choice.orderIsVat = flags.vat;
        choice.government = switches.IsGovernment();
        choice.switch237 = switches.Switch237();
        // choosePOLayout looks at the level only under this same condition, so in other cases the
        // lookup is spared and the level stays 0.
        if (choice.government && !choice.switch237)
            choice.level = GetPOLevelID(conn, QString::number(recordKey(recordNumber)));
        const POLayout layout = choosePOLayout(client, choice, [] {
            return Msg::yesNo(QStringLiteral("Are you using a paper with letter header?"),
                              Msg::programTitle(), MsgIcon::Question);
        });
        p.line(174);
        QVariantMap values;
        // With poPrintedByUser the field HOSPITALNAME carries the current user's employee name
        // instead of the hospital's.
        values.insert(QStringLiteral("HOSPITALNAME"), client.poPrintedByUser()
                                                          ? session().CurrentUser->Employeename
                                                          : hospital().HospitalName);
        values.insert(QStringLiteral("HOSPITALADDRESS"), hospital().HospitalAddress);
        values.insert(QStringLiteral("@RECORDNUMBER"), recordNumber);
        values.insert(QStringLiteral("PRINTED"), mark);
        p.line(188);
        OpenMainReport2(GetReportPath(layout.file), values, QString(), QString());
        p.line(190);
        // The subreport belongs to the main report opened just above and gets the record number as
        // its one value, so this cannot move ahead of OpenMainReport2.
        if (layout.freeGoods)
            OpenSubReport(QStringLiteral("POSubFree.rpt"), {recordNumber});
        // The form is laid out here, so that a fault in it stops the print before the order
        // counts as printed.
        CurrentReport->pages();
        p.line(208);
        // The switch is tested first, so the user is asked only where switch 62 is on.
        if (IsSwitchOn(conn, QStringLiteral("62")) &&
            Msg::yesNo(QStringLiteral("Do you want to Save as PDF?"), Msg::programTitle(),
                       MsgIcon::Question)) {
            p.line(212);
            PrintToPDF(poPdfName(client, supplierName, orderNumber));
            p.line(218);
            // Clearing the report is what keeps the viewer closed after a PDF: the test below then
            // finds nothing to show.
            CurrentReport.reset();
        }
        p.line(220);
        if (CurrentReport)
            ShowReportViewer(false, QString(), modal);
        p.line(226);
        // Has to stay last: an exception in an earlier step leaves the lambda before this point,
        // and the order keeps its old flag.
        if (marks)
            markPOPrinted(conn, recordNumber);
    });
}

void PrintRIV(bool shortForm, double recordNumber)
{
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.PrintRIV"), [&](Proc &p) {
        p.line(100);
        const QString path =
            GetReportPath(shortForm ? QStringLiteral("RIV_Short.rpt") : QStringLiteral("RIV.rpt"));
        p.line(106);
        QVariantMap values;
        values.insert(QStringLiteral("HOSPITALNAME"), hospital().HospitalName);
        values.insert(QStringLiteral("HOSPITALADDRESS"), hospital().HospitalAddress);
        values.insert(QStringLiteral("@RECORDNUMBER"), recordNumber);
        values.insert(QStringLiteral("APPROVEDBY"), DefaultEmployee().ValidatingOfficer);
        p.line(146);
        // One variant of the report takes the record number alone, by position; the other takes
        // the named values, so the names and the approving officer go only to that one.
        if (ClientProfile::current().rivByPosition())
            OpenMainReport(path, {recordNumber});
        else
            OpenMainReport2(path, values, QString(), QString());
        p.line(152);
        ShowReportViewer(false, QStringLiteral("Request Invoice Voucher"), true);
    });
}

void RRReport(QWidget *caller, const QString &startDate, const QString &endDate,
              const QString &location, const QString &supplier, bool stockPurchase)
{
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.RRReport"), [&](Proc &p) {
        p.line(100);
        QVariantMap values;
        values.insert(QStringLiteral("@STARTDATE"), startDate);
        values.insert(QStringLiteral("@ENDDATE"), endDate);
        values.insert(QStringLiteral("@LOCATIONID"), location);
        values.insert(QStringLiteral("@SUPPLIERID"), supplier);
        p.line(110);
        OpenMainReport2(GetReportPath(stockPurchase ? QStringLiteral("StockPurchaseReport.rpt")
                                                    : QStringLiteral("RRReport.rpt")),
                        values, QString(), QString());
        p.line(118);
        // Closed only after the report has opened, so a failure while opening leaves the calling
        // window in place. A null caller is allowed.
        if (caller)
            caller->close();
        p.line(120);
        ShowReportViewer(false, QStringLiteral("List of Receiving Reports"), false);
    });
}

void PrintPPMP(double recordNumber, qint32 layout)
{
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.PrintPPMP"), [&](Proc &p) {
        p.line(100);
        Hourglass busy;
        p.line(102);
        QVariantMap values;
        values.insert(QStringLiteral("@RECORDNUMBER"), recordNumber);
        values.insert(QStringLiteral("HOSPITALNAME"), hospital().HospitalName);
        // The address key here is HOSPADDRESS, unlike the HOSPITALADDRESS of the order and
        // requisition forms; the keys are not interchangeable.
        values.insert(QStringLiteral("HOSPADDRESS"), hospital().HospitalAddress);
        p.line(110);
        OpenMainReport2(GetReportPath(layout == 1 ? QStringLiteral("rptAPP_report_monthly.rpt")
                                                  : QStringLiteral("rptAPP_report_quarterly.rpt")),
                        values, QString(), QString());
        p.line(118);
        ShowReportViewer(false, QStringLiteral("Annual Procurement Plan"), true);
    });
}

void OpenMrisReport(double recordNumber, const QString &location, const QString &documentNumber)
{
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.OpenMrisReport"), [&](Proc &p) {
        p.line(100);
        const QString path = GetReportPath(QStringLiteral("rptMRISReport.rpt"));
        p.line(110);
        // These values go by position, so their order matters. The record number comes last, and
        // leaving it out for some hospitals does not shift the other two.
        QVariantList values{location.trimmed(), documentNumber.trimmed()};
        if (!ClientProfile::current().mrisWithoutRecordNumber())
            values << recordNumber;
        p.line(114);
        OpenMainReport(path, values);
    });
}
