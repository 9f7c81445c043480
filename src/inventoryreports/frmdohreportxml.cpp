/*
 * Shows a small dialog that asks for a period and writes the stock-balance file for it. Process
 * leads to Command1_Click, which sets the busy pointer and calls Initialize; that takes the two
 * dates and the hospital's client name to writeDohBalanceFile. Despite its name, Initialize does
 * the export and is not part of setting up the dialog.
 */
#include "inventoryreports/frmdohreportxml.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/session.h"
#include "inventoryreports/dohbalancefile.h"
#include "platform/base/clock.h"
#include "platform/controls/regional.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace
{
const QString kSource = QStringLiteral("prjStockroom.frmDohReportXML.");
}

frmDohReportXML::frmDohReportXML(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmDohReportXML"));
    setWindowTitle(QStringLiteral("DOH Report XML"));
    Label1 = new QLabel(QStringLiteral("Report Period"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    const QDateTime now = Clock::now();
    // Pointers to the members let one loop create both pickers. They share one reading of the
    // clock, so the period starts out as a single day.
    for (QDateTimeEdit **picker : {&dtpReportDate, &dtEndDate}) {
        *picker = new QDateTimeEdit(now, this);
        (*picker)->setCalendarPopup(true);
        (*picker)->setDisplayFormat(Regional::dateFormat());
    }
    dtpReportDate->setObjectName(QStringLiteral("dtpReportDate"));
    dtEndDate->setObjectName(QStringLiteral("dtEndDate"));
    Command1 = new QPushButton(QStringLiteral("Process"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    auto *g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(Label1, 0, 0);
    g->addWidget(dtpReportDate, 0, 1);
    g->addWidget(dtEndDate, 0, 2);
    g->addWidget(Command1, 1, 2);
    connect(Command1, &QPushButton::clicked, this, &frmDohReportXML::Command1_Click);
}

void frmDohReportXML::Initialize()
{
    reraiseOnError(kSource + QStringLiteral("Initialize"), [this](Proc &p) {
        p.line(116);
        // Only the dates are passed, not the pickers' time of day. The client name selects the
        // layout, and the path is left to its default.
        writeDohBalanceFile(session().connection(), dtpReportDate->date(), dtEndDate->date(),
                            hospital().ClientName);
        p.line(122);
        // Reached only after the file is in place, since a database or file failure throws out of
        // the call above.
        Msg::information(QStringLiteral("Record Saved !!!     "), QStringLiteral("DOH Report"));
    });
}

void frmDohReportXML::Command1_Click()
{
    runEvent(kSource + QStringLiteral("Command1_Click"), [this](Proc &p) {
        p.line(100);
        // Lives to the end of the block, so it also covers the message Initialize shows, and it is
        // released when an exception passes through.
        Hourglass busy;
        Initialize();
    });
}
