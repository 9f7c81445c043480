/*
 * Prints physical count sheets for a location, grouped in one of four ways, with an optional
 * cut-off date. The radio buttons decide which further controls are visible, and Form_Load applies
 * the same rules once at the start. On OK, run() gathers the controls into a PhysicalCountChoice,
 * fills the work table for the formulary sheet alone, and lets physicalCountRun pick the report
 * file and its values. The report is opened first, then offered as an Excel copy, and shown after
 * the window has closed.
 */
#include "inventoryreports/frmmasterinvlistdate.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "inventoryreports/documentsexport.h"
#include "inventoryreports/locationfield.h"
#include "inventoryreports/rangereports.h"
#include "masterdata/codes/coderecords.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/regional.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/hourglass.h"
#include "reporting/engine/reportengine.h"
#include "reporting/engine/reportqueries.h"
#include "reporting/engine/worktables.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <functional>
#include <tuple>

namespace
{
// The hospital that is offered no Excel copy of the sheets.
const QString kNoExportClient = QStringLiteral("GHWZ");
const QString kCaption = QStringLiteral("Physical Zevororoz");

// Enter in a code box starts its search.
class EnterStarts : public QObject
{
public:
    // The box becomes the parent and deletes this object with itself, which is why the constructor
    // of the window keeps no pointer to it.
    EnterStarts(QLineEdit *box, std::function<void()> search)
        : QObject(box), m_search(std::move(search))
    {
        // Without this the box's events would never reach eventFilter.
        box->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad; both start the search.
        // Other keys go on to the box as usual.
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        m_search();
        // Swallows the key, so that Enter does not also reach the dialog and press its default
        // button.
        return true;
    }

private:
    std::function<void()> m_search;
};

// The object name matters: the window's constructor later declares these boxes to EntryKeys by
// that name.
QLineEdit *codeBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

// Each kind has its own list of values, read by position. Those with a cut-off variant change the
// file and the number of values together, so the two tests of cutOff within a case must stay in
// agreement.
SelectionRun physicalCountRun(const PhysicalCountChoice &c)
{
    SelectionRun run;
    run.opener = SelectionRun::Ordered;
    run.caption = kCaption;
    run.groupTree = true;
    // The reports take the flag as a number, not as a boolean.
    const int negative = c.negative ? 1 : 0;
    // A fixed pattern, independent of the regional display format: 5 March 2024 becomes
    // 03/05/2024. The formulary sheet is handed the date itself instead.
    const QString cutOffText = c.reportDate.toString(QStringLiteral("MM/dd/yyyy"));
    switch (c.kind) {
    case PhysicalCountChoice::Formulary:
        run.file = QStringLiteral("rptPhysicalCount_Formulary.rpt");
        // This kind takes the report date whether or not the cut-off is ticked, and has no
        // separate cut-off file.
        run.values = {c.reportDate, c.locationId, negative};
        break;
    case PhysicalCountChoice::UnitOfMeasure:
        run.file = QStringLiteral("rptPhysicalCountByUOM.rpt");
        run.values = {c.locationId, c.hospitalName, c.hospitalAddress, c.uomCode, negative};
        break;
    case PhysicalCountChoice::None:
        // Five values without a cut-off. With one, the location text and the date follow, which
        // makes seven.
        run.file = c.cutOff ? QStringLiteral("rptPhysicalCountNoneCutOff.rpt")
                            : QStringLiteral("rptPhysicalCountNone.rpt");
        run.values = {c.locationId, QString(), c.hospitalName, c.hospitalAddress, negative};
        if (c.cutOff)
            run.values << c.locationText << cutOffText;
        break;
    case PhysicalCountChoice::Supplier:
        // Five values without a cut-off and six with one, since only the date is added here.
        run.file = c.cutOff ? QStringLiteral("rptPhysicalCountSupplierCutOff.rpt")
                            : QStringLiteral("rptPhysicalCountSupplier.rpt");
        run.values = {c.locationId, c.supplierCode, c.hospitalName, c.hospitalAddress, negative};
        if (c.cutOff)
            run.values << cutOffText;
        break;
    }
    return run;
}

frmMasterInvListDate::frmMasterInvListDate(QWidget *parent)
    : SelectionWindow(QStringLiteral("frmMasterInvListDate"),
                      QStringLiteral("Master Zevororoz List"), parent)
{
    // Has to run first, because cboLocation and cmdOptions are placed in the layout and in the tab
    // order below.
    makeControls(true);
    fraReportType = new QGroupBox(QStringLiteral("Report Type"), this);
    optNone = new QRadioButton(QStringLiteral("None"), fraReportType);
    optNone->setObjectName(QStringLiteral("optNone"));
    optSupplier = new QRadioButton(QStringLiteral("by Supplier"), fraReportType);
    optSupplier->setObjectName(QStringLiteral("optSupplier"));
    optFormulary = new QRadioButton(QStringLiteral("by Formulary"), fraReportType);
    optFormulary->setObjectName(QStringLiteral("optFormulary"));
    optUOM = new QRadioButton(QStringLiteral("by Unit of Measure"), fraReportType);
    optUOM->setObjectName(QStringLiteral("optUOM"));
    {
        auto *l = new QVBoxLayout(fraReportType);
        for (QRadioButton *o : {optNone, optSupplier, optFormulary, optUOM})
            l->addWidget(o);
    }
    chkAllLocations = new QCheckBox(QStringLiteral("All Locations"), this);
    chkAllLocations->setObjectName(QStringLiteral("chkAllLocations"));

    fraSupplier = new QGroupBox(QStringLiteral("Supplier"), this);
    fraSupplier->setObjectName(QStringLiteral("fraSupplier"));
    txtSupplierCode = codeBox(fraSupplier, "txtSupplierCode");
    cmdSearchSupplier = new QPushButton(QStringLiteral("..."), fraSupplier);
    cmdSearchSupplier->setObjectName(QStringLiteral("cmdSearchSupplier"));
    txtSupplierName = codeBox(fraSupplier, "txtSupplierName");
    fraUOM = new QGroupBox(QStringLiteral("Unit of Measure"), this);
    fraUOM->setObjectName(QStringLiteral("fraUOM"));
    txtUOMCode = codeBox(fraUOM, "txtUOMCode");
    cmdSearch = new QPushButton(QStringLiteral("..."), fraUOM);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    txtUOMDesc = codeBox(fraUOM, "txtUOMDesc");
    // Both frames get the same row: a narrow code box, a search button, and a name box that takes
    // the remaining width. The loop copies the pointers, so every widget has to be created before
    // it.
    for (auto [frame, code, button, name] :
         {std::tuple{fraSupplier, txtSupplierCode, cmdSearchSupplier, txtSupplierName},
          std::tuple{fraUOM, txtUOMCode, cmdSearch, txtUOMDesc}}) {
        code->setMaximumWidth(90);
        button->setMaximumWidth(28);
        // Enter in a code box is meant for the search that EnterStarts attaches further down, not
        // for the general key handling.
        EntryKeys::setEnterPassThrough(code);
        auto *l = new QHBoxLayout(frame);
        l->addWidget(code);
        l->addWidget(button);
        l->addWidget(name, 1);
    }
    chkCutOff = new QCheckBox(QStringLiteral("Use cut-off date"), this);
    chkCutOff->setObjectName(QStringLiteral("chkCutOff"));
    Label1_0 = new QLabel(QStringLiteral("Report Date"), this);
    Label1_0->setObjectName(QStringLiteral("Label1_0"));
    dtpReportDate = new QDateTimeEdit(this);
    dtpReportDate->setObjectName(QStringLiteral("dtpReportDate"));
    dtpReportDate->setCalendarPopup(true);
    dtpReportDate->setDisplayFormat(Regional::dateFormat());
    chkNegative = new QCheckBox(QStringLiteral("Negative OnHand"), this);
    chkNegative->setObjectName(QStringLiteral("chkNegative"));
    chkNegative->setVisible(false);

    auto *g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(fraReportType, 0, 0, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("Location"), this), 0, 1);
    g->addWidget(cboLocation, 0, 2, 1, 2);
    g->addWidget(chkAllLocations, 1, 2);
    g->addWidget(chkNegative, 1, 3);
    g->addWidget(chkCutOff, 2, 2);
    g->addWidget(Label1_0, 3, 1);
    g->addWidget(dtpReportDate, 3, 2);
    g->addWidget(fraSupplier, 4, 0, 1, 4);
    g->addWidget(fraUOM, 5, 0, 1, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOptions[0]);
    buttons->addWidget(cmdOptions[1]);
    g->addLayout(buttons, 6, 0, 1, 4);
    QWidget *order[] = {optNone,         optSupplier,     optFormulary,      optUOM,
                        cboLocation,     chkAllLocations, dtpReportDate,     cmdOptions[0],
                        cmdOptions[1],   cmdSearch,       txtUOMCode,        txtUOMDesc,
                        txtSupplierName, txtSupplierCode, cmdSearchSupplier, chkNegative,
                        chkCutOff};
    // Starts at 1 because each step links a control to its predecessor in the array. Changing the
    // tab order means changing the array alone.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // One handler serves all four buttons, since the visible controls depend on which button is
    // checked and not on which was clicked.
    for (QRadioButton *o : {optNone, optSupplier, optFormulary, optUOM})
        connect(o, &QRadioButton::clicked, this, [this, o] {
            // Rebuilds the handler's name from the button: optUOM loses its first three letters
            // and becomes optUOM_Click again, so an error is reported under the right event.
            runEvent(source("opt") + o->objectName().mid(3) + QStringLiteral("_Click"),
                     [this](Proc &) {
                         fraSupplier->setVisible(optSupplier->isChecked());
                         fraUOM->setVisible(optUOM->isChecked());
                         EnableAllLocations();
                     });
        });
    connect(chkCutOff, &QCheckBox::clicked, this, [this] {
        runEvent(source("chkCutOff_Click"), [this](Proc &) { DisplayReportDate(); });
    });
    connect(cmdSearchSupplier, &QPushButton::clicked, this, [this] {
        runEvent(source("cmdSearchSupplier_Click"), [this](Proc &) { cmdSearchSupplier_Click(); });
    });
    connect(cmdSearch, &QPushButton::clicked, this,
            [this] { runEvent(source("cmdSearch_Click"), [this](Proc &) { cmdSearch_Click(); }); });
    // Enter goes through the button's click, so both ways of searching share the same runEvent
    // handling.
    new EnterStarts(txtSupplierCode, [this] { cmdSearchSupplier->click(); });
    new EnterStarts(txtUOMCode, [this] { cmdSearch->click(); });
    // Makes the supplier sheet the initial choice. setChecked does not emit clicked, so the frames
    // are not adjusted until Form_Load does it.
    optSupplier->setChecked(true);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text,
                            {"txtSupplierCode", "txtSupplierName", "txtUOMCode", "txtUOMDesc"});
}

void frmMasterInvListDate::Form_Load()
{
    chkAllLocations->setChecked(false);
    m_location->load(session().connection(), LocationField::NotBothWarehouseAndDispensing);
    dtpReportDate->setDateTime(QDateTime(Clock::today(), QTime(0, 0)));
    // The click handler's work is repeated here because no button has been clicked yet. With the
    // initial choice, the supplier frame shows and the unit frame and "All Locations" are hidden.
    fraSupplier->setVisible(optSupplier->isChecked());
    fraUOM->setVisible(optUOM->isChecked());
    DisplayReportDate();
    EnableAllLocations();
}

void frmMasterInvListDate::EnableAllLocations()
{
    chkAllLocations->setVisible(optNone->isChecked());
}

// The date and its label appear only while the cut-off is ticked; hiding them leaves the chosen
// date in place.
void frmMasterInvListDate::DisplayReportDate()
{
    Label1_0->setVisible(chkCutOff->isChecked());
    dtpReportDate->setVisible(chkCutOff->isChecked());
}

// An empty result stands for all locations. Ticked under "None" it is returned; after a switch to
// "by Supplier" the same tick is passed over and the combo's id is used.
QString frmMasterInvListDate::GetLocationID() const
{
    // The box is offered under "None" only; hidden, a tick left from before counts for nothing.
    if (chkAllLocations->isChecked() && optNone->isChecked())
        return QString();
    return cboLocation->Tag;
}

void frmMasterInvListDate::cmdSearchSupplier_Click()
{
    const std::optional<SupplierChoice> found =
        SearchSupplier(session().connection(), txtSupplierCode->text());
    // Code and name are replaced together. A search without a result clears both, so no name is
    // left beside a code it does not belong to.
    txtSupplierCode->setText(found ? found->SupplierID : QString());
    txtSupplierName->setText(found ? found->SupplierName : QString());
}

void frmMasterInvListDate::cmdSearch_Click()
{
    clsUnitOfMeasure unit;
    // Looks up the typed text; on success the record's own numeric code replaces what was typed,
    // and otherwise both boxes are emptied.
    const bool found = unit.SearchUOM(txtUOMCode->text());
    txtUOMCode->setText(found ? QString::number(unit.Code) : QString());
    txtUOMDesc->setText(found ? unit.Description : QString());
}

void frmMasterInvListDate::run()
{
    PhysicalCountChoice c;
    // Supplier is the fallback, so it needs no test of its own. The buttons share one group box
    // and exclude each other, so the order of the tests does not affect the result.
    c.kind = optFormulary->isChecked() ? PhysicalCountChoice::Formulary
             : optUOM->isChecked()     ? PhysicalCountChoice::UnitOfMeasure
             : optNone->isChecked()    ? PhysicalCountChoice::None
                                       : PhysicalCountChoice::Supplier;
    c.cutOff = chkCutOff->isChecked();
    // Can be the empty all-locations value under "None" only, so the formulary fill below is given
    // the combo's id.
    c.locationId = GetLocationID();
    c.locationText = cboLocation->currentText();
    // Spaces around a typed code are dropped here, as the user may press OK without having
    // searched. The location id is passed as the Tag holds it.
    c.supplierCode = txtSupplierCode->text().trimmed();
    c.uomCode = txtUOMCode->text().trimmed();
    c.negative = chkNegative->isChecked();
    c.reportDate = dtpReportDate->date();
    c.hospitalName = hospital().HospitalName;
    c.hospitalAddress = hospital().HospitalAddress;
    Hourglass busy;
    // A fill that fails says why; no sheet opens on what the table held.
    if (c.kind == PhysicalCountChoice::Formulary &&
        !FillFormularyReport(session().connection(), c.locationId, 2))
        return;
    const SelectionRun how = physicalCountRun(c);
    // The path returned is the report just opened, and the Excel copy is made from that same path.
    const QString path = openSelectionRun(how, kCaption);
    if (hospital().ClientName != kNoExportClient)
        exportToDocuments({DocumentsExport::Excel, QString(), true}, path);
    close();
    // Reads only the local run description, so it does not depend on the window that has just been
    // closed.
    ShowReportViewer(how.groupTree, how.caption, false);
}
