/*
 * Edits the list of further child items kept for one mother item at one location and writes it
 * back as a whole. The caller sets the mother, location and main child properties before the
 * dialog is shown, because the first show loads from them. From then on the grid is the working
 * copy: a click or Add puts one shared entry box over a code cell, and Enter looks the code up and
 * fills the row. Only Save writes to the database, handing over the grid's codes together with the
 * list version read at load.
 */
#include "kits/frmchilditems.h"

#include "core/errorhandling.h"
#include "core/gridprocedures.h"
#include "core/session.h"
#include "kits/conversion.h"
#include "masterdata/itemlocation/clsitem.h"
#include "masterdata/items/clsitemmaster.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/keycodes.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/escapekey.h"
#include "platform/forms/messageservice.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

const QString kSource = QStringLiteral("prjStockroom.frmChildItems.");

Connection &db()
{
    return session().connection();
}

} // namespace

frmChildItems::frmChildItems(QWidget *parent) : QDialog(parent)
{
    EscapeKey::keepOpen(this);
    setObjectName(QStringLiteral("frmChildItems"));
    setWindowTitle(QStringLiteral("Child Items"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto box = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    txtItemID = box("txtItemID");
    txtItemDesc = box("txtItemDesc");
    txtMainChildID = box("txtMainChildID");
    txtMainChildDesc = box("txtMainChildDesc");
    fgGrid = new FlexGrid(this);
    fgGrid->setObjectName(QStringLiteral("fgGrid"));
    fgGrid->setMinimumSize(560, 240);
    // A child of the grid, not of the dialog, so that editCell can place it by the grid's own cell
    // coordinates; the grid must therefore exist first.
    txtEntry = new QLineEdit(fgGrid);
    txtEntry->setObjectName(QStringLiteral("txtEntry"));
    txtEntry->hide();
    EntryKeys::setEnterPassThrough(txtEntry);
    cmdAdd = new QPushButton(QStringLiteral("Add"), this);
    cmdDelete = new QPushButton(QStringLiteral("Delete"), this);
    cmdSave = new QPushButton(QStringLiteral("Save"), this);
    cmdExit = new QPushButton(QStringLiteral("Exit"), this);
    const char *names[] = {"cmdAdd", "cmdDelete", "cmdSave", "cmdExit"};
    int i = 0;
    // The order here must match `names`, which is read by position.
    for (QPushButton *b : {cmdAdd, cmdDelete, cmdSave, cmdExit}) {
        b->setObjectName(QLatin1String(names[i++]));
        // Push buttons in a QDialog are auto-default otherwise, and Enter in an edit box could
        // then press one of them.
        b->setAutoDefault(false);
    }

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Mother Item"), this), 0, 0);
    top->addWidget(txtItemID, 0, 1);
    top->addWidget(txtItemDesc, 0, 2);
    top->addWidget(new QLabel(QStringLiteral("Main Child Item"), this), 1, 0);
    top->addWidget(txtMainChildID, 1, 1);
    top->addWidget(txtMainChildDesc, 1, 2);
    top->setColumnStretch(2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdDelete);
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(fgGrid, 1);
    layout->addLayout(buttons);
    EntryKeys::install(this);
    // Names typed here are looked up as written, O'BRIEN with its apostrophe.
    EntryKeys::setSearchText(txtEntry);
    resize(640, 400);

    // Builds the slot for one handler. The returned closure copies the name pointer and the member
    // pointer, so it outlives this local; the names must be string literals for the same reason.
    const auto event = [this](const char *name, void (frmChildItems::*handler)()) {
        return [this, name, handler] {
            runEvent(kSource + QLatin1String(name), [&](Proc &) { (this->*handler)(); });
        };
    };
    connect(fgGrid, &FlexGrid::Click, this, event("fgGrid_Click", &frmChildItems::fgGrid_Click));
    connect(cmdAdd, &QPushButton::clicked, this,
            event("cmdAdd_Click", &frmChildItems::cmdAdd_Click));
    connect(cmdDelete, &QPushButton::clicked, this,
            event("cmdDelete_Click", &frmChildItems::cmdDelete_Click));
    connect(cmdSave, &QPushButton::clicked, this,
            event("cmdSave_Click", &frmChildItems::cmdSave_Click));
    // Exit closes without asking, and whatever was changed in the grid is dropped.
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    txtEntry->installEventFilter(this);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text,
                            {"txtItemID", "txtItemDesc", "txtMainChildID", "txtMainChildDesc"});
}

void frmChildItems::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    // Set before loading, so a load that fails or opens a message is not started again by a later
    // show event.
    m_loaded = true;
    runEvent(kSource + QStringLiteral("Form_Load"), [&](Proc &) { Form_Load(); });
}

void frmChildItems::Form_Load()
{
    // Set here as well, so that a direct call before the dialog is shown is not followed by a
    // second load.
    m_loaded = true;
    // More than display: itemExists compares new codes with this box, as txtEntry_Enter does with
    // txtItemID.
    txtMainChildID->setText(ChildItemID);
    txtMainChildDesc->setText(ChildItemDesc);
    reraiseOnError(kSource + QStringLiteral("loadMotherItem"), [&](Proc &) {
        const std::optional<MotherItem> mother = loadMotherItem(db(), MotherItemID);
        txtItemID->setText(mother ? mother->ItemID : QString());
        txtItemDesc->setText(mother ? mother->Description : QString());
    });
    loadChildItems();
}

void frmChildItems::formatGrid()
{
    fgGrid->setCols(4);
    fgGrid->setFixedCols(1);
    fgGrid->setTextMatrix(0, 1, QStringLiteral("ItemID"));
    fgGrid->setTextMatrix(0, 2, QStringLiteral("Description"));
    fgGrid->setTextMatrix(0, 3, QStringLiteral("Packing"));
    fgGrid->setColWidth(0, 300);
    fgGrid->setColWidth(1, 1500);
    fgGrid->setColWidth(2, 4500);
    fgGrid->setColWidth(3, 1000);
}

// Rebuilds the grid from the database, so unsaved rows are lost. With no records the grid keeps
// its heading and one blank row, ready for the first entry.
void frmChildItems::loadChildItems()
{
    reraiseOnError(kSource + QStringLiteral("loadChildItems"), [&](Proc &) {
        fgGrid->Clear();
        fgGrid->setRows(2);
        formatGrid();
        // Read before the rows: a save in between makes this window's save refused, never lost.
        m_loadedVersion = childItemsVersion(db(), LocationID, MotherItemID);
        // The leading :: is needed: inside the class the plain name finds this method, which takes
        // no arguments.
        Recordset rows = ::loadChildItems(db(), MotherItemID, LocationID);
        if (!rows.isEOF()) {
            // One row more than the records, for the heading: 3 records give 4 rows, filled from 1
            // to 3.
            fgGrid->setRows(1 + rows.RecordCount());
            int r = 1;
            for (rows.MoveFirst(); !rows.isEOF(); rows.MoveNext(), ++r) {
                fgGrid->setTextMatrix(r, 1, rows.text(QStringLiteral("ItemID")));
                fgGrid->setTextMatrix(r, 2, rows.text(QStringLiteral("Description")));
                fgGrid->setTextMatrix(r, 3,
                                      FlexGrid::valueText(rows.value(QStringLiteral("Packing"))));
            }
        }
        formatGrid();
    });
}

void frmChildItems::editCell(int row)
{
    // txtEntry_Enter writes its result to the grid's current row, so the row must be made current
    // before the box opens.
    fgGrid->setRow(row);
    fgGrid->setCol(1);
    const QRect cell = fgGrid->cellRect(row, 1);
    // Two pixels lower than the cell but at least 12: a height of 20 gives 18, a height of 13
    // gives 12.
    txtEntry->setGeometry(cell.x(), cell.y(), cell.width(), qMax(cell.height() - 2, 12));
    txtEntry->setText(fgGrid->TextMatrix(row, 1));
    txtEntry->show();
    txtEntry->raise();
    txtEntry->setFocus();
}

void frmChildItems::fgGrid_Click()
{
    // Only the code column below the heading can be edited; description and packing come from the
    // item found. A click elsewhere puts the box away with its text unused.
    if (fgGrid->Col() == 1 && fgGrid->Row() >= 1)
        editCell(fgGrid->Row());
    else
        txtEntry->hide();
}

void frmChildItems::cmdAdd_Click()
{
    txtEntry->hide();
    // A blank row is used up before the grid grows, so pressing Add repeatedly does not pile up
    // empty rows.
    for (int r = 1; r < fgGrid->Rows(); ++r) {
        if (fgGrid->TextMatrix(r, 1).isEmpty()) {
            editCell(r);
            return;
        }
    }
    fgGrid->setRows(fgGrid->Rows() + 1);
    // The new row has the last index: a grid grown from 4 to 5 rows opens row 4.
    editCell(fgGrid->Rows() - 1);
}

// True when the code is the main child or stands in a row, ignoring case. The row being edited is
// compared too, so entering its own code again counts as a duplicate.
bool frmChildItems::itemExists(const QString &code) const
{
    if (code.compare(txtMainChildID->text(), Qt::CaseInsensitive) == 0)
        return true;
    for (int r = 1; r < fgGrid->Rows(); ++r)
        if (fgGrid->TextMatrix(r, 1).compare(code, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void frmChildItems::txtEntry_Enter()
{
    // Copied before any message opens, since a message takes the focus and eventFilter then hides
    // the box.
    const QString code = txtEntry->text().trimmed();
    clsItem item;
    item.ActiveConnection = &db();
    if (!item.SearchItem(code, LocationName, LocationID)) {
        Msg::plain(QStringLiteral("Item not found..."));
    } else {
        clsItemMaster master;
        master.ActiveConnection = &db();
        // The item must be found twice, first at this location and then in the item master. The
        // checks below use the master's ID instead of the typed text, so another way of naming the
        // same item cannot slip past them.
        if (master.SearchItem(item.ItemID)) {
            if (master.ItemID.compare(txtItemID->text(), Qt::CaseInsensitive) == 0)
                Msg::information(QStringLiteral("Mother item should not be equal to child item."));
            else if (itemExists(master.ItemID))
                Msg::exclamation(QStringLiteral("Item already in list!"));
            else {
                const int r = fgGrid->Row();
                fgGrid->setTextMatrix(r, 1, master.ItemID);
                fgGrid->setTextMatrix(r, 2, master.ItemName);
                fgGrid->setTextMatrix(r, 3, QString::number(master.Packing));
            }
        }
    }
    txtEntry->hide();
    cmdAdd->setFocus();
}

void frmChildItems::cmdDelete_Click()
{
    const int r = fgGrid->Row();
    // Row 0 is the heading, and a row without a code has nothing to delete.
    if (r < 1 || fgGrid->TextMatrix(r, 1).isEmpty())
        return;
    // Changes the grid only; the stored list stays as it is until Save.
    if (Msg::yesNo(QStringLiteral("Delete item?")))
        ClearSingleGridRow(*fgGrid, r);
    cmdAdd->setFocus();
}

void frmChildItems::cmdSave_Click()
{
    // A blank first row counts as an empty list, and nothing is written.
    if (fgGrid->Rows() < 2 || fgGrid->TextMatrix(1, 1).isEmpty()) {
        Msg::information(QStringLiteral("No items on the list."));
        return;
    }
    if (!Msg::yesNo(QStringLiteral("Save changes?")))
        return;
    QStringList children;
    // Codes are taken from the top down to the first blank one, so an unused row left by Add is
    // not sent: A, B, blank gives A and B.
    for (int r = 1; r < fgGrid->Rows() && !fgGrid->TextMatrix(r, 1).isEmpty(); ++r)
        children << fgGrid->TextMatrix(r, 1);
    // The version from loading goes along so that a list saved elsewhere since then can be
    // detected. An error raised here skips the message and accept(), leaving the dialog open with
    // its rows.
    saveChildItems(db(), LocationID, MotherItemID, children, m_loadedVersion);
    Msg::information(QStringLiteral("Done!"));
    accept();
}

bool frmChildItems::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtEntry) {
        if (event->type() == QEvent::KeyPress &&
            KeyCodes::keyCode(static_cast<QKeyEvent *>(event)) == KeyCodes::Return) {
            runEvent(kSource + QStringLiteral("txtEntry_KeyPress"),
                     [&](Proc &) { txtEntry_Enter(); });
            // Enter is consumed here, so neither the edit box nor the dialog handles it a second
            // time.
            return true;
        }
        // Leaving the box without Enter abandons the typed code; the row keeps what it had.
        if (event->type() == QEvent::FocusOut)
            txtEntry->hide();
    }
    return QDialog::eventFilter(watched, event);
}
