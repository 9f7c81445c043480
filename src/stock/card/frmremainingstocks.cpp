/*
 * Answers whether an item still has stock at active locations and lists those locations in a grid.
 * withStocks does the query and the filling but does not show the window; that is left to the
 * caller, who goes by its answer. OK merely accepts the dialog.
 */
#include "stock/card/frmremainingstocks.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/session.h"
#include "platform/controls/flexgrid.h"
#include "platform/db/connection.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

frmRemainingStocks::frmRemainingStocks(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRemainingStocks"));
    setWindowTitle(QStringLiteral("Remaining Stocks"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    fgGrid = new FlexGrid(this);
    fgGrid->setObjectName(QStringLiteral("fgGrid"));
    fgGrid->setCols(4);
    fgGrid->setRows(1);
    // Row 0 holds the headings, so the stock rows start at row 1.
    fgGrid->setFixedRows(1);
    fgGrid->setFixedCols(1);
    const char *headings[] = {"", "Location ID", "Location", "On Hand"};
    const int widths[] = {300, 1400, 3600, 1400};
    for (int col = 0; col < 4; ++col) {
        fgGrid->setTextMatrix(0, col, QLatin1String(headings[col]));
        fgGrid->setColWidth(col, widths[col]);
        fgGrid->setColAlignment(col, FlexGrid::flexAlignLeftCenter);
        fgGrid->setFixedAlignment(col, FlexGrid::flexAlignLeftCenter);
    }
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fgGrid);
    layout->addLayout(buttons);
    resize(500, 260);

    connect(cmdOK, &QPushButton::clicked, this, &frmRemainingStocks::cmdOK_Click);
}

bool frmRemainingStocks::withStocks(const QString &itemId, const QString &locationPattern)
{
    // Set to true only after the grid is filled, so an error on the way answers false.
    bool found = false;
    runEvent(QStringLiteral("prjStockroom.frmRemainingStocks.withStocks"), [&](Proc &p) {
        p.line(100);
        // With the switch off no query runs and the answer is false, the same as for an item
        // without stock.
        if (!hospital().InvSwitches.CheckRemainingQty())
            return;
        p.line(102);
        // Reading on the caller's connection lets the query see changes which that connection has
        // made but not yet committed.
        Connection &conn = ActiveConnection ? *ActiveConnection : session().connection();
        // The left join keeps stock whose location has no master row; its name is then blank. No
        // order is requested, so the rows come as the database returns them.
        const Recordset rows = conn.query(
            QStringLiteral("SELECT a.LocationID, b.Location, a.OnHand FROM tbInvent a "
                           "LEFT JOIN tbInvLocation b ON a.LocationID = b.LocationID "
                           "WHERE a.LocationID LIKE :pattern "
                           "AND (a.ItemStatus = 0 OR a.ItemStatus IS NULL) "
                           "AND a.ItemID = :item AND a.OnHand > 0"),
            {{QStringLiteral("pattern"), locationPattern}, {QStringLiteral("item"), itemId}});
        if (rows.isEOF())
            return;
        p.line(104);
        // Resized only once there is something to list: three locations give four rows, heading
        // included, whatever an earlier call left there.
        fgGrid->setRows(1 + rows.RecordCount());
        int row = 1;
        for (const QVariantList &r : rows.rows()) {
            fgGrid->setTextMatrix(row, 0, QString());
            fgGrid->setTextMatrix(row, 1, r.value(0).toString());
            fgGrid->setTextMatrix(row, 2, r.value(1).toString());
            // Converting through a double drops trailing zeros, so 12.500 is shown as 12.5.
            fgGrid->setTextMatrix(row, 3, QString::number(r.value(2).toDouble()));
            ++row;
        }
        found = true;
    });
    return found;
}

void frmRemainingStocks::cmdOK_Click()
{
    runEvent(QStringLiteral("prjStockroom.frmRemainingStocks.cmdOK_Click"), [this](Proc &p) {
        p.line(100);
        accept();
    });
}
