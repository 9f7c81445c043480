/*
 * Offers the locations that carry one item and hands the chosen one back. Each showing runs
 * Form_Load, which reads Transcode, empties both result fields and refills the list, so Transcode
 * has to be set before the dialog is shown. OK copies the choice into the result fields and
 * accepts.
 */
#include "core/frmlocationselector.h"

#include "core/corewindows.h"
#include "core/errorhandling.h"
#include "core/session.h"
#include "core/windowqueries.h"
#include "platform/controls/datacombo.h"
#include "platform/forms/windowregistry.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

frmLocationSelector::frmLocationSelector(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLocationSelector"));
    setWindowTitle(QString());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Frame1 = new QGroupBox(QStringLiteral("Transfer converted item to location:"), this);
    cboLocation = new DataCombo(Frame1);
    cboLocation->setObjectName(QStringLiteral("cboLocation"));
    cboLocation->setMinimumWidth(300);
    // The entries carry 100 blanks before the code; the list shows the names only.
    cboLocation->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));

    auto *frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addWidget(cboLocation);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, &frmLocationSelector::Command1_Click);
}

frmLocationSelector &frmLocationSelector::instance()
{
    return sharedCoreWindow<frmLocationSelector>(QStringLiteral("frmLocationSelector"));
}

void frmLocationSelector::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // When loading does not succeed the dialog closes itself. The reject goes through a zero timer
    // so that it runs from the event loop, after the show event has ended, and not in the middle
    // of it.
    if (!runEvent(QStringLiteral("prjStockroom.frmLocationSelector.Form_Load"),
                  [this](Proc &) { Form_Load(); }))
        QTimer::singleShot(0, this, &QDialog::reject);
}

void frmLocationSelector::Form_Load()
{
    // A close without choosing must not hand back the previous choice.
    TargetLocationID.clear();
    TargetLocationName.clear();
    cboLocation->clear();
    const Recordset rows = itemTransferLocations(session().connection(), Transcode);
    // An item without locations leaves the combo as cleared above, with no row source.
    if (!rows.isEOF())
        cboLocation->setRowSource(rows, QStringLiteral("Location"), QStringLiteral("LocationID"));
}

void frmLocationSelector::Command1_Click()
{
    // The code comes from the row itself, so a long code is never cut short.
    TargetLocationID = cboLocation->BoundText();
    TargetLocationName = cboLocation->currentText();
    accept();
}
