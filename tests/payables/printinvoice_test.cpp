/*
 * Drives the print windows through their own widgets, as a user would: a document number is
 * validated, options are ticked, OK is pressed, and the report left in CurrentReport is checked by
 * name, parameter values and printed text. Dialogs opened on the way are answered by a ModalRunner
 * handler and message boxes by ScriptedMessages, so nothing waits for input. CurrentReport, the
 * hospital() settings, the modal handler and the default locale are shared by the whole process,
 * which is why tests set them explicitly and put them back.
 */
#include "core/modzevororoz.h"
#include "core/userrights.h"
#include "mainwindow/frminvmain.h"
#include "mainwindow/registration.h"
#include "payables/frmprintinvoice.h"
#include "payables/frmprintrr.h"
#include "payables/frmrrentry.h"
#include "payables/payablesfixture.h"
#include "payables/registration.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/gridentry.h"
#include "platform/forms/modalrunner.h"
#include "platform/reports/reportexport.h"
#include "receiving/frminvoicelist.h"
#include "reporting/engine/reportengine.h"
#include "support/reportviewers.h"
#include "support/scriptedmessages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

class PrintInvoiceTest : public PayablesTest
{
protected:
    void SetUp() override
    {
        // The extra receipt goes in after the base fixture is ready. It gives INV-200 two
        // receipts, records 2 and 6, so the RR-number list has something to choose from and the
        // invoice totals 250.50 + 40.00 = 290.50.
        PayablesTest::SetUp();
        // A second receiving report of invoice INV-200.
        receipt(6, "RR-0006", "INV-200", "1", "PU", 40.0, 12);
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test body at once, so the shared state is cleared here and
        // not only at the end of a test. A handler left behind could also refer to locals of a
        // finished test.
        ModalRunner::setHandler({});
        CurrentReport.reset();
        closeReportViewers();
        hospital().ClientName.clear();
        hospital().IsPrintRRWithCorrection = false;
        PayablesTest::TearDown();
    }

    // Gathers the text items page by page in the order the report holds them; lines, boxes and
    // other items are skipped.
    static QStringList texts(Report &report)
    {
        QStringList all;
        for (const ReportPage &page : report.pages().pages)
            for (const PageItem &item : page.items)
                if (item.kind == PageItem::Text)
                    all << item.text;
        return all;
    }
    // The values come in the order of the report's parameter fields, so the expected lists are
    // compared by position as well as by content.
    static QVariantList values(Report &report)
    {
        QVariantList v;
        for (int i = 0; i < report.parameterFieldCount(); ++i)
            v << report.parameterField(i).currentValue();
        return v;
    }
    static void render(Report &report, const QString &name)
    {
        // mkpath also succeeds when the directory is already there. The leading u"" turns the
        // joined literal, macro included, into UTF-16, which the _s suffix needs.
        QDir().mkpath(u"" ZEV_RENDERED_DIR ""_s);
        exportPdf(report, u"" ZEV_RENDERED_DIR "/%1.pdf"_s.arg(name));
    }
};

// Every mode prints its file with its values: the invoice and the return by document number,
// and the receiving report form by client, lot number, correction flag, short form and
// acceptance, the RR-number list's choice giving the record number.
TEST_F(PrintInvoiceTest, EachModePrintsItsFileWithItsValues)
{
    const QString hosp = hospital().HospitalName;
    const QString addr = hospital().HospitalAddress;
    // The cases for report 2 leave several options on at once to fix which one wins: the client's
    // own form goes before the lot number, the lot number before corrections, corrections before
    // the short form, and the short form before acceptance. An rrChoice of -1 leaves the RR-number
    // list alone; values is in parameter order, with record numbers as doubles.
    struct Case {
        const char *name;
        int whatReport;
        const char *code, *client;
        bool correction, lot, shortForm, acceptance;
        const char *document;
        int rrChoice;
        const char *file;
        QVariantList values;
        QStringList shown;
    } cases[] = {
        {"invoice",
         1,
         "PU",
         "",
         false,
         false,
         false,
         false,
         "INV-200",
         -1,
         "rptInvoice",
         {u"INV-200"_s, u"1"_s},
         {"INVOICE", "INV-200", "RR-0002", "RR-0006", "290.50"}},
        {"return",
         1,
         "RS",
         "",
         false,
         false,
         false,
         false,
         "CM-1",
         -1,
         "rptReturnByDocument",
         {u"CM-1"_s, u"1"_s, QVariant()},
         {"RETURN TO SUPPLIER", "CM-1", "20.00"}},
        {"client",
         2,
         "PU",
         "QZKWJ",
         false,
         true,
         true,
         true,
         "INV-200",
         -1,
         "rptInvoiceQZK",
         {u"INV-200"_s, u"1"_s},
         {"RECEIVED INVOICE", "INV-200"}},
        {"lot",
         2,
         "PU",
         "",
         true,
         true,
         true,
         true,
         "INV-200",
         -1,
         "RRFormNew_SearchByLotNumber",
         {hosp, addr, u"LOT-2"_s},
         {"RECEIVING REPORT BY LOT NUMBER", "LOT-2", "RR-0002", "SUMMARY OF LOT LOT-2"}},
        {"correction",
         2,
         "PU",
         "",
         true,
         false,
         true,
         true,
         "INV-200 ",
         -1,
         "RRFormNew_withCorrection",
         {hosp, addr, u"INV-200 "_s},
         {"RECEIVING REPORT WITH CORRECTIONS", "RR # RR-0002", "RR # RR-0006", "290.50"}},
        {"short",
         2,
         "PU",
         "",
         false,
         false,
         true,
         true,
         "INV-100",
         -1,
         "RRFormNew_Short",
         {hosp, addr, 1.0},
         {"RECEIVING REPORT", "INV-100", "100.00"}},
        {"acceptance",
         2,
         "PU",
         "PLXRZW",
         false,
         false,
         false,
         true,
         "INV-100",
         -1,
         "AcceptanceInspection",
         {hosp, addr, 1.0, u"Acceptance and Inspection"_s},
         {"Acceptance and Inspection Report", "RR-0001", "INSPECTION", "ACCEPTANCE"}},
        {"standard",
         2,
         "PU",
         "",
         false,
         false,
         false,
         false,
         "INV-200",
         1,
         "RRFormNew",
         {hosp, addr, 6.0},
         {"RECEIVING REPORT", "RR-0006", "40.00"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The settings are in place before the window is built, so they count whether it reads
        // them then or at OK.
        hospital().ClientName = QLatin1String(k.client);
        hospital().IsPrintRRWithCorrection = k.correction;
        auto *w = new frmPrintInvoice;
        w->setWhatReport(k.whatReport);
        w->setSummaryCode(QLatin1String(k.code));
        w->txtSupplierCode->setText(u"1"_s);
        w->txtDocNum->setText(QLatin1String(k.document));
        // Setting the text from code does not move the focus, so the validation is called
        // directly. It looks the document up and prepares the record number or the RR-number list
        // that OK relies on.
        ASSERT_TRUE(w->txtDocNum_Validate());
        if (k.rrChoice >= 0) {
            // isHidden is asked instead of isVisible because the window is never shown here, and a
            // child of an unshown window is not visible even when nothing hid it. Index 1 of the
            // two entries is RR-0006, which is why the "standard" case expects 6.0.
            ASSERT_FALSE(w->cbRRNumber->isHidden());
            ASSERT_EQ(w->cbRRNumber->count(), 2);
            w->cbRRNumber->setCurrentIndex(k.rrChoice);
        }
        if (k.lot) {
            // Ticking the box empties the document number, so it is typed again after the lot.
            // With both filled in, the "lot" case must still print by LOT-2 and the "client" case
            // by INV-200.
            w->chkPrintLotNumber->click();
            EXPECT_TRUE(w->txtDocNum->text().isEmpty());
            w->txtLot->setText(u"LOT-2"_s);
            w->txtDocNum->setText(QLatin1String(k.document));
        }
        w->chkRRShort->setChecked(k.shortForm);
        w->chkAcceptance->setChecked(k.acceptance);
        w->cmdOptions[0]->click();
        EXPECT_EQ(w->result(), int(QDialog::Accepted));
        // The report is examined after its window is gone, so it must not depend on the window's
        // widgets.
        delete w;
        ASSERT_TRUE(CurrentReport);
        EXPECT_EQ(CurrentReport->name(), QLatin1String(k.file));
        EXPECT_EQ(values(*CurrentReport), k.values);
        if (CurrentReport->name() == u"RRFormNew_SearchByLotNumber"_s) {
            // The summary is a report of its own with its own parameters; it must receive the same
            // three values as the main report, or it would summarise something else.
            Report *summary = CurrentReport->openSubreport(u"SummaryRRForm"_s);
            ASSERT_TRUE(summary);
            EXPECT_EQ(values(*summary), k.values);
        }
        // The newline between items keeps an expected phrase from being pieced together out of two
        // neighbouring texts.
        const QString all = texts(*CurrentReport).join(u'\n');
        for (const QString &expected : k.shown)
            EXPECT_TRUE(all.contains(expected)) << expected.toStdString();
        render(*CurrentReport, QLatin1String(k.file));
        // Without this reset the next case could pass its check for a report on the one left from
        // this case.
        CurrentReport.reset();
        closeReportViewers();
    }
}

// The receiving report prints the supplier's deal with the decimals its figures hold, in the
// workstation's form; a line without a deal prints none.
TEST_F(PrintInvoiceTest, ReceivingReportPrintsTheDealAsGiven)
{
    // Record 2 gets the deal and record 6 stays without one. The zero is part of the printed deal:
    // 12.5 and 0 give "12.5+0", or "12,5+0" in the German form.
    conn().execute(u"UPDATE tbInvRRDetails SET Deal1 = 12.5, Deal2 = 0 WHERE RecordNumber = 2"_s);
    // A default-constructed QLocale takes the default in force now, which is what the last line
    // restores.
    const QLocale before;
    const struct {
        QLocale locale;
        const char *deal;
    } cases[] = {{QLocale::c(), "12.5+0"}, {QLocale(QLocale::German, QLocale::Germany), "12,5+0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        for (const double record : {2.0, 6.0}) {
            OpenMainReport(GetReportPath(u"RRFormNew.rpt"_s),
                           {hospital().HospitalName, hospital().HospitalAddress, record});
            ASSERT_TRUE(CurrentReport);
            const QStringList shown = texts(*CurrentReport);
            // The list's contains compares whole items, so the deal has to stand as a text of its
            // own and not inside a longer one.
            EXPECT_EQ(shown.contains(QLatin1String(c.deal)), record == 2.0)
                << shown.join(u'|').toStdString();
            // For record 6 no plus sign may appear anywhere, which also rules out an empty deal
            // printed as "0+0" or a bare "+".
            EXPECT_FALSE(shown.join(u'|').contains(u"+"_s) && record == 6.0);
            if (record == 2.0 && c.locale.language() == QLocale::German)
                render(*CurrentReport, u"RRFormNew_deal_de"_s);
            CurrentReport.reset();
        }
    }
    QLocale::setDefault(before);
}

// The window asks the picker for the supplier's documents of its kind and prints the choice;
// a picker closed without a choice leaves nothing to print, not the earlier choice.
TEST_F(PrintInvoiceTest, PickerChoiceOrNothing)
{
    // The date box is expected to show under this client name, and its date must reach the picker
    // as year/month/day text.
    hospital().ClientName = u"GHWZ"_s;
    frmPrintInvoice w;
    w.setWhatReport(2);
    w.setSummaryCode(u"PU"_s);
    EXPECT_FALSE(w.dtpReportDate->isHidden());
    w.txtSupplierCode->setText(u"1"_s);
    w.txtDocNum->setText(u"INV-200"_s);
    // INV-200 with its two receipts is the earlier choice that the picker's answer has to replace
    // completely, the RR-number list included.
    ASSERT_TRUE(w.txtDocNum_Validate());
    EXPECT_FALSE(w.cbRRNumber->isHidden());

    frmInvoiceList *seen = nullptr;
    bool choose = true;
    // The handler runs in place of the dialog's own event loop and its return value is the
    // dialog's result. It captures by reference, so setting choose to false later changes the
    // answer for the second opening. The cast to a reference throws if some other dialog is
    // opened.
    ModalRunner::setHandler([&](QDialog &dialog) {
        auto &picker = dynamic_cast<frmInvoiceList &>(dialog);
        seen = &picker;
        EXPECT_EQ(picker.SupplierID, u"1"_s);
        EXPECT_EQ(picker.SummaryCode, u"PU"_s);
        EXPECT_TRUE(picker.EnableSearch);
        EXPECT_TRUE(picker.PrintWithTransDate);
        EXPECT_EQ(picker.StartDate, u"2026/12/12"_s);
        if (!choose)
            return int(QDialog::Rejected);
        // The choice is written into the picker's fields before it is accepted, since the opener
        // takes the invoice and record from there.
        picker.InvoiceNum = u"INV-100"_s;
        picker.RecordNumber = 1;
        picker.accept();
        return int(QDialog::Accepted);
    });
    w.txtDocNum->setText(QString());
    w.cmdInvoice->click();
    ASSERT_TRUE(seen);
    EXPECT_EQ(w.txtDocNum->text(), u"INV-100"_s);
    EXPECT_EQ(w.dblRecordNumber, 1);
    // INV-100 has a single receipt, so there is nothing left to choose and the list goes away.
    EXPECT_TRUE(w.cbRRNumber->isHidden());

    // The second opening is rejected: both the number and the record must be emptied, otherwise OK
    // would print INV-100 again instead of asking for a number.
    choose = false;
    w.cmdInvoice->click();
    EXPECT_TRUE(w.txtDocNum->text().isEmpty());
    EXPECT_EQ(w.dblRecordNumber, 0);
    ScriptedMessages msgs;
    msgs.expect(MsgIcon::None, u"Please Insert Value for Invoice Number"_s, Msg::programTitle());
    w.cmdOptions[0]->click();
    EXPECT_FALSE(CurrentReport);
}

// "Include RR Number" holds OK back only until Proceed found the report, and only where Proceed
// can be pressed; Cancel stays usable.
TEST_F(PrintInvoiceTest, IncludeRRNumberLeavesTheWindowUsable)
{
    for (bool proceedShown : {false, true}) {
        SCOPED_TRACE(proceedShown);
        frmPrintInvoice w;
        w.setWhatReport(2);
        w.setSummaryCode(u"PU"_s);
        w.frmIncludes->show();
        // The same click is tried with and without Proceed on the window. Where Proceed is absent,
        // a disabled OK could never be enabled again.
        w.cmdProceed->setVisible(proceedShown);
        w.chkPrintRRNumber->click();
        EXPECT_FALSE(w.txtRRNo->isHidden());
        EXPECT_FALSE(w.chkPrintLotNumber->isEnabled());
        EXPECT_EQ(w.cmdOptions[0]->isEnabled(), !proceedShown);
        EXPECT_TRUE(w.cmdOptions[1]->isEnabled());
        if (!proceedShown)
            continue;
        w.txtDocNum->setText(u"INV-200"_s);
        w.txtRRNo->setText(u"RR-0009"_s);
        {
            // No receipt is numbered RR-0009, so Proceed reports it and the window stays open for
            // another try. The inner block limits the scripted message to this one press; the
            // successful press below expects none.
            ScriptedMessages msgs;
            msgs.expect(MsgIcon::Information, u"RR number not found."_s, u"Zevororoz"_s);
            w.cmdProceed->click();
        }
        w.txtRRNo->setText(u"RR-0006"_s);
        w.cmdProceed->click();
        EXPECT_EQ(w.dblRecordNumber, 6);
        EXPECT_TRUE(w.cmdOptions[0]->isEnabled());
        // The second click unticks the box, which clears the typed number and gives the lot option
        // back.
        w.chkPrintRRNumber->click();
        EXPECT_TRUE(w.txtRRNo->text().isEmpty());
        EXPECT_TRUE(w.chkPrintLotNumber->isEnabled());
    }
}

// The openers' settings: the purchase type is kept as a number, and the title follows the kind.
TEST_F(PrintInvoiceTest, OpenersSetTheMode)
{
    // Registration has to come first, because the window is then fetched by its name and set
    // through property names, the way openers that do not know its class do it.
    registerPayablesWindows();
    QWidget *w = WindowRegistry::instance(u"frmPrintInvoice"_s);
    WindowRegistry::setProperty(w, "PU_Type", u"3"_s);
    WindowRegistry::setProperty(w, "SummaryCode", u"RS"_s);
    WindowRegistry::setProperty(w, "WhatReport", 1);
    // Writes the same value that PU_Type set from the text "3", so 2.0 is what must remain
    // afterwards.
    EXPECT_TRUE(WindowRegistry::setPropertyIfDeclared(w, "strPUType", 2.0));
    auto *print = qobject_cast<frmPrintInvoice *>(w);
    ASSERT_TRUE(print);
    print->show();
    EXPECT_EQ(print->windowTitle(), u"Print Returns to Supplier by Document #..."_s);
    EXPECT_EQ(print->strPUType, 2.0);
    print->setPU_Type(u"5"_s);
    EXPECT_EQ(print->strPUType, 5.0);
    EXPECT_TRUE(print->frmlotNumber->isHidden());
    // A picture is written only when the environment names a directory; an ordinary run skips
    // this.
    if (const QByteArray dir = qgetenv("ZEV_SCREENSHOT_DIR"); !dir.isEmpty())
        print->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(u"frmPrintInvoice.png"_s));
    print->close();
}

// The spare windows exist: the picker checks the invoice and prints nothing, the invoice entry
// lays out its eight columns.
TEST_F(PrintInvoiceTest, SpareWindows)
{
    frmPrintRR picker;
    picker.setSummaryCode(u"PU"_s);
    picker.show();
    EXPECT_EQ(picker.windowTitle(), u"Print Invoice"_s);
    picker.txtSupplierCode->setText(u"1"_s);
    picker.txtDocNum->setText(u"INV-999"_s);
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::None, u"Invoice number does not exist..."_s, Msg::programTitle());
        EXPECT_FALSE(picker.txtDocNum_Validate());
    }
    picker.txtDocNum->setText(u"INV-200"_s);
    EXPECT_TRUE(picker.txtDocNum_Validate());
    // The invoice is valid, so no message is scripted, and still no report may appear.
    picker.cmdOptions[0]->click();
    EXPECT_FALSE(CurrentReport);
    picker.txtDocNum->clear();
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::None, u"Invalid Invoice Number..."_s, Msg::programTitle());
        // An empty number is answered by OK itself with another message than the one validation
        // gives for an unknown invoice.
        picker.cmdOptions[0]->click();
    }

    frmRREntry entry;
    EXPECT_EQ(entry.windowTitle(), u"Invoice Entry"_s);
    EXPECT_EQ(entry.GridEntry1->Cols(), 8);
    // Row 0 holds the headings, leaving one row for entry. The heading compared below ends in a
    // space, which belongs to its text.
    EXPECT_EQ(entry.GridEntry1->Rows(), 2);
    EXPECT_EQ(entry.GridEntry1->TextMatrix(0, 1), u"Product Name & Description "_s);
}

} // namespace

namespace
{

// The main window's print entries open the window in their mode: report, kind, purchase type
// and panels.
TEST_F(PrintInvoiceTest, MenuEntriesOpenTheirMode)
{
    registerMainWindows();
    QTemporaryDir lockDir;
    // The lock file is moved into a temporary directory and the program's end is replaced by an
    // empty function before the main window exists, so neither a real lock nor the test process is
    // touched.
    frmInvMain::setCopyLockFile(lockDir.filePath(u"copy.lock"_s));
    frmInvMain::EndProgram = [] {};
    loadHospitalInfo(conn());
    loadUserRights(conn());
    LoadReportRights(conn());
    // Cleared after the loads, so that a client name read from the database does not switch on
    // client-specific behaviour.
    hospital().ClientName.clear();
    auto main = std::make_unique<frmInvMain>();
    main->MDIForm_Load();
    // The defaults double as a check: if an entry opens no dialog, whatReport stays 0, which none
    // of the cases expects.
    struct Seen {
        int whatReport = 0;
        QString code;
        double type = 0;
        bool includes = false, proceed = false, shortForm = false, period = false, lot = false;
    };
    const auto open = [](QAction *item) {
        Seen seen;
        // The window's state is copied while it is open and the dialog is then rejected, so
        // nothing prints and the window need not outlive the call. The values follow the member
        // order of Seen. The handler refers to the local seen and is therefore removed before it
        // is returned.
        ModalRunner::setHandler([&seen](QDialog &dialog) {
            auto &w = dynamic_cast<frmPrintInvoice &>(dialog);
            seen = {w.WhatReport(),
                    w.SummaryCode(),
                    w.strPUType,
                    !w.frmIncludes->isHidden(),
                    !w.cmdProceed->isHidden(),
                    !w.chkRRShort->isHidden(),
                    !w.dtEndDate->isHidden(),
                    !w.chkPrintLotNumber->isHidden()};
            return int(QDialog::Rejected);
        });
        item->trigger();
        ModalRunner::setHandler({});
        return seen;
    };
    struct Case {
        QAction *item;
        int whatReport;
        const char *code;
        // 0 marks an entry that sets no purchase type; the loop then skips that comparison.
        double type;
        bool includes, proceed, shortForm;
    } cases[] = {
        {main->mnuPrintInvoice, 1, "PU", 0, false, false, false},
        {main->mnuPrintReturnsByDoc, 1, "RS", 0, false, false, true},
        {main->mnuPRR, 2, "PU", 0, true, true, true},
        {main->mnuRRRegular, 2, "PU", 1, false, false, true},
        {main->RREmergency, 2, "PU", 2, false, false, true},
        {main->mnuRRFree, 2, "PU", 3, false, false, true},
        {main->mnuRRDonations, 2, "PU", 4, false, false, true},
        {main->mnuRRConsignment, 2, "PU", 5, false, false, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.item->text().toStdString());
        const Seen seen = open(k.item);
        EXPECT_EQ(seen.whatReport, k.whatReport);
        EXPECT_EQ(seen.code, QLatin1String(k.code));
        // Entries without a purchase type leave the kept one as it was.
        if (k.type > 0)
            EXPECT_EQ(seen.type, k.type);
        EXPECT_EQ(seen.includes, k.includes);
        EXPECT_EQ(seen.proceed, k.proceed);
        EXPECT_EQ(seen.shortForm, k.shortForm);
        EXPECT_FALSE(seen.period);
    }
    // Accounting reaches the payment requests from the same menu.
    ASSERT_TRUE(main->mnuReqPayment->isVisible());
    // This entry opens an ordinary window and not a dialog, so no handler is needed and the window
    // is looked up by object name among the main window's children.
    main->mnuReqPayment->trigger();
    QWidget *list = main->findChild<QWidget *>(u"frmReqPaymentHeader"_s);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isHidden());
    list->close();
    // The main window is destroyed while the empty EndProgram is still in place, in case closing
    // it ends the program; only then is the hook cleared.
    main.reset();
    frmInvMain::EndProgram = {};
}

} // namespace
