/*
 * Prints the master inventory list for a period, either of one location or of the special areas
 * together. The first show triggers Form_Load, the two check boxes keep the other controls in step
 * with them, and OK leads to run(). There the order matters: the period is checked, the posted
 * marker is looked up, the work table is filled, and only then is the report opened.
 * masterInvListRun chooses the report file and its values, and the location id is taken from the
 * combo's Tag, not from its text.
 */
#include "inventoryreports/frmmasterinvlist.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "inventoryreports/documentsexport.h"
#include "inventoryreports/locationfield.h"
#include "inventoryreports/rangereports.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/regional.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "reporting/engine/reportengine.h"
#include "reporting/engine/worktables.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

// Prefix of the handler names given to runEvent and to the location field.
const QString kSource = QStringLiteral("prjStockroom.frmMasterInvList.");
// The hospital that is offered no Excel copy.
const QString kNoExportClient = QStringLiteral("QZKWJ");
// What unticking "Special Areas" puts back in the location box.
const QString kWarehouseName = QStringLiteral("PHARMACY WAREHOUSE");
// Belongs to the name above: the name is shown as text, the id goes into the Tag, and the two have
// to change together.
const QString kWarehouseId = QStringLiteral("19");

QString periodText(const QDate &start, const QDate &end)
{
    return reportDate(start) + QStringLiteral(" to ") + reportDate(end);
}

} // namespace

MasterInvListRun masterInvListRun(bool bySupplier, bool excludeZero, bool negativeOnly,
                                  const QString &locationId, const QDate &start, const QDate &end,
                                  const QString &title, const QString &posted)
{
    // Tested first, so a filter flag passed along with it has no effect.
    if (bySupplier)
        return {QStringLiteral("rptMasterInvList_Supplier.rpt"),
                {periodText(start, end), title, posted}};
    if (!excludeZero && !negativeOnly)
        return {QStringLiteral("rptMasterInvList.rpt"), {periodText(start, end), title, posted}};
    const QString ymd = QStringLiteral("yyyy/MM/dd");
    // Nine values in the order the report expects, with the two flags as 1 or 0. For 1 March to 1
    // April 2024 the dates go as 2024/03/01 and 2024/04/01, while the period text ends on 31
    // March.
    return {QStringLiteral("rptMasterInvList_Filtered.rpt"),
            {locationId, start.toString(ymd), end.toString(ymd), excludeZero ? 1 : 0,
             negativeOnly ? 1 : 0, hospital().HospitalName, periodText(start, end.addDays(-1)),
             title, posted}};
}

QString postedMarker(const QString &locationId, const QDate &start, const QDate &end)
{
    // COUNT(*) yields a row even when nothing matches, so N can be read without a test for an
    // empty result. Both bounds are midnight: with an end of 1 April, a list ending on 31 March
    // counts, and one ending on 1 April at 00:00 does not.
    const bool posted =
        session()
            .connection()
            .query(QStringLiteral("SELECT COUNT(*) AS N FROM tbInvPostedMasterZevororozList "
                                  "WHERE LocationID = :location AND StartDate >= :start AND "
                                  "EndDate < :end"),
                   {{QStringLiteral("location"), locationId},
                    {QStringLiteral("start"), QDateTime(start, QTime(0, 0))},
                    {QStringLiteral("end"), QDateTime(end, QTime(0, 0))}})
            .integer(QStringLiteral("N")) > 0;
    // The empty string goes to the report as its last value, so the number of values is the same
    // whether or not the list is posted.
    return posted ? QStringLiteral("POSTED") : QString();
}

frmMasterInvList::frmMasterInvList(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMasterInvList"));
    setWindowTitle(QStringLiteral("Master Zevororoz List"));
    cboLocation = new DataCombo(this);
    cboLocation->setObjectName(QStringLiteral("cboLocation"));
    cboLocation->setEditable(true);
    cboLocation->setInsertPolicy(QComboBox::NoInsert);
    cboLocation->setMinimumContentsLength(28);
    for (int i = 0; i < 2; ++i) {
        dtpPeriod[i] = new QDateTimeEdit(this);
        dtpPeriod[i]->setObjectName(QStringLiteral("dtpPeriod_%1").arg(i));
        dtpPeriod[i]->setCalendarPopup(true);
        dtpPeriod[i]->setDisplayFormat(Regional::dateFormat());
    }
    chkBySupplier = new QCheckBox(QStringLiteral("By Supplier"), this);
    chkBySupplier->setObjectName(QStringLiteral("chkBySupplier"));
    chkSpecialAreas = new QCheckBox(QStringLiteral("Special Areas"), this);
    chkSpecialAreas->setObjectName(QStringLiteral("chkSpecialAreas"));
    fraOptions = new QGroupBox(this);
    fraOptions->setObjectName(QStringLiteral("fraOptions"));
    optExZero = new QRadioButton(QStringLiteral("Exclude Zero Qty"), fraOptions);
    optExZero->setObjectName(QStringLiteral("optExZero"));
    optNegQty = new QRadioButton(QStringLiteral("Negative Qty Only"), fraOptions);
    optNegQty->setObjectName(QStringLiteral("optNegQty"));
    auto *options = new QVBoxLayout(fraOptions);
    options->addWidget(optExZero);
    options->addWidget(optNegQty);
    cmdOptions[0] = new QPushButton(QStringLiteral("&OK"), this);
    cmdOptions[0]->setObjectName(QStringLiteral("cmdOptions_0"));
    cmdOptions[0]->setDefault(true);
    cmdOptions[1] = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdOptions[1]->setObjectName(QStringLiteral("cmdOptions_1"));

    auto *g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(new QLabel(QStringLiteral("Location"), this), 0, 0);
    g->addWidget(cboLocation, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Report Month"), this), 1, 0);
    g->addWidget(dtpPeriod[0], 1, 1);
    g->addWidget(new QLabel(QStringLiteral("to"), this), 1, 2);
    g->addWidget(dtpPeriod[1], 1, 3);
    auto *boxes = new QVBoxLayout;
    boxes->addWidget(chkBySupplier);
    boxes->addWidget(chkSpecialAreas);
    boxes->addStretch(1);
    g->addLayout(boxes, 2, 1);
    g->addWidget(fraOptions, 2, 2, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOptions[0]);
    buttons->addWidget(cmdOptions[1]);
    g->addLayout(buttons, 3, 0, 1, 4);
    // Each call links a control to the one before it, so a new control has to be spliced into the
    // chain. Tab goes from the start date to the buttons, then through the boxes and filters, and
    // reaches the end date last.
    setTabOrder(cboLocation, dtpPeriod[0]);
    setTabOrder(dtpPeriod[0], cmdOptions[0]);
    setTabOrder(cmdOptions[0], cmdOptions[1]);
    setTabOrder(cmdOptions[1], chkBySupplier);
    setTabOrder(chkBySupplier, chkSpecialAreas);
    setTabOrder(chkSpecialAreas, optExZero);
    setTabOrder(optExZero, optNegQty);
    setTabOrder(optNegQty, dtpPeriod[1]);

    // Takes the combo and the Cancel button, so both must exist by now.
    m_location = new LocationField(this, cboLocation, cmdOptions[1], kSource);
    EntryKeys::install(this);
    // The clicked signal comes from the user's action and not from setChecked, so ticking a box in
    // code does not run its handler.
    connect(chkBySupplier, &QCheckBox::clicked, this, [this] {
        runEvent(kSource + QStringLiteral("chkBySupplier_Click"),
                 [this](Proc &) { chkBySupplier_Click(); });
    });
    connect(chkSpecialAreas, &QCheckBox::clicked, this, [this] {
        runEvent(kSource + QStringLiteral("chkSpecialAreas_Click"),
                 [this](Proc &) { chkSpecialAreas_Click(); });
    });
    connect(cmdOptions[0], &QPushButton::clicked, this, [this] { cmdOptions_Click(0); });
    connect(cmdOptions[1], &QPushButton::clicked, this, [this] { cmdOptions_Click(1); });
}

void frmMasterInvList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    // Set before the load, so a second show neither loads again nor resets what the user has
    // chosen, even if the first load failed.
    m_loaded = true;
    runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) { Form_Load(); });
}

void frmMasterInvList::Form_Load()
{
    m_location->load(session().connection(), LocationField::NotBothWarehouseAndDispensing);
    for (QDateTimeEdit *picker : dtpPeriod)
        picker->setDateTime(QDateTime(Clock::today(), QTime(0, 0)));
}

void frmMasterInvList::chkBySupplier_Click()
{
    if (chkBySupplier->isChecked()) {
        // Radio buttons of one group cannot all be off while exclusive.
        for (QRadioButton *option : {optExZero, optNegQty}) {
            // While exclusive, the checked button would ignore setChecked(false). Switching
            // exclusivity off for that one call clears it, and switching it back on keeps the two
            // filters alternatives for later clicks.
            option->setAutoExclusive(false);
            option->setChecked(false);
            option->setAutoExclusive(true);
        }
    }
    // Unticking gives the frame back with neither filter chosen, so the plain list runs until the
    // user picks one.
    fraOptions->setEnabled(!chkBySupplier->isChecked());
}

void frmMasterInvList::chkSpecialAreas_Click()
{
    if (chkSpecialAreas->isChecked()) {
        // The special areas are filled without a location, so the box is emptied and locked while
        // they are ticked.
        cboLocation->setEditText(QString());
        cboLocation->setEnabled(false);
    } else {
        cboLocation->setEnabled(true);
        cboLocation->setEditText(kWarehouseName);
        // run() reads the id from here and the report title from the text, so restoring the name
        // alone would not select the warehouse.
        cboLocation->Tag = kWarehouseId;
    }
}

// Cancel closes at once; any other index runs the report inside runEvent under this handler's
// name.
void frmMasterInvList::cmdOptions_Click(int Index)
{
    if (Index == 1) {
        close();
        return;
    }
    runEvent(kSource + QStringLiteral("cmdOptions_Click"), [this](Proc &) { run(); });
}

void frmMasterInvList::run()
{
    const QDate start = dtpPeriod[0]->date();
    const QDate end = dtpPeriod[1]->date();
    // Equal dates pass. The check stands before the busy cursor and the database work, so a bad
    // period costs nothing and the window stays open for correction.
    if (start > end) {
        Msg::show(QStringLiteral("Invalid Report Period..."), MsgIcon::None, MsgButtons::Ok);
        return;
    }
    Hourglass busy;
    const QString location = cboLocation->Tag;
    const QString posted = postedMarker(location, start, end);
    Connection &conn = session().connection();
    // The consolidation takes only the two dates, no location. It runs in a transaction whose
    // commit is reached only if Execute returns without throwing.
    if (chkSpecialAreas->isChecked()) {
        Transaction t(conn);
        Command fill(conn, QStringLiteral("sp_Inv_ConsolidateSpecialAreas"));
        fill.set(QStringLiteral("@StartDate"), start);
        fill.set(QStringLiteral("@EndDate"), end);
        fill.Execute();
        t.commit();
    } else if (!FillMasterZevororozList(conn, location, start, end)) {
        // Leaves before close(), so the window stays open with the user's choices.
        return;
    }
    // The location box is empty while the special areas are ticked, so the title needs a fixed
    // text.
    const QString title = chkSpecialAreas->isChecked() ? QStringLiteral("Pharmacy Special Areas")
                                                       : cboLocation->currentText();
    const MasterInvListRun how =
        masterInvListRun(chkBySupplier->isChecked(), optExZero->isChecked(), optNegQty->isChecked(),
                         location, start, end, title, posted);
    const QString path = GetReportPath(how.file);
    OpenMainReport(path, how.values);
    // What follows uses local values and application-wide state only; no widget is read once the
    // window is closed.
    close();
    if (hospital().ClientName != kNoExportClient)
        exportToDocuments({DocumentsExport::Excel, QString(), true}, path);
    ShowReportViewer(true, QStringLiteral("Master Zevororoz List"), false);
}
