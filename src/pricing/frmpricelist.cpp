/*
 * Prints a price list for one location, as a checklist or sorted by classification or product
 * name. The location box keeps the code of its present choice in its Tag, refreshed on every
 * change of index or text. OK validates the location, fills the work table for that code, and only
 * then opens the report file the options call for. A failure in the first two steps leaves the
 * dialog open.
 */
#include "pricing/frmpricelist.h"

#include "core/errorhandling.h"
#include "core/locationprocedures.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "platform/controls/datacombo.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/hourglass.h"
#include "pricing/pricelists.h"
#include "reporting/engine/reportengine.h"
#include "reporting/engine/worktables.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{
const QString source = QStringLiteral("prjStockroom.frmPriceList.");
}

frmPriceList::frmPriceList(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmPriceList"));
    setWindowTitle(QStringLiteral("Price List"));
    cboLocation = new DataCombo(this);
    cboLocation->setObjectName(QStringLiteral("cboLocation"));
    cboLocation->setEditable(true);
    // The box is editable for typing a location; without this, Enter would add the typed text to
    // the list as a new entry.
    cboLocation->setInsertPolicy(QComboBox::NoInsert);
    cboLocation->setMinimumContentsLength(28);
    auto *sorting = new QGroupBox(QStringLiteral("Sorting"), this);
    sorting->setObjectName(QStringLiteral("Frame1"));
    optSorting[0] = new QRadioButton(QStringLiteral("Classification"), sorting);
    optSorting[1] = new QRadioButton(QStringLiteral("Product Name"), sorting);
    auto *sortLayout = new QHBoxLayout(sorting);
    for (int i = 0; i < 2; ++i) {
        optSorting[i]->setObjectName(QStringLiteral("optSorting_%1").arg(i));
        sortLayout->addWidget(optSorting[i]);
    }
    // One button is checked from the start, so the choice of report file in cmdOptions_Click
    // always has a sorting to go by.
    optSorting[0]->setChecked(true);
    chkPrint = new QCheckBox(QStringLiteral("Price Checklist"), this);
    chkPrint->setObjectName(QStringLiteral("chkPrint"));
    cmdOptions[0] = new QPushButton(QStringLiteral("&OK"), this);
    cmdOptions[1] = new QPushButton(QStringLiteral("&Cancel"), this);
    for (int i = 0; i < 2; ++i) {
        cmdOptions[i]->setObjectName(QStringLiteral("cmdOptions_%1").arg(i));
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] { cmdOptions_Click(i); });
    }

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Location"), this));
    row->addWidget(cboLocation, 1);
    layout->addLayout(row);
    layout->addWidget(sorting);
    layout->addWidget(chkPrint);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOptions[0]);
    buttons->addWidget(cmdOptions[1]);
    layout->addLayout(buttons);

    EntryKeys::install(this);
    // Both signals are needed: typing can change the text while the index stays, and a choice from
    // the list changes the index.
    connect(cboLocation, &QComboBox::currentIndexChanged, this, &frmPriceList::cboLocation_Change);
    connect(cboLocation, &QComboBox::editTextChanged, this, &frmPriceList::cboLocation_Change);
    // clicked fires for the user's action and not for setChecked, so code that ticks the box has
    // to call chkPrint_Click itself.
    connect(chkPrint, &QCheckBox::clicked, this, &frmPriceList::chkPrint_Click);
}

void frmPriceList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    Form_Load();
}

void frmPriceList::Form_Load()
{
    runEvent(source + QStringLiteral("Form_Load"), [&](Proc &) {
        LoadUserLocations(session().connection(), *cboLocation, true, true, true, false, false);
        // Called directly so that the Tag matches the box even if loading the list raised no
        // change signal.
        cboLocation_Change();
    });
}

void frmPriceList::cboLocation_Change()
{
    // The index alone proves nothing, since it stays on the last choice while the user types. With
    // "Main Store" chosen and the text cut to "Main", the index is still valid but the texts
    // differ, so the Tag becomes empty.
    const bool selected =
        cboLocation->currentIndex() >= 0 &&
        cboLocation->currentText() == cboLocation->itemText(cboLocation->currentIndex());
    cboLocation->Tag = selected ? cboLocation->BoundText() : QString();
}

void frmPriceList::chkPrint_Click()
{
    // The checklist is a single report with no sorting variants. The buttons are only disabled, so
    // the earlier choice is still there when the box is cleared.
    for (QRadioButton *b : optSorting)
        b->setEnabled(!chkPrint->isChecked());
}

bool frmPriceList::PriceList(const QString &locationId)
{
    // The outcome comes back as a bool, and cmdOptions_Click stops on false before it opens a
    // report.
    return plainBoxAndCarryOn(
        [&] { fillPriceList(session().connection(), locationId, reportSessionKey()); });
}

void frmPriceList::cmdOptions_Click(int Index)
{
    if (Index == 1) {
        reject();
        return;
    }
    // Starts as false, so a check that breaks off with an error before the assignment counts as
    // not valid.
    bool valid = false;
    runEvent(source + QStringLiteral("cboLocation_Validate"),
             [&](Proc &) { valid = ValidateLocationCombo(session().connection(), *cboLocation); });
    if (!valid) {
        cboLocation->setFocus();
        return;
    }
    Hourglass busy;
    // A failed fill has said why; a list of what the work table held before would mislead.
    if (!PriceList(cboLocation->Tag))
        return;
    // The checklist is tested first and overrides the sorting: ticked together with Product Name
    // it still gives rptPriceCheckList.rpt.
    const QString file = chkPrint->isChecked()        ? QStringLiteral("rptPriceCheckList.rpt")
                         : optSorting[0]->isChecked() ? QStringLiteral("rptPriceList.rpt")
                                                      : QStringLiteral("rptPriceListAlpha.rpt");
    // The report gets the location's text as shown in the box, while the fill above worked with
    // its code from the Tag. The fill has to come first, as the report prints what the work table
    // holds.
    OpenMainReport(GetReportPath(file), {cboLocation->currentText()});
    // Closes the dialog before the viewer comes up.
    accept();
    ShowReportViewer(true, QStringLiteral("Price List"), false);
}
