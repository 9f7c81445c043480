/*
 * Fills a grid with the orders that getPOWithoutRR returns, once, when the window is first shown.
 * The first show lays out the headings through FormatGrid and then calls LoadOrderList, which
 * binds the result or, with no rows, blanks the grid and greys the Delete button. The record
 * number sits in column 0 at width 0, so it stays in the grid without being seen.
 */
#include "poregister/frmpotrash.h"

#include "core/errorhandling.h"
#include "core/session.h"
#include "platform/controls/flexgrid.h"
#include "platform/db/connection.h"
#include "poregister/procedures.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

frmPOTrash::frmPOTrash(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPOTrash"));
    setWindowTitle(QStringLiteral("PO List"));
    frmPOLists = new QGroupBox(QStringLiteral("PO Lists"), this);
    grdPOLists = new FlexGrid(frmPOLists);
    grdPOLists->setObjectName(QStringLiteral("grdPOLists"));
    grdPOLists->setFixedCols(0);
    (new QVBoxLayout(frmPOLists))->addWidget(grdPOLists);
    cmdDelete = new QPushButton(QStringLiteral("Delete"), this);
    cmdExit = new QPushButton(QStringLiteral("Exit"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frmPOLists, 1);
    layout->addLayout(buttons);
    resize(2500 * 5 / 15 + 60, 400);
}

void frmPOTrash::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loaded)
        return;
    // Set before loading, so a later show, such as after hiding the window, keeps the rows already
    // there instead of querying again.
    m_loaded = true;
    runEvent(QStringLiteral("prjStockroom.frmPOTrash.Form_Load"), [this](Proc &p) {
        p.line(100);
        FormatGrid(*grdPOLists, QStringLiteral("<Rec. #|<Purchasing Dept.|<Supplier|<P.O. #|"
                                               "<Trans. Date|<Remarks"));
        LoadOrderList();
    });
}

void frmPOTrash::FormatGrid(FlexGrid &grid, const QString &headings)
{
    grid.Clear();
    grid.setCols(1);
    grid.setRows(2);
    grid.setFixedRows(1);
    grid.setFormatString(headings);
    for (int c = 0; c < grid.Cols(); ++c)
        grid.setColWidth(c, c == 0 ? 0 : 2500);
}

void frmPOTrash::LoadOrderList()
{
    const Recordset rs = getPOWithoutRR(session().connection());
    if (rs.RecordCount() < 1) {
        cmdDelete->setEnabled(false);
        grdPOLists->Clear();
        grdPOLists->setRows(2);
        return;
    }
    cmdDelete->setEnabled(true);
    grdPOLists->setDataSource(rs);
    // The widths are applied again after binding, over the columns the grid has by then, which
    // keeps column 0 hidden.
    for (int c = 0; c < grdPOLists->Cols(); ++c)
        grdPOLists->setColWidth(c, c == 0 ? 0 : 2500);
}
