/*
 * Runs the maintenance window of a code table, with a list page and an edit page, and leaves
 * reading, writing and printing to hooks such as listRows, readEntry, writeEntry and printList.
 * RefreshData fetches the rows and bindRows shows them and picks the current one; turning to the
 * edit page makes tabBuildFile_Click enable its controls and load that row, and a successful save
 * refreshes the list and turns back. The pages share m_currentCode, where empty means a new row,
 * m_hasRecords, which decides what can be used, and m_loadedVersion, which lets a save detect that
 * someone else changed the row.
 */
#include "masterdata/codes/codetablewindow.h"

#include "platform/forms/escapekey.h"
#include "platform/forms/leavecheck.h"

#include "core/errorhandling.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "platform/base/apperror.h"
#include "platform/base/stalerecord.h"
#include "platform/controls/fieldscroller.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/keycodes.h"
#include "platform/controls/searchbox.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"
#include "reporting/engine/reportengine.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// Returns the widget with its own type, so creating, naming and assigning it fit in one
// expression.
template <class W> W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

CodeTableWindow::CodeTableWindow(QWidget *parent) : QDialog(parent)
{
    EscapeKey::keepOpen(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    fraOptions =
        named(new QGroupBox(QStringLiteral("Options"), this), QStringLiteral("fraOptions"));
    auto *options = new QVBoxLayout(fraOptions);
    // The order of the captions is the order of the cases in cmdOptions_Click and of the indexes
    // in UpdateBottonStatus; a new button in between shifts them both.
    const QStringList captions{QStringLiteral("&NEW"), QStringLiteral("&EDIT"),
                               QStringLiteral("&REFRESH"), QStringLiteral("&PRINT"),
                               QStringLiteral("&CLOSE")};
    for (int i = 0; i < int(cmdOptions.size()); ++i) {
        cmdOptions[i] =
            named(new QPushButton(captions[i], fraOptions), QStringLiteral("cmdOptions_%1").arg(i));
        cmdOptions[i]->setFlat(true);
        // Push buttons in a QDialog are auto-default, so Enter in a text box could press one. Here
        // Enter starts a search or moves between fields.
        cmdOptions[i]->setAutoDefault(false);
        cmdOptions[i]->setMinimumHeight(36);
        options->addWidget(cmdOptions[i]);
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] { cmdOptions_Click(i); });
    }

    fraSorting =
        named(new QGroupBox(QStringLiteral("Sorting"), this), QStringLiteral("fraSorting"));
    auto *sorting = new QVBoxLayout(fraSorting);
    optSorting[0] =
        named(new QRadioButton(QStringLiteral("Code"), fraSorting), QStringLiteral("optSorting_0"));
    optSorting[1] =
        named(new QRadioButton(QStringLiteral("Desc"), fraSorting), QStringLiteral("optSorting_1"));
    // The second button stands for sorting by name: RefreshData passes its state as byName, so the
    // first list is in description order.
    optSorting[1]->setChecked(true);
    for (QRadioButton *b : optSorting) {
        sorting->addWidget(b);
        // Uses clicked, not toggled: choosing one button also switches the other off, and toggled
        // would reload the list twice.
        connect(b, &QRadioButton::clicked, this, &CodeTableWindow::optSorting_Click);
    }

    tabBuildFile = named(new QTabWidget(this), QStringLiteral("tabBuildFile"));
    auto *listPage = new QWidget;
    auto *editPage = new QWidget;
    // The list is page 0 and the edit page is page 1; tabBuildFile_Click and the calls of
    // setCurrentIndex count on these numbers.
    tabBuildFile->addTab(listPage, QStringLiteral("&List"));
    tabBuildFile->addTab(editPage, QStringLiteral("&Edit/Add"));

    Label1 = named(new QLabel(QStringLiteral("&Search"), listPage), QStringLiteral("Label1"));
    txtSearch = named(new QLineEdit(listPage), QStringLiteral("txtSearch"));
    Label1->setBuddy(txtSearch);
    grdListing = named(new FlexGrid(listPage), QStringLiteral("grdListing"));
    grdListing->setSelectionMode(FlexGrid::flexSelectionByRow);
    // Without fixed columns, column 0 is the first data column, where the code is read from.
    grdListing->setFixedCols(0);
    grdListing->setMinimumSize(420, 260);
    chkActive = named(new QCheckBox(QStringLiteral("Display Inactive Records"), listPage),
                      QStringLiteral("chkActive"));
    auto *list = new QGridLayout(listPage);
    list->addWidget(Label1, 0, 0);
    list->addWidget(txtSearch, 0, 1);
    list->addWidget(grdListing, 1, 0, 1, 2);
    list->addWidget(chkActive, 2, 0, 1, 2);

    // The fields scroll when the work area is lower than they are; Save and Cancel stay below
    // them in sight.
    auto *fields = new FieldScroller(editPage);
    fraEdit = named(new QGroupBox, QStringLiteral("fraEdit"));
    fields->setWidget(fraEdit);
    const QStringList labels{QStringLiteral("Code"), QStringLiteral("Description"), QString(),
                             QStringLiteral("Status")};
    for (int i = 0; i < int(Label2.size()); ++i) {
        Label2[i] = named(new QLabel(labels[i], fraEdit), QStringLiteral("Label2_%1").arg(i));
        // The third label has no caption and stays hidden, but it keeps its place in the array, so
        // Status has index 3.
        Label2[i]->setVisible(i != 2);
    }
    txtCode = named(new QLineEdit(fraEdit), QStringLiteral("txtCode"));
    // The code is for display: shownEntry takes it from m_currentCode and not from this box.
    txtCode->setReadOnly(true);
    txtCode->setMaximumWidth(120);
    txtDescription = named(new QLineEdit(fraEdit), QStringLiteral("txtDescription"));
    for (QLineEdit *box : {txtSearch, txtCode, txtDescription})
        EntryKeys::setText(box);
    // QLineEdit also cuts text set by program to this length, so a table with longer descriptions
    // needs a higher limit before showEntry fills the box.
    txtDescription->setMaxLength(30);
    optStatus[0] =
        named(new QRadioButton(QStringLiteral("Active"), fraEdit), QStringLiteral("optStatus_0"));
    optStatus[1] =
        named(new QRadioButton(QStringLiteral("Inactive"), fraEdit), QStringLiteral("optStatus_1"));
    cmdSave = named(new QPushButton(QStringLiteral("&Save"), editPage), QStringLiteral("cmdSave"));
    cmdCancel =
        named(new QPushButton(QStringLiteral("C&ancel"), editPage), QStringLiteral("cmdCancel"));
    for (QPushButton *b : {cmdSave, cmdCancel})
        b->setAutoDefault(false);
    auto *status = new QHBoxLayout;
    status->addWidget(optStatus[0]);
    status->addWidget(optStatus[1]);
    status->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto *edit = new QGridLayout(fraEdit);
    edit->addWidget(Label2[0], 0, 0);
    edit->addWidget(txtCode, 0, 1);
    edit->addWidget(Label2[1], 1, 0);
    edit->addWidget(txtDescription, 1, 1);
    edit->addWidget(Label2[3], 3, 0);
    edit->addLayout(status, 3, 1);
    // Rows 4 to 8 are the members' own fields.
    edit->setRowStretch(9, 1);
    auto *page = new QVBoxLayout(editPage);
    page->addWidget(fields, 1);
    page->addLayout(buttons);
    // The edit page's keyboard: Enter moves on, no apostrophes, letters in upper case.
    EntryKeys::install(editPage);

    // Both layouts are kept as members because placeCommandsRight moves the command column later.
    m_commands = new QVBoxLayout;
    m_commands->addWidget(fraOptions);
    m_commands->addWidget(fraSorting);
    m_commands->addStretch();
    m_layout = new QHBoxLayout(this);
    m_layout->addLayout(m_commands);
    m_layout->addWidget(tabBuildFile, 1);

    setTabOrder(txtCode, txtDescription);
    setTabOrder(txtDescription, optStatus[0]);
    setTabOrder(optStatus[0], optStatus[1]);
    setTabOrder(optStatus[1], cmdSave);
    setTabOrder(cmdSave, cmdCancel);

    // Connected once the controls exist. Adding the first tab already changes the current page,
    // and tabBuildFile_Click would then reach controls not yet created.
    connect(cmdSave, &QPushButton::clicked, this, &CodeTableWindow::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &CodeTableWindow::cmdCancel_Click);
    connect(tabBuildFile, &QTabWidget::currentChanged, this, &CodeTableWindow::tabBuildFile_Click);
    connect(grdListing, &FlexGrid::RowColChange, this, &CodeTableWindow::grdListing_RowColChange);
    connect(grdListing, &FlexGrid::DblClick, this, &CodeTableWindow::grdListing_DblClick);
    connect(grdListing, &FlexGrid::KeyDown, this, &CodeTableWindow::grdListing_KeyDown);
    connect(chkActive, &QCheckBox::clicked, this, &CodeTableWindow::chkActive_Click);
    // The flag is read through the function while typing, so it can still be set after this
    // constructor has run.
    typeInCapitals(txtSearch, [this] { return m_upperCaseSearch; });
    // A line edit has no signal for a key going down and a label none for a click, so eventFilter
    // catches both.
    txtSearch->installEventFilter(this);
    Label1->installEventFilter(this);
    // Cancel leaves without checks.
    new LeaveCheck(this, {cmdCancel}, [this](QWidget *old, QWidget *) {
        // Widgets outside the fields' frame may be left freely; leaveField is asked just for those
        // inside it.
        return !fraEdit->isAncestorOf(old) || leaveField(old);
    });
}

// The default lets a field be left without a check.
bool CodeTableWindow::leaveField(QWidget *)
{
    return true;
}

// Uses the connection the opener handed over, and the session's own when there is none.
Connection &CodeTableWindow::conn() const
{
    return m_conn ? *m_conn : session().connection();
}

void CodeTableWindow::showEvent(QShowEvent *event)
{
    // Runs at each showing, ahead of the check below, and an error while reading the settings does
    // not keep the window from opening.
    ignoreErrors([this] { readSetUp(); });
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    // Set before Form_Load, so another show event, for example after a minimised window is
    // restored or while a message is open, does not load a second time.
    m_loaded = true;
    Form_Load();
}

// Accepting, rejecting and closing a QDialog that is shown all pass through here, so the borrowed
// connection is let go on each of these ways out.
void CodeTableWindow::done(int result)
{
    // Form_Unload: the connection is the opener's; the next opening hands it over again.
    m_conn = nullptr;
    QDialog::done(result);
}

void CodeTableWindow::Form_Load()
{
    // The stored position is in twips and is divided down to pixels.
    if (m_positionTwips)
        WindowRegistry::moveWindow(this, *m_positionTwips / FlexGrid::TwipsPerPixel);
    m_currentCode.clear();
    m_searchText.clear();
    m_hasRecords = false;
    RefreshData();
}

void CodeTableWindow::RefreshData()
{
    Recordset rows;
    try {
        // The wait cursor belongs to the try block, so it is gone before failed shows its message.
        // After an error the old rows, the page and the search text stay as they were.
        Hourglass busy;
        rows = listRows({.search = m_searchText,
                         .inactive = chkActive->isChecked(),
                         .byName = optSorting[1]->isChecked()});
    } catch (...) {
        failed(Operation::List, currentErrorText());
        return;
    }
    // Binding comes before the page change, because tabBuildFile_Click runs on that change and
    // reads the m_hasRecords set here.
    bindRows(rows);
    // A search counts for one listing; the next refresh shows the full list again, although the
    // search box keeps its text.
    m_searchText.clear();
    tabBuildFile->setCurrentIndex(0);
}

void CodeTableWindow::bindRows(const Recordset &rows)
{
    m_hasRecords = !rows.isEOF();
    grdListing->setEnabled(m_hasRecords);
    // Drawing is held back while the rows are replaced and has to be switched on again at the end
    // on both branches.
    grdListing->setRedraw(false);
    if (m_hasRecords) {
        // A copy is needed because filling the grid can raise RowColChange, whose handler
        // overwrites m_currentCode.
        const QString keep = m_currentCode;
        grdListing->setDataSource(rows);
        formatGrid();
        // The row the window worked on stays the current one (a row just saved, say).
        int row = grdListing->FixedRows();
        // With one fixed row and "12" in row 4, row 4 becomes current. A code not in the list,
        // perhaps because the row was made inactive, leaves the first data row.
        for (int r = grdListing->FixedRows(); r < grdListing->Rows(); ++r) {
            if (grdListing->TextMatrix(r, 0) == keep) {
                row = r;
                break;
            }
        }
        grdListing->setRow(row);
        grdListing->setCol(0);
        // Stretches the selection from column 0 to the last one, so the whole row is marked.
        grdListing->setColSel(grdListing->Cols() - 1);
        // Set here as well, since the grid need not report a change when the row number stays the
        // same.
        m_currentCode = grdListing->TextMatrix(row, 0);
    } else {
        // An empty result leaves one blank row below the headings. The grid is disabled by now, so
        // grdListing_RowColChange does not take that blank for a code.
        grdListing->Clear();
        grdListing->setRows(grdListing->FixedRows() + 1);
    }
    grdListing->setRedraw(true);
}

// Called by bindRows after the data is set, when the columns exist.
void CodeTableWindow::formatGrid()
{
    grdListing->setColWidth(1, 3000);
}

// Lets one page's controls work at a time. New is open on an empty list while Edit needs a row,
// and Close is not touched, so it works on both pages.
void CodeTableWindow::UpdateBottonStatus(bool editPage)
{
    const bool list = !editPage;
    grdListing->setEnabled(list && m_hasRecords);
    cmdOptions[0]->setEnabled(list);
    cmdOptions[1]->setEnabled(list && m_hasRecords);
    cmdOptions[2]->setEnabled(list && m_hasRecords);
    // Decides whether Print needs rows, needs just the list page, or is open on both pages.
    switch (m_printState) {
    case PrintState::WithRows:
        cmdOptions[3]->setEnabled(list && m_hasRecords);
        break;
    case PrintState::AlwaysInList:
        cmdOptions[3]->setEnabled(list);
        break;
    case PrintState::Always:
        cmdOptions[3]->setEnabled(true);
        break;
    }
    // Only the user's click on the edit tab is barred; New still opens the page.
    if (list)
        tabBuildFile->tabBar()->setTabEnabled(1, m_hasRecords);
    // Save and Cancel stand outside the fields' frame; they go with it.
    fraEdit->setEnabled(editPage);
    cmdSave->setEnabled(editPage);
    cmdCancel->setEnabled(editPage);
    fraSorting->setEnabled(list);
    chkActive->setEnabled(list);
}

// Runs for a click on a tab and for setCurrentIndex alike, so New, Edit, Cancel and a finished
// save all pass through here. Controls are enabled first because a disabled one cannot take the
// focus.
void CodeTableWindow::tabBuildFile_Click()
{
    const bool editPage = tabBuildFile->currentIndex() == 1;
    UpdateBottonStatus(editPage);
    if (editPage) {
        LoadData(m_currentCode);
        if (txtDescription->isEnabled() && txtDescription->isVisible())
            txtDescription->setFocus();
    } else if (grdListing->isEnabled() && grdListing->isVisible()) {
        grdListing->view()->setFocus();
    }
}

// Switches on the version check for loading and saving. The address of the table is kept, so the
// table has to outlive the window, as the constants in CodeTables do.
void CodeTableWindow::guardEntries(const CodeTable &table, const QString &kind)
{
    m_guarded = &table;
    m_guardedKind = kind;
}

void CodeTableWindow::LoadData(const QString &code)
{
    // Cleared first, so a new row, a missing row or a failed load cannot leave the version of the
    // row shown before.
    m_loadedVersion.reset();
    try {
        // A blank code is what New leaves behind; the page then opens with an empty entry.
        if (code.trimmed().isEmpty()) {
            clearEntry();
            return;
        }
        // Read before the row: a save in between makes this save refused, never lost.
        std::optional<qint64> version;
        if (m_guarded)
            if (const auto record = codeRecord(*m_guarded, code, m_guardedKind))
                version = rowversion::read(conn(), *record);
        const std::optional<CodeEntry> entry = readEntry(code);
        if (!entry) {
            notFound();
            return;
        }
        // A negative version is not kept, and the save then goes ahead without a claim.
        if (version && *version >= 0)
            m_loadedVersion = version;
        showEntry(*entry);
    } catch (...) {
        failed(Operation::Load, currentErrorText());
    }
}

void CodeTableWindow::notFound()
{
    Msg::critical(QStringLiteral("Error Loading Record..."));
}

// The text in the Code box is a mere display for a new row; m_currentCode stays empty, and a new
// row starts as active.
void CodeTableWindow::clearEntry()
{
    showEntry({m_newCodeText, QString(), QStringLiteral("A")});
}

void CodeTableWindow::showEntry(const CodeEntry &entry)
{
    txtCode->setText(entry.code);
    txtDescription->setText(entry.description);
    // Whatever is not "I" is shown as active, including an empty status. Checking one button
    // clears the other because they share a parent.
    optStatus[entry.status == QLatin1String("I") ? 1 : 0]->setChecked(true);
}

// The description goes out as typed, blanks included, and the status as "A" or "I"; a table that
// keeps 1 and 0 needs it converted in writeEntry.
CodeTableWindow::CodeEntry CodeTableWindow::shownEntry() const
{
    // The row the edit page was opened for; a new row gets its code when it is saved.
    return {m_currentCode, txtDescription->text(),
            optStatus[0]->isChecked() ? QStringLiteral("A") : QStringLiteral("I")};
}

// Shows its own message and moves the focus, so cmdSave_Click can simply stop on false.
bool CodeTableWindow::checkEntry()
{
    if (!txtDescription->text().trimmed().isEmpty())
        return true;
    Msg::critical(QStringLiteral("Invalid Description..."));
    if (txtDescription->isVisible())
        txtDescription->setFocus();
    return false;
}

void CodeTableWindow::cmdSave_Click()
{
    // A hook can end the save by throwing SaveStopped: the edit page stays open and no message is
    // shown from here.
    try {
        if (!checkEntry())
            return;
        const CodeEntry entry = shownEntry();
        // A claim needs a guarded table, a version from LoadData and an existing code. New rows
        // and unguarded tables are written directly.
        const std::optional<rowversion::Record> record =
            m_guarded && m_loadedVersion && !entry.code.isEmpty()
                ? codeRecord(*m_guarded, entry.code, m_guardedKind)
                : std::nullopt;
        if (record) {
            // The claim and the write share one transaction, so a failed write does not leave a
            // claimed version behind. The claim comes first, so a stale row is refused before
            // anything is written.
            Transaction tx(conn());
            rowversion::claim(conn(), *record, *m_loadedVersion);
            m_currentCode = writeEntry(entry);
            tx.commit();
        } else {
            m_currentCode = writeEntry(entry);
        }
        // Comes after the commit, so the list shows the saved row, and bindRows finds it again by
        // the code that writeEntry returned.
        RefreshData();
    } catch (const SaveStopped &) {
    } catch (const StaleRecordError &e) {
        // The page stays open with what the user typed. m_loadedVersion is unchanged too, so the
        // row has to be loaded again before a claim can succeed.
        Msg::information(e.text());
    } catch (...) {
        failed(Operation::Save, currentErrorText());
    }
}

// The typed values stay in the fields, but the next opening of the page loads them afresh.
void CodeTableWindow::cmdCancel_Click()
{
    tabBuildFile->setCurrentIndex(0);
}

void CodeTableWindow::cmdOptions_Click(int index)
{
    switch (index) {
    case 0:
        // Has to be cleared before the page changes, because the change itself calls LoadData with
        // this code.
        m_currentCode.clear();
        tabBuildFile->setCurrentIndex(1);
        break;
    case 1:
        // Checked here as well as on the button, because a double click or Return in the grid also
        // arrives here.
        if (!grdListing->isEnabled() || !m_hasRecords) {
            Msg::information(QStringLiteral("There is no record to edit."));
            return;
        }
        // Read from the grid again because New followed by Cancel leaves m_currentCode empty while
        // a row is still marked.
        m_currentCode = grdListing->TextMatrix(grdListing->Row(), 0);
        tabBuildFile->setCurrentIndex(1);
        break;
    case 2:
        RefreshData();
        break;
    case 3:
        try {
            printList();
        } catch (...) {
            failed(Operation::Print, currentErrorText());
        }
        break;
    case 4:
        close();
        break;
    }
}

void CodeTableWindow::printReport(const QString &file, const QVariantList &values,
                                  const QString &caption)
{
    Hourglass busy;
    OpenMainReport(GetReportPath(file), values);
    ShowReportViewer(false, caption, false);
}

// The common end for failed listing, loading, saving and printing. The unnamed argument says which
// of them failed, for a version of this method that words them differently.
void CodeTableWindow::failed(Operation, const QString &text)
{
    Msg::plain(text);
}

void CodeTableWindow::placeCommandsRight()
{
    // removeItem takes the column out of the layout without deleting it, so the same one can be
    // added again to the right of the pages.
    m_layout->removeItem(m_commands);
    m_layout->addLayout(m_commands);
}

void CodeTableWindow::grdListing_RowColChange()
{
    // Without this check the blank row of an empty list could replace the current code.
    if (grdListing->isEnabled() && m_hasRecords)
        m_currentCode = grdListing->TextMatrix(grdListing->Row(), 0);
}

void CodeTableWindow::grdListing_DblClick()
{
    cmdOptions_Click(1);
}

void CodeTableWindow::grdListing_KeyDown(int &KeyCode, int)
{
    if (KeyCode == KeyCodes::Return) {
        // A key code set to 0 marks the key as used, the same convention that eventFilter applies
        // to the search box.
        KeyCode = 0;
        cmdOptions_Click(1);
        return;
    }
    // A letter or digit typed in the list starts a new search: it replaces the text in the search
    // box and the focus follows, so typing b, o, x goes on in that box. Nothing is searched until
    // Return.
    const QChar c = QChar(KeyCode).toUpper();
    if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
        (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
        KeyCode = 0;
        txtSearch->setText(c);
        txtSearch->setCursorPosition(1);
        txtSearch->setFocus();
    }
}

void CodeTableWindow::txtSearch_KeyDown(int &KeyCode, int)
{
    if (KeyCode != KeyCodes::Return)
        return;
    KeyCode = 0;
    // Copied on Return alone, so half-typed text does not affect a refresh started by another
    // control.
    m_searchText = txtSearch->text();
    RefreshData();
    // A search that finds nothing disables the grid, and the focus then stays in the search box
    // for another try.
    if (m_gridFocusAfterSearch && grdListing->isEnabled() && grdListing->isVisible())
        grdListing->view()->setFocus();
}

void CodeTableWindow::Label1_Click()
{
    if (txtSearch->isEnabled())
        txtSearch->setFocus();
}

// Reloads because the active filter is part of the query; the sorting buttons do the same for the
// order.
void CodeTableWindow::chkActive_Click()
{
    RefreshData();
}

void CodeTableWindow::optSorting_Click()
{
    RefreshData();
}

bool CodeTableWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSearch && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        int code = KeyCodes::keyCode(key);
        // A key without a code of its own goes on to the text box untouched.
        if (code == 0)
            return false;
        txtSearch_KeyDown(code, KeyCodes::shiftState(key->modifiers()));
        // The handler sets the code to 0 when it has used the key. Returning true then stops the
        // event, so Return does not reach the dialog.
        return code == 0;
    }
    // A label has no click signal, so the release of a mouse button over it counts as one.
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
        Label1_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
