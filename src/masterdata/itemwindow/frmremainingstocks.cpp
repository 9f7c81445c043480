/*
 * Lists the locations that still hold an item and reports whether there are any. withStocks runs
 * the query and fills the grid built by the constructor, but does not show the dialog; its answer
 * tells the caller whether there is something to show.
 */
#include "masterdata/itemwindow/frmremainingstocks.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/session.h"
#include "masterdata/itemwindow/itemwindowqueries.h"
#include "platform/controls/flexgrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

frmRemainingStocks::frmRemainingStocks(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRemainingStocks"));
    setWindowTitle(QStringLiteral("Remaining Stocks"));
    auto *top = new QVBoxLayout(this);
    fgGrid = new FlexGrid(this);
    fgGrid->setObjectName(QStringLiteral("fgGrid"));
    fgGrid->setCols(4);
    fgGrid->setRows(1);
    // The empty first entry leaves column 0 without a heading, so the three data columns are 1 to
    // 3.
    fgGrid->setFormatString(QStringLiteral("|<Location ID|<Location|<On Hand"));
    fgGrid->setColWidth(0, 300);
    fgGrid->setColWidth(1, 1500);
    fgGrid->setColWidth(2, 4000);
    fgGrid->setColWidth(3, 1500);
    top->addWidget(fgGrid);
    auto *row = new QHBoxLayout;
    row->addStretch();
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    row->addWidget(cmdOK);
    top->addLayout(row);
    resize(560, 300);
    connect(cmdOK, &QPushButton::clicked, this, &frmRemainingStocks::cmdOK_Click);
}

bool frmRemainingStocks::withStocks(const QString &itemCode, const QString &locationPattern)
{
    // With the check switched off, no query is run and the grid is left untouched.
    if (!hospital().InvSwitches.CheckRemainingQty())
        return false;
    // A connection set by the caller takes precedence; otherwise the session's own is used.
    Connection &conn = m_conn ? *m_conn : session().connection();
    const Recordset rows = locationsWithStock(conn, itemCode, locationPattern);
    if (rows.isEOF())
        return false;
    fgGrid->setDataSource(rows);
    const char *headings[] = {"Location ID", "Location", "On Hand"};
    for (int c = 0; c < 3; ++c) {
        // Written after the rows are bound, so row 0 ends up with these captions. The index shifts
        // by one past the blank column: c = 0 goes to column 1.
        fgGrid->setTextMatrix(0, c + 1, QLatin1String(headings[c]));
        fgGrid->setColAlignment(c + 1, FlexGrid::flexAlignLeftCenter);
    }
    return true;
}

void frmRemainingStocks::cmdOK_Click()
{
    runEvent(QStringLiteral("prjStockroom.frmRemainingStocks.cmdOK_Click"),
             [this](Proc &) { accept(); });
}
