/*
 * Creates the controls of the item window and places them. Positions are given in twips and turned
 * into pixels by the helpers of ItemWindowLayout, which also name each control and return it for
 * storing in the window's members. build makes the command column and the tab strip, then
 * buildList and buildDetails fill the two pages. Qt layouts are added after the placing, so that
 * the list and the scrolling field area take the spare room while the buttons keep their size.
 * Many optional controls are created hidden and wait for other code to show them.
 */
#include "masterdata/itemwindow/frmbuildproduct.h"

#include "masterdata/itemwindow/itemtexts.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/datebox.h"
#include "platform/controls/fieldscroller.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/maskedbox.h"
#include "platform/controls/regional.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

// The places of the design, in twips (15 to the pixel).
class ItemWindowLayout
{
public:
    // Integer division drops the remainder: 1800 twips give 120 pixels, and 84 give 5, not 5.6.
    static int px(int twips) { return twips / FlexGrid::TwipsPerPixel; }

    // Places a control relative to its parent and returns it, so creation and placing fit in one
    // expression. A negative width means the control's own size hint, converted to twips because
    // everything is divided again below: a hint of 80 pixels becomes 1200 twips and then 80 again.
    // The caption must be set before this is called. The default height of 315 gives 21 pixels.
    template <class W> static W *at(W *w, int left, int top, int width = -1, int height = 315)
    {
        if (width < 0)
            width = w->sizeHint().width() * FlexGrid::TwipsPerPixel;
        w->setGeometry(px(left), px(top), px(width), px(height));
        return w;
    }
    // A maxLength of 0 leaves Qt's own limit in place, and a null tip sets no tooltip. The object
    // name is set so that the box can be found by name.
    static QLineEdit *edit(QWidget *parent, const char *name, int left, int top, int width,
                           int maxLength = 0, const char *tip = nullptr)
    {
        auto *e = new QLineEdit(parent);
        e->setObjectName(QLatin1String(name));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        if (tip)
            e->setToolTip(QLatin1String(tip));
        return at(e, left, top, width);
    }
    // A box that code fills and the user can only read. Click focus keeps it out of the Tab order
    // but still lets its text be selected and copied.
    static QLineEdit *lockedEdit(QWidget *parent, const char *name, int left, int top, int width)
    {
        QLineEdit *e = edit(parent, name, left, top, width);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
        return e;
    }
    static QLabel *label(QWidget *parent, const char *name, const char *text, int left, int top,
                         int width, bool right = false)
    {
        auto *l = new QLabel(QLatin1String(text), parent);
        l->setObjectName(QLatin1String(name));
        if (right)
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return at(l, left, top, width, 285);
    }
    static QCheckBox *check(QWidget *parent, const char *name, const char *text, int left, int top,
                            int width = -1, int height = 255)
    {
        auto *c = new QCheckBox(QLatin1String(text), parent);
        c->setObjectName(QLatin1String(name));
        return at(c, left, top, width, height);
    }
    // The parent matters as much as the place: Qt makes radio buttons with the same parent
    // exclusive among themselves, so separate choices need separate parents.
    static QRadioButton *radio(QWidget *parent, const QString &name, const char *text, int left,
                               int top, int width = -1)
    {
        auto *r = new QRadioButton(QLatin1String(text), parent);
        r->setObjectName(name);
        return at(r, left, top, width, 255);
    }
    // Controls put into the group are placed from the group's own corner, not from the page's.
    static QGroupBox *group(QWidget *parent, const char *name, const char *title, int left, int top,
                            int width, int height)
    {
        auto *g = new QGroupBox(QLatin1String(title), parent);
        g->setObjectName(QLatin1String(name));
        return at(g, left, top, width, height);
    }
    // A widget a layout holds at the size the design gives it.
    template <class W> static W *designed(W *w)
    {
        // Freezes the size the control has now, so it must have gone through at first. Without
        // this a layout would resize it to its hint.
        w->setFixedSize(w->size());
        return w;
    }
    static DataCombo *combo(QWidget *parent, const char *name, int left, int top, int width)
    {
        auto *c = new DataCombo(parent);
        c->setObjectName(QLatin1String(name));
        return at(c, left, top, width, 330);
    }

    static void build(frmBuildProduct &w);
    static void buildList(frmBuildProduct &w, QWidget *page);
    static void buildDetails(frmBuildProduct &w, QWidget *page);
};

void ItemWindowLayout::build(frmBuildProduct &w)
{
    w.setObjectName(QStringLiteral("frmBuildProduct"));
    w.setWindowTitle(QStringLiteral("Build File (Product File)"));
    // The tab strip's left and width plus a margin of 120 make 19812 twips, or 1320 pixels; the
    // height comes to 11724 twips, or 781 pixels.
    w.resize(px(2052 + 17640 + 120), px(96 + 11508 + 120));
    // The design's places fit a small dialog font; the desktop's larger one would cut captions.
    QFont small = w.font();
    // The font is only ever made smaller: a 10 point font becomes 8, a 7 point one stays. It is
    // set before the controls are made, because widths taken from a size hint depend on it.
    small.setPointSizeF(qMin(small.pointSizeF(), 8.0));
    w.setFont(small);

    w.Frame2 = group(&w, "Frame2", "Options", 105, 135, 1890, 3450);
    const char *captions[] = {"&NEW", "&EDIT", "&REFRESH", "&PRINT", "&CLOSE"};
    const int tops[] = {360, 960, 1560, 2160, 2760};
    QFont segoe = w.font();
    segoe.setFamily(QStringLiteral("Segoe UI"));
    // The index becomes part of the object name and the place in cmdOptions, so the order of
    // captions and tops fixes which button is which. Auto-default is off so that Enter in a field
    // of a dialog does not press one of them.
    for (int i = 0; i < 5; ++i) {
        auto *b = new QPushButton(QLatin1String(captions[i]), w.Frame2);
        b->setObjectName(QStringLiteral("cmdOptions_%1").arg(i));
        b->setFont(segoe);
        b->setAutoDefault(false);
        w.cmdOptions[i] = at(b, 120, tops[i], 1695, 495);
    }
    w.fraSorting = group(&w, "fraSorting", "Sorting", 105, 3660, 1905, 1185);
    w.optSorting[0] = radio(w.fraSorting, QStringLiteral("optSorting_0"), "Code", 225, 360);
    w.optSorting[1] = radio(w.fraSorting, QStringLiteral("optSorting_1"), "Desc", 225, 675);
    // The list starts sorted by description; the two buttons exclude each other because both sit
    // in fraSorting.
    w.optSorting[1]->setChecked(true);

    w.tabBuildFile = new QTabWidget(&w);
    w.tabBuildFile->setObjectName(QStringLiteral("tabBuildFile"));
    at(w.tabBuildFile, 2052, 96, 17640, 11508);
    // Both pages join the tab widget before they are filled, so their controls inherit the
    // window's small font while they are being measured.
    auto *listPage = new QWidget;
    auto *detailsPage = new QWidget;
    w.tabBuildFile->addTab(listPage, QStringLiteral("Item &List"));
    w.tabBuildFile->addTab(detailsPage, QStringLiteral("It&em Details"));
    buildList(w, listPage);
    buildDetails(w, detailsPage);

    // The pages take the room the work area gives; the commands keep their designed size.
    auto *commands = new QVBoxLayout;
    // The 75 twips are the design's gap between the two frames: Frame2 ends at 135 + 3450 = 3585
    // and fraSorting begins at 3660.
    commands->setSpacing(px(75));
    for (QWidget *frame : std::initializer_list<QWidget *>{w.Frame2, w.fraSorting})
        commands->addWidget(designed(frame));
    // The stretch takes the height left over, so the two frames stay at the top.
    commands->addStretch();
    // From here the layout, not the geometry set above, places the frames and the tab strip. The
    // margins repeat the design's edges, and the spacing of 57 is the distance from Frame2's right
    // edge at 1995 to the tabs at 2052.
    auto *window = new QHBoxLayout(&w);
    window->setContentsMargins(px(105), px(96), px(120), px(120));
    window->setSpacing(px(57));
    window->addLayout(commands);
    // The stretch factor of 1 gives any extra width to the tabs.
    window->addWidget(w.tabBuildFile, 1);
}

// The tab strip's own top (its captions) is not part of the page, so the design's tops move up.
constexpr int kTabHead = 360;

// Tops are written as in the design less kTabHead: the search label at 540 ends up at 180 twips,
// 12 pixels below the page's top.
void ItemWindowLayout::buildList(frmBuildProduct &w, QWidget *page)
{
    w.Label1 = label(page, "Label1", "&Search", 210, 540 - kTabHead, 700);
    w.txtSearch = edit(page, "txtSearch", 915, 495 - kTabHead, 5625);
    // The buddy makes the label's Alt+S put the cursor in the search box.
    w.Label1->setBuddy(w.txtSearch);
    w.chkSearchALL = check(page, "chkSearchALL", "Show All", 6660, 540 - kTabHead, 1050);
    // The status buttons have a frame of their own, which makes them one exclusive pair; Active is
    // ticked at the start.
    w.frameStatus = new QFrame(page);
    w.frameStatus->setObjectName(QStringLiteral("frameStatus"));
    at(w.frameStatus, 7710, 390 - kTabHead, 2145, 465);
    w.optStat[0] = radio(w.frameStatus, QStringLiteral("optStat_0"), "Active", 60, 165, 880);
    w.optStat[1] = radio(w.frameStatus, QStringLiteral("optStat_1"), "Inactive", 960, 165, 1100);
    w.optStat[0]->setChecked(true);
    w.chkShowGMAPItems =
        check(page, "chkShowGMAPItems", "Display GMAP Items", 9935, 540 - kTabHead, 2400);
    w.grdListing = new FlexGrid(page);
    w.grdListing->setObjectName(QStringLiteral("grdListing"));
    // No column is fixed and a click selects the whole row, so a selection stands for one item.
    w.grdListing->setFixedCols(0);
    w.grdListing->setSelectionMode(FlexGrid::flexSelectionByRow);
    at(w.grdListing, 216, 900 - kTabHead, 17244, 10128);
    w.chkActive = check(page, "chkActive", "Show inactive items", 195, 11136 - kTabHead);
    // Hidden until other code shows it. A hidden control takes no room in the row layout below.
    w.chkActive->hide();
    w.chkDisplayMerovan =
        check(page, "chkDisplayMerovan", "Display Merovan Records", 2205, 11088 - kTabHead);
    w.chkDisplayMerovan->hide();

    // The search line stays where the design puts it; the list fills the page below it, with
    // the options a hospital shows beneath.
    auto *list = new QVBoxLayout(page);
    // The top margin of 900 - 360 = 540 twips keeps 36 pixels free for the search line. Those
    // controls are not in the layout and keep the geometry given above.
    list->setContentsMargins(px(216), px(900 - kTabHead), px(180), px(60));
    list->addWidget(w.grdListing, 1);
    auto *below = new QHBoxLayout;
    below->addWidget(w.chkActive);
    below->addWidget(w.chkDisplayMerovan);
    below->addStretch();
    list->addLayout(below);
}

// Builds the field page in two parts: a scrolled sheet of fixed size for the fields, and a row
// beneath it for the barcode and the SAVE and CANCEL buttons. Controls of the first part have d or
// a frame on it as parent, those of the second have bottom.
void ItemWindowLayout::buildDetails(frmBuildProduct &w, QWidget *page)
{
    w.frmDetails = new QFrame(page);
    w.frmDetails->setObjectName(QStringLiteral("frmDetails"));
    // The fields scroll when the work area is lower than they are; the barcode with its PRINT,
    // SAVE and CANCEL stay below them in sight. All of them remain inside the details frame,
    // which the window enables and whose keys it reads.
    auto *fields = new FieldScroller(w.frmDetails);
    // The sheet must keep its own size; if the scroller resized it to the visible area, there
    // would be nothing to scroll and the lower fields would be cut off.
    fields->setWidgetResizable(false);
    QWidget *d = new QWidget;
    // Handed to the scroller before any field is made, so that the fields inherit the window's
    // font when they are measured.
    fields->setWidget(d);
    // Large enough for the lowest frames, which end at 9396 + 1515 = 10911 twips of the 10980
    // given here. A control placed further down would need a taller sheet.
    d->resize(px(17328), px(10980));
    QWidget *bottom = w.frmDetails;
    // Creates a numbered caption and stores it in Label2 under that number. Each number may be
    // used once, since a second use would replace the pointer to the first label. By default it is
    // right-aligned and sits on the sheet; a parent is passed for captions inside frames or in the
    // bottom row.
    auto lbl = [&](int index, const char *text, int left, int top, int width = 1608,
                   bool right = true, QWidget *parent = nullptr) {
        w.Label2[index] = label(parent ? parent : d, "", text, left, top, width, right);
        w.Label2[index]->setObjectName(QStringLiteral("Label2_%1").arg(index));
        return w.Label2[index];
    };
    // The number is the same one codeFieldCheck uses: 0 supplier, 1 unit, 2 manufacturer, 3 group.
    // The button fills the gap between the code box, which ends at 2595, and the name box at 3030.
    auto search = [&](int index, int top) {
        auto *b = new QPushButton(QStringLiteral("..."), d);
        b->setObjectName(QStringLiteral("cmdSearch_%1").arg(index));
        b->setAutoDefault(false);
        w.cmdSearch[index] = at(b, 2625, top, 375, 315);
    };

    lbl(0, "Product Code :", 84, 270);
    // Read-only, since the code comes from the record or reads New; it is not typed here.
    w.txtCode = lockedEdit(d, "txtCode", 1800, 270, 1215);
    lbl(22, "Old Code", 3120, 300, 780, false);
    w.txtOldItemID = edit(d, "txtOldItemID", 3930, 270, 1215, 20, "old code");
    // Click focus takes this box out of the Tab order, though it can still be edited after a
    // click. The GL code and the DOH code are treated the same way.
    w.txtOldItemID->setFocusPolicy(Qt::ClickFocus);
    lbl(20, "GL Code", 5280, 300, 700, false);
    w.txtGLCode = edit(d, "txtGLCode", 6000, 270, 1215, 20, "gl code");
    w.txtGLCode->setFocusPolicy(Qt::ClickFocus);
    lbl(1, "Product Name :", 84, 645);
    w.txtProductName = edit(d, "txtProductName", 1800, 645, 5400, 0, "product name");
    lbl(2, "Description :", 84, 1020);
    w.txtProductDesc = edit(d, "txtProductDesc", 1800, 1020, 5400, 0, "description");
    lbl(23, "Brand Name :", 84, 1395);
    w.txtBrandName = edit(d, "txtBrandName", 1800, 1395, 5400, 50, "brand name");
    lbl(6, "Supplier :", 84, 1770);
    w.txtSupplierCode = edit(d, "txtSupplierCode", 1800, 1770, 795, 0, "supplier");
    search(0, 1770);
    // Locked because the name follows from the code beside it: codeFieldCheck writes it after a
    // successful lookup and clears it when the code is emptied.
    w.txtSupplierName = lockedEdit(d, "txtSupplierName", 3030, 1770, 4170);
    lbl(18, "Manufacturer :", 84, 2145);
    w.txtManufacturer = edit(d, "txtManufacturer", 1800, 2145, 795, 0, "manufacturer");
    search(2, 2145);
    w.txtManufacturerName = lockedEdit(d, "txtManufacturerName", 3030, 2145, 4170);
    lbl(10, "Packing :", 84, 2520);
    w.txtPacking = edit(d, "txtPacking", 1800, 2520, 2100, 9, "packing");
    lbl(11, "Down Time", 3975, 2550, 1100, false);
    w.txtDownTime = edit(d, "txtDownTime", 5100, 2520, 2100, 6, "down time");
    lbl(7, "Markup In-patient :", 84, 2895);
    w.txtMarkupIn = edit(d, "txtMarkupIn", 1800, 2895, 1900, 11, "in-patient markup");
    lbl(4, "%", 3735, 2925, 200, false);
    lbl(8, "Out-patient", 3975, 2925, 1100, false);
    w.txtMarkupOut = edit(d, "txtMarkupOut", 5100, 2895, 1900, 11, "out-patient markup");
    lbl(5, "%", 7035, 2925, 200, false);
    lbl(9, "List Cost :", 84, 3270);
    w.txtListCost = edit(d, "txtListCost", 1800, 3270, 2100, 11, "list cost");
    lbl(15, "Average Cost", 3975, 3300, 1100, false);
    w.txtAverageCost = edit(d, "txtAverageCost", 5100, 3270, 2100, 12, "average cost");
    lbl(3, "Unit of Measure :", 84, 3660);
    w.txtUOMCode = edit(d, "txtUOMCode", 1800, 3660, 795, 0, "unit of measure");
    search(1, 3660);
    w.txtUOMDesc = lockedEdit(d, "txtUOMDesc", 3030, 3660, 4170);
    // This caption has no member of its own; the sheet owns it as its parent and deletes it.
    auto *label3 = label(d, "Label3", "Group Type :", 84, 4032, 1608, true);
    Q_UNUSED(label3);
    w.txtGroupCode = edit(d, "txtGroupCode", 1800, 4032, 795, 0, "group type");
    search(3, 4032);
    w.txtGroupDescription = lockedEdit(d, "txtGroupDescription", 3030, 4032, 4170);
    lbl(13, "Product Class :", 84, 4416);
    w.cboClass = combo(d, "cboClass", 1800, 4416, 5400);
    lbl(19, "Category :", 84, 4800);
    w.cboCategory = combo(d, "cboCategory", 1800, 4800, 5400);
    lbl(21, "Sub Class :", 84, 5196);
    w.cboSubClass = combo(d, "cboSubClass", 1800, 5196, 5400);
    lbl(25, "Antibiotic Class :", 84, 5580);
    w.cboAntibioticClass = combo(d, "cboAntibioticClass", 1800, 5580, 5400);
    // Starts at 0 to gain room for the longer caption, yet ends at 1692, the same right edge as
    // the labels that start at 84 and are 1608 wide.
    w.lblAntimicrobial = label(d, "lblAntimicrobial", "Antimicrobial Class :", 0, 5964, 1692, true);
    w.cboAntimicrobialClass = combo(d, "cboAntimicrobialClass", 1800, 5964, 5400);
    lbl(26, "Kit Type :", 84, 6336);
    w.cboKitType = combo(d, "cboKitType", 1800, 6336, 5400);
    lbl(16, "Generic Name :", 84, 6720);
    w.txtGenericName = lockedEdit(d, "txtGenericName", 1800, 6720, 5400);
    lbl(17, "Therapeutic Class :", 84, 7092);
    w.txtGenericClass = lockedEdit(d, "txtGenericClass", 1800, 7092, 5400);
    lbl(24, "DOH Item Code :", 84, 7464);
    w.txtDOHCode = edit(d, "txtDOHCode", 1800, 7464, 5400, 40, "doh item code");
    w.txtDOHCode->setFocusPolicy(Qt::ClickFocus);
    lbl(37, "Prescription :", 84, 7836);
    w.cboPrescription = combo(d, "cboPrescription", 1800, 7836, 5400);
    lbl(28, "Indication :", 84, 8220);
    w.txtIndication = edit(d, "txtIndication", 1800, 8220, 5400, 50, "indication");
    w.lblRoute = label(d, "lblRoute", "Route :", 84, 8592, 1608, true);
    w.lblRoute->hide();
    w.cboRoute = combo(d, "cboRoute", 2880, 8592, 5415);
    // Shares its row with cboRoute. showItem writes the stored route to one or the other depending
    // on Switch109.
    w.txtRoute = edit(d, "txtRoute", 1800, 8592, 5400, 50, "route");
    w.txtRoute->hide();
    lbl(12, "Barcode :", 84, 8964, 1608, true, bottom);
    // The parent is the details frame, so the button does not scroll with the fields. Its width
    // and height count in the end, because the row layout at the bottom takes over the position.
    w.cmdRandBarcode = new QPushButton(QStringLiteral("RANDOM"), bottom);
    w.cmdRandBarcode->setObjectName(QStringLiteral("cmdRandBarcode"));
    w.cmdRandBarcode->setAutoDefault(false);
    // RANDOM starts hidden and leaves no gap in the bottom row, because a layout skips hidden
    // controls.
    at(w.cmdRandBarcode, 1788, 8964, 948, 315)->hide();
    w.txtBarCode = edit(bottom, "txtBarCode", 2772, 8964, 3684, 70, "barcode");
    w.cmdPrintBar = new QPushButton(QStringLiteral("PRINT"), bottom);
    w.cmdPrintBar->setObjectName(QStringLiteral("cmdPrintBar"));
    w.cmdPrintBar->setAutoDefault(false);
    at(w.cmdPrintBar, 6516, 8964, 672, 315);

    // Drug information.
    const struct {
        // The number under which the caption goes into Label2, or -1 for a caption that is known
        // only by labelName.
        int label;
        const char *labelName;
        const char *caption;
        // Points to the window member that receives the box, so a new drug field needs one more
        // row here and no further code in the loop.
        QLineEdit *frmBuildProduct::*box;
        const char *name;
        int top;
    } drug[] = {
        {27, nullptr, "Dosage :", &frmBuildProduct::txtDosage, "txtDosage", 4800},
        {-1, "txtPrec_30", "Special Prec. :", &frmBuildProduct::txtSpecPrec, "txtSpecPrec", 5196},
        {-1, "label_29", "Adverse Reaction :", &frmBuildProduct::txtAdvReac, "txtAdvReac", 5592},
        {32, nullptr, "Interaction :", &frmBuildProduct::txtInteraction, "txtInteraction", 5976},
        {31, nullptr, "Preg. Safety Ind. :", &frmBuildProduct::txtPreg, "txtPreg", 6372},
        {34, nullptr, "Pre and Post Pran Adv. :", &frmBuildProduct::txtPrePostAdv, "txtPrePostAdv",
         6756},
        {33, nullptr, "Reconstitution :", &frmBuildProduct::txtReconstitution, "txtReconstitution",
         7128},
        {35, nullptr, "Stability :", &frmBuildProduct::txtStability, "txtStability", 7512},
        {36, nullptr, "Storage :", &frmBuildProduct::txtStorage, "txtStorage", 7884},
        {29, nullptr, "Preparation :", &frmBuildProduct::txtPreparation, "txtPreparation", 8268},
        {30, nullptr, "Administration :", &frmBuildProduct::txtAdministration, "txtAdministration",
         8652},
    };
    // A row with a number goes through lbl, while one with -1 gets a plain label under its own
    // name. For example, Dosage becomes Label2[27], and Special Prec. is created as txtPrec_30
    // without an entry in Label2.
    for (const auto &f : drug) {
        if (f.label >= 0)
            lbl(f.label, f.caption, 7356, f.top, 1968);
        else
            label(d, f.labelName, f.caption, 7356, f.top, 1968, true);
        w.*f.box = edit(d, f.name, 9390, f.top, 5400, 50);
    }

    // Top of the page, right of the identity fields.
    w.Frame1 = group(d, "Frame1", "", 7350, 150, 3600, 615);
    w.optTagging[0] = radio(w.Frame1, QStringLiteral("optTagging_0"), "Essential", 90, 250, 1100);
    w.optTagging[1] =
        radio(w.Frame1, QStringLiteral("optTagging_1"), " Non-Critical", 1220, 250, 1350);
    w.optTagging[2] = radio(w.Frame1, QStringLiteral("optTagging_2"), "Critical", 2580, 250, 950);
    w.optTagging[2]->setChecked(true);
    w.Frame3 = group(d, "Frame3", "Status", 10980, 150, 1920, 615);
    // Index 0 must stay Active and index 1 Inactive, because showItem picks the button from the
    // stored status.
    w.optStatus[0] = radio(w.Frame3, QStringLiteral("optStatus_0"), "Active", 90, 280, 850);
    w.optStatus[1] = radio(w.Frame3, QStringLiteral("optStatus_1"), "Inactive", 950, 280, 950);
    w.optStatus[0]->setChecked(true);
    // Made as a child of the details frame and not of the sheet, so SAVE and CANCEL do not scroll
    // away.
    w.cmdSave = new QPushButton(QStringLiteral("SAVE"), bottom);
    w.cmdSave->setObjectName(QStringLiteral("cmdSave"));
    w.cmdSave->setAutoDefault(false);
    at(w.cmdSave, 12945, 255, 930, 510);
    w.cmdCancel = new QPushButton(QStringLiteral("CANCEL"), bottom);
    w.cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    w.cmdCancel->setAutoDefault(false);
    at(w.cmdCancel, 13920, 255, 900, 510);

    // Flags.
    w.Frame11 = group(d, "Frame11", "", 7350, 792, 9888, 1824);
    // The flags are placed from this frame's corner, in columns that start near 75, 3255, 5625 and
    // 7812.
    QWidget *f = w.Frame11;
    w.chkLOT = check(f, "chkLOT", "&With LOT Number", 75, 165, 2500);
    w.chkSD = check(f, "chkSD", "&Senior Citizen Discount", 75, 432, 3000);
    w.chkBP = check(f, "chkBP", "&By Product", 75, 696, 2500);
    w.chkWithContract = check(f, "chkWithContract", "&With Contract", 75, 960, 1600);
    // The mask comes from ItemWindow, and a blank is the prompt character, so places not yet typed
    // show as spaces.
    w.txtDueDate = new MaskedBox(f);
    w.txtDueDate->setObjectName(QStringLiteral("txtDueDate"));
    w.txtDueDate->setMask(ItemWindow::contractDateMask());
    w.txtDueDate->setPromptChar(QLatin1Char(' '));
    at(w.txtDueDate, 1740, 924, 1176, 315);
    w.chkIncludeInMaster =
        check(f, "chkIncludeInMaster", "Include in Master Zevororoz Report", 75, 1236, 3150);
    w.chkIncludeInMaster->hide();
    w.chkEndorse = check(f, "chkEndorse", "Endorsement Medicine", 75, 1500, 3000);
    w.chkHighAlert = check(f, "chkHighAlert", "High Alert Drug", 3255, 165, 2300);
    w.chkRefrigerated = check(f, "chkRefrigerated", "Refrigerated Drug", 3255, 432, 2300);
    w.chkSpecial = check(f, "chkSpecial", "Special", 3255, 696, 2300);
    // This flag and the other hidden ones here depend on a hospital or a switch. Hiding does not
    // reset them, so clearDetails clears them as well.
    w.chkSpecial->hide();
    w.chkGmap = check(f, "chkGmap", "G-Map", 3255, 960, 2300);
    w.chkGmap->hide();
    w.chkPharmaDsc = check(f, "chkPharmaDsc", "Pharmacy Disc.", 3252, 1236, 2300);
    w.chkPharmaDsc->hide();
    w.chkVATExempt = check(f, "chkVATExempt", "VAT Exempt", 5625, 165, 1650);
    w.chkVATExempt->hide();
    w.chkPNF = check(f, "chkPNF", "PNF Drug", 5625, 432, 1650);
    w.chkPNF->hide();
    w.chkVIP = check(f, "chkVIP", "VIP", 5625, 696, 1650);
    w.chkVIP->hide();
    w.chkPWD = check(f, "chkPWD", "PWD", 5625, 960, 1650);
    w.chkPWD->hide();
    w.chkExcludeInMarkup =
        check(f, "chkExcludeInMarkup", "Exclude in Auto-Markup", 5625, 1188, 2500, 510);
    w.chkUnrestricted = check(f, "chkUnrestricted", "Unrestricted", 7812, 180, 1900);
    w.chkMotherCode = check(f, "chkMotherCode", "With Mother Item#?", 7320, 480, 2500);
    w.chkMotherCode->hide();
    w.Frame12 = group(f, "Frame12", "Item Information", 7250, 720, 2590, 1050);
    w.txtMotherCode = edit(w.Frame12, "txtMotherCode", 120, 240, 795, 20);
    // Stays disabled until chkMotherCode_Click enables it, so a mother code can be typed only with
    // the flag ticked.
    w.txtMotherCode->setEnabled(false);
    w.txtMotherCode->setFocusPolicy(Qt::ClickFocus);
    w.txtMotherName = lockedEdit(w.Frame12, "txtMotherName", 120, 600, 2355);
    w.Frame12->hide();

    // Frames on the right half.
    w.fraMedicare = group(d, "fraMedicare", "&Medicare Type", 7350, 2640, 3330, 1995);
    w.chkMedicare = check(w.fraMedicare, "chkMedicare", "Medicare", 195, 270, 1400);
    w.chkNonMedicare = check(w.fraMedicare, "chkNonMedicare", "Non-Medicare", 1710, 270, 1500);
    // This inner frame is what groups RB, PH and NM: sharing it as parent makes the three
    // exclusive among themselves.
    auto *inner = new QFrame(w.fraMedicare);
    inner->setObjectName(QStringLiteral("Medicare"));
    at(inner, 120, 600, 2400, 360);
    const char *types[] = {"RB", "PH", "NM"};
    for (int i = 0; i < 3; ++i)
        w.optMT[i] =
            radio(inner, QStringLiteral("optMT_%1").arg(i), types[i], 75 + i * 780, 60, 700);
    // OT stands beside the inner frame's buttons, so it is not exclusive with them by itself.
    w.optMT[3] = radio(w.fraMedicare, QStringLiteral("optMT_3"), "OT", 2535, 660, 700);
    // With this off, Qt clears nothing when OT or one of the others is ticked; optMT_Click and
    // SetMedicareType do it through setOption.
    w.optMT[3]->setAutoExclusive(false);
    // The categories get their own group so that choosing one leaves the Medicare type ticked.
    // Their order stands for A, B and C in GetMedicareCategory and SetOT.
    w.fraOT = group(w.fraMedicare, "fraOT", "", 120, 1095, 3100, 585);
    const char *cats[] = {"XR/LB", "Supplies", "Others"};
    for (int i = 0; i < 3; ++i)
        w.optOT[i] =
            radio(w.fraOT, QStringLiteral("optOT_%1").arg(i), cats[i], 75 + i * 1000, 240, 1000);

    w.Frame4 = group(d, "Frame4", "", 10764, 2640, 2235, 780);
    w.chkMDRP = check(w.Frame4, "chkMDRP", "MDRP Drug", 90, 120, 1800);
    label(w.Frame4, "Label10", "Price:", 90, 420, 600);
    w.txtMDRP = edit(w.Frame4, "txtMDRP", 700, 400, 1400);
    w.Frame4->hide();
    w.frmHMO = group(d, "frmHMO", "", 10764, 3456, 2235, 615);
    w.chkHMO = check(w.frmHMO, "chkHMO", "HMO Item", 90, 60, 1500);
    // Hidden on its own as well as through its frame, so showing frmHMO alone does not bring it
    // up.
    w.chkHMO->hide();
    label(w.frmHMO, "Label7", "Markup:", 90, 300, 800);
    w.lblHMOMarkUp = label(w.frmHMO, "lblHMOMarkUp", "", 900, 300, 1200);
    w.frmHMO->hide();
    w.frmMerovan = group(d, "frmMerovan", "", 10764, 4140, 2235, 555);
    w.chkMerovan = check(w.frmMerovan, "chkMerovan", "Merovan Item", 90, 40, 1800);
    label(w.frmMerovan, "Label8", "Markup:", 90, 280, 800);
    w.lblMerovanMarkup = label(w.frmMerovan, "lblMerovanMarkup", "", 900, 280, 1200);
    w.frmMerovan->hide();

    // Builds one frame for a flag with an in-patient and an out-patient markup. The boxes and the
    // flag are passed by reference, so the window's own members receive the new controls.
    auto markupFrame = [&](const char *name, const char *title, const char *checkName,
                           const char *checkText, int top, int height, QLineEdit *&in,
                           QLineEdit *&out, QCheckBox *&box, const char *inName,
                           const char *outName, int pctIn, int pctOut) {
        QGroupBox *g = group(d, name, title, 13104, top, 1830, height);
        box = check(g, checkName, checkText, 90, 220, 1600);
        box->hide();
        // The flag, both boxes and the frame are each disabled separately. Enabling the frame does
        // not enable a child that was disabled itself, so the flag must be enabled too; the boxes
        // then follow it through chkVA_Click or chkHMOB_Click.
        box->setEnabled(false);
        label(g, "", "I.P.", 90, 300, 400);
        in = edit(g, inName, 520, 280, 900);
        in->setEnabled(false);
        lbl(pctIn, "%", 1450, 300, 200, false, g);
        label(g, "", "O.P.", 90, 660, 400);
        out = edit(g, outName, 520, 640, 900);
        out->setEnabled(false);
        lbl(pctOut, "%", 1450, 660, 200, false, g);
        g->hide();
        g->setEnabled(false);
        return g;
    };
    // The last two numbers are the places of the percent signs in Label2. They have to differ from
    // those of the VA frame, 40 and 41, and from the numbers used above.
    w.frmHMOB =
        markupFrame("frmHMOB", "HMO Mark Up", "chkHMOB", "HMO Markup", 2628, 1005, w.txtHMOMarkUpIn,
                    w.txtHMOMarkUpOut, w.chkHMOB, "txtHMOMarkUpIn", "txtHMOMarkUpOut", 42, 43);
    w.frmVA = markupFrame("frmVA", "VA", "chkVA", "VA Markup", 3636, 1005, w.txtVAMarkUpIn,
                          w.txtVAMarkUpOut, w.chkVA, "txtVAMarkUpIn", "txtVAMarkUpOut", 40, 41);

    // The right-hand column starts at 15012 and this frame ends at 17244, just inside the sheet's
    // width of 17328.
    w.frameHILOW = group(d, "frameHILOW", "Limits", 15012, 2628, 2232, 1668);
    lbl(38, "LOW", 90, 400, 600, false, w.frameHILOW);
    w.txtLow = edit(w.frameHILOW, "txtLow", 700, 380, 1400, 11);
    lbl(39, "HIGH", 90, 900, 600, false, w.frameHILOW);
    w.txtHigh = edit(w.frameHILOW, "txtHigh", 700, 880, 1400, 11);
    w.frameHILOW->hide();
    w.frmMWPAndMRP = group(d, "frmMWPAndMRP", "MWP / MRP", 15012, 4392, 2244, 990);
    label(w.frmMWPAndMRP, "lblMWP", "MWP", 90, 300, 600);
    w.txtMWP = edit(w.frmMWPAndMRP, "txtMWP", 700, 280, 1400);
    label(w.frmMWPAndMRP, "lblMRP", "MRP", 90, 640, 600);
    w.txtMRP = edit(w.frmMWPAndMRP, "txtMRP", 700, 620, 1400);
    w.frmMWPAndMRP->hide();
    w.framePPMPCost = group(d, "framePPMPCost", "PPMP Cost", 15012, 5472, 2235, 615);
    w.txtPPMPCost = edit(w.framePPMPCost, "txtPPMPCost", 90, 260, 2000);
    w.framePPMPCost->hide();
    w.Frame10 = group(d, "Frame10", "Pharmaceutical Form", 9660, 9396, 5145, 1515);
    // Takes text of several lines, which is why clearDetails and showItem handle it apart from the
    // single-line boxes.
    w.txtPharmaForm = new QPlainTextEdit(w.Frame10);
    w.txtPharmaForm->setObjectName(QStringLiteral("txtPharmaForm"));
    at(w.txtPharmaForm, 90, 260, 4960, 1170);
    w.Frame10->hide();

    w.Frame5 = group(d, "Frame5", "Manufacturer's Corner", 120, 9396, 9495, 1515);
    QGroupBox *frame6 = group(w.Frame5, "Frame6", "Discount", 120, 240, 4200, 1170);
    // Both buttons share frame6 and so exclude each other. The single box below holds either
    // figure, and the ticked button tells which one it is.
    w.optPercent = radio(frame6, QStringLiteral("optPercent"), "Percentage", 90, 260, 1300);
    w.optAmount = radio(frame6, QStringLiteral("optAmount"), "Amount", 90, 560, 1300);
    w.optPercent->setChecked(true);
    w.txtValue = edit(frame6, "txtValue", 90, 840, 1300, 12);
    QGroupBox *frame7 = group(frame6, "Frame7", "Expiry Date", 1500, 240, 2600, 800);
    w.dtpExpiry = new DateBox(frame7);
    w.dtpExpiry->setObjectName(QStringLiteral("dtpExpiry"));
    // The date is shown in the format Regional supplies, not in one fixed here.
    w.dtpExpiry->setCustomFormat(Regional::dateFormat());
    at(w.dtpExpiry, 90, 300, 2400, 330);
    QGroupBox *frame8 = group(w.Frame5, "Frame8", "Fixed Price", 4400, 240, 3300, 1170);
    const struct {
        const char *caption;
        const char *name;
        QLineEdit *frmBuildProduct::*box;
        int left;
    } fixed[] = {{"Cash", "txtFixedPrice", &frmBuildProduct::txtFixedPrice, 90},
                 {"Charge", "txtFixedCharge", &frmBuildProduct::txtFixedCharge, 1150},
                 {"Employee", "txtFixedEmp", &frmBuildProduct::txtFixedEmp, 2210}};
    // The boxes are 1000 wide and start 1060 apart, at 90, 1150 and 2210, so a gap of 60 stays
    // between them and the last ends at 3210 inside the 3300 of the frame.
    for (const auto &x : fixed) {
        label(frame8, "", x.caption, x.left, 300, 1000);
        w.*x.box = edit(frame8, x.name, x.left, 620, 1000, 12);
        (w.*x.box)->setAlignment(Qt::AlignCenter);
    }
    QGroupBox *frame9 = group(w.Frame5, "Frame9", "Qty Allowed", 7780, 240, 1600, 1170);
    w.txtQty = edit(frame9, "txtQty", 90, 620, 1400, 12);
    w.txtQty->setAlignment(Qt::AlignCenter);

    // The page's Tab order begins with the main identity and cost fields.
    QWidget *order[] = {w.txtProductName, w.txtProductDesc, w.txtSupplierCode, w.txtManufacturer,
                        w.txtPacking,     w.txtMarkupIn,    w.txtMarkupOut,    w.txtListCost,
                        w.txtAverageCost, w.txtUOMCode,     w.optStatus[0]};
    // Links each control to the next, so eleven entries make ten calls. The bound i + 1 keeps the
    // last call from reading past the array.
    for (int i = 0; i + 1 < int(std::size(order)); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);

    // Label2[12] is the barcode caption made above, so this row can be put together only after
    // those controls exist. The stretch between the groups pushes SAVE and CANCEL to the right
    // edge.
    auto *commands = new QHBoxLayout;
    for (QWidget *c : std::initializer_list<QWidget *>{w.Label2[12], w.cmdRandBarcode, w.txtBarCode,
                                                       w.cmdPrintBar})
        commands->addWidget(designed(c));
    commands->addStretch();
    commands->addWidget(designed(w.cmdSave));
    commands->addWidget(designed(w.cmdCancel));
    auto *details = new QVBoxLayout(w.frmDetails);
    details->setContentsMargins(0, 0, 0, 0);
    // The stretch factor gives the height to the scroller, and the command row below keeps its
    // fixed height. In a low window the fields shrink and scroll while the commands stay in sight.
    details->addWidget(fields, 1);
    details->addLayout(commands);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(px(120), 0, px(120), px(120));
    pageLayout->addWidget(w.frmDetails);
}

// Has to run before LoadData, a validator or a handler, because the control pointers they use are
// assigned during this call.
void frmBuildProduct::buildLayout()
{
    ItemWindowLayout::build(*this);
}
