/*
 * A dialog that lists active divisions and hands the chosen one to another window through a
 * callback. Enter in the search box runs RefreshList, which fills the grid; Enter in the grid or
 * the OK button runs DivisionChoose, which copies the current row into the public fields and calls
 * the callback. Whether the grid is enabled doubles as the mark that it holds rows: RefreshList
 * sets it and DivisionChoose tests it. ask() has to come before the choice it is meant for, since
 * it clears the last result.
 */
#include "masterdata/codes/frmdivision.h"

#include "platform/forms/entrykeys.h"

#include "core/errorhandling.h"
#include "core/session.h"
#include "masterdata/codes/codetables.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/keycodes.h"
#include "platform/forms/escapekey.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

const QString kSource = QStringLiteral("prjStockroom.frmDivision.");

// A text that reads as a number: digits with an optional sign and decimal point, blanks around.
bool isNumeric(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

frmDivision::frmDivision(QWidget *parent) : QDialog(parent)
{
    EscapeKey::keepOpen(this);
    setObjectName(QStringLiteral("frmDivision"));
    setWindowTitle(QStringLiteral("Division List"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Label1 = new QLabel(QStringLiteral("&Search"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    Label1->setBuddy(txtSearch);
    grdListing = new FlexGrid(this);
    grdListing->setObjectName(QStringLiteral("grdListing"));
    grdListing->setFixedCols(0);
    grdListing->setSelectionMode(FlexGrid::flexSelectionByRow);
    grdListing->setMinimumSize(420, 240);
    cmdSave = new QPushButton(QStringLiteral("&OK"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one.
    // Here Enter belongs to the search box and the grid.
    for (QPushButton *b : {cmdSave, cmdCancel})
        b->setAutoDefault(false);

    auto *search = new QHBoxLayout;
    search->addWidget(Label1);
    search->addWidget(txtSearch);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(grdListing);
    layout->addLayout(buttons);

    txtSearch->installEventFilter(this);
    connect(grdListing, &FlexGrid::KeyDown, this, &frmDivision::grdListing_KeyDown);
    connect(cmdSave, &QPushButton::clicked, this, &frmDivision::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDivision::cmdCancel_Click);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSearch"});
}

void frmDivision::ask(QObject *requester, Delivery deliver)
{
    m_requester = requester;
    m_deliver = std::move(deliver);
    DivisionID.clear();
    DivisionName.clear();
}

void frmDivision::RefreshList(int mode)
{
    // The last argument asks for the exact code: mode 1 passes false, mode 2 or any other passes
    // true.
    const Recordset rows = activeDivisions(session().connection(), txtSearch->text(), mode != 1);
    grdListing->setRedraw(false);
    if (rows.isEOF()) {
        grdListing->Clear();
        // One blank row stays below the headings, and disabling the grid keeps it from being taken
        // for a division.
        grdListing->setRows(grdListing->FixedRows() + 1);
        grdListing->setEnabled(false);
    } else {
        grdListing->setDataSource(rows);
        grdListing->setColWidth(1, 3000);
        grdListing->setEnabled(true);
        grdListing->setRow(grdListing->FixedRows());
    }
    grdListing->setRedraw(true);
}

bool frmDivision::DivisionChoose()
{
    // The first column must read as a number for the row to count. The test ignores blanks around
    // the code, but the code is handed on just as the grid holds it.
    const QString code = grdListing->TextMatrix(grdListing->Row(), 0);
    if (!grdListing->isEnabled() || !isNumeric(code))
        return false;
    DivisionID = code;
    DivisionName = grdListing->TextMatrix(grdListing->Row(), 1);
    // m_requester is a QPointer and reads as null once its object is destroyed, so the callback is
    // not run for a window that is gone. With no asker, the two fields alone carry the result.
    if (m_requester && m_deliver)
        m_deliver(DivisionID, DivisionName);
    return true;
}

void frmDivision::txtSearch_KeyDown(int &KeyCode, int)
{
    if (KeyCode != KeyCodes::Return)
        return;
    KeyCode = 0;
    // A search text that is a number is taken for a code: "12" runs mode 2, "North" runs mode 1.
    runEvent(kSource + QStringLiteral("txtSearch_KeyDown"),
             [this](Proc &) { RefreshList(isNumeric(txtSearch->text()) ? 2 : 1); });
}

void frmDivision::grdListing_KeyDown(int &KeyCode, int)
{
    if (KeyCode != KeyCodes::Return)
        return;
    KeyCode = 0;
    cmdSave_Click();
}

void frmDivision::cmdSave_Click()
{
    // The answer is not looked at, so the dialog closes even when no row was taken.
    DivisionChoose();
    close();
}

void frmDivision::cmdCancel_Click()
{
    close();
}

bool frmDivision::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSearch && event->type() == QEvent::KeyPress) {
        // The handler zeroes only this local copy of the key; returning true is what stops Enter
        // from reaching the box. Other keys return false and are typed as usual.
        int code = KeyCodes::keyCode(static_cast<QKeyEvent *>(event));
        if (code != KeyCodes::Return)
            return false;
        txtSearch_KeyDown(code, 0);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
