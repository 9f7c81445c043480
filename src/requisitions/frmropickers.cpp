/*
 * Offers two dialogs over open request orders: one hands back a location, the other the lines
 * addressed to a location. The first show runs the database query and fills the grid, so the
 * caller sets the input members before it. OK or a double-click then copies grid cells into public
 * members or, for a multi pick, into one list shared by the whole program. Between loading and OK
 * the grid is the only store of the rows, so the column numbers used here must follow the field
 * order that requestOrderLocations and loadRODetails return.
 */
#include "requisitions/frmropickers.h"

#include "platform/forms/entrykeys.h"

#include "core/errorhandling.h"
#include "core/numbers.h"
#include "core/session.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/messageservice.h"
#include "requisitions/procedures.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{
const QString kLocations = QStringLiteral("prjStockroom.frmROLocations.");
const QString kDetails = QStringLiteral("prjStockroom.frmRODetails.");
const QString kLocationFormat = QStringLiteral(
    "*   |< Location ID|< Location Name                                                      "
    "             |<# of Items  ");
const QString kDetailFormat = QStringLiteral(
    "    |<Doc No.             |<ItemID      |<Item Name                           |<QTY        "
    "|<PPMP      |< TargetLocID |<Location                     ");
const QString kMark = QStringLiteral(".");
} // namespace

QList<RequestOrderPick> &RequestOrderItems()
{
    // One list lives as long as the program, so each multi pick replaces the result of the one
    // before; read it before another picker is shown.
    static QList<RequestOrderPick> items;
    return items;
}

frmROLocations::frmROLocations(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmROLocations"));
    setWindowTitle(QStringLiteral("Request Order Locations"));
    fgROLocations = new FlexGrid(this);
    fgROLocations->setObjectName(QStringLiteral("fgROLocations"));
    fgROLocations->setSelectionMode(FlexGrid::flexSelectionByRow);
    fgROLocations->setMinimumSize(560, 260);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fgROLocations, 1);
    layout->addWidget(cmdOK, 0, Qt::AlignRight);
    auto ok = [this] {
        runEvent(kLocations + QStringLiteral("cmdOK_Click"), [this](Proc &) { cmdOK_Click(); });
    };
    connect(cmdOK, &QPushButton::clicked, this, ok);
    connect(fgROLocations, &FlexGrid::DblClick, this, ok);
}

void frmROLocations::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    // Set before the load runs, so a load that fails is not repeated when the dialog is shown
    // again.
    m_loaded = true;
    LocId.clear();
    locName.clear();
    runEvent(kLocations + QStringLiteral("Form_Load"), [this](Proc &) { LoadLocations(); });
}

void frmROLocations::LoadLocations()
{
    FlexGrid &g = *fgROLocations;
    g.Clear();
    g.setFixedRows(1);
    g.setFixedCols(1);
    g.setRows(1);
    g.setCols(4);
    const Recordset rows = requestOrderLocations(session().connection());
    if (rows.RecordCount() > 0)
        g.setDataSource(rows);
    g.setFormatString(kLocationFormat);
    if (g.Rows() > 1)
        g.setRow(1);
}

void frmROLocations::cmdOK_Click()
{
    const int row = fgROLocations->Row();
    // Row 0 is the heading. With no location listed the dialog is still accepted and LocId stays
    // empty, so a caller has to test LocId and not just the dialog's result.
    if (row >= 1 && row < fgROLocations->Rows()) {
        LocId = fgROLocations->TextMatrix(row, 1);
        locName = fgROLocations->TextMatrix(row, 2);
    }
    accept();
}

frmRODetails::frmRODetails(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRODetails"));
    setWindowTitle(QStringLiteral("Request Orders"));
    auto *fraSort = new QGroupBox(QStringLiteral("Sort by:"), this);
    auto *sortLayout = new QHBoxLayout(fraSort);
    optSort[0] = new QRadioButton(QStringLiteral("Doc #"), fraSort);
    optSort[1] = new QRadioButton(QStringLiteral("Item Name"), fraSort);
    for (int i = 0; i < 2; ++i) {
        optSort[i]->setObjectName(QStringLiteral("optSort_%1").arg(i));
        sortLayout->addWidget(optSort[i]);
    }
    optSort[0]->setChecked(true);
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    fgRODetails = new FlexGrid(this);
    fgRODetails->setObjectName(QStringLiteral("fgRODetails"));
    fgRODetails->setSelectionMode(FlexGrid::flexSelectionByRow);
    fgRODetails->setMinimumSize(820, 320);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Enter presses an auto-default button in a QDialog, so without this Enter in the search box
    // would also confirm the dialog instead of only reloading the grid.
    cmdOK->setAutoDefault(false);
    auto *top = new QHBoxLayout;
    top->addWidget(fraSort);
    top->addWidget(new QLabel(QStringLiteral("Search Item..."), this));
    top->addWidget(txtSearch, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(fgRODetails, 1);
    layout->addWidget(cmdOK, 0, Qt::AlignRight);

    auto reload = [this] {
        if (m_loaded)
            runEvent(kDetails + QStringLiteral("LoadDetails"), [this](Proc &) { LoadDetails(); });
    };
    // The two buttons exclude each other, so this one toggles at every change of sort order;
    // connecting both would load the grid twice.
    connect(optSort[0], &QRadioButton::toggled, this, reload);
    connect(txtSearch, &QLineEdit::returnPressed, this, reload);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        runEvent(kDetails + QStringLiteral("cmdOK_Click"), [this](Proc &) { cmdOK_Click(); });
    });
    connect(fgRODetails, &FlexGrid::DblClick, this, [this] {
        runEvent(kDetails + QStringLiteral("fgRODetails_DblClick"), [this](Proc &) {
            if (single())
                cmdOK_Click();
            else
                toggleMark();
        });
    });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSearch"});
}

void frmRODetails::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    // Nothing is handed back unless OK is pressed.
    RequestOrderItems().clear();
    Docnum.clear();
    ItemID.clear();
    TlocationID.clear();
    TlocationName.clear();
    Qty = 0;
    txtSearch->setText(Search);
    runEvent(kDetails + QStringLiteral("Form_Load"), [this](Proc &) { LoadDetails(); });
}

void frmRODetails::closeEvent(QCloseEvent *event)
{
    // An empty ReqType means multi pick, so the type has to be set again after a close.
    // LocationID, RecordNumber and isPR keep their values.
    forPO = false;
    ReqType.clear();
    Search.clear();
    QDialog::closeEvent(event);
}

void frmRODetails::LoadDetails()
{
    RODetailsQuery q;
    q.LocationID = LocationID;
    q.Search = txtSearch->text().trimmed();
    q.forPO = forPO;
    q.Sort = optSort[0]->isChecked() ? 0 : 1;
    q.RecordNumber = RecordNumber;
    q.isPR = isPR;
    // ReqType "4" asks for lines of type 1, and any other non-empty value, the single pick's "5"
    // included, for type 3. Left empty, the query takes the lines that are neither 1 nor 3.
    if (!ReqType.isEmpty())
        q.Type = ReqType == QLatin1String("4") ? QStringLiteral("1") : QStringLiteral("3");
    const Recordset rows = loadRODetails(session().connection(), q);
    FlexGrid &g = *fgRODetails;
    // Marks live only in column 0 of the grid, so a new search or sort order drops them.
    g.Clear();
    g.setFixedRows(1);
    g.setFixedCols(1);
    g.setRows(1);
    g.setCols(8);
    if (rows.RecordCount() > 0)
        g.setDataSource(rows);
    g.setFormatString(kDetailFormat);
    // The target location's ID is hidden, not removed: cmdOK_Click still reads it from column 6.
    g.setColWidth(6, 0);
    if (g.Rows() > 1)
        g.setRow(1);
}

bool frmRODetails::planCovers(int row) const
{
    const QString plan = fgRODetails->TextMatrix(row, 5);
    if (plan == QLatin1String("CONS"))
        return true;
    // A quantity of 10 passes against a plan of 10 and is refused with the message against a plan
    // of 8.
    if (CellValue::number(*fgRODetails, row, 5) >= CellValue::number(*fgRODetails, row, 4))
        return true;
    Msg::exclamation(QStringLiteral("Not enough PPMP!"));
    return false;
}

void frmRODetails::toggleMark()
{
    FlexGrid &g = *fgRODetails;
    const int row = g.Row();
    if (row < 1 || row >= g.Rows() || g.TextMatrix(row, 1).isEmpty())
        return;
    // Any text in column 0 counts as marked, and taking a mark away needs no look at the plan.
    if (!g.TextMatrix(row, 0).isEmpty()) {
        g.setTextMatrix(row, 0, QString());
        return;
    }
    if (planCovers(row))
        g.setTextMatrix(row, 0, kMark);
}

void frmRODetails::cmdOK_Click()
{
    FlexGrid &g = *fgRODetails;
    if (single()) {
        const int row = g.Row();
        // A heading row, a blank row or an uncovered quantity leaves the dialog open with the
        // result members untouched.
        if (row < 1 || row >= g.Rows() || g.TextMatrix(row, 1).isEmpty() || !planCovers(row))
            return;
        Docnum = g.TextMatrix(row, 1);
        ItemID = g.TextMatrix(row, 2);
        Qty = CellValue::number(g, row, 4);
        TlocationID = g.TextMatrix(row, 6);
        TlocationName = g.TextMatrix(row, 7);
        accept();
        return;
    }
    // The plan was checked when each mark was set, so it is not checked again here. With nothing
    // marked the dialog is accepted with an empty list.
    RequestOrderItems().clear();
    for (int r = 1; r < g.Rows(); ++r)
        if (!g.TextMatrix(r, 1).isEmpty() && g.TextMatrix(r, 0) == kMark)
            RequestOrderItems().append({g.TextMatrix(r, 1), g.TextMatrix(r, 2), g.TextMatrix(r, 6),
                                        CellValue::number(g, r, 4), g.TextMatrix(r, 7)});
    accept();
}
