/*
 * Builds a fixed-size dialog that lists the items of one location and opens the window registered
 * as frmForOrderInfo for the row the user is on. The first show fills the location combo and then
 * loads the grid; later changes of the combo reload it through the same cboLocation_Change. The
 * chosen location travels in the combo's Tag, which both the list query and the opened window
 * receive. The grid is read over the connection set by the opener, which has to be there before
 * the list loads, while the combo uses the session's own connection.
 */
#include "reorder/frmgraph.h"

#include "core/errorhandling.h"
#include "core/locationprocedures.h"
#include "core/session.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/db/connection.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/windowregistry.h"
#include "reorder/procedures.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace
{

const QString kSource = u"prjStockroom.frmGraph."_s;

// Positions and sizes in twips, as the window was designed.
void place(QWidget *w, int left, int top, int width, int height)
{
    constexpr int t = FlexGrid::TwipsPerPixel;
    w->setGeometry(left / t, top / t, width / t, height / t);
}

} // namespace

frmGraph::frmGraph(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmGraph"_s);
    setWindowTitle(u"Graph"_s);
    setFixedSize(7020 / FlexGrid::TwipsPerPixel, 4380 / FlexGrid::TwipsPerPixel);

    // Each QRect holds left, top, width and height in twips, not pixels. The frames are created
    // before the other controls, so those stack above them.
    for (const QRect &r : {QRect(90, 120, 6795, 615), QRect(90, 780, 6795, 3075)}) {
        auto *shape = new QFrame(this);
        shape->setFrameShape(QFrame::Box);
        place(shape, r.x(), r.y(), r.width(), r.height());
    }
    auto *heading = new QLabel(u"Stock Item Consumption"_s, this);
    heading->setObjectName(u"Label1_1"_s);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    heading->setFont(f);
    place(heading, 210, 270, 6555, 315);
    auto *label = new QLabel(u"Location :"_s, this);
    label->setObjectName(u"Label1_2"_s);
    place(label, 240, 930, 1575, 315);
    cboLocation = new DataCombo(this);
    cboLocation->setObjectName(u"cboLocation"_s);
    cboLocation->setEditable(true);
    place(cboLocation, 1500, 930, 3300, 315);
    flexMSHDetails = new FlexGrid(this);
    flexMSHDetails->setObjectName(u"flexMSHDetails"_s);
    flexMSHDetails->setFixedCols(0);
    flexMSHDetails->setSelectionMode(FlexGrid::flexSelectionByRow);
    place(flexMSHDetails, 210, 1410, 6585, 2295);
    cmdOptions[0] = new QPushButton(u"&OK"_s, this);
    cmdOptions[1] = new QPushButton(u"&Cancel"_s, this);
    cmdOptions[0]->setObjectName(u"cmdOptions_0"_s);
    cmdOptions[1]->setObjectName(u"cmdOptions_1"_s);
    place(cmdOptions[0], 4440, 3945, 1155, 375);
    place(cmdOptions[1], 5640, 3945, 1110, 375);
    for (int i = 0; i < 2; ++i) {
        // QDialog would otherwise let Enter, pressed in the combo for instance, click one of these
        // buttons.
        cmdOptions[i]->setAutoDefault(false);
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] {
            runEvent(kSource + u"cmdOptions_Click"_s, [&](Proc &) { cmdOptions_Click(i); });
        });
    }
    // Filling the combo can change its text too. The m_loaded test keeps that from querying the
    // list early; showEvent makes the first call itself.
    connect(cboLocation, &QComboBox::currentTextChanged, this, [this] {
        if (m_loaded)
            runEvent(kSource + u"cboLocation_Change"_s, [this](Proc &) { cboLocation_Change(); });
    });
}

void frmGraph::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A later show of the same window object keeps its combo and grid contents.
    if (m_loaded)
        return;
    if (runEvent(kSource + u"Form_Load"_s, [this](Proc &) { Form_Load(); }))
        cboLocation_Change();
}

void frmGraph::closeEvent(QCloseEvent *event)
{
    // The pointer is dropped, not deleted, because the connection belongs to the opener. It must
    // be set again before the list can be reloaded.
    m_conn = nullptr;
    QDialog::closeEvent(event);
}

void frmGraph::Form_Load()
{
    LoadUserLocations(session().connection(), *cboLocation, true, true, true, false, false);
    // Set last, so a load that throws leaves it false and the next show tries again.
    m_loaded = true;
}

void frmGraph::cboLocation_Change()
{
    if (ValidateLocationCombo(session().connection(), *cboLocation))
        loadList();
}

void frmGraph::loadList()
{
    Hourglass busy;
    plainBoxAndCarryOn([this] {
        // Thrown inside the wrapped call so that it is shown like a database failure.
        if (!m_conn)
            throw DbError(u"The connection of the list was not set."_s);
        const Recordset rows = Reorder::locationItemList(*m_conn, cboLocation->Tag);
        FlexGrid &g = *flexMSHDetails;
        g.setEnabled(rows.RecordCount() > 0);
        // Leaves before redraw is switched off, so an empty list needs no matching switch back on.
        if (rows.RecordCount() == 0) {
            g.Clear();
            g.setRows(2);
            return;
        }
        g.setRedraw(false);
        g.setCols(11);
        g.setFixedCols(0);
        g.setDataSource(rows);
        // The order follows the columns of Reorder::locationItemList, which returns one more than
        // the ten named here.
        g.setFormatString(u"<Code |<Product Name |<Description |<Supplier |>In-Patient Markup "
                          "|>Out-Patient Markup |<Status |>Packing |>List Cost "
                          "|<Classification"_s);
        // Width 0 hides a column, leaving code, name and description visible. The code must stay
        // in column 0, where cmdOptions_Click reads it.
        const int widths[] = {1000, 3000, 3000, 0, 0, 0, 0, 0, 0, 0, 0};
        for (int c = 0; c < 11; ++c)
            g.setColWidth(c, widths[c]);
        g.setRedraw(true);
    });
}

void frmGraph::cmdOptions_Click(int index)
{
    if (index != 0) {
        close();
        return;
    }
    QWidget *sheet = WindowRegistry::instance(u"frmForOrderInfo"_s);
    if (!sheet)
        return;
    // Both dates are today, so the opened window starts with a period of one day. All properties
    // are set before the modal run begins.
    const QDate today = Clock::today();
    WindowRegistry::setProperty(sheet, "StartDate", today);
    WindowRegistry::setProperty(sheet, "EndDate", today);
    const FlexGrid &g = *flexMSHDetails;
    WindowRegistry::setProperty(sheet, "ItemID", g.TextMatrix(g.Row(), 0));
    WindowRegistry::setProperty(sheet, "LocationID", cboLocation->Tag);
    WindowRegistry::setProperty(sheet, "Location", cboLocation->currentText());
    WindowRegistry::execModal(sheet);
}
