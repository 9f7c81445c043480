/*
 * Runs two modal dialogs that ask for a period before a purchase report. ShowDialog() stores the
 * caller's settings in members and enters the modal loop; Form_Load and run() read them from
 * there. The by-location dialog works in two modes: it either prints its own ledger or, in
 * select-only mode, just keeps the dates and supplier for the caller and reports through m_result
 * whether OK or Cancel ended it. The date range dialog picks its report by the kind it was given.
 */
#include "purchasereports/perioddialogs.h"

#include "platform/forms/entrykeys.h"

#include "core/hospital.h"
#include "core/listfillers.h"
#include "core/session.h"
#include "inventoryreports/locationfield.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/regional.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"
#include "purchasereports/codelookupfield.h"
#include "purchasereports/ledgerqueries.h"
#include "purchasereports/selectionparts.h"
#include "reporting/engine/reportengine.h"
#include "reporting/engine/reportqueries.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

QLabel *label(const char *caption, const char *name, QWidget *parent)
{
    auto *l = new QLabel(QLatin1String(caption), parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// A hidden row keeps its place: the dialog keeps its size in both modes.
void keepPlace(QWidget *w)
{
    // sizePolicy() returns a copy, so the changed policy has to be set back to take effect.
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

} // namespace

// ---------------------------------------------------------------- by location

frmPurchaseSubsidiarybyLocation::frmPurchaseSubsidiarybyLocation(QWidget *parent)
    : SelectionWindow(QStringLiteral("frmPurchaseSubsidiarybyLocation"),
                      QStringLiteral("Purchase Subsidiary by Location"), parent)
{
    makeControls(true, false);
    cmdOK = cmdOptions[0];
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = cmdOptions[1];
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    Label1_0 = label("Location", "Label1_0", this);
    chkAllLocation = checkBox("All Location", "chkAllLocation", this);
    Label4 = label("Purchase Type", "Label4", this);
    cboTransType = dataCombo("cboTransType", this);
    chkAllPurchaseTypes = checkBox("All Types", "chkAllPurchaseTypes", this);
    Label2 = label("Supplier", "Label2", this);
    txtSupplierCode = new QLineEdit(this);
    txtSupplierCode->setObjectName(QStringLiteral("txtSupplierCode"));
    txtSupplierCode->setMaximumWidth(80);
    cmdSearch = new QPushButton(QStringLiteral("..."), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setMaximumWidth(28);
    // In a dialog a push button is auto-default unless told otherwise, and Enter could then press
    // this one instead of OK once it has the focus.
    cmdSearch->setAutoDefault(false);
    txtSupplierName = new QLineEdit(this);
    txtSupplierName->setObjectName(QStringLiteral("txtSupplierName"));
    txtSupplierName->setReadOnly(true);
    chkAllSupplier = checkBox("All Supplier", "chkAllSupplier", this);
    Label3 = label("Terms", "Label3", this);
    cboTerms = dataCombo("cboTerms", this);
    chkAllTerms = checkBox("All Terms", "chkAllTerms", this);
    Label5 = label("Report Date", "Label5", this);
    dtpPeriod[0] = datePicker(this, "dtpPeriod_0", Regional::dateFormat());
    Label1_1 = label("to", "Label1_1", this);
    dtpPeriod[1] = datePicker(this, "dtpPeriod_1", Regional::dateFormat());

    auto *g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(Label1_0, 0, 0);
    g->addWidget(cboLocation, 0, 1, 1, 3);
    g->addWidget(chkAllLocation, 0, 4);
    g->addWidget(Label4, 1, 0);
    g->addWidget(cboTransType, 1, 1, 1, 3);
    g->addWidget(chkAllPurchaseTypes, 1, 4);
    g->addWidget(Label2, 2, 0);
    g->addWidget(txtSupplierCode, 2, 1);
    g->addWidget(cmdSearch, 2, 2);
    g->addWidget(txtSupplierName, 2, 3);
    g->addWidget(chkAllSupplier, 2, 4);
    g->addWidget(Label3, 3, 0);
    g->addWidget(cboTerms, 3, 1, 1, 3);
    g->addWidget(chkAllTerms, 3, 4);
    g->addWidget(Label5, 4, 0);
    auto *dates = new QHBoxLayout;
    dates->addWidget(dtpPeriod[0]);
    dates->addWidget(Label1_1);
    dates->addWidget(dtpPeriod[1]);
    dates->addStretch(1);
    g->addLayout(dates, 4, 1, 1, 3);
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    g->addWidget(rule, 5, 0, 1, 5);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    g->addLayout(buttons, 6, 0, 1, 5);
    // Goes through all child widgets that exist by now, so a control added to a row must be
    // created before this loop or the dialog will shrink when it is hidden.
    for (QWidget *w : findChildren<QWidget *>())
        keepPlace(w);
    // The lists keep their width whatever they hold, shown or not; the purchase type's ID
    // stays out of sight at the right of its name.
    for (DataCombo *combo : {cboLocation, cboTransType, cboTerms})
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // A long text leaves the cursor at its end, which scrolls the box to the blanks and the ID.
    // Moving the cursor to the start brings the name back into view.
    connect(cboTransType, &QComboBox::currentIndexChanged, this,
            [this] { cboTransType->lineEdit()->setCursorPosition(0); });

    connect(cboTerms, &QComboBox::editTextChanged, this, [this] { keepSelectedKey(cboTerms); });
    connect(cboTerms, &QComboBox::currentIndexChanged, this, [this] { keepSelectedKey(cboTerms); });
    m_supplier = new CodeLookupField(
        this, txtSupplierCode, txtSupplierName, cmdSearch, cmdCancel, source(""),
        [](const QString &code) -> std::optional<CodeLookupField::Found> {
            // The connection is asked for at each lookup and not kept. A search without a result
            // becomes nullopt, the field's sign that the code was not found.
            const auto found = SearchSupplier(session().connection(), code);
            if (!found)
                return std::nullopt;
            return CodeLookupField::Found{found->SupplierID, found->SupplierName};
        });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSupplierCode", "txtSupplierName"});
}

int frmPurchaseSubsidiarybyLocation::ShowDialog(bool paramSelectOnly, bool paramEnableLocation,
                                                bool paramEnablePurchaseType,
                                                bool paramEnableSupplier, bool paramEnableTerms,
                                                bool paramEnableDateRange)
{
    // The order of these five flags is the order of the rows in applyRows(). They are stored
    // before the modal loop starts because the form reads them while it is open.
    m_rows = {paramEnableLocation, paramEnablePurchaseType, paramEnableSupplier, paramEnableTerms,
              paramEnableDateRange};
    m_selectOnly = paramSelectOnly;
    // The result starts as 1 and only reject() turns it into 2. Dates and supplier are cleared as
    // well, so a cancelled call cannot hand back what an earlier one chose.
    m_result = 1;
    m_startDate = QDate();
    m_endDate = QDate();
    m_supplierId.clear();
    WindowRegistry::execModal(this);
    // The mode lasts for one call only; a later opening that does not go through here prints the
    // report again.
    m_selectOnly = false;
    return m_result;
}

void frmPurchaseSubsidiarybyLocation::Form_Load()
{
    Connection &conn = session().connection();
    for (QDateTimeEdit *d : dtpPeriod)
        d->setDate(Clock::today());
    m_location->load(conn, LocationField::UsersOwn);
    // The same column serves as key and as shown text, because the ID is already inside the padded
    // entry.
    cboTransType->setRowSource(purchaseTypeEntries(conn), QStringLiteral("PU_Name"),
                               QStringLiteral("PU_Name"));
    if (cboTransType->count() > 0) {
        cboTransType->setCurrentIndex(0);
        // Needed besides the handler: if row 0 is already current, setCurrentIndex(0) raises no
        // signal and the cursor would stay where it was.
        cboTransType->lineEdit()->setCursorPosition(0);
    }
    LoadPaymentTerms(conn, *cboTerms);
    // Terms start empty, whereas the purchase type starts on its first row. In report mode OK
    // therefore refuses until terms are chosen or all terms is ticked.
    cboTerms->setCurrentIndex(-1);
    cboTerms->setEditText(QString());
    applyRows();
}

void frmPurchaseSubsidiarybyLocation::applyRows()
{
    const QList<QList<QWidget *>> rows{
        {Label1_0, cboLocation, chkAllLocation},
        {Label4, cboTransType, chkAllPurchaseTypes},
        {Label2, txtSupplierCode, cmdSearch, txtSupplierName, chkAllSupplier},
        {Label3, cboTerms, chkAllTerms},
        {Label5, dtpPeriod[0], Label1_1, dtpPeriod[1]},
    };
    // Rows and flags are matched by index, so a new row needs a flag at the same place in m_rows.
    // Hiding a row does not change what its controls hold, and choice() still reads them.
    for (int r = 0; r < rows.size(); ++r)
        for (QWidget *w : rows.at(r))
            w->setVisible(m_rows.at(size_t(r)));
}

ByLocationChoice frmPurchaseSubsidiarybyLocation::choice() const
{
    ByLocationChoice c;
    c.locationText = cboLocation->currentText();
    c.locationTag = cboLocation->Tag;
    c.allLocations = chkAllLocation->isChecked();
    // The whole padded entry is passed on; byLocationRun() cuts the ID out of it.
    c.typeText = cboTransType->currentText();
    c.allTypes = chkAllPurchaseTypes->isChecked();
    c.supplierCode = txtSupplierCode->text();
    c.allSuppliers = chkAllSupplier->isChecked();
    c.termsText = cboTerms->currentText();
    c.termsId = cboTerms->Tag;
    c.allTerms = chkAllTerms->isChecked();
    c.start = dtpPeriod[0]->date();
    c.end = dtpPeriod[1]->date();
    return c;
}

void frmPurchaseSubsidiarybyLocation::run()
{
    // Comes before either mode reads the supplier box. If the field does not confirm, OK does
    // nothing more and the dialog stays open.
    if (!m_supplier->confirm())
        return;
    if (m_selectOnly) {
        m_startDate = dtpPeriod[0]->date();
        m_endDate = dtpPeriod[1]->date();
        // An empty ID stands for all suppliers. byLocationCheck() is not run in this mode, so a
        // code box left empty gives the caller the same result.
        m_supplierId = chkAllSupplier->isChecked() ? QString() : txtSupplierCode->text();
        m_result = 1;
        accept();
        return;
    }
    const ByLocationChoice c = choice();
    const QString refusal = byLocationCheck(c);
    if (!refusal.isEmpty()) {
        Msg::information(refusal);
        return;
    }
    // Starts only after the check, so a refusal message is not shown under the busy cursor.
    Hourglass busy;
    const SelectionRun report = byLocationRun(c);
    finish(report, report.caption);
}

void frmPurchaseSubsidiarybyLocation::reject()
{
    // Cancel, and the close box likewise, hand nothing back.
    m_result = 2;
    SelectionWindow::reject();
}

// ---------------------------------------------------------------- receiving lists

frmDateRangeNew::frmDateRangeNew(QWidget *parent)
    : SelectionWindow(QStringLiteral("frmDateRangeNew"), QStringLiteral("Date Range"), parent)
{
    makeControls(false);
    cmdOk = cmdOptions[0];
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setText(QStringLiteral("&Ok"));
    cmdCancel = cmdOptions[1];
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    dptStart = datePicker(frame, "dptStart", Regional::dateFormat());
    dptEnd = datePicker(frame, "dptEnd", Regional::dateFormat());
    auto *row = new QHBoxLayout(frame);
    row->addWidget(dptStart);
    row->addWidget(label("to", "Label1", frame));
    row->addWidget(dptEnd);
    auto *g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(frame, 0, 0, 1, 3);
    g->setColumnStretch(0, 1);
    g->addWidget(cmdOk, 1, 1);
    g->addWidget(cmdCancel, 1, 2);
}

void frmDateRangeNew::ShowDialog(int WhatReport, const QString &FormCaption)
{
    // Kind and caption must be in place before the modal loop, since Form_Load sets the title and
    // run() picks the report from them.
    m_kind = WhatReport;
    m_caption = FormCaption;
    WindowRegistry::execModal(this);
}

void frmDateRangeNew::Form_Load()
{
    setWindowTitle(m_caption);
    // The dates the program started with, however long it has run.
    for (QDateTimeEdit *d : {dptStart, dptEnd})
        d->setDate(loginDay());
}

void frmDateRangeNew::run()
{
    const SelectionRun report = periodListRun(m_kind, dptStart->date(), dptEnd->date(),
                                              hospital().HospitalName, hospital().HospitalAddress);
    // periodListRun() leaves the run untouched for a kind it does not know. OK then has no effect,
    // and the dialog stays open without a message.
    if (report.opener == SelectionRun::NoReport)
        return;
    // The report has to be open before the viewer is called, as the viewer is given only the group
    // tree setting and the caption, not the run.
    openSelectionRun(report, report.caption);
    ShowReportViewer(report.groupTree, report.caption, true);
}
