/*
 * Runs the requisition query for a location, a date range and a search text, and paints the rows
 * by their progress. The location code that the query and the report use is kept in
 * cboLocation->Tag, so a newly chosen location must pass through cboLocation_Change before a
 * search sees it. Form_Load, the location and date boxes, Enter and the Search button all lead to
 * cmdSearch_Click, which binds the rows, asks prRowColour for a colour and paints with
 * HighlightCurrentRow. m_loaded holds back the change handlers until the first load is over.
 */
#include "poregister/frmprquery.h"

#include "platform/base/textcase.h"
#include "platform/forms/entrykeys.h"

#include "core/errorhandling.h"
#include "core/gridprocedures.h"
#include "core/hospital.h"
#include "core/locationprocedures.h"
#include "core/numbers.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "platform/controls/colornumbers.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/db/connection.h"
#include "platform/forms/hourglass.h"
#include "poregister/procedures.h"
#include "reporting/engine/reportengine.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

const QString kForm = QStringLiteral("prjStockroom.frmPRQuery.");

} // namespace

// The first matching test wins, so without qzkwj a cancelled row stays pink even when it also
// carries an order or a delivery. The fixed cell numbers are column positions in the query's
// result, so a change in its column order must be carried over here. With qzkwj other cells are
// tested and cancelledCol is not looked at.
qint64 prRowColour(const QStringList &cells, int cancelledCol, bool qzkwj)
{
    // Gives an empty text for an index out of range, so a cancelledCol of -1 or a short row simply
    // counts as not filled.
    auto cell = [&cells](int c) { return c >= 0 && c < cells.size() ? cells[c] : QString(); };
    if (qzkwj) {
        if (!cell(6).isEmpty())
            return ColorNumber::rgb(192, 255, 192);
        if (!cell(9).isEmpty())
            return ColorNumber::rgb(255, 192, 192);
        return -1;
    }
    if (!cell(cancelledCol).isEmpty())
        return ColorNumber::rgb(255, 128, 255);
    // With cell 8 filled, cells 7 and 10 are compared as numbers, not as text: 10 against 10 gives
    // light red, 10 against 4 gives cyan.
    if (!cell(8).isEmpty())
        return Val(cell(7)) == Val(cell(10)) ? ColorNumber::rgb(255, 192, 192)
                                             : ColorNumber::rgb(0, 255, 255);
    if (!cell(5).isEmpty())
        return ColorNumber::rgb(192, 255, 192);
    return -1;
}

frmPRQuery::frmPRQuery(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPRQuery"));
    setWindowTitle(QStringLiteral("PR Query"));
    auto *location = new QGroupBox(QStringLiteral("&Location"), this);
    cboLocation = new DataCombo(location);
    cboLocation->setObjectName(QStringLiteral("cboLocation"));
    cboLocation->setEditable(true);
    (new QHBoxLayout(location))->addWidget(cboLocation);
    auto *range = new QGroupBox(QStringLiteral("&Date Range"), this);
    dpStart = new DateBox(range);
    dpEnd = new DateBox(range);
    auto *rl = new QHBoxLayout(range);
    rl->addWidget(new QLabel(QStringLiteral("from"), range));
    rl->addWidget(dpStart);
    rl->addWidget(new QLabel(QStringLiteral("to"), range));
    rl->addWidget(dpEnd);
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    cmdSearch = new QPushButton(QStringLiteral("&Search"), this);
    grdDetails = new FlexGrid(this);
    grdDetails->setObjectName(QStringLiteral("grdDetails"));
    grdDetails->setFixedCols(0);
    auto *report = new QGroupBox(QStringLiteral("&Report"), this);
    cmdPrint = new QPushButton(QStringLiteral("&Print"), report);
    cmdClose = new QPushButton(QStringLiteral("&Close"), report);
    auto *rpl = new QHBoxLayout(report);
    rpl->addWidget(cmdPrint);
    rpl->addWidget(cmdClose);
    auto *legend = new QGroupBox(QStringLiteral("Legend"), this);
    auto *ll = new QHBoxLayout(legend);
    // These colours repeat the values in prRowColour and must change together with them. White
    // stands for its -1, a row left unpainted.
    const struct {
        QColor colour;
        const char *text;
    } entries[] = {{QColor(255, 255, 255), "PR with no PO"},
                   {QColor(192, 255, 192), "PR with PO"},
                   {QColor(0, 255, 255), "PO with Back Order"},
                   {QColor(255, 192, 192), "Complete"},
                   {QColor(255, 128, 255), "PR Cancelled"}};
    for (const auto &e : entries) {
        auto *sw = new QLabel(legend);
        QPixmap pm(14, 14);
        pm.fill(e.colour);
        sw->setPixmap(pm);
        ll->addWidget(sw);
        ll->addWidget(new QLabel(QLatin1String(e.text), legend));
    }
    ll->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(location, 1);
    top->addWidget(range);
    auto *search = new QHBoxLayout;
    search->addWidget(txtSearch, 1);
    search->addWidget(cmdSearch);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(legend, 1);
    bottom->addWidget(report);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(search);
    layout->addWidget(grdDetails, 1);
    layout->addLayout(bottom);
    resize(900, 560);

    connect(cboLocation, &QComboBox::currentTextChanged, this, [this] {
        if (m_loaded)
            cboLocation_Change();
    });
    for (DateBox *d : {dpStart, dpEnd})
        connect(d, &DateBox::Change, this, [this] {
            if (m_loaded)
                cmdSearch_Click();
        });
    connect(cmdSearch, &QPushButton::clicked, this, &frmPRQuery::cmdSearch_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmPRQuery::cmdPrint_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    txtSearch->installEventFilter(this);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSearch"});
}

void frmPRQuery::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loaded)
        return;
    runEvent(kForm + QStringLiteral("Form_Load"), [this](Proc &p) {
        p.line(100);
        Form_Load();
    });
    // Set only after Form_Load, because filling the location box and setting the dates can fire
    // the change signals, and those would search before the other boxes are ready. Form_Load makes
    // the one first search itself.
    m_loaded = true;
}

bool frmPRQuery::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSearch) {
        if (event->type() == QEvent::FocusIn) {
            txtSearch->selectAll();
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Down) {
                grdDetails->setFocus();
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                cmdSearch_Click();
                return true;
            }
            // A single lower-case letter goes in as a capital at the cursor, replacing a
            // selection, and the key is swallowed so that the small letter is not entered as well.
            // Pasted text is not converted here.
            const QString typed = key->text();
            if (typed.size() == 1 && typed[0].isLower()) {
                txtSearch->insert(textcase::upper(typed));
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmPRQuery::Form_Load()
{
    Connection &conn = session().connection();
    LoadUserLocations(conn, *cboLocation, true, true, true, false, false);
    // Set by hand, since cboLocation_Change is still held back at this point and the search below
    // reads the Tag.
    cboLocation->Tag = cboLocation->BoundText();
    // The period opens as one day, the login date. Only the start box is given that date as its
    // upper limit.
    dpStart->setValue(session().LoginDate.date());
    dpEnd->setValue(session().LoginDate.date());
    dpStart->setMaxDate(session().LoginDate.date());
    cmdSearch_Click();
}

void frmPRQuery::cboLocation_Change()
{
    runEvent(kForm + QStringLiteral("cboLocation_Change"), [this](Proc &p) {
        p.line(100);
        QString code;
        bool flag = false;
        // The box is editable, so this also runs while a name is being typed. Text that does not
        // validate leaves the Tag and the rows of the last valid location in place.
        if (!ValidateLocation(session().connection(), cboLocation->currentText(), code, flag, true,
                              false))
            return;
        cboLocation->Tag = code;
        cmdSearch_Click();
    });
}

// Paints the grid's current row, which the caller must have chosen with setRow. It moves the
// current column along and leaves it on the last one.
void frmPRQuery::HighlightCurrentRow(qint64 colour)
{
    for (int c = 0; c < grdDetails->Cols(); ++c) {
        grdDetails->setCol(c);
        grdDetails->setCellBackColor(colour);
    }
}

void frmPRQuery::cmdSearch_Click()
{
    runEvent(kForm + QStringLiteral("cmdSearch_Click"), [this](Proc &p) {
        p.line(100);
        Hourglass busy;
        const Recordset rs = prQuery(session().connection(), cboLocation->Tag, dpStart->Value(),
                                     dpEnd->Value(), txtSearch->text());
        p.line(110);
        // Leaves before redrawing is switched off, so this path has nothing to switch back on.
        if (rs.RecordCount() == 0) {
            grdDetails->Clear();
            return;
        }
        grdDetails->setRedraw(false);
        grdDetails->setFixedRows(1);
        grdDetails->setDataSource(rs);
        // These columns are found by heading, which works only once the result is bound. A result
        // without the column gives -1, which the cost loop skips and prRowColour takes as not
        // cancelled.
        const int cancelled = GetColumn(*grdDetails, QStringLiteral("Cancelled"));
        const int listCost = GetColumn(*grdDetails, QStringLiteral("ListCost"));
        const int poCost = GetColumn(*grdDetails, QStringLiteral("POCost"));
        const bool qzkwj = hospital().ClientName == QLatin1String("QZKWJ");
        for (int r = 1; r < grdDetails->Rows(); ++r) {
            grdDetails->setRow(r);
            // Costs get four decimals, so 12.5 shows as 12.5000; empty cells stay empty rather
            // than turning into zero.
            for (int c : {listCost, poCost})
                if (c >= 0 && !grdDetails->TextMatrix(r, c).isEmpty())
                    grdDetails->setTextMatrix(
                        r, c, QString::number(NumVal(grdDetails->TextMatrix(r, c)), 'f', 4));
            QStringList cells;
            for (int c = 0; c < grdDetails->Cols(); ++c)
                cells << grdDetails->TextMatrix(r, c);
            const qint64 colour = prRowColour(cells, cancelled, qzkwj);
            if (colour >= 0)
                HighlightCurrentRow(colour);
        }
        // Painting leaves the cursor on the last row, so it is put back on the first data row
        // before redrawing resumes.
        grdDetails->setRow(1);
        grdDetails->setCol(0);
        grdDetails->setColWidth(1, 3200);
        for (int c : {2, 5, 9})
            grdDetails->setColWidth(c, 1300);
        grdDetails->setRedraw(true);
    });
}

void frmPRQuery::cmdPrint_Click()
{
    runEvent(kForm + QStringLiteral("cmdPrint_Click"), [this](Proc &p) {
        p.line(100);
        const QString mdy = QStringLiteral("MM/dd/yyyy");
        // The report gets its own parameters from the boxes as they stand now, not the rows in the
        // grid. Dates go as month/day/year text, and both the location's code and its shown name
        // are passed.
        OpenMainReport(GetReportPath(QStringLiteral("PRQueryReport.rpt")),
                       {cboLocation->Tag.trimmed(), dpStart->Value().toString(mdy),
                        dpEnd->Value().toString(mdy), txtSearch->text().trimmed(),
                        cboLocation->currentText()});
        ShowReportViewer(false, QStringLiteral("PR Query"), false);
    });
}
