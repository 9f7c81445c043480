/*
 * Lets the user pick a period, location, supplier and round, and starts the consignment report
 * with them. The constructor builds and wires the controls, Form_Load sets the dates and fills the
 * lists, and OK gathers everything through choice() and passes the result to the base window's
 * finish. Location and round are read from each combo's Tag, not from its visible text, so the Tag
 * has to follow every change of the box.
 */
#include "purchasereports/frmdaterangeplxrzw.h"

#include "platform/controls/searchbox.h"
#include "platform/forms/entrykeys.h"

#include "core/clsinvswitches.h"
#include "core/errorhandling.h"
#include "core/listfillers.h"
#include "core/session.h"
#include "inventoryreports/locationfield.h"
#include "platform/controls/datacombo.h"
#include "purchasereports/selectionparts.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

frmDateRangePLXRZW::frmDateRangePLXRZW(QWidget *parent)
    : SelectionWindow(QStringLiteral("frmDateRangePLXRZW"),
                      QStringLiteral("Zevororoz Report (Consignment)"), parent)
{
    makeControls(true, false);
    cmdOK = cmdOptions[0];
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdClose = cmdOptions[1];
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setText(QStringLiteral("&Close"));
    // OK reports its errors under its own name.
    disconnect(cmdOK, &QPushButton::clicked, this, nullptr);
    // An earlier connection from this button to the window would start the report a second time on
    // the same click, which is why the disconnect has to come first.
    connect(cmdOK, &QPushButton::clicked, this,
            [this] { runEvent(source("cmdOK_Click"), [this](Proc &) { run(); }); });

    // The cast selects the FilterFrames part of this object, so the assignment fills the inherited
    // pointers to the frames and their controls. Everything below that uses them depends on it.
    static_cast<FilterFrames &>(*this) = filterFrames(this, cboLocation);
    QFont bold = cmdSearch->font();
    bold.setBold(true);
    cmdSearch->setFont(bold);
    txtSupplierName->setReadOnly(true);
    QGroupBox *period = periodFrame(this, dpStart, dpEnd);

    auto *v = new QVBoxLayout(this);
    // Keeps the window at the size its contents ask for; the user cannot resize it.
    v->setSizeConstraint(QLayout::SetFixedSize);
    for (QGroupBox *frame : {frmlocation, frmSupplier, frmRounds, period}) {
        QPalette red = frame->palette();
        // Child widgets inherit a palette from their frame, so without the loop below the red
        // meant for the title would also colour the labels and check boxes inside.
        red.setColor(QPalette::WindowText, Qt::red);
        frame->setPalette(red);
        for (QWidget *w : frame->findChildren<QWidget *>())
            w->setPalette(palette());
        v->addWidget(frame);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdClose);
    v->addLayout(buttons);
    // The "All" boxes come first in their frames.
    setTabOrder(chkAllLocation, cboLocation);
    // Each call places its second widget straight after its first, so the chain has to be built
    // from front to back.
    setTabOrder(cboLocation, chkAllSupplier);
    setTabOrder(chkAllSupplier, txtSupplierCode);
    setTabOrder(txtSupplierName, chkAllRounds);
    setTabOrder(chkAllRounds, cboRounds);

    connect(chkAllLocation, &QCheckBox::toggled, cboLocation, &QWidget::setDisabled);
    connect(chkAllRounds, &QCheckBox::toggled, cboRounds, &QWidget::setDisabled);
    // The texts stay in the disabled boxes and are there again when the tick is removed.
    connect(chkAllSupplier, &QCheckBox::toggled, this, [this](bool all) {
        for (QWidget *w :
             {static_cast<QWidget *>(txtSupplierCode), static_cast<QWidget *>(txtSupplierName),
              static_cast<QWidget *>(cmdSearch)})
            w->setDisabled(all);
    });
    // Typing and picking from the list arrive as different signals, and both have to refresh the
    // key that choice() reads.
    connect(cboRounds, &QComboBox::editTextChanged, this, [this] { keepSelectedKey(cboRounds); });
    connect(cboRounds, &QComboBox::currentIndexChanged, this,
            [this] { keepSelectedKey(cboRounds); });
    typeInCapitals(txtSupplierCode);
    connect(cmdSearch, &QPushButton::clicked, this, &frmDateRangePLXRZW::cmdSearch_Click);
    txtSupplierCode->installEventFilter(this);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSupplierCode", "txtSupplierName"});
}

void frmDateRangePLXRZW::Form_Load()
{
    Connection &conn = session().connection();
    periodAtLoginDay(dpStart, dpEnd);
    // The period is set before this test, so the dates are filled in whether the switch is on or
    // off.
    if (!IsSwitchOn(conn, QStringLiteral("241")))
        return;
    m_location->load(conn, LocationField::UsersOwn);
    LoadRounds(conn, *cboRounds);
    // Index and text are both cleared so the window opens with no round chosen. The handlers
    // connected in the constructor run for these changes too and bring the Tag along.
    cboRounds->setCurrentIndex(-1);
    cboRounds->setEditText(QString());
}

bool frmDateRangePLXRZW::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSupplierCode && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // With all suppliers ticked there is nothing to pick, and the key takes its normal way.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !chkAllSupplier->isChecked()) {
            runEvent(source("txtSupplierCode_KeyPress"),
                     [this](Proc &) { pickSupplier(txtSupplierCode, txtSupplierName); });
            // Consumes the key; a line edit would otherwise pass Enter on to its parent, which
            // could act on it as well.
            return true;
        }
    }
    return SelectionWindow::eventFilter(watched, event);
}

void frmDateRangePLXRZW::cmdSearch_Click()
{
    runEvent(source("cmdSearch_Click"),
             [this](Proc &) { pickSupplier(txtSupplierCode, txtSupplierName); });
}

// Each "all" flag travels beside its value, and the value is not cleared when the flag is set, so
// whoever uses the result has to look at the flag first.
ConsignmentChoice frmDateRangePLXRZW::choice() const
{
    ConsignmentChoice c;
    c.start = dpStart->date();
    c.end = dpEnd->date();
    c.allLocations = chkAllLocation->isChecked();
    c.locationId = cboLocation->Tag;
    c.allSuppliers = chkAllSupplier->isChecked();
    c.supplierCode = txtSupplierCode->text();
    c.allRounds = chkAllRounds->isChecked();
    c.roundId = cboRounds->Tag;
    return c;
}

// Errors raised here go up to the OK handler's runEvent, which reports them as cmdOK_Click.
void frmDateRangePLXRZW::run()
{
    finish(consignmentRun(choice()), windowTitle());
}
