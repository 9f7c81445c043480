/*
 * Asks for an item and a period, then opens the price increase report for them. Leaving the item
 * box runs ValidateItem through the event filter, and the search button calls it directly; a hit
 * replaces the typed text with the item's ID and shows its name. Print then reads the box and both
 * dates as they stand, closes the dialog and brings up the viewer. The dates are filled on the
 * first show.
 */
#include "pricing/frmpriceincreaseprooflistfrommaster.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "masterdata/items/clsitemmaster.h"
#include "platform/base/clock.h"
#include "platform/controls/regional.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "reporting/engine/reportengine.h"

#include <QApplication>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// A box is left for another control of its window: not when the window goes away or another
// window (a message box, the lookup) takes the focus.
bool leavesForThisWindow(QEvent *event)
{
    // The cast holds only for focus events, so the caller tests for FocusOut before calling.
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

frmPriceIncreaseProoflistFromMaster::frmPriceIncreaseProoflistFromMaster(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmPriceIncreaseProoflistFromMaster"));
    setWindowTitle(QStringLiteral("Print Price Increase Prooflist From Master"));
    txtItemCode = new QLineEdit(this);
    txtItemCode->setObjectName(QStringLiteral("txtItemCode"));
    cmdSearch = new QPushButton(QStringLiteral("..."), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setFixedWidth(28);
    // QDialog lets Enter press an auto-default button. It is off here and on Print and Cancel, so
    // that Enter in a box does not set one of them off.
    cmdSearch->setAutoDefault(false);
    txtItemName = new QLineEdit(this);
    txtItemName->setObjectName(QStringLiteral("txtItemName"));
    txtItemName->setReadOnly(true);
    txtItemName->setFocusPolicy(Qt::NoFocus);
    txtItemName->setMinimumWidth(260);
    for (int i = 0; i < 2; ++i) {
        dtpPeriod[i] = new QDateEdit(this);
        dtpPeriod[i]->setObjectName(QStringLiteral("dtpPeriod_%1").arg(i));
        dtpPeriod[i]->setDisplayFormat(Regional::dateFormat());
        dtpPeriod[i]->setCalendarPopup(true);
    }
    cmdOptions[0] = new QPushButton(QStringLiteral("&Print"), this);
    cmdOptions[1] = new QPushButton(QStringLiteral("&Cancel"), this);
    for (int i = 0; i < 2; ++i) {
        cmdOptions[i]->setObjectName(QStringLiteral("cmdOptions_%1").arg(i));
        cmdOptions[i]->setAutoDefault(false);
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] { cmdOptions_Click(i); });
    }

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Item ID:"), this), 0, 0);
    auto *item = new QHBoxLayout;
    item->addWidget(txtItemCode);
    item->addWidget(cmdSearch);
    item->addWidget(txtItemName, 1);
    grid->addLayout(item, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Date:"), this), 1, 0);
    auto *dates = new QHBoxLayout;
    dates->addWidget(dtpPeriod[0]);
    dates->addWidget(new QLabel(QStringLiteral("to"), this));
    dates->addWidget(dtpPeriod[1]);
    dates->addStretch();
    grid->addLayout(dates, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOptions[0]);
    buttons->addWidget(cmdOptions[1]);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    EntryKeys::install(this);
    // Names typed here are looked up as written, O'BRIEN with its apostrophe.
    EntryKeys::setSearchText(txtItemCode);
    // Focus events go to the box itself and not to the dialog, so the filter is how the dialog
    // learns that the box was entered or left.
    txtItemCode->installEventFilter(this);
    // The result is dropped here: the button fills the boxes on a hit, and a miss does not move
    // the focus.
    connect(cmdSearch, &QPushButton::clicked, this, [this] { ValidateItem(); });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtItemName"});
}

void frmPriceIncreaseProoflistFromMaster::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    Form_Load();
}

void frmPriceIncreaseProoflistFromMaster::Form_Load()
{
    // Both ends start at today, so an untouched period covers a single day.
    for (QDateEdit *d : dtpPeriod)
        d->setDate(Clock::today());
}

bool frmPriceIncreaseProoflistFromMaster::ValidateItem()
{
    const QString text = txtItemCode->text().trimmed();
    if (text.isEmpty()) {
        // Without this the name of the item looked up before would stay beside an empty code.
        txtItemName->clear();
        return true;
    }
    bool found = false;
    try {
        clsItemMaster item;
        item.ActiveConnection = &session().connection();
        found = item.SearchItem(text);
        if (found) {
            // The search text may be a name; writing the ID back matters because Print passes on
            // whatever this box holds.
            txtItemCode->setText(item.ItemID);
            txtItemName->setText(item.ItemName);
        }
    } catch (const AppError &e) {
        Msg::plain(e.text());
        // An error counts as a failed check, like a search without a hit. Catching it here also
        // matters because the event filter calls this method, and Qt does not support exceptions
        // passing through its event handling.
        return false;
    }
    return found;
}

bool frmPriceIncreaseProoflistFromMaster::eventFilter(QObject *watched, QEvent *event)
{
    // The search can open windows, and the setFocus below sends the box new focus events. While
    // m_checking is set these are ignored, so one check cannot start another inside itself.
    if (watched == txtItemCode && !m_checking) {
        if (event->type() == QEvent::FocusIn) {
            // Selecting at once would be undone when a mouse click brought the focus, since the
            // press then places the cursor. The zero timer waits until that event is done, and
            // naming the box as context drops the call if the box is destroyed first.
            QTimer::singleShot(0, txtItemCode, &QLineEdit::selectAll);
        } else if (event->type() == QEvent::FocusOut && leavesForThisWindow(event) &&
                   QApplication::focusWidget() != cmdOptions[1]) {
            // A failed check keeps the focus in the box.
            m_checking = true;
            if (!ValidateItem())
                txtItemCode->setFocus();
            m_checking = false;
        }
    }
    // The event is passed on in every case, so the box still does its own focus handling.
    return QDialog::eventFilter(watched, event);
}

void frmPriceIncreaseProoflistFromMaster::cmdOptions_Click(int Index)
{
    if (Index == 1) {
        reject();
        return;
    }
    runEvent(QStringLiteral("prjStockroom.frmPriceIncreaseProoflistFromMaster.cmdOptions_Click"),
             [&](Proc &) {
                 Hourglass busy;
                 const Hospital &h = hospital();
                 // The values carry no names, so their order is what ties them to the report: item
                 // code, first date, last date, then address before name.
                 OpenMainReport(
                     GetReportPath(QStringLiteral("rptPrintPriceIncreaseProoflist_FromMaster.rpt")),
                     {txtItemCode->text().trimmed(), dtpPeriod[0]->date(), dtpPeriod[1]->date(),
                      h.HospitalAddress, h.HospitalName});
                 // Reached only when the report opened without an exception; otherwise the dialog
                 // stays up with its entries. accept hides the dialog before the viewer appears,
                 // and the rest of this block still runs.
                 accept();
                 ShowReportViewer(true, QStringLiteral("Price Increase Prooflist"), false);
             });
}
