/*
 * Works out the quantity and unit cost that follow from a new packing and gives them back through
 * the same members that brought the old figures in. Showing the dialog fills an old and a new
 * column from Packing, Quantity and UnitCost; leaving the packing box or pressing Enter in it
 * recalculates the new column, and Apply writes the results to the members. Both buttons refuse
 * while the packing typed is not accepted. Focus rules hold the user on the packing box until it
 * is accepted, then lead to Apply.
 */
#include "masterdata/itemlookups/frmchangepacking.h"

#include "platform/controls/boxvalue.h"
#include "platform/forms/entrykeys.h"

#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// Builds a right-aligned figure box. The name becomes the object name, which the declareBoxes call
// in the constructor repeats, so the two must stay in step.
QLineEdit *box(QWidget *parent, const char *name, bool readOnly)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(readOnly);
    edit->setAlignment(Qt::AlignRight);
    edit->setMinimumWidth(110);
    return edit;
}

} // namespace

// The window has no frame and so no title bar; lblHeader stands in for the title.
frmChangePacking::frmChangePacking(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmChangePacking"));
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    lblHeader = new QLabel(QStringLiteral(" Change Packing"), frame);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    QFont bold = lblHeader->font();
    bold.setBold(true);
    lblHeader->setFont(bold);

    txtOldPacking = box(frame, "txtOldPacking", true);
    txtOldQuantity = box(frame, "txtOldQuantity", true);
    txtOldUnitCost = box(frame, "txtOldUnitCost", true);
    txtPacking = box(frame, "txtPacking", false);
    txtQuantity = box(frame, "txtQuantity", true);
    txtUnitCost = box(frame, "txtUnitCost", true);
    cmdApply = new QPushButton(QStringLiteral("&Apply"), frame);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), frame);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // With neither property set, Enter on a focused button does not click it but passes up to
    // keyPressEvent, which swallows it.
    for (QPushButton *b : {cmdApply, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Old"), frame), 0, 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("New"), frame), 0, 2, Qt::AlignCenter);
    const char *rows[] = {"Packing", "Quantity", "Unit Cost"};
    QLineEdit *olds[] = {txtOldPacking, txtOldQuantity, txtOldUnitCost};
    QLineEdit *news[] = {txtPacking, txtQuantity, txtUnitCost};
    // The three arrays run in parallel, and grid row 0 holds the column headings, so r = 0 puts
    // the Packing label and its two boxes in row 1.
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(new QLabel(QLatin1String(rows[r]), frame), r + 1, 0);
        grid->addWidget(olds[r], r + 1, 1);
        grid->addWidget(news[r], r + 1, 2);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdCancel);
    auto *inner = new QVBoxLayout(frame);
    inner->addWidget(lblHeader);
    inner->addLayout(grid);
    inner->addLayout(buttons);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    setTabOrder(txtOldPacking, txtOldQuantity);
    setTabOrder(txtOldQuantity, txtOldUnitCost);
    setTabOrder(txtOldUnitCost, txtPacking);
    setTabOrder(txtPacking, txtQuantity);
    setTabOrder(txtQuantity, txtUnitCost);
    setTabOrder(txtUnitCost, cmdApply);
    setTabOrder(cmdApply, cmdCancel);

    // The packing is a whole number box; Enter stays the dialog's own, on its buttons too.
    EntryKeys::install(txtPacking);
    EntryKeys::setEnterPassThrough(txtPacking);
    EntryKeys::setNumeric(txtPacking, true);
    // Qt runs the filter installed last first, so this one sees the box's events ahead of any
    // installed before it.
    txtPacking->installEventFilter(this);
    connect(cmdApply, &QPushButton::clicked, this, &frmChangePacking::cmdApply_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmChangePacking::cmdCancel_Click);
    // What each box holds.
    EntryKeys::declareBoxes(
        this, EntryKeys::Holds::Figure,
        {"txtOldPacking", "txtOldQuantity", "txtOldUnitCost", "txtQuantity", "txtUnitCost"});
}

void frmChangePacking::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The new column starts equal to the old one, so the dialog opens on an unchanged set of
    // figures.
    const auto show = [](QLineEdit *box, double value) {
        BoxValue::setNumber(box, value, BoxValue::editableText(value));
    };
    show(txtOldPacking, Packing);
    show(txtOldQuantity, Quantity);
    show(txtOldUnitCost, UnitCost);
    show(txtPacking, Packing);
    show(txtQuantity, Quantity);
    show(txtUnitCost, UnitCost);
    txtPacking->selectAll();
    txtPacking->setFocus();
}

// Each call starts from the members, which stay as handed in until Apply, and not from the boxes.
// Typing 10 and then 20 therefore calculates 20 from the original packing, with nothing carried
// over from 10. An empty result means the packing is refused.
std::optional<PackingChange> frmChangePacking::change() const
{
    // A blank box is refused here, before its text is read as a number.
    if (txtPacking->text().trimmed().isEmpty())
        return std::nullopt;
    // The old figures are the values handed in; only the new packing is typed.
    return changePacking(Packing, BoxValue::number(txtPacking), Quantity, UnitCost);
}

bool frmChangePacking::packingAccepted() const
{
    return change().has_value();
}

// Handles Enter in the packing box: an accepted packing updates the new column and moves on to
// Apply, a refused one leaves the focus and the figures alone.
bool frmChangePacking::txtPacking_Validate()
{
    if (!recompute())
        return false;
    cmdApply->setFocus();
    return true;
}

// Refreshes the new quantity and unit cost on screen only; the members keep the old figures. When
// the packing is refused, the boxes keep their last results.
bool frmChangePacking::recompute()
{
    const std::optional<PackingChange> changed = change();
    if (!changed)
        return false;
    BoxValue::setNumber(txtQuantity, changed->quantity, BoxValue::editableText(changed->quantity));
    BoxValue::setNumber(txtUnitCost, changed->unitCost, BoxValue::editableText(changed->unitCost));
    return true;
}

void frmChangePacking::cmdApply_Click()
{
    // A click that took the focus from a refused packing is refused with it.
    const std::optional<PackingChange> changed = change();
    if (!changed) {
        txtPacking->setFocus();
        return;
    }
    isCanceled = false;
    // Packing is replaced only after the change has been worked out from its old value. Calling
    // change() again past this point would start from the new packing and give different figures.
    Packing = BoxValue::number(txtPacking);
    Quantity = changed->quantity;
    UnitCost = changed->unitCost;
    accept();
}

// Cancel also needs an accepted packing: with the box blank, the dialog stays open and the focus
// returns there. Once it closes, the members still hold the figures handed in.
void frmChangePacking::cmdCancel_Click()
{
    if (!packingAccepted()) {
        txtPacking->setFocus();
        return;
    }
    isCanceled = true;
    reject();
}

void frmChangePacking::keyPressEvent(QKeyEvent *event)
{
    // No button answers Enter or Escape.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        // Swallowing Escape keeps QDialog from rejecting the dialog by itself, which would skip
        // both the packing check and the setting of isCanceled in cmdCancel_Click.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmChangePacking::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtPacking) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The result is not needed, since the key is consumed either way and a refused
                // packing simply keeps the focus.
                txtPacking_Validate();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && isVisible() &&
                   static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason &&
                   static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            // The focus is on its way elsewhere: where it goes is decided once it got there.
            QWidget *next = recompute() ? static_cast<QWidget *>(cmdApply) : txtPacking;
            // Setting the focus inside the focus-out event would be overridden by the move still
            // under way, so it waits for the next turn of the event loop. Passing next as the
            // context drops the call if that widget is gone by then. Switching to another window
            // or opening a popup is excluded above, so neither recalculates nor moves the focus.
            QTimer::singleShot(0, next, [next] { next->setFocus(); });
        }
    }
    return QDialog::eventFilter(watched, event);
}
