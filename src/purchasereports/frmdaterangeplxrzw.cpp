#include "purchasereports/frmdaterangeplxrzw.h"

#include "core/clsinvswitches.h"
#include "core/errorhandling.h"
#include "core/listfillers.h"
#include "core/session.h"
#include "inventoryreports/locationfield.h"
#include "platform/controls/datacombo.h"
#include "purchasereports/selectionparts.h"
#include "reporting/engine/reportqueries.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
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
    connect(cmdOK, &QPushButton::clicked, this,
            [this] { runEvent(source("cmdOK_Click"), [this](Proc &) { run(); }); });

    frmlocation = group("Location", "frmlocation", this);
    cboLocation->setParent(frmlocation);
    chkAllLocation = checkBox("All Location", "chkAllLocation", frmlocation);
    auto *ll = new QGridLayout(frmlocation);
    ll->addWidget(chkAllLocation, 0, 0, Qt::AlignRight);
    ll->addWidget(cboLocation, 1, 0);

    frmSupplier = group("Supplier", "frmSupplier", this);
    chkAllSupplier = checkBox("All Supplier", "chkAllSupplier", frmSupplier);
    txtSupplierCode = new QLineEdit(frmSupplier);
    txtSupplierCode->setObjectName(QStringLiteral("txtSupplierCode"));
    txtSupplierCode->setMaximumWidth(70);
    cmdSearch = new QPushButton(QStringLiteral("..."), frmSupplier);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setMaximumWidth(28);
    QFont bold = cmdSearch->font();
    bold.setBold(true);
    cmdSearch->setFont(bold);
    txtSupplierName = new QLineEdit(frmSupplier);
    txtSupplierName->setObjectName(QStringLiteral("txtSupplierName"));
    txtSupplierName->setReadOnly(true);
    auto *sl = new QGridLayout(frmSupplier);
    sl->addWidget(chkAllSupplier, 0, 0, 1, 3, Qt::AlignRight);
    sl->addWidget(txtSupplierCode, 1, 0);
    sl->addWidget(cmdSearch, 1, 1);
    sl->addWidget(txtSupplierName, 1, 2);

    frmRounds = group("Rounds", "frmRounds", this);
    chkAllRounds = checkBox("All Rounds", "chkAllRounds", frmRounds);
    cboRounds = dataCombo("cboRounds", frmRounds);
    auto *rl = new QGridLayout(frmRounds);
    rl->addWidget(chkAllRounds, 0, 0, Qt::AlignRight);
    rl->addWidget(cboRounds, 1, 0);

    auto *period = group("Report Period", "fraPeriod", this);
    dpStart = datePicker(period, "dpStart", QStringLiteral("MM/dd/yyyy"));
    dpEnd = datePicker(period, "dpEnd", QStringLiteral("MM/dd/yyyy"));
    auto *pl = new QHBoxLayout(period);
    pl->addWidget(new QLabel(QStringLiteral("From"), period));
    pl->addWidget(dpStart);
    pl->addWidget(new QLabel(QStringLiteral("to"), period));
    pl->addWidget(dpEnd);

    auto *v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetFixedSize);
    for (QGroupBox *frame : {frmlocation, frmSupplier, frmRounds, period}) {
        QPalette red = frame->palette();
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
    setTabOrder(chkAllLocation, cboLocation);

    connect(chkAllLocation, &QCheckBox::toggled, cboLocation, &QWidget::setDisabled);
    connect(chkAllRounds, &QCheckBox::toggled, cboRounds, &QWidget::setDisabled);
    connect(chkAllSupplier, &QCheckBox::toggled, this, [this](bool all) {
        for (QWidget *w :
             {static_cast<QWidget *>(txtSupplierCode), static_cast<QWidget *>(txtSupplierName),
              static_cast<QWidget *>(cmdSearch)})
            w->setDisabled(all);
    });
    connect(cboRounds, &QComboBox::editTextChanged, this, [this] { keepSelectedKey(cboRounds); });
    connect(cboRounds, &QComboBox::currentIndexChanged, this,
            [this] { keepSelectedKey(cboRounds); });
    connect(txtSupplierCode, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text == text.toUpper())
            return;
        txtSupplierCode->setText(text.toUpper());
        txtSupplierCode->end(false);
    });
    connect(cmdSearch, &QPushButton::clicked, this, &frmDateRangePLXRZW::cmdSearch_Click);
    txtSupplierCode->installEventFilter(this);
}

void frmDateRangePLXRZW::Form_Load()
{
    Connection &conn = session().connection();
    const QDate login = loginDay();
    for (QDateTimeEdit *d : {dpStart, dpEnd}) {
        d->setMaximumDate(login);
        d->setDate(login);
    }
    if (!IsSwitchOn(conn, QStringLiteral("241")))
        return;
    m_location->load(conn, LocationField::UsersOwn);
    LoadRounds(conn, *cboRounds);
    cboRounds->setCurrentIndex(-1);
    cboRounds->setEditText(QString());
}

bool frmDateRangePLXRZW::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSupplierCode && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !chkAllSupplier->isChecked()) {
            runEvent(source("txtSupplierCode_KeyPress"), [this](Proc &) { lookUpSupplier(); });
            return true;
        }
    }
    return SelectionWindow::eventFilter(watched, event);
}

void frmDateRangePLXRZW::cmdSearch_Click()
{
    runEvent(source("cmdSearch_Click"), [this](Proc &) { lookUpSupplier(); });
}

void frmDateRangePLXRZW::lookUpSupplier()
{
    const std::optional<SupplierChoice> found =
        SearchSupplier(session().connection(), txtSupplierCode->text());
    if (!found)
        return;
    txtSupplierCode->setText(found->SupplierID);
    txtSupplierName->setText(found->SupplierName);
}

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

void frmDateRangePLXRZW::run()
{
    finish(consignmentRun(choice()), windowTitle());
}
