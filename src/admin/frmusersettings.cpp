/*
 * Lets an administrator pick a user from a searchable list and edit that user's locations, rights
 * and reports on three tabs. Choosing a user runs loadSelected, which refills all three pages from
 * the database. A right box or the PO suffix is stored as soon as it changes, locations on Add or
 * Remove, and report ticks only on Save. The tables of Right entries drive the right boxes
 * throughout: addRight ties each box to its entry, and showing, loading and saving look the entry
 * up in m_rights. While m_loading is set, changes of right boxes are not stored.
 */
#include "admin/frmusersettings.h"

#include "platform/forms/entrykeys.h"

#include "admin/procedures.h"
#include "core/clientprofile.h"
#include "core/errorhandling.h"
#include "core/gridprocedures.h"
#include "core/hospital.h"
#include "core/listfillers.h"
#include "core/procedures.h"
#include "core/session.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/messageservice.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

const QString kSource = QStringLiteral("prjStockroom.frmUserSettings.");

// When a right box is shown (and, for the switch and client ones, loaded).
enum class Shown {
    Always,
    // From here to CompanyPrice the value decides only whether the box is visible. LoadUserProfile
    // sends these cases to its default branch and fills the box from the user's row even while it
    // is hidden.
    RIVAllRights,
    POAllRights,
    RRAllRights,
    ApproveCorrection,
    CompanyPrice, // a client's own right
    ApproveRIV,   // a client's own right
    BuildMenus,   // a client's own right
    RRAdjust,     // a client's own right
    // PPMP and RequestOrder exclude each other on the page, but LoadUserProfile fills both sets of
    // boxes for a government hospital, whichever set is showing.
    PPMP,         // government with switch 237
    RequestOrder, // government without switch 237
    // The two switch values count in more places than the rest: they decide visibility, loading
    // and whether dependents() returns the box.
    Switch104,
    Switch103,
};

// The five group boxes and what hangs under them.
const QMap<QString, QStringList> &groupMembers()
{
    // Membership is separate from the indentation on the page. chkRIVPost stands indented below
    // chkRIV, yet it is not listed here, so unchecking chkRIV leaves it alone. Each name needs an
    // entry in the Right tables, because dependents() uses the entry without testing for null.
    static const QMap<QString, QStringList> members{
        {QStringLiteral("chkRIV"), {QStringLiteral("chkRIVDelete")}},
        {QStringLiteral("chkPOTransaction"), {QStringLiteral("chkPODelete")}},
        {QStringLiteral("chkMaster"),
         {QStringLiteral("chkMasterIPM"), QStringLiteral("chkMasterOPM"),
          QStringLiteral("chkMasterLC"), QStringLiteral("chkMasterPacking"),
          QStringLiteral("chkAC"), QStringLiteral("chkSaveEditMaster"),
          QStringLiteral("chkHMORates"), QStringLiteral("chkVARates")}},
        {QStringLiteral("chkLocation"),
         {QStringLiteral("chkLocationIPM"), QStringLiteral("chkLocationOPM"),
          QStringLiteral("chkLocationIPP"), QStringLiteral("chkLocationOPP"),
          QStringLiteral("chkMinStockLevel"), QStringLiteral("chkMaxStockLevel"),
          QStringLiteral("chkAveInvent"), QStringLiteral("chkIPHMOMarkup"),
          QStringLiteral("chkOPHMOMarkup"), QStringLiteral("chkIPVAMarkup"),
          QStringLiteral("chkOPVAMarkup")}},
        {QStringLiteral("chkUpdateProductTable"), {QStringLiteral("chkCompanyPrice")}},
    };
    return members;
}

// What "Check All" sets, in its order. Group boxes come before their dependents, so a group
// turning on has enabled them by the time they are set.
const QStringList &checkAllBoxes()
{
    // The two rate boxes stand ahead of chkMaster, which works because setChecked also acts on a
    // disabled box. Boxes missing from the list, such as chkRRAdjust and the HMO and VA markups,
    // are not ticked by "Check All"; the markups can still be cleared through chkLocation.
    static const QStringList boxes{
        QStringLiteral("chkVARates"),
        QStringLiteral("chkHMORates"),
        QStringLiteral("chkRIV"),
        QStringLiteral("chkRIVDelete"),
        QStringLiteral("chkRIVCreate"),
        QStringLiteral("chkRIVEdit"),
        QStringLiteral("chkRIVPost"),
        QStringLiteral("chkPOTransaction"),
        QStringLiteral("chkPODelete"),
        QStringLiteral("chkPOCreate"),
        QStringLiteral("chkPOEdit"),
        QStringLiteral("chkPU"),
        QStringLiteral("chkRRCreate"),
        QStringLiteral("chkRREdit"),
        QStringLiteral("chkRRDelete"),
        QStringLiteral("chkWD"),
        QStringLiteral("chkRT"),
        QStringLiteral("chkAD"),
        QStringLiteral("chkMaster"),
        QStringLiteral("chkMasterIPM"),
        QStringLiteral("chkMasterOPM"),
        QStringLiteral("chkMasterLC"),
        QStringLiteral("chkMasterPacking"),
        QStringLiteral("chkAC"),
        QStringLiteral("chkSaveEditMaster"),
        QStringLiteral("chkLocationTable"),
        QStringLiteral("chkSupplierTable"),
        QStringLiteral("chkProdClassTable"),
        QStringLiteral("chkTermsTable"),
        QStringLiteral("chkUOMTable"),
        QStringLiteral("chkUpdateIPP"),
        QStringLiteral("chkUpdateOPP"),
        QStringLiteral("chkRecomputeInvBalance"),
        QStringLiteral("chkUpdateStockCardBalance"),
        QStringLiteral("chkSystemSettings"),
        QStringLiteral("chkUpdateProductTable"),
        QStringLiteral("chkCompanyPrice"),
        QStringLiteral("chkViewMarkup"),
        QStringLiteral("chkLocation"),
        QStringLiteral("chkLocationIPM"),
        QStringLiteral("chkLocationOPM"),
        QStringLiteral("chkLocationIPP"),
        QStringLiteral("chkLocationOPP"),
        QStringLiteral("chkMinStockLevel"),
        QStringLiteral("chkMaxStockLevel"),
        QStringLiteral("chkAveInvent"),
        QStringLiteral("chkVerifyRequest"),
        QStringLiteral("chkApproveRIV"),
        QStringLiteral("chkApproveRRCorrection"),
        QStringLiteral("chkApproveWDCorrection"),
        QStringLiteral("chkBuildMenus"),
    };
    return boxes;
}

// The position ties everything together: caption i belongs to chkReports[i] and to
// reportRightColumns()[i]. Moving a caption without its column would grant a different report than
// the one shown, for example "Expiring Drugs" is entry 9 in all three.
const std::array<const char *, 25> kReportCaptions{"Stock Card",
                                                   "Master Zevororoz List (by Location)",
                                                   "Master Zevororoz List (Consolidated)",
                                                   "Master Zevororoz List (BIR)",
                                                   "Purchase Subsidiary Ledger",
                                                   "For Order",
                                                   "Summary of Issuances",
                                                   "Price List",
                                                   "Formulary Report",
                                                   "Expiring Drugs",
                                                   "Zevororoz Monitoring",
                                                   "Summary of Sales",
                                                   "Print Invoice",
                                                   "Print Receiving Report",
                                                   "Print  MRIS",
                                                   "Print Return to Supplier (by Document #)",
                                                   "Report on Corrections",
                                                   "Print Price Increase Proof List",
                                                   "Print Physical Count",
                                                   "Unprocessed PR Report",
                                                   "Undelivered PO Report",
                                                   "PR Query",
                                                   "Report Discount from Supplier",
                                                   "List of Receiving Report",
                                                   "DOH Report"};

QTreeWidget *locationList(QWidget *parent, const char *name, const char *heading)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setColumnCount(1);
    list->setHeaderLabels({QLatin1String(heading)});
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    return list;
}

QPushButton *button(QWidget *parent, const char *name, const char *caption)
{
    auto *b = new QPushButton(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a dialog are auto-default, so without this, Enter in the search box would
    // also press one of them.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// One right box: its name, caption, the column it stores, how it is stored (a code for
// sp_Inv_UpdateUserProfile, 0 by column name), when it is shown, and whether it stands
// indented under the box above it.
struct frmUserSettings::Right {
    const char *name;
    const char *caption;
    // LoadUserProfile reads every loaded box by this column, so it has to be right even for
    // entries that are stored by code.
    const char *column;
    // saveRight treats 0 as "no code" and writes through updateRights with the column name
    // instead.
    int code;
    Shown shown;
    // Looked at only by the plain frames. The location and master frames indent everything after
    // their first entry, whatever this says.
    bool indented = false;
};

namespace
{

using R = Shown;

// The frames of the page, each a list of its boxes in order.
const QList<frmUserSettings::Right> kMainTransactions{
    {"chkRIV", "Purchase Requisition", "isRIV", 28, R::Always},
    {"chkRIVDelete", "Allow Delete", "isRIVDelete", 29, R::Always, true},
    {"chkRIVCreate", "Allow Create", "isRIVCreate", 37, R::RIVAllRights, true},
    {"chkRIVEdit", "Allow Edit", "isRIVEdit", 38, R::RIVAllRights, true},
    {"chkRIVPost", "Allow Post", "isRIVPost", 0, R::Always, true},
    {"chkPOTransaction", "Purchase Order", "isPOTransaction", 1, R::Always},
    {"chkPODelete", "Allow Delete", "isPODelete", 2, R::Always, true},
    {"chkPOCreate", "Allow Create", "isPOCreate", 35, R::POAllRights, true},
    {"chkPOEdit", "Allow Edit", "isPOEdit", 36, R::POAllRights, true},
    {"chkPU", "Purchase Recording", "isPU", 3, R::Always},
    {"chkRRDelete", "Allow Delete", "IsRRDelete", 41, R::RRAllRights, true},
    {"chkRRCreate", "Allow Create", "isRRCreate", 39, R::RRAllRights, true},
    {"chkRREdit", "Allow Edit", "isRREdit", 40, R::RRAllRights, true},
    {"chkRRAdjust", "Allow Correction", "isRRAdjust", 0, R::RRAdjust, true},
    {"chkWD", "Stock Transfer", "isWD", 4, R::Always},
    {"chkRT", "Return to Supplier", "isRT", 5, R::Always},
    {"chkAD", "Adjust Physical Count", "isAD", 6, R::Always},
    {"chkPPMPAllocation", "PPMP Allocation", "PPMPAllocation", 0, R::PPMP},
    {"chkPPMPPosting", "PPMP Posting", "PPMPPosting", 0, R::PPMP},
    {"chkPPMPUnposting", "PPMP UnPosting", "PPMPUnpost", 0, R::PPMP},
    {"chkRequestOrder", "Request Order", "isRO", 0, R::RequestOrder},
    {"chkROPost", "Request Order Post", "isROPost", 0, R::RequestOrder},
    {"chkROUnpost", "Request Order Unpost", "isROUnPost", 0, R::RequestOrder},
};
// The order of the entries is the order on the page, from top to bottom.
const QList<frmUserSettings::Right> kBuildFiles{
    {"chkLocationTable", "Location Table", "isLocationTable", 18, R::Always},
    {"chkSupplierTable", "Supplier Table", "isSupplierTable", 19, R::Always},
    {"chkProdClassTable", "Product Class Table", "isProdClassTable", 20, R::Always},
    {"chkTermsTable", "Terms of Payment ", "isTermsTable", 21, R::Always},
    {"chkUOMTable", "Unit of Measure", "isUOMTable", 22, R::Always},
};
// The first entry heads the frame and the other eleven fill columns of seven, so the four HMO and
// VA markups make up the second column. Inserting an entry ahead of them shifts that split.
const QList<frmUserSettings::Right> kLocationFrame{
    {"chkLocation", "Location Build File", "IsLocation", 13, R::Always},
    {"chkLocationIPM", "IP Markup", "isLocationIPM", 14, R::Always, true},
    {"chkLocationOPM", "OP Markup", "isLocationOPM", 15, R::Always, true},
    {"chkLocationIPP", "IP Price", "isLocationIPP", 16, R::Always, true},
    {"chkLocationOPP", "OP Price", "isLocationOPP", 17, R::Always, true},
    {"chkMinStockLevel", "Min Stock Level", "isMinstocklevel", 0, R::Always, true},
    {"chkMaxStockLevel", "Max Stock Level", "isMaxStockLevel", 0, R::Always, true},
    {"chkAveInvent", "Average Cost", "isAveInvent", 0, R::Always, true},
    {"chkIPHMOMarkup", "IP HMO Markup", "InpatientHMO", 49, R::Switch104, true},
    {"chkOPHMOMarkup", "OP HMO Markup", "OutpatientHMO", 50, R::Switch104, true},
    {"chkIPVAMarkup", "IP VA Markup", "InpatientVA", 51, R::Switch103, true},
    {"chkOPVAMarkup", "OP VA Markup", "OutpatientVA", 52, R::Switch103, true},
};
// Box names and columns do not always match: chkUpdateProductTable keeps its right in
// isUpdateLocationTable. Both loading and dependents go by the entry, so the column must not be
// "corrected" from the name alone.
const QList<frmUserSettings::Right> kOthers{
    {"chkUpdateIPP", "Update In-Patient Price", "isUpdateIPP", 23, R::Always},
    {"chkUpdateOPP", "Update Out-Patient Price", "isUpdateOPP", 24, R::Always},
    {"chkRecomputeInvBalance", "Recompute Zevororoz Balance", "isRecomputeInvBalance", 25,
     R::Always},
    {"chkUpdateStockCardBalance", "Update StockCard Balance", "isUpdateStockCardBalance", 26,
     R::Always},
    {"chkSystemSettings", "System Settings", "isSystemSettings", 27, R::Always},
    {"chkUpdateProductTable", "Update Product Table", "isUpdateLocationTable", 30, R::Always},
    {"chkCompanyPrice", "Company Price", "isViewCompanyPrice", 31, R::CompanyPrice, true},
    {"chkViewMarkup", "View Markup", "isViewMarkUp", 33, R::Always},
    {"chkBuildMenus", "Build Menus", "isBuildMenus", 46, R::BuildMenus},
};
// The entries after chkMaster are its dependents in groupMembers(). A box added here also has to
// be added there, or it stays enabled and ticked when chkMaster is turned off.
const QList<frmUserSettings::Right> kMasterFrame{
    {"chkMaster", "Master File", "isMaster", 7, R::Always},
    {"chkMasterIPM", "IN-Patient Mark Up", "isMasterIPM", 8, R::Always},
    {"chkMasterOPM", "OUT-Patient Mark Up", "isMasterOPM", 9, R::Always},
    {"chkMasterLC", "ListCost", "isMasterLC", 10, R::Always},
    {"chkMasterPacking", "Packing", "isMasterPacking", 12, R::Always},
    {"chkAC", "Average Cost", "isMasterAC", 11, R::Always},
    {"chkSaveEditMaster", "Save/Edit", "CanSaveEditMaster", 45, R::Always},
    {"chkHMORates", "HMO Rates", "isHMORates", 47, R::Switch104},
    {"chkVARates", "VA Rates", "isVARates", 48, R::Switch103},
};
// The two correction boxes are loaded even while hidden, whereas chkApproveRIV is loaded only for
// a client that has that right.
const QList<frmUserSettings::Right> kApproveRequest{
    {"chkVerifyRequest", "Verify Zevororoz Request", "isVerifyZevororozRequest", 32, R::Always},
    {"chkApproveRIV", "Approve RIV", "isApproveRIV", 34, R::ApproveRIV},
    {"chkApproveRRCorrection", "Approve RR Correction", "isApproveRRCorrection", 42,
     R::ApproveCorrection},
    {"chkApproveWDCorrection", "Approve WD Correction", "isApproveWDCorrection", 43,
     R::ApproveCorrection},
};

} // namespace

// Builds the whole dialog but reads no users; that waits for the first show. The pages are built
// before the signals are connected, because the build methods create the buttons and boxes that
// the connections refer to.
frmUserSettings::frmUserSettings(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmUserSettings"));
    setWindowTitle(QStringLiteral("User Settings"));
    QFont f(QStringLiteral("Segoe UI"));
    f.setPointSize(9);
    setFont(f);

    auto *fraUsers = new QGroupBox(QStringLiteral("&User List"), this);
    txtSearch = new QLineEdit(fraUsers);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    flexMSH = new FlexGrid(fraUsers);
    flexMSH->setObjectName(QStringLiteral("flexMSH"));
    // Heights and widths written as large numbers are in twips and are divided down to pixels.
    flexMSH->setFixedHeight(1845 / FlexGrid::TwipsPerPixel);
    flexMSH->setSelectionMode(FlexGrid::flexSelectionByRow);
    sstab = new QTabWidget(fraUsers);
    sstab->setObjectName(QStringLiteral("sstab"));
    // The three pages start without a parent. addTab takes over the location and reports pages,
    // and the scroll area takes over fraRestrictions, so the dialog ends up owning all of them.
    fraLocation = new QWidget;
    fraLocation->setObjectName(QStringLiteral("fraLocation"));
    fraRestrictions = new QWidget;
    fraRestrictions->setObjectName(QStringLiteral("fraRestrictions"));
    fraReports = new QWidget;
    fraReports->setObjectName(QStringLiteral("fraReports"));
    sstab->addTab(fraLocation, QStringLiteral("&Location"));
    // The rights stand in columns taller than a laptop's screen leaves the window: they scroll.
    auto *restrictions = new QScrollArea;
    restrictions->setObjectName(QStringLiteral("scrRestrictions"));
    restrictions->setFrameShape(QFrame::NoFrame);
    restrictions->setWidgetResizable(true);
    restrictions->setWidget(fraRestrictions);
    sstab->addTab(restrictions, QStringLiteral("Restrictions"));
    sstab->addTab(fraReports, QStringLiteral("Reports"));
    buildLocationPage();
    buildRestrictionsPage();
    buildReportsPage();

    {
        auto *v = new QVBoxLayout(fraUsers);
        auto *search = new QHBoxLayout;
        search->addWidget(new QLabel(QStringLiteral("Type Lastname to Search"), fraUsers));
        search->addWidget(txtSearch, 1);
        v->addLayout(search);
        v->addWidget(flexMSH);
        v->addWidget(sstab, 1);
        auto *outer = new QVBoxLayout(this);
        outer->addWidget(fraUsers);
    }
    resize(11445 / FlexGrid::TwipsPerPixel, 9465 / FlexGrid::TwipsPerPixel);
    // Runs before the grid's signals are connected, so setting up the empty grid cannot start
    // loading a user.
    initializeGrid();

    connect(flexMSH, &FlexGrid::EnterCell, this, [this] {
        runEvent(kSource + QStringLiteral("flexMSH_EnterCell"),
                 [this](Proc &) { flexMSH_EnterCell(); });
    });
    connect(flexMSH, &FlexGrid::Click, this, [this] {
        runEvent(kSource + QStringLiteral("flexMSH_Click"), [this](Proc &) { flexMSH_Click(); });
    });
    // The highlight is only decoration, so an error while colouring the row is ignored instead of
    // going through runEvent.
    connect(flexMSH, &FlexGrid::GotFocus, this,
            [this] { ignoreErrors([this] { SetGridSelectionColors(*flexMSH, true); }); });
    connect(flexMSH, &FlexGrid::LeaveCell, this,
            [this] { ignoreErrors([this] { SetGridSelectionColors(*flexMSH, false); }); });
    // Enter is the only key that searches. The signal carries no key, so the handler is given the
    // code 13 it tests for.
    connect(txtSearch, &QLineEdit::returnPressed, this, [this] {
        int key = 13;
        runEvent(kSource + QStringLiteral("txtSearch_KeyPress"),
                 [this, &key](Proc &) { txtSearch_KeyPress(key); });
    });
    // textEdited fires only for typing, not for setText. With textChanged, showing a user's suffix
    // in LoadUserProfile would write it straight back to the database.
    connect(txtPrefixPO, &QLineEdit::textEdited, this, [this] {
        runEvent(kSource + QStringLiteral("txtPrefixPO_KeyPress"),
                 [this](Proc &) { txtPrefixPO_Change(); });
    });
    connect(cmdAdd, &QPushButton::clicked, this, [this] {
        runEvent(kSource + QStringLiteral("cmdAdd_Click"), [this](Proc &) { cmdAdd_Click(); });
    });
    connect(cmdRemove, &QPushButton::clicked, this, [this] {
        runEvent(kSource + QStringLiteral("cmdRemove_Click"),
                 [this](Proc &) { cmdRemove_Click(); });
    });
    // These two only tick items in a list and store nothing.
    connect(chkAll, &QCheckBox::toggled, this, &frmUserSettings::chkAll_Click);
    connect(chkAllLoc, &QCheckBox::toggled, this, &frmUserSettings::chkAllLoc_Click);
    connect(chkCheckAll, &QCheckBox::toggled, this, [this] {
        runEvent(kSource + QStringLiteral("chkCheckAll_Click"),
                 [this](Proc &) { chkCheckAll_Click(); });
    });
    connect(cmdSaveRepSet, &QPushButton::clicked, this, [this] {
        runEvent(kSource + QStringLiteral("cmdSaveRepSet_Click"),
                 [this](Proc &) { cmdSaveRepSet_Click(); });
    });
    connect(cmdSelectAll, &QPushButton::clicked, this, &frmUserSettings::cmdSelectAll_Click);
    connect(cmdClearAll, &QPushButton::clicked, this, &frmUserSettings::cmdClearAll_Click);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSearch", "txtPrefixPO"});
}

// Creates the list of locations the user can be given, the list of those already assigned, and the
// buttons that move ticked entries between them.
void frmUserSettings::buildLocationPage()
{
    lvLocations = locationList(fraLocation, "lvLocations", "Available Locations");
    lvAdded = locationList(fraLocation, "lvAdded", "Assigned Location");
    cmdAdd = button(fraLocation, "cmdAdd", "&Add >>");
    cmdRemove = button(fraLocation, "cmdRemove", "<< &Remove");
    chkAll = new QCheckBox(QStringLiteral("Check/Unchecked All"), fraLocation);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    chkAllLoc = new QCheckBox(QStringLiteral("Check/Unchecked All"), fraLocation);
    chkAllLoc->setObjectName(QStringLiteral("chkAllLoc"));

    auto *g = new QGridLayout(fraLocation);
    g->addWidget(lvLocations, 0, 0);
    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdRemove);
    buttons->addStretch();
    g->addLayout(buttons, 0, 1);
    g->addWidget(lvAdded, 0, 2);
    g->addWidget(chkAll, 1, 0, Qt::AlignLeft);
    g->addWidget(chkAllLoc, 1, 2, Qt::AlignRight);
    // Only the two list columns stretch, so the buttons between them keep their natural width when
    // the dialog grows.
    g->setColumnStretch(0, 1);
    g->setColumnStretch(2, 1);
}

// Creates the box for one entry and registers it under its name and its entry. The entry is kept
// by address, so it has to come from one of the constant tables and never from a temporary.
QCheckBox *frmUserSettings::addRight(QWidget *parent, const Right &right)
{
    auto *box = new QCheckBox(QLatin1String(right.caption), parent);
    box->setObjectName(QLatin1String(right.name));
    // The object name is the key, so two entries with the same name would leave only the later box
    // reachable through rightBox().
    m_boxes.insert(box->objectName(), box);
    m_rights.insert(box, &right);
    // toggled fires for clicks and for setChecked alike, but only when the state really changes.
    // That is what lets group boxes and "Check All" store rights simply by setting boxes.
    connect(box, &QCheckBox::toggled, this, [this, box] {
        if (m_loading)
            return;
        // The event name is built from the box, for example
        // "prjStockroom.frmUserSettings.chkRIV_Click".
        runEvent(kSource + box->objectName() + QStringLiteral("_Click"),
                 [this, box](Proc &) { rightChanged(box); });
    });
    return box;
}

void frmUserSettings::buildRestrictionsPage()
{
    // A frame of boxes one under another; the indented ones stand under the box above.
    const auto frame = [this](QGroupBox *group, const QList<Right> &rights) {
        auto *v = new QVBoxLayout(group);
        v->setSpacing(1);
        v->setContentsMargins(6, 4, 6, 4);
        for (int i = 0; i < rights.size(); ++i) {
            QCheckBox *box = addRight(group, rights[i]);
            if (rights[i].indented) {
                auto *h = new QHBoxLayout;
                h->addSpacing(16);
                h->addWidget(box);
                v->addLayout(h);
            } else {
                v->addWidget(box);
            }
        }
        v->addStretch();
    };

    auto *fraMain = new QGroupBox(QStringLiteral("Main Transactions"), fraRestrictions);
    frame(fraMain, kMainTransactions);
    auto *fraBuild = new QGroupBox(QStringLiteral("Build Files"), fraRestrictions);
    frame(fraBuild, kBuildFiles);
    auto *fraOthers = new QGroupBox(QStringLiteral("Others"), fraRestrictions);
    frame(fraOthers, kOthers);
    auto *fraApprove = new QGroupBox(QStringLiteral("Approve Request"), fraRestrictions);
    frame(fraApprove, kApproveRequest);

    // The location and master frames are headed by their first box instead of a caption; the
    // others stand indented under it in columns of `rows`.
    const auto headedFrame = [this](const char *name, const QList<Right> &rights, int rows) {
        auto *group = new QGroupBox(fraRestrictions);
        group->setObjectName(QLatin1String(name));
        auto *v = new QVBoxLayout(group);
        v->setSpacing(1);
        v->setContentsMargins(6, 4, 6, 4);
        v->addWidget(addRight(group, rights[0]));
        auto *cols = new QGridLayout;
        cols->setVerticalSpacing(1);
        // The boxes fill downwards, then to the right. With four rows, entry 4 gives row 3 of
        // column 0 and entry 5 gives row 0 of column 1; the 1 is subtracted because entry 0 is the
        // heading box.
        for (int i = 1; i < rights.size(); ++i)
            cols->addWidget(addRight(group, rights[i]), (i - 1) % rows, (i - 1) / rows);
        auto *h = new QHBoxLayout;
        h->addSpacing(16);
        h->addLayout(cols);
        v->addLayout(h);
        v->addStretch();
        return group;
    };
    QGroupBox *fraLocationRights = headedFrame("fraLocationRights", kLocationFrame, 7);
    QGroupBox *fraMasterRights = headedFrame("fraMasterRights", kMasterFrame, 4);

    txtPrefixPO = new QLineEdit(fraRestrictions);
    txtPrefixPO->setObjectName(QStringLiteral("txtPrefixPO"));
    // The suffix is a single character, so each edit is already a complete value and can be stored
    // at once.
    txtPrefixPO->setMaxLength(1);
    txtPrefixPO->setFixedWidth(32);
    chkCheckAll = new QCheckBox(QStringLiteral("Check All"), fraRestrictions);
    chkCheckAll->setObjectName(QStringLiteral("chkCheckAll"));

    auto *g = new QGridLayout(fraRestrictions);
    g->setContentsMargins(4, 4, 4, 4);
    // The main frame takes the full height of the first column. The master frame spans the two
    // columns below the build and location frames, which leaves the last cell for the suffix and
    // "Check All".
    g->addWidget(fraMain, 0, 0, 3, 1);
    g->addWidget(fraBuild, 0, 1);
    g->addWidget(fraLocationRights, 0, 2);
    g->addWidget(fraOthers, 0, 3);
    g->addWidget(fraMasterRights, 1, 1, 2, 2);
    g->addWidget(fraApprove, 1, 3);
    auto *corner = new QGridLayout;
    corner->addWidget(new QLabel(QStringLiteral("PO Suffix"), fraRestrictions), 0, 0);
    corner->addWidget(txtPrefixPO, 0, 1, Qt::AlignLeft);
    corner->addWidget(chkCheckAll, 1, 0, 1, 2);
    g->addLayout(corner, 2, 3);
}

void frmUserSettings::buildReportsPage()
{
    auto *g = new QGridLayout(fraReports);
    // The loop runs over chkReports, so that array must not be longer than the caption list.
    for (int i = 0; i < int(chkReports.size()); ++i) {
        auto *box = new QCheckBox(QLatin1String(kReportCaptions[size_t(i)]), fraReports);
        box->setObjectName(QStringLiteral("chkReports_%1").arg(i));
        chkReports[size_t(i)] = box;
        // Ten boxes to a column: entry 9 ends the first column and entry 10 starts the second, so
        // 25 entries fill three columns with five in the last.
        g->addWidget(box, i % 10, i / 10);
    }
    cmdSaveRepSet = button(fraReports, "cmdSaveRepSet", "Save");
    cmdSelectAll = button(fraReports, "cmdSelectAll", "Select All");
    cmdClearAll = button(fraReports, "cmdClearAll", "Clear All");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSaveRepSet);
    buttons->addWidget(cmdSelectAll);
    buttons->addWidget(cmdClearAll);
    // The boxes use rows 0 to 9. The empty row 10 takes the spare height and keeps the buttons in
    // row 11 at the bottom.
    g->setRowStretch(10, 1);
    g->addLayout(buttons, 11, 0, 1, 3);
}

// Gives null for a name that was not registered. The callers here use the result directly, so the
// names they pass have to match the tables.
QCheckBox *frmUserSettings::rightBox(const QString &name) const
{
    return m_boxes.value(name);
}

// Pairs each right box with its column, frame by frame in table order. It walks the tables because
// m_rights is keyed by pointer and has no meaningful order.
QList<QPair<QCheckBox *, QString>> frmUserSettings::rightBoxes() const
{
    QList<QPair<QCheckBox *, QString>> boxes;
    for (const QList<Right> *frame : {&kMainTransactions, &kBuildFiles, &kLocationFrame, &kOthers,
                                      &kMasterFrame, &kApproveRequest})
        for (const Right &r : *frame)
            boxes.append({rightBox(QLatin1String(r.name)), QLatin1String(r.column)});
    return boxes;
}

QString frmUserSettings::selectedUser() const
{
    // The heading row and a row outside the grid both count as no selection. The blank row left by
    // initializeGrid passes this test but gives an empty number below, so callers need to test
    // only for an empty string.
    if (flexMSH->Row() < flexMSH->FixedRows() || flexMSH->Row() >= flexMSH->Rows())
        return QString();
    return flexMSH->TextMatrix(flexMSH->Row(), 0).trimmed();
}

// Callers that loop over boxes read a switch into a local first, so it is not asked for again with
// each box.
bool frmUserSettings::switchOn(const char *key) const
{
    return IsSwitchOn(session().connection(), QLatin1String(key));
}

void frmUserSettings::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) { Form_Load(); });
}

void frmUserSettings::Form_Load()
{
    // Set before the work starts, so an error further down does not make every later show load the
    // list again.
    m_loaded = true;
    fillUsers(QString(), true);
    sstab->setCurrentIndex(0);
    // Visibility is worked out once for the dialog, not per user, since it depends on the hospital
    // and the client and not on the selected row.
    applyVisibilityRules();
}

void frmUserSettings::initializeGrid()
{
    // Leaves a heading and one blank row. fillUsers relies on that blank row to represent "nobody"
    // when a search finds nothing.
    flexMSH->Clear();
    flexMSH->setFixedCols(0);
    flexMSH->setRows(2);
    flexMSH->setCols(2);
    flexMSH->setFormatString(QStringLiteral("<Employee # |<Name"));
    // The columns share the grid's width one to four, in twips: a grid 500 pixels wide gives the
    // number the equivalent of 100 pixels and the name 400.
    const int first = qRound(flexMSH->width() * FlexGrid::TwipsPerPixel / 5.0);
    flexMSH->setColWidth(0, first);
    flexMSH->setColWidth(1, first * 4);
}

// Both the opening (every user) and the search fill the list, then show its first user; a
// search without result leaves the pages disabled rather than saving for nobody.
void frmUserSettings::fillUsers(const QString &searchText, bool all)
{
    Connection &conn = session().connection();
    // The opening reads the full list, a search goes through LoadUsers. That one may return no
    // recordset, which is handled below exactly like a recordset without rows.
    const std::optional<Recordset> users =
        all ? std::optional<Recordset>(userList(conn, QString())) : LoadUsers(conn, searchText);
    initializeGrid();
    if (users && users->RecordCount() > 0) {
        flexMSH->setDataSource(*users);
        // Set again after binding, so that the grid keeps two columns however many fields the
        // recordset has; the widths follow for the same reason.
        flexMSH->setCols(2);
        const int first = qRound(flexMSH->width() * FlexGrid::TwipsPerPixel / 5.0);
        flexMSH->setColWidth(0, first);
        flexMSH->setColWidth(1, first * 4);
    }
    flexMSH->setRow(1);
    SetGridSelectionColors(*flexMSH, true);
    // Called directly instead of waiting for a cell change, so the pages match the new list even
    // when row 1 was already the current row.
    loadSelected();
}

void frmUserSettings::loadSelected()
{
    const QString user = selectedUser();
    // Without a user the pages are only disabled. Their boxes and lists keep the previous user's
    // contents until the next successful load.
    setPagesEnabled(!user.isEmpty());
    if (user.isEmpty())
        return;
    LoadUserLocationList(user);
    LoadUserProfile(user);
    LoadUserReports(user);
}

// Disabling a page blocks everything on it, while the user list and the search stay usable.
// Enabling it does not reopen a box that was disabled on its own, so dependents of an unchecked
// group stay closed.
void frmUserSettings::setPagesEnabled(bool enabled)
{
    for (QWidget *page : {fraLocation, fraRestrictions, fraReports})
        page->setEnabled(enabled);
}

void frmUserSettings::flexMSH_EnterCell()
{
    SetGridSelectionColors(*flexMSH, true);
    loadSelected();
}

// Takes the same path as entering a cell, so a click on the current user also reloads the pages,
// and report ticks that were not saved give way to the stored ones.
void frmUserSettings::flexMSH_Click()
{
    flexMSH_EnterCell();
}

void frmUserSettings::txtSearch_KeyPress(int &KeyAscii)
{
    if (KeyAscii != 13)
        return;
    fillUsers(txtSearch->text().trimmed(), false);
}

// Stores the suffix on every edit without a save button. Deleting the character stores an empty
// suffix.
void frmUserSettings::txtPrefixPO_Change()
{
    const QString user = selectedUser();
    if (user.isEmpty())
        return;
    updatePOSuffix(session().connection(), user, txtPrefixPO->text());
}

void frmUserSettings::applyVisibilityRules()
{
    const Hospital &h = hospital();
    const ClientProfile client = ClientProfile::current();
    const bool on104 = switchOn("104");
    const bool on103 = switchOn("103");
    // Each box is judged by its own entry alone: hiding a group box does not hide the boxes that
    // depend on it.
    for (auto it = m_rights.cbegin(); it != m_rights.cend(); ++it) {
        bool shown = true;
        switch (it.value()->shown) {
        case Shown::Always:
            break;
        case Shown::RIVAllRights:
            shown = h.IsRIVAllRights;
            break;
        case Shown::POAllRights:
            shown = h.IsPOAllRights;
            break;
        case Shown::RRAllRights:
            shown = h.IsRRAllRights;
            break;
        case Shown::ApproveCorrection:
            shown = h.IsApproveCorrection;
            break;
        case Shown::CompanyPrice:
            shown = client.companyPriceRight();
            break;
        case Shown::ApproveRIV:
            shown = client.approveRIVRight();
            break;
        case Shown::BuildMenus:
            shown = client.buildTablesByRight();
            break;
        case Shown::RRAdjust:
            shown = client.purchaseRecordingCorrection();
            break;
        // For a government hospital exactly one of this case and the next holds, depending on
        // switch 237; for others neither does.
        case Shown::PPMP:
            shown = h.InvSwitches.IsGovernment() && h.InvSwitches.Switch237();
            break;
        case Shown::RequestOrder:
            shown = h.InvSwitches.IsGovernment() && !h.InvSwitches.Switch237();
            break;
        case Shown::Switch104:
            shown = on104;
            break;
        case Shown::Switch103:
            shown = on103;
            break;
        }
        // Sets the box's own hidden state, which isHidden() reports even while another tab is in
        // front. chkCheckAll_Click relies on that for chkBuildMenus, where isVisible() would be
        // false on a covered page.
        it.key()->setHidden(!shown);
    }
}

// Gives the boxes a group controls, leaving out those whose switch is off. With switch 104 on and
// 103 off, chkMaster yields seven of its eight members, without chkVARates. A name that is no
// group yields an empty list.
QList<QCheckBox *> frmUserSettings::dependents(const QString &group) const
{
    QList<QCheckBox *> boxes;
    const bool on104 = switchOn("104");
    const bool on103 = switchOn("103");
    for (const QString &name : groupMembers().value(group)) {
        QCheckBox *box = rightBox(name);
        const Shown shown = m_rights.value(box)->shown;
        // Only the two switches are tested. chkCompanyPrice therefore stays a dependent when the
        // client hides it, and is cleared together with chkUpdateProductTable.
        if ((shown == Shown::Switch104 && !on104) || (shown == Shown::Switch103 && !on103))
            continue;
        boxes.append(box);
    }
    return boxes;
}

void frmUserSettings::LoadUserProfile(const QString &UserID)
{
    const Hospital &h = hospital();
    const ClientProfile client = ClientProfile::current();
    if (h.InvSwitches.IsGovernment() && h.InvSwitches.Switch237())
        for (const char *name : {"chkPPMPAllocation", "chkPPMPPosting", "chkPPMPUnposting"})
            rightBox(QLatin1String(name))->setHidden(false);

    const Recordset rs = userSettingsRow(session().connection(), UserID);
    const bool on104 = switchOn("104");
    const bool on103 = switchOn("103");
    // Setting the boxes is only showing them: no change handling runs, nothing is stored.
    m_loading = true;
    // Resets the flag on every way out, including an exception. If it stayed set, later clicks
    // would change the boxes without storing anything.
    const auto guard = qScopeGuard([this] { m_loading = false; });
    for (auto it = m_rights.cbegin(); it != m_rights.cend(); ++it) {
        QCheckBox *box = it.key();
        // A user without a settings row has no rights, so every box is cleared, even one the cases
        // below would have left as it was.
        if (rs.isEOF()) {
            box->setChecked(false);
            continue;
        }
        // A box that the client, the hospital or a switch does not load keeps what it showed.
        bool loaded = true;
        switch (it.value()->shown) {
        case Shown::ApproveRIV:
            loaded = client.approveRIVRight();
            break;
        case Shown::BuildMenus:
            loaded = client.buildTablesByRight();
            break;
        case Shown::RRAdjust:
            loaded = client.purchaseRecordingCorrection();
            break;
        // Both sets are filled for a government hospital without asking for switch 237, unlike in
        // applyVisibilityRules.
        case Shown::PPMP:
        case Shown::RequestOrder:
            loaded = h.InvSwitches.IsGovernment();
            break;
        case Shown::Switch104:
            loaded = on104;
            break;
        case Shown::Switch103:
            loaded = on103;
            break;
        default:
            break;
        }
        if (loaded)
            box->setChecked(rs.flag(QLatin1String(it.value()->column)));
    }
    txtPrefixPO->setText(rs.isEOF() ? QString() : rs.text(QStringLiteral("POSuffix")));

    // A group box's dependents are open only while it is checked; under an unchecked master or
    // location box they show unchecked.
    for (auto it = groupMembers().cbegin(); it != groupMembers().cend(); ++it) {
        // Runs after the loop above because it needs the final state of the group boxes, and
        // m_rights does not return the boxes in page order.
        const bool on = rightBox(it.key())->isChecked();
        const bool clears =
            it.key() == QLatin1String("chkMaster") || it.key() == QLatin1String("chkLocation");
        for (QCheckBox *box : dependents(it.key())) {
            box->setEnabled(on);
            // Master and location dependents are unticked on screen only, as m_loading is still
            // set. With isMaster off and isMasterIPM on, chkMasterIPM shows unticked while the
            // column keeps its value; with isRIV off and isRIVDelete on, chkRIVDelete stays ticked
            // but disabled.
            if (!on && clears)
                box->setChecked(false);
        }
    }
}

// Writes the box's current state for the selected user, and does nothing without one. The box has
// to be one made by addRight, since its entry is used without a test.
void frmUserSettings::saveRight(QCheckBox *box)
{
    const QString user = selectedUser();
    if (user.isEmpty())
        return;
    const Right &right = *m_rights.value(box);
    Connection &conn = session().connection();
    // chkRIV has code 28 and goes through updateUserProfile; chkRIVPost has code 0 and is written
    // by its column name isRIVPost.
    if (right.code)
        updateUserProfile(conn, user, right.code, box->isChecked());
    else
        updateRights(conn, user, QLatin1String(right.column), box->isChecked());
}

void frmUserSettings::rightChanged(QCheckBox *box)
{
    const QString name = box->objectName();
    // This group is stored after its dependents instead of before them: unchecking it first writes
    // chkCompanyPrice as not granted and then the group itself.
    if (name == QLatin1String("chkUpdateProductTable")) {
        for (QCheckBox *dep : dependents(name)) {
            if (box->isChecked()) {
                dep->setEnabled(true);
            } else {
                dep->setChecked(false);
                dep->setEnabled(false);
            }
        }
        saveRight(box);
        return;
    }
    // The other groups are stored first. Unchecking chkRIV while chkRIVDelete is ticked writes
    // code 28 as off, then the nested call for the dependent writes code 29 as off. The nesting
    // stops there, because no dependent is itself a group.
    saveRight(box);
    if (!groupMembers().contains(name))
        return;
    // Unchecking a dependent is its own change: its handling stores it as not granted.
    for (QCheckBox *dep : dependents(name)) {
        if (box->isChecked()) {
            dep->setEnabled(true);
        } else {
            // A dependent that is already unticked sends no signal, so nothing is written for it.
            dep->setChecked(false);
            dep->setEnabled(false);
        }
    }
}

// Hidden boxes of the list are set and stored too; "Build Menus" only while it is shown.
void frmUserSettings::chkCheckAll_Click()
{
    const bool on = chkCheckAll->isChecked();
    const bool on104 = switchOn("104");
    const bool on103 = switchOn("103");
    // Setting a box runs its normal change handling, so each box that changes is one write of its
    // own, and boxes already in the wanted state cost none. When clearing, chkRIV has already
    // unticked chkRIVDelete by the time the list reaches it.
    for (const QString &name : checkAllBoxes()) {
        QCheckBox *box = rightBox(name);
        if ((name == QLatin1String("chkVARates") && !on103) ||
            (name == QLatin1String("chkHMORates") && !on104) ||
            (name == QLatin1String("chkBuildMenus") && box->isHidden()))
            continue;
        box->setChecked(on);
    }
}

void frmUserSettings::LoadUserReports(const QString &UserID)
{
    const Recordset rs = userReportRow(session().connection(), UserID);
    for (size_t i = 0; i < chkReports.size(); ++i) {
        // The loaded state is kept beside the boxes so that Save can pass on both the old and the
        // new rights. A user without a row starts with no reports.
        m_loadedReports[i] = !rs.isEOF() && rs.flag(QLatin1String(reportRightColumns()[i]));
        // The report boxes have no change handler, so setting them here stores nothing and
        // m_loading is not needed.
        chkReports[i]->setChecked(m_loadedReports[i]);
    }
}

// Ticks the boxes only; the rights are written when cmdSaveRepSet is pressed.
void frmUserSettings::cmdSelectAll_Click()
{
    for (QCheckBox *box : chkReports)
        box->setChecked(true);
}

void frmUserSettings::cmdClearAll_Click()
{
    for (QCheckBox *box : chkReports)
        box->setChecked(false);
}

void frmUserSettings::cmdSaveRepSet_Click()
{
    const QString user = selectedUser();
    if (user.isEmpty())
        return;
    ReportRights rights{};
    for (size_t i = 0; i < rights.size(); ++i)
        rights[i] = chkReports[i]->isChecked();
    // Gets the rights as they were loaded together with the new ones, both in the order of
    // reportRightColumns().
    updateUserReportRights(session().connection(), user, m_loadedReports, rights);
    // Taken over only once the update has returned, so that a second Save starts from what was
    // last written and not from what was first loaded.
    m_loadedReports = rights;
    Msg::information(QStringLiteral("Rights successfully saved!"), QStringLiteral("MESSAGE"));
}

void frmUserSettings::LoadUserLocationList(const QString &EmployeeID)
{
    Connection &conn = session().connection();
    // The recordset comes in by value because reading it moves its position to the end.
    const auto fill = [](QTreeWidget *list, Recordset rs) {
        list->clear();
        for (; !rs.isEOF(); rs.MoveNext()) {
            auto *item = new QTreeWidgetItem(list, {rs.text(QStringLiteral("Location"))});
            // The ID is kept on the item with a leading underscore, so ID 12 is held as "_12".
            // checkedLocations drops that first character again, and the two places have to change
            // together.
            item->setData(0, Qt::UserRole,
                          QStringLiteral("_") + rs.text(QStringLiteral("LocationID")));
            // An item shows a check box only once it has a check state, so setting it to unchecked
            // is what makes it tickable.
            item->setCheckState(0, Qt::Unchecked);
        }
    };
    fill(lvLocations, userAvailableLocations(conn, EmployeeID));
    fill(lvAdded, userLocations(conn, EmployeeID));
}

// Collects the bare IDs of the ticked entries in list order; selected but unticked rows do not
// count.
QStringList frmUserSettings::checkedLocations(QTreeWidget *list) const
{
    QStringList ids;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            ids.append(item->data(0, Qt::UserRole).toString().mid(1));
    }
    return ids;
}

void frmUserSettings::changeLocations(bool add)
{
    // Adding reads the ticks of the available list, removing those of the assigned list; ticks in
    // the other list are ignored.
    const QStringList ids = checkedLocations(add ? lvLocations : lvAdded);
    if (ids.isEmpty()) {
        Msg::information(add ? QStringLiteral("Please select at least one item to add.")
                             : QStringLiteral("Please select at least one item to remove."),
                         QStringLiteral("MESSAGE"));
        return;
    }
    const QString user = selectedUser();
    if (user.isEmpty())
        return;
    if (add)
        addUserLocations(session().connection(), user, ids);
    else
        removeUserLocations(session().connection(), user, ids);
    // Both lists are read again from the database, so an entry appears on its new side only if it
    // was really stored, and all ticks are cleared.
    LoadUserLocationList(user);
}

void frmUserSettings::cmdAdd_Click()
{
    changeLocations(true);
}

void frmUserSettings::cmdRemove_Click()
{
    changeLocations(false);
}

// Gives every available location the state of the box. Nothing is assigned until cmdAdd is
// pressed.
void frmUserSettings::chkAll_Click()
{
    const Qt::CheckState state = chkAll->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < lvLocations->topLevelItemCount(); ++i)
        lvLocations->topLevelItem(i)->setCheckState(0, state);
}

// Does the same for the assigned list, as preparation for cmdRemove.
void frmUserSettings::chkAllLoc_Click()
{
    const Qt::CheckState state = chkAllLoc->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < lvAdded->topLevelItemCount(); ++i)
        lvAdded->topLevelItem(i)->setCheckState(0, state);
}
