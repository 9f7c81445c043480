/*
 * Two dialogs for choosing a posted receipt and changing its header. frmRRAdjust opens frmRRList
 * with a location and search text, the list queries matching reports, and the chosen RecordNumber
 * comes back through a public field, with 0 meaning no choice. A nonzero number makes frmRRAdjust
 * load the header and item lines. Saving hands the edited header, with the row version read at
 * load, to correctPostedHeader. The list reads its inputs when it is shown, so they must be set
 * before it runs.
 */
#include "receiving/frmrradjust.h"

#include "platform/forms/entrykeys.h"

#include "core/errorhandling.h"
#include "core/listfillers.h"
#include "core/locationprocedures.h"
#include "core/numbers.h"
#include "core/session.h"
#include "masterdata/locations/clssupplier.h"
#include "platform/base/apperror.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/regional.h"
#include "platform/db/connection.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/modalrunner.h"
#include "receiving/receivingdocument.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Turns each byte into one character, so literals passed here must stay within Latin-1. A UTF-8
// literal with an accented letter would come out as two characters.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

const QString kList = s("prjStockroom.frmRRList.");
const QString kAdjust = s("prjStockroom.frmRRAdjust.");

} // namespace

frmRRList::frmRRList(QWidget *parent) : QDialog(parent)
{
    setObjectName(s("frmRRList"));
    setWindowTitle(s("RR List"));
    txtLocation = new QLineEdit(this);
    EntryKeys::setText(txtLocation);
    txtLocation->setReadOnly(true);
    txtRRNumber = new QLineEdit(this);
    EntryKeys::setText(txtRRNumber);
    // declareBoxes at the end of the constructor lists this box by the same text, so change the
    // two together.
    txtRRNumber->setObjectName(s("txtRRNumber"));
    fgList = new FlexGrid(this);
    fgList->setObjectName(s("fgList"));
    cmdOK = new QPushButton(s("OK"), this);
    cmdCancel = new QPushButton(s("Cancel"), this);
    auto *g = new QGridLayout;
    g->addWidget(new QLabel(s("Location:"), this), 0, 0);
    g->addWidget(txtLocation, 0, 1);
    g->addWidget(new QLabel(s("Search RR #:"), this), 1, 0);
    g->addWidget(txtRRNumber, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addWidget(fgList, 1);
    layout->addLayout(buttons);
    resize(560, 380);
    // Each edit of the search text queries again, so the grid follows the typing without a search
    // button.
    connect(txtRRNumber, &QLineEdit::textChanged, this, [this] {
        runEvent(kList + s("txtRRNumber_Change"), [this](Proc &p) {
            p.line(100);
            ListReports();
        });
    });
    connect(cmdOK, &QPushButton::clicked, this, &frmRRList::cmdOK_Click);
    connect(fgList, &FlexGrid::DblClick, this, &frmRRList::cmdOK_Click);
    // The caller reads RecordNumber, not the dialog result, so cancelling must leave 0. Closing
    // with Escape gives the same, because Form_Load starts from 0 and cmdOK_Click is the one place
    // that sets a number.
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        RecordNumber = 0;
        reject();
    });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtRRNumber"});
}

// Runs Form_Load at every show, unlike frmRRAdjust, so the three input fields are read afresh each
// time.
void frmRRList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    runEvent(kList + s("Form_Load"), [this](Proc &p) {
        p.line(100);
        Form_Load();
    });
}

void frmRRList::Form_Load()
{
    RecordNumber = 0;
    txtLocation->setText(LocationName);
    // Without the blocker, setting the text would fire textChanged and run the query once there
    // and again below. The explicit ListReports call is still needed, since setting an unchanged
    // text gives no signal.
    const QSignalBlocker quiet(txtRRNumber);
    txtRRNumber->setText(RRSearch);
    ListReports();
}

// Rebuilds the grid from the reports that correctableReports returns for LocationID and the
// current search text.
void frmRRList::ListReports()
{
    const Recordset rs =
        correctableReports(session().connection(), LocationID, txtRRNumber->text());
    fgList->Clear();
    // One row is the heading alone, two are the heading and a first body row for the data. With an
    // empty result Rows stays 1, so no row can pass the range test in cmdOK_Click.
    fgList->setRows(rs.RecordCount() > 0 ? 2 : 1);
    // The extra column is the fixed one at the left. Five fields, for example, give six columns,
    // which is what the six headings below expect.
    fgList->setCols(int(rs.fields().size()) + 1);
    fgList->setFixedCols(1);
    if (rs.RecordCount() > 0)
        fgList->setDataSource(rs);
    const char *headings[] = {"",          "RR Number",   "Supplier Name", "Invoice Number",
                              "TransDate", "Recordnumber"};
    for (int c = 0; c < 6 && c < fgList->Cols(); ++c)
        fgList->setTextMatrix(0, c, QLatin1String(headings[c]));
    // Zero width hides the record number from the user while cmdOK_Click can still read it from
    // the cell.
    fgList->setColWidth(5, 0);
}

void frmRRList::cmdOK_Click()
{
    // Only a body row gives a number: with Rows at 4, rows 1 to 3 are read from column 5, while
    // the heading row 0 gives 0. The dialog is accepted either way, so the caller has to test for
    // 0.
    const int row = fgList->Row();
    RecordNumber = row >= 1 && row < fgList->Rows() ? fgList->TextMatrix(row, 5).toDouble() : 0;
    accept();
}

// Builds the widgets and connections but runs no query itself; loading the locations waits for the
// first show.
frmRRAdjust::frmRRAdjust(QWidget *parent) : QDialog(parent)
{
    setObjectName(s("frmRRAdjust"));
    setWindowTitle(s("RR Correction"));
    cboLocation = new DataCombo(this);
    cboLocation->setObjectName(s("cboLocation"));
    txtRRNum = new QLineEdit(this);
    txtRRNum->setObjectName(s("txtRRNum"));
    cmdRRSearch = new QPushButton(s("..."), this);
    auto *main = new QGroupBox(s("Main Details"), this);
    cboTransType = new QComboBox(main);
    cboTransType->setObjectName(s("cboTransType"));
    txtSupplierCode = new QLineEdit(main);
    txtSupplierCode->setObjectName(s("txtSupplierCode"));
    cmdSearch = new QPushButton(s("..."), main);
    txtSupplierName = new QLineEdit(main);
    EntryKeys::setText(txtSupplierName);
    // Read-only because the name follows the code: it is filled by LoadReport and
    // txtSupplierCode_Validate.
    txtSupplierName->setReadOnly(true);
    txtPONumber = new QLineEdit(main);
    EntryKeys::setText(txtPONumber);
    txtPONumber->setReadOnly(true);
    txtDocNum = new QLineEdit(main);
    txtDocNum->setObjectName(s("txtDocNum"));
    dpInvoice = new QDateEdit(main);
    dpInvoice->setObjectName(s("dpInvoice"));
    dpInvoice->setDisplayFormat(Regional::dateFormat());
    dpInvoice->setCalendarPopup(true);
    txtRIV = new QLineEdit(main);
    EntryKeys::setText(txtRIV);
    txtRIV->setReadOnly(true);
    cboTerms = new DataCombo(main);
    cboTerms->setObjectName(s("cboTerms"));
    auto *mg = new QGridLayout(main);
    mg->addWidget(new QLabel(s("Transaction Type"), main), 0, 0);
    mg->addWidget(cboTransType, 0, 1, 1, 3);
    mg->addWidget(new QLabel(s("Supplier"), main), 1, 0);
    mg->addWidget(txtSupplierCode, 1, 1);
    mg->addWidget(cmdSearch, 1, 2);
    mg->addWidget(txtSupplierName, 1, 3);
    mg->addWidget(new QLabel(s("P.O. # (F3)"), main), 2, 0);
    mg->addWidget(txtPONumber, 2, 1);
    mg->addWidget(new QLabel(s("R.I.V. #"), main), 2, 2);
    mg->addWidget(txtRIV, 2, 3);
    mg->addWidget(new QLabel(s("Invoice #"), main), 3, 0);
    mg->addWidget(txtDocNum, 3, 1);
    mg->addWidget(dpInvoice, 3, 3);
    mg->addWidget(new QLabel(s("Terms"), main), 4, 0);
    mg->addWidget(cboTerms, 4, 1, 1, 3);
    fgList = new FlexGrid(this);
    fgList->setObjectName(s("fgList"));
    txtGrandTotal = new QLineEdit(this);
    EntryKeys::setNumeric(txtGrandTotal);
    txtGrandTotal->setReadOnly(true);
    txtGrandTotal->setAlignment(Qt::AlignRight);
    cmdSave = new QPushButton(s("Save"), this);
    Command1 = new QPushButton(s("Cancel"), this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(s("Location"), this));
    top->addWidget(cboLocation, 1);
    top->addWidget(new QLabel(s("Search RR #"), this));
    top->addWidget(txtRRNum);
    top->addWidget(cmdRRSearch);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(s("Grand Total:"), this));
    bottom->addWidget(txtGrandTotal);
    bottom->addStretch();
    bottom->addWidget(cmdSave);
    bottom->addWidget(Command1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(main);
    layout->addWidget(fgList, 1);
    layout->addLayout(bottom);
    resize(760, 520);

    // Tag mirrors the bound location code, and the search takes its LocationID from Tag. Form_Load
    // copies it once more, so it is right even if filling the list gave no index change.
    connect(cboLocation, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { cboLocation->Tag = cboLocation->BoundText(); });
    connect(txtRRNum, &QLineEdit::returnPressed, this, &frmRRAdjust::cmdRRSearch_Click);
    connect(cmdRRSearch, &QPushButton::clicked, this, &frmRRAdjust::cmdRRSearch_Click);
    connect(txtSupplierCode, &QLineEdit::editingFinished, this,
            &frmRRAdjust::txtSupplierCode_Validate);
    connect(cmdSearch, &QPushButton::clicked, this, &frmRRAdjust::txtSupplierCode_Validate);
    connect(cmdSave, &QPushButton::clicked, this, &frmRRAdjust::cmdSave_Click);
    connect(Command1, &QPushButton::clicked, this, [this] {
        RecordNumber = 0;
        reject();
    });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text,
                            {"txtRRNum", "txtSupplierCode", "txtDocNum"});
}

void frmRRAdjust::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window can get further show events, for instance when restored after being minimised.
    // Loading again would set RecordNumber to 0 and refill the locations while a report is being
    // edited.
    if (m_loaded)
        return;
    m_loaded = true;
    runEvent(kAdjust + s("Form_Load"), [this](Proc &p) {
        p.line(100);
        Form_Load();
    });
}

void frmRRAdjust::Form_Load()
{
    RecordNumber = 0;
    LoadUserLocations(session().connection(), *cboLocation, false, true, false, false, true);
    cboLocation->Tag = cboLocation->BoundText();
}

// Hands the location and search text to the list before running it, then takes over its
// RecordNumber. A cancelled search brings back 0, so no report is chosen and nothing is loaded.
void frmRRAdjust::cmdRRSearch_Click()
{
    runEvent(kAdjust + s("cmdRRSearch_Click"), [this](Proc &p) {
        p.line(100);
        frmRRList list(this);
        list.LocationID = cboLocation->Tag;
        list.LocationName = cboLocation->currentText();
        list.RRSearch = txtRRNum->text();
        ModalRunner::exec(list);
        RecordNumber = list.RecordNumber;
        if (RecordNumber != 0)
            LoadReport();
    });
}

// Fills the dialog from the report in RecordNumber, which must be nonzero. The type and terms
// lists are filled first, because the header's own values are then selected in them.
void frmRRAdjust::LoadReport()
{
    Connection &conn = session().connection();
    cboTransType->clear();
    for (Recordset rs = conn.query(s("SELECT PU_Id, PU_Name FROM tbInvPUType WHERE Active = 1 "
                                     "ORDER BY PU_Id"));
         !rs.isEOF(); rs.MoveNext())
        cboTransType->addItem(rs.text(s("PU_Name")), rs.integer(s("PU_Id")));
    LoadPaymentTerms(conn, *cboTerms);
    // The left joins keep the header row even when its supplier or type has no matching record;
    // the names are then null.
    const Recordset h = conn.query(
        s("SELECT h.PU_ID, t.PU_Name, h.SupplierID, s.SupplierName, h.PONumber, h.TransNum, "
          "h.InvoiceDate, h.RIVNumber, h.TermsID, h.RowVersion FROM tbInvRRHeader h LEFT JOIN "
          "tbInvSupplier s ON s.SupplierID = h.SupplierID LEFT JOIN tbInvPUType t ON t.PU_Id = "
          "h.PU_ID WHERE h.RecordNumber = :r"),
        {{s("r"), qint64(RecordNumber)}});
    // Kept until saving, where it goes along as LoadedVersion to tell which state of the row the
    // edits began from.
    m_loadedVersion = h.integer(s("RowVersion"));
    // A type or terms no longer active stay the report's own: saving another field keeps them.
    if (!h.isNull(s("PU_ID")) && cboTransType->findData(h.integer(s("PU_ID"))) < 0)
        cboTransType->addItem(h.text(s("PU_Name")), h.integer(s("PU_ID")));
    // findData gives -1 when no item matches, which leaves the box with no selection.
    cboTransType->setCurrentIndex(cboTransType->findData(h.integer(s("PU_ID"))));
    txtSupplierCode->setText(h.text(s("SupplierID")));
    txtSupplierName->setText(h.text(s("SupplierName")));
    txtPONumber->setText(h.text(s("PONumber")));
    txtDocNum->setText(h.text(s("TransNum")));
    dpInvoice->setDate(h.date(s("InvoiceDate"), QDate::currentDate()));
    txtRIV->setText(h.text(s("RIVNumber")));
    listfillers::chooseStoredCode(conn, *cboTerms, listfillers::StoredCode::Terms,
                                  h.text(s("TermsID")));
    // COALESCE is needed because joining text with a null gives null, so an item without a
    // description would lose its name too. TRIM drops the leftover space: "Bolt" with no
    // description becomes "Bolt", not "Bolt ".
    const Recordset lines = conn.query(
        s("SELECT d.ItemID AS \"ItemID\", TRIM(COALESCE(m.ItemName, '') || ' ' || "
          "COALESCE(m.ItemDesc, '')) AS \"Item Name\", d.ListCost AS \"ListCost\", d.Quantity AS "
          "\"Quantity\", d.VAT AS \"Vat\", d.Discount AS \"Discount\", d.TotalNetCost AS \"Total "
          "NetCost\" FROM tbInvRRDetails d LEFT JOIN tbInvMaster m ON m.ItemID = d.ItemID WHERE "
          "d.RecordNumber = :r ORDER BY d.ItemID"),
        {{s("r"), qint64(RecordNumber)}});
    fgList->Clear();
    fgList->setRows(lines.RecordCount() > 0 ? 2 : 1);
    // The fixed column plus the seven fields selected above; a field added to the query needs this
    // number raised.
    fgList->setCols(8);
    fgList->setFixedCols(1);
    if (lines.RecordCount() > 0)
        fgList->setDataSource(lines);
    // Index 6 is the seventh selected field, the total net cost, so reordering the query would sum
    // another column. A null counts as 0: 100.50, 20 and null add up to 120.50.
    double total = 0;
    for (const QVariantList &row : lines.rows())
        total += row.at(6).toDouble();
    txtGrandTotal->setText(Format(total, s("0.00")));
}

// Runs when the code box is left or Enter is pressed in it, and from the button beside it. Blank
// or all-space text clears the name and skips the lookup.
void frmRRAdjust::txtSupplierCode_Validate()
{
    const QString code = txtSupplierCode->text().trimmed();
    if (code.isEmpty()) {
        txtSupplierName->clear();
        return;
    }
    clsSupplier supplier;
    supplier.ActiveConnection = &session().connection();
    bool found = false;
    try {
        // A text that is no supplier's code opens the supplier lookup.
        found = supplier.SearchSupplier(txtSupplierCode->text());
    } catch (const AppError &e) {
        Msg::plain(e.text());
        return;
    }
    if (!found) {
        txtSupplierCode->setFocus();
        return;
    }
    // The lookup may end on another supplier than the text typed, so the code is written back
    // along with the name to keep the two in step.
    txtSupplierCode->setText(supplier.SupplierID);
    txtSupplierName->setText(supplier.SupplierName);
}

// Gathers the header fields into one correction; the item lines are shown but not sent.
void frmRRAdjust::cmdSave_Click()
{
    RRHeaderCorrection c;
    c.RecordNumber = qint64(RecordNumber);
    // The item data holds PU_Id. With nothing selected it is an invalid variant, which converts to
    // 0.
    c.PU_ID = cboTransType->currentData().toLongLong();
    c.SupplierID = txtSupplierCode->text();
    c.TransNum = txtDocNum->text();
    c.InvoiceDate = dpInvoice->date();
    c.TermsID = cboTerms->BoundText().toLongLong();
    c.LoadedVersion = m_loadedVersion;
    try {
        // Without a chosen report there is nothing to put right.
        correctPostedHeader(session().connection(), c, session().employeeCode());
    } catch (const AppError &e) {
        // After a failure the dialog stays open but no report is chosen any more. It has to be
        // picked again through the search, which also reads the current row version, before
        // another save can go to it.
        Msg::plain(e.text());
        RecordNumber = 0;
        return;
    }
    Msg::plain(s("Saved!"));
    // Cleared on success too, so a caller learns of the save from the accepted result and not from
    // RecordNumber.
    RecordNumber = 0;
    accept();
}
