/*
 * Builds the main window's menus from one table and turns a menu item back into a readable path.
 * buildMenus walks the table once from top to bottom, creates a submenu, separator or command for
 * each row, and stores the action in the window member the row points to. Code that uses those
 * members, such as connectCommands and itemPath, depends on that having happened. itemPath
 * searches the same table and climbs from an item to its parents, so row order and depth define
 * the hierarchy for both. The Window menu alone changes later, being refilled whenever it opens.
 */
#include "mainwindow/frminvmain.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

namespace
{

// Bits that can be combined: Hidden | Disabled is 3, and 0 means shown and enabled. They give only
// the state at start-up, which other code can change through the action.
enum Flag { Hidden = 1, Disabled = 2 };

// One menu entry. The parent is not stored; it follows from position, being the nearest row above
// with a smaller depth. Moving a row can therefore move it, and the deeper rows below it, to
// another menu.
struct Row {
    // Runs from 0 to 3 and may grow by only one from a row to the next, though it may drop by any
    // amount. A jump from 1 to 3 would add the item to a menu that was never set or that belongs
    // to an earlier branch.
    int depth;
    // A pointer to member, not to an action, so the constant table can exist before any window
    // does and is resolved against the window that builds its menus.
    QAction *frmInvMain::*item;
    const char *name;
    // Read as UTF-8. A single & marks the access key of the letter after it, and a caption of
    // exactly "-" makes a separator.
    const char *caption;
    // Null means no shortcut. It is applied to plain commands only; one given to a submenu or
    // separator row would be ignored.
    const char *shortcut;
    int flags;
};

// Takes both the member pointer and the name string from one identifier, so the object name cannot
// drift from the member. runMenuCommand relies on this when it builds handler names.
#define ROW(depth, name, caption, shortcut, flags)                                                 \
    Row                                                                                            \
    {                                                                                              \
        depth, &frmInvMain::name, #name, caption, shortcut, flags                                  \
    }

// The menu tree in design state: depth 0 is the menu bar; an item followed by deeper items is a
// submenu; "-" is a separator.
// clang-format off
const Row kTree[] = {
    ROW(0, mnuTransaction, "&Transaction Entry", nullptr, 0),
    ROW(1, mnuPPMPAllocation, "PPMP Allocation", nullptr, 0),
    ROW(1, mnuRequestOrders, "Request Orders", nullptr, 0),
    ROW(1, mnuPr, "Purchase Requisition", nullptr, 0),
    ROW(1, mnuPO, "Purchase Order", "Ctrl+O", 0),
    ROW(1, mnuPOMultipleDelete, "Purchase Order without Movement", nullptr, Hidden),
    ROW(1, mnuSeparator01, "-", nullptr, 0),
    ROW(1, mnuPurchase, "Purchase Recording", nullptr, 0),
    ROW(1, mnuRRCorrection, "Purchase Recording Correction", nullptr, 0),
    ROW(1, mnuWithdraw, "Withdrawal Posting", "Ctrl+W", 0),
    ROW(1, mnuWithdrawCorrection, "Withrawal Posting Correction non-Retail", nullptr, 0),
    ROW(1, mnuItemWithdrawal, "Item to Item Withdrawal (Conversion)", nullptr, 0),
    ROW(1, mnuReturn, "Return to Supplier", "Ctrl+R", 0),
    ROW(1, mnuSeparator1, "-", nullptr, 0),
    ROW(1, mnuReqPayment, "Request for Payment", nullptr, 0),
    ROW(1, mnusep101, "-", nullptr, Hidden),
    ROW(1, mnuAdvancePosting, "Advance Posting", nullptr, Hidden),
    ROW(1, mnuCorrections, "Corrections", nullptr, Hidden),
    ROW(2, mnuCorrPR, "Purchase Recording", nullptr, 0),
    ROW(2, mnuCorrWP, "Withdrawal Posting", nullptr, 0),
    ROW(2, mnuCorrRS, "Return to Supplier", nullptr, 0),
    ROW(1, mnuSep11, "-", nullptr, Hidden),
    ROW(1, mnuExit, "Exit", "Ctrl+X", 0),

    ROW(0, mnuMaintenance, "&Maintenance", nullptr, 0),
    ROW(1, mnuInvInquiry, "Zevororoz Inquiry", nullptr, 0),
    ROW(1, mnuCount, "Adjust Physical Count", "Ctrl+A", 0),
    ROW(1, mnuAdjustCM, "Adjust Credit Memo Balance", nullptr, Hidden | Disabled),
    ROW(1, mnuItemWithdraw, "Item to Item Withdrawal", nullptr, Hidden),
    ROW(1, mnuReversedTransaction, "Reversed Transaction", nullptr, Hidden),
    ROW(1, mnuSeparator2, "-", nullptr, 0),
    ROW(1, mnuProduct, "Product Table (Master File)", "Ctrl+I", 0),
    ROW(1, mnuDeptProductTable, "Update Product Table (Location)", nullptr, 0),
    ROW(1, mnuLocation, "Location Table", "Ctrl+L", 0),
    ROW(1, mnuSupplier, "Supplier Table", "Ctrl+D", 0),
    ROW(1, mnuProductClass, "Product Classification Table", "Ctrl+G", 0),
    ROW(1, mnuPriceTable, "Price Table", nullptr, 0),
    ROW(2, mnuEditRoomRates, "Edit Room Rates", nullptr, 0),
    ROW(2, mnuPriceTablePharmacy, "Pharmacy", nullptr, 0),
    ROW(2, mnuPriceTableCSR, "CSR", nullptr, 0),
    ROW(1, mnuTerms, "Terms of Payment Table", "Ctrl+T", 0),
    ROW(1, mnuUOM, "Unit of Measure Table", nullptr, 0),
    ROW(1, mnuCategory, "Category", nullptr, 0),
    ROW(1, mnuRoute, "Route Setup", nullptr, 0),
    ROW(1, mnuSubClass, "Sub Classification", nullptr, 0),
    ROW(1, mnuGrpType, "Group Type", nullptr, 0),
    ROW(1, mnuLocationType, "Location Type", nullptr, Hidden),
    ROW(1, mnuBusinessType, "Business Type", nullptr, Hidden),
    ROW(1, mnuAntibioticClass, "Antibiotic Classification", nullptr, 0),
    ROW(1, mnuDivision, "Division ", nullptr, 0),
    ROW(1, mnuCabinet, "Cabinet", nullptr, 0),
    ROW(1, mnuCabinetLine, "Cabinet Line", nullptr, 0),
    ROW(1, mnuSection, "Section", nullptr, 0),
    ROW(1, mnuPrescription, "Prescription", nullptr, 0),
    ROW(1, mnuSepPhar, "-", nullptr, 0),
    ROW(1, mnuCardType, "Pharmacy Card Type", nullptr, 0),
    ROW(1, mnuDiscountedItems, "Card Discounted Items", nullptr, 0),
    ROW(1, mnuSeparator4, "-", nullptr, 0),
    ROW(1, mnuKit, "Kit Type", nullptr, 0),
    ROW(1, mnuKitItems, "Kit Items", nullptr, 0),
    ROW(1, mnuKitAssembly, "Kit Assembly", nullptr, 0),
    ROW(1, mnuSepPack, "-", nullptr, 0),
    ROW(1, mnuUpdateSellingPriceIn, "Update Inpatient Selling Price", nullptr, 0),
    ROW(1, mnuUpdateSellingPriceOut, "Update Outpatient Selling Price", nullptr, 0),
    ROW(1, mnuUpdateHMOSellingPriceIn, "Update HMO Inpatient Selling Price", nullptr, Hidden),
    ROW(1, mnuUpdateHMOSellingPriceOut, "Update HMO Outpatient Selling Price", nullptr, Hidden),
    ROW(1, mnuUpdateVASellingPriceIn, "Update VA Inpatient Selling Price", nullptr, Hidden),
    ROW(1, mnuUpdateVASellingPriceOut, "Update VA Outpatient Selling Price", nullptr, Hidden),
    ROW(1, mnuSeparator3, "-", nullptr, 0),
    ROW(1, mnuRecompute, "Recompute Zevororoz Balance ", nullptr, 0),
    ROW(1, mnuUSCB, "Update Stock Card Balance", nullptr, Hidden),
    ROW(1, mnuUpdateStockLocation, "Update Stock Card Balance (Per Location)", nullptr, 0),
    ROW(1, mnuSeparator9, "-", nullptr, 0),
    ROW(1, mnuProcurementPlanSettings, "Procurement Plan Settings", nullptr, 0),
    ROW(2, mnuBuildProcurementMethods, "Procurement Methods", nullptr, 0),
    ROW(2, mnuBuildSourceOfFundings, "Source of Fundings", nullptr, 0),
    ROW(1, mnuSetting, "System Setting", nullptr, 0),
    ROW(1, mnuPageSetup, "Printer Setup", nullptr, 0),
    ROW(1, mnuSep1001, "-", nullptr, 0),
    ROW(1, mnuSQLQueryGen, "SQL Query Generator", nullptr, Hidden),
    ROW(1, mnuUserSettings, "User Settings", nullptr, 0),

    ROW(0, mnuReports, "&Reports", nullptr, 0),
    ROW(1, mnuStockCard, "Stock Card", "Ctrl+K", 0),
    ROW(1, mnuMasterInv, "Master Zevororoz List (by Location)", nullptr, 0),
    ROW(1, mnuTaggings, "Master Zevororoz List (Taggings)", nullptr, 0),
    ROW(2, mnuHighAlert, "High Alert Drug", nullptr, 0),
    ROW(2, mnuRefrigerated, "Refrigerated Drug", nullptr, 0),
    ROW(2, mnuVat, "Vat Exempt", nullptr, 0),
    ROW(2, mnuPNF, "PNF / NON-PNF", nullptr, 0),
    ROW(2, mnuMDRP, "MDRP", nullptr, 0),
    ROW(1, mnuReportMasterListConsolidated, "Master Zevororoz List (Consolidated)", nullptr, 0),
    ROW(2, mnuReportMasterListConsolidated_DrugandNonDrug, "Drug and Non Drug Classification", nullptr, 0),
    ROW(2, mnuReportMasterListConsolidated_AllClassification, "All Classification", nullptr, 0),
    ROW(1, mnuMasterBir, "Master Zevororoz List (BIR) ", nullptr, 0),
    ROW(1, mnuMasterForDateRange, "Master Zevororoz List Formulary (Date Range) ", nullptr, 0),
    ROW(1, mnuNegativeFormulary, "Master Zevororoz List Formulary (Date Range)  Negative Stocks", nullptr, 0),
    ROW(1, mnuProdClass, "Master Zevororoz List (By Product Class or by Category)", nullptr, 0),
    ROW(1, mnuMasterInvList_BySupplier, "Master Zevororoz List (By Supplier)", nullptr, 0),
    ROW(1, mnuItemMonitoringPerItem, "Item Monitoring Per Item", nullptr, 0),
    ROW(1, mnuInvListPerItem, "Zevororoz List Per Item", nullptr, 0),
    ROW(1, mnuAuditTrail, "Audit Trail Logs", nullptr, 0),
    ROW(1, mnuListPerLocation, "Zevororoz List Per Location", nullptr, 0),
    ROW(1, mnuKitReports, "Kit Reports", nullptr, 0),
    ROW(2, mnuKitItemsReport, "Kit Items Report", nullptr, 0),
    ROW(2, mnuKitCostSummary, "Kit Cost Summary", nullptr, 0),
    ROW(1, mnuRandomListPhysicalCountEntry, "Random List Physical Count Entry", nullptr, Hidden),
    ROW(2, mnuPhysicalCountSupplies, "Supplies", nullptr, Hidden),
    ROW(2, mnuPhysicalCountDrugs, "Drugs", nullptr, 0),
    ROW(1, mnuPurchaseLedger, "Purchase Subsidiary Ledger", nullptr, 0),
    ROW(2, mnuAllItmems, "Per Item", nullptr, 0),
    ROW(2, mnuSLAS, "&All Suppliers", nullptr, 0),
    ROW(2, mnuSLBS, "&By Supplier", nullptr, 0),
    ROW(2, mnuRRConsolidated, "&Consolidated", nullptr, 0),
    ROW(2, mnuOldFormat, "SL Old Format", nullptr, 0),
    ROW(3, mnuSubsidiaryLedger, "&Subsidiary Ledger", nullptr, 0),
    ROW(3, mnuFreeGoods, "&FreeGoods", nullptr, 0),
    ROW(3, mnuInitialStocks, "&Intital Stocks", nullptr, 0),
    ROW(3, mnuReplacements, "&Replacements", nullptr, 0),
    ROW(2, mnuEP, "&Emergency Purchases", nullptr, Hidden),
    ROW(2, mnuByClass, "By &Classification", nullptr, Hidden),
    ROW(2, mnuPurchaseSubsidiarybyLocation, "By Location", nullptr, Hidden),
    ROW(1, mnuStockReport, "Stocks Report", nullptr, 0),
    ROW(2, mnuOverStock, "Over Stocked Report ", nullptr, 0),
    ROW(2, mnuUnderStock, "Under Stocked Report", nullptr, 0),
    ROW(1, mnuForOrder, "For Order ", nullptr, 0),
    ROW(2, mnuBelowStock, "Below Minimum Stock Level", nullptr, 0),
    ROW(2, mnuFOGeneric, "By Generic", nullptr, 0),
    ROW(2, mnuFOBB, "By Brand", nullptr, 0),
    ROW(1, mnuPurchaseOrder, "Summary of Issuances", nullptr, 0),
    ROW(2, mnuSIRP, "by Report Period", nullptr, Hidden | Disabled),
    ROW(2, mnuRPDetailed, "Detailed", nullptr, 0),
    ROW(2, mnuRPByItem, "By Item", nullptr, 0),
    ROW(2, mnuClass, "By Classification", nullptr, 0),
    ROW(2, mnuByTargetLoc, "Search by Target Location", nullptr, 0),
    ROW(2, mnuSIYR, "Yearly Report", nullptr, Hidden | Disabled),
    ROW(1, mnuPriceList, "Price List", nullptr, 0),
    ROW(2, mnuPriceAll, "All Locations", nullptr, 0),
    ROW(2, mnuPerLocation, "Per Location", nullptr, 0),
    ROW(2, mnuPriceByClassProduct, "by Classification/Product Name", nullptr, 0),
    ROW(2, mnuPriceFormulary, "by Formulary", nullptr, 0),
    ROW(1, mnuReportFormulary, "Formulary Report", nullptr, 0),
    ROW(1, mnuReportExpiringDrugs, "Expiring Drugs", nullptr, 0),
    ROW(2, mnuExpiredPurchase, "From Purchases", nullptr, 0),
    ROW(2, mnuExpiredTransfers, "From Stock Transfers", nullptr, 0),
    ROW(2, mnuExpiredZevororoz, "From Zevororoz Count", nullptr, 0),
    ROW(1, mnuReportUnderStock, "Zevororoz Monitoring", nullptr, 0),
    ROW(1, mnuZevororozMonitoringSummary, "Zevororoz Monitoring Summary", nullptr, 0),
    ROW(1, mnuZevororozReport, "Zevororoz Report", nullptr, Hidden | Disabled),
    ROW(1, mnuSummaryOfSales, "Summary of Sales", nullptr, 0),
    ROW(2, mnuSummaryOfSalesbyLocation, "Summary of Sales by Location", nullptr, 0),
    ROW(2, mnuSummaryOfSalesAllLocation, "Summary of Sales All Location", nullptr, 0),
    ROW(1, mnuConsignment, "Consignment Reports", nullptr, 0),
    ROW(2, mnuConsignmentMasterlist, "Masterlist", nullptr, 0),
    ROW(2, mnuConsignmentBySupplier, "By Supplier", nullptr, 0),
    ROW(2, mnuConsignmentByPatient, "By Patient", nullptr, 0),
    ROW(1, mnuROCancelled, "Cancelled RO", nullptr, 0),
    ROW(1, mnuPrintInvoice, "Print Invoice", nullptr, 0),
    ROW(1, mnuPRR, "Print Receiving Report", nullptr, 0),
    ROW(1, mnuRRDateRange, "Print Receiving Report Date Range", nullptr, 0),
    ROW(1, mnuPRRbyType, "Print Receiving Report by Type", nullptr, 0),
    ROW(2, mnuRRRegular, "Regular Purchase", nullptr, 0),
    ROW(2, RREmergency, "Emergecy Purchase", nullptr, 0),
    ROW(2, mnuRRFree, "Free Goods", nullptr, 0),
    ROW(2, mnuRRDonations, "Donations", nullptr, 0),
    ROW(2, mnuRRConsignment, "Consignment", nullptr, 0),
    ROW(1, mnuPrintMRIS, "Print MRIS", nullptr, 0),
    ROW(1, mnuPrintReturnsByDoc, "Print Return to Supplier (by Document #)", nullptr, 0),
    ROW(1, mnuReportOnCorrections, "Report on Corrections", nullptr, 0),
    ROW(1, mnuProofListPriceIncrease, "Print Price Increase/Decrease Proof List", nullptr, 0),
    ROW(1, mnuPhysicalOption, "Print Physical Count", nullptr, 0),
    ROW(2, mnuPhysical, "New Format", nullptr, 0),
    ROW(2, mnuPhysicalOld, "Old Format", nullptr, 0),
    ROW(1, mnuPurchaseSummary, "Purchase Summary", nullptr, Hidden),
    ROW(1, mnInvSummary, "Zevororoz Summary", nullptr, Hidden),
    ROW(1, mnuCCU, "Cost Center Utilization", nullptr, 0),
    ROW(1, mnuUPR, "Unprocessed PR Report", nullptr, 0),
    ROW(1, mnuUndPR, "Undelivered PO Report", nullptr, 0),
    ROW(1, mnuUndeliveredItems, "Undelivered Items Report", nullptr, 0),
    ROW(1, mnuPRQuery, "PR Query", nullptr, 0),
    ROW(1, mnuDiscountReport, "Report Discount From Supplier", nullptr, Hidden),
    ROW(1, mnuPOandPR, "Summary of PO and PR", nullptr, Hidden),
    ROW(1, mnuRR, "List of Receiving Report", nullptr, 0),
    ROW(2, mnuRRall, "All Receiving Report", nullptr, 0),
    ROW(2, mnuSRR, "Per Supplier Receiving Report", nullptr, 0),
    ROW(2, mnuLRR, "Per Location Receiving Report", nullptr, 0),
    ROW(2, mnuSumDeliveries, "Summary of Consignment Orders, Deliveries and Balance", nullptr, 0),
    ROW(1, mnuClassReport, "Item Classification Report", nullptr, 0),
    ROW(1, mnuFastMovingReport_KPE, "Fast Moving Drugs", nullptr, Hidden),
    ROW(2, mnuFastMovingByRank, "by Rank", nullptr, 0),
    ROW(2, mnuFastMovingByUnitCost, "by Unit Cost", nullptr, 0),
    ROW(2, mnuFastMovingByTotalCost, "by Total Cost", nullptr, 0),
    ROW(1, mnuDOH, "DOH Report", nullptr, Hidden),
    ROW(2, mnuDOHReport, "DOH Report", nullptr, Hidden),
    ROW(2, mnuDOHReportUpload, "DOH Report for Upload", nullptr, Hidden),
    ROW(2, mnuDOHReportUploadXML, "DOH Report for Upload XML", nullptr, 0),
    ROW(1, mnuMonitoringReport, "Zevororoz Monitoring and Cost of Sales", nullptr, Hidden),
    ROW(1, mnuMonitoringReport2, "Zevororoz Monitoring and Cost of Sales 2", nullptr, Hidden),
    ROW(1, mnuSummaryReportofSales, "Summary Report of Sales", nullptr, Hidden),
    ROW(1, mnuPOReport, "Outstanding Purchase Orders and Back Order", nullptr, Hidden),
    ROW(1, mnuReceivingReport, "List of Created Receiving Reports", nullptr, Hidden),
    ROW(1, mnuForOrderDailyConsumption, "For Order Daily Consumption", nullptr, Hidden),
    ROW(1, mnuSummPerLocation, "Summary Master Per Location", nullptr, Hidden),
    ROW(1, mnuNonMovingZevororozReport, "Non Moving Zevororoz Report", nullptr, Hidden),
    ROW(1, mnuZevororozCount, "Zevororoz Count Analysis - Work Forward", nullptr, Hidden),
    ROW(1, mnuWorkBackward, "Zevororoz Count Analysis - Work Backward", nullptr, Hidden),
    ROW(1, mnuConsRep, "Consumption Report", nullptr, Hidden),
    ROW(1, mnuConsRepWarehouse, "Consumption Report", nullptr, 0),
    ROW(2, mnuConsumptionDetailed, "Detailed", nullptr, 0),
    ROW(2, mnuConsumptionSummarized, "Summarized", nullptr, 0),
    ROW(1, mnuPriceAdjustment, "Price Adjustment Report", nullptr, Hidden),
    ROW(1, mnuBOHHistory, "BOH Adjustment History", nullptr, Hidden),
    ROW(1, mnuCriticalStock, "Critical Stock", nullptr, Hidden),
    ROW(1, mnuPOListreport, "List of PO Report", nullptr, 0),
    ROW(2, mnuPOAll, "ALL PO Report", nullptr, 0),
    ROW(2, mnuPOCancelled, "Cancelled", nullptr, 0),
    ROW(2, mnuPOCompleted, "Completed", nullptr, 0),
    ROW(2, mnuPOUnprocessed, "Unprocessed", nullptr, 0),
    ROW(2, mnuPOwithBackOrder, "With BackOrder", nullptr, 0),
    ROW(1, mnuRTP, "Requisition to Purchase Logbook", nullptr, 0),
    ROW(1, mnuPRPOMonitoring, "PR and PO Monitoring", nullptr, 0),
    ROW(1, mnuPriceTrack, "Price List Change Tracking", nullptr, 0),
    ROW(1, mnuLeadTime, "Zevororoz LeadTime Analysis", nullptr, 0),
    ROW(1, mnuSOA, "Statement of Accountability (SOA)", nullptr, Hidden | Disabled),
    ROW(1, mnuOtherReports, "Other Reports", nullptr, 0),

    ROW(0, mnuOtherReport, "Other Reports", nullptr, 0),

    ROW(0, mnuWindow, "&Window", nullptr, Hidden),
    ROW(1, mnuWindowCascade, "&Cascade", nullptr, 0),
    ROW(1, mnuWindowTileHorizontal, "Tile &Horizontal", nullptr, 0),
    ROW(1, mnuWindowTileVertical, "Tile &Vertical", nullptr, 0),
};
// clang-format on

#undef ROW

} // namespace

// Has to run before anything that reads the action members, because this is where they get their
// values. It appends to the menu bar, so a second call would add all the menus again.
void frmInvMain::buildMenus()
{
    const int n = int(std::size(kTree));
    // The menu each depth adds to; depth 0 is the menu bar.
    QList<QMenu *> parents(4, nullptr);
    for (int i = 0; i < n; ++i) {
        const Row &row = kTree[i];
        // Looking one row ahead decides the kind of entry. mnuPriceTable at depth 1 is followed by
        // mnuEditRoomRates at depth 2, so it becomes a submenu; mnuOtherReport at depth 0 is
        // followed by mnuWindow at depth 0, so it is a plain command on the menu bar. The bound is
        // tested first, so the last row never reads past the table.
        const bool submenu = i + 1 < n && kTree[i + 1].depth > row.depth;
        const QString caption = QString::fromUtf8(row.caption);
        QAction *action = nullptr;
        if (submenu) {
            QMenu *menu =
                row.depth == 0 ? menuBar()->addMenu(caption) : parents[row.depth]->addMenu(caption);
            menu->setObjectName(QString::fromLatin1(row.name));
            // Rows one level deeper are added to this menu until another submenu at the same depth
            // replaces it. The list has four entries, so a submenu may sit at depth 2 at most; one
            // at depth 3 would write to index 4, past the end.
            parents[row.depth + 1] = menu;
            // A submenu is represented by the action that opens it, so every row ends up with a
            // QAction, and hiding or disabling that action affects the whole submenu.
            action = menu->menuAction();
        } else if (caption == QLatin1String("-")) {
            // Separators are stored in members as well, so they can be shown or hidden by name
            // like the commands around them.
            action = parents[row.depth]->addSeparator();
        } else {
            action = row.depth == 0 ? menuBar()->addAction(caption)
                                    : parents[row.depth]->addAction(caption);
            if (row.shortcut)
                action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        }
        action->setObjectName(QString::fromLatin1(row.name));
        // Only the row's own action is changed. The children of mnuCorrections keep their visible
        // state but cannot be reached in the menu while their parent is hidden.
        action->setVisible(!(row.flags & Hidden));
        action->setEnabled(!(row.flags & Disabled));
        // From here on the member is usable. The code after the loop already depends on it, as it
        // reads mnuWindow and the three window commands.
        this->*row.item = action;
    }

    // The Window menu lists the open child windows below its three commands.
    QMenu *windowMenu = mnuWindow->menu();
    // The list is rebuilt each time the menu is about to open, so nothing has to follow child
    // windows as they open, close or change their title.
    connect(windowMenu, &QMenu::aboutToShow, this, [this, windowMenu] {
        // The loop works on its own copy of the list, since removing actions changes the one held
        // by the menu.
        const QList<QAction *> actions = windowMenu->actions();
        for (QAction *a : actions) {
            // Only the three fixed commands survive, recognised by pointer; the separator and
            // window entries of the last opening go. Removing an action does not destroy it, so
            // without deleteLater the old entries would pile up for as long as the menu lives.
            if (a != mnuWindowCascade && a != mnuWindowTileHorizontal && a != mnuWindowTileVertical)
                windowMenu->removeAction(a), a->deleteLater();
        }
        const QList<QMdiSubWindow *> windows = mdiArea->subWindowList();
        bool separated = false;
        for (QMdiSubWindow *w : windows) {
            // Hidden child windows and those with a blank title are left out, as they would give
            // an entry that leads to nothing visible or has no text.
            if (!w->isVisible() || w->windowTitle().trimmed().isEmpty())
                continue;
            // Added just before the first window that qualifies, so no separator dangles at the
            // end when there is none. Two listed windows give six entries: three commands, the
            // separator and the two titles.
            if (!separated)
                windowMenu->addSeparator(), separated = true;
            QAction *a = windowMenu->addAction(w->windowTitle());
            a->setCheckable(true);
            // The check mark shows which child window is active at the moment the menu opens. It
            // is set afresh with each rebuild, so a mark left by an earlier click does not last.
            a->setChecked(w == mdiArea->activeSubWindow());
            connect(a, &QAction::triggered, this, [this, w] { mdiArea->setActiveSubWindow(w); });
        }
    });
}

// Returns the captions from below the menu bar down to the item, such as "Price Table - CSR" for
// mnuPriceTableCSR; the name of the top menu is left out. Callers use it to name a command in
// messages. The item must not be null, as its text is read before the search.
QString frmInvMain::itemPath(const QAction *item) const
{
    // Strips the access key marks but keeps a real ampersand, which is written as && in a caption.
    // The pair is parked as \x01 while single marks are removed: "A && &B" becomes "A \x01 &B",
    // then "A \x01 B", then "A & B". Trimming drops the trailing blank of captions like "Division
    // ".
    const auto plain = [](QString text) {
        text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
        text.remove(QLatin1Char('&'));
        text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
        return text.trimmed();
    };
    // Walk up the submenus below the menu bar.
    QStringList parts{plain(item->text())};
    const int n = int(std::size(kTree));
    int index = -1;
    for (int i = 0; i < n; ++i) {
        // Compares the actions themselves, not their captions, since captions repeat: "Consumption
        // Report" and "Detailed" each occur on two rows.
        if (this->*kTree[i].item == item) {
            index = i;
            break;
        }
    }
    // An action that is not in the table has no known parents, so its own caption is the whole
    // path.
    if (index < 0)
        return parts.first();
    int depth = kTree[index].depth;
    // Climbs from the item's row towards the top and stops once depth 1 is reached, so an item at
    // depth 0 or 1 never enters the loop and keeps just its own caption.
    for (int i = index - 1; i >= 0 && depth > 1; --i) {
        // The first row above with a smaller depth is the parent; siblings and their children are
        // passed over. From mnuReplacements at depth 3, the walk skips its siblings, takes
        // mnuOldFormat at depth 2, skips that row's siblings and takes mnuPurchaseLedger at depth
        // 1. The result is "Purchase Subsidiary Ledger - SL Old Format - Replacements".
        if (kTree[i].depth < depth) {
            depth = kTree[i].depth;
            // Parents are met from the inside out, so each goes to the front. The text comes from
            // the live action, not the table, so a caption changed at run time shows up in the
            // path.
            if (depth >= 1)
                parts.prepend(plain((this->*kTree[i].item)->text()));
        }
    }
    return parts.join(QStringLiteral(" - "));
}
