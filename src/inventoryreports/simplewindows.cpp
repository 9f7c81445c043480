/*
 * Builds four report selection windows and the functions that turn their choices into a
 * SelectionRun. Each window calls makeControls first, because its layout places the combo and
 * buttons made there, and fills its controls in Form_Load at the first showing. On OK, run() reads
 * the controls, has a free function build the run and hands it to finish. The correction window
 * with a period opens its report itself, since an export request has to be on meanwhile. Where a
 * window has a report type, Form_Load and run() both read it, so it has to be set before the
 * window is shown.
 */
#include "inventoryreports/simplewindows.h"

#include "platform/forms/entrykeys.h"

#include "core/errorhandling.h"
#include "core/listfillers.h"
#include "core/reportenginestate.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "inventoryreports/documentsexport.h"
#include "inventoryreports/locationfield.h"
#include "inventoryreports/rangereports.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/regional.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "reporting/engine/reportengine.h"
#include "reporting/engine/reportqueries.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

// The stretch in front takes up the spare width and keeps both buttons at the right edge.
QHBoxLayout *buttonRow(QPushButton *ok, QPushButton *cancel)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}

QDateTimeEdit *datePicker(QWidget *parent, const char *name)
{
    auto *d = new QDateTimeEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(Regional::dateFormat());
    return d;
}

} // namespace

// ---------------------------------------------------------------- critical stock

SelectionRun criticalStockRun(const QString &locationId, const QString &supplierCode)
{
    SelectionRun run;
    run.opener = SelectionRun::Ordered;
    run.file = QStringLiteral("CriticalStockReport2.rpt");
    // Position decides the meaning: the location ID first, then the supplier code. A code of
    // blanks alone becomes an empty string, the same as no supplier.
    run.values = {locationId, supplierCode.trimmed()};
    run.caption = QStringLiteral("Critical Stock Report");
    run.groupTree = true;
    return run;
}

frmCriticalStock::frmCriticalStock(QWidget *parent)
    : SelectionWindow(QStringLiteral("frmCriticalStock"), QStringLiteral("Critical Stock"), parent)
{
    makeControls(true);
    fraSupplier = new QGroupBox(QStringLiteral("Supplier"), this);
    fraSupplier->setObjectName(QStringLiteral("fraSupplier"));
    txtSupplierCode = new QLineEdit(fraSupplier);
    txtSupplierCode->setObjectName(QStringLiteral("txtSupplierCode"));
    txtSupplierCode->setMaximumWidth(90);
    cmdSearchSupplier = new QPushButton(QStringLiteral("..."), fraSupplier);
    cmdSearchSupplier->setObjectName(QStringLiteral("cmdSearchSupplier"));
    cmdSearchSupplier->setMaximumWidth(28);
    txtSupplierName = new QLineEdit(fraSupplier);
    txtSupplierName->setObjectName(QStringLiteral("txtSupplierName"));
    auto *l = new QHBoxLayout(fraSupplier);
    l->addWidget(txtSupplierCode);
    l->addWidget(cmdSearchSupplier);
    l->addWidget(txtSupplierName, 1);
    chkNegative = new QCheckBox(QStringLiteral("Negative OnHand"), this);
    chkNegative->setObjectName(QStringLiteral("chkNegative"));
    auto *g = new QGridLayout(this);
    // SetFixedSize ties the window to its layout's size hint, so the user cannot resize it.
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(new QLabel(QStringLiteral("Location"), this), 0, 0);
    g->addWidget(cboLocation, 0, 1);
    g->addWidget(fraSupplier, 1, 0, 1, 2);
    g->addWidget(chkNegative, 2, 1);
    g->addLayout(buttonRow(cmdOptions[0], cmdOptions[1]), 3, 0, 1, 2);
    connect(cmdSearchSupplier, &QPushButton::clicked, this, [this] {
        // The lookup says what went wrong and the window goes on.
        try {
            cmdSearchSupplier_Click();
        } catch (...) {
            Msg::plain(currentErrorText());
        }
    });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSupplierCode", "txtSupplierName"});
}

void frmCriticalStock::Form_Load()
{
    m_location->load(session().connection(), LocationField::NotBothWarehouseAndDispensing);
    fraSupplier->setVisible(true);
}

// Searches from the code typed so far. No choice empties both boxes, so a half-typed code does not
// stay behind and narrow the report.
void frmCriticalStock::cmdSearchSupplier_Click()
{
    const std::optional<SupplierChoice> found =
        SearchSupplier(session().connection(), txtSupplierCode->text());
    txtSupplierCode->setText(found ? found->SupplierID : QString());
    txtSupplierName->setText(found ? found->SupplierName : QString());
}

void frmCriticalStock::run()
{
    Hourglass busy;
    // The code goes out as it stands in the box, without a new lookup, and the name beside it is
    // not sent. The location's ID comes from Tag, not from the combo's text.
    finish(criticalStockRun(cboLocation->Tag, txtSupplierCode->text()),
           QStringLiteral("Critical Stock Report"));
}

// ---------------------------------------------------------------- corrections

SelectionRun correctionRun(int reportType, const QString &locationId, bool withPeriod,
                           const QDate &start, const QDate &end)
{
    // The opener stays NoReport for a type other than 1 or 2, though the caption is set. Type 1
    // takes the location, plus both dates when the window has a period: location 20 gives {20} or
    // {20, start, end}. Type 2 takes the location alone, period or not.
    SelectionRun run;
    run.caption = QStringLiteral("Report on Correction");
    const QString location = locationId.trimmed();
    if (reportType == 1) {
        run.opener = SelectionRun::Ordered;
        run.file = QStringLiteral("rptCorrectionByDate.rpt");
        run.values = {location};
        if (withPeriod)
            run.values << start << end;
    } else if (reportType == 2) {
        run.opener = SelectionRun::Ordered;
        run.file = QStringLiteral("AllTransactionsSummary.rpt");
        run.values = {location};
    }
    return run;
}

QString correctionCaption(int reportType)
{
    if (reportType == 1)
        return QStringLiteral("Report on Corrections");
    if (reportType == 2)
        return QStringLiteral("Zevororoz Summary Report");
    return {};
}

// One class serves two windows: byRange picks the object name, which also appears in error
// sources, and decides whether the two date pickers exist. Without a period they stay null, so the
// other methods test m_byRange before touching them.
frmCorrectionReport::frmCorrectionReport(bool byRange, QWidget *parent)
    : SelectionWindow(byRange ? QStringLiteral("frmCorrectionReportByRange")
                              : QStringLiteral("frmCorrectionReport"),
                      QStringLiteral("Report on Corrections"), parent),
      m_byRange(byRange)
{
    makeControls(true);
    auto *g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(new QLabel(QStringLiteral("Location"), this), 0, 0);
    g->addWidget(cboLocation, 0, 1);
    if (byRange) {
        auto *period = new QGroupBox(QStringLiteral("Report Period"), this);
        dpStart = datePicker(period, "dpStart");
        dpEnd = datePicker(period, "dpEnd");
        auto *l = new QHBoxLayout(period);
        l->addWidget(new QLabel(QStringLiteral("From"), period));
        l->addWidget(dpStart);
        l->addWidget(new QLabel(QStringLiteral("to"), period));
        l->addWidget(dpEnd);
        g->addWidget(period, 1, 0, 1, 2);
    }
    g->addLayout(buttonRow(cmdOptions[0], cmdOptions[1]), 2, 0, 1, 2);
}

void frmCorrectionReport::Form_Load()
{
    m_location->load(session().connection(), LocationField::NotBothWarehouseAndDispensing);
    if (m_byRange) {
        // Both ends start on today, so the untouched window covers a single day.
        dpStart->setDate(Clock::today());
        dpEnd->setDate(Clock::today());
    }
    // Read once, at loading: a report type set later changes what run() opens but not this title.
    const QString caption = correctionCaption(m_reportType);
    if (!caption.isEmpty())
        setWindowTitle(caption);
}

// Closing a visible QDialog also passes through reject, so this runs after a successful OK as well
// as on Cancel.
void frmCorrectionReport::reject()
{
    // Cancel leaves no export request behind for the next report.
    if (m_byRange)
        reportEngine().ExportReport = false;
    SelectionWindow::reject();
}

void frmCorrectionReport::run()
{
    Hourglass busy;
    // The pickers are read only where they exist. Otherwise invalid dates go in, and correctionRun
    // leaves them out because withPeriod is false.
    const SelectionRun how =
        correctionRun(m_reportType, cboLocation->Tag, m_byRange,
                      m_byRange ? dpStart->date() : QDate(), m_byRange ? dpEnd->date() : QDate());
    if (!m_byRange) {
        finish(how, windowTitle());
        return;
    }
    // With no report there is nothing to export, so finish shows the notice before the export flag
    // is ever raised.
    if (how.opener == SelectionRun::NoReport) {
        finish(how, windowTitle());
        return;
    }
    // From here the steps of finish are done one by one, so that the flag is on while the report
    // opens and the path is at hand for the Excel copy.
    const QString path = GetReportPath(how.file);
    reportEngine().ReportFileName = path;
    // The engine's export offer belongs to this report only.
    reportEngine().ExportReport = true;
    // The flag is lowered on failure too, and the error then goes on to the handler around run().
    // Without this the next report would inherit the request.
    try {
        OpenMainReport(path, how.values);
    } catch (...) {
        reportEngine().ExportReport = false;
        throw;
    }
    reportEngine().ExportReport = false;
    close();
    ShowReportViewer(how.groupTree, how.caption, false);
    exportToDocuments({DocumentsExport::Excel, QString(), true}, path);
}

// ---------------------------------------------------------------- tabular report

SelectionRun tabularRun(int reportType, const QDate &start, const QDate &end,
                        const QString &locationId, const QString &classRow,
                        const QString &locationName)
{
    SelectionRun run;
    // Type 1 is the only one with a report; another type leaves the run without a file or a
    // caption.
    if (reportType != 1)
        return run;
    run.opener = SelectionRun::Ordered;
    run.file = QStringLiteral("ZevororozReportTabular.rpt");
    // The class row is split from both ends: "Tablets", 100 blanks and "12" make 109 characters,
    // so right(10) trims to 12 and left(90) trims to Tablets. This holds for IDs up to 10
    // characters and names up to 90; longer ones are cut. An empty row gives two empty values.
    run.values = {reportDate(start),           reportDate(end),
                  locationId.trimmed(),        classRow.right(10).trimmed(),
                  classRow.left(90).trimmed(), locationName.trimmed()};
    run.caption = QStringLiteral("Zevororoz Report");
    return run;
}

frmZevororozTabular::frmZevororozTabular(QWidget *parent)
    : SelectionWindow(QStringLiteral("frmZevororozTabular"),
                      QStringLiteral("Report on Corrections"), parent)
{
    makeControls(true);
    dpStart = datePicker(this, "dpStart");
    dpEnd = datePicker(this, "dpEnd");
    cboClass = new DataCombo(this);
    cboClass->setObjectName(QStringLiteral("cboClass"));
    // Its rows carry the ID after a hundred blanks: the box keeps to the names' width.
    cboClass->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboClass->setMinimumContentsLength(28);
    auto *g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(new QLabel(QStringLiteral("Report Period"), this), 0, 0);
    g->addWidget(dpStart, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("to"), this), 0, 2);
    g->addWidget(dpEnd, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Location"), this), 1, 0);
    g->addWidget(cboLocation, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Item Class"), this), 2, 0);
    g->addWidget(cboClass, 2, 1, 1, 3);
    g->addLayout(buttonRow(cmdOptions[0], cmdOptions[1]), 3, 0, 1, 4);
}

void frmZevororozTabular::Form_Load()
{
    m_location->load(session().connection(), LocationField::NotBothWarehouseAndDispensing);
    LoadItemClass(session().connection(), *cboClass);
    for (QDateTimeEdit *d : {dpStart, dpEnd}) {
        // The maximum keeps both dates from going past today. The time set with the date plays no
        // part, as run() takes the date alone.
        d->setMaximumDate(Clock::today());
        d->setDateTime(Clock::now());
    }
    if (m_reportType == 1)
        setWindowTitle(QStringLiteral("Zevororoz Report Tabular"));
}

void frmZevororozTabular::run()
{
    Hourglass busy;
    // The class combo's text is the whole row, blanks and ID included. tabularRun needs it uncut,
    // since the ID is found at its end.
    finish(tabularRun(m_reportType, dpStart->date(), dpEnd->date(), cboLocation->Tag,
                      cboClass->currentText(), cboLocation->currentText()),
           windowTitle());
}

// ---------------------------------------------------------------- by product class or category

SelectionRun productClassRun(bool allLocations, bool byCategory, const QString &locationId)
{
    SelectionRun run;
    run.opener = SelectionRun::Ordered;
    run.file = byCategory ? QStringLiteral("rptMasterInvListbyCategory.rpt")
                          : QStringLiteral("rptMasterInvListbyProductClass.rpt");
    // The values are the location ID, then a 1 or 0 each for product class, category and all
    // locations. Location 20 by product class gives {20, 1, 0, 0}; all locations by category gives
    // an empty ID and 0, 1, 1. The first two flags are opposites, so exactly one of them is 1.
    run.values = {allLocations ? QString() : locationId, qint16(byCategory ? 0 : 1),
                  qint16(byCategory ? 1 : 0), qint16(allLocations ? 1 : 0)};
    run.caption = QStringLiteral("Master Zevororoz List");
    run.groupTree = true;
    return run;
}

frmMasterListProdClass::frmMasterListProdClass(QWidget *parent)
    : SelectionWindow(QStringLiteral("frmMasterListProdClass"),
                      QStringLiteral("Master Zevororoz List"), parent)
{
    makeControls(true);
    // These captions and names replace the ones from makeControls; the click connections made
    // there stay in force, so OK still leads to run().
    cmdOptions[0]->setText(QStringLiteral("OK"));
    cmdOptions[0]->setObjectName(QStringLiteral("cmdOK"));
    cmdOptions[1]->setText(QStringLiteral("Cancel"));
    cmdOptions[1]->setObjectName(QStringLiteral("cmdCancel"));
    auto *frame = new QGroupBox(this);
    optProductClass = new QRadioButton(QStringLiteral("by Product Class"), frame);
    optProductClass->setObjectName(QStringLiteral("optProductClass"));
    optCategory = new QRadioButton(QStringLiteral("by Category"), frame);
    optCategory->setObjectName(QStringLiteral("optCategory"));
    auto *l = new QHBoxLayout(frame);
    l->addWidget(optProductClass);
    l->addWidget(optCategory);
    chkAllLocation = new QCheckBox(QStringLiteral("All Location"), this);
    chkAllLocation->setObjectName(QStringLiteral("chkAllLocation"));
    auto *g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(frame, 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Location"), this), 1, 0);
    g->addWidget(cboLocation, 1, 1);
    g->addWidget(chkAllLocation, 2, 1);
    g->addLayout(buttonRow(cmdOptions[0], cmdOptions[1]), 3, 0, 1, 2);
    // Tab order follows creation unless it is set, and makeControls made the buttons and the combo
    // before the radio buttons and the check box.
    setTabOrder(optProductClass, optCategory);
    setTabOrder(optCategory, cboLocation);
    setTabOrder(cboLocation, chkAllLocation);
    setTabOrder(chkAllLocation, cmdOptions[0]);
    setTabOrder(cmdOptions[0], cmdOptions[1]);
    // The clicked signal comes from the user's click and not from setChecked, so code that ticks
    // the box has to set the combo's state itself.
    connect(chkAllLocation, &QCheckBox::clicked, this,
            [this] { cboLocation->setEnabled(!chkAllLocation->isChecked()); });
    // One of the pair is on from the start, so run() can read optCategory alone: off means by
    // product class.
    optProductClass->setChecked(true);
}

void frmMasterListProdClass::Form_Load()
{
    m_location->load(session().connection(), LocationField::NotBothWarehouseAndDispensing);
    optProductClass->setFocus();
}

void frmMasterListProdClass::run()
{
    // The all-locations tick excuses an empty combo. Returning before finish keeps the window
    // open, with the focus where the choice is missing.
    if (cboLocation->currentText().isEmpty() && !chkAllLocation->isChecked()) {
        Msg::plain(QStringLiteral("Please Choose a location."));
        cboLocation->setFocus();
        return;
    }
    finish(productClassRun(chkAllLocation->isChecked(), optCategory->isChecked(), cboLocation->Tag),
           windowTitle());
}
