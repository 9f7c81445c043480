/*
 * Lists items with their suppliers a page at a time and, on a second tab, shows one item's
 * details, where its supplier can be changed. The first show, a search, a sort choice or the
 * inactive tick leads to RefreshData, which fills the grid and notes the selected code in
 * strSelectedItemID. Turning to the details tab loads that item, and saving writes its supplier
 * code alone, with the row version noted at loading. Boxes on that tab are checked as the focus
 * leaves them. The one-time set-up must come before the first list is read, and m_loaded records
 * that it has been done.
 */
#include "masterdata/itemlookups/frmbuildproductsupplieronly.h"

#include "platform/base/textcase.h"
#include "platform/controls/boxvalue.h"
#include "platform/forms/leavecheck.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/numbers.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "masterdata/codes/clsitemclass.h"
#include "masterdata/codes/coderecords.h"
#include "masterdata/itemlookups/lookupqueries.h"
#include "masterdata/items/clsgeneric.h"
#include "masterdata/items/clsitemmaster.h"
#include "masterdata/locations/clssupplier.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/keycodes.h"
#include "platform/controls/searchbox.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"
#include "reporting/engine/reportengine.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <limits>

namespace
{

// The design's twips, at 15 to the pixel.
int px(int twips)
{
    // Adding 7 before the whole-number division rounds to the nearest pixel: 1150 twips are 76.67
    // pixels and come out as 77, where the bare division would give 76.
    return (twips + 7) / 15;
}

// Sets the geometry relative to the widget's parent and returns the same pointer, so a widget can
// be made, placed and stored in one expression. A width of 0 stands for 1200 twips (80 pixels),
// and the default height of 285 twips (19 pixels) fits a one-line box.
template <class W> W *place(W *w, int left, int top, int width = 0, int height = 285)
{
    w->setGeometry(px(left), px(top), px(width > 0 ? width : 1200), px(height));
    return w;
}

// Places inside a tab page are given from the tab strip's top, over its tabs.
constexpr int kTabs = 360;

// The parent owns the new box. A maxLength of 0 sets no limit, which leaves the one QLineEdit has
// by itself.
QLineEdit *box(QWidget *parent, const char *name, int left, int top, int width, int maxLength = 0)
{
    auto *edit = place(new QLineEdit(parent), left, top, width);
    edit->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

// A box that shows what a lookup found: not typed into, and passed over by Tab.
void locked(QLineEdit *edit)
{
    // Read-only stops typing but not setText, so the lookups can still fill the box, and a click
    // still lets the user select and copy its text.
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
}

// As the workstation writes a number for editing, the form the field checks read first.
QString plainNumber(double value)
{
    return BoxValue::editableText(value);
}

} // namespace

// Builds both tabs and their connections without reading the database. Reading waits for the first
// show or the first RefreshData, by which time an opener can have handed over its connection.
frmBuildProductSupplierOnly::frmBuildProductSupplierOnly(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBuildProductSupplierOnly"));
    setWindowTitle(QStringLiteral("Change Supplier for Items"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(px(11205), px(6840));
    // The design's places were made for an 8-point face.
    QFont small = font();
    small.setPointSizeF(8);
    setFont(small);

    Frame2 = place(new QGroupBox(QStringLiteral("Options"), this), 0, 0, 1890, 3450);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    const char *captions[] = {"&NEW", "&EDIT", "&REFRESH", "&PRINT", "&CLOSE"};
    for (int i = 0; i < 5; ++i) {
        // The index is the case that cmdOptions_Click acts on, so the order of the captions must
        // follow that switch.
        cmdOptions[i] = place(new QPushButton(QLatin1String(captions[i]), Frame2), 120,
                              360 + 600 * i, 1695, 495);
        cmdOptions[i]->setObjectName(QStringLiteral("cmdOptions_%1").arg(i));
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter pressed elsewhere
        // in the window could then click one of them.
        cmdOptions[i]->setAutoDefault(false);
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] { cmdOptions_Click(i); });
    }
    fraSorting = place(new QGroupBox(QStringLiteral("Sorting"), this), 0, 3435, 1890, 1185);
    fraSorting->setObjectName(QStringLiteral("fraSorting"));
    optSorting[0] = place(new QRadioButton(QStringLiteral("Code"), fraSorting), 225, 360, 1400);
    optSorting[1] = place(new QRadioButton(QStringLiteral("Desc"), fraSorting), 225, 675, 1400);
    for (int i = 0; i < 2; ++i) {
        optSorting[i]->setObjectName(QStringLiteral("optSorting_%1").arg(i));
        // This listens to clicked and not to toggled, because the setChecked below would otherwise
        // start RefreshData before the grid and the inactive tick exist.
        connect(optSorting[i], &QRadioButton::clicked, this, [this] { RefreshData(); });
    }
    optSorting[1]->setChecked(true);

    tabBuildFile = place(new QTabWidget(this), 1920, 135, 9225, 6660);
    tabBuildFile->setObjectName(QStringLiteral("tabBuildFile"));
    auto *listPage = new QWidget;
    auto *editPage = new QWidget;
    tabBuildFile->addTab(listPage, QStringLiteral("&List"));
    tabBuildFile->addTab(editPage, QStringLiteral("&Edit/Add"));

    Label1 = place(new QLabel(QStringLiteral("&Search"), listPage), 450, 495 - kTabs, 700);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtSearch = box(listPage, "txtSearch", 1170, 495 - kTabs, 7710);
    Label1->setBuddy(txtSearch);
    grdListing = place(new FlexGrid(listPage), 225, 945 - kTabs, 8895, 5220);
    grdListing->setObjectName(QStringLiteral("grdListing"));
    grdListing->setSelectionMode(FlexGrid::flexSelectionByRow);
    // With no fixed columns, column 0 is the first data column. Its text is taken as the item's
    // code wherever a row is chosen.
    grdListing->setFixedCols(0);
    chkActive = place(new QCheckBox(QStringLiteral("Display Inactive Records"), listPage), 225,
                      6240 - kTabs, 3000);
    chkActive->setObjectName(QStringLiteral("chkActive"));

    // All the detail boxes are children of this one frame. The key handling, the leave checks and
    // the enabling of the page find them through it, so a box placed elsewhere would miss all
    // three.
    fraEdit = place(new QGroupBox(editPage), 180, 360 - kTabs, 8970, 6165);
    fraEdit->setObjectName(QStringLiteral("fraEdit"));
    const auto label = [this](const char *text, int left, int top, int width = 1500) {
        place(new QLabel(QLatin1String(text), fraEdit), left, top + 30, width, 255);
    };
    label("Product Code", 270, 300);
    txtCode = box(fraEdit, "txtCode", 1800, 300, 1005);
    locked(txtCode);
    label("Account Code", 3750, 315, 1150);
    txtGLCode = box(fraEdit, "txtGLCode", 4950, 300, 2085, 20);
    txtGLCode->setFocusPolicy(Qt::ClickFocus);
    label("Product Name", 270, 660);
    txtProductName = box(fraEdit, "txtProductName", 1800, 660, 5220, 30);
    label("Description", 270, 1005);
    txtProductDesc = box(fraEdit, "txtProductDesc", 1800, 1005, 5220, 50);
    label("Supplier", 270, 1350);
    txtSupplierCode = box(fraEdit, "txtSupplierCode", 1800, 1350, 795);
    txtSupplierName = box(fraEdit, "txtSupplierName", 3030, 1350, 4005);
    locked(txtSupplierName);
    label("Manufacturer", 270, 1710);
    txtManufacturer = box(fraEdit, "txtManufacturer", 1800, 1710, 795);
    txtManufacturerName = box(fraEdit, "txtManufacturerName", 3030, 1710, 4005);
    locked(txtManufacturerName);
    label("Packing", 270, 2055);
    txtPacking = box(fraEdit, "txtPacking", 1800, 2055, 1200, 6);
    label("Markup: In-patient", 270, 2400);
    txtMarkupIn = box(fraEdit, "txtMarkupIn", 1800, 2400, 1200, 6);
    place(new QLabel(QStringLiteral("%"), fraEdit), 3030, 2445, 200, 255);
    label("Out-patient", 3825, 2400, 1150);
    txtMarkupOut = box(fraEdit, "txtMarkupOut", 5040, 2370, 1185, 6);
    place(new QLabel(QStringLiteral("%"), fraEdit), 6255, 2415, 200, 255);
    label("List Cost", 270, 2745);
    txtListCost = box(fraEdit, "txtListCost", 1800, 2745, 1185, 11);
    label("Average Cost", 3825, 2745, 1150);
    txtAverageCost = box(fraEdit, "txtAverageCost", 5040, 2730, 1200, 12);
    label("Unit of Measure", 270, 3090);
    txtUOMCode = box(fraEdit, "txtUOMCode", 1800, 3090, 825);
    txtUOMDesc = box(fraEdit, "txtUOMDesc", 3015, 3090, 3975);
    locked(txtUOMDesc);
    label("Down Time", 270, 3435);
    txtDownTime = box(fraEdit, "txtDownTime", 1800, 3435, 1185, 5);
    label("Bar Code", 270, 3780);
    txtBarCode = box(fraEdit, "txtBarCode", 1800, 3780, 2940, 15);
    label("Product Class", 270, 4125);
    cboClass = place(new QComboBox(fraEdit), 1800, 4125, 2985, 315);
    cboClass->setObjectName(QStringLiteral("cboClass"));
    label("Category", 270, 4500);
    cboCategory = place(new QComboBox(fraEdit), 1800, 4500, 2985, 315);
    cboCategory->setObjectName(QStringLiteral("cboCategory"));
    label("Status", 270, 4920);
    auto *frame3 = place(new QGroupBox(fraEdit), 1860, 4860, 2800, 420);
    frame3->setObjectName(QStringLiteral("Frame3"));
    optStatus[0] = place(new QRadioButton(QStringLiteral("Active"), frame3), 120, 75, 1200);
    optStatus[1] = place(new QRadioButton(QStringLiteral("Inactive"), frame3), 1440, 75, 1200);
    for (int i = 0; i < 2; ++i)
        optStatus[i]->setObjectName(QStringLiteral("optStatus_%1").arg(i));
    optStatus[0]->setChecked(true);
    label("Generic Name", 270, 5400, 1750);
    txtGenericName = box(fraEdit, "txtGenericName", 2040, 5400, 6390);
    locked(txtGenericName);
    label("Therapeutic Class", 270, 5760, 1750);
    txtGenericClass = box(fraEdit, "txtGenericClass", 2040, 5760, 6390);
    locked(txtGenericClass);
    chkLOT = place(new QCheckBox(QStringLiteral("&With LOT Number"), fraEdit), 4920, 3480, 1900);
    chkLOT->setObjectName(QStringLiteral("chkLOT"));
    Check1 = place(new QCheckBox(QStringLiteral("&By Product"), fraEdit), 6840, 3480, 1500);
    Check1->setObjectName(QStringLiteral("Check1"));
    chkSD =
        place(new QCheckBox(QStringLiteral("&Senior Citizen Discount"), fraEdit), 4920, 3780, 2800);
    chkSD->setObjectName(QStringLiteral("chkSD"));
    chkEndorse =
        place(new QCheckBox(QStringLiteral("Endorsement Medicine?"), fraEdit), 4920, 4080, 2800);
    chkEndorse->setObjectName(QStringLiteral("chkEndorse"));
    // The tops follow the button numbers and not the order on the page: 0 is the supplier, 1 the
    // unit of measure and 2 the manufacturer, as in cmdSearch_Click.
    const int searchTops[] = {1350, 3090, 1710};
    for (int i = 0; i < 3; ++i) {
        cmdSearch[i] =
            place(new QPushButton(QStringLiteral("..."), fraEdit), 2610, searchTops[i], 375);
        cmdSearch[i]->setObjectName(QStringLiteral("cmdSearch_%1").arg(i));
        cmdSearch[i]->setAutoDefault(false);
        connect(cmdSearch[i], &QPushButton::clicked, this, [this, i] { cmdSearch_Click(i); });
    }
    cmdSave = place(new QPushButton(QStringLiteral("&Save"), fraEdit), 7200, 240, 735, 555);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel = place(new QPushButton(QStringLiteral("C&ancel"), fraEdit), 8040, 240, 735, 555);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *b : {cmdSave, cmdCancel})
        b->setAutoDefault(false);

    connect(cmdSave, &QPushButton::clicked, this, &frmBuildProductSupplierOnly::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { tabBuildFile->setCurrentIndex(0); });
    // Connected after the pages were added, because adding the first page to a QTabWidget already
    // emits currentChanged, and the handler touches widgets that did not exist then.
    connect(tabBuildFile, &QTabWidget::currentChanged, this,
            &frmBuildProductSupplierOnly::tabBuildFile_Click);
    connect(chkActive, &QCheckBox::clicked, this, [this] { RefreshData(); });
    connect(grdListing, &FlexGrid::RowColChange, this, [this] {
        // Keeps the selected code in step with the current row. The test keeps the blank cell of
        // an empty list from being taken for a code. Rows count from 0, so with 101 rows the next
        // page is read once row 100 becomes current.
        if (grdListing->isEnabled() && blnHasRecords)
            strSelectedItemID = grdListing->TextMatrix(grdListing->Row(), 0);
        if (m_moreRows && grdListing->Row() >= grdListing->Rows() - 1)
            readNextPage();
    });
    // Reaching the last row read, by scrolling or by moving the current row, reads the next
    // ones.
    connect(grdListing, &FlexGrid::Scroll, this, [this] {
        if (m_moreRows && grdListing->RowIsVisible(grdListing->Rows() - 1))
            readNextPage();
    });
    connect(grdListing, &FlexGrid::DblClick, this, [this] { cmdOptions_Click(1); });
    connect(grdListing, &FlexGrid::KeyDown, this, &frmBuildProductSupplierOnly::grdListing_KeyDown);
    // Figures in the workstation's form only: a point under German would be read as grouping.
    for (QLineEdit *figure :
         {txtPacking, txtMarkupIn, txtMarkupOut, txtListCost, txtAverageCost, txtDownTime})
        EntryKeys::setNumeric(figure);
    for (QLineEdit *text : {txtSearch, txtCode, txtGLCode, txtProductName, txtProductDesc,
                            txtSupplierCode, txtSupplierName, txtManufacturer, txtManufacturerName,
                            txtUOMCode, txtUOMDesc, txtBarCode, txtGenericName, txtGenericClass})
        EntryKeys::setText(text);
    typeInCapitals(txtSearch);
    txtSearch->installEventFilter(this);
    fraEdit->installEventFilter(this);
    // Must run after the boxes are made, since findChildren sees just those that exist by now.
    // Combo boxes, ticks and radio buttons get no filter and keep their usual keys.
    for (QLineEdit *edit : fraEdit->findChildren<QLineEdit *>())
        edit->installEventFilter(this);
    // C&ancel leaves without checks.
    new LeaveCheck(this, {cmdCancel}, [this](QWidget *old, QWidget *) {
        return !fraEdit->isAncestorOf(old) || leaveField(old);
    });
}

Connection &frmBuildProductSupplierOnly::conn() const
{
    // Asked anew at each use, so the session's connection serves when no opener has given one, and
    // also once closing has dropped the opener's.
    return m_conn ? *m_conn : session().connection();
}

void frmBuildProductSupplierOnly::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event also comes when a closed window is shown again. The flag keeps that from
    // repeating the set-up, so the list then stands as it was left.
    if (!m_loaded)
        Form_Load();
}

void frmBuildProductSupplierOnly::Form_Load()
{
    // Set first because RefreshData tests it; left false, the call below would go through the
    // set-up a second time.
    m_loaded = true;
    WindowRegistry::moveWindow(this, QPoint(1, 1));
    strSelectedItemID.clear();
    strSearchText.clear();
    blnHasRecords = false;
    LoadClassification();
    RefreshData();
}

void frmBuildProductSupplierOnly::closeEvent(QCloseEvent *event)
{
    // The connection is the opener's; the next opening hands it over again.
    m_conn = nullptr;
    QDialog::closeEvent(event);
}

void frmBuildProductSupplierOnly::LoadClassification()
{
    plainBoxAndCarryOn([this] {
        // Cleared first so that a repeated load does not list the classes twice. The first item
        // added becomes current by itself, hence the -1 at the end, which leaves the box without a
        // choice until an item is loaded.
        cboClass->clear();
        for (Recordset rs = activeClassNames(conn()); !rs.isEOF(); rs.MoveNext())
            cboClass->addItem(rs.text(QStringLiteral("ItemClassificationName")));
        cboClass->setCurrentIndex(-1);
    });
}

// Reads the first page for the current search text, sort and inactive tick, selects its first row
// and returns to the list tab. A search text serves one refresh: it is cleared at the end, so a
// later refresh without a new search lists everything again.
void frmBuildProductSupplierOnly::RefreshData()
{
    // An opener that searches before the first show gets the window loaded first, its search
    // kept.
    if (!m_loaded) {
        const QString pending = strSearchText;
        m_loaded = true;
        WindowRegistry::moveWindow(this, QPoint(1, 1));
        strSelectedItemID.clear();
        blnHasRecords = false;
        LoadClassification();
        strSearchText = pending;
    }
    const Hourglass busy;
    // Cleared before the query, so that if it fails, the rows still in the grid do not get pages
    // of another search added to them by scrolling.
    m_moreRows = false;
    Recordset rows;
    ItemSupplierSearch search{.text = strSearchText,
                              .inactive = chkActive->isChecked(),
                              .byName = optSorting[1]->isChecked()};
    if (!plainBoxAndCarryOn([&] { rows = itemSupplierList(conn(), search); }))
        return;
    // The search is kept as it was run, so later pages follow the same text, order and tick even
    // if the controls have changed since. It must be stored before notePage, which writes the
    // continuation key into it; the other way round would wipe the key.
    m_page = search;
    notePage(rows);
    blnHasRecords = !rows.isEOF();
    grdListing->setEnabled(blnHasRecords);
    if (blnHasRecords) {
        grdListing->setDataSource(rows);
        const int widths[] = {1000, 2000, 3000, 2000, 3000, 2000, 2000};
        for (int c = 0; c < 7 && c < grdListing->Cols(); ++c)
            grdListing->setColWidth(c, widths[c]);
        grdListing->setRow(grdListing->FixedRows());
        strSelectedItemID = grdListing->TextMatrix(grdListing->Row(), 0);
    } else {
        // An empty result shrinks the grid to one blank cell. With blnHasRecords false,
        // UpdateBottonStatus then turns off EDIT and the details tab, while NEW stays available.
        grdListing->Clear();
        grdListing->setRows(1);
        grdListing->setCols(1);
    }
    strSearchText.clear();
    // Changing the tab emits currentChanged, and its handler sets the buttons. When the list is
    // already in front no signal comes, so the buttons are set directly.
    if (tabBuildFile->currentIndex() != 0)
        tabBuildFile->setCurrentIndex(0);
    else
        UpdateBottonStatus(0);
}

void frmBuildProductSupplierOnly::notePage(const Recordset &rows)
{
    // A full page may have more after it; the next starts after its last row.
    m_moreRows = rows.RecordCount() >= kItemLookupRows;
    if (rows.RecordCount() > 0)
        m_page.after = itemSearchKeyOf(rows, rows.RecordCount() - 1);
}

void frmBuildProductSupplierOnly::readNextPage()
{
    if (!m_moreRows)
        return;
    const Hourglass busy;
    Recordset rows;
    if (!plainBoxAndCarryOn([&] { rows = itemSupplierList(conn(), m_page); })) {
        // After a failed read the paging stops until the next refresh; otherwise each further
        // scroll at the bottom would bring the same error box again.
        m_moreRows = false;
        return;
    }
    // The key and the flag move on before the rows go in, so a grid signal raised while they are
    // added would find the new state and not ask for the same page twice.
    notePage(rows);
    grdListing->AddRecords(rows);
}

void frmBuildProductSupplierOnly::UpdateBottonStatus(int tab)
{
    const bool list = tab == 0;
    grdListing->setEnabled(list && blnHasRecords);
    cmdOptions[0]->setEnabled(list);
    // EDIT, REFRESH and PRINT need at least one record, while NEW needs just the list tab. CLOSE
    // is not touched and works on both tabs.
    for (int i = 1; i <= 3; ++i)
        cmdOptions[i]->setEnabled(list && blnHasRecords);
    // Left alone while the details are in front: after NEW on an empty list, disabling that tab
    // would make the tab bar switch away from the page being used.
    if (list)
        tabBuildFile->setTabEnabled(1, blnHasRecords);
    fraEdit->setEnabled(!list);
    fraSorting->setEnabled(list);
    chkActive->setEnabled(list);
}

// Runs on each change of tab. The details frame has to be enabled first, as a box in a disabled
// frame cannot take the focus. The item is loaded next, and the focus is settled last, once
// DisableControl has decided which boxes are open.
void frmBuildProductSupplierOnly::tabBuildFile_Click(int tab)
{
    UpdateBottonStatus(tab);
    if (tab == 1) {
        LoadData(strSelectedItemID);
        if (txtProductName->isEnabled() && txtProductName->isVisible())
            txtProductName->setFocus();
        // When SupplierOnly is set this turns the product name off, and the focus just given to it
        // moves on to the supplier code.
        DisableControl(!SupplierOnly);
        if (!txtProductName->isEnabled())
            txtSupplierCode->setFocus();
    } else if (grdListing->isEnabled() && grdListing->isVisible()) {
        grdListing->view()->setFocus();
    }
}

// The argument is the enabled state itself: true opens these controls and false greys them, which
// is why the caller passes !SupplierOnly. The supplier code, its search button, Save and Cancel
// are not in the list, so they stay usable either way.
void frmBuildProductSupplierOnly::DisableControl(bool blnDisable)
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             txtGLCode,   txtProductName, txtProductDesc, txtManufacturer, cmdSearch[2],
             txtPacking,  txtMarkupIn,    txtMarkupOut,   txtListCost,     txtAverageCost,
             txtUOMCode,  cmdSearch[1],   txtDownTime,    txtBarCode,      cboClass,
             cboCategory, optStatus[1],   optStatus[0],   chkLOT,          Check1,
             chkSD,       chkEndorse})
        w->setEnabled(blnDisable);
}

void frmBuildProductSupplierOnly::cmdOptions_Click(int index)
{
    switch (index) {
    case 0:
        // The empty code makes LoadData show a blank entry. The tab is enabled first because an
        // empty list has turned it off. If the details are already in front, setCurrentIndex would
        // emit nothing, so the handler is called directly.
        strSelectedItemID.clear();
        tabBuildFile->setTabEnabled(1, true);
        if (tabBuildFile->currentIndex() == 1)
            tabBuildFile_Click(1);
        else
            tabBuildFile->setCurrentIndex(1);
        break;
    case 1:
        // Read from the grid again because NEW clears the code: after NEW and Cancel the same row
        // is still current, and no row change has come to restore it.
        if (grdListing->isEnabled())
            strSelectedItemID = grdListing->TextMatrix(grdListing->Row(), 0);
        tabBuildFile->setCurrentIndex(1);
        break;
    case 2:
        RefreshData();
        break;
    case 3: {
        const Hourglass busy;
        // The report is given the same inactive tick as the list, but neither the search text nor
        // the sorting.
        OpenMainReport(GetReportPath(QStringLiteral("rptInventMaster.rpt")),
                       {chkActive->isChecked()});
        ShowReportViewer(false, QStringLiteral("Zevororoz Master File"), false);
        break;
    }
    case 4:
        close();
        break;
    default:
        break;
    }
}

void frmBuildProductSupplierOnly::LoadData(const QString &code)
{
    // Dropped before anything else, so that neither a blank entry nor a failed load is left with
    // the version of the item shown before.
    m_loadedVersion.reset();
    clsItemMaster item;
    item.ActiveConnection = &conn();
    if (code.trimmed().isEmpty()) {
        txtCode->setText(QStringLiteral("New"));
        for (QLineEdit *e : {txtProductName, txtProductDesc, txtSupplierCode, txtSupplierName,
                             txtUOMCode, txtUOMDesc, txtBarCode, txtGenericName, txtGenericClass,
                             txtManufacturerName, txtManufacturer})
            e->clear();
        // A blank entry starts with values that numberField_Validate accepts; it refuses an empty
        // number box.
        txtPacking->setText(QStringLiteral("1"));
        for (QLineEdit *e : {txtMarkupIn, txtAverageCost, txtMarkupOut, txtListCost, txtDownTime})
            e->setText(QStringLiteral("0"));
        optStatus[0]->setChecked(true);
        for (QCheckBox *c : {chkEndorse, chkSD, chkLOT})
            c->setChecked(false);
        return;
    }
    if (!item.loadItem(code)) {
        Msg::critical(QStringLiteral("Error Loading Record..."));
        return;
    }
    m_loadedVersion = item.RowVersion;
    txtCode->setText(item.ItemID);
    txtProductName->setText(item.ItemName);
    txtProductDesc->setText(item.ItemDesc);
    txtSupplierCode->setText(item.Supplier().SupplierID);
    txtSupplierName->setText(item.Supplier().SupplierName);
    txtPacking->setText(QString::number(item.Packing));
    txtMarkupIn->setText(plainNumber(item.MarkupIn));
    txtMarkupOut->setText(plainNumber(item.MarkupOut));
    txtListCost->setText(plainNumber(item.ListCost));
    txtAverageCost->setText(plainNumber(item.AverageCost));
    clsUnitOfMeasure &unit = item.UnitOfMeasure();
    // Code 0 stands for no unit. It is shown as an empty box, which the leave check accepts,
    // whereas a 0 in the box would be looked up as a code.
    txtUOMCode->setText(unit.Code == 0 ? QString() : QString::number(unit.Code));
    txtUOMDesc->setText(unit.Description);
    txtBarCode->setText(item.Barcode);
    txtDownTime->setText(plainNumber(item.DownTime));
    optStatus[item.ItemStatus == 1 ? 1 : 0]->setChecked(true);
    // findText gives -1 for a class that is not in the list, and the box then shows no choice.
    cboClass->setCurrentIndex(cboClass->findText(item.ItemClass().Description));
    chkEndorse->setChecked(item.EndorseMedicine == QLatin1String("O"));
    txtGenericName->setText(item.Generic().GenericName);
    txtGenericClass->setText(item.Generic().Classification);
    txtManufacturer->setText(item.Manufacturer().SupplierID);
    txtManufacturerName->setText(item.Manufacturer().SupplierName);
    chkSD->setChecked(item.SeniorCitizenDiscount);
    chkLOT->setChecked(item.WithLotNumber);
    txtGLCode->setText(item.GLCode);
}

// Opens no lookup itself. It raises a flag, puts the focus in the code box and moves it on at
// once; leaving the box runs codeField_Validate, which sees the flag and searches without a code.
// The flag must therefore be set before the focus moves.
void frmBuildProductSupplierOnly::cmdSearch_Click(int index)
{
    blnSearchClicked = true;
    QLineEdit *code = index == 0 ? txtSupplierCode : index == 1 ? txtUOMCode : txtManufacturer;
    // One hospital's supplier button moves on from itself.
    const bool fromButton = index == 0 && hospital().ClientName == QLatin1String("TQZVW");
    if (!fromButton && code->isVisible() && code->isEnabled())
        code->setFocus();
    if (QWidget *focus = QApplication::focusWidget())
        focus->nextInFocusChain()->setFocus(Qt::TabFocusReason);
}

void frmBuildProductSupplierOnly::cmdSave_Click()
{
    // An item without a supplier cannot be ordered; a code that names no item writes nothing,
    // and nothing written is no success.
    if (txtSupplierCode->text().trimmed().isEmpty()) {
        Msg::plain(QStringLiteral("Please enter the supplier."));
        txtSupplierCode->setFocus();
        return;
    }
    // Stays 0 when no row was changed. A blank entry passes the text New as its code, and unless
    // an item bears that code it ends in the message below.
    qint64 written = 0;
    const bool saved = plainBoxAndCarryOn([&] {
        written = setItemSupplier(session().connection(), txtCode->text(), txtSupplierCode->text(),
                                  m_loadedVersion);
    });
    if (!saved)
        return;
    if (written == 0) {
        Msg::plain(QStringLiteral("No item was updated: choose the item in the list first."));
        return;
    }
    // The list is read again first, so the message appears over rows that already show the new
    // supplier.
    RefreshData();
    Msg::information(QStringLiteral("Supplier has been successfully updated."),
                     QStringLiteral("MESSAGE"));
}

// Returns true when the focus may leave the box. Code boxes are looked up, number boxes are
// checked and rewritten, and a box not named here passes.
bool frmBuildProductSupplierOnly::leaveField(QWidget *field)
{
    if (field == txtSupplierCode || field == txtManufacturer || field == txtUOMCode)
        return codeField_Validate(static_cast<QLineEdit *>(field));
    if (field == txtDownTime || field == txtMarkupIn || field == txtMarkupOut ||
        field == txtListCost || field == txtPacking)
        return numberField_Validate(static_cast<QLineEdit *>(field));
    return true;
}

// Finds the record for a code box, then writes both the code and the name back so that the two
// agree. False means nothing was found or chosen.
bool frmBuildProductSupplierOnly::codeField_Validate(QLineEdit *code)
{
    // Read and cleared in one step, before any return, so one click on a search button browses
    // once and the next leaving of a box is an ordinary check.
    const bool browse = std::exchange(blnSearchClicked, false);
    QLineEdit *name = code == txtSupplierCode   ? txtSupplierName
                      : code == txtManufacturer ? txtManufacturerName
                                                : txtUOMDesc;
    // An emptied code is accepted here and takes its name with it, so no old name stays beside an
    // empty box. That a supplier is required is tested when saving.
    if (code->text().trimmed().isEmpty() && !browse) {
        name->clear();
        return true;
    }
    const QString text = browse ? QString() : code->text();
    if (code == txtUOMCode) {
        clsUnitOfMeasure unit;
        unit.setActiveConnection(&conn());
        if (!unit.SearchUOM(text))
            return false;
        code->setText(QString::number(unit.Code));
        name->setText(unit.Description);
        return true;
    }
    bool found = false;
    // A failing lookup is reported and the box taken as it stands.
    if (!plainBoxAndCarryOn([&] {
            clsSupplier supplier;
            supplier.ActiveConnection = &conn();
            if (supplier.SearchSupplier(text)) {
                found = true;
                code->setText(supplier.SupplierID);
                name->setText(supplier.SupplierName);
            }
        }))
        return true;
    return found;
}

// Finds the box's rule, reads its text as a number and rewrites it in the rule's picture. Under
// English settings an in-patient mark-up of 12.5 becomes 12.50 and a list cost of 7.25 becomes
// 7.2500. A negative number is not refused but replaced: -3 becomes 0 as a mark-up and 1 as a
// packing.
bool frmBuildProductSupplierOnly::numberField_Validate(QLineEdit *field)
{
    struct Rule {
        QLineEdit *field;
        const char *refusal;
        const char *negative;
        const char *picture;
    };
    const Rule rules[] = {
        {txtDownTime, "Invalid entry...", "0.00", "#0.00"},
        {txtMarkupIn, "Invalid In-patient Markup...", "0", "##0.00"},
        {txtMarkupOut, "Invalid Out-patient Markup...", "0", "##0.00"},
        {txtListCost, "Invalid entry...", "0", "#######0.0000"},
        {txtPacking, "Invalid Packing...", "1", "#####0"},
    };
    for (const Rule &rule : rules) {
        if (rule.field != field)
            continue;
        bool ok = false;
        // The workstation's own form is tried first, and the form with a decimal point only if
        // that fails. Under German settings 12,5 is read as 12.5, and 1.234 as 1234, since the
        // first reading wins. Empty text fails both and is refused.
        double value = QLocale().toDouble(field->text().trimmed(), &ok);
        if (!ok)
            value = QLocale::c().toDouble(field->text().trimmed(), &ok);
        if (!ok) {
            Msg::plain(QLatin1String(rule.refusal));
            return false;
        }
        if (field == txtPacking) {
            // Tested as the 16-bit whole number the packing is kept in.
            const double whole = Round(value);
            if (whole < std::numeric_limits<qint16>::min() ||
                whole > std::numeric_limits<qint16>::max()) {
                Msg::plain(QLatin1String(rule.refusal));
                return false;
            }
            value = whole;
        }
        field->setText(value < 0 ? QLatin1String(rule.negative)
                                 : Format(value, QLatin1String(rule.picture)));
        return true;
    }
    return true;
}

bool frmBuildProductSupplierOnly::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == txtSearch) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Set right before the refresh, which uses the text and then clears it. The key is
                // swallowed afterwards so that the dialog does not act on Enter as well.
                strSearchText = txtSearch->text();
                RefreshData();
                if (grdListing->isEnabled() && grdListing->isVisible())
                    grdListing->view()->setFocus();
                return true;
            }
        } else if (tabBuildFile->currentIndex() == 1 &&
                   fraEdit->isAncestorOf(static_cast<QWidget *>(watched))) {
            // The details page: Enter moves on, no apostrophes, letters in upper case.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Moving the focus also sets off the leave check of the box being left, just as
                // Tab does.
                focusNextChild();
                return true;
            }
            if (key->text() == QLatin1String("'"))
                return true;
            auto *edit = qobject_cast<QLineEdit *>(watched);
            // A typed a differs from its upper case, so A is inserted in its place and the key is
            // swallowed. insert() replaces a selection and keeps to the maximum length as typing
            // would. Digits and capitals equal their upper case and go on to the box unchanged, as
            // do keys without text, such as the arrows.
            const QString upper = textcase::upper(key->text());
            if (edit && !key->text().isEmpty() && key->text() != upper) {
                edit->insert(upper);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmBuildProductSupplierOnly::grdListing_KeyDown(int &KeyCode, int)
{
    if (KeyCode == KeyCodes::Return) {
        // KeyCode is a reference, so setting it to 0 takes the key away from the grid before the
        // details tab opens.
        KeyCode = 0;
        cmdOptions_Click(1);
        return;
    }
    // A letter or digit typed in the grid starts a new search text: with ABC in the search box, P
    // leaves just P there, with the cursor behind it and the focus in the box for the rest. The
    // list itself changes only when Enter is pressed there.
    const QChar c = QChar(KeyCode).toUpper();
    if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
        (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
        KeyCode = 0;
        txtSearch->setText(c);
        txtSearch->setCursorPosition(1);
        txtSearch->setFocus();
    }
}
