#include "mainwindow/frminvmain.h"

#include "core/clsinvswitches.h"
#include "core/errorhandling.h"
#include "core/localsettings.h"
#include "core/modzevororoz.h"
#include "core/userrights.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "platform/reports/reportprinting.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <optional>

using namespace Qt::StringLiterals;

// The settings a command hands its window, in the order it lists them; each is one numbered
// statement of the command, so an error box names the step that failed.
class CommandSteps
{
public:
    CommandSteps(Proc &proc, QWidget *window) : m_proc(proc), m_window(window) {}

    QWidget &window() { return *m_window; }
    void next()
    {
        m_proc.line(m_line);
        m_line += 2;
    }
    // A selector property the window class declares.
    CommandSteps &prop(const char *name, const QVariant &value)
    {
        next();
        WindowRegistry::setProperty(m_window, name, value);
        return *this;
    }
    // A value the window keeps but never reads; windows that do not declare it go without.
    CommandSteps &optionalProp(const char *name, const QVariant &value)
    {
        next();
        WindowRegistry::setPropertyIfDeclared(m_window, name, value);
        return *this;
    }
    CommandSteps &caption(const QString &text)
    {
        next();
        m_window->setWindowTitle(text);
        return *this;
    }
    CommandSteps &visible(const QString &control, bool on)
    {
        next();
        WindowRegistry::control(m_window, control)->setVisible(on);
        return *this;
    }
    CommandSteps &enabled(const QString &control, bool on)
    {
        next();
        WindowRegistry::control(m_window, control)->setEnabled(on);
        return *this;
    }
    // The one connection of the program, for windows that take it as ActiveConnection.
    CommandSteps &connection()
    {
        next();
        WindowRegistry::setPropertyIfDeclared(m_window, "ActiveConnection",
                                              QVariant::fromValue(CurrentUser->SQLConnection()));
        return *this;
    }
    CommandSteps &icon(const QPixmap &picture)
    {
        next();
        m_window->setWindowIcon(QIcon(picture));
        return *this;
    }
    // Where the window stands, in twips; applied when it is shown.
    CommandSteps &position(int topTwips, int leftTwips)
    {
        next();
        m_position = QPoint(leftTwips / 15, topTwips / 15);
        return *this;
    }
    CommandSteps &run(const std::function<void()> &statement)
    {
        next();
        statement();
        return *this;
    }
    QVariant invoke(const char *method, const QVariantList &args)
    {
        next();
        return WindowRegistry::invoke(m_window, method, args);
    }
    const std::optional<QPoint> &pos() const { return m_position; }

private:
    Proc &m_proc;
    QWidget *m_window;
    int m_line = 102;
    std::optional<QPoint> m_position;
};

namespace
{

QString source(const char *handler)
{
    return u"prjStockroom.frmInvMain."_s + QString::fromLatin1(handler);
}

} // namespace

void frmInvMain::connectCommands()
{
#define ZEV_CONNECT_COMMAND(name)                                                                  \
    connect(name, &QAction::triggered, this, [this] { name##_Click(); });
    ZEV_MENU_COMMANDS(ZEV_CONNECT_COMMAND)
#undef ZEV_CONNECT_COMMAND
}

void frmInvMain::notAvailable(const QString &what)
{
    Msg::information(u"The window \"%1\" is not available yet."_s.arg(what), u"Zevororoz"_s);
}

bool frmInvMain::windowAvailable(const QString &window, const QString &what)
{
    if (WindowRegistry::has(window))
        return true;
    notAvailable(what);
    return false;
}

void frmInvMain::openWindow(const char *handler, const QString &what, const QString &window,
                            Show how, const std::function<void(CommandSteps &)> &settings,
                            bool focus, int copy)
{
    if (!windowAvailable(window, what))
        return;
    runEvent(source(handler), [&](Proc &p) {
        p.line(100);
        QWidget *w = WindowRegistry::instance(window, copy);
        CommandSteps steps(p, w);
        if (settings)
            settings(steps);
        steps.next();
        switch (how) {
        case Show::Child:
            WindowRegistry::showChild(w);
            break;
        case Show::Modeless:
            WindowRegistry::showModeless(w);
            break;
        case Show::Modal:
            if (steps.pos())
                w->move(*steps.pos());
            WindowRegistry::execModal(w);
            break;
        case Show::None:
            break;
        }
        if (how != Show::Modal && steps.pos())
            WindowRegistry::moveWindow(w, *steps.pos());
        if (focus) {
            steps.next();
            if (QMdiSubWindow *frame = WindowRegistry::childFrame(w))
                mdiArea->setActiveSubWindow(frame);
            w->activateWindow();
            w->setFocus();
        }
    });
}

void frmInvMain::balanceUpdate(const char *handler, const QString &what, const QString &window)
{
    if (!windowAvailable(window, what))
        return;
    runEvent(source(handler), [&](Proc &p) {
        p.line(100);
        if (!Msg::yesNo(u"This procedure may take some time.  Do you still wish to continue?"_s))
            return;
        p.line(102);
        const QPointer<QWidget> w = WindowRegistry::instance(window);
        // The times of the last run stay with the window; a new end time marks a run now.
        const QDateTime lastEnd = WindowRegistry::property(w, "EndTime").toDateTime();
        WindowRegistry::execModal(w);
        p.line(104);
        if (!w)
            return;
        const QDateTime start = WindowRegistry::property(w, "StartTime").toDateTime();
        const QDateTime end = WindowRegistry::property(w, "EndTime").toDateTime();
        // Closed without running (or a run that did not finish): nothing was completed.
        if (!end.isValid() || end == lastEnd)
            return;
        p.line(106);
        Msg::information(u"Stock card balance update has been completed ("_s +
                             elapsedText(start, end) + u")."_s,
                         u"MESSAGE"_s);
    });
}

void frmInvMain::Toolbar1_ButtonClick(QAction *button)
{
    runEvent(source("Toolbar1_ButtonClick"), [&](Proc &p) {
        p.line(100);
        const QString key = button ? button->data().toString() : QString();
        p.line(102);
        if (key == u"RIV"_s)
            mnuPr_Click();
        else if (key == u"PurchaseOrder"_s)
            mnuPO_Click();
        else if (key == u"Purchase"_s)
            mnuPurchase_Click();
        else if (key == u"Withdraw"_s)
            mnuWithdraw_Click();
        else if (key == u"Return"_s)
            mnuReturn_Click();
        else if (key == u"StockCard"_s)
            mnuStockCard_Click();
        else if (key == u"Count"_s)
            mnuCount_Click();
    });
}

// Transaction Entry ---------------------------------------------------------------------------

void frmInvMain::mnuPPMPAllocation_Click()
{
    openWindow("mnuPPMPAllocation_Click", itemPath(mnuPPMPAllocation), u"frmAPPHeader"_s,
               Show::Child);
}

void frmInvMain::mnuRequestOrders_Click()
{
    openWindow("mnuRequestOrders_Click", itemPath(mnuRequestOrders), u"frmRequestOrderHeader"_s,
               Show::Modal);
}

void frmInvMain::mnuPr_Click()
{
    openWindow("mnuPr_Click", itemPath(mnuPr), u"frmRIVHeader"_s, Show::Child);
}

void frmInvMain::mnuPO_Click()
{
    openWindow("mnuPO_Click", itemPath(mnuPO), u"frmPOHeader"_s, Show::Child);
}

void frmInvMain::mnuPOMultipleDelete_Click()
{
    openWindow("mnuPOMultipleDelete_Click", itemPath(mnuPOMultipleDelete), u"frmPOTrash"_s,
               Show::Child);
}

// The receiving-report list shows itself through ShowForm(summary code, icon): one instance
// for purchases (shared with Advance Posting) and a second one for returns.
void frmInvMain::mnuPurchase_Click()
{
    openWindow(
        "mnuPurchase_Click", itemPath(mnuPurchase), u"frmRRHeader"_s, Show::None,
        [this](CommandSteps &s) {
            s.invoke("ShowForm", {u"PU"_s, QIcon(ImageList2(1))});
        },
        true);
}

void frmInvMain::mnuAdvancePosting_Click()
{
    openWindow(
        "mnuAdvancePosting_Click", itemPath(mnuAdvancePosting), u"frmRRHeader"_s, Show::None,
        [this](CommandSteps &s) {
            s.invoke("ShowForm", {u"PU"_s, QIcon(ImageList2(1))});
        },
        true);
}

void frmInvMain::mnuReturn_Click()
{
    openWindow(
        "mnuReturn_Click", itemPath(mnuReturn), u"frmRRHeader"_s, Show::None,
        [this](CommandSteps &s) {
            s.invoke("ShowForm", {u"RS"_s, QIcon(ImageList2(3))});
        },
        true, 1);
}

void frmInvMain::mnuRRCorrection_Click()
{
    openWindow("mnuRRCorrection_Click", itemPath(mnuRRCorrection), u"frmRRAdjust"_s, Show::Modal);
}

void frmInvMain::mnuWithdraw_Click()
{
    openWindow(
        "mnuWithdraw_Click", itemPath(mnuWithdraw), u"frmWithdrawHeader"_s, Show::Child,
        [this](CommandSteps &s) { s.position(30, 30).icon(ImageList2(2)); }, true);
}

void frmInvMain::mnuWithdrawCorrection_Click()
{
    openWindow("mnuWithdrawCorrection_Click", itemPath(mnuWithdrawCorrection),
               u"frmWithdrawalCorrection"_s, Show::Modal,
               [](CommandSteps &s) { s.position(1500, 30); });
}

void frmInvMain::mnuItemWithdrawal_Click()
{
    openWindow("mnuItemWithdrawal_Click", itemPath(mnuItemWithdrawal), u"frmTransferItem"_s,
               Show::Child);
}

void frmInvMain::mnuReqPayment_Click()
{
    openWindow("mnuReqPayment_Click", itemPath(mnuReqPayment), u"frmReqPaymentHeader"_s,
               Show::Child);
}

// The corrections submenu is never shown and its commands open no window of their own.
void frmInvMain::mnuCorrPR_Click()
{
    notAvailable(itemPath(mnuCorrPR));
}

void frmInvMain::mnuCorrWP_Click()
{
    notAvailable(itemPath(mnuCorrWP));
}

void frmInvMain::mnuCorrRS_Click()
{
    notAvailable(itemPath(mnuCorrRS));
}

void frmInvMain::mnuExit_Click()
{
    runEvent(source("mnuExit_Click"), [this](Proc &p) {
        p.line(100);
        close();
    });
}

// Maintenance ---------------------------------------------------------------------------------

void frmInvMain::mnuInvInquiry_Click()
{
    openWindow("mnuInvInquiry_Click", itemPath(mnuInvInquiry), u"frmInvQuery"_s, Show::Child);
}

void frmInvMain::mnuCount_Click()
{
    openWindow("mnuCount_Click", itemPath(mnuCount), u"frmAdjustCount"_s, Show::Child, {}, true);
}

void frmInvMain::mnuAdjustCM_Click()
{
    openWindow("mnuAdjustCM_Click", itemPath(mnuAdjustCM), u"frmAdjustCreditMemo"_s, Show::Child,
               {}, true);
}

void frmInvMain::mnuItemWithdraw_Click()
{
    openWindow("mnuItemWithdraw_Click", itemPath(mnuItemWithdraw), u"frmTransferItem"_s,
               Show::Child);
}

void frmInvMain::mnuReversedTransaction_Click()
{
    openWindow("mnuReversedTransaction_Click", itemPath(mnuReversedTransaction),
               u"frmReverseTransaction"_s, Show::Modal);
}

namespace
{
const auto withConnection = [](CommandSteps &s) { s.connection(); };
}

void frmInvMain::mnuProduct_Click()
{
    openWindow("mnuProduct_Click", itemPath(mnuProduct), u"frmBuildProduct"_s, Show::Child,
               withConnection, true);
}

void frmInvMain::mnuDeptProductTable_Click()
{
    openWindow("mnuDeptProductTable_Click", itemPath(mnuDeptProductTable), u"frmBuildProductDept"_s,
               Show::Child, withConnection, true);
}

void frmInvMain::mnuLocation_Click()
{
    openWindow("mnuLocation_Click", itemPath(mnuLocation), u"frmBuildLocation"_s, Show::Child,
               withConnection, true);
}

void frmInvMain::mnuSupplier_Click()
{
    openWindow("mnuSupplier_Click", itemPath(mnuSupplier), u"frmBuildSupplier"_s, Show::Child,
               withConnection, true);
}

void frmInvMain::mnuProductClass_Click()
{
    openWindow("mnuProductClass_Click", itemPath(mnuProductClass), u"frmBuildClassification"_s,
               Show::Child, withConnection);
}

void frmInvMain::mnuEditRoomRates_Click()
{
    openWindow("mnuEditRoomRates_Click", itemPath(mnuEditRoomRates), u"frmSocializeRoomRates"_s,
               Show::Modal);
}

void frmInvMain::mnuPriceTablePharmacy_Click()
{
    if (InvSwitches().PriceTablePharmacyRange())
        openWindow("mnuPriceTablePharmacy_Click", itemPath(mnuPriceTablePharmacy),
                   u"frmSocializePriceRange"_s, Show::None,
                   [](CommandSteps &s) { s.invoke("ShowDialog", {1}); });
    else
        openWindow("mnuPriceTablePharmacy_Click", itemPath(mnuPriceTablePharmacy),
                   u"frmSocializeRoomRates"_s, Show::Modal);
}

void frmInvMain::mnuPriceTableCSR_Click()
{
    openWindow("mnuPriceTableCSR_Click", itemPath(mnuPriceTableCSR), u"frmSocializePriceRange"_s,
               Show::None, [](CommandSteps &s) { s.invoke("ShowDialog", {2}); });
}

void frmInvMain::mnuTerms_Click()
{
    openWindow("mnuTerms_Click", itemPath(mnuTerms), u"frmBuildTerms"_s, Show::Child,
               withConnection, true);
}

void frmInvMain::mnuUOM_Click()
{
    openWindow("mnuUOM_Click", itemPath(mnuUOM), u"frmBuildUnitOfMeasure"_s, Show::Child,
               withConnection, true);
}

void frmInvMain::mnuCategory_Click()
{
    openWindow("mnuCategory_Click", itemPath(mnuCategory), u"frmBuildCategory"_s, Show::Child,
               withConnection, true);
}

void frmInvMain::mnuRoute_Click()
{
    openWindow("mnuRoute_Click", itemPath(mnuRoute), u"frmRouteSetup"_s, Show::Modeless);
}

void frmInvMain::mnuSubClass_Click()
{
    openWindow("mnuSubClass_Click", itemPath(mnuSubClass), u"frmBuildSubClass"_s, Show::Child,
               withConnection, true);
}

void frmInvMain::mnuGrpType_Click()
{
    openWindow("mnuGrpType_Click", itemPath(mnuGrpType), u"frmGroupType"_s, Show::Modeless,
               withConnection, true);
}

void frmInvMain::mnuLocationType_Click()
{
    openWindow("mnuLocationType_Click", itemPath(mnuLocationType), u"frmBuildLocationType"_s,
               Show::Child, withConnection, true);
}

void frmInvMain::mnuBusinessType_Click()
{
    openWindow("mnuBusinessType_Click", itemPath(mnuBusinessType), u"frmBuildBusinessType"_s,
               Show::Child, withConnection, true);
}

void frmInvMain::mnuAntibioticClass_Click()
{
    openWindow("mnuAntibioticClass_Click", itemPath(mnuAntibioticClass),
               u"frmBuildAntibioticClassification"_s, Show::Child, withConnection, true);
}

void frmInvMain::mnuDivision_Click()
{
    openWindow("mnuDivision_Click", itemPath(mnuDivision), u"frmBuildDivision"_s, Show::Modeless,
               withConnection, true);
}

void frmInvMain::mnuCabinet_Click()
{
    openWindow("mnuCabinet_Click", itemPath(mnuCabinet), u"frmBuildCabinet"_s, Show::Modal);
}

void frmInvMain::mnuCabinetLine_Click()
{
    openWindow("mnuCabinetLine_Click", itemPath(mnuCabinetLine), u"frmBuildCabinetLine"_s,
               Show::Modal);
}

void frmInvMain::mnuSection_Click()
{
    openWindow("mnuSection_Click", itemPath(mnuSection), u"frmBuildFile"_s, Show::Modal,
               [](CommandSteps &s) { s.prop("BuildFileType", u"Sections"_s); });
}

void frmInvMain::mnuPrescription_Click()
{
    openWindow("mnuPrescription_Click", itemPath(mnuPrescription), u"frmBuildPrescription"_s,
               Show::Modeless, withConnection, true);
}

void frmInvMain::mnuCardType_Click()
{
    openWindow("mnuCardType_Click", itemPath(mnuCardType), u"frmCardType"_s, Show::Modeless,
               withConnection, true);
}

void frmInvMain::mnuDiscountedItems_Click()
{
    openWindow("mnuDiscountedItems_Click", itemPath(mnuDiscountedItems),
               u"frmCardDiscountedItems"_s, Show::Modal);
}

void frmInvMain::mnuKit_Click()
{
    openWindow("mnuKit_Click", itemPath(mnuKit), u"frmBuildKit"_s, Show::Modeless, withConnection,
               true);
}

void frmInvMain::mnuKitItems_Click()
{
    openWindow("mnuKitItems_Click", itemPath(mnuKitItems), u"frmBuildKitItems"_s, Show::Modal);
}

void frmInvMain::mnuKitAssembly_Click()
{
    openWindow("mnuKitAssembly_Click", itemPath(mnuKitAssembly), u"frmKitAssembly"_s, Show::Modal);
}

void frmInvMain::mnuUpdateSellingPriceIn_Click()
{
    openWindow(
        "mnuUpdateSellingPriceIn_Click", itemPath(mnuUpdateSellingPriceIn),
        u"frmUpdateSellingPrice"_s, Show::Child,
        [](CommandSteps &s) { s.prop("UpdateInOut", u"IN"_s).prop("LocationID", DefaultLocation); },
        true);
}

void frmInvMain::mnuUpdateSellingPriceOut_Click()
{
    openWindow(
        "mnuUpdateSellingPriceOut_Click", itemPath(mnuUpdateSellingPriceOut),
        u"frmUpdateSellingPrice"_s, Show::Child,
        [](CommandSteps &s) {
            s.prop("UpdateInOut", u"OUT"_s).prop("LocationID", DefaultLocation);
        },
        true);
}

void frmInvMain::mnuUpdateHMOSellingPriceIn_Click()
{
    openWindow(
        "mnuUpdateHMOSellingPriceIn_Click", itemPath(mnuUpdateHMOSellingPriceIn),
        u"frmUpdateHMOSellingPrice"_s, Show::Child,
        [](CommandSteps &s) {
            s.prop("TransType", 2).prop("InOrOut", u"I"_s).prop("LocationID", DefaultLocation);
        },
        true);
}

void frmInvMain::mnuUpdateHMOSellingPriceOut_Click()
{
    openWindow(
        "mnuUpdateHMOSellingPriceOut_Click", itemPath(mnuUpdateHMOSellingPriceOut),
        u"frmUpdateHMOSellingPrice"_s, Show::Child,
        [](CommandSteps &s) {
            s.prop("TransType", 2).prop("InOrOut", u"O"_s).prop("LocationID", DefaultLocation);
        },
        true);
}

// The VA price updates are never shown and name no window.
void frmInvMain::mnuUpdateVASellingPriceIn_Click()
{
    notAvailable(itemPath(mnuUpdateVASellingPriceIn));
}

void frmInvMain::mnuUpdateVASellingPriceOut_Click()
{
    notAvailable(itemPath(mnuUpdateVASellingPriceOut));
}

void frmInvMain::mnuRecompute_Click()
{
    openWindow("mnuRecompute_Click", itemPath(mnuRecompute), u"frmRecompute"_s, Show::Modal);
}

void frmInvMain::mnuUSCB_Click()
{
    balanceUpdate("mnuUSCB_Click", itemPath(mnuUSCB), u"frmAdjustBalance"_s);
}

void frmInvMain::mnuUpdateStockLocation_Click()
{
    balanceUpdate("mnuUpdateStockLocation_Click", itemPath(mnuUpdateStockLocation),
                  u"frmAdjustBalanceLocation"_s);
}

void frmInvMain::mnuBuildProcurementMethods_Click()
{
    openWindow("mnuBuildProcurementMethods_Click", itemPath(mnuBuildProcurementMethods),
               u"frmBuildFile"_s, Show::Modal,
               [](CommandSteps &s) { s.prop("BuildFileType", u"Procurement Methods"_s); });
}

void frmInvMain::mnuBuildSourceOfFundings_Click()
{
    openWindow("mnuBuildSourceOfFundings_Click", itemPath(mnuBuildSourceOfFundings),
               u"frmBuildFile"_s, Show::Modal,
               [](CommandSteps &s) { s.prop("BuildFileType", u"Source of Fundings"_s); });
}

void frmInvMain::mnuSetting_Click()
{
    openWindow("mnuSetting_Click", itemPath(mnuSetting), u"frmOptions"_s, Show::Modal);
}

void frmInvMain::mnuPageSetup_Click()
{
    // Cancelling the printer dialog is no error to report; nothing here is. The printer chosen
    // is the one every later print uses, from a viewer or at once.
    ignoreErrors([this] { ReportPrinting::printerSetup(u"Page Setup"_s, this); });
}

void frmInvMain::mnuSQLQueryGen_Click()
{
    openWindow("mnuSQLQueryGen_Click", itemPath(mnuSQLQueryGen), u"frmQuery"_s, Show::Modal);
}

void frmInvMain::mnuUserSettings_Click()
{
    if (!CurrentUser->checkusersettings) {
        Msg::information(u"Access denied."_s);
        return;
    }
    if (!windowAvailable(u"frmUserSettings"_s, itemPath(mnuUserSettings)))
        return;
    runEvent(source("mnuUserSettings_Click"), [this](Proc &p) {
        p.line(100);
        WindowRegistry::execModal(WindowRegistry::instance(u"frmUserSettings"_s));
        p.line(102);
        loadUserRights(*CurrentUser->SQLConnection());
        p.line(104);
        LoadReportRights();
        p.line(106);
        GetMenuRights();
        p.line(108);
        GetReportRights();
    });
}

// Reports -------------------------------------------------------------------------------------

void frmInvMain::mnuStockCard_Click()
{
    openWindow("mnuStockCard_Click", itemPath(mnuStockCard), u"frmStockCard"_s, Show::Child, {},
               true);
}

void frmInvMain::mnuMasterInv_Click()
{
    openWindow("mnuMasterInv_Click", itemPath(mnuMasterInv), u"frmMasterInvList"_s, Show::Modal);
}

void frmInvMain::mnuReportMasterListConsolidated_DrugandNonDrug_Click()
{
    openWindow("mnuReportMasterListConsolidated_DrugandNonDrug_Click",
               itemPath(mnuReportMasterListConsolidated_DrugandNonDrug),
               u"frmMasterInvConsolidated"_s, Show::Modal,
               [](CommandSteps &s) { s.prop("ReportType", 1); });
}

void frmInvMain::mnuReportMasterListConsolidated_AllClassification_Click()
{
    openWindow("mnuReportMasterListConsolidated_AllClassification_Click",
               itemPath(mnuReportMasterListConsolidated_AllClassification),
               u"frmMasterInvConsolidated"_s, Show::Modal,
               [](CommandSteps &s) { s.prop("ReportType", 2); });
}

void frmInvMain::mnuMasterBir_Click()
{
    // The window prints the BIR list only without a report type; other commands leave theirs.
    openWindow("mnuMasterBir_Click", itemPath(mnuMasterBir), u"frmMasterInvListBIR"_s,
               Show::Modeless, [](CommandSteps &s) { s.prop("ReportType", QString()); });
}

void frmInvMain::mnuMasterForDateRange_Click()
{
    openWindow("mnuMasterForDateRange_Click", itemPath(mnuMasterForDateRange),
               u"frmMasterInvListForDate"_s, Show::Modal,
               [](CommandSteps &s) { s.run([] { MasterInvListMode = 1; }); });
}

void frmInvMain::mnuNegativeFormulary_Click()
{
    openWindow("mnuNegativeFormulary_Click", itemPath(mnuNegativeFormulary),
               u"frmMasterInvListForDate"_s, Show::Modal,
               [](CommandSteps &s) { s.run([] { MasterInvListMode = 2; }); });
}

void frmInvMain::mnuProdClass_Click()
{
    openWindow("mnuProdClass_Click", itemPath(mnuProdClass), u"frmMasterListProdClass"_s,
               Show::Modeless);
}

// Shown for one client only, and no window is named for it.
void frmInvMain::mnuMasterInvList_BySupplier_Click()
{
    notAvailable(itemPath(mnuMasterInvList_BySupplier));
}

void frmInvMain::mnuInvListPerItem_Click()
{
    openWindow("mnuInvListPerItem_Click", itemPath(mnuInvListPerItem), u"frmPurchaseLedger_Item"_s,
               Show::Modal, [](CommandSteps &s) {
                   s.prop("ReportType", 2).caption(u"Master Zevororoz List Per Item"_s);
               });
}

void frmInvMain::mnuAuditTrail_Click()
{
    openWindow("mnuAuditTrail_Click", itemPath(mnuAuditTrail), u"frmAuditTrail"_s, Show::Modeless);
}

void frmInvMain::mnuKitCostSummary_Click()
{
    openWindow("mnuKitCostSummary_Click", itemPath(mnuKitCostSummary),
               u"frmMasterInvListFormulary"_s, Show::Modal,
               [](CommandSteps &s) { s.prop("isKitCostReport", true); });
}

void frmInvMain::mnuPhysicalCountSupplies_Click()
{
    openWindow("mnuPhysicalCountSupplies_Click", itemPath(mnuPhysicalCountSupplies),
               u"frmRandomPhysicalCountList"_s, Show::Modal,
               [](CommandSteps &s) { s.prop("ListType", 1); });
}

void frmInvMain::mnuPhysicalCountDrugs_Click()
{
    openWindow("mnuPhysicalCountDrugs_Click", itemPath(mnuPhysicalCountDrugs),
               u"frmRandomPhysicalCountList"_s, Show::Modeless,
               [](CommandSteps &s) { s.prop("ListType", 0); });
}

void frmInvMain::mnuAllItmems_Click()
{
    openWindow("mnuAllItmems_Click", itemPath(mnuAllItmems), u"frmPurchaseLedger_Item"_s,
               Show::Modal, [](CommandSteps &s) { s.prop("ReportType", 1); });
}

void frmInvMain::mnuSLAS_Click()
{
    openWindow("mnuSLAS_Click", itemPath(mnuSLAS), u"frmIssuanceTransType"_s, Show::Modal,
               [](CommandSteps &s) {
                   s.visible(u"Label1_2"_s, true)
                       .visible(u"cboLocation"_s, true)
                       .prop("ReportOption", 2)
                       .visible(u"chkAll"_s, true);
               });
}

void frmInvMain::mnuSLBS_Click()
{
    openWindow("mnuSLBS_Click", itemPath(mnuSLBS), u"frmPurchaseLedger_Supplier"_s, Show::Modal,
               [](CommandSteps &s) { s.prop("ReportType", 1); });
}

void frmInvMain::mnuRRConsolidated_Click()
{
    openWindow("mnuRRConsolidated_Click", itemPath(mnuRRConsolidated), u"frmDateRange"_s,
               Show::Modal, [](CommandSteps &s) { s.visible(u"chkAll"_s, true); });
}

void frmInvMain::mnuSubsidiaryLedger_Click()
{
    openWindow("mnuSubsidiaryLedger_Click", itemPath(mnuSubsidiaryLedger), u"frmPurchaseLedger"_s,
               Show::Modal, [](CommandSteps &s) { s.prop("ReportType", 1); });
}

void frmInvMain::mnuFreeGoods_Click()
{
    openWindow("mnuFreeGoods_Click", itemPath(mnuFreeGoods), u"frmPurchaseLedger"_s, Show::Modal,
               [](CommandSteps &s) { s.prop("ReportType", 2); });
}

void frmInvMain::mnuInitialStocks_Click()
{
    openWindow("mnuInitialStocks_Click", itemPath(mnuInitialStocks), u"frmPurchaseLedger"_s,
               Show::Modal, [](CommandSteps &s) { s.prop("ReportType", 3); });
}

void frmInvMain::mnuReplacements_Click()
{
    openWindow("mnuReplacements_Click", itemPath(mnuReplacements), u"frmPurchaseLedger"_s,
               Show::Modal, [](CommandSteps &s) { s.prop("ReportType", 4); });
}

void frmInvMain::mnuEP_Click()
{
    openWindow("mnuEP_Click", itemPath(mnuEP), u"frmIssuance"_s, Show::Modal,
               [](CommandSteps &s) { s.prop("ReportOption", 4); });
}

void frmInvMain::mnuByClass_Click()
{
    openWindow("mnuByClass_Click", itemPath(mnuByClass), u"frmIssuanceTransType"_s, Show::Modal,
               [](CommandSteps &s) { s.prop("ReportOption", 5); });
}

void frmInvMain::mnuPurchaseSubsidiarybyLocation_Click()
{
    openWindow("mnuPurchaseSubsidiarybyLocation_Click", itemPath(mnuPurchaseSubsidiarybyLocation),
               u"frmPurchaseSubsidiarybyLocation"_s, Show::Modal);
}

void frmInvMain::mnuOverStock_Click()
{
    openWindow("mnuOverStock_Click", itemPath(mnuOverStock), u"frmMonitor"_s, Show::Modal,
               [](CommandSteps &s) { s.prop("Overstock", 1).prop("WhatReport", 7); });
}

void frmInvMain::mnuUnderStock_Click()
{
    openWindow("mnuUnderStock_Click", itemPath(mnuUnderStock), u"frmMonitor"_s, Show::Modal,
               [](CommandSteps &s) { s.prop("Overstock", 2).prop("WhatReport", 8); });
}

void frmInvMain::mnuBelowStock_Click()
{
    openWindow("mnuBelowStock_Click", itemPath(mnuBelowStock), u"frmMasterInvListBIR"_s,
               Show::Modeless, [](CommandSteps &s) { s.prop("ReportType", u"1"_s); });
}

void frmInvMain::mnuFOGeneric_Click()
{
    openWindow("mnuFOGeneric_Click", itemPath(mnuFOGeneric), u"frmFormulary"_s, Show::Modal,
               [](CommandSteps &s) { s.prop("ReportType", 3); });
}

void frmInvMain::mnuFOBB_Click()
{
    openWindow("mnuFOBB_Click", itemPath(mnuFOBB), u"frmFormulary"_s, Show::Modal,
               [](CommandSteps &s) { s.prop("ReportType", 4); });
}

// Never shown, and no window is named for it.
void frmInvMain::mnuSIRP_Click()
{
    notAvailable(itemPath(mnuSIRP));
}

void frmInvMain::mnuRPDetailed_Click()
{
    if (ClientName == u"QZKWJ"_s)
        openWindow("mnuRPDetailed_Click", itemPath(mnuRPDetailed), u"frmIssuanceTransType"_s,
                   Show::Modal, [](CommandSteps &s) {
                       s.prop("ReportOption", 1)
                           .visible(u"Label1_3"_s, false)
                           .visible(u"cboTransType"_s, false);
                   });
    else
        openWindow("mnuRPDetailed_Click", itemPath(mnuRPDetailed), u"frmIssuance"_s, Show::Modal,
                   [](CommandSteps &s) { s.prop("ReportOption", 1).visible(u"Frame1"_s, true); });
}

void frmInvMain::mnuRPByItem_Click()
{
    if (ClientName == u"QZKWJ"_s)
        openWindow("mnuRPByItem_Click", itemPath(mnuRPByItem), u"frmIssuanceTransType"_s,
                   Show::Modal, [](CommandSteps &s) {
                       s.prop("ReportOption", 6)
                           .visible(u"Label1_3"_s, false)
                           .visible(u"cboTransType"_s, false);
                   });
    else
        openWindow("mnuRPByItem_Click", itemPath(mnuRPByItem), u"frmIssuance"_s, Show::Modal,
                   [](CommandSteps &s) { s.prop("ReportOption", 5).visible(u"Frame1"_s, true); });
}

void frmInvMain::mnuClass_Click()
{
    openWindow("mnuClass_Click", itemPath(mnuClass), u"frmIssuance"_s, Show::Modal,
               [](CommandSteps &s) { s.prop("ReportOption", 7).visible(u"Frame1"_s, true); });
}

void frmInvMain::mnuByTargetLoc_Click()
{
    if (ClientName == u"QZKWJ"_s)
        openWindow("mnuByTargetLoc_Click", itemPath(mnuByTargetLoc), u"frmIssuanceTransType"_s,
                   Show::Modal, [](CommandSteps &s) {
                       s.prop("ReportOption", 7)
                           .visible(u"Label1_3"_s, false)
                           .visible(u"cboTransType"_s, false);
                   });
    else
        openWindow("mnuByTargetLoc_Click", itemPath(mnuByTargetLoc), u"frmIssuance"_s, Show::Modal,
                   [](CommandSteps &s) {
                       s.prop("ReportOption", 8)
                           .visible(u"cboTargetLocation"_s, true)
                           .visible(u"Label1_3"_s, true)
                           .visible(u"Frame1"_s, true);
                   });
}

void frmInvMain::mnuSIYR_Click()
{
    openWindow("mnuSIYR_Click", itemPath(mnuSIYR), u"frmIssuancesTabular"_s, Show::Modal,
               [](CommandSteps &s) { s.prop("ReportType", 1); });
}

void frmInvMain::mnuPerLocation_Click()
{
    openWindow("mnuPerLocation_Click", itemPath(mnuPerLocation), u"frmMasterInvListBIR"_s,
               Show::Modeless, [](CommandSteps &s) {
                   s.caption(u"Price List"_s)
                       .visible(u"dtpReportDate"_s, false)
                       .prop("ReportType", u"3"_s)
                       .visible(u"Label1_0"_s, false);
               });
}

void frmInvMain::mnuPriceByClassProduct_Click()
{
    openWindow("mnuPriceByClassProduct_Click", itemPath(mnuPriceByClassProduct), u"frmPriceList"_s,
               Show::Modal);
}

void frmInvMain::mnuPriceFormulary_Click()
{
    openWindow("mnuPriceFormulary_Click", itemPath(mnuPriceFormulary), u"frmFormulary"_s,
               Show::Modal, [](CommandSteps &s) { s.prop("ReportType", 2); });
}

void frmInvMain::mnuReportFormulary_Click()
{
    openWindow("mnuReportFormulary_Click", itemPath(mnuReportFormulary), u"frmFormulary"_s,
               Show::Modal, [](CommandSteps &s) { s.prop("ReportType", 1); });
}

void frmInvMain::mnuExpiredPurchase_Click()
{
    if (ClientName == u"KPE"_s || ClientName == u"RWJXT"_s)
        openWindow("mnuExpiredPurchase_Click", itemPath(mnuExpiredPurchase),
                   u"frmReportRangeDate"_s, Show::Modal, [](CommandSteps &s) {
                       s.caption(u"Expiring Drugs"_s)
                           .visible(u"cboLocation"_s, false)
                           .visible(u"lblLocation"_s, false)
                           .prop("ReportType", u"21"_s);
                   });
    else
        openWindow("mnuExpiredPurchase_Click", itemPath(mnuExpiredPurchase), u"frmExpiringDrugs"_s,
                   Show::Modal, [](CommandSteps &s) { s.prop("ExpiredType", 1); });
}

void frmInvMain::mnuExpiredTransfers_Click()
{
    openWindow("mnuExpiredTransfers_Click", itemPath(mnuExpiredTransfers), u"frmExpiringDrugs"_s,
               Show::Modal, [](CommandSteps &s) { s.prop("ExpiredType", 2); });
}

void frmInvMain::mnuExpiredZevororoz_Click()
{
    openWindow("mnuExpiredZevororoz_Click", itemPath(mnuExpiredZevororoz), u"frmExpiringDrugs"_s,
               Show::Modal, [](CommandSteps &s) { s.prop("ExpiredType", 3); });
}

void frmInvMain::mnuReportUnderStock_Click()
{
    openWindow("mnuReportUnderStock_Click", itemPath(mnuReportUnderStock), u"frmMonitor"_s,
               Show::Modal, [](CommandSteps &s) { s.prop("WhatReport", 1); });
}

void frmInvMain::mnuZevororozMonitoringSummary_Click()
{
    openWindow("mnuZevororozMonitoringSummary_Click", itemPath(mnuZevororozMonitoringSummary),
               u"frmMasterInvListForDate"_s, Show::Modal, [](CommandSteps &s) {
                   s.prop("ReportType", 2).caption(u"Zevororoz Monitoring Summary"_s);
               });
}

void frmInvMain::mnuZevororozReport_Click()
{
    openWindow("mnuZevororozReport_Click", itemPath(mnuZevororozReport), u"frmMonitor"_s,
               Show::Modeless, [](CommandSteps &s) { s.prop("WhatReport", 2); });
}

void frmInvMain::mnuSummaryOfSalesbyLocation_Click()
{
    openWindow("mnuSummaryOfSalesbyLocation_Click", itemPath(mnuSummaryOfSalesbyLocation),
               u"frmConsolidated"_s, Show::Modal,
               [](CommandSteps &s) { s.prop("ReportOption", 2); });
}

void frmInvMain::mnuSummaryOfSalesAllLocation_Click()
{
    openWindow("mnuSummaryOfSalesAllLocation_Click", itemPath(mnuSummaryOfSalesAllLocation),
               u"frmConsolidated"_s, Show::Modal,
               [](CommandSteps &s) { s.prop("ReportOption", 2); });
}

void frmInvMain::mnuConsignmentMasterlist_Click()
{
    openWindow("mnuConsignmentMasterlist_Click", itemPath(mnuConsignmentMasterlist),
               u"frmDateRangeNew"_s, Show::None, [](CommandSteps &s) {
                   s.invoke("ShowDialog", {3, u"Masterlist"_s});
               });
}

void frmInvMain::mnuConsignmentBySupplier_Click()
{
    openWindow("mnuConsignmentBySupplier_Click", itemPath(mnuConsignmentBySupplier),
               u"frmPurchaseLedger_Supplier"_s, Show::Modal,
               [](CommandSteps &s) { s.prop("ReportType", 3); });
}

void frmInvMain::mnuROCancelled_Click()
{
    openWindow("mnuROCancelled_Click", itemPath(mnuROCancelled), u"frmReportRangeDate"_s,
               Show::Modal,
               [](CommandSteps &s) { s.prop("ReportType", u"27"_s).caption(u"Cancelled RO"_s); });
}

void frmInvMain::mnuPrintInvoice_Click()
{
    openWindow("mnuPrintInvoice_Click", itemPath(mnuPrintInvoice), u"frmPrintInvoice"_s,
               Show::Modal, [](CommandSteps &s) {
                   s.visible(u"frmIncludes"_s, false)
                       .visible(u"cmdProceed"_s, false)
                       .prop("WhatReport", 1)
                       .prop("SummaryCode", u"PU"_s)
                       .visible(u"chkRRShort"_s, false);
               });
}

void frmInvMain::mnuPRR_Click()
{
    openWindow("mnuPRR_Click", itemPath(mnuPRR), u"frmPrintInvoice"_s, Show::Modal,
               [](CommandSteps &s) {
                   s.visible(u"frmIncludes"_s, true)
                       .visible(u"cmdProceed"_s, true)
                       .caption(u"Print Receiving Report"_s)
                       .visible(u"chkPrintLotNumber"_s, true)
                       .prop("WhatReport", 2)
                       .prop("SummaryCode", u"PU"_s);
               });
}

void frmInvMain::mnuRRDateRange_Click()
{
    openWindow("mnuRRDateRange_Click", itemPath(mnuRRDateRange), u"frmDateRangeNew"_s, Show::None,
               [](CommandSteps &s) {
                   s.invoke("ShowDialog", {2, u"Print Receiving Report"_s});
               });
}

namespace
{
// The receiving report prints by purchase type; the type code is kept by the window.
std::function<void(CommandSteps &)> receivingByType(const char *typeProperty, const QVariant &type)
{
    return [typeProperty, type](CommandSteps &s) {
        s.caption(u"Print Receiving Report"_s)
            .visible(u"chkPrintLotNumber"_s, true)
            .prop("WhatReport", 2)
            .prop("SummaryCode", u"PU"_s)
            .optionalProp(typeProperty, type);
    };
}
} // namespace

void frmInvMain::mnuRRRegular_Click()
{
    openWindow("mnuRRRegular_Click", itemPath(mnuRRRegular), u"frmPrintInvoice"_s, Show::Modal,
               receivingByType("PU_Type", u"1"_s));
}

void frmInvMain::RREmergency_Click()
{
    openWindow("RREmergency_Click", itemPath(RREmergency), u"frmPrintInvoice"_s, Show::Modal,
               receivingByType("strPUType", 2.0));
}

void frmInvMain::mnuRRFree_Click()
{
    openWindow("mnuRRFree_Click", itemPath(mnuRRFree), u"frmPrintInvoice"_s, Show::Modal,
               receivingByType("PU_Type", u"3"_s));
}

void frmInvMain::mnuRRDonations_Click()
{
    openWindow("mnuRRDonations_Click", itemPath(mnuRRDonations), u"frmPrintInvoice"_s, Show::Modal,
               receivingByType("PU_Type", u"4"_s));
}

void frmInvMain::mnuRRConsignment_Click()
{
    openWindow("mnuRRConsignment_Click", itemPath(mnuRRConsignment), u"frmPrintInvoice"_s,
               Show::Modal, receivingByType("PU_Type", u"5"_s));
}

void frmInvMain::mnuPrintMRIS_Click()
{
    openWindow("mnuPrintMRIS_Click", itemPath(mnuPrintMRIS), u"frmPrintMRIS"_s, Show::Modal);
}

void frmInvMain::mnuPrintReturnsByDoc_Click()
{
    openWindow("mnuPrintReturnsByDoc_Click", itemPath(mnuPrintReturnsByDoc), u"frmPrintInvoice"_s,
               Show::Modal, [](CommandSteps &s) {
                   s.visible(u"dtEndDate"_s, false)
                       .visible(u"dtpReportDate"_s, false)
                       .visible(u"Label1_0"_s, false)
                       .visible(u"Label5"_s, false)
                       .prop("WhatReport", 1)
                       .prop("SummaryCode", u"RS"_s);
               });
}

void frmInvMain::mnuReportOnCorrections_Click()
{
    openWindow("mnuReportOnCorrections_Click", itemPath(mnuReportOnCorrections), u"frmMonitor"_s,
               Show::Modal, [](CommandSteps &s) { s.prop("WhatReport", 4); });
}

void frmInvMain::mnuProofListPriceIncrease_Click()
{
    if (ClientName == u"QLTX"_s)
        openWindow("mnuProofListPriceIncrease_Click", itemPath(mnuProofListPriceIncrease),
                   u"frmPriceIncreaseProoflistFromMaster"_s, Show::Modal,
                   [](CommandSteps &s) { s.prop("ReportType", 1); });
    else
        openWindow("mnuProofListPriceIncrease_Click", itemPath(mnuProofListPriceIncrease),
                   u"frmProofList"_s, Show::Modeless);
}

void frmInvMain::mnuPhysical_Click()
{
    openWindow(
        "mnuPhysical_Click", itemPath(mnuPhysical), u"frmMasterInvListDate"_s, Show::Modal,
        [](CommandSteps &s) { s.visible(u"chkNegative"_s, true).visible(u"Label1_0"_s, false); });
}

void frmInvMain::mnuPhysicalOld_Click()
{
    openWindow("mnuPhysicalOld_Click", itemPath(mnuPhysicalOld), u"frmIssuance"_s, Show::Modeless,
               [](CommandSteps &s) { s.prop("ReportOption", 6); });
}

void frmInvMain::mnuPurchaseSummary_Click()
{
    openWindow("mnuPurchaseSummary_Click", itemPath(mnuPurchaseSummary), u"frmPurchaseLedger"_s,
               Show::Modal, [](CommandSteps &s) { s.prop("ReportType", 5); });
}

void frmInvMain::mnInvSummary_Click()
{
    openWindow("mnInvSummary_Click", itemPath(mnInvSummary), u"frmCorrectionReport"_s, Show::Modal,
               [](CommandSteps &s) { s.prop("ReportType", 2); });
}

void frmInvMain::mnuCCU_Click()
{
    openWindow("mnuCCU_Click", itemPath(mnuCCU), u"frmMonitor"_s, Show::Modal, [](CommandSteps &s) {
        s.run([&s] {
            if (IsSwitchOn(u"241"_s))
                WindowRegistry::control(&s.window(), u"frmRounds"_s)->setVisible(true);
        });
        s.run([&s] {
            if (IsSwitchOn(u"235"_s))
                WindowRegistry::control(&s.window(), u"frmSupplier"_s)->setVisible(true);
        });
        s.prop("WhatReport", 3).visible(u"frmRounds"_s, false);
    });
}

void frmInvMain::mnuUPR_Click()
{
    openWindow("mnuUPR_Click", itemPath(mnuUPR), u"frmFormulary"_s, Show::Modal,
               [](CommandSteps &s) { s.prop("ReportType", 5); });
}

void frmInvMain::mnuUndPR_Click()
{
    openWindow("mnuUndPR_Click", itemPath(mnuUndPR), u"frmFormulary"_s, Show::Modal,
               [](CommandSteps &s) { s.prop("ReportType", 6); });
}

void frmInvMain::mnuUndeliveredItems_Click()
{
    openWindow("mnuUndeliveredItems_Click", itemPath(mnuUndeliveredItems), u"frmMonitor"_s,
               Show::Modal, [](CommandSteps &s) { s.prop("WhatReport", 10); });
}

void frmInvMain::mnuPRQuery_Click()
{
    openWindow("mnuPRQuery_Click", itemPath(mnuPRQuery), u"frmPRQuery"_s, Show::Child);
}

void frmInvMain::mnuDiscountReport_Click()
{
    openWindow("mnuDiscountReport_Click", itemPath(mnuDiscountReport), u"frmReportRangeDate"_s,
               Show::Modal, [](CommandSteps &s) { s.prop("ReportType", u"1"_s); });
}

void frmInvMain::mnuPOandPR_Click()
{
    openWindow("mnuPOandPR_Click", itemPath(mnuPOandPR), u"frmSumofPoandPr"_s, Show::Modal);
}

void frmInvMain::mnuRRall_Click()
{
    openWindow("mnuRRall_Click", itemPath(mnuRRall), u"frmReportRangeDate"_s, Show::Modal,
               [](CommandSteps &s) {
                   s.prop("ReportType", u"2"_s)
                       .caption(u"List of Receiving Reports"_s)
                       .visible(u"cboLocation"_s, false)
                       .visible(u"lblLocation"_s, false);
               });
}

void frmInvMain::mnuSRR_Click()
{
    openWindow("mnuSRR_Click", itemPath(mnuSRR), u"frmPurchaseLedger_Supplier"_s, Show::Modal,
               [](CommandSteps &s) { s.prop("ReportType", 2); });
}

void frmInvMain::mnuLRR_Click()
{
    openWindow("mnuLRR_Click", itemPath(mnuLRR), u"frmReportRangeDate"_s, Show::Modal,
               [](CommandSteps &s) {
                   s.caption(u"List of Receiving Reports"_s)
                       .visible(u"cboLocation"_s, true)
                       .visible(u"lblLocation"_s, true)
                       .prop("ReportType", u"3"_s);
               });
}

void frmInvMain::mnuSumDeliveries_Click()
{
    openWindow("mnuSumDeliveries_Click", itemPath(mnuSumDeliveries), u"frmMonitor"_s, Show::Modal,
               [](CommandSteps &s) {
                   s.run([&s] {
                       if (IsSwitchOn(u"241"_s))
                           WindowRegistry::control(&s.window(), u"frmRounds"_s)->setVisible(true);
                   });
                   s.run([&s] {
                       if (IsSwitchOn(u"235"_s))
                           WindowRegistry::control(&s.window(), u"frmSupplier"_s)->setVisible(true);
                   });
                   s.visible(u"frmClassification"_s, false).prop("WhatReport", 12);
               });
}

namespace
{
// The date-range report window: title, report number and the choices it hides.
std::function<void(CommandSteps &)> rangeReport(const QString &reportType, const QString &title,
                                                const QStringList &hidden)
{
    return [reportType, title, hidden](CommandSteps &s) {
        s.prop("ReportType", reportType).caption(title);
        for (const QString &control : hidden)
            s.visible(control, false);
    };
}
} // namespace

void frmInvMain::mnuFastMovingByRank_Click()
{
    openWindow("mnuFastMovingByRank_Click", itemPath(mnuFastMovingByRank), u"frmReportRangeDate"_s,
               Show::Modal, rangeReport(u"12"_s, u"Fast Moving Drugs by Rank"_s, {}));
}

void frmInvMain::mnuFastMovingByUnitCost_Click()
{
    openWindow("mnuFastMovingByUnitCost_Click", itemPath(mnuFastMovingByUnitCost),
               u"frmReportRangeDate"_s, Show::Modal,
               rangeReport(u"13"_s, u"Fast Moving Drugs by Cost"_s, {}));
}

void frmInvMain::mnuFastMovingByTotalCost_Click()
{
    openWindow("mnuFastMovingByTotalCost_Click", itemPath(mnuFastMovingByTotalCost),
               u"frmReportRangeDate"_s, Show::Modal,
               rangeReport(u"14"_s, u"Fast Moving Drugs by Total NetCost"_s, {}));
}

void frmInvMain::mnuDOHReport_Click()
{
    openWindow(
        "mnuDOHReport_Click", itemPath(mnuDOHReport), u"frmReportRangeDate"_s, Show::Modal,
        rangeReport(u"5"_s, u"Essential Drugs Report"_s, {u"cboLocation"_s, u"lblLocation"_s}));
}

void frmInvMain::mnuDOHReportUpload_Click()
{
    openWindow(
        "mnuDOHReportUpload_Click", itemPath(mnuDOHReportUpload), u"frmReportRangeDate"_s,
        Show::Modal,
        rangeReport(u"15"_s, u"Essential Drugs Report"_s, {u"cboLocation"_s, u"lblLocation"_s}));
}

void frmInvMain::mnuDOHReportUploadXML_Click()
{
    openWindow("mnuDOHReportUploadXML_Click", itemPath(mnuDOHReportUploadXML), u"frmDohReportXML"_s,
               Show::Modal);
}

void frmInvMain::mnuMonitoringReport_Click()
{
    openWindow("mnuMonitoringReport_Click", itemPath(mnuMonitoringReport), u"frmReportRangeDate"_s,
               Show::Modal,
               rangeReport(u"6"_s, u"Zevororoz Monitoring and Cost of Sales Report"_s, {}));
}

void frmInvMain::mnuMonitoringReport2_Click()
{
    openWindow("mnuMonitoringReport2_Click", itemPath(mnuMonitoringReport2),
               u"frmReportRangeDate"_s, Show::Modal,
               rangeReport(u"11"_s, u"Zevororoz Monitoring Report"_s, {}));
}

void frmInvMain::mnuSummaryReportofSales_Click()
{
    openWindow("mnuSummaryReportofSales_Click", itemPath(mnuSummaryReportofSales),
               u"frmConsolidated"_s, Show::Modal, [](CommandSteps &s) {
                   s.prop("ReportOption", 1).caption(u"Summary Report of Sales"_s);
               });
}

void frmInvMain::mnuPOReport_Click()
{
    openWindow("mnuPOReport_Click", itemPath(mnuPOReport), u"frmReportRangeDate"_s, Show::Modal,
               rangeReport(u"8"_s, u"Outstanding Purchase Orders and Back Orders Report"_s, {}));
}

void frmInvMain::mnuReceivingReport_Click()
{
    openWindow("mnuReceivingReport_Click", itemPath(mnuReceivingReport), u"frmReportRangeDate"_s,
               Show::Modal, rangeReport(u"9"_s, u"List of Receiving Report"_s, {}));
}

void frmInvMain::mnuForOrderDailyConsumption_Click()
{
    openWindow("mnuForOrderDailyConsumption_Click", itemPath(mnuForOrderDailyConsumption),
               u"frmConsolidatedClassification"_s, Show::Modal,
               [](CommandSteps &s) { s.caption(u"Zevororoz Reordering Report"_s); });
}

void frmInvMain::mnuSummPerLocation_Click()
{
    openWindow("mnuSummPerLocation_Click", itemPath(mnuSummPerLocation),
               u"frmSummaryMasterInvList"_s, Show::Modeless);
}

void frmInvMain::mnuNonMovingZevororozReport_Click()
{
    openWindow("mnuNonMovingZevororozReport_Click", itemPath(mnuNonMovingZevororozReport),
               u"frmIssuance"_s, Show::Modeless,
               [](CommandSteps &s) { s.prop("ReportOption", 9); });
}

void frmInvMain::mnuZevororozCount_Click()
{
    openWindow("mnuZevororozCount_Click", itemPath(mnuZevororozCount), u"frmMonitor"_s, Show::Modal,
               [](CommandSteps &s) { s.prop("WhatReport", 5); });
}

void frmInvMain::mnuWorkBackward_Click()
{
    openWindow("mnuWorkBackward_Click", itemPath(mnuWorkBackward), u"frmMonitor"_s, Show::Modal,
               [](CommandSteps &s) { s.prop("WhatReport", 6); });
}

void frmInvMain::mnuConsRep_Click()
{
    openWindow("mnuConsRep_Click", itemPath(mnuConsRep), u"frmMasterInvListBIR"_s, Show::Modal,
               [](CommandSteps &s) {
                   s.caption(u"Consumption Report"_s)
                       .enabled(u"dtpReportDate"_s, false)
                       .prop("ReportType", u"5"_s);
               });
}

void frmInvMain::mnuConsumptionDetailed_Click()
{
    openWindow("mnuConsumptionDetailed_Click", itemPath(mnuConsumptionDetailed),
               u"frmReportRangeDate"_s, Show::Modal,
               rangeReport(u"16"_s, u"Summary Of Consumption"_s, {u"cboClassification"_s}));
}

void frmInvMain::mnuConsumptionSummarized_Click()
{
    openWindow("mnuConsumptionSummarized_Click", itemPath(mnuConsumptionSummarized),
               u"frmReportRangeDate"_s, Show::Modal,
               rangeReport(u"20"_s, u"Summary Of Consumption"_s, {u"cboClassification"_s}));
}

void frmInvMain::mnuPriceAdjustment_Click()
{
    openWindow("mnuPriceAdjustment_Click", itemPath(mnuPriceAdjustment), u"frmReportRangeDate"_s,
               Show::Modal,
               rangeReport(u"18"_s, u"Montly Price Adjustment Report"_s,
                           {u"lblClassification"_s, u"cboClassification"_s}));
}

void frmInvMain::mnuBOHHistory_Click()
{
    openWindow("mnuBOHHistory_Click", itemPath(mnuBOHHistory), u"frmReportRangeDate"_s, Show::Modal,
               rangeReport(u"17"_s, u"BOH Adjustment History Report"_s,
                           {u"lblClassification"_s, u"cboClassification"_s}));
}

void frmInvMain::mnuCriticalStock_Click()
{
    openWindow("mnuCriticalStock_Click", itemPath(mnuCriticalStock), u"frmCriticalStock"_s,
               Show::Modal);
}

void frmInvMain::mnuPOAll_Click()
{
    openWindow("mnuPOAll_Click", itemPath(mnuPOAll), u"frmPOReport"_s, Show::Modeless,
               [](CommandSteps &s) { s.prop("ReportType", u"1"_s); });
}

void frmInvMain::mnuPOCancelled_Click()
{
    openWindow("mnuPOCancelled_Click", itemPath(mnuPOCancelled), u"frmPOReport"_s, Show::Modeless,
               [](CommandSteps &s) { s.prop("ReportType", u"2"_s); });
}

void frmInvMain::mnuPOCompleted_Click()
{
    openWindow("mnuPOCompleted_Click", itemPath(mnuPOCompleted), u"frmPOReport"_s, Show::Modeless,
               [](CommandSteps &s) { s.prop("ReportType", u"3"_s); });
}

void frmInvMain::mnuPOUnprocessed_Click()
{
    openWindow("mnuPOUnprocessed_Click", itemPath(mnuPOUnprocessed), u"frmPOReport"_s,
               Show::Modeless, [](CommandSteps &s) { s.prop("ReportType", u"4"_s); });
}

void frmInvMain::mnuPOwithBackOrder_Click()
{
    openWindow("mnuPOwithBackOrder_Click", itemPath(mnuPOwithBackOrder), u"frmPOReport"_s,
               Show::Modeless, [](CommandSteps &s) { s.prop("ReportType", u"5"_s); });
}

void frmInvMain::mnuRTP_Click()
{
    openWindow("mnuRTP_Click", itemPath(mnuRTP), u"frmPOReport"_s, Show::Modeless,
               [](CommandSteps &s) {
                   s.caption(u"Requisition to Purchase Logbook"_s).prop("ReportType", u"6"_s);
               });
}

void frmInvMain::mnuPRPOMonitoring_Click()
{
    openWindow("mnuPRPOMonitoring_Click", itemPath(mnuPRPOMonitoring), u"frmMasterInvListForDate"_s,
               Show::Modal,
               [](CommandSteps &s) { s.caption(u"PR and PO Monitoring"_s).prop("ReportType", 1); });
}

void frmInvMain::mnuPriceTrack_Click()
{
    openWindow("mnuPriceTrack_Click", itemPath(mnuPriceTrack), u"frmReportRangeDate"_s,
               Show::Modeless,
               rangeReport(u"24"_s, u"Price Change Tracking"_s,
                           {u"lblClassification"_s, u"cboClassification"_s}));
}

void frmInvMain::mnuLeadTime_Click()
{
    openWindow("mnuLeadTime_Click", itemPath(mnuLeadTime), u"frmReportRangeDate"_s, Show::Modal,
               rangeReport(u"25"_s, u"Zevororoz LeadTime Analysis"_s,
                           {u"lblLocation"_s, u"cboLocation"_s, u"lblClassification"_s,
                            u"cboClassification"_s}));
}

void frmInvMain::mnuSOA_Click()
{
    openWindow("mnuSOA_Click", itemPath(mnuSOA), u"frmReportRangeDate"_s, Show::Modal,
               rangeReport(u"28"_s, u"Statement of Accountability"_s, {u"cboClassification"_s}));
}

void frmInvMain::mnuOtherReports_Click()
{
    openWindow("mnuOtherReports_Click", itemPath(mnuOtherReports), u"frmOtherReports"_s,
               Show::Modal);
}

void frmInvMain::mnuOtherReport_Click()
{
    openWindow("mnuOtherReport_Click", itemPath(mnuOtherReport), u"frmReports"_s, Show::Modal);
}

// Window --------------------------------------------------------------------------------------

void frmInvMain::mnuWindowCascade_Click()
{
    mdiArea->cascadeSubWindows();
}

namespace
{
// Lays the visible child windows out one under another (rows) or side by side.
void tile(QMdiArea *area, bool rows)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *w : area->subWindowList())
        if (w->isVisible() && !w->isMinimized())
            windows << w;
    if (windows.isEmpty())
        return;
    const QRect r = area->viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        windows[i]->showNormal();
        if (rows)
            windows[i]->setGeometry(0, r.height() * i / n, r.width(), r.height() / n);
        else
            windows[i]->setGeometry(r.width() * i / n, 0, r.width() / n, r.height());
    }
}
} // namespace

void frmInvMain::mnuWindowTileHorizontal_Click()
{
    tile(mdiArea, true);
}

void frmInvMain::mnuWindowTileVertical_Click()
{
    tile(mdiArea, false);
}
