#pragma once

#include "mainwindow/formtimer.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPixmap>
#include <functional>
#include <future>
#include <memory>

class AgentControl;
class AlertButton;
class Proc;
class QAction;
class QLabel;
class QLockFile;
class QMdiArea;
class QMenu;
class QToolBar;
struct MenuCommand;

// Every item of the main window's menu tree: menus, submenus, separators and commands.
// clang-format off
#define ZEV_MENU_ITEMS(X) \
    X(mnuTransaction) X(mnuPPMPAllocation) X(mnuRequestOrders) X(mnuPr) X(mnuPO) \
    X(mnuPOMultipleDelete) X(mnuSeparator01) X(mnuPurchase) X(mnuRRCorrection) X(mnuWithdraw) \
    X(mnuWithdrawCorrection) X(mnuItemWithdrawal) X(mnuReturn) X(mnuSeparator1) X(mnuReqPayment) \
    X(mnusep101) X(mnuAdvancePosting) X(mnuCorrections) X(mnuCorrPR) X(mnuCorrWP) X(mnuCorrRS) \
    X(mnuSep11) X(mnuExit) \
    X(mnuMaintenance) X(mnuInvInquiry) X(mnuCount) X(mnuAdjustCM) X(mnuItemWithdraw) \
    X(mnuReversedTransaction) X(mnuSeparator2) X(mnuProduct) X(mnuDeptProductTable) \
    X(mnuLocation) X(mnuSupplier) X(mnuProductClass) X(mnuPriceTable) X(mnuEditRoomRates) \
    X(mnuPriceTablePharmacy) X(mnuPriceTableCSR) X(mnuTerms) X(mnuUOM) X(mnuCategory) \
    X(mnuRoute) X(mnuSubClass) X(mnuGrpType) X(mnuLocationType) X(mnuBusinessType) \
    X(mnuAntibioticClass) X(mnuDivision) X(mnuCabinet) X(mnuCabinetLine) X(mnuSection) \
    X(mnuPrescription) X(mnuSepPhar) X(mnuCardType) X(mnuDiscountedItems) X(mnuSeparator4) \
    X(mnuKit) X(mnuKitItems) X(mnuKitAssembly) X(mnuSepPack) X(mnuUpdateSellingPriceIn) \
    X(mnuUpdateSellingPriceOut) X(mnuUpdateHMOSellingPriceIn) X(mnuUpdateHMOSellingPriceOut) \
    X(mnuUpdateVASellingPriceIn) X(mnuUpdateVASellingPriceOut) X(mnuSeparator3) X(mnuRecompute) \
    X(mnuUSCB) X(mnuUpdateStockLocation) X(mnuSeparator9) X(mnuProcurementPlanSettings) \
    X(mnuBuildProcurementMethods) X(mnuBuildSourceOfFundings) X(mnuSetting) X(mnuPageSetup) \
    X(mnuSep1001) X(mnuSQLQueryGen) X(mnuUserSettings) \
    X(mnuReports) X(mnuStockCard) X(mnuMasterInv) X(mnuTaggings) X(mnuHighAlert) \
    X(mnuRefrigerated) X(mnuVat) X(mnuPNF) X(mnuMDRP) X(mnuReportMasterListConsolidated) \
    X(mnuReportMasterListConsolidated_DrugandNonDrug) \
    X(mnuReportMasterListConsolidated_AllClassification) X(mnuMasterBir) \
    X(mnuMasterForDateRange) X(mnuNegativeFormulary) X(mnuProdClass) \
    X(mnuMasterInvList_BySupplier) X(mnuItemMonitoringPerItem) X(mnuInvListPerItem) \
    X(mnuAuditTrail) X(mnuListPerLocation) X(mnuKitReports) X(mnuKitItemsReport) \
    X(mnuKitCostSummary) X(mnuRandomListPhysicalCountEntry) X(mnuPhysicalCountSupplies) \
    X(mnuPhysicalCountDrugs) X(mnuPurchaseLedger) X(mnuAllItmems) X(mnuSLAS) X(mnuSLBS) \
    X(mnuRRConsolidated) X(mnuOldFormat) X(mnuSubsidiaryLedger) X(mnuFreeGoods) \
    X(mnuInitialStocks) X(mnuReplacements) X(mnuEP) X(mnuByClass) \
    X(mnuPurchaseSubsidiarybyLocation) X(mnuStockReport) X(mnuOverStock) X(mnuUnderStock) \
    X(mnuForOrder) X(mnuBelowStock) X(mnuFOGeneric) X(mnuFOBB) X(mnuPurchaseOrder) X(mnuSIRP) \
    X(mnuRPDetailed) X(mnuRPByItem) X(mnuClass) X(mnuByTargetLoc) X(mnuSIYR) X(mnuPriceList) \
    X(mnuPriceAll) X(mnuPerLocation) X(mnuPriceByClassProduct) X(mnuPriceFormulary) \
    X(mnuReportFormulary) X(mnuReportExpiringDrugs) X(mnuExpiredPurchase) \
    X(mnuExpiredTransfers) X(mnuExpiredZevororoz) X(mnuReportUnderStock) \
    X(mnuZevororozMonitoringSummary) X(mnuZevororozReport) X(mnuSummaryOfSales) \
    X(mnuSummaryOfSalesbyLocation) X(mnuSummaryOfSalesAllLocation) X(mnuConsignment) \
    X(mnuConsignmentMasterlist) X(mnuConsignmentBySupplier) X(mnuConsignmentByPatient) \
    X(mnuROCancelled) X(mnuPrintInvoice) X(mnuPRR) X(mnuRRDateRange) X(mnuPRRbyType) \
    X(mnuRRRegular) X(RREmergency) X(mnuRRFree) X(mnuRRDonations) X(mnuRRConsignment) \
    X(mnuPrintMRIS) X(mnuPrintReturnsByDoc) X(mnuReportOnCorrections) \
    X(mnuProofListPriceIncrease) X(mnuPhysicalOption) X(mnuPhysical) X(mnuPhysicalOld) \
    X(mnuPurchaseSummary) X(mnInvSummary) X(mnuCCU) X(mnuUPR) X(mnuUndPR) \
    X(mnuUndeliveredItems) X(mnuPRQuery) X(mnuDiscountReport) X(mnuPOandPR) X(mnuRR) \
    X(mnuRRall) X(mnuSRR) X(mnuLRR) X(mnuSumDeliveries) X(mnuClassReport) \
    X(mnuFastMovingReport_KPE) X(mnuFastMovingByRank) X(mnuFastMovingByUnitCost) \
    X(mnuFastMovingByTotalCost) X(mnuDOH) X(mnuDOHReport) X(mnuDOHReportUpload) \
    X(mnuDOHReportUploadXML) X(mnuMonitoringReport) X(mnuMonitoringReport2) \
    X(mnuSummaryReportofSales) X(mnuPOReport) X(mnuReceivingReport) \
    X(mnuForOrderDailyConsumption) X(mnuSummPerLocation) X(mnuNonMovingZevororozReport) \
    X(mnuZevororozCount) X(mnuWorkBackward) X(mnuConsRep) X(mnuConsRepWarehouse) \
    X(mnuConsumptionDetailed) X(mnuConsumptionSummarized) X(mnuPriceAdjustment) \
    X(mnuBOHHistory) X(mnuCriticalStock) X(mnuPOListreport) X(mnuPOAll) X(mnuPOCancelled) \
    X(mnuPOCompleted) X(mnuPOUnprocessed) X(mnuPOwithBackOrder) X(mnuRTP) X(mnuPRPOMonitoring) \
    X(mnuPriceTrack) X(mnuLeadTime) X(mnuSOA) X(mnuOtherReports) \
    X(mnuOtherReport) \
    X(mnuWindow) X(mnuWindowCascade) X(mnuWindowTileHorizontal) X(mnuWindowTileVertical)

// The menu commands that open a window as their row of the command table says
// (menucommands.cpp); each has the click handler <item>_Click.
#define ZEV_TABLE_COMMANDS(X) \
    X(mnuPPMPAllocation) X(mnuRequestOrders) X(mnuPr) X(mnuPO) X(mnuPOMultipleDelete) \
    X(mnuPurchase) X(mnuRRCorrection) X(mnuWithdraw) X(mnuWithdrawCorrection) \
    X(mnuItemWithdrawal) X(mnuReturn) X(mnuReqPayment) X(mnuAdvancePosting) X(mnuCorrPR) \
    X(mnuCorrWP) X(mnuCorrRS) X(mnuInvInquiry) X(mnuCount) X(mnuAdjustCM) X(mnuItemWithdraw) \
    X(mnuReversedTransaction) X(mnuProduct) X(mnuDeptProductTable) X(mnuLocation) X(mnuSupplier) \
    X(mnuProductClass) X(mnuEditRoomRates) X(mnuPriceTablePharmacy) X(mnuPriceTableCSR) \
    X(mnuTerms) X(mnuUOM) X(mnuCategory) X(mnuRoute) X(mnuSubClass) X(mnuGrpType) \
    X(mnuLocationType) X(mnuBusinessType) X(mnuAntibioticClass) X(mnuDivision) X(mnuCabinet) \
    X(mnuCabinetLine) X(mnuSection) X(mnuPrescription) X(mnuCardType) X(mnuDiscountedItems) \
    X(mnuKit) X(mnuKitItems) X(mnuKitAssembly) X(mnuUpdateSellingPriceIn) \
    X(mnuUpdateSellingPriceOut) X(mnuUpdateHMOSellingPriceIn) X(mnuUpdateHMOSellingPriceOut) \
    X(mnuUpdateVASellingPriceIn) X(mnuUpdateVASellingPriceOut) X(mnuRecompute) \
    X(mnuBuildProcurementMethods) X(mnuBuildSourceOfFundings) X(mnuSetting) X(mnuSQLQueryGen) \
    X(mnuStockCard) X(mnuMasterInv) X(mnuReportMasterListConsolidated_DrugandNonDrug) \
    X(mnuReportMasterListConsolidated_AllClassification) X(mnuMasterBir) X(mnuMasterForDateRange) \
    X(mnuNegativeFormulary) X(mnuProdClass) X(mnuMasterInvList_BySupplier) X(mnuInvListPerItem) \
    X(mnuAuditTrail) X(mnuKitCostSummary) X(mnuPhysicalCountSupplies) X(mnuPhysicalCountDrugs) \
    X(mnuAllItmems) X(mnuSLAS) X(mnuSLBS) X(mnuRRConsolidated) X(mnuSubsidiaryLedger) \
    X(mnuFreeGoods) X(mnuInitialStocks) X(mnuReplacements) X(mnuEP) X(mnuByClass) \
    X(mnuPurchaseSubsidiarybyLocation) X(mnuOverStock) X(mnuUnderStock) X(mnuBelowStock) \
    X(mnuFOGeneric) X(mnuFOBB) X(mnuSIRP) X(mnuRPDetailed) X(mnuRPByItem) X(mnuClass) \
    X(mnuByTargetLoc) X(mnuSIYR) X(mnuPerLocation) X(mnuPriceByClassProduct) X(mnuPriceFormulary) \
    X(mnuReportFormulary) X(mnuExpiredPurchase) X(mnuExpiredTransfers) X(mnuExpiredZevororoz) \
    X(mnuReportUnderStock) X(mnuZevororozMonitoringSummary) X(mnuZevororozReport) \
    X(mnuSummaryOfSalesbyLocation) X(mnuSummaryOfSalesAllLocation) X(mnuConsignmentMasterlist) \
    X(mnuConsignmentBySupplier) X(mnuROCancelled) X(mnuPrintInvoice) X(mnuPRR) X(mnuRRDateRange) \
    X(mnuRRRegular) X(RREmergency) X(mnuRRFree) X(mnuRRDonations) X(mnuRRConsignment) \
    X(mnuPrintMRIS) X(mnuPrintReturnsByDoc) X(mnuReportOnCorrections) \
    X(mnuProofListPriceIncrease) X(mnuPhysical) X(mnuPhysicalOld) X(mnuPurchaseSummary) \
    X(mnInvSummary) X(mnuCCU) X(mnuUPR) X(mnuUndPR) X(mnuUndeliveredItems) X(mnuPRQuery) \
    X(mnuDiscountReport) X(mnuPOandPR) X(mnuRRall) X(mnuSRR) X(mnuLRR) X(mnuSumDeliveries) \
    X(mnuFastMovingByRank) X(mnuFastMovingByUnitCost) X(mnuFastMovingByTotalCost) X(mnuDOHReport) \
    X(mnuDOHReportUpload) X(mnuDOHReportUploadXML) X(mnuMonitoringReport) X(mnuMonitoringReport2) \
    X(mnuSummaryReportofSales) X(mnuPOReport) X(mnuReceivingReport) \
    X(mnuForOrderDailyConsumption) X(mnuSummPerLocation) X(mnuNonMovingZevororozReport) \
    X(mnuZevororozCount) X(mnuWorkBackward) X(mnuConsRep) X(mnuConsumptionDetailed) \
    X(mnuConsumptionSummarized) X(mnuPriceAdjustment) X(mnuBOHHistory) X(mnuCriticalStock) \
    X(mnuPOAll) X(mnuPOCancelled) X(mnuPOCompleted) X(mnuPOUnprocessed) X(mnuPOwithBackOrder) \
    X(mnuRTP) X(mnuPRPOMonitoring) X(mnuPriceTrack) X(mnuLeadTime) X(mnuSOA) X(mnuOtherReports) \
    X(mnuOtherReport)

// The menu commands with logic of their own: questions, direct reports, the window menu.
#define ZEV_OWN_COMMANDS(X) \
    X(mnuExit) X(mnuUSCB) X(mnuUpdateStockLocation) X(mnuPageSetup) X(mnuUserSettings) \
    X(mnuHighAlert) X(mnuRefrigerated) X(mnuVat) X(mnuPNF) X(mnuMDRP) X(mnuItemMonitoringPerItem) \
    X(mnuListPerLocation) X(mnuKitItemsReport) X(mnuClassReport) X(mnuConsignmentByPatient) \
    X(mnuPriceAll) X(mnuWindowCascade) X(mnuWindowTileHorizontal) X(mnuWindowTileVertical)

// The menu items that are commands.
#define ZEV_MENU_COMMANDS(X) ZEV_TABLE_COMMANDS(X) ZEV_OWN_COMMANDS(X)
// clang-format on

// The multiple-document main window in which the user works: menu tree, toolbar with its alert
// buttons, status bar and alert timers. Its load shapes menus and toolbar by the user's rights,
// the switches, the hospital flags and the client code; its menu commands open the feature
// windows registered under their names, or say that a window is not available yet.
class frmInvMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmInvMain(QWidget *parent = nullptr);
    ~frmInvMain() override;

    QMdiArea *mdiArea;

#define ZEV_DECLARE_ITEM(name) QAction *name = nullptr;
    ZEV_MENU_ITEMS(ZEV_DECLARE_ITEM)
#undef ZEV_DECLARE_ITEM

    // The toolbar and its eight buttons, numbered from 1 as the rights address them (6 is the
    // separator). Each button's key is its data.
    QToolBar *Toolbar1;
    QAction *Button(int position) const;
    // Picture 1 to 7 of the toolbar's picture list; the commands give some to their windows as
    // icons.
    QPixmap ImageList2(int index) const;

    // Alert and tool buttons on the toolbar.
    AlertButton *cmdRounds;
    AlertButton *cmdForOrder;
    AlertButton *cmdExpiring;
    AlertButton *cmdPurchaseRequest;
    AlertButton *cmdZevororozRequest;

    // Status bar panels 1 to 8: employee, server, client code, date, time, Caps Lock,
    // Num Lock, Insert.
    QLabel *sbEmployee;
    QLabel *sbServer;
    QLabel *sbClient;
    QLabel *sbDate;
    QLabel *sbTime;
    QLabel *sbCaps;
    QLabel *sbNum;
    QLabel *sbIns;

    FormTimer tmrPeedyNotice{10000, false};
    FormTimer tmrPeedy{20000, false};
    FormTimer tmrPurchaseRequest{500, true};
    FormTimer tmrPurchaseRequestCheck{10000, false};
    FormTimer tmrZevororozRequestCheck{10000, false};
    FormTimer tmrZevororozRequest{600, false};
    FormTimer tmrZevororozReturnCheck{10000, false};
    FormTimer tmrZevororozReturn{500, false};
    FormTimer tmrChkForOrder{0, false};
    FormTimer tmrPromptForOrder{100, false};
    FormTimer tmrExpire{60000, false};
    FormTimer tmrExpireBlink{100, false};

    // The assistant character's control.
    AgentControl *agtPeedy;

    // Runs the load once (the first show runs it too): refuses a second copy, logs the login,
    // reads the workstation settings, applies rights and rules, starts the alerts, fills the
    // status bar and caption and opens the saying of the day. An error shows the "Application
    // Error" box and abandons the rest of the load; when it came before the rights were
    // applied, the menus and toolbar stay closed and the user is told to restart.
    void MDIForm_Load();
    // The window became the active one again: the assistant looks for pending requests.
    void MDIForm_Activate();
    // Writes the logout line and releases what the program holds; run once, when the window
    // closes after its child windows have.
    void MDIForm_Unload();
    bool isLoaded() const
    {
        return m_loaded;
    }

    // Enables transaction and maintenance items and toolbar buttons by the operation rights.
    // Errors are raised again with this procedure's line.
    void GetMenuRights();
    // Shows report items and the stock-card button by the report rights. Errors are raised
    // again with this procedure's line.
    void GetReportRights();

    // Runs the command of the button's key (compared exactly); other keys do nothing.
    void Toolbar1_ButtonClick(QAction *button);

#define ZEV_DECLARE_TABLE_COMMAND(name)                                                            \
    void name##_Click()                                                                            \
    {                                                                                              \
        runMenuCommand(&frmInvMain::name);                                                         \
    }
    ZEV_TABLE_COMMANDS(ZEV_DECLARE_TABLE_COMMAND)
#undef ZEV_DECLARE_TABLE_COMMAND
#define ZEV_DECLARE_COMMAND(name) void name##_Click();
    ZEV_OWN_COMMANDS(ZEV_DECLARE_COMMAND)
#undef ZEV_DECLARE_COMMAND

    // Alerts.
    void tmrPurchaseRequestCheck_Timer();
    void tmrPurchaseRequest_Timer();
    void cmdPurchaseRequest_Click();
    void tmrZevororozRequestCheck_Timer();
    void tmrZevororozRequest_Timer();
    void cmdZevororozRequest_Click();
    void tmrZevororozReturnCheck_Timer();
    void tmrZevororozReturn_Timer();
    void tmrChkForOrder_Timer();
    void tmrPromptForOrder_Timer();
    void tmrExpire_Timer();
    void tmrExpireBlink_Timer();
    void cmdForOrder_Click();
    void cmdExpiring_Click();
    void tmrPeedyNotice_Timer();
    void tmrPeedy_Timer();
    void agtPeedy_DblClick();
    void cmdRounds_Click();

    // The menu path of an item without access-key marks ("Price List - Per Location").
    QString itemPath(const QAction *item) const;

    // Ends the program after a refused second copy (the running program quits; tests replace
    // it).
    static inline std::function<void()> EndProgram;
    // The file whose lock marks a running copy on this workstation (tests point it elsewhere).
    static void setCopyLockFile(const QString &path);
    // Starts looking for another running copy on a thread of its own, since taking the lock
    // waits for the disk; the load takes the answer. The start calls it once the user has
    // logged in, so the look goes on while the user's rows are read.
    Q_INVOKABLE void startCopyCheck();

    // Elapsed time of a balance update as the completion box shows it: hours (all of them,
    // 25 for a day and an hour), minutes and seconds ("hh:mm:ss"); "00:00:00" for no run.
    static QString elapsedText(const QDateTime &start, const QDateTime &end);

    // The commands that follow the conversion setting, which the system settings can change
    // while the program runs.
    void applyConversionMenus();

protected:
    void setVisible(bool visible) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void connectCommands();
    void applyMenuRules();
    // Sets what the rights govern: with `granted` false, as for a user without any right. The
    // window starts that way, so only a load that applies the user's rights opens the menus
    // and toolbar.
    void applyMenuRights(Proc &p, bool granted);
    void applyReportRights(Proc &p, bool granted);
    void closeRights();
    void AnnouncePendingRequests();
    void updateClock();
    bool anotherCopyRunning();
    // The for-order and expiry alerts' first checks, and the activation's when the window was
    // activated before it showed: the load leaves them until the window has been painted,
    // since all they may change at once is whether a button blinks or the assistant speaks
    // later.
    void runFirstAlertChecks();

    // Shows "not available yet" naming what the user chose (`what`, in plain words) when no
    // window of that name is registered (or none is named); true when it is registered.
    bool windowAvailable(const QString &window, const QString &what);
    // Runs the item's row of the command table, as the command <item>_Click. An item without
    // a row is an application error.
    void runMenuCommand(QAction *frmInvMain::*item);
    // The common command: checks the window is built (or says it is not, naming `what`), then
    // under the error handling of `handler` takes its shared instance, applies the settings in
    // order, shows it and gives it the focus.
    void runCommand(const MenuCommand &command, const QString &handler, const QString &what);
    // The two stock-card balance updates: the question, the window, and the completion box
    // when the window ran.
    void balanceUpdate(const char *handler, const QString &what, const QString &window);
    // A command that opens a report file in a viewer, under the command's error handling.
    void directReport(const char *handler, const std::function<void(Proc &)> &body);

    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_refused = false;
    bool m_rightsApplied = false;
    bool m_firstForOrderCheck = false;
    bool m_firstExpiryCheck = false;
    bool m_firstRequestCheck = false;
    bool m_firstPurchaseRequestCheck = false;
    bool m_exposed = false;
    bool m_activationWaiting = false;
    QList<QAction *> m_buttons;
    std::unique_ptr<QLockFile> m_copyLock;
    std::future<std::unique_ptr<QLockFile>> m_copyCheck;
    QTimer *m_clock = nullptr;
};
