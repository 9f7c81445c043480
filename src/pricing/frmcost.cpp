/*
 * Shows an item's earlier costs in a grid and hands one back through ListCost. The caller sets
 * ItemID and Description before showing the dialog, because the first show event runs the load
 * that reads them. Select and a double click share one path that turns the current row's cost text
 * into a number.
 */
#include "pricing/frmcost.h"

#include "core/errorhandling.h"
#include "core/numbers.h"
#include "core/session.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/regional.h"
#include "pricing/pricetables.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

frmCost::frmCost(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCost"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("List of Previous Costs"));
    flexMSH = new FlexGrid(this);
    flexMSH->setObjectName(QStringLiteral("flexMSH"));
    flexMSH->setSelectionMode(FlexGrid::flexSelectionByRow);
    flexMSH->setFixedCols(0);
    flexMSH->setMinimumSize(600, 260);
    cmdSelect = new QPushButton(QStringLiteral("&Select"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(flexMSH, 1);
    layout->addLayout(buttons);
    connect(cmdSelect, &QPushButton::clicked, this, &frmCost::cmdSelect_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmCost::cmdClose_Click);
    connect(flexMSH, &FlexGrid::DblClick, this, &frmCost::cmdSelect_Click);
}

void frmCost::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    // Set before the load, so a further show event does not fill the grid again.
    m_loaded = true;
    Form_Load();
}

void frmCost::Form_Load()
{
    runEvent(QStringLiteral("prjStockroom.frmCost.Form_Load"), [&](Proc &) {
        if (!Description.isEmpty())
            setWindowTitle(QStringLiteral("List of Previous Costs ( ") + Description +
                           QStringLiteral(" )"));
        flexMSH->Clear();
        flexMSH->setRows(2);
        flexMSH->setCols(4);
        // The four widths add up to 5w - 300: for a grid 600 wide, w is 1800 and the columns take
        // 4300, 1800, 1300 and 1300, which is 8700 of 9000.
        const int w = int(std::lround(flexMSH->width() * 15 / 5.0));
        flexMSH->setColWidth(1, w);
        flexMSH->setColWidth(0, 2 * w + 700);
        flexMSH->setColWidth(2, w - 500);
        flexMSH->setColWidth(3, w - 500);
        const Recordset rs = listCost(session().connection(), ItemID);
        if (rs.RecordCount() > 0)
            flexMSH->setDataSource(rs);
        // Escape and the title bar's close button bypass cmdClose_Click, so this zero is what the
        // caller reads after them.
        ListCost = 0;
    });
}

double frmCost::costOf(const QString &text)
{
    double value = 0;
    // Val is the fallback for text that isNumber rejects.
    return Regional::isNumber(text, &value) ? value : Val(text);
}

void frmCost::cmdSelect_Click()
{
    const int r = flexMSH->Row();
    // Row 0 or a grid with fewer than four columns gives 0, yet the dialog is still accepted, so
    // the caller has to look at ListCost and not just at the result.
    ListCost = r >= 1 && r < flexMSH->Rows() && flexMSH->Cols() > 3
                   ? costOf(flexMSH->TextMatrix(r, 3))
                   : 0;
    accept();
}

void frmCost::cmdClose_Click()
{
    ListCost = 0;
    reject();
}
