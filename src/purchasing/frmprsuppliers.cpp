/*
 * Offers the suppliers listed for one month at one location and leaves the chosen one in public
 * fields for the caller. Each showing runs Form_Load, which clears the last answer, goes back to
 * today and fills the grid; a date change while the window is up fills it again. OK and a double
 * click share cmdOK_Click, which either refuses the row or records it and accepts. The grid and
 * m_rows are loaded together and must stay in step, because the due-date test finds its record by
 * grid row.
 */
#include "purchasing/frmprsuppliers.h"

#include "core/dates.h"
#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/session.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/messageservice.h"
#include "purchasing/procedures.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
const QString kSource = QStringLiteral("prjStockroom.frmPRSuppliers.");
}

frmPRSuppliers::frmPRSuppliers(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPRSuppliers"));
    setWindowTitle(QStringLiteral("PR Suppliers"));
    auto *month = new QGroupBox(QStringLiteral("RIV Month"), this);
    dp = new DateBox(month);
    dp->setObjectName(QStringLiteral("dp"));
    dp->setCustomFormat(QStringLiteral("MM/yyyy"));
    (new QHBoxLayout(month))->addWidget(dp);
    auto *list = new QGroupBox(QStringLiteral("Supplier List"), this);
    flexMSHRIV = new FlexGrid(list);
    flexMSHRIV->setObjectName(QStringLiteral("flexMSHRIV"));
    flexMSHRIV->setMinimumSize(480, 240);
    (new QVBoxLayout(list))->addWidget(flexMSHRIV);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Without this, Enter pressed in the date box or the grid would click one of the buttons.
    for (QPushButton *b : {cmdOK, cmdClose})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(month);
    layout->addWidget(list, 1);
    layout->addLayout(buttons);

    // Dates set before the window is visible start no query; the showing loads the list itself.
    connect(dp, &DateBox::Change, this, [this] {
        if (isVisible())
            runEvent(kSource + QStringLiteral("dp_Change"), [this](Proc &) { LoadSupplierList(); });
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        runEvent(kSource + QStringLiteral("cmdOK_Click"), [this](Proc &) { cmdOK_Click(); });
    });
    connect(flexMSHRIV, &FlexGrid::DblClick, this, [this] {
        runEvent(kSource + QStringLiteral("flexMSHRIV_DblClick"),
                 [this](Proc &) { cmdOK_Click(); });
    });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Created on first use without a parent and kept, so its fields carry over from one showing to the
// next.
frmPRSuppliers &frmPRSuppliers::instance()
{
    static frmPRSuppliers *picker = new frmPRSuppliers;
    return *picker;
}

void frmPRSuppliers::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Loading here rather than in the constructor lets the caller set LocationID and EP first, and
    // refreshes the reused window.
    runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) { Form_Load(); });
}

void frmPRSuppliers::Form_Load()
{
    TheresEntry = false;
    GetServerDate();
    // Setting the limit and the value could each fire Change and query the list; with signals held
    // back, the call below loads it once.
    const QSignalBlocker quiet(dp);
    dp->setMaxDate(QDate::currentDate());
    dp->setValue(QDate::currentDate());
    LoadSupplierList();
}

void frmPRSuppliers::FormatSupplierGrid()
{
    flexMSHRIV->Clear();
    flexMSHRIV->setCols(3);
    flexMSHRIV->setRows(2);
    flexMSHRIV->setFixedRows(1);
    flexMSHRIV->setFixedCols(0);
    flexMSHRIV->setFormatString(QStringLiteral("<Code |<Supplier |<# of Items"));
    // At a width of 480 this gives 1029, so the columns become 1029, 4645 and 1029.
    const int first = qRound(flexMSHRIV->width() * 15 / 7.0);
    flexMSHRIV->setColWidth(0, first);
    flexMSHRIV->setColWidth(1, first * 5 - 500);
    flexMSHRIV->setColWidth(2, first);
}

void frmPRSuppliers::LoadSupplierList()
{
    m_rows = listRIVSuppliers(session().connection(), dp->Value(), LocationID, EP);
    const Recordset &rs = m_rows;
    flexMSHRIV->setRedraw(false);
    FormatSupplierGrid();
    // With no suppliers, the headings and one blank row from FormatSupplierGrid remain.
    if (rs.RecordCount() > 0) {
        flexMSHRIV->setDataSource(rs);
        // FormatSupplierGrid sets up three columns, so index 3 can be hidden only after the
        // binding.
        flexMSHRIV->setColWidth(3, 0);
    }
    flexMSHRIV->setRedraw(true);
}

void frmPRSuppliers::cmdOK_Click()
{
    const int row = flexMSHRIV->Row();
    if (hospital().InvSwitches.IsGovernment() && !hospital().InvSwitches.Switch237() && row >= 1 &&
        row <= m_rows.RecordCount()) {
        // Grid row 0 holds the headings, so grid row 3 is record position 2.
        Recordset at = m_rows;
        at.setAbsolutePosition(row - 1);
        const QDate due = at.date(QStringLiteral("DueDate"));
        const QDate loginDay =
            session().LoginDate.isValid() ? session().LoginDate.date() : QDate::currentDate();
        // A row without a due date cannot be late.
        if (due.isValid() && due < loginDay) {
            Msg::information(QStringLiteral("Purchase request's due date has passed!"));
            return;
        }
    }
    TheresEntry = true;
    SupplierID = flexMSHRIV->TextMatrix(row, 0);
    SupplierName = flexMSHRIV->TextMatrix(row, 1);
    PRDate = dp->Value();
    accept();
}
