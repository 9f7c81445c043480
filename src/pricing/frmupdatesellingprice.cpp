/*
 * Lists a location's recomputed selling prices, lets the user mark rows, and applies the marks to
 * the stored prices. The constructor builds the widgets without window-specific wording, which
 * each subclass supplies through virtual methods. The first show fills the location box and loads
 * the list; later location changes reload it by computing prices and then reading them into the
 * grid. Marks live in column 0 as text, and the update collects them together with the version
 * each row was read at. A completed update offers the proof list and then closes the window.
 */
#include "pricing/frmupdatesellingprice.h"

#include "core/errorhandling.h"
#include "core/locationprocedures.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "platform/base/clock.h"
#include "platform/base/stalerecord.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/colornumbers.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/forms/backgroundwork.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "reporting/engine/reportengine.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Positions of fields in the loaded price list, counted from 0 with the mark in column 0. They
// must match the field order that loadSellingPrices returns, because the styling, the bulk marking
// and the update all read cells by these numbers.
constexpr int kLocationCol = 11, kExclusionCol = 12, kVatCol = 13, kFormulaCol = 14;
// Hidden: the version of the item at the location the row was read at, handed back with its mark.
constexpr int kVersionCol = 15;

// Makes the small coloured box that stands beside a legend text. The parent passed in owns it, so
// nobody deletes it by hand.
QLabel *swatch(QWidget *parent, const QColor &colour)
{
    auto *l = new QLabel(parent);
    l->setFixedSize(24, 14);
    l->setAutoFillBackground(true);
    l->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid gray;").arg(colour.name()));
    return l;
}

} // namespace

// Creates the controls and connects the buttons and the grid. Nothing here may call the pure
// virtual methods, since the subclass part does not exist yet; that is why the title waits for
// showEvent and the fixed texts for the subclass constructors.
PriceUpdateWindow::PriceUpdateWindow(QWidget *parent) : QWidget(parent)
{
    auto *top = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Location:"), this));
    cboLocation = new DataCombo(this);
    cboLocation->setObjectName(QStringLiteral("cboLocation"));
    cboLocation->setMinimumWidth(260);
    row->addWidget(cboLocation);
    row->addStretch();
    top->addLayout(row);
    lblOutPatient = new QLabel(this);
    lblOutPatient->setObjectName(QStringLiteral("lblOutPatient"));
    top->addWidget(lblOutPatient);
    grdItems = new FlexGrid(this);
    grdItems->setObjectName(QStringLiteral("grdItems"));
    grdItems->setMinimumSize(900, 320);
    // The mark is the first field of the list, so no column is fixed.
    grdItems->setFixedCols(0);
    top->addWidget(grdItems, 1);
    lblGuideline = new QLabel(this);
    lblGuideline->setObjectName(QStringLiteral("lblGuideline"));
    top->addWidget(lblGuideline);

    auto *bottom = new QHBoxLayout;
    fraLegend = new QGroupBox(this);
    fraLegend->setObjectName(QStringLiteral("fraLegend"));
    auto *g = new QGridLayout(fraLegend);
    // Adds one legend line, a swatch and its label, and hands the label back through the reference
    // so that a member or a local can receive it.
    const auto legendRow = [&](int r, const QColor &c, QLabel *&label) {
        g->addWidget(swatch(fraLegend, c), r, 0);
        label = new QLabel(fraLegend);
        g->addWidget(label, r, 1);
    };
    QLabel *excluded = nullptr, *noRate = nullptr;
    // These three colours must stay equal to the backgrounds rowStyle gives exclusion codes 1, 2
    // and 3 in that order, or the legend would describe the wrong rows.
    legendRow(0, QColor(255, 192, 192), lblExcludedNoRate);
    legendRow(1, QColor(192, 255, 192), excluded);
    legendRow(2, QColor(192, 192, 255), noRate);
    excluded->setText(QStringLiteral("Excluded in Price Update"));
    noRate->setText(QStringLiteral("No Mark-up Rate"));
    lblFontColor = new QLabel(fraLegend);
    g->addWidget(lblFontColor, 0, 2);
    lblWithVAT = new QLabel(QStringLiteral("ITEM WITH VAT"), fraLegend);
    lblWithVAT->setObjectName(QStringLiteral("lblWithVAT"));
    lblWithVAT->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255); font-weight: bold;"));
    g->addWidget(lblWithVAT, 1, 2);
    lblSupplyFormula = new QLabel(QStringLiteral("SUPPLY FORMULA"), fraLegend);
    lblSupplyFormula->setObjectName(QStringLiteral("lblSupplyFormula"));
    lblSupplyFormula->setStyleSheet(QStringLiteral("color: rgb(192, 0, 192); font-weight: bold;"));
    g->addWidget(lblSupplyFormula, 2, 2);
    bottom->addWidget(fraLegend);
    bottom->addStretch();
    // Takes the pointer by reference so that the new button lands directly in the class member.
    // The connections further down rely on the members being set by then.
    const auto button = [&](QPushButton *&b, const char *name, const QString &text) {
        b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        bottom->addWidget(b, 0, Qt::AlignBottom);
    };
    button(cmdExclude, "cmdExclude", QStringLiteral("Exclude Location"));
    button(cmdInclude, "cmdInclude", QStringLiteral("Include Location"));
    button(cmdPrint, "cmdPrint", QStringLiteral("&Print"));
    button(cmdUpdate, "cmdUpdate", QStringLiteral("&Update"));
    button(cmdCancel, "cmdCancel", QStringLiteral("&Cancel"));
    top->addLayout(bottom);

    connect(cmdExclude, &QPushButton::clicked, this, [this] { cmdExclude_Click(); });
    connect(cmdInclude, &QPushButton::clicked, this, [this] { cmdInclude_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(grdItems, &FlexGrid::KeyPress, this, [this](int &k) { grdItems_KeyPress(k); });
    connect(grdItems, &FlexGrid::DblClick, this, [this] { grdItems_DblClick(); });
}

// Runs at each show, but fills the window only once. The title is set each time because it depends
// on the in-patient or out-patient property, which callers can set only after construction.
void PriceUpdateWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setWindowTitle(caption());
    if (m_loaded)
        return;
    // Set before the loading starts, so a second show event does not load again, even after a load
    // that failed.
    m_loaded = true;
    runEvent(
        QStringLiteral("prjStockroom.%1.Form_Load").arg(QLatin1String(metaObject()->className())),
        [&](Proc &p) {
            p.line(10);
            lblOutPatient->setText(QStringLiteral("List of Items Subject for Price Increase:"));
            LoadUserLocations(session().connection(), *cboLocation, false, true, false, false,
                              true);
            // The first load is called by hand and the signal is connected only afterwards.
            // Connected earlier, the text changes made while the box is being filled could each
            // start a price computation.
            cboLocation_Change();
            connect(cboLocation, &QComboBox::currentTextChanged, this,
                    [this] { cboLocation_Change(); });
        });
}

// Copies the wording of the concrete window into the labels. It calls a pure virtual method, so it
// can run only from a subclass constructor or later.
void PriceUpdateWindow::showFixedTexts()
{
    const FixedTexts texts = fixedTexts();
    lblGuideline->setText(texts.guideline);
    fraLegend->setTitle(texts.legend);
    lblExcludedNoRate->setText(texts.excludedNoRate);
    lblFontColor->setText(texts.fontColor);
}

QString PriceUpdateWindow::selectedLocation() const
{
    return cboLocation->Tag;
}

// Validates the box, passes its tag on and reloads the list for a valid location. The tag goes to
// storeLocation even when validation fails, so a window that overrides it keeps the same location
// that selectedLocation() reports.
void PriceUpdateWindow::cboLocation_Change()
{
    const bool valid = ValidateLocationCombo(session().connection(), *cboLocation);
    storeLocation(cboLocation->Tag);
    if (valid)
        LoadPriceUpdateList();
}

// Recomputes the proposals for the selected location and shows them. The list kind, the location
// and the patient side are read from the window first, and the work then uses its own connection
// from work.conn().
void PriceUpdateWindow::LoadPriceUpdateList()
{
    Connection &conn = session().connection();
    const PriceList list = priceList();
    const QString location = selectedLocation();
    const bool in = inPatient();
    // The proposals are read off the window too: a hospital location has tens of thousands.
    Recordset proposals;
    const auto outcome = BackgroundWork::run(
        conn, windowTitle(),
        [list, in, &location, &proposals](BackgroundWork::Progress &work) {
            work.step(QStringLiteral("Computing the new selling prices..."));
            // Must come before the read: loadSellingPrices fetches the proposals that this call
            // has just stored.
            computeSellingPrices(work.conn(), list, location);
            work.step(QStringLiteral("Reading the new selling prices..."));
            proposals = loadSellingPrices(work.conn(), list, in, location, true);
        },
        this);
    Hourglass busy;
    // A cancelled computation shows no proposals: the ones stored may be out of date.
    const Recordset rs = outcome == BackgroundWork::Outcome::Done ? proposals : Recordset();
    if (rs.RecordCount() == 0) {
        grdItems->Clear();
        // One heading row plus one blank row, so that selecting row 1 stays valid with an empty
        // list.
        grdItems->setRows(2);
        // Fifteen columns are numbered 0 to 14, which covers kFormulaCol but not kVersionCol. The
        // checks on Cols() elsewhere therefore treat the version as absent in an empty grid.
        grdItems->setCols(15);
        grdItems->setRow(1);
    } else {
        grdItems->setDataSource(rs);
    }
    const bool any = rs.RecordCount() > 0;
    grdItems->setEnabled(any);
    cmdUpdate->setEnabled(any);
    cmdPrint->setEnabled(any);
    grdItems->setFormatString(headings());
    const QList<int> w = widths();
    // Stops at whichever is shorter, the width list or the grid. Both width lists have 15 entries,
    // for columns 0 to 14, so the version column is hidden separately below.
    for (int c = 0; c < w.size() && c < grdItems->Cols(); ++c)
        grdItems->setColWidth(c, w[c]);
    if (grdItems->Cols() > kVersionCol)
        grdItems->setColWidth(kVersionCol, 0);
    ColorExcludedLocation();
    ColorWithVAT();
    ColorSupplyFormula();
    grdItems->setRow(1);
    grdItems->setCol(0);
}

// Works out the look of one cell from the hidden and visible codes in its row. Background and text
// colour are decided separately: a row with exclusion code 2 and formula "Y" gets a green
// background with bold purple text.
FlexGrid::CellStyle PriceUpdateWindow::rowStyle(int row, int col) const
{
    FlexGrid::CellStyle style;
    // The mark column keeps its look; the headings too.
    if (row < 1 || col < 1 || row >= grdItems->Rows() || grdItems->Cols() <= kFormulaCol)
        return style;
    const QString formula = grdItems->TextMatrix(row, kFormulaCol);
    // Any other code, including an empty one, leaves the default background.
    if (m_colours.testFlag(Colouring::Excluded)) {
        const QString code = grdItems->TextMatrix(row, kExclusionCol);
        if (code == QLatin1String("1"))
            style.back = ColorNumber::rgb(255, 192, 192);
        else if (code == QLatin1String("2"))
            style.back = ColorNumber::rgb(192, 255, 192);
        else if (code == QLatin1String("3"))
            style.back = ColorNumber::rgb(192, 192, 255);
    }
    // The supply formula's colour wins over the VAT's.
    if (m_colours.testFlag(Colouring::SupplyFormula) && formula == QLatin1String("Y")) {
        style.fore = ColorNumber::rgb(192, 0, 192);
        style.bold = true;
    } else if (m_colours.testFlag(Colouring::WithVAT) && formula == QLatin1String("N") &&
               CellValue::number(*grdItems, row, kVatCol) > 0) {
        style.fore = ColorNumber::rgb(0, 0, 255);
        style.bold = true;
    }
    return style;
}

// Adds one colouring to those already on. The styler reads m_colours when it is called, so flags
// accumulate across the three calls made after a load, and no flag is ever turned off.
void PriceUpdateWindow::colour(Colouring what)
{
    // A hospital location lists tens of thousands of rows: the grid asks for the style of the
    // rows it shows, rather than each cell being coloured here.
    m_colours |= what;
    grdItems->setCellStyler([this](int row, int col) { return rowStyle(row, col); });
}

void PriceUpdateWindow::ColorExcludedLocation()
{
    colour(Colouring::Excluded);
}

void PriceUpdateWindow::ColorWithVAT()
{
    colour(Colouring::WithVAT);
}

void PriceUpdateWindow::ColorSupplyFormula()
{
    colour(Colouring::SupplyFormula);
}

// Marks the current row and steps down, so a run of rows can be marked by repeated keys. Other
// keys are ignored, and on the last row the mark is set but the selection stays.
void PriceUpdateWindow::grdItems_KeyPress(int &KeyAscii)
{
    const QString key = QString(QChar(KeyAscii)).toUpper();
    if (key != QLatin1String("Y") && key != QLatin1String("N") && key != QLatin1String("D"))
        return;
    const int r = grdItems->Row();
    if (r < 1)
        return;
    grdItems->setTextMatrix(r, 0, key);
    if (r < grdItems->Rows() - 1) {
        grdItems->setRow(r + 1);
        // Keeps the new row in view by placing it 17 rows below the top one. From row 17 the
        // selection moves to 18 and the top row becomes 1; from row 20 it moves to 21 and the top
        // becomes 4.
        if (r + 1 > 17)
            grdItems->setTopRow(r + 1 - 17);
    }
}

// Toggles the mark between "Y" and "N". Any mark other than "Y" becomes "Y", so double-clicking a
// row marked "D" turns its deletion into an update.
void PriceUpdateWindow::grdItems_DblClick()
{
    const int r = grdItems->Row();
    if (r < 1)
        return;
    grdItems->setTextMatrix(r, 0,
                            grdItems->TextMatrix(r, 0) == QLatin1String("Y") ? QStringLiteral("N")
                                                                             : QStringLiteral("Y"));
}

// Sets "N" on the rows whose location column equals the selected location, overwriting marks made
// by hand, "D" included. Nothing is saved until the update runs.
void PriceUpdateWindow::cmdExclude_Click()
{
    for (int r = 1; r < grdItems->Rows(); ++r)
        if (grdItems->TextMatrix(r, kLocationCol) == selectedLocation())
            grdItems->setTextMatrix(r, 0, QStringLiteral("N"));
}

void PriceUpdateWindow::cmdInclude_Click()
{
    for (int r = 1; r < grdItems->Rows(); ++r)
        if (grdItems->TextMatrix(r, kLocationCol) == selectedLocation())
            grdItems->setTextMatrix(r, 0, QStringLiteral("Y"));
}

// Asks for confirmation, sends the marks to the database in background work and reports the
// result. Cancelling, an error or nothing to update leaves the window open with its marks, so the
// user can try again.
void PriceUpdateWindow::cmdUpdate_Click()
{
    if (Msg::show(confirmText(), MsgIcon::Exclamation, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    QList<PriceMark> marks;
    // Each row is passed on with its mark, not just those marked "Y"; choosing what to act on is
    // left to updateSellingPrices.
    for (int r = 1; r < grdItems->Rows(); ++r) {
        const QVariant version = grdItems->Cols() > kVersionCol
                                     ? CellValue::value(*grdItems, r, kVersionCol)
                                     : QVariant();
        bool known = false;
        // An invalid or non-numeric value leaves known false, and the mark then carries no version
        // instead of a misleading 0.
        const qint64 loaded = version.toLongLong(&known);
        marks.append({grdItems->TextMatrix(r, kLocationCol), grdItems->TextMatrix(r, 1),
                      grdItems->TextMatrix(r, 0),
                      known ? std::optional<qint64>(loaded) : std::nullopt});
    }
    bool updated = false;
    // The day the server stamped the changes with: the proof list is of that day's changes,
    // whatever the workstation's clock says.
    QDate changedOn;
    try {
        const PriceList list = priceList();
        const bool in = inPatient();
        const QString user = session().employeeCode();
        const QString key = priceUpdateSessionKey();
        if (BackgroundWork::run(
                session().connection(), windowTitle(),
                [&](BackgroundWork::Progress &work) {
                    work.step(QStringLiteral("Updating the selling prices..."));
                    updated = updateSellingPrices(work.conn(), list, in, marks, user, key);
                    changedOn = dbvalue::toDateTime(
                                    work.conn().scalar(QStringLiteral("SELECT GETDATE()")))
                                    .date();
                },
                this) == BackgroundWork::Outcome::Cancelled)
            return;
    } catch (const StaleRecordError &e) {
        Msg::information(e.text());
        return;
    } catch (const std::exception &) {
        if (priceList() == PriceList::Regular)
            Msg::plain(currentErrorText());
        else
            ShowErrorMessage(currentErrorText());
        return;
    }
    if (!updated) {
        if (priceList() == PriceList::Regular)
            Msg::plain(nothingMarkedText());
        else
            ShowMessage(nothingMarkedText());
        return;
    }
    if (Msg::yesNo(QStringLiteral("Price update completed. Do you want to print prooflist?"))) {
        // Falls back to the workstation's date only if the server's could not be read. The same
        // day is passed as both dates of the proof list.
        const QDate today = changedOn.isValid() ? changedOn : Clock::today();
        runEvent(QStringLiteral("prjStockroom.frmUpdateSellingPrice.cmdUpdate_Click"), [&](Proc &) {
            PrintPriceIncreaseProofList(selectedLocation(),
                                        inPatient() ? QStringLiteral("I") : QStringLiteral("O"),
                                        today, today);
        });
    }
    // Reached after a successful update whether or not the proof list was wanted.
    close();
}

void PriceUpdateWindow::cmdPrint_Click()
{
    runEvent(QStringLiteral("prjStockroom.frmUpdateSellingPrice.cmdPrint_Click"), [&](Proc &) {
        Hourglass busy;
        OpenMainReport(GetReportPath(printFile()), {selectedLocation(), selectedLocation()});
        ShowReportViewer(false, printCaption(), false);
    });
}

void PriceUpdateWindow::cmdCancel_Click()
{
    close();
}

// Any UpdateInOut other than "OUT", an empty one included, counts as in-patient here.
QString frmUpdateSellingPrice::caption() const
{
    return inPatient() ? QStringLiteral("Update Selling Price - In Patient")
                       : QStringLiteral("Update Selling Price - Out Patient");
}

PriceUpdateWindow::FixedTexts frmUpdateSellingPrice::fixedTexts() const
{
    return {QStringLiteral("GuideLine: Use Arrow Keys to Scroll Up/Down. Press 'Y' to update /  "
                           "'N' to ignore / 'D' to delete"),
            QStringLiteral("LEGEND"),
            QStringLiteral("Excluded in Price Update and  No Mark-up Rate"),
            QStringLiteral("FONT COLOR:")};
}

QString frmUpdateSellingPrice::headings() const
{
    return QStringLiteral("Update |< Code | Product Name & Description | List Cost | Packing | "
                          "Ave.Cost |  Markup | Old Price | New Price | Current OPP | Location ");
}

QList<int> frmUpdateSellingPrice::widths() const
{
    // The zero hides column 12, the exclusion code, which rowStyle still reads from the grid.
    return {700, 700, 3800, 900, 900, 900, 900, 1000, 1000, 1200, 2000, 500, 0, 500, 500};
}

QString frmUpdateSellingPrice::printFile() const
{
    return inPatient() ? QStringLiteral("rptPriceIncreaseIN.rpt")
                       : QStringLiteral("rptPriceIncrease.rpt");
}

QString frmUpdateSellingPrice::printCaption() const
{
    return QStringLiteral("Selling Price Update");
}

QString frmUpdateSellingPrice::confirmText() const
{
    return QStringLiteral("Are  you sure you want to update selling price now?");
}

QString frmUpdateSellingPrice::nothingMarkedText() const
{
    return QStringLiteral("No item to update...");
}

// Type 1 gives the regular list and type 3 the VA list; any other value, such as the default 2,
// gives HMO. The result also decides which message functions cmdUpdate_Click uses.
PriceList frmUpdateHMOSellingPrice::priceList() const
{
    return TransType == 1 ? PriceList::Regular : TransType == 3 ? PriceList::VA : PriceList::HMO;
}

// Only an InOrOut of exactly "I" counts as in-patient, so an unset value gives the out-patient
// window, the reverse of the regular window's default.
QString frmUpdateHMOSellingPrice::caption() const
{
    return inPatient() ? QStringLiteral("Update HMO Selling Price - In Patient")
                       : QStringLiteral("Update HMO Selling Price - Out Patient");
}

PriceUpdateWindow::FixedTexts frmUpdateHMOSellingPrice::fixedTexts() const
{
    return {QStringLiteral("Guideline: Use arrow keys to scroll up/down. Press 'Y' to update /  "
                           "'N' to ignore / 'D' to delete."),
            QStringLiteral("Legend"),
            QStringLiteral("Excluded in Price Update and  No Markup Rate"),
            QStringLiteral("Font Color")};
}

QString frmUpdateHMOSellingPrice::headings() const
{
    return inPatient() ? QStringLiteral("Update | Code | Product Name & Description | List Cost | "
                                        "Packing | Ave.Cost | OP Markup | Old Price | New Price | "
                                        "Current IPP ")
                       : QStringLiteral("Update | Code | Product Name & Description | List Cost | "
                                        "Packing | Ave.Cost | IP Markup | Old Price | New Price | "
                                        "Current OPP ");
}

QList<int> frmUpdateHMOSellingPrice::widths() const
{
    // The five zeros hide columns 10 to 14. They must stay in the grid, because marking by
    // location, the update and the row colours read them.
    return {800, 1100, 3800, 1300, 1100, 1300, 1300, 1300, 1300, 1300, 0, 0, 0, 0, 0};
}

QString frmUpdateHMOSellingPrice::printFile() const
{
    return inPatient() ? QStringLiteral("rptPriceIncreaseIN_HMO.rpt")
                       : QStringLiteral("rptPriceIncrease_HMO.rpt");
}

QString frmUpdateHMOSellingPrice::printCaption() const
{
    return QStringLiteral("HMO Selling Price Update");
}

QString frmUpdateHMOSellingPrice::confirmText() const
{
    return QStringLiteral("Are you sure you want to update selling prices?");
}

QString frmUpdateHMOSellingPrice::nothingMarkedText() const
{
    return QStringLiteral("No item to update. Check Item list.");
}
