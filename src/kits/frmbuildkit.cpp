/*
 * Runs the kit type table and the dialog that finds the package item for a new kit type. Control
 * goes from the name box to the dialog's search, and a double-click there writes the item straight
 * into the window's boxes. The hidden txtItemCode carries that item, from the dialog or from the
 * chosen list row, through checkEntry to writeEntry, so code that changes the entry must keep it
 * in step. CodeTableWindow supplies the rest of the screen and is extended through its overrides;
 * m_newCodeText in the code box marks an entry not yet saved.
 */
#include "kits/frmbuildkit.h"

#include "core/reportfiles.h"
#include "core/session.h"
#include "kits/kits.h"
#include "masterdata/items/clskit.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/keycodes.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"
#include "reporting/engine/reportengine.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmLoadKit::frmLoadKit(frmBuildKit *owner) : QDialog(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("frmLoadKit"));
    setWindowTitle(QStringLiteral("KIT ITEMS"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    cmdSearch = new QPushButton(QStringLiteral("&Search"), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setAutoDefault(false);
    grdListing = new FlexGrid(this);
    grdListing->setObjectName(QStringLiteral("grdListing"));
    grdListing->setSelectionMode(FlexGrid::flexSelectionByRow);
    grdListing->setFixedCols(0);
    auto *top = new QHBoxLayout;
    top->addWidget(txtSearch, 1);
    top->addWidget(cmdSearch);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdListing, 1);
    resize(420, 320);
    connect(cmdSearch, &QPushButton::clicked, this, &frmLoadKit::cmdSearch_Click);
    connect(grdListing, &FlexGrid::DblClick, this, &frmLoadKit::grdListing_DblClick);
    txtSearch->installEventFilter(this);
}

// Runs for the button, for Enter in the search box and for the kit type window, which calls it
// before showing the dialog. An empty result disables the list, and grdListing_DblClick relies on
// that.
void frmLoadKit::cmdSearch_Click()
{
    const Recordset rows = searchPackageItems(session().connection(), txtSearch->text());
    grdListing->setEnabled(!rows.isEOF());
    if (rows.isEOF()) {
        grdListing->Clear();
        grdListing->setRows(grdListing->FixedRows() + 1);
        return;
    }
    grdListing->setDataSource(rows);
    for (int c = 0; c < grdListing->Cols(); ++c) {
        const QString heading = grdListing->TextMatrix(0, c);
        if (heading == QLatin1String("Code"))
            grdListing->setColWidth(c, 1000);
        else if (heading == QLatin1String("Description"))
            grdListing->setColWidth(c, 4000);
    }
}

void frmLoadKit::grdListing_DblClick()
{
    const int row = grdListing->Row();
    // The disabled test covers the blank row an empty search leaves, the row test the headings;
    // either would put text that is no item into the window's boxes.
    if (!grdListing->isEnabled() || row < grdListing->FixedRows())
        return;
    // Columns are taken by position: the search must return the item code first and its
    // description second.
    m_owner->txtItemCode->setText(grdListing->TextMatrix(row, 0));
    m_owner->txtDescription->setText(grdListing->TextMatrix(row, 1));
    close();
}

bool frmLoadKit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSearch && event->type() == QEvent::KeyPress &&
        KeyCodes::keyCode(static_cast<QKeyEvent *>(event)) == KeyCodes::Return) {
        cmdSearch_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

frmBuildKit::frmBuildKit(QWidget *parent) : CodeTableWindow(parent)
{
    setObjectName(QStringLiteral("frmBuildKit"));
    setWindowTitle(QStringLiteral("Build File (Package)"));
    cmdSearch = new QPushButton(QStringLiteral("..."), fraEdit);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setAutoDefault(false);
    cmdSearch->setMaximumWidth(32);
    txtItemCode = new QLineEdit(fraEdit);
    txtItemCode->setObjectName(QStringLiteral("txtItemCode"));
    txtItemCode->setVisible(false);
    txtDescription->setMaxLength(100);
    // The cast is unchecked: the base window must have laid fraEdit out as a grid, with the cell
    // beside the name free for the button.
    auto *grid = static_cast<QGridLayout *>(fraEdit->layout());
    grid->addWidget(cmdSearch, 1, 2);
    setTabOrder(txtDescription, cmdSearch);
    EntryKeys::setEnterPassThrough(txtDescription);
    txtDescription->installEventFilter(this);
    connect(cmdSearch, &QPushButton::clicked, this, &frmBuildKit::cmdSearch_Click);
    guardEntries(CodeTables::Kit, QStringLiteral("Kit"));
    // One dialog serves every search; as a child of this window it is deleted with it.
    m_loadKit = new frmLoadKit(this);
    m_loadKit->setWindowFlag(Qt::Window);
    resize(760, 420);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text,
                            {"txtCode", "txtDescription", "txtItemCode", "txtSearch"});
}

Recordset frmBuildKit::listRows(const CodeListFilter &filter)
{
    return listKitTypes(conn(), filter.search, filter.inactive, filter.byName);
}

void frmBuildKit::formatGrid()
{
    grdListing->setColWidth(1, 3000);
}

std::optional<CodeTableWindow::CodeEntry> frmBuildKit::readEntry(const QString &code)
{
    // The package item of the chosen list row; a saved kit type keeps its link whatever this
    // field holds.
    const int row = grdListing->Row();
    // The grid's current row can differ from the entry being read, so its fourth column counts
    // only when the row's first column is this code.
    if (row >= grdListing->FixedRows() && grdListing->Cols() > 3 &&
        grdListing->TextMatrix(row, 0) == code)
        txtItemCode->setText(grdListing->TextMatrix(row, 3));
    clsKit kit;
    kit.setActiveConnection(&conn());
    if (!kit.load(code))
        return std::nullopt;
    return CodeEntry{kit.Code, kit.Description, kit.Status};
}

QString frmBuildKit::writeEntry(const CodeEntry &entry)
{
    clsKit kit;
    kit.setActiveConnection(&conn());
    // A new entry goes to clsKit as "0" instead of the placeholder text in the code box; an
    // existing one goes under its own code.
    kit.Code = txtCode->text() == m_newCodeText ? QStringLiteral("0") : entry.code;
    kit.Description = entry.description;
    kit.Status = entry.status;
    kit.PackageItemID = txtItemCode->text().trimmed();
    kit.Update();
    return entry.code;
}

void frmBuildKit::clearEntry()
{
    CodeTableWindow::clearEntry();
    // The base window does not know this box. Left filled, the previous package item would pass
    // checkEntry and be saved with the next new kit type.
    txtItemCode->clear();
}

bool frmBuildKit::checkEntry()
{
    // Only a new kit type needs a package item; an existing one is saved even when the hidden box
    // is empty.
    if (txtItemCode->text().trimmed().isEmpty() && txtCode->text() == m_newCodeText) {
        Msg::information(QStringLiteral("Please press Enter key to Search or press the Button "
                                        "beside the Description Box"));
        txtDescription->setFocus();
        return false;
    }
    return CodeTableWindow::checkEntry();
}

void frmBuildKit::printList()
{
    Hourglass busy;
    OpenMainReport(GetReportPath(QStringLiteral("rptKits.rpt")));
    ShowReportViewer(false, QStringLiteral("Pharmacy Kits"), true);
}

void frmBuildKit::cmdSearch_Click()
{
    m_loadKit->txtSearch->setText(txtDescription->text());
    // The search runs before the dialog appears, so it opens with the matches for the typed name
    // already listed.
    m_loadKit->cmdSearch_Click();
    WindowRegistry::showModeless(m_loadKit);
}

bool frmBuildKit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtDescription && event->type() == QEvent::KeyPress &&
        KeyCodes::keyCode(static_cast<QKeyEvent *>(event)) == KeyCodes::Return) {
        // Enter searches for a package item only while the entry is new; on an existing kit type,
        // whose item is settled, it just moves on to the next control.
        if (txtCode->text() == m_newCodeText)
            cmdSearch_Click();
        else
            focusNextChild();
        return true;
    }
    return CodeTableWindow::eventFilter(watched, event);
}
