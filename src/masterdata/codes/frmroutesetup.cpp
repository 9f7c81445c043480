/*
 * Two maintenance windows, for routes and for rounds, built on one shared dialog with an entry
 * form above a list. A double click reads the stored row into the form and remembers its version;
 * Save claims that version and writes the row under one transaction, then newEntry() empties the
 * form and reloads the list. The text "NEW" in the code box marks a form with no stored row behind
 * it. The subclasses supply the table, the captions and the query, and name the widgets that
 * differ between the two windows.
 */
#include "masterdata/codes/frmroutesetup.h"

#include "platform/forms/entrykeys.h"

#include "core/errorhandling.h"
#include "core/gridprocedures.h"
#include "core/session.h"
#include "masterdata/codes/procedures.h"
#include "platform/base/textcase.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/escapekey.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Builds the widgets but loads no rows. While this constructor runs, a call to listRows() would
// not reach the subclass, so the first load waits for showEvent().
RouteWindow::RouteWindow(const CodeTable &table, const QString &name, const QString &caption,
                         const QString &what, QWidget *parent)
    : QDialog(parent), m_table(table), m_what(what)
{
    EscapeKey::keepOpen(this);
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    fraEntry = new QGroupBox(this);
    txtCode = new QLineEdit(fraEntry);
    txtCode->setObjectName(QStringLiteral("txtCode"));
    // The code is the row's own: it is never typed, so a save cannot land on another row.
    txtCode->setReadOnly(true);
    txtCode->setMaximumWidth(100);
    txtRoute = new QLineEdit(fraEntry);
    chkActive = new QCheckBox(QStringLiteral("Set Status to Active"), fraEntry);
    chkActive->setObjectName(QStringLiteral("chkActive"));
    chkInactive = new QCheckBox(QStringLiteral("Set Status to Inactive"), fraEntry);
    chkInactive->setObjectName(QStringLiteral("chkInactive"));
    cmdSave = new QPushButton(QStringLiteral("Save"), fraEntry);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdClear = new QPushButton(QStringLiteral("Clear"), fraEntry);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    // Keeps Enter from pressing Save or Clear as an auto-default button of the dialog.
    for (QPushButton *b : {cmdSave, cmdClear})
        b->setAutoDefault(false);
    auto *entry = new QGridLayout(fraEntry);
    entry->addWidget(new QLabel(QStringLiteral("Code"), fraEntry), 0, 0);
    entry->addWidget(txtCode, 0, 1);
    entry->addWidget(new QLabel(m_what, fraEntry), 1, 0);
    entry->addWidget(txtRoute, 1, 1, 1, 2);
    entry->addWidget(chkActive, 2, 1);
    entry->addWidget(chkInactive, 3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClear);
    entry->addLayout(buttons, 4, 0, 1, 3);

    fraList = new QGroupBox(this);
    grdRoute = new FlexGrid(fraList);
    grdRoute->setFixedCols(0);
    grdRoute->setSelectionMode(FlexGrid::flexSelectionByRow);
    grdRoute->setToolTip(QStringLiteral("Double Click to Edit"));
    grdRoute->setMinimumSize(380, 220);
    cboShowActive = new QRadioButton(QStringLiteral("Show Active"), fraList);
    cboShowActive->setObjectName(QStringLiteral("cboShowActive"));
    optShowInact = new QRadioButton(QStringLiteral("Show Inactive"), fraList);
    auto *filter = new QHBoxLayout;
    filter->addWidget(cboShowActive);
    filter->addWidget(optShowInact);
    filter->addStretch();
    auto *list = new QVBoxLayout(fraList);
    list->addWidget(grdRoute);
    list->addLayout(filter);

    cmdRefresh = new QPushButton(QStringLiteral("Command1"), this);
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    cmdRefresh->setVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraEntry);
    layout->addWidget(fraList, 1);

    connect(cmdSave, &QPushButton::clicked, this, &RouteWindow::cmdSave_Click);
    connect(cmdClear, &QPushButton::clicked, this, &RouteWindow::cmdClear_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &RouteWindow::cmdRefresh_Click);
    connect(grdRoute, &FlexGrid::DblClick, this, &RouteWindow::grdRoute_DblClick);
    // clicked comes from the user's click and not from setChecked(), so opening a row or clearing
    // the form does not set off these handlers. The textChanged signal below does fire for
    // setText().
    connect(chkActive, &QCheckBox::clicked, this, &RouteWindow::chkActive_Click);
    connect(chkInactive, &QCheckBox::clicked, this, &RouteWindow::chkInactive_Click);
    connect(txtRoute, &QLineEdit::textChanged, this, &RouteWindow::txtRoute_Change);
    for (QRadioButton *b : {cboShowActive, optShowInact})
        connect(b, &QRadioButton::clicked, this, &RouteWindow::cmdRefresh_Click);
}

// Builds the event's name from the object name, so the shared handlers are reported per window,
// for example "prjStockroom.frmRounds.cmdSave_Click".
void RouteWindow::runHandler(const char *procedure, const std::function<void()> &body)
{
    runEvent(QStringLiteral("prjStockroom.") + objectName() + QLatin1Char('.') +
                 QLatin1String(procedure),
             [&body](Proc &) { body(); });
}

void RouteWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window gets a show event each time it is opened again, but the form is set up only at the
    // first. The flag is set before the load, so a load that fails is not repeated at the next
    // show.
    if (m_loaded)
        return;
    m_loaded = true;
    runHandler("Form_Load", [this] {
        // Must come before the load, because LoadRouteList() reads this button to choose between
        // active and inactive rows.
        cboShowActive->setChecked(true);
        LoadRouteList();
        chkActive->setChecked(true);
        txtCode->setText(QStringLiteral("NEW"));
    });
}

void RouteWindow::LoadRouteList()
{
    Hourglass busy;
    const Recordset rows = listRows(cboShowActive->isChecked());
    grdRoute->setRedraw(false);
    // The disabled grid marks an empty list. grdRoute_DblClick() tests for it, since the blank row
    // left below the headings is not a record.
    grdRoute->setEnabled(!rows.isEOF());
    if (rows.isEOF()) {
        grdRoute->Clear();
        grdRoute->setRows(grdRoute->FixedRows() + 1);
    } else {
        grdRoute->setDataSource(rows);
        SetColWidth(*grdRoute, nameHeading(), 2100);
        SetColWidth(*grdRoute, QStringLiteral("Status"), 1000);
    }
    grdRoute->setRedraw(true);
}

void RouteWindow::cmdRefresh_Click()
{
    runHandler("cmdRefresh_Click", [this] { LoadRouteList(); });
}

void RouteWindow::cmdSave_Click()
{
    runHandler("cmdSave_Click", [this] {
        const QString name = txtRoute->text().trimmed();
        if (name.isEmpty()) {
            Msg::plain(QStringLiteral("Cannot Save Empty %1 Description").arg(m_what));
            return;
        }
        // "NEW" is only a display text; it is turned into an empty code so that it never reaches
        // the table as a key.
        const QString code = txtCode->text() == QLatin1String("NEW") ? QString() : txtCode->text();
        Connection &c = session().connection();
        // The claim and the write belong to the same transaction, and the form is cleared only
        // after the commit. If a step throws, newEntry() is not reached and the typed text stays
        // in the form.
        Transaction tx(c);
        // Only a row opened from the list has a version to claim. The claim comes before the write
        // and carries the version read at the double click, not the one stored now.
        if (m_loadedVersion && !code.isEmpty())
            if (const auto record = codeRecord(m_table, code, m_what))
                rowversion::claim(c, *record, *m_loadedVersion);
        // The status is taken from chkActive alone: ticked is stored as "1", clear as "0".
        saveCodeRow(
            c, m_table,
            {code, name, chkActive->isChecked() ? QStringLiteral("1") : QStringLiteral("0")});
        tx.commit();
        newEntry();
    });
}

void RouteWindow::cmdClear_Click()
{
    runHandler("cmdClear_Click", [this] { newEntry(); });
}

void RouteWindow::newEntry()
{
    // The version belongs to the row that was open and must not be carried over to the next entry.
    m_loadedVersion.reset();
    chkActive->setChecked(true);
    chkInactive->setChecked(false);
    // The list goes back to the active rows, whichever were shown before.
    cboShowActive->setChecked(true);
    LoadRouteList();
    txtCode->setText(QStringLiteral("NEW"));
    txtRoute->clear();
    // The inactive choice stays hidden until a double click opens a stored row.
    chkInactive->setVisible(false);
}

void RouteWindow::grdRoute_DblClick()
{
    if (!grdRoute->isEnabled())
        return;
    runHandler("grdRoute_DblClick", [this] {
        // The row as stored now, not as the list read it: its version goes with what is shown.
        const Recordset row =
            codeRow(session().connection(), m_table, grdRoute->TextMatrix(grdRoute->Row(), 0));
        // The row may have gone since the list was read. The list is then reloaded, and the form
        // keeps what it held.
        if (row.isEOF()) {
            Msg::critical(QStringLiteral("Error Loading Record..."));
            LoadRouteList();
            return;
        }
        m_loadedVersion = row.integer(rowversion::column());
        chkInactive->setVisible(true);
        txtCode->setText(row.text(QLatin1String(m_table.key)));
        txtRoute->setText(row.text(QLatin1String(m_table.name)));
        // Any status other than "0" counts as active, and the two boxes are set to opposite
        // states.
        const bool active = row.text(QLatin1String(m_table.status)) != QLatin1String("0");
        chkActive->setChecked(active);
        chkInactive->setChecked(!active);
    });
}

// Together with chkInactive_Click() this keeps both boxes from being ticked at once. Clearing one
// does not tick the other, so both may be clear.
void RouteWindow::chkActive_Click()
{
    if (chkActive->isChecked())
        chkInactive->setChecked(false);
}

void RouteWindow::chkInactive_Click()
{
    if (chkInactive->isChecked())
        chkActive->setChecked(false);
}

// Turns the name into capitals as it changes. setText() below emits textChanged and so calls this
// method again; that inner call finds the text already in capitals and returns, which ends the
// recursion.
void RouteWindow::txtRoute_Change()
{
    const QString upper = textcase::upper(txtRoute->text());
    if (upper == txtRoute->text())
        return;
    // setText() moves the cursor to the end, so the position is put back. Typing "x" after the A
    // of "AB" gives "AxB" with the cursor at 2; without this it would jump to 3.
    const int cursor = txtRoute->cursorPosition();
    txtRoute->setText(upper);
    txtRoute->setCursorPosition(cursor);
}

frmRouteSetup::frmRouteSetup(QWidget *parent)
    : RouteWindow(CodeTables::Route, QStringLiteral("frmRouteSetup"), QStringLiteral("Route"),
                  QStringLiteral("Route"), parent)
{
    txtRoute->setObjectName(QStringLiteral("txtRoute"));
    grdRoute->setObjectName(QStringLiteral("grdRoute"));
    optShowInact->setObjectName(QStringLiteral("optShowInact"));
    chkInactive->setVisible(false);
    // Holds the window at the size its layout asks for, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(txtRoute, chkActive);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtCode", "txtRoute"});
}

Recordset frmRouteSetup::listRows(bool active)
{
    return loadRoutes(session().connection(), active);
}

frmRounds::frmRounds(QWidget *parent)
    : RouteWindow(CodeTables::Rounds, QStringLiteral("frmRounds"), QStringLiteral("Rounds"),
                  QStringLiteral("Round"), parent)
{
    // The members keep their route names while the object names are this window's own. The box has
    // to be named before declareBoxes() below, which is given "txtRound".
    txtRoute->setObjectName(QStringLiteral("txtRound"));
    grdRoute->setObjectName(QStringLiteral("grdRounds"));
    optShowInact->setObjectName(QStringLiteral("cboShowInact"));
    setTabOrder(txtCode, txtRoute);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtCode", "txtRound"});
}

// LoadRouteList() calls this with the state of the Show Active button; false asks for the inactive
// rounds.
Recordset frmRounds::listRows(bool active)
{
    return loadRounds(session().connection(), active);
}
