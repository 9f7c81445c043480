/*
 * Asks for a location, an item class and half of a year, and opens the yearly issuances report
 * from them when m_reportType is 1. The type must be set before Form_Load, which takes the caption
 * from it, and is read again on OK. The location key travels through the combo's Tag and is
 * checked when the focus leaves, while the class has no handler and is cut out of the combo's text
 * on OK. Both buttons end in cmdOptions_Click, told apart by their index.
 */
#include "stock/cardwindows/frmissuancestabular.h"

#include "core/errorhandling.h"
#include "core/listfillers.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/leavecheck.h"
#include "reporting/engine/reportengine.h"
#include "stock/cardwindows/issuanceselection.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

const QString kSource = QStringLiteral("prjStockroom.frmIssuancesTabular.");

} // namespace

frmIssuancesTabular::frmIssuancesTabular(QWidget *parent)
    : IssuanceDialog(parent, QStringLiteral("frmIssuancesTabular"),
                     QStringLiteral("Report on Corrections"), kSource)
{
    const char *const captions[] = {"Location", "Item Class", "Year"};
    for (int i = 0; i < 3; ++i)
        Label1[i] =
            named(new QLabel(QLatin1String(captions[i]), this), QStringLiteral("Label1_%1").arg(i));
    cboLocation = wideCombo(this, QStringLiteral("cboLocation"));
    cboClass = wideCombo(this, QStringLiteral("cboClass"));
    dpYear = named(new QDateEdit(this), QStringLiteral("dpYear"));
    // Only the year can be seen and edited. The month and day stay hidden in the value, and the
    // report reads nothing but the year.
    dpYear->setDisplayFormat(QStringLiteral("yyyy"));
    optFirst =
        named(new QRadioButton(QStringLiteral("&1st Half"), this), QStringLiteral("optFirst"));
    optSecond =
        named(new QRadioButton(QStringLiteral("&2nd Half"), this), QStringLiteral("optSecond"));
    // The two buttons exclude each other through their common parent, so with one checked from the
    // start there is always a half to report.
    optFirst->setChecked(true);
    cmdOptions[0] =
        named(new QPushButton(QStringLiteral("&OK"), this), QStringLiteral("cmdOptions_0"));
    cmdOptions[1] =
        named(new QPushButton(QStringLiteral("&Cancel"), this), QStringLiteral("cmdOptions_1"));

    auto *grid = new QGridLayout;
    grid->addWidget(Label1[0], 0, 0);
    grid->addWidget(cboLocation, 0, 1, 1, 2);
    grid->addWidget(Label1[1], 1, 0);
    grid->addWidget(cboClass, 1, 1, 1, 2);
    grid->addWidget(Label1[2], 2, 0);
    grid->addWidget(dpYear, 2, 1);
    auto *halves = new QHBoxLayout;
    halves->addWidget(optFirst);
    halves->addWidget(optSecond);
    grid->addLayout(halves, 2, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOptions[0]);
    buttons->addWidget(cmdOptions[1]);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    EntryKeys::install(this);
    connect(cboLocation, &QComboBox::currentIndexChanged, this,
            &frmIssuancesTabular::cboLocation_Change);
    // The index is captured by value, so each button keeps its own number after the loop has
    // ended. A reference would point to a variable that no longer exists by the time of a click.
    for (int i = 0; i < 2; ++i)
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] { cmdOptions_Click(i); });
    new LeaveCheck(this, {cmdOptions[1]}, [this](QWidget *left, QWidget *) { return leave(left); });
}

void frmIssuancesTabular::Form_Load()
{
    IssuanceSelection::fillSourceList(*cboLocation);
    LoadItemClass(session().connection(), *cboClass);
    const QDateTime now = Clock::now();
    // Today is the latest date allowed, which rules out future years: in 2024 the field goes back
    // to 2023 but not on to 2025.
    dpYear->setMaximumDate(now.date());
    dpYear->setDate(now.date());
    if (m_reportType == 1)
        setWindowTitle(QStringLiteral("Yearly Issuances Report"));
}

void frmIssuancesTabular::cboLocation_Change()
{
    // The key is stored on every change of selection, including those made by code, so OK can use
    // the Tag without asking the list again.
    cboLocation->Tag = cboLocation->BoundText();
}

void frmIssuancesTabular::cboLocation_Validate(bool &Cancel)
{
    runEvent(kSource + QStringLiteral("cboLocation_Validate"),
             [&](Proc &) { Cancel = !IssuanceSelection::validateSource(*cboLocation); });
}

bool frmIssuancesTabular::leave(QWidget *control)
{
    bool cancel = false;
    // The location is the only control that can hold the focus back; leaving any other one is
    // accepted.
    if (control == cboLocation)
        cboLocation_Validate(cancel);
    return !cancel;
}

void frmIssuancesTabular::cmdOptions_Click(int Index)
{
    // Cancel is dealt with first, so it closes the form without touching the report.
    if (Index == 1) {
        reject();
        return;
    }
    runEvent(kSource + QStringLiteral("cmdOptions_Click"), [this](Proc &p) {
        p.line(100);
        Hourglass busy;
        if (m_reportType == 1) {
            const QString classText = cboClass->currentText();
            // The class text is read as a fixed layout, the description in the first 90 characters
            // and the key in the last 10. A description padded to 90 and followed by "12" padded
            // to 10 gives "12" and the bare description. The text must be at least 100 characters
            // long, or the two cuts overlap. The half goes in as 1 or 2, and the order of the
            // values is what identifies them.
            OpenMainReport(GetReportPath(QStringLiteral("IssuancesReport.rpt")),
                           {classText.right(10).trimmed(), dpYear->date().year(),
                            optFirst->isChecked() ? 1 : 2, classText.left(90).trimmed(),
                            cboLocation->Tag.trimmed(), cboLocation->currentText().trimmed()});
        }
        p.line(102);
        accept();
        // The viewer gets a fixed title here, not the caption of the form.
        ShowReportViewer(false, QStringLiteral("Report on Issuances"), false);
    });
}
