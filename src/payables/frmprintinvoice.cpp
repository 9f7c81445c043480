/*
 * Collects a supplier and an invoice number, works out which receiving document is meant, and
 * opens one report for it. The constructor builds and wires the window and shows the panels of the
 * current client; the opener then sets the report kind and the summary code. Typing an invoice
 * number, picking one from the list or pressing Proceed leaves a record number in dblRecordNumber,
 * and OK uses that, or the RR list when it is on show. OK ends the dialog before it opens the
 * viewer.
 */
#include "payables/frmprintinvoice.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/numbers.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "masterdata/locations/supplierboxes.h"
#include "payables/procedures.h"
#include "platform/base/clock.h"
#include "platform/controls/datebox.h"
#include "platform/controls/regional.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "receiving/frminvoicelist.h"
#include "reporting/engine/reportengine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Joined with a handler's name to make the text runEvent gets, such as
// prjStockroom.frmPrintInvoice.cmdOptions_Click.
const QString kSource = QStringLiteral("prjStockroom.frmPrintInvoice.");

} // namespace

frmPrintInvoice::frmPrintInvoice(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintInvoice"));
    setWindowTitle(QStringLiteral("Print Invoice"));

    frmInvoice = new QGroupBox(this);
    frmInvoice->setObjectName(QStringLiteral("frmInvoice"));
    // The object names matter beyond styling: declareBoxes at the end of the constructor refers to
    // boxes by the same strings, so a renamed box has to be changed in both places.
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    txtSupplierCode = new QLineEdit(frmInvoice);
    named(txtSupplierCode, "txtSupplierCode");
    txtSupplierCode->setMaximumWidth(90);
    cmdSearch = new QPushButton(QStringLiteral("..."), frmInvoice);
    named(cmdSearch, "cmdSearch");
    cmdSearch->setFixedWidth(28);
    txtSupplierName = new QLineEdit(frmInvoice);
    named(txtSupplierName, "txtSupplierName");
    txtSupplierName->setReadOnly(true);
    txtSupplierName->setMinimumWidth(240);
    txtDocNum = new QLineEdit(frmInvoice);
    named(txtDocNum, "txtDocNum");
    cmdInvoice = new QPushButton(QStringLiteral("..."), frmInvoice);
    named(cmdInvoice, "cmdInvoice");
    cmdInvoice->setFixedWidth(28);
    lblRRNumber = new QLabel(QStringLiteral("RR Number"), frmInvoice);
    named(lblRRNumber, "lblRRNumber");
    cbRRNumber = new QComboBox(frmInvoice);
    named(cbRRNumber, "cbRRNumber");
    Label1_0 = new QLabel(QStringLiteral("Report Period"), frmInvoice);
    named(Label1_0, "Label1_0");
    dtpReportDate = new DateBox(frmInvoice);
    named(dtpReportDate, "dtpReportDate");
    dtpReportDate->setCustomFormat(Regional::dateFormat());
    Label5 = new QLabel(QStringLiteral("to"), frmInvoice);
    named(Label5, "Label5");
    dtEndDate = new DateBox(frmInvoice);
    named(dtEndDate, "dtEndDate");
    dtEndDate->setCustomFormat(Regional::dateFormat());
    chkAcceptance = new QCheckBox(QStringLiteral("Acceptance and Inspection"), frmInvoice);
    named(chkAcceptance, "chkAcceptance");
    auto *invoiceLayout = new QGridLayout(frmInvoice);
    invoiceLayout->addWidget(new QLabel(QStringLiteral("Supplier"), frmInvoice), 0, 0);
    invoiceLayout->addWidget(txtSupplierCode, 0, 1);
    invoiceLayout->addWidget(cmdSearch, 0, 2);
    invoiceLayout->addWidget(txtSupplierName, 0, 3, 1, 3);
    invoiceLayout->addWidget(new QLabel(QStringLiteral("Invoice Number"), frmInvoice), 1, 0);
    invoiceLayout->addWidget(txtDocNum, 1, 1);
    invoiceLayout->addWidget(cmdInvoice, 1, 2);
    invoiceLayout->addWidget(lblRRNumber, 1, 3);
    invoiceLayout->addWidget(cbRRNumber, 1, 4, 1, 2);
    invoiceLayout->addWidget(Label1_0, 2, 0);
    invoiceLayout->addWidget(dtpReportDate, 2, 1, 1, 2);
    invoiceLayout->addWidget(Label5, 2, 3);
    invoiceLayout->addWidget(dtEndDate, 2, 4, 1, 2);
    invoiceLayout->addWidget(chkAcceptance, 3, 0, 1, 3);

    chkRRShort = new QCheckBox(QStringLiteral("Print Short"), this);
    named(chkRRShort, "chkRRShort");

    frmIncludes = new QGroupBox(this);
    named(frmIncludes, "frmIncludes");
    chkPrintRRNumber = new QCheckBox(QStringLiteral("Include RR Number"), frmIncludes);
    named(chkPrintRRNumber, "chkPrintRRNumber");
    lblRR = new QLabel(QStringLiteral("RR Number:"), frmIncludes);
    named(lblRR, "lblRR");
    txtRRNo = new QLineEdit(frmIncludes);
    named(txtRRNo, "txtRRNo");
    chkPrintLotNumber = new QCheckBox(QStringLiteral("Search Lot Number"), frmIncludes);
    named(chkPrintLotNumber, "chkPrintLotNumber");
    lblLot = new QLabel(QStringLiteral("Lot Number:"), frmIncludes);
    named(lblLot, "lblLot");
    txtLot = new QLineEdit(frmIncludes);
    named(txtLot, "txtLot");
    auto *includesLayout = new QGridLayout(frmIncludes);
    includesLayout->addWidget(chkPrintRRNumber, 0, 0);
    includesLayout->addWidget(lblRR, 0, 1);
    includesLayout->addWidget(txtRRNo, 0, 2);
    includesLayout->addWidget(chkPrintLotNumber, 1, 0);
    includesLayout->addWidget(lblLot, 1, 1);
    includesLayout->addWidget(txtLot, 1, 2);

    cmdProceed = new QPushButton(QStringLiteral("Proceed"), this);
    named(cmdProceed, "cmdProceed");
    static const char *captions[] = {"&OK", "&Cancel"};
    for (int i = 0; i < 2; ++i) {
        cmdOptions[i] = new QPushButton(QLatin1String(captions[i]), this);
        cmdOptions[i]->setObjectName(QStringLiteral("cmdOptions_%1").arg(i));
        // The index is captured by value, so each button keeps its own number after the loop
        // variable is gone.
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] {
            runEvent(kSource + QStringLiteral("cmdOptions_Click"),
                     [this, i](Proc &) { cmdOptions_Click(i); });
        });
    }

    frmlotNumber = new QGroupBox(this);
    named(frmlotNumber, "frmlotNumber");
    cboLocation = new QComboBox(frmlotNumber);
    named(cboLocation, "cboLocation");
    txtProdCode = new QLineEdit(frmlotNumber);
    named(txtProdCode, "txtProdCode");
    cmdProdCode = new QPushButton(QStringLiteral("..."), frmlotNumber);
    named(cmdProdCode, "cmdProdCode");
    txtProdName = new QLineEdit(frmlotNumber);
    named(txtProdName, "txtProdName");
    cboLotNum = new QComboBox(frmlotNumber);
    named(cboLotNum, "cboLotNum");
    cmdPrint = new QPushButton(QStringLiteral("&Print"), frmlotNumber);
    named(cmdPrint, "cmdPrint");
    auto *lotLayout = new QHBoxLayout(frmlotNumber);
    for (QWidget *w : std::initializer_list<QWidget *>{cboLocation, txtProdCode, cmdProdCode,
                                                       txtProdName, cboLotNum, cmdPrint})
        lotLayout->addWidget(w);
    frmlotNumber->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkRRShort);
    buttons->addStretch();
    buttons->addWidget(cmdProceed);
    buttons->addWidget(cmdOptions[0]);
    buttons->addWidget(cmdOptions[1]);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frmInvoice);
    layout->addWidget(frmIncludes);
    layout->addWidget(frmlotNumber);
    layout->addLayout(buttons);

    // The design state: the panels the load and the openers show.
    lblRRNumber->hide();
    cbRRNumber->hide();
    chkAcceptance->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{Label1_0, dtpReportDate, Label5, dtEndDate,
                                                       frmIncludes, cmdProceed})
        w->hide();
    // Proceed becomes usable when "Include RR Number" is ticked, in chkPrintRRNumber_Click.
    cmdProceed->setEnabled(false);
    cmdOptions[1]->setShortcut(Qt::Key_Escape);

    EntryKeys::install(this);
    // Names typed here are looked up as written, O'BRIEN with its apostrophe.
    EntryKeys::setSearchText(txtSupplierCode);
    // Wraps a handler so that it runs inside runEvent under its own name. The closure outlives
    // this constructor, so it holds copies; name is a bare pointer, which works because the
    // callers pass string literals.
    auto event = [this](const char *name, std::function<void()> body) {
        return [this, name, body] {
            runEvent(kSource + QLatin1String(name), [body](Proc &) { body(); });
        };
    };
    connect(cmdSearch, &QPushButton::clicked, this,
            event("cmdSearch_Click", [this] { cmdSearch_Click(); }));
    connect(cmdInvoice, &QPushButton::clicked, this,
            event("cmdInvoice_Click", [this] { cmdInvoice_Click(); }));
    connect(cmdProceed, &QPushButton::clicked, this,
            event("cmdProceed_Click", [this] { cmdProceed_Click(); }));
    // clicked is sent for a user's click and not for setChecked, so code that ticks this box or
    // the next one must call the handler itself to bring the panels in line.
    connect(chkPrintLotNumber, &QCheckBox::clicked, this,
            event("chkPrintLotNumber_Click", [this] { chkPrintLotNumber_Click(); }));
    connect(chkPrintRRNumber, &QCheckBox::clicked, this,
            event("chkPrintRRNumber_Click", [this] { chkPrintRRNumber_Click(); }));
    // editingFinished comes on Enter as well as on leaving the box. The focus test skips the check
    // while the cursor is still inside, and a failed check brings the cursor back.
    connect(txtSupplierCode, &QLineEdit::editingFinished, this,
            event("txtSupplierCode_Validate", [this] {
                if (!txtSupplierCode->hasFocus() && !txtSupplierCode_Validate())
                    txtSupplierCode->setFocus();
            }));
    connect(txtDocNum, &QLineEdit::editingFinished, this, event("txtDocNum_Validate", [this] {
                if (!txtDocNum->hasFocus() && !txtDocNum_Validate())
                    txtDocNum->setFocus();
            }));
    // Choosing a receiving report moves on to OK. The visibility test keeps the focus where it is
    // when the text changes while the list is not on screen.
    connect(cbRRNumber, &QComboBox::currentTextChanged, this, [this] {
        if (cbRRNumber->isVisible())
            cmdOptions[0]->setFocus();
    });

    // Has to come after the hide calls above, because it shows some of the same widgets again for
    // certain clients.
    Form_Load();
    // What each box holds.
    EntryKeys::declareBoxes(
        this, EntryKeys::Holds::Text,
        {"txtSupplierName", "txtDocNum", "txtRRNo", "txtLot", "txtProdCode", "txtProdName"});
}

// Compares the whole client name without regard to case: "qltx" matches "QLTX", but a longer name
// that merely begins with it does not.
bool frmPrintInvoice::clientIs(const char *code) const
{
    return hospital().ClientName.compare(QLatin1String(code), Qt::CaseInsensitive) == 0;
}

// The type is kept as a number, so PU_Type gives back that number's text and not necessarily the
// string that was set.
void frmPrintInvoice::setPU_Type(const QString &type)
{
    strPUType = Val(type);
}

void frmPrintInvoice::Form_Load()
{
    if (clientIs("PLXRZW"))
        chkAcceptance->show();
    // These stay hidden until their check box is clicked; the two click handlers then show or hide
    // each label together with its box.
    for (QWidget *w : std::initializer_list<QWidget *>{lblLot, txtLot, lblRR, txtRRNo})
        w->hide();
    if (clientIs("GHWZ")) {
        for (QWidget *w :
             std::initializer_list<QWidget *>{Label1_0, dtpReportDate, Label5, dtEndDate})
            w->show();
        dtpReportDate->setValue(Clock::today());
        dtEndDate->setValue(Clock::today());
    } else {
        // Hidden, the period still limits the invoice picker: both dates are today's.
        dtpReportDate->setValue(Clock::today());
        dtEndDate->setValue(Clock::today());
    }
    // Showing the group does not show Proceed, which lies outside it and was hidden by the
    // constructor.
    frmIncludes->setVisible(clientIs("QLTX"));
}

// Any summary code other than "PU", an empty one included, gives the returns title.
void frmPrintInvoice::setTitle()
{
    setWindowTitle(m_summaryCode == QLatin1String("PU")
                       ? QStringLiteral("Print Invoice")
                       : QStringLiteral("Print Returns to Supplier by Document #..."));
}

// The summary code is set after construction, so the title can't be settled in the constructor and
// is worked out when the window appears.
void frmPrintInvoice::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    setTitle();
}

// Works the title out again when the window becomes the active one, so a summary code changed in
// the meantime shows up.
void frmPrintInvoice::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        setTitle();
}

bool frmPrintInvoice::txtSupplierCode_Validate()
{
    const bool ok =
        fillSupplierBoxes(session().connection(), txtSupplierCode, txtSupplierName, SearchClicked);
    // One press of the search button counts for one check; the next check, started by leaving the
    // box, is an ordinary one again.
    SearchClicked = false;
    return ok;
}

void frmPrintInvoice::cmdSearch_Click()
{
    // Must be set before the check below, which hands the flag to fillSupplierBoxes and then
    // clears it.
    SearchClicked = true;
    // focusNextChild starts from the widget that has the focus, so the cursor goes back to the
    // code box before the check moves it on.
    if (!clientIs("TQZVW") && txtSupplierCode->isVisible() && txtSupplierCode->isEnabled())
        txtSupplierCode->setFocus();
    if (clientIs("TQZVW")) {
        // The flag waits for the next check of the code box.
        focusNextChild();
        return;
    }
    if (txtSupplierCode_Validate())
        focusNextChild();
    else
        txtSupplierCode->setFocus();
}

// Looks the invoice up for the current supplier and summary code and stores the record number
// found. One document needs no further choice; with several, say three, the RR list appears with
// three entries and the first one selected. A blank number passes, so the user can leave the box
// empty; OK asks for it later.
bool frmPrintInvoice::txtDocNum_Validate()
{
    if (txtDocNum->text().trimmed().isEmpty())
        return true;
    const Recordset rows = receivingDocumentsOfInvoice(session().connection(), txtDocNum->text(),
                                                       txtSupplierCode->text(), m_summaryCode);
    if (rows.RecordCount() == 0) {
        Msg::plain(QStringLiteral("Invoice number does not exist..."));
        return false;
    }
    // Column 1 holds the record number and column 0 the text for the list. Taken before the count
    // is tested, so that a single document has its number although no list is shown.
    dblRecordNumber = rows.rows().first().at(1).toDouble();
    // Clearing and filling the list would send currentTextChanged, whose handler moves the focus
    // to OK when the list is visible. The signals stay blocked until this method returns.
    const QSignalBlocker block(cbRRNumber);
    cbRRNumber->clear();
    // Hiding the list is more than looks: cmdOptions_Click takes a hidden list as the sign to keep
    // dblRecordNumber as it stands.
    if (rows.RecordCount() < 2) {
        cbRRNumber->hide();
        lblRRNumber->hide();
        return true;
    }
    for (const QVariantList &row : rows.rows())
        cbRRNumber->addItem(row.at(0).toString());
    cbRRNumber->show();
    lblRRNumber->show();
    cbRRNumber->setCurrentIndex(0);
    return true;
}

// Opens the invoice picker with what has been typed so far as its starting values. The fields are
// set before ShowDialog, and InvoiceNum and RecordNumber are read back after it.
void frmPrintInvoice::cmdInvoice_Click()
{
    frmInvoiceList &picker = frmInvoiceList::startUse();
    picker.EnableSearch = true;
    picker.InvoiceNum = txtDocNum->text();
    picker.SupplierID = txtSupplierCode->text();
    picker.LocationID = QString();
    picker.SummaryCode = m_summaryCode;
    // The period is handed over for this client alone, as yyyy/MM/dd text; for other clients these
    // three fields are not touched here.
    if (clientIs("GHWZ")) {
        picker.PrintWithTransDate = true;
        picker.StartDate = dtpReportDate->Value().toString(QStringLiteral("yyyy/MM/dd"));
        picker.EndDate = dtEndDate->Value().toString(QStringLiteral("yyyy/MM/dd"));
    }
    // A picker closed without a choice leaves nothing to print.
    if (picker.ShowDialog()) {
        // setText does not send editingFinished, so txtDocNum_Validate does not run for this
        // change and the picker's own record number stands.
        txtDocNum->setText(picker.InvoiceNum);
        dblRecordNumber = picker.RecordNumber;
    } else {
        txtDocNum->clear();
        dblRecordNumber = 0;
    }
    // The choice names one report: an RR-number list of an earlier invoice no longer applies.
    cbRRNumber->hide();
    lblRRNumber->hide();
    cmdOptions[0]->setFocus();
}

// Searching by lot and printing by RR number exclude each other: ticking one disables the other's
// check box until it is unticked. Ticking this one also disables the invoice picker and empties
// the lot and invoice boxes.
void frmPrintInvoice::chkPrintLotNumber_Click()
{
    const bool on = chkPrintLotNumber->isChecked();
    cmdInvoice->setEnabled(!on);
    chkPrintRRNumber->setEnabled(!on);
    lblLot->setVisible(on);
    txtLot->setVisible(on);
    if (on) {
        txtLot->clear();
        txtDocNum->clear();
    }
}

void frmPrintInvoice::chkPrintRRNumber_Click()
{
    const bool on = chkPrintRRNumber->isChecked();
    chkPrintLotNumber->setEnabled(!on);
    lblRR->setVisible(on);
    txtRRNo->setVisible(on);
    if (!on)
        txtRRNo->clear();
    // OK waits for Proceed only where Proceed can be pressed; Cancel always works.
    cmdProceed->setEnabled(on);
    // isHidden asks whether Proceed itself was hidden, whatever its parents' state. Ticked with
    // Proceed on show, OK is disabled until cmdProceed_Click finds the document; ticked with
    // Proceed hidden, OK stays enabled.
    cmdOptions[0]->setEnabled(!(on && !cmdProceed->isHidden()));
    cmdOptions[1]->setEnabled(true);
}

// Turns the invoice number and the typed RR number into a record number. OK is enabled again on
// success alone; after a message the cursor goes to the box concerned and dblRecordNumber keeps
// its old value.
void frmPrintInvoice::cmdProceed_Click()
{
    if (txtDocNum->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Invoice number required."));
        txtDocNum->setFocus();
        return;
    }
    if (txtRRNo->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("RR number required."));
        txtRRNo->setFocus();
        return;
    }
    const qint64 record =
        receivingDocumentByRRNumber(session().connection(), txtDocNum->text(), txtRRNo->text());
    // Zero is the look-up's answer for no match.
    if (record == 0) {
        ShowMessage(QStringLiteral("RR number not found."));
        txtRRNo->setFocus();
        return;
    }
    // A double holds whole numbers exactly up to 2 to the 53rd power, so the record number
    // survives the conversion below that.
    dblRecordNumber = double(record);
    cmdOptions[0]->setEnabled(true);
    cmdOptions[1]->setEnabled(true);
}

// Index 1 cancels, 0 prints. Both boxes must be filled before the report is chosen by
// m_whatReport: kind 1 finds its document by invoice and supplier, kind 2 mostly by record number.
// A refused check leaves the window open with the cursor in the box that needs a value.
void frmPrintInvoice::cmdOptions_Click(int Index)
{
    if (Index == 1) {
        reject();
        return;
    }
    // Lives until the method returns, so it also covers the early returns.
    Hourglass busy;
    if (txtSupplierCode->text().isEmpty()) {
        Msg::plain(QStringLiteral("Please Insert Value for Supplier"));
        txtSupplierCode->setFocus();
        return;
    }
    if (txtDocNum->text().isEmpty()) {
        Msg::plain(QStringLiteral("Please Insert Value for Invoice Number"));
        txtDocNum->setFocus();
        return;
    }
    const QString invoice = txtDocNum->text().trimmed();
    const QString supplier = txtSupplierCode->text().trimmed();
    // Kind 1 passes the trimmed invoice and supplier and leaves dblRecordNumber unused; the
    // summary code picks the file, "PU" the invoice and other codes the return.
    if (m_whatReport == 1) {
        OpenMainReport(GetReportPath(m_summaryCode == QLatin1String("PU")
                                         ? QStringLiteral("rptInvoice.rpt")
                                         : QStringLiteral("rptReturnByDocument.rpt")),
                       {invoice, supplier});
        // Ends the modal dialog first; accept does not leave this method, so the viewer is opened
        // right after.
        accept();
        ShowReportViewer(false, QStringLiteral("Print Invoice"), false);
        return;
    }
    // With a kind other than 1 or 2, such as the initial 0, nothing is opened and the window
    // stays.
    if (m_whatReport != 2)
        return;
    // For an entry of "RR-12", 100 blanks and "345", the last 100 characters are 97 blanks and
    // "345", which trims to 345. A number of up to 100 digits is thus cut cleanly from the RR text
    // before it.
    if (!cbRRNumber->isHidden()) {
        // The list's text ends with the record number after 100 blanks.
        dblRecordNumber = Val(cbRRNumber->currentText().right(100).trimmed());
    }
    const Hospital &h = hospital();
    // The first match wins, so the order is a ranking: the client's own form, lot search, the
    // correction form, the short form, acceptance, then the standard form. With both lot search
    // and "Print Short" ticked, the lot report is opened.
    if (clientIs("QZKWJ")) {
        OpenMainReport(GetReportPath(QStringLiteral("rptInvoiceQZK.rpt")), {invoice, supplier});
    } else if (chkPrintLotNumber->isChecked()) {
        // The main report and its SummaryRRForm subreport take the same three values in the same
        // order, hence the one list.
        const QVariantList values{h.HospitalName, h.HospitalAddress, txtLot->text().trimmed()};
        OpenMainReport(GetReportPath(QStringLiteral("RRFormNew_SearchByLotNumber.rpt")), values);
        OpenSubReport(QStringLiteral("SummaryRRForm"), values);
    } else if (h.IsPrintRRWithCorrection) {
        OpenMainReport(GetReportPath(QStringLiteral("RRFormNew_withCorrection.rpt")),
                       {h.HospitalName, h.HospitalAddress, txtDocNum->text()});
    } else if (chkRRShort->isChecked()) {
        OpenMainReport(GetReportPath(QStringLiteral("RRFormNew_Short.rpt")),
                       {h.HospitalName, h.HospitalAddress, dblRecordNumber});
    } else if (chkAcceptance->isChecked()) {
        OpenMainReport(GetReportPath(QStringLiteral("AcceptanceInspection.rpt")),
                       {h.HospitalName, h.HospitalAddress, dblRecordNumber,
                        QStringLiteral("Acceptance and Inspection")});
    } else {
        OpenMainReport(GetReportPath(QStringLiteral("RRFormNew.rpt")),
                       {h.HospitalName, h.HospitalAddress, dblRecordNumber});
    }
    accept();
    ShowReportViewer(false, QStringLiteral("Receiving Report"), false);
}
