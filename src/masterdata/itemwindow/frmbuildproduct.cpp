/*
 * Drives the item master window: it fills a grid with items page by page, opens the chosen one on
 * a details page, and routes keys, clicks and focus changes to the methods that handle them. The
 * first show runs Form_Load, which reads the switches and user rights, fills the code lists and
 * makes the first list load. From then on strSelectedItemID carries the choice from the grid to
 * the details page, where an empty value means a new item. RefreshData starts a list afresh and
 * readNextPage extends it, sharing m_pageSearch, m_pageOffset and m_moreRows. Turning to a tab is
 * what loads or refocuses its page, so commands change the tab and leave the rest to
 * tabBuildFile_Click.
 */
#include "masterdata/itemwindow/frmbuildproduct.h"

#include "core/errorhandling.h"
#include "core/gridprocedures.h"
#include "core/hospital.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "core/userlog.h"
#include "core/userrights.h"
#include "masterdata/items/procedures.h"
#include "masterdata/itemwindow/itemwindowqueries.h"
#include "platform/base/clock.h"
#include "platform/base/textcase.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/maskedbox.h"
#include "platform/controls/searchbox.h"
#include "platform/db/connection.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/leavecheck.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"
#include "reporting/engine/reportengine.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTabWidget>

namespace
{

// Prefix for the procedure names handed to runEvent and reraiseOnError, so that an error can be
// traced to this window.
const QString kSource = QStringLiteral("prjStockroom.frmBuildProduct.");

// Builds the full name of a procedure: src("Form_Load") gives
// "prjStockroom.frmBuildProduct.Form_Load".
QString src(const char *procedure)
{
    return kSource + QLatin1String(procedure);
}

} // namespace

// The layout comes first because connectEvents uses the widgets it creates. No data is read here:
// the opener can set its connection after construction, and the reading waits for the first show.
// The boxes below are named by strings, so the compiler does not notice when a box is renamed and
// its entry here is not.
frmBuildProduct::frmBuildProduct(QWidget *parent) : QDialog(parent)
{
    buildLayout();
    connectEvents();
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Figure,
                            {"txtPacking", "txtDownTime", "txtMarkupIn", "txtMarkupOut",
                             "txtAverageCost", "txtHMOMarkUpIn", "txtHMOMarkUpOut", "txtVAMarkUpIn",
                             "txtVAMarkUpOut", "txtMWP", "txtMRP", "txtPPMPCost", "txtValue"});
    EntryKeys::declareBoxes(this, EntryKeys::Holds::WholeNumber, {"txtQty"});
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Date, {"txtDueDate"});
    EntryKeys::declareBoxes(
        this, EntryKeys::Holds::Text,
        {"txtCode",        "txtOldItemID",    "txtGLCode",       "txtProductName",
         "txtProductDesc", "txtBrandName",    "txtSupplierName", "txtManufacturerName",
         "txtUOMCode",     "txtUOMDesc",      "txtGroupCode",    "txtGroupDescription",
         "txtGenericName", "txtGenericClass", "txtDOHCode",      "txtIndication",
         "txtRoute",       "txtDosage",       "txtSpecPrec",     "txtAdvReac",
         "txtInteraction", "txtPreg",         "txtPrePostAdv",   "txtReconstitution",
         "txtStability",   "txtStorage",      "txtPreparation",  "txtAdministration",
         "txtMotherCode",  "txtMotherName",   "txtMDRP",         "txtBarCode",
         "txtSearch"});
}

frmBuildProduct::~frmBuildProduct() = default;

// Decides at each call: the connection set by the opener if there is one, otherwise the session's.
// Call it afresh instead of keeping the reference, because done() drops the opener's connection.
Connection &frmBuildProduct::conn() const
{
    return m_conn ? *m_conn : session().connection();
}

// Wires the window once, from the constructor. The choice of signal matters: clicked and activated
// answer the user alone, while toggled also answers a setChecked made by code.
void frmBuildProduct::connectEvents()
{
    // Each lambda copies its index, so one handler serves the whole row of buttons.
    for (int i = 0; i < 5; ++i)
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] { cmdOptions_Click(i); });
    for (int i = 0; i < 4; ++i)
        connect(cmdSearch[i], &QPushButton::clicked, this, [this, i] { cmdSearch_Click(i); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmBuildProduct::cmdCancel_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmBuildProduct::cmdSave_Click);
    connect(cmdPrintBar, &QPushButton::clicked, this, &frmBuildProduct::cmdPrintBar_Click);
    connect(cmdRandBarcode, &QPushButton::clicked, this, &frmBuildProduct::cmdRandBarcode_Click);
    connect(chkSearchALL, &QCheckBox::clicked, this, &frmBuildProduct::chkSearchALL_Click);
    // Makes a handler that reads the list again under the given procedure name. It does nothing
    // before m_loaded is set. The name is kept as a bare pointer, so pass a string literal, which
    // lives as long as the program.
    const auto reload = [this](const char *procedure) {
        return [this, procedure] {
            if (m_loaded)
                runEvent(src(procedure), [this](Proc &) { RefreshData(); });
        };
    };
    // These controls are filters that readNextPage reads afresh for every page. Each of them must
    // restart the list when clicked, or later pages would follow another filter than the rows
    // already shown.
    for (int i = 0; i < 2; ++i) {
        connect(optStat[i], &QRadioButton::clicked, this, reload("optStat_Click"));
        connect(optSorting[i], &QRadioButton::clicked, this, reload("optSorting_Click"));
    }
    connect(chkShowGMAPItems, &QCheckBox::clicked, this, reload("chkShowGMAPItems_Click"));
    connect(chkActive, &QCheckBox::clicked, this, reload("chkActive_Click"));
    connect(chkDisplayMerovan, &QCheckBox::clicked, this, reload("chkDisplayMerovan_Click"));
    // The signal tells the new tab, while the handler takes the one that was left, so m_currentTab
    // remembers it. It is updated before the call, so that a tab change made inside the handler
    // starts from the right value.
    connect(tabBuildFile, &QTabWidget::currentChanged, this, [this](int) {
        const int previous = m_currentTab;
        m_currentTab = tabBuildFile->currentIndex();
        tabBuildFile_Click(previous);
    });
    connect(grdListing, &FlexGrid::RowColChange, this, &frmBuildProduct::grdListing_RowColChange);
    connect(grdListing, &FlexGrid::DblClick, this, &frmBuildProduct::grdListing_DblClick);
    connect(grdListing, &FlexGrid::KeyPress, this, &frmBuildProduct::grdListing_KeyPress);
    // Scrolling the last row into view reads the next page. Testing m_moreRows first spares a
    // query at the true end of the list.
    connect(grdListing, &FlexGrid::Scroll, this, [this] {
        if (m_moreRows && grdListing->RowIsVisible(grdListing->Rows() - 1))
            runEvent(src("grdListing_Scroll"), [this](Proc &) { readNextPage(); });
    });
    // Typed letters are upper case in the search box, as everywhere in the window.
    typeInCapitals(txtSearch);
    // These use toggled so that their handlers also run when code sets the box, for instance when
    // Form_Load or NEW unticks one that was ticked.
    connect(chkHMOB, &QCheckBox::toggled, this, &frmBuildProduct::chkHMOB_Click);
    connect(chkVA, &QCheckBox::toggled, this, &frmBuildProduct::chkVA_Click);
    connect(chkHMO, &QCheckBox::toggled, this, &frmBuildProduct::chkHMO_Click);
    connect(chkMerovan, &QCheckBox::toggled, this, &frmBuildProduct::chkMerovan_Click);
    connect(chkMotherCode, &QCheckBox::toggled, this, &frmBuildProduct::chkMotherCode_Click);
    connect(chkWithContract, &QCheckBox::toggled, this, &frmBuildProduct::chkWithContract_Click);
    connect(chkMedicare, &QCheckBox::toggled, this, &frmBuildProduct::chkMedicare_Click);
    connect(chkNonMedicare, &QCheckBox::toggled, this, &frmBuildProduct::chkNonMedicare_Click);
    // Changing the choice in a radio group emits toggled twice, once for the button going off and
    // once for the one coming on. Only the second counts.
    for (int i = 0; i < 4; ++i)
        connect(optMT[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optMT_Click(i);
        });
    // The value box opens for entry once either kind, amount or percent, has been chosen.
    for (QRadioButton *b : {optAmount, optPercent})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                txtValue->setEnabled(true);
        });
    // activated is not emitted by setCurrentIndex, so clearing the combo in loadCodeLists does not
    // run cboClass_Click.
    connect(cboClass, qOverload<int>(&QComboBox::activated), this,
            &frmBuildProduct::cboClass_Click);

    // Key filters of the page.
    EntryKeys::setNumeric(txtListCost);
    EntryKeys::setNumeric(txtHigh);
    EntryKeys::setNumeric(txtLow);
    // Fixed prices are money, never below 0.
    for (QLineEdit *box : {txtFixedPrice, txtFixedCharge, txtFixedEmp})
        EntryKeys::setFigure(box, 2);
    txtQty->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9A-Za-z]*")), txtQty));
    // The details page previews every key: letters upper case, no apostrophe; its Enter is the
    // window's own (below), so the conventions leave Enter alone.
    EntryKeys::install(frmDetails);
    // Names typed here are looked up as written, O'BRIEN with its apostrophe.
    EntryKeys::setSearchText(txtSupplierCode);
    EntryKeys::setSearchText(txtManufacturer);
    EntryKeys::setEnterPassThrough(frmDetails);
    // The fields' keys only: a key a field leaves goes up through its frames, which must not
    // move the focus on a second time.
    for (QWidget *w : frmDetails->findChildren<QWidget *>())
        if (w->focusPolicy() != Qt::NoFocus)
            w->installEventFilter(this);
    // These two lie outside the loop over the details page and need the filter for their own
    // reasons: the search box for Enter, and the label for mouse clicks, as a QLabel has no
    // clicked signal.
    txtSearch->installEventFilter(this);
    Label1->installEventFilter(this);
    // Leaving for these buttons runs no check, as they cause no validation.
    new LeaveCheck(this, {cmdCancel, cmdOptions[4]},
                   [this](QWidget *old, QWidget *) { return fieldLeft(old); });
}

// ---- Opening and closing

void frmBuildProduct::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    // Set before loading, because a window can receive further show events, for example when it is
    // restored. A second one must not run Form_Load again, and the filter handlers need the flag
    // to work.
    m_loaded = true;
    runEvent(src("Form_Load"), [this](Proc &) { Form_Load(); });
}

// Every ordinary way of closing ends here, since QDialog turns close() into reject() and that into
// done(). An error in writing the user log is ignored so that it cannot keep the window open.
// After this, conn() falls back to the session's connection until another is set. m_loaded stays
// true, so showing the same object again does not repeat Form_Load.
void frmBuildProduct::done(int result)
{
    // Form_Unload: the connection is the opener's; the next opening hands it over again.
    ignoreErrors([] { SaveUserLog(QStringLiteral("Close Master File")); });
    m_conn = nullptr;
    QDialog::done(result);
}

// Runs once, inside the runEvent of showEvent. An error that leaves one of its steps skips the
// steps after it, so the order below also decides how much of the window is ready after a failure.
void frmBuildProduct::Form_Load()
{
    LoadRights();
    clsInvSwitches &sw = hospital().InvSwitches;
    // Loaded ahead of the choices below, which show, hide or enable controls by these switches.
    sw.load(conn());
    const QString &client = hospital().ClientName;
    chkPNF->setVisible(sw.enablePNF());
    frmMWPAndMRP->setVisible(sw.Switch123());
    chkVATExempt->setVisible(sw.Switch106());
    // The route is either picked from a list or typed. Both controls share one label, so exactly
    // one of them is shown. loadCodeLists fills the combo under this same switch.
    if (sw.Switch109()) {
        cboRoute->move(1800 / FlexGrid::TwipsPerPixel, cboRoute->y());
        lblRoute->show();
        txtRoute->hide();
    } else {
        cboRoute->hide();
        lblRoute->show();
        txtRoute->show();
    }
    optMT[2]->show();
    // One client's setting makes this option depend on Switch77; everywhere else it is shown.
    optOT[0]->setVisible(client == QLatin1String("RWJXT") ? sw.Switch77() : true);
    chkPWD->setVisible(client == QLatin1String("ZOV"));
    if (sw.IsGovernment()) {
        cmdRandBarcode->show();
        frameHILOW->show();
        framePPMPCost->show();
    }
    chkPharmaDsc->setVisible(client == QLatin1String("ZTQRX"));
    // Saving is blocked only when both hold: this one client is active and the user lacks the
    // right to save master edits. For any other client the right is not asked for.
    cmdSave->setEnabled(client != QLatin1String("WFKX") || rights().CanSaveEditMaster);
    SaveUserLog(QStringLiteral("Open Master File"));
    WindowRegistry::moveWindow(this, QPoint(1, 1));
    // The list state is emptied before RefreshData runs below, so the first load has no search
    // text.
    strSelectedItemID.clear();
    strSearchText.clear();
    blnHasRecords = false;
    txtMarkupIn->setEnabled(rights().isMasterIPM);
    txtMarkupOut->setEnabled(rights().isMasterOPM);
    txtListCost->setEnabled(rights().isMasterLC);
    txtAverageCost->setEnabled(rights().isMasterAC);
    txtPacking->setEnabled(rights().isMasterPacking);
    dtpExpiry->setValue(Clock::now().date());
    if (client == QLatin1String("RZD")) {
        chkIncludeInMaster->show();
        Frame10->show();
    } else {
        chkSpecial->setVisible(sw.IsPendralHospital());
    }
    loadCodeLists();
    Frame4->setVisible(sw.Switch56());
    RefreshData();
    if (hospital().isMerovanMarkUp) {
        chkDisplayMerovan->show();
        frmMerovan->show();
    }
    chkMedicare->setChecked(false);
    chkNonMedicare->setChecked(false);
    for (QWidget *w :
         {static_cast<QWidget *>(Label2[29]), static_cast<QWidget *>(Label2[30]),
          static_cast<QWidget *>(txtPreparation), static_cast<QWidget *>(txtAdministration)})
        w->setVisible(sw.Switch67());
    // The labels belonging to the two mark-up boxes must be shown and hidden together with them,
    // so both follow the same switch.
    for (int i : {7, 4, 8, 5})
        Label2[i]->setVisible(!sw.Socialize());
    txtMarkupIn->setVisible(!sw.Socialize());
    txtMarkupOut->setVisible(!sw.Socialize());
    lblAntimicrobial->setEnabled(sw.EnableAntimicrobialClass());
    cboAntimicrobialClass->setEnabled(sw.EnableAntimicrobialClass());
    chkExcludeInMarkup->setEnabled(sw.EnableExcludeInAutoMarkup());
    chkUnrestricted->setEnabled(sw.EnableUnrestricted());
    if (client == QLatin1String("PLXRZW")) {
        chkMotherCode->show();
        Frame12->show();
    }
    // The first list load selected the list tab before the buttons knew the rows.
    UpdateBottonStatus(tabBuildFile->currentIndex());
}

// Needs two conditions for each rate group: the switch shows it and the user's right enables it,
// so a user without the right sees the rates but cannot change them through this method. It only
// turns things on and hides or disables nothing. It runs at load and again on NEW and EDIT, so a
// right gained meanwhile takes effect when the next item is opened that way.
void frmBuildProduct::LoadRights()
{
    const clsInvSwitches &sw = hospital().InvSwitches;
    if (sw.Switch103()) {
        chkVA->show();
        frmVA->show();
        if (rights().isVARates) {
            chkVA->setEnabled(true);
            frmVA->setEnabled(true);
        }
    }
    if (sw.Switch104()) {
        chkHMOB->show();
        frmHMOB->show();
        if (rights().isHMORates) {
            chkHMOB->setEnabled(true);
            frmHMOB->setEnabled(true);
        }
    }
}

// Fills the combos of the details page. The class and sub-class lists are wrapped in
// plainBoxAndCarryOn, so trouble with them need not stop the others. The remaining reads are not
// wrapped, and an error thrown by one goes up through Form_Load.
void frmBuildProduct::loadCodeLists()
{
    const clsInvSwitches &sw = hospital().InvSwitches;
    const QString &client = hospital().ClientName;
    plainBoxAndCarryOn([&] {
        cboClass->setRowSource(classificationList(conn()), QStringLiteral("ItemClassificationName"),
                               QStringLiteral("ItemClassificationName"));
    });
    cboCategory->setRowSource(categoryList(conn(), client == QLatin1String("QZKWJ")),
                              QStringLiteral("ItemCategory"), QStringLiteral("ItemCategory"));
    plainBoxAndCarryOn([&] {
        cboSubClass->setRowSource(subClassList(conn()), QStringLiteral("SubClassDesc"),
                                  QStringLiteral("SubClassDesc"));
    });
    if (sw.Switch109())
        cboRoute->setRowSource(routeList(conn()), QStringLiteral("RouteName"),
                               QStringLiteral("RouteName"));
    cboAntibioticClass->setRowSource(antibioticClassList(conn()), QStringLiteral("AntibioticClass"),
                                     QStringLiteral("AntibioticClass"));
    // Two different columns are passed here, the name and the ID, where the other lists give the
    // same column twice.
    if (sw.EnableAntimicrobialClass())
        cboAntimicrobialClass->setRowSource(antimicrobialClassList(conn()),
                                            QStringLiteral("AntimicrobialClass"),
                                            QStringLiteral("AntimicrobialClassID"));
    cboKitType->setRowSource(kitTypeList(conn()), QStringLiteral("Kit"), QStringLiteral("Kit"));
    cboPrescription->setRowSource(prescriptionList(conn()), QStringLiteral("Prescription"),
                                  QStringLiteral("Prescription"));
    // Leaves every combo without a choice, so that the first entry of a list is not taken for
    // something the user picked.
    for (DataCombo *c : {cboClass, cboCategory, cboSubClass, cboRoute, cboAntibioticClass,
                         cboAntimicrobialClass, cboKitType, cboPrescription})
        c->setCurrentIndex(-1);
}

// ---- The list

void frmBuildProduct::RefreshData()
{
    Hourglass busy;
    // The text is copied because strSearchText is emptied below, while later pages still have to
    // search for the same thing.
    m_pageSearch = textcase::upper(strSearchText.trimmed());
    m_pageOffset = 0;
    m_moreRows = false;
    // Painting is held back while the grid is emptied and refilled.
    grdListing->setRedraw(false);
    grdListing->Clear();
    // One row, the header, is left. That is how readNextPage recognises a first page and binds the
    // data instead of adding rows.
    grdListing->setRows(1);
    readNextPage();
    grdListing->setRedraw(true);
    // The header counts as a row, so items exist only when there is more than one.
    blnHasRecords = grdListing->Rows() > 1;
    grdListing->setEnabled(blnHasRecords);
    if (blnHasRecords) {
        // The first item is selected at once, giving EDIT a target. With no rows the old code
        // stays in strSelectedItemID, but UpdateBottonStatus then disables EDIT and the details
        // tab.
        grdListing->setRow(1);
        strSelectedItemID = grdListing->TextMatrix(1, 0);
    }
    // The text serves one load. A later refresh or filter click therefore lists without it unless
    // a new search has been entered.
    strSearchText.clear();
    // The buttons follow the rows at once, so that EDIT never opens an item no longer listed.
    if (tabBuildFile->currentIndex() == 0)
        UpdateBottonStatus(0);
    // From the details page this fires the tab handler, which updates the buttons and the focus.
    // On the list page the tab does not change and nothing fires, which is why the buttons were
    // updated directly above.
    selectTab(0);
}

// Leaves out the header row; the lower bound of 0 covers a grid that has no rows at all.
int frmBuildProduct::listedRows() const
{
    return qMax(0, grdListing->Rows() - 1);
}

// Reads from the start of the list up to the end of the wanted page and shows the part not yet
// shown. Rows are matched by position alone, so it depends on the query returning the same order
// each time.
void frmBuildProduct::readNextPage()
{
    const QString &client = hospital().ClientName;
    ItemListFilter f;
    f.byDescription = optSorting[1]->isChecked();
    f.searchText = m_pageSearch;
    if (client == QLatin1String("NBCQTRVL")) {
        // In this client's window chkActive alone governs the status: unticked asks for status 0,
        // ticked leaves the filter's status at its default. chkSearchALL and the status buttons
        // are not looked at.
        if (!chkActive->isChecked())
            f.status = 0;
        f.merovanOnly = chkDisplayMerovan->isChecked();
    } else if (!chkSearchALL->isChecked()) {
        // The first button asks for status 0, the other for 1. With chkSearchALL ticked this
        // branch is skipped and neither status nor G-Map narrows the list.
        f.status = optStat[0]->isChecked() ? 0 : 1;
        f.gmapOnly = chkShowGMAPItems->isChecked();
    }
    // The list reads the rows it shows and one more, which tells whether more follow; each
    // further page is read as the user scrolls to the end of the rows read.
    f.maxRows = m_pageOffset + kPageRows + 1;
    const Recordset rows = itemMasterList(conn(), f);
    // With pages of 500, the second call has offset 500 and asks for 1001 rows. If 1001 come back,
    // more follow and rows 500 to 999 are added. If 730 come back, nothing follows and rows 500 to
    // 729 are added.
    m_moreRows = rows.RecordCount() > m_pageOffset + kPageRows;
    const int end = qMin(rows.RecordCount(), m_pageOffset + kPageRows);
    const int first = m_pageOffset;
    // The offset does not move back when the query now returns fewer rows than were already shown;
    // in that case nothing is added.
    m_pageOffset = qMax(m_pageOffset, end);
    if (end <= first)
        return;
    // First page: the rows are copied into a recordset with the same fields, without the extra
    // row, and bound to the grid. The column titles that formatGrid looks up exist only after
    // that.
    if (grdListing->Rows() <= 1) {
        Recordset page(rows.fields());
        for (int i = first; i < end; ++i)
            page.appendRow(rows.rows()[i]);
        grdListing->setDataSource(page);
        formatGrid();
        return;
    }
    // Remembers the painting state and puts it back at the end, so that a caller that has switched
    // painting off keeps it off.
    const bool redraw = grdListing->Redraw();
    grdListing->setRedraw(false);
    for (int i = first; i < end; ++i) {
        QStringList cells;
        for (const QVariant &v : rows.rows()[i])
            cells << FlexGrid::valueText(v);
        // AddItem takes a whole row as one string with its cells separated by tabs.
        grdListing->AddItem(cells.join(QLatin1Char('\t')));
    }
    // The added rows hold plain values, so the amount format has to be applied again.
    FormatDisplayAmount(*grdListing, QStringLiteral("ListCost"));
    grdListing->setRedraw(redraw);
}

// Finds columns by their header text, not by position, so a query may return them in another
// order. The text here must match the field names that the query gives.
void frmBuildProduct::formatGrid()
{
    // The first column is widened only when it really is the code; the first test guards against
    // reading a header from a grid without columns.
    if (grdListing->Cols() > 0 &&
        grdListing->TextMatrix(0, 0).compare(QLatin1String("Code"), Qt::CaseInsensitive) == 0)
        grdListing->setColWidth(0, 1000);
    const struct {
        const char *header;
        int width;
    } widths[] = {{"BrandName", 1500},          {"Generic Name", 3000},
                  {"Product Name", 6000},       {"Description", 2000},
                  {"Supplier", 3000},           {"In-Patient Markup", 3000},
                  {"Out-Patient Markup", 3000}, {"Packing", 800},
                  {"ListCost", 2000},           {"ItemClassificationName", 3000},
                  {"ExpiryDate", 2000}};
    for (const auto &w : widths) {
        if (QLatin1String(w.header) == QLatin1String("ListCost"))
            FormatDisplayAmount(*grdListing, QStringLiteral("ListCost"));
        SetColWidth(*grdListing, QLatin1String(w.header), w.width);
    }
}

// While the box is ticked the status and G-Map controls have no effect on the list, so they are
// disabled to show it. The list is then read again under the new setting.
void frmBuildProduct::chkSearchALL_Click()
{
    runEvent(src("chkSearchALL_Click"), [this](Proc &) {
        const bool all = chkSearchALL->isChecked();
        for (QWidget *w :
             {static_cast<QWidget *>(frameStatus), static_cast<QWidget *>(optStat[0]),
              static_cast<QWidget *>(optStat[1]), static_cast<QWidget *>(chkShowGMAPItems)})
            w->setEnabled(!all);
        RefreshData();
    });
}

void frmBuildProduct::txtSearch_KeyPress(int &KeyAscii)
{
    runEvent(src("txtSearch_KeyPress"), [&](Proc &) {
        // 13 is the Enter key. Other keys leave the list alone, so the search runs once the text
        // is complete.
        if (KeyAscii != 13)
            return;
        QString text = txtSearch->text();
        // Lets a scanned barcode serve as a search: the lookup's result replaces the text in the
        // box and becomes the search text.
        const QString code = GetItemIDByBarcode(conn(), text);
        txtSearch->setText(code);
        strSearchText = code;
        RefreshData();
        // The grid is disabled when nothing was found, and the focus then stays in the search box
        // for another try.
        if (grdListing->isEnabled() && grdListing->isVisible())
            grdListing->view()->setFocus();
    });
}

void frmBuildProduct::Label1_Click()
{
    if (txtSearch->isEnabled())
        txtSearch->setFocus();
}

// Keeps strSelectedItemID in step with the current row. Row 0 is the header and is passed over.
// UpdateBottonStatus disables the grid while the details are in front, so a row change then cannot
// swap the item being edited.
void frmBuildProduct::grdListing_RowColChange()
{
    if (grdListing->isEnabled() && grdListing->Row() > 0)
        strSelectedItemID = grdListing->TextMatrix(grdListing->Row(), 0);
    // Reaching the last row read brings the next page.
    if (m_moreRows && grdListing->Row() >= grdListing->Rows() - 1)
        runEvent(src("grdListing_RowColChange"), [this](Proc &) { readNextPage(); });
}

// A double click does the same as the EDIT button.
void frmBuildProduct::grdListing_DblClick()
{
    cmdOptions_Click(1);
}

// Enter opens the current item. A letter or digit begins a new search: typing p puts P in the
// search box, replaces what was there and moves the focus, so the following keys continue the
// word. The search itself waits for Enter in that box.
void frmBuildProduct::grdListing_KeyPress(int &KeyAscii)
{
    runEvent(src("grdListing_KeyPress"), [&](Proc &) {
        if (KeyAscii == 13) {
            cmdOptions_Click(1);
            return;
        }
        const QChar ch = QChar(KeyAscii).toUpper();
        if ((ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) || ch.isDigit()) {
            txtSearch->setText(QString(ch));
            txtSearch->setCursorPosition(1);
            txtSearch->setFocus();
        }
    });
}

// ---- Commands and pages

void frmBuildProduct::cmdOptions_Click(int index)
{
    runEvent(src("cmdOptions_Click"), [&](Proc &) {
        switch (index) {
        // NEW: emptying the selected code is what makes tabBuildFile_Click load a blank item.
        case 0:
            LoadRights();
            strSelectedItemID.clear();
            fraMedicare->setEnabled(true);
            chkMotherCode->setChecked(false);
            txtMotherCode->clear();
            txtMotherName->clear();
            // A new item is shown afresh even when the details page is already in front.
            if (tabBuildFile->currentIndex() == 1)
                tabBuildFile_Click(1);
            else
                selectTab(1);
            break;
        case 1:
            LoadRights();
            // The code is read from the grid again because NEW empties strSelectedItemID. After
            // NEW and then CANCEL the current row has not changed, so no row event would have
            // restored it.
            if (grdListing->isEnabled() && grdListing->Row() > 0)
                strSelectedItemID = grdListing->TextMatrix(grdListing->Row(), 0);
            fraMedicare->setEnabled(true);
            selectTab(1);
            break;
        case 2:
            RefreshData();
            break;
        case 3: {
            // The braces of this case bound the hourglass, which ends with them.
            Hourglass busy;
            // With chkSearchALL ticked, status and G-Map are passed empty. Otherwise status is "0"
            // or "1" by the buttons, and G-Map is "0" or "1" only when Switch63 is on.
            const bool all = chkSearchALL->isChecked();
            const QString status = all                       ? QString()
                                   : optStat[0]->isChecked() ? QStringLiteral("0")
                                                             : QStringLiteral("1");
            const bool byCode = !optSorting[1]->isChecked();
            const QString gmap =
                hospital().InvSwitches.Switch63() && !all
                    ? (chkShowGMAPItems->isChecked() ? QStringLiteral("1") : QStringLiteral("0"))
                    : QString();
            OpenMainReport(GetReportPath(QStringLiteral("rptInventMaster.rpt")),
                           {status, byCode, textcase::upper(strSearchText.trimmed()), gmap});
            ShowReportViewer(false, QStringLiteral("Zevororoz Master File"), false);
            break;
        }
        // close() leads to done(), which logs the closing and lets go of the connection.
        case 4:
            close();
            break;
        default:
            break;
        }
    });
}

// Changing to another tab fires currentChanged and so runs tabBuildFile_Click. Asking for the tab
// already in front fires nothing, so callers that need a reload in that case must call the handler
// themselves.
void frmBuildProduct::selectTab(int tab)
{
    tabBuildFile->setCurrentIndex(tab);
}

// Goes back to the list without saving and without reading it again. What was typed is dropped
// when the details page is next loaded.
void frmBuildProduct::cmdCancel_Click()
{
    runEvent(src("cmdCancel_Click"), [this](Proc &) { selectTab(0); });
}

// Ignores the tab that was left and works from the one now in front.
void frmBuildProduct::tabBuildFile_Click(int)
{
    runEvent(src("tabBuildFile_Click"), [this](Proc &) {
        const int tab = tabBuildFile->currentIndex();
        // Comes first because it enables frmDetails. Until then every field inside counts as
        // disabled, and the product name could not take the focus.
        UpdateBottonStatus(tab);
        if (tab == 1) {
            // The item is read on every turn to this page, so it shows the stored values and not
            // what an earlier visit left behind.
            LoadData(strSelectedItemID);
            if (txtProductName->isEnabled() && txtProductName->isVisible())
                txtProductName->setFocus();
            // Runs after LoadData, so for the controls it covers this setting has the last word.
            DisableControl(!m_supplierOnly);
        } else if (grdListing->isEnabled() && grdListing->isVisible()) {
            grdListing->view()->setFocus();
        }
    });
}

// Sets what can be used on each page. The list page has the grid, the order and the commands, and
// the details page has its fields. It relies on blnHasRecords, so that must be up to date before
// the call.
void frmBuildProduct::UpdateBottonStatus(int tab)
{
    const bool list = tab == 0;
    grdListing->setEnabled(list && blnHasRecords);
    cmdOptions[0]->setEnabled(list);
    // EDIT, REFRESH and PRINT need listed rows. NEW does not, and after an empty result a new
    // search or a filter click still reads the list again.
    for (int i : {1, 2, 3})
        cmdOptions[i]->setEnabled(list && blnHasRecords);
    // Without rows the user cannot turn to the details of an item that is no longer listed. While
    // the details are in front, their tab is left as it is.
    if (list)
        tabBuildFile->setTabEnabled(1, blnHasRecords);
    frmDetails->setEnabled(!list);
    fraSorting->setEnabled(list);
    chkActive->setEnabled(list);
}

// The argument works opposite to the name: true enables the controls and false locks them.
// tabBuildFile_Click passes false for a supplier-only window, where the supplier code stays open
// because it is not in this list.
void frmBuildProduct::DisableControl(bool blnDisable)
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             txtGLCode,  txtProductName, txtProductDesc, txtManufacturer, cmdSearch[2],
             txtPacking, txtUOMCode,     cmdSearch[1],   txtDownTime,     txtBarCode,
             cboClass,   cboCategory,    optStatus[1],   optStatus[0],    chkLOT,
             chkBP,      chkSD,          chkEndorse,     chkMerovan,      chkHMO})
        w->setEnabled(blnDisable);
}

void frmBuildProduct::cmdSearch_Click(int index)
{
    runEvent(src("cmdSearch_Click"), [&](Proc &) {
        blnSearchClicked = true;
        // The order must match both the cmdSearch buttons and the numbers codeFieldCheck takes: 0
        // supplier, 1 unit of measure, 2 manufacturer, 3 group.
        QLineEdit *boxes[] = {txtSupplierCode, txtUOMCode, txtManufacturer, txtGroupCode};
        QLineEdit *box = boxes[index];
        if (box->isVisible() && box->isEnabled())
            box->setFocus();
        // Moving on runs the box's check, which lists every row for the flag set here. A box
        // that cannot take the focus is checked at once.
        if (!box->hasFocus()) {
            codeFieldCheck(index);
            return;
        }
        // While this is set fieldLeft accepts at once, so moving the focus below does not run the
        // same check, and its list, a second time.
        m_searching = true;
        const bool accepted = codeFieldCheck(index);
        // A refused entry keeps the focus in the box so that the user can correct it.
        if (accepted)
            focusNextChild();
        m_searching = false;
    });
}

// ---- Reports and barcodes

void frmBuildProduct::cmdPrintBar_Click()
{
    runEvent(src("cmdPrintBar_Click"), [this](Proc &) {
        Hourglass busy;
        // Takes the texts as they stand on the page, so changes not yet saved are printed too.
        OpenMainReport(GetReportPath(QStringLiteral("rptBinCard.rpt")),
                       {txtProductName->text() + QLatin1Char(' ') + txtProductDesc->text(),
                        txtGenericName->text(), txtBarCode->text()});
        ShowReportViewer(false, QStringLiteral("Item Barcode"), false);
    });
}

// Keeps a barcode that is already filled in and not used by another item. Otherwise it draws new
// ones until one is free: the four digits of the year and twelve random digits, 16 in all, such as
// 2031 followed by 004718259360.
void frmBuildProduct::cmdRandBarcode_Click()
{
    runEvent(src("cmdRandBarcode_Click"), [this](Proc &) {
        const QString year = QString::number(Clock::now().date().year()).rightJustified(4, '0');
        QString b = txtBarCode->text();
        // The blank test comes first, so an empty box goes straight to drawing a number without a
        // query.
        while (b.trimmed().isEmpty() || checkBarCode(b)) {
            QString digits;
            for (int i = 0; i < 12; ++i)
                digits += QChar('0' + QRandomGenerator::global()->bounded(10));
            b = year + digits;
        }
        txtBarCode->setText(b);
    });
}

// Passes the page's own item code along, so that an item's own barcode is not reported as taken.
// An error is raised again for the caller, because returning false would read as a free barcode.
bool frmBuildProduct::checkBarCode(const QString &barcode)
{
    bool used = false;
    reraiseOnError(src("checkBarCode"),
                   [&](Proc &) { used = barcodeUsedElsewhere(conn(), barcode, txtCode->text()); });
    return used;
}

// Compares five fields with surrounding blanks removed, so that a stray space does not make a
// duplicate look like a new item. Errors are raised again, as in checkBarCode.
bool frmBuildProduct::itemExists()
{
    bool exists = false;
    reraiseOnError(src("itemExists"), [&](Proc &) {
        exists = sameItemExists(conn(), txtCode->text().trimmed(), txtProductName->text().trimmed(),
                                txtProductDesc->text().trimmed(), txtBrandName->text().trimmed(),
                                txtSupplierCode->text().trimmed());
    });
    return exists;
}

// ---- Field checks when the focus moves on

bool frmBuildProduct::fieldLeft(QWidget *old)
{
    // A search button checks its box itself before it moves the focus on.
    if (m_searching)
        return true;
    // Hands the field being left to its own check, whose answer decides whether the focus may go.
    // A new check needs an entry here, or it will not run when the focus moves. The field must not
    // be null, as its parent is read further down.
    if (old == txtDownTime)
        return txtDownTime_Validate();
    if (old == txtMarkupIn)
        return txtMarkupIn_Validate();
    if (old == txtMarkupOut)
        return txtMarkupOut_Validate();
    if (old == txtListCost)
        return txtListCost_Validate();
    if (old == txtPacking)
        return txtPacking_Validate();
    if (old == txtValue)
        return txtValue_Validate();
    if (old == txtMDRP)
        return txtMDRP_Validate();
    // The date box is made of parts, and the focus may sit on a widget inside it, so the parent is
    // compared as well.
    if (old == dtpExpiry || old->parentWidget() == dtpExpiry)
        return dtpExpiry_Validate();
    if (old == txtSupplierCode)
        return txtSupplierCode_Validate();
    if (old == txtManufacturer)
        return txtManufacturer_Validate();
    if (old == txtUOMCode)
        return txtUOMCode_Validate();
    if (old == txtGroupCode)
        return txtGroupCode_Validate();
    // Fields without a check can be left freely.
    return true;
}

// ---- Keyboard

void frmBuildProduct::keyPressEvent(QKeyEvent *event)
{
    // A child window of the main window: Escape does not close it as it would a dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Sees events before the widget does: returning true swallows the event, and passing it on lets
// the widget have it as well.
bool frmBuildProduct::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched == Label1) {
        Label1_Click();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == txtSearch) {
        // Enter is swallowed after the search, since QDialog would otherwise take it as a press of
        // its default button.
        if (enter) {
            int code = 13;
            txtSearch_KeyPress(code);
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    // In the fields of the details page Escape has no effect at all.
    if (key->key() == Qt::Key_Escape)
        return true;
    // Keys without text, such as the arrows, do not count as typing. The key itself still goes on
    // to the box.
    if (watched == txtDOHCode && !key->text().isEmpty())
        txtDOHCode_KeyPress();
    // Enter on a button is left to the button, and on the list page it does not move the focus.
    if (!enter || qobject_cast<QPushButton *>(watched) || tabBuildFile->currentIndex() != 1)
        return QDialog::eventFilter(watched, event);
    // Runs before the test for an empty mother code below, so what it leaves in the box decides
    // whether the focus moves on.
    if (watched == txtMotherCode)
        txtMotherCode_Enter();
    if (watched == txtAverageCost)
        focusNextChild();
    // Enter moves on only while no mother item is typed: the mother code box keeps it.
    if (txtMotherCode->text().isEmpty())
        focusNextChild();
    return QDialog::eventFilter(watched, event);
}
