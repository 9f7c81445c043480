/*
 * Asks for a location, and for a cabinet or an item, then opens the matching stock sheets. The
 * constructors build the controls, Form_Load fills the lists, and run() turns the controls into
 * SelectionRuns, opens them under a busy pointer, offers the export, closes the window and shows
 * the viewer. The report type is 0 until the caller sets it, and a type the window does not serve
 * ends in finish() with an empty run. In the item window, leaving the code box and clicking the
 * search button go through the same check.
 */
#include "purchasereports/sheetwindows.h"

#include "platform/forms/entrykeys.h"

#include "platform/controls/regional.h"
#include "platform/forms/leavecheck.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/session.h"
#include "inventoryreports/documentsexport.h"
#include "inventoryreports/locationfield.h"
#include "masterdata/itemlocation/clsitem.h"
#include "masterdata/items/clsitemmaster.h"
#include "platform/controls/datacombo.h"
#include "platform/db/procedures.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "purchasereports/selectionparts.h"
#include "purchasereports/sheetruns.h"
#include "reporting/engine/reportengine.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

const QString kLedgerCaption = QStringLiteral("Purchase Subsidiary Ledger");

// The object name has to equal the one given to EntryKeys::declareBoxes, which refers to the boxes
// by name.
QLineEdit *lineEdit(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// The borderless period panel both windows carry for their callers to hide.
QFrame *periodPanel(QWidget *parent, QDateTimeEdit *&start, QDateTimeEdit *&end,
                    QGridLayout *&layout)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::NoFrame);
    start = datePicker(frame, "dpStart", Regional::dateFormat());
    end = datePicker(frame, "dpEnd", Regional::dateFormat());
    start->setDate(loginDay());
    end->setDate(loginDay());
    // The layout is handed back with row 0 empty: the supplier window puts its supplier row there,
    // above the period in row 1.
    layout = new QGridLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Report Period"), frame), 1, 0);
    auto *dates = new QHBoxLayout;
    dates->addWidget(start);
    dates->addWidget(new QLabel(QStringLiteral("to"), frame));
    dates->addWidget(end);
    layout->addLayout(dates, 1, 1);
    return frame;
}

QHBoxLayout *buttonRow(const std::array<QPushButton *, 2> &buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(buttons[0]);
    row->addWidget(buttons[1]);
    return row;
}

// The Excel copy the "GVK" hospital is offered of the report just opened.
void offerExport(const QString &path)
{
    // For other hospitals the path goes unused and nothing is offered.
    if (hospital().ClientName == QLatin1String("GVK"))
        exportToDocuments({DocumentsExport::Excel, QString(), true}, path);
}

} // namespace

// ---------------------------------------------------------------- sheets, cabinet and MAI

frmPurchaseLedger_Supplier2::frmPurchaseLedger_Supplier2(QWidget *parent)
    : SelectionWindow(QStringLiteral("frmPurchaseLedger_Supplier2"), kLedgerCaption, parent)
{
    // This comes before the layouts below, which place the inherited location combo and the two
    // buttons.
    makeControls(true);
    QGridLayout *panel = nullptr;
    Frame1 = periodPanel(this, dpStart, dpEnd, panel);
    // The supplier boxes are children of Frame1, so hiding that frame hides them together with the
    // period.
    txtSupplierCode = lineEdit("txtSupplierCode", Frame1);
    txtSupplierCode->setMaximumWidth(70);
    txtSupplierName = lineEdit("txtSupplierName", Frame1);
    txtSupplierName->setReadOnly(true);
    auto *supplier = new QHBoxLayout;
    supplier->addWidget(txtSupplierCode);
    supplier->addWidget(txtSupplierName, 1);
    panel->addWidget(new QLabel(QStringLiteral("Supplier"), Frame1), 0, 0);
    panel->addLayout(supplier, 0, 1);

    Frame2 = group("Select Cabinet", "Frame2", this);
    cboCabinet = dataCombo("cboCabinet", Frame2);
    // A pick list: the code behind the blanks stays out of sight.
    cboCabinet->setEditable(false);
    chkAll = checkBox("All ", "chkAll", Frame2);
    auto *cl = new QGridLayout(Frame2);
    cl->addWidget(new QLabel(QStringLiteral("Cabinet Location"), Frame2), 0, 0);
    cl->addWidget(cboCabinet, 0, 1);
    cl->addWidget(chkAll, 1, 1);
    // The hidden state is more than looks: run() asks for a cabinet just when this frame is not
    // hidden.
    Frame2->setVisible(false);

    auto *v = new QVBoxLayout(this);
    // A fixed size constraint makes the window follow its layout, so it shrinks or grows when a
    // caller hides Frame1 or shows Frame2.
    v->setSizeConstraint(QLayout::SetFixedSize);
    v->addWidget(Frame1);
    auto *location = new QHBoxLayout;
    location->addWidget(new QLabel(QStringLiteral("Location"), this));
    location->addWidget(cboLocation, 1);
    v->addLayout(location);
    v->addWidget(Frame2);
    v->addLayout(buttonRow(cmdOptions));
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSupplierCode", "txtSupplierName"});
}

void frmPurchaseLedger_Supplier2::Form_Load()
{
    // The list is the same for every report type: the caller sets the type after the load.
    m_location->load(session().connection(), LocationField::NotWarehouse);
    LoadCabinet();
}

// Clears the combo's Tag first, so a key from an earlier load does not stay behind. When the
// procedure returns no rows, the combo keeps the row source it had.
void frmPurchaseLedger_Supplier2::LoadCabinet()
{
    cboCabinet->Tag.clear();
    ProcedureCall call(session().connection(), {});
    const Recordset rows = ProcedureRegistry::call(QStringLiteral("sp_Inv_LoadList_Cabinet"), call);
    if (rows.RecordCount() > 0)
        cboCabinet->setRowSource(rows, QStringLiteral("CabinetName"), QStringLiteral("CabinetID"));
}

// Checks the cabinet if one is asked for, then opens the type's reports in order. A refused check
// returns with the window still open and nothing opened.
void frmPurchaseLedger_Supplier2::run()
{
    SheetChoice choice{cboLocation->Tag, cboLocation->currentText(), QString()};
    // isHidden() tells whether the frame itself was hidden; isVisible() would also be false
    // whenever the window around it is not on screen.
    if (!Frame2->isHidden()) {
        // The leading :: reaches the function that cuts the key out of an entry. Without it the
        // name would find the member cabinetKey(), which takes no argument.
        const QString key = ::cabinetKey(cboCabinet->currentText());
        // An empty key means every cabinet to the report, so an empty pick without "All" is
        // stopped here instead of passing as that.
        if (key.isEmpty() && !chkAll->isChecked()) {
            Msg::information(QStringLiteral("Please select cabinet..."), QStringLiteral("Message"));
            return;
        }
        // A ticked "All" wins over a cabinet still selected in the list.
        choice.cabinetKey = chkAll->isChecked() ? QString() : key;
    }
    // Stored once the check has passed, so a refused OK leaves the key of the one before.
    m_cabinetKey = choice.cabinetKey;
    const QList<SelectionRun> runs = sheetRuns(m_reportType, choice);
    // sheetRuns gives no runs for types other than 3 to 6.
    if (runs.isEmpty()) {
        finish(SelectionRun(), windowTitle());
        return;
    }
    QString path;
    {
        // The inner block ends the busy pointer before the export is offered and the last report
        // is shown.
        Hourglass busy;
        // The MAI report is shown at once; its graph follows it as the current report.
        for (qsizetype i = 0; i + 1 < runs.size(); ++i) {
            // With the two MAI runs this body runs once, for i = 0. With a single run 0 + 1 < 1 is
            // false and it is skipped.
            openSelectionRun(runs[i], windowTitle());
            ShowReportViewer(runs[i].groupTree, runs[i].caption, false);
        }
        // The path comes from the last run alone, so for type 6 the export offered is that of the
        // graph.
        path = openSelectionRun(runs.last(), windowTitle());
    }
    offerExport(path);
    // The window closes before the viewer opens. The runs are held in a local list, so the viewer
    // call reads nothing from the window.
    close();
    ShowReportViewer(runs.last().groupTree, runs.last().caption, false);
}

// ---------------------------------------------------------------- perpetual sheet

frmPurchaseLedger_Item2::frmPurchaseLedger_Item2(QWidget *parent)
    : SelectionWindow(QStringLiteral("frmPurchaseLedger_Item2"), kLedgerCaption, parent)
{
    makeControls(true);
    QGridLayout *panel = nullptr;
    Frame1 = periodPanel(this, dpStart, dpEnd, panel);
    txtItemCode = lineEdit("txtItemCode", this);
    txtItemCode->setMaximumWidth(110);
    cmdSearch = new QPushButton(QStringLiteral("..."), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setMaximumWidth(28);
    // A click checks the code where it stands; taking the focus would check it twice.
    cmdSearch->setFocusPolicy(Qt::NoFocus);
    txtItemName = lineEdit("txtItemName", this);
    txtItemName->setReadOnly(true);
    // Tab passes over the name, which is filled by the item check and not by typing.
    txtItemName->setFocusPolicy(Qt::NoFocus);
    txtItemName->setMinimumWidth(260);

    auto *g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(Frame1, 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Item"), this), 1, 0);
    auto *item = new QHBoxLayout;
    item->addWidget(txtItemCode);
    item->addWidget(cmdSearch);
    item->addWidget(txtItemName, 1);
    g->addLayout(item, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Location"), this), 2, 0);
    g->addWidget(cboLocation, 2, 1);
    g->addLayout(buttonRow(cmdOptions), 3, 0, 1, 2);
    // Qt's tab order follows creation unless told otherwise, and the inherited controls were made
    // before the code box; these calls put the code first.
    setTabOrder(txtItemCode, cboLocation);
    setTabOrder(cboLocation, cmdOptions[0]);

    connect(cmdSearch, &QPushButton::clicked, this, &frmPurchaseLedger_Item2::cmdSearch_Click);
    // Leaving for Cancel checks nothing.
    new LeaveCheck(this, {cmdOptions[1]}, [this](QWidget *old, QWidget *) {
        // Leaving another control passes at once; leaving the code box passes only if the code
        // does.
        return old != txtItemCode || itemCodeLeft();
    });
    // Sends the box's events through eventFilter, which selects its text on focus.
    txtItemCode->installEventFilter(this);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtItemCode", "txtItemName"});
}

void frmPurchaseLedger_Item2::Form_Load()
{
    m_location->load(session().connection(), LocationField::NotBothWarehouseAndDispensing);
}

bool frmPurchaseLedger_Item2::eventFilter(QObject *watched, QEvent *event)
{
    // The selection waits for the event loop because a mouse press that brings the focus goes on
    // to place the cursor, which would undo a selection made now. With the box as the timer's
    // context, nothing runs if it is destroyed first. The event itself still goes on to the base
    // class.
    if (watched == txtItemCode && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtItemCode, [this] { txtItemCode->selectAll(); });
    return SelectionWindow::eventFilter(watched, event);
}

bool frmPurchaseLedger_Item2::itemCodeLeft()
{
    // Enter moves on like Tab, so leaving the box is where the code is checked.
    bool passed = true;
    // `passed` changes only when the check returns. If the check is cut short inside runEvent, the
    // result stays true.
    runEvent(source("txtItemCode_Validate"), [&](Proc &) { passed = txtItemCode_Validate(); });
    return passed;
}

bool frmPurchaseLedger_Item2::txtItemCode_Validate()
{
    if (txtItemCode->text().trimmed().isEmpty()) {
        txtItemName->clear();
        return true;
    }
    clsItem item;
    item.ActiveConnection = &session().connection();
    // The location goes in both as shown text and as key, so the item is looked up for the
    // location chosen at this moment. When nothing is chosen the boxes stay as they were.
    if (!item.SearchItem(txtItemCode->text(), cboLocation->currentText(), cboLocation->Tag, false,
                         QString()))
        return false;
    // The item's own id replaces what was typed, so run() reads the id from the box.
    txtItemCode->setText(item.ItemID);
    txtItemName->setText(item.ItemMaster().ItemName);
    return true;
}

void frmPurchaseLedger_Item2::cmdSearch_Click()
{
    // The result is dropped: a click moves no focus, so there is no leaving to allow or hold back.
    runEvent(source("cmdSearch_Click"), [this](Proc &) { txtItemCode_Validate(); });
}

void frmPurchaseLedger_Item2::run()
{
    if (m_reportType != 2) {
        finish(SelectionRun(), windowTitle());
        return;
    }
    // Code and location are read into the run before the window closes.
    const SelectionRun sheet = perpetualSheetRun(txtItemCode->text(), cboLocation->Tag);
    QString path;
    {
        Hourglass busy;
        path = openSelectionRun(sheet, windowTitle());
    }
    m_searchItem = false;
    offerExport(path);
    close();
    ShowReportViewer(sheet.groupTree, sheet.caption, false);
}

// Clears the flag before the base class ends the window, so it does not carry over to the next
// showing.
void frmPurchaseLedger_Item2::done(int result)
{
    m_searchItem = false;
    SelectionWindow::done(result);
}
