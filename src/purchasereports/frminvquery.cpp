/*
 * Shows the rows a stored procedure finds for a location and a search text. The first show fills
 * the location list and runs a search; after that a valid location, the Search button or Enter in
 * the text box runs it again. cmdSearch_Click reads the location from the combo's Tag, which
 * changes only when the typed text names a valid location, so half-typed names do not disturb the
 * grid.
 */
#include "purchasereports/frminvquery.h"

#include "platform/controls/searchbox.h"
#include "platform/forms/entrykeys.h"

#include "core/errorhandling.h"
#include "core/locationprocedures.h"
#include "core/session.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "platform/forms/hourglass.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace
{
const QString kSource = QStringLiteral("prjStockroom.frmInvQuery.");
}

frmInvQuery::frmInvQuery(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmInvQuery"));
    setWindowTitle(QStringLiteral("Zevororoz Inquiry"));
    fraLocation = new QGroupBox(QStringLiteral("&Location"), this);
    fraLocation->setObjectName(QStringLiteral("fraLocation"));
    cboLocation = new DataCombo(fraLocation);
    cboLocation->setObjectName(QStringLiteral("cboLocation"));
    cboLocation->setEditable(true);
    // Typed text serves as a search entry only and must not be added to the list on Enter.
    cboLocation->setInsertPolicy(QComboBox::NoInsert);
    cboLocation->setMinimumContentsLength(30);
    (new QHBoxLayout(fraLocation))->addWidget(cboLocation);
    auto *searchFrame = new QGroupBox(this);
    txtSearch = new QLineEdit(searchFrame);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    cmdSearch = new QPushButton(QStringLiteral("&Search"), searchFrame);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    auto *sl = new QHBoxLayout(searchFrame);
    sl->addWidget(txtSearch, 1);
    sl->addWidget(cmdSearch);
    auto *report = new QGroupBox(QStringLiteral("&Report"), this);
    grdDetails = new FlexGrid(report);
    grdDetails->setObjectName(QStringLiteral("grdDetails"));
    grdDetails->setFixedCols(0);
    (new QHBoxLayout(report))->addWidget(grdDetails);
    auto *g = new QGridLayout(this);
    g->addWidget(fraLocation, 0, 0);
    g->addWidget(searchFrame, 0, 1);
    g->addWidget(report, 1, 0, 1, 2);
    g->setColumnStretch(1, 1);
    g->setRowStretch(1, 1);
    resize(974, 576);
    setTabOrder(txtSearch, cmdSearch);

    // The search handler wraps itself in runEvent; the location handler does not, so its
    // connection below has to.
    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    // Fires on every keystroke as well as on a pick from the list, so a search starts as soon as
    // the text names a location.
    connect(cboLocation, &QComboBox::editTextChanged, this, [this] {
        runEvent(kSource + QStringLiteral("cboLocation_Change"),
                 [this](Proc &) { cboLocation_Change(); });
    });
    typeInCapitals(txtSearch);
    txtSearch->installEventFilter(this);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSearch"});
}

// A window can be shown many times, but the list is loaded just once. The flag is set before the
// loading starts, so a load that fails is not tried again at the next show.
void frmInvQuery::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) {
        // Filling the list may already change the combo's text and set off a search; the explicit
        // call after it makes sure one runs in any case.
        LoadUserLocations(session().connection(), *cboLocation, true, true, true, false, false);
        cmdSearch_Click();
    });
    // Placed outside runEvent's body so that the focus lands here even when the loading stopped
    // early.
    txtSearch->setFocus();
}

bool frmInvQuery::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSearch) {
        // Waits until the focus event is over, because the mouse press that caused it would
        // otherwise clear the selection.
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, txtSearch, [this] { txtSearch->selectAll(); });
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Leads from the search text straight into the results; the key is consumed so the box
            // does not act on it too.
            if (key == Qt::Key_Down) {
                grdDetails->setFocus();
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                cmdSearch_Click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmInvQuery::cboLocation_Change()
{
    // A text that names no location the user may see keeps the code of the last one that did.
    QString code;
    bool stockLocation = false;
    if (!ValidateLocation(session().connection(), cboLocation->currentText(), code, stockLocation,
                          true, false))
        return;
    // Has to come before the search, which sends the Tag and not the text as the location.
    cboLocation->Tag = code;
    cmdSearch_Click();
}

void frmInvQuery::cmdSearch_Click()
{
    runEvent(kSource + QStringLiteral("cmdSearch_Click"), [this](Proc &) {
        Hourglass busy;
        ProcedureCall call(
            session().connection(),
            {{ProcedureCall::key(QStringLiteral("@LocationID")), cboLocation->Tag},
             {ProcedureCall::key(QStringLiteral("@SearchText")), txtSearch->text()}});
        const Recordset rows = ProcedureRegistry::call(QStringLiteral("sp_Inv_InvQuery"), call);
        // An empty result is not handed to the grid. Blanking the cells instead keeps the columns,
        // widths and fixed rows: after a search with 20 rows, 20 empty ones remain.
        if (rows.RecordCount() == 0) {
            for (int r = grdDetails->FixedRows(); r < grdDetails->Rows(); ++r)
                for (int c = 0; c < grdDetails->Cols(); ++c)
                    grdDetails->setTextMatrix(r, c, QString());
            return;
        }
        // Drawing stays off while data, position and widths change, so the grid is painted once in
        // its final state.
        grdDetails->setRedraw(false);
        grdDetails->setDataSource(rows);
        // The empty case has already returned, so there is a data row to move to.
        grdDetails->setRow(1);
        grdDetails->setCol(0);
        const int widths[] = {3500, 3000, 1500, 1500, 1300, 2000, 1500};
        // Column 0 keeps its own width, hence the shift by one into the table. The second
        // condition covers a result with fewer columns: with 5, only columns 1 to 4 are set.
        for (int c = 1; c <= 7 && c < grdDetails->Cols(); ++c)
            grdDetails->setColWidth(c, widths[c - 1]);
        grdDetails->setRedraw(true);
    });
}
