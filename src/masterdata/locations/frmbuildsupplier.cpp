/*
 * Builds the supplier entry window on top of CodeTableWindow: the constructor adds the supplier's
 * own boxes to the inherited edit frame, and the overrides supply the list, the loading, the
 * checking and the saving of one supplier. Data goes from a clsSupplier record into the boxes in
 * readEntry and back through writeEntry, with m_loadedVersion carried between the two so that a
 * save is compared with what was shown. What readSetUp hides or disables also decides which fields
 * a save touches, so it has to run before an entry is written. Payment terms have their own
 * look-up, reached from the "..." button and on leaving the terms box.
 */
#include "masterdata/locations/frmbuildsupplier.h"

#include "core/clientprofile.h"
#include "core/clsinvswitches.h"
#include "core/errorhandling.h"
#include "core/numbers.h"
#include "core/recordversions.h"
#include "masterdata/codes/coderecords.h"
#include "masterdata/locations/clssupplier.h"
#include "masterdata/locations/recordrow.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/messageservice.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// The inherited captions are set first, then the boxes are created, laid out and chained for Tab.
// The layout and the Tab chain use the pointers directly, so a new box must be created above them.
frmBuildSupplier::frmBuildSupplier(QWidget *parent) : CodeTableWindow(parent)
{
    setObjectName(QStringLiteral("frmBuildSupplier"));
    setWindowTitle(QStringLiteral("Build File (Supplier)"));
    m_positionTwips = QPoint(100, 100);
    m_gridFocusAfterSearch = false;
    grdListing->setMinimumWidth(720);
    Label2[0]->setText(QStringLiteral("Supplier Code"));
    Label2[1]->setText(QStringLiteral("Supplier Name"));
    txtDescription->setMaxLength(100);
    fraSorting->setTitle(QStringLiteral("Sort by"));
    optSorting[1]->setText(QStringLiteral("Supplier"));
    cmdSave->setText(QStringLiteral("SAVE"));
    cmdCancel->setText(QStringLiteral("CANCEL"));

    // A maxLength of 0 leaves Qt's own limit in place, as for the terms' code and name.
    const auto line = [&](const char *name, int maxLength) {
        auto *e = new QLineEdit(fraEdit);
        e->setObjectName(QLatin1String(name));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        return e;
    };
    const auto check = [&](const char *name, const char *caption) {
        auto *c = new QCheckBox(QLatin1String(caption), fraEdit);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    chkFree = check("chkFree", "Free Goods Supplier");
    txtContact = line("txtContact", 100);
    txtAddress1 = line("txtAddress1", 50);
    txtAddress2 = line("txtAddress2", 50);
    txtAddress3 = line("txtAddress3", 50);
    txtTelNum = line("txtTelNum", 50);
    txtTermCode = line("txtTermCode", 0);
    Command1 = new QPushButton(QStringLiteral("..."), fraEdit);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Without a focus policy a click on "..." does not pull the focus out of the terms box, so the
    // click alone does not count as leaving that box.
    Command1->setFocusPolicy(Qt::NoFocus);
    Command1->setAutoDefault(false);
    Command1->setMaximumWidth(30);
    connect(Command1, &QPushButton::clicked, this, &frmBuildSupplier::Command1_Click);
    txtTermDesc = line("txtTermDesc", 0);
    txtTermDesc->setReadOnly(true);
    txtTermDesc->setFocusPolicy(Qt::NoFocus);
    txtTIN = line("txtTIN", 50);
    txtDelivery = line("txtDelivery", 10);
    txtSSL = line("txtSSL", 10);
    chkVAT = check("chkVAT", "VAT Supplier");
    txtDOHSupplierCode = line("txtDOHSupplierCode", 50);
    chkCanDeliverConsignment = check("chkCanDeliverConsignment", "Can deliver consigment");
    txtPDEA = line("txtPDEA", 50);
    txtRemarks = line("txtRemarks", 50);

    auto *own = new QGridLayout;
    // The cast relies on the base class having given fraEdit a grid layout. The supplier's boxes
    // form a nested grid there, over rows 4 to 8 and columns 0 and 1, so they can use three
    // columns of their own.
    static_cast<QGridLayout *>(fraEdit->layout())->addLayout(own, 4, 0, 5, 2);
    int row = 0;
    // Puts a caption and one or two widgets on the current row and moves on to the next. A lone
    // widget spans columns 1 and 2; with a second one each takes one column. The label is returned
    // so that the caller can hide it together with its box.
    const auto add = [&](const char *caption, QWidget *a, QWidget *b = nullptr) {
        auto *l = new QLabel(QLatin1String(caption), fraEdit);
        own->addWidget(l, row, 0);
        own->addWidget(a, row, 1, 1, b ? 1 : 2);
        if (b)
            own->addWidget(b, row, 2);
        ++row;
        return l;
    };
    own->addWidget(chkFree, row++, 1);
    add("Contact Person", txtContact);
    add("Address", txtAddress1);
    add("", txtAddress2);
    add("Zip Code", txtAddress3);
    add("Telephone #", txtTelNum);
    // The terms row holds four widgets, so it is built by hand: "..." and the name share column 2.
    // The row number advances in the last of the three calls, which keeps them on one line.
    auto *terms = new QHBoxLayout;
    terms->addWidget(Command1);
    terms->addWidget(txtTermDesc, 1);
    own->addWidget(new QLabel(QStringLiteral("Terms"), fraEdit), row, 0);
    own->addWidget(txtTermCode, row, 1);
    own->addLayout(terms, row++, 2);
    add("TIN", txtTIN);
    auto *types = new QHBoxLayout;
    // A group of their own: the status options share the frame.
    auto *typeGroup = new QButtonGroup(this);
    // The position in this list is the index that readEntry and writeEntry translate to the stored
    // letter, so the order must not change on its own.
    const char *typeCaptions[] = {"Regular ", "Outside", "Miscellaneous"};
    for (int i = 0; i < 3; ++i) {
        optSupplierType[i] = new QRadioButton(QLatin1String(typeCaptions[i]), fraEdit);
        optSupplierType[i]->setObjectName(QStringLiteral("optSupplierType_%1").arg(i));
        typeGroup->addButton(optSupplierType[i]);
        types->addWidget(optSupplierType[i]);
    }
    own->addWidget(new QLabel(QStringLiteral("Supplier Type"), fraEdit), row, 0);
    own->addLayout(types, row++, 1, 1, 2);
    add("Delivery time", txtDelivery, new QLabel(QStringLiteral("MONTHS"), fraEdit));
    add("Ceiling Buffer", txtSSL, new QLabel(QStringLiteral("MONTHS"), fraEdit));
    // The days box sits in a frame with its captions, so hiding the frame hides them all, and
    // writeEntry can ask the frame whether the field is in use.
    frmCeilingDays = new QGroupBox(QStringLiteral("Buffer"), fraEdit);
    frmCeilingDays->setObjectName(QStringLiteral("frmCeilingDays"));
    txtDTdays = new QLineEdit(frmCeilingDays);
    txtDTdays->setObjectName(QStringLiteral("txtDTdays"));
    txtDTdays->setMaxLength(10);
    auto *days = new QHBoxLayout(frmCeilingDays);
    days->addWidget(new QLabel(QStringLiteral("Delivery time"), frmCeilingDays));
    days->addWidget(txtDTdays);
    days->addWidget(new QLabel(QStringLiteral("DAYS"), frmCeilingDays));
    own->addWidget(frmCeilingDays, row++, 0, 1, 3);
    own->addWidget(chkVAT, row, 1);
    own->addWidget(chkCanDeliverConsignment, row++, 2);
    add("DOH Supplier Code", txtDOHSupplierCode);
    // Label and box are kept as a pair, because readSetUp shows or hides both; hiding the box
    // alone would leave its caption behind.
    m_pdea = {add("PDEA #", txtPDEA), txtPDEA};
    m_remarks = {add("Remarks:", txtRemarks), txtRemarks};
    EntryKeys::install(fraEdit);
    // Letters typed here would be saved as 0: the number boxes take numbers only.
    for (QLineEdit *box : {txtDelivery, txtSSL, txtDTdays})
        EntryKeys::setNumeric(box);

    // Tab and Enter pass over the code, the terms' name and "...", and the DOH code, PDEA and
    // remarks boxes, which the user reaches with the mouse.
    for (QWidget *w : {static_cast<QWidget *>(txtCode), static_cast<QWidget *>(txtDOHSupplierCode),
                       static_cast<QWidget *>(txtPDEA), static_cast<QWidget *>(txtRemarks)})
        w->setFocusPolicy(Qt::ClickFocus);
    // The Tab order differs from the layout: the ceiling buffer comes before the delivery time,
    // and the TIN comes last before the buttons.
    const QList<QWidget *> order{chkFree,
                                 txtDescription,
                                 txtContact,
                                 txtAddress1,
                                 txtAddress2,
                                 txtAddress3,
                                 txtTelNum,
                                 txtTermCode,
                                 optSupplierType[0],
                                 optSupplierType[1],
                                 optSupplierType[2],
                                 optStatus[0],
                                 optStatus[1],
                                 chkVAT,
                                 txtSSL,
                                 txtDelivery,
                                 chkCanDeliverConsignment,
                                 txtDTdays,
                                 txtTIN,
                                 cmdSave,
                                 cmdCancel};
    // Links neighbours pair by pair, starting at 1 because each step looks back: the first call
    // links chkFree to txtDescription, and the 21 widgets take 20 calls.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text,
                            {"txtCode", "txtDescription", "txtContact", "txtAddress1",
                             "txtAddress2", "txtAddress3", "txtTelNum", "txtTermCode",
                             "txtTermDesc", "txtTIN", "txtDOHSupplierCode", "txtPDEA", "txtRemarks",
                             "txtSearch"});
}

// Adapts the window to the hospital's set-up. The visibility and enabled state set here are read
// again by writeEntry, so they are more than appearance: a box hidden here for another reason
// would also stop being saved.
void frmBuildSupplier::readSetUp()
{
    const ClientProfile client = ClientProfile::current();
    frmCeilingDays->setVisible(client.locationDayColumns());
    const bool pdea = IsSwitchOn(conn(), QStringLiteral("80"));
    for (QWidget *w : m_pdea)
        w->setVisible(pdea);
    for (QWidget *w : m_remarks)
        w->setVisible(client.supplierRemarks());
    // On a database without this column the box stays in view but disabled, and writeEntry then
    // leaves the record's value alone.
    chkCanDeliverConsignment->setEnabled(conn().columnExists(
        QStringLiteral("tbInvSupplier"), QStringLiteral("CanDeliverConsignment")));
}

Recordset frmBuildSupplier::listRows(const CodeListFilter &filter)
{
    return listSuppliers(conn(), filter);
}

// The base formatting runs first, since the widths set here are meant to replace its own.
void frmBuildSupplier::formatGrid()
{
    CodeTableWindow::formatGrid();
    // Wide enough for their headings; the address lines scroll into view.
    const int widths[] = {600, 3000, 1300, 900, 2500, 2000, 1000, 1300};
    // The loop stops at the grid's column count or at the eight widths, whichever is smaller.
    // Column 1 keeps the width it already has; its 3000 holds the place so that index and column
    // number agree.
    for (int c = 0; c < grdListing->Cols() && c < 8; ++c)
        if (c != 1)
            grdListing->setColWidth(c, widths[c]);
}

void frmBuildSupplier::clearEntry()
{
    CodeTableWindow::clearEntry();
    for (QLineEdit *box :
         {txtContact, txtAddress1, txtAddress2, txtAddress3, txtTelNum, txtTermCode, txtTermDesc,
          txtTIN, txtDelivery, txtSSL, txtDTdays, txtDOHSupplierCode, txtPDEA, txtRemarks})
        box->clear();
    for (QCheckBox *box : {chkFree, chkVAT, chkCanDeliverConsignment})
        box->setChecked(false);
    // A new supplier starts as Regular. The three buttons form an exclusive group, so checking one
    // unchecks the others and no separate reset is needed.
    optSupplierType[0]->setChecked(true);
}

std::optional<CodeTableWindow::CodeEntry> frmBuildSupplier::readEntry(const QString &code)
{
    // Clearing first means that a code that is not found leaves an empty entry, and that fields
    // skipped below, such as absent terms, show nothing from the previous supplier.
    clearEntry();
    clsSupplier s;
    s.ActiveConnection = &conn();
    if (!s.LoadSupplier(code))
        return std::nullopt;
    m_loadedVersion = s.RowVersion;
    chkFree->setChecked(s.FreeGoods);
    txtContact->setText(s.ContactPerson);
    txtAddress1->setText(s.Address1);
    txtAddress2->setText(s.Address2);
    txtAddress3->setText(s.Address3);
    txtTelNum->setText(s.TelNum);
    // A TermsID of 0 stands for no terms: both boxes stay blank instead of showing "0", and
    // writeEntry turns the blank box back into 0.
    if (s.TermsID != 0) {
        txtTermCode->setText(QString::number(s.TermsID));
        txtTermDesc->setText(s.Terms().Description);
    }
    txtTIN->setText(s.TIN);
    // "O" gives 1 and "M" gives 2; any other letter, or none, gives 0. A supplier stored without a
    // type therefore shows as Regular and is written as "R" at its next save.
    const int type = s.SupplierType == QLatin1String("O")   ? 1
                     : s.SupplierType == QLatin1String("M") ? 2
                                                            : 0;
    optSupplierType[type]->setChecked(true);
    BoxValue::setNumber(txtDelivery, s.DT, {});
    BoxValue::setNumber(txtSSL, s.SSL, {});
    BoxValue::setNumber(txtDTdays, s.DTDay, {});
    chkVAT->setChecked(s.VATSupplier);
    txtDOHSupplierCode->setText(s.DOHSupplierCode);
    chkCanDeliverConsignment->setChecked(s.CanDeliverConsignment);
    txtPDEA->setText(s.PDEANumber);
    txtRemarks->setText(s.Remarks);
    // A supplier stored without a status is handed on as "A", so the window has a status to show.
    return CodeEntry{s.SupplierID, s.SupplierName,
                     s.Status.isEmpty() ? QStringLiteral("A") : s.Status};
}

bool frmBuildSupplier::checkEntry()
{
    // The last argument tells the check whether the supplier is new, which an empty current code
    // means. An empty answer means the name is accepted.
    const QString refusal =
        supplierNameRefusal(conn(), txtDescription->text(), currentCode().isEmpty());
    if (refusal.isEmpty())
        return true;
    // The kind of box is chosen by comparing the message text, so rewording that message where it
    // is produced would turn this notice into a critical one.
    if (refusal == QLatin1String("Supplier Already Exists"))
        ShowMessage(refusal);
    else
        Msg::critical(refusal);
    txtDescription->setFocus();
    return false;
}

QString frmBuildSupplier::writeEntry(const CodeEntry &entry)
{
    const bool isNew = entry.code.isEmpty();
    clsSupplier s;
    s.ActiveConnection = &conn();
    // An edit starts from what is stored, so the fields this hospital hides keep their values.
    if (!isNew && !s.LoadSupplier(entry.code))
        throw StaleRecordError(recordversions::supplier(entry.code).name);
    // The save compares with what the window showed, not with what was just read.
    if (!isNew)
        s.RowVersion = m_loadedVersion;
    s.SupplierName = entry.description.trimmed();
    s.Status = entry.status;
    s.SupplierType = optSupplierType[1]->isChecked()   ? QStringLiteral("O")
                     : optSupplierType[2]->isChecked() ? QStringLiteral("M")
                                                       : QStringLiteral("R");
    s.FreeGoods = chkFree->isChecked();
    s.ContactPerson = txtContact->text();
    s.Address1 = txtAddress1->text();
    s.Address2 = txtAddress2->text();
    s.Address3 = txtAddress3->text();
    s.TelNum = txtTelNum->text();
    // A blank box gives 0, meaning no terms; "12" gives 12. The look-up has normally put the
    // number of the chosen terms here already.
    s.TermsID = txtTermCode->text().trimmed().toInt();
    s.TIN = txtTIN->text().trimmed();
    s.DT = boxFigure(txtDelivery);
    s.SSL = boxFigure(txtSSL);
    // isVisibleTo asks whether the frame would show if the window did. Plain isVisible would be
    // false whenever the window itself is not on screen, and the days typed would then be dropped.
    if (frmCeilingDays->isVisibleTo(this))
        s.DTDay = boxFigure(txtDTdays);
    s.VATSupplier = chkVAT->isChecked();
    s.DOHSupplierCode = txtDOHSupplierCode->text();
    if (chkCanDeliverConsignment->isEnabled())
        s.CanDeliverConsignment = chkCanDeliverConsignment->isChecked();
    if (txtPDEA->isVisibleTo(this))
        s.PDEANumber = txtPDEA->text().trimmed();
    if (txtRemarks->isVisibleTo(this))
        s.Remarks = txtRemarks->text();
    const QString code = saveSupplier(s, isNew);
    // The version the record carries after the save becomes the one the next edit is compared
    // with.
    m_loadedVersion = s.RowVersion;
    // An empty code means the supplier was not saved. The exception keeps the caller from taking
    // that empty code as a result, after the message is shown and the focus is back on the name.
    if (code.isEmpty()) {
        Msg::critical(kSupplierBuiltAlready);
        txtDescription->setFocus();
        throw SaveStopped{};
    }
    return code;
}

// Uses the same path as leaving the terms box, with the flag set so that the typed text is
// ignored. When nothing is taken, the focus goes to the terms box.
void frmBuildSupplier::Command1_Click()
{
    m_browseTerms = true;
    if (!txtTermCode_Validate())
        txtTermCode->setFocus();
}

bool frmBuildSupplier::txtTermCode_Validate()
{
    // The flag is read and reset in one step, before any return, so one click opens the full
    // choice once and the next ordinary exit from the box looks up its text again.
    const bool browse = std::exchange(m_browseTerms, false);
    // Leaving the box blank is valid and means no terms; the old name is cleared so that it does
    // not stand beside an empty code.
    if (txtTermCode->text().trimmed().isEmpty() && !browse) {
        txtTermDesc->clear();
        return true;
    }
    try {
        clsTerms terms;
        terms.setActiveConnection(&conn());
        if (!terms.SearchTerms(browse ? QString() : txtTermCode->text()))
            return false;
        // The number found replaces whatever was typed, which gives writeEntry a text it can
        // convert.
        txtTermCode->setText(QString::number(terms.Code));
        txtTermDesc->setText(terms.Description);
        return true;
    } catch (...) {
        // An error is reported here and counts as no terms taken, so it does not escape into the
        // event handling that called.
        failed(Operation::Load, currentErrorText());
        return false;
    }
}

bool frmBuildSupplier::leaveField(QWidget *field)
{
    // Other fields pass at once; the look-up runs just for the terms box, and its false holds the
    // focus there.
    return field != txtTermCode || txtTermCode_Validate();
}

void frmBuildSupplier::printList()
{
    printReport(QStringLiteral("rptSupplierTable.rpt"),
                {chkActive->isChecked() ? QStringLiteral("I") : QStringLiteral("A")},
                QStringLiteral("Supplier Table"));
}

void frmBuildSupplier::failed(Operation operation, const QString &)
{
    // The operation's value is the index into this table, so the names must stay in the order of
    // the Operation enumerators, and a new enumerator needs an entry here.
    static const char *const procedure[] = {"RefreshData", "LoadData", "cmdSave_Click",
                                            "cmdOptions_Click"};
    ApplicationErrorBox(Proc(QStringLiteral("prjStockroom.frmBuildSupplier.") +
                             QLatin1String(procedure[int(operation)])));
}
