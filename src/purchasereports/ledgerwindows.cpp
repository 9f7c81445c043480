/*
 * Builds and runs two ledger windows on top of SelectionWindow. Each constructor lays out the
 * controls and wires them, Form_Load fills the lists and dates, and run() turns the contents into
 * a SelectionRun and opens the report. The consolidated window also depends on two flags read in
 * Form_Load, the rounds switch and the hospital; they decide which filters are visible, what the
 * checks and the report receive, and whether a copy is exported. Its combo boxes keep the chosen
 * key in Tag, which signal handlers hold in step with the text.
 */
#include "purchasereports/ledgerwindows.h"

#include "platform/controls/searchbox.h"
#include "platform/forms/entrykeys.h"

#include "core/clsinvswitches.h"
#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/listfillers.h"
#include "core/session.h"
#include "inventoryreports/documentsexport.h"
#include "inventoryreports/locationfield.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "purchasereports/selectionparts.h"
#include "reporting/engine/reportengine.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
const QString kGhwz = QStringLiteral("GHWZ");
} // namespace

// ---------------------------------------------------------------- monthly ledgers

frmPurchaseLedger::frmPurchaseLedger(QWidget *parent)
    : SelectionWindow(QStringLiteral("frmPurchaseLedger"),
                      QStringLiteral("Purchase Subsidiary Ledger"), parent)
{
    // Comes first because the layout below places cboLocation and the two cmdOptions buttons,
    // which this constructor does not create itself.
    makeControls(true);
    dtpReportDate = datePicker(this, "dtpReportDate", QStringLiteral("MM/yyyy"));
    auto *g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(new QLabel(QStringLiteral("Location"), this), 0, 0);
    g->addWidget(cboLocation, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Report Month"), this), 1, 0);
    g->addWidget(dtpReportDate, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOptions[0]);
    buttons->addWidget(cmdOptions[1]);
    g->addLayout(buttons, 2, 0, 1, 2);
}

void frmPurchaseLedger::Form_Load()
{
    m_location->load(session().connection(), LocationField::NotWarehouse);
    // The picker shows only month and year but holds a full date, and run() passes that date on as
    // it is.
    dtpReportDate->setDate(Clock::today());
}

void frmPurchaseLedger::run()
{
    // The object lives until the end of the function, so it spans both the building of the run and
    // finish().
    Hourglass busy;
    finish(monthlyLedgerRun(m_reportType, cboLocation->Tag, dtpReportDate->date()),
           QStringLiteral("Purchase Subsidiary Ledger"));
}

// ---------------------------------------------------------------- consolidated ledger

frmDateRange::frmDateRange(QWidget *parent)
    : SelectionWindow(QStringLiteral("frmDateRange"),
                      QStringLiteral("Purchase Subsidiary Ledger (All)"), parent)
{
    // The window has no keyboard conventions of its own.
    makeControls(true, false);
    cmdOK = cmdOptions[0];
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdClose = cmdOptions[1];
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setText(QStringLiteral("&Close"));

    auto *types = group("Purchase Type", "fraPurchaseType", this);
    cboTransType = dataCombo("cboTransType", types);
    chkAll = checkBox("All Purchase Type", "chkAll", types);
    auto *tl = new QGridLayout(types);
    tl->addWidget(chkAll, 0, 0, Qt::AlignRight);
    tl->addWidget(cboTransType, 1, 0);

    QGroupBox *period = periodFrame(this, dpStart, dpEnd);
    // Copies the returned set of control pointers into the FilterFrames base. The layout and the
    // connections below use frmlocation, cboRounds, txtSupplierCode and the rest, so this must
    // stay ahead of them.
    static_cast<FilterFrames &>(*this) = filterFrames(this, cboLocation);

    chkLocInclude = checkBox("Include Location", "chkLocInclude", this);
    chkSum = checkBox("Summary", "chkSum", this);

    auto *v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetFixedSize);
    for (QWidget *w : {static_cast<QWidget *>(types), static_cast<QWidget *>(period),
                       static_cast<QWidget *>(frmlocation), static_cast<QWidget *>(frmSupplier),
                       static_cast<QWidget *>(frmRounds)})
        v->addWidget(w);
    auto *bottom = new QGridLayout;
    bottom->addWidget(chkLocInclude, 0, 0);
    bottom->addWidget(chkSum, 1, 0);
    bottom->setColumnStretch(1, 1);
    bottom->addWidget(cmdOK, 0, 2);
    bottom->addWidget(cmdClose, 0, 3);
    v->addLayout(bottom);
    chkAll->setVisible(false);

    // Wraps a body so that it runs inside runEvent under its event name. The name is kept as a
    // bare pointer, so pass a string literal, which outlives the connection.
    const auto handler = [this](const char *name, std::function<void()> body) {
        return [this, name, body = std::move(body)] {
            runEvent(source(name), [&body](Proc &) { body(); });
        };
    };
    // The key is taken from the last ten characters: a text ending in nine blanks and "5" gives
    // the tag "5". It is worked out anew at every change of the text, typed or picked.
    connect(cboTransType, &QComboBox::editTextChanged, this,
            [this] { cboTransType->Tag = cboTransType->currentText().right(10).trimmed(); });
    // Both signals are needed: typing can change the text without changing the index, and moving
    // between two rows with equal text changes the index but not the text.
    connect(cboRounds, &QComboBox::editTextChanged, this, [this] { keepSelectedKey(cboRounds); });
    connect(cboRounds, &QComboBox::currentIndexChanged, this,
            [this] { keepSelectedKey(cboRounds); });
    connect(chkAll, &QCheckBox::clicked, this, handler("chkAll_Click", [this] { chkAll_Click(); }));
    // The clicked signal comes from the user, not from setChecked(), so code that sets this box
    // must also set the enabled state of the type controls.
    connect(chkSum, &QCheckBox::clicked, this, [this] {
        cboTransType->setEnabled(!chkSum->isChecked());
        chkAll->setEnabled(!chkSum->isChecked());
    });
    connect(chkLocInclude, &QCheckBox::clicked, this, [this] {
        frmlocation->setEnabled(chkLocInclude->isChecked());
        cboLocation->setEnabled(chkLocInclude->isChecked());
    });
    // The returned lambda holds the pointers by value because it outlives this constructor.
    // Emptying the text also raises editTextChanged, so for the rounds the key is looked at again.
    // Unticking enables the combo but does not bring the old text back.
    const auto allOf = [](QCheckBox *box, DataCombo *combo) {
        return [box, combo] {
            combo->setEnabled(!box->isChecked());
            if (box->isChecked())
                combo->setEditText(QString());
        };
    };
    connect(chkAllLocation, &QCheckBox::clicked, this, allOf(chkAllLocation, cboLocation));
    connect(chkAllRounds, &QCheckBox::clicked, this, allOf(chkAllRounds, cboRounds));
    connect(chkAllSupplier, &QCheckBox::clicked, this, [this] {
        // Ticking empties both code and name, so no earlier supplier stays on view beside "all";
        // unticking gives back empty boxes.
        const bool all = chkAllSupplier->isChecked();
        if (all) {
            txtSupplierCode->clear();
            txtSupplierName->clear();
        }
        for (QWidget *w :
             {static_cast<QWidget *>(txtSupplierCode), static_cast<QWidget *>(txtSupplierName),
              static_cast<QWidget *>(cmdSearch)})
            w->setEnabled(!all);
    });
    typeInCapitals(txtSupplierCode);
    txtSupplierCode->installEventFilter(this);
    // The button only stands beside the code: the lookup runs on Enter in the code box.
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSupplierCode", "txtSupplierName"});
}

void frmDateRange::Form_Load()
{
    Connection &conn = session().connection();
    periodAtLoginDay(dpStart, dpEnd);
    if (m_reportType == QLatin1String("1"))
        setWindowTitle(QStringLiteral("Report Physical Count (Old Format)"));
    LoadTransType(conn, *cboTransType, false);
    // Filling the list can change the edit text, and the handler would then store a key. Clearing
    // after the load makes the window start without one.
    cboTransType->Tag.clear();
    // An exact, case-sensitive comparison. Both flags must be set before the visibility calls
    // below and before chkAll_Click() or choice() reads them.
    m_ghwz = hospital().ClientName == kGhwz;
    m_rounds = IsSwitchOn(conn, QStringLiteral("241"));
    const bool ghwz = m_ghwz;
    chkSum->setVisible(ghwz && m_rounds);
    // Without rounds the window ends under the period: the filters lie outside it.
    chkLocInclude->setVisible(false);
    frmlocation->setVisible(m_rounds);
    frmSupplier->setVisible(m_rounds);
    frmRounds->setVisible(m_rounds);
    // The location and round lists are loaded only when their frames are shown. The key is then
    // taken once by hand, so that Tag agrees with the list even if loading raised no signal.
    if (m_rounds) {
        m_location->load(conn, LocationField::UsersOwn);
        LoadRounds(conn, *cboRounds);
        keepSelectedKey(cboRounds);
    }
}

void frmDateRange::chkAll_Click()
{
    const bool all = chkAll->isChecked();
    cboTransType->setEnabled(!all);
    if (!m_ghwz)
        return;
    // All types and the summary shut each other out: ticking this box disables the summary, and
    // ticking the summary disables this box.
    chkSum->setEnabled(!all);
    chkLocInclude->setVisible(all && m_rounds);
}

bool frmDateRange::eventFilter(QObject *watched, QEvent *event)
{
    // Both the main and the keypad Enter count. With all suppliers ticked the key is still
    // swallowed, but no lookup runs.
    if (watched == txtSupplierCode && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (!chkAllSupplier->isChecked())
                runEvent(source("txtSupplierCode_KeyPress"),
                         [this](Proc &) { txtSupplierCode_Enter(); });
            // Enter here looks a supplier up; passed on, it would press OK and print at once.
            return true;
        }
    }
    return SelectionWindow::eventFilter(watched, event);
}

void frmDateRange::txtSupplierCode_Enter()
{
    pickSupplier(txtSupplierCode, txtSupplierName);
}

ConsolidatedLedgerChoice frmDateRange::choice() const
{
    // A plain snapshot: texts, tags and ticks are copied as they stand, without resolving what an
    // "all" tick means for the value beside it.
    ConsolidatedLedgerChoice c;
    c.rounds = m_rounds;
    c.start = dpStart->date();
    c.end = dpEnd->date();
    c.allTypes = chkAll->isChecked();
    c.summary = chkSum->isChecked();
    c.includeLocation = chkLocInclude->isChecked();
    c.typeText = cboTransType->currentText();
    c.typeTag = cboTransType->Tag;
    c.allRounds = chkAllRounds->isChecked();
    c.roundText = cboRounds->currentText();
    c.roundTag = cboRounds->Tag;
    c.allLocations = chkAllLocation->isChecked();
    c.locationText = cboLocation->currentText();
    c.locationTag = cboLocation->Tag;
    c.allSuppliers = chkAllSupplier->isChecked();
    c.supplierCode = txtSupplierCode->text();
    return c;
}

void frmDateRange::run()
{
    const ConsolidatedLedgerChoice c = choice();
    const QString refusal = consolidatedLedgerCheck(c);
    // A refusal leaves the window open with its contents, so the user can correct the choice and
    // press OK again.
    if (!refusal.isEmpty()) {
        Msg::information(refusal);
        return;
    }
    if (m_rounds) {
        if (c.allLocations)
            cboLocation->Tag = QStringLiteral("0");
        if (c.allSuppliers)
            txtSupplierCode->setText(QStringLiteral("0"));
    }
    const SelectionRun ledger = consolidatedLedgerRun(c);
    // The report is opened first because the export needs the path this returns. The window then
    // closes before the viewer appears; caption and group tree come from the local run, so the
    // viewer call needs nothing from the closed window.
    const QString path = openSelectionRun(ledger, ledger.caption);
    if (m_ghwz)
        exportToDocuments({DocumentsExport::Excel, QString(), true}, path);
    close();
    ShowReportViewer(ledger.groupTree, ledger.caption, false);
}
