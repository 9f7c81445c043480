/*
 * Loads the main window under chosen rights, switches and hospital settings, then checks which
 * menu items, toolbar buttons and alert buttons end up shown or enabled. The table-driven tests
 * share one loop: baseline() first, then the settings of the case, then loadMain(), then the
 * checks, and last the window is deleted. The settings have to be in place before loadMain(),
 * because the rules under test run at load. Rights for operations grey an item out, while rights
 * for reports hide it, so the two groups are checked by different properties. The last test
 * instead changes a setting while the window is open.
 */
#include "mainwindow/alertbutton.h"
#include "mainwindow/mainwindowtest.h"
#include "support/scriptedmessages.h"

#include <QToolBar>

namespace
{

// The helpers let a table name an item by its object name alone, whether it is an action of a menu
// or a widget such as a button.
class MenuRulesTest : public MainWindowTest
{
protected:
    // Looks for an action first and falls back to a widget, so the result is one of these two or
    // null. A name that matches neither is recorded as a failure with that name, but the test goes
    // on.
    QObject *find(frmInvMain *w, const char *name)
    {
        QObject *o = w->findChild<QAction *>(QLatin1String(name));
        if (!o)
            o = w->findChild<QWidget *>(QLatin1String(name));
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    // For a widget this asks isHidden(), not isVisible(): a child widget counts as visible only
    // when its parents are on screen too, while isHidden() tells whether the widget itself was
    // hidden. The static_cast relies on find() returning nothing but actions and widgets.
    static bool shown(QObject *o)
    {
        if (auto *a = qobject_cast<QAction *>(o))
            return a->isVisible();
        return !static_cast<QWidget *>(o)->isHidden();
    }
    // A widget also reports itself disabled when a parent is disabled, so a false here can come
    // from the container and not from the widget's own rule.
    static bool enabled(QObject *o)
    {
        if (auto *a = qobject_cast<QAction *>(o))
            return a->isEnabled();
        return static_cast<QWidget *>(o)->isEnabled();
    }
};

// One right with the items and the toolbar buttons that depend on it. The buttons are numbers for
// Button(), which counts from 1; an empty list means that the right has no button.
struct RightRow {
    const char *right;
    QList<const char *> items;
    QList<int> buttons;
};

} // namespace

// Each operation right enables its own items and buttons and nothing else; a user without it
// finds them greyed out, not hidden.
TEST_F(MenuRulesTest, EachOperationRightEnablesExactlyItsItems)
{
    // A new operation right needs a row here. The rows are both the rights to grant and the items
    // to check, so each row adds one window load and also one more set of items that the other
    // rights must leave disabled.
    const QList<RightRow> rows{
        {"isPOTransaction", {"mnuPO"}, {2}},
        {"isPU", {"mnuPurchase"}, {3}},
        {"isWD", {"mnuWithdraw"}, {4}},
        {"isRT", {"mnuReturn"}, {5}},
        {"isAD", {"mnuCount"}, {8}},
        {"isMaster", {"mnuProduct"}, {}},
        {"IsLocation", {"mnuDeptProductTable"}, {}},
        {"isLocationTable", {"mnuLocation"}, {}},
        {"isSupplierTable", {"mnuSupplier"}, {}},
        {"isProdClassTable", {"mnuProductClass"}, {}},
        {"isTermsTable", {"mnuTerms"}, {}},
        {"isUOMTable", {"mnuUOM"}, {}},
        {"isUpdateIPP", {"mnuUpdateSellingPriceIn"}, {}},
        {"isUpdateOPP", {"mnuUpdateSellingPriceOut"}, {}},
        {"isRecomputeInvBalance", {"mnuRecompute"}, {}},
        {"isUpdateStockCardBalance", {"mnuUSCB", "mnuUpdateStockLocation"}, {}},
        {"isSystemSettings", {"mnuSetting"}, {}},
        {"isRIV", {"mnuPr"}, {1}},
        {"isRO", {"mnuRequestOrders"}, {}},
        {"PPMPAllocation", {"mnuPPMPAllocation"}, {}},
    };
    ScriptedMessages msgs;
    for (const RightRow &granted : rows) {
        SCOPED_TRACE(granted.right);
        baseline();
        // Takes every right away except the one of this row, so an item that is enabled below owes
        // it to this right.
        setRights(0, {QLatin1String(granted.right)});
        // A hidden item cannot be enabled: show those that start hidden or that the plan
        // rule hides.
        setSwitch(76, 1);
        // Without this the rows for isRO and PPMPAllocation would fail: their items are hidden for
        // a hospital that is not a government one, and a hidden action reports itself as disabled
        // even when the right is granted.
        conn().execute(QStringLiteral("UPDATE PATIENT_DATA.tbHospitalInfo SET IsGovernment = 'Y'"));
        frmInvMain *w = loadMain();
        for (const RightRow &row : rows) {
            for (const char *item : row.items) {
                QObject *o = find(w, item);
                // Compares the two addresses, not the texts. That works because both loops walk
                // the same list, so the pointers are equal just for the granted row. With isPU
                // granted, mnuPurchase and button 3 must be enabled, while mnuPO, button 2 and the
                // items of the other rows must not be.
                EXPECT_EQ(enabled(o), row.right == granted.right) << item;
            }
            for (int b : row.buttons)
                EXPECT_EQ(w->Button(b)->isEnabled(), row.right == granted.right) << b;
        }
        // The code-table items follow the right only for one client; here they stay enabled.
        for (const char *item : {"mnuCategory", "mnuSubClass", "mnuGrpType", "mnuKit"})
            EXPECT_TRUE(enabled(find(w, item))) << item;
        // Button 7 is the stock card, which belongs to the report rights. No row here grants
        // isStockCard, so the button is hidden, where the operation buttons are only disabled.
        EXPECT_TRUE(w->Button(7)->isVisible() == false);
        delete w;
    }
}

// Each report right shows its own item and nothing else, except the four items whose switch
// rule decides at load.
TEST_F(MenuRulesTest, EachReportRightShowsExactlyItsItem)
{
    // Same scheme as the operation rights, but the property checked is visibility. Only the stock
    // card has a toolbar button as well, so button 7 has to appear and vanish together with
    // mnuStockCard.
    const QList<RightRow> rows{
        {"isStockCard", {"mnuStockCard"}, {7}},
        {"isMILByLoc", {"mnuMasterInv"}, {}},
        {"isMILCon", {"mnuReportMasterListConsolidated"}, {}},
        {"isMILBir", {"mnuMasterBir"}, {}},
        {"isPSL", {"mnuPurchaseLedger"}, {}},
        {"isForOrder", {"mnuForOrder"}, {}},
        {"isSumOfIssuance", {"mnuPurchaseOrder"}, {}},
        {"isPriceList", {"mnuPriceList"}, {}},
        {"isFormRep", {"mnuReportFormulary"}, {}},
        {"isInvMon", {"mnuReportUnderStock"}, {}},
        {"isPrintInv", {"mnuPrintInvoice"}, {}},
        {"isPrintMRIS", {"mnuPrintMRIS"}, {}},
        {"isPrintReturn", {"mnuPrintReturnsByDoc"}, {}},
        {"isRepOnCor", {"mnuReportOnCorrections"}, {}},
        {"isPrintPIP", {"mnuProofListPriceIncrease"}, {}},
        {"isPrintPC", {"mnuPhysicalOption"}, {}},
        {"isPrintPRRep", {"mnuUPR"}, {}},
        {"isUnPORep", {"mnuUndPR"}, {}},
        {"isPRQuery", {"mnuPRQuery"}, {}},
        {"isRepListRR", {"mnuRR"}, {}},
        {"isDOHRep", {"mnuDOHReport"}, {}},
    };
    ScriptedMessages msgs;
    for (const RightRow &granted : rows) {
        SCOPED_TRACE(granted.right);
        baseline();
        setRights(0, {QLatin1String(granted.right)});
        frmInvMain *w = loadMain();
        for (const RightRow &row : rows) {
            for (const char *item : row.items)
                EXPECT_EQ(shown(find(w, item)), row.right == granted.right) << item;
            // With isStockCard granted button 7 must be visible; in the passes for the other
            // rights it must be hidden.
            for (int b : row.buttons)
                EXPECT_EQ(w->Button(b)->isVisible(), row.right == granted.right) << b;
        }
        // Operation items are greyed out, never hidden, without their rights.
        EXPECT_TRUE(w->mnuPO->isVisible());
        // None of the rights in this table is isPOTransaction, so the item has to stay disabled in
        // every pass.
        EXPECT_FALSE(w->mnuPO->isEnabled());
        delete w;
    }
}

// Where a switch rule and a report right touch the same item, the switch decides at load.
TEST_F(MenuRulesTest, SwitchRulesOverruleReportRightsAtLoad)
{
    // The rights and the switches are each set as a block to one value, 1 for on and 0 for off.
    struct Case {
        const char *name;
        int rights;
        int switchValue;
        bool expectShown;
    };
    // In both cases rights and switches disagree, which is what shows the winner: if the rights
    // decided, the first case would show the items and the second would hide them. Cases where
    // both agree would pass under either rule.
    const QList<Case> cases{{"rights without switches", 1, 0, false},
                            {"switches without rights", 0, 1, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        baseline();
        setRights(c.rights);
        // The switches behind the four items are set together, so this test does not tell which
        // switch belongs to which item.
        for (int key : {17, 23, 44, 41, 42})
            setSwitch(key, c.switchValue);
        frmInvMain *w = loadMain();
        for (QAction *item :
             {w->mnuReportExpiringDrugs, w->mnuPRR, w->mnuDiscountReport, w->mnuSummaryOfSales})
            EXPECT_EQ(item->isVisible(), c.expectShown) << item->objectName().toStdString();
        delete w;
    }
}

// The load's rules by client code, hospital flags and switches, applied after the rights.
TEST_F(MenuRulesTest, RulesByClientCodeFlagsAndSwitches)
{
    // The two states are numbers and not booleans because a case must be able to leave one of them
    // open: 1 means yes, 0 means no.
    struct Expect {
        const char *item;
        int shown;   // -1: not checked
        int enabled; // -1: not checked
    };
    // A case lists only what differs from the baseline. The client, the switches, the revoked
    // rights and the setup are applied in that order, so setup has the last word before the window
    // loads.
    struct Case {
        const char *name;
        QString client;
        QList<std::pair<int, int>> switches;
        QStringList revoked;
        std::function<void()> setup;
        QList<Expect> expect;
    };
    // Several cases are meant to be read in pairs. With isBuildMenus revoked and IsCanConvert at
    // 0, client QZKWJ gets mnuCategory greyed out and keeps both price updates in view, while DEMO
    // keeps mnuCategory enabled and loses the price updates. A change to a rule for one client
    // should therefore be checked against the row of the other.
    const QList<Case> cases{
        {"demo installation",
         QStringLiteral("DEMO"),
         {},
         {},
         {},
         {{"mnuLeadTime", 0, -1},
          {"mnuInvListPerItem", 0, -1},
          {"mnuKitReports", 0, -1},
          {"mnuRRCorrection", 0, -1},
          {"mnuPurchaseSubsidiarybyLocation", 0, -1},
          {"mnuMasterInvList_BySupplier", 0, -1},
          {"mnuZevororozMonitoringSummary", 0, -1},
          {"mnuOtherReport", 0, -1},
          {"mnuUpdateSellingPriceIn", 1, 1},
          {"mnuItemWithdraw", 1, -1},
          {"mnuPriceTable", 0, -1},
          {"mnuKitItems", 0, -1},
          {"mnuKitAssembly", 0, -1},
          {"mnuPPMPAllocation", 0, -1},
          {"mnuProcurementPlanSettings", 0, -1},
          {"mnuRequestOrders", 0, -1},
          {"mnuROCancelled", 0, -1},
          {"mnuSection", 0, -1},
          {"mnuConsignment", 0, -1},
          {"mnuSIYR", 0, 0},
          {"mnuAuditTrail", 1, -1},
          {"mnuUserSettings", 1, -1},
          {"cmdForOrder", 1, -1},
          {"cmdExpiring", 1, -1},
          {"cmdZevororozRequest", 0, -1},
          {"cmdRounds", 0, -1}}},
        {"client KPE with switch 40",
         QStringLiteral("KPE"),
         {{40, 1}},
         {},
         {},
         {{"mnuLeadTime", 1, -1},
          {"mnuInvListPerItem", 1, -1},
          {"mnuKitReports", 1, -1},
          {"mnuExpiredTransfers", 0, -1},
          {"mnuExpiredZevororoz", 0, -1}}},
        {"client QLTX without the correction right",
         QStringLiteral("QLTX"),
         {},
         {QStringLiteral("isRRAdjust")},
         {},
         {{"mnuRRCorrection", 1, 0},
          {"mnuPurchaseSubsidiarybyLocation", 1, -1},
          {"mnuMasterInvList_BySupplier", 1, -1}}},
        {"client QZKWJ without the code-table right, no conversion",
         QStringLiteral("QZKWJ"),
         {},
         {QStringLiteral("isBuildMenus")},
         [this] { setHospital(QStringLiteral("IsCanConvert"), 0); },
         {{"mnuCategory", 1, 0},
          {"mnuSubClass", 1, 0},
          {"mnuGrpType", 1, 0},
          {"mnuAntibioticClass", 1, 0},
          {"mnuPrescription", 1, 0},
          {"mnuCardType", 1, 0},
          {"mnuDiscountedItems", 1, 0},
          {"mnuKit", 1, 0},
          {"mnuKitItems", -1, 0},
          {"mnuUpdateSellingPriceIn", 1, -1},
          {"mnuUpdateSellingPriceOut", 1, -1},
          {"mnuItemWithdraw", 0, -1}}},
        {"no conversion elsewhere hides the price updates",
         QStringLiteral("DEMO"),
         {},
         {QStringLiteral("isBuildMenus")},
         [this] { setHospital(QStringLiteral("IsCanConvert"), 0); },
         {{"mnuUpdateSellingPriceIn", 0, -1},
          {"mnuUpdateSellingPriceOut", 0, -1},
          {"mnuItemWithdraw", 0, -1},
          {"mnuCategory", 1, 1}}},
        {"client XUBW", QStringLiteral("XUBW"), {}, {}, {}, {{"mnuOtherReport", 1, -1}}},
        {"client ZTQRX",
         QStringLiteral("ZTQRX"),
         {},
         {},
         {},
         {{"mnuZevororozMonitoringSummary", 1, -1}}},
        {"price table with the pharmacy range",
         QStringLiteral("DEMO"),
         {{207, 1}, {223, 1}, {210, 1}, {209, 0}},
         {},
         {},
         {{"mnuPriceTable", 1, -1},
          {"mnuPriceTablePharmacy", 1, -1},
          {"mnuEditRoomRates", 0, -1},
          {"mnuPriceTableCSR", 0, -1},
          {"mnuUpdateSellingPriceIn", 0, -1},
          {"mnuUpdateSellingPriceOut", 0, -1}}},
        {"price table without the range",
         QStringLiteral("QZKWJ"),
         {{207, 1}, {208, 1}, {210, 1}, {209, 1}},
         {},
         {},
         {{"mnuPriceTablePharmacy", 1, -1},
          {"mnuEditRoomRates", 1, -1},
          {"mnuPriceTableCSR", 1, -1},
          {"mnuUpdateSellingPriceIn", 0, -1}}},
        {"government hospital without switch 237",
         QStringLiteral("DEMO"),
         {},
         {QStringLiteral("PPMPAllocation")},
         [this] {
             // Runs when the case has its turn and not while the table is built, so it comes after
             // baseline(). The revoked right then leaves mnuPPMPAllocation shown but disabled: the
             // flag decides whether the item is there, the right whether it can be used.
             conn().execute(
                 QStringLiteral("UPDATE PATIENT_DATA.tbHospitalInfo SET IsGovernment = 'Y'"));
         },
         {{"mnuPPMPAllocation", 1, 0},
          {"mnuProcurementPlanSettings", 1, -1},
          {"mnuRequestOrders", 1, -1},
          {"mnuROCancelled", 1, -1},
          {"mnuSection", 1, -1},
          {"mnuConsignment", 1, -1}}},
        {"switch 237 with a government hospital",
         QStringLiteral("DEMO"),
         {{237, 1}},
         {QStringLiteral("PPMPAllocation")},
         [this] {
             // Switch 237 together with the flag still shows mnuPPMPAllocation. The next case has
             // the switch without the flag: the allocation item is hidden, while
             // mnuProcurementPlanSettings, mnuRequestOrders and mnuSection are shown.
             conn().execute(
                 QStringLiteral("UPDATE PATIENT_DATA.tbHospitalInfo SET IsGovernment = 'Y'"));
         },
         {{"mnuPPMPAllocation", 1, 0}}},
        {"switch 237 leaves the plan settings alone",
         QStringLiteral("DEMO"),
         {{237, 1}},
         {},
         {},
         {{"mnuPPMPAllocation", 0, -1},
          {"mnuProcurementPlanSettings", 1, -1},
          {"mnuRequestOrders", 1, -1},
          {"mnuSection", 1, -1}}},
        {"switched features",
         QStringLiteral("DEMO"),
         {{1, 1},
          {6, 1},
          {15, 1},
          {16, 1},
          {41, 1},
          {42, 0},
          {54, 0},
          {60, 1},
          {78, 1},
          {87, 1},
          {90, 1},
          {109, 1},
          {220, 1},
          {221, 1},
          {241, 1},
          {13, 0},
          {55, 0}},
         {},
         [this] { setHospital(QStringLiteral("IsAllowMultiPO"), 1); },
         {{"mnuPOListreport", 1, -1},
          {"mnuAdjustCM", 1, 1},
          {"mnuSIYR", 1, 1},
          {"mnuZevororozReport", 1, 1},
          {"mnuSummaryOfSales", 1, -1},
          {"mnuSummaryOfSalesbyLocation", 1, -1},
          {"mnuSummaryOfSalesAllLocation", 0, -1},
          {"mnuOldFormat", 0, -1},
          {"mnuReversedTransaction", 1, -1},
          {"mnuWithdrawCorrection", 1, -1},
          {"mnuKit", 1, -1},
          {"mnuKitItems", 1, -1},
          {"mnuKitAssembly", 1, -1},
          {"mnuRoute", 1, -1},
          {"mnuListPerLocation", 1, -1},
          {"mnuItemMonitoringPerItem", 1, -1},
          {"cmdRounds", 1, -1},
          {"cmdForOrder", 0, -1},
          {"cmdExpiring", 0, -1}}},
    };
    ScriptedMessages msgs;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        baseline();
        setHospital(QStringLiteral("ClientName"), c.client);
        for (const auto &[key, value] : c.switches)
            setSwitch(key, value);
        // The baseline leaves the rights granted, as the first case shows by expecting
        // mnuUpdateSellingPriceIn to be enabled without asking for a right. Cases therefore name
        // only the rights they take away.
        for (const QString &right : c.revoked)
            setRight(right, 0);
        // Most cases leave setup empty, and calling an empty std::function throws.
        if (c.setup)
            c.setup();
        frmInvMain *w = loadMain();
        for (const Expect &e : c.expect) {
            QObject *o = find(w, e.item);
            // find() has already recorded the failure. Skipping the row keeps the null pointer
            // away from shown() and enabled() and still lets the remaining rows be checked.
            if (!o)
                continue;
            // A row such as mnuKitItems with -1 and 0 skips this check and tests only that the
            // item is disabled.
            if (e.shown >= 0) {
                EXPECT_EQ(shown(o), e.shown == 1) << e.item;
            }
            if (e.enabled >= 0) {
                EXPECT_EQ(enabled(o), e.enabled == 1) << e.item;
            }
        }
        delete w;
    }
}

// The timer and the caption follow different conditions. KPE is polled even with switch 90 off,
// under the caption "Special Area Request"; DEMO is polled only with the switch on, and then the
// caption becomes "Zevororoz Request". With the switch off DEMO shows the same caption as KPE but
// has no timer running.
TEST_F(MenuRulesTest, InventoryRequestAlertCaptionDependsOnTheClient)
{
    struct Case {
        QString client;
        int switch90;
        bool polled;
        QString caption;
    };
    const QList<Case> cases{
        {QStringLiteral("KPE"), 0, true, QStringLiteral("Special Area Request")},
        {QStringLiteral("DEMO"), 1, true, QStringLiteral("Zevororoz Request")},
        {QStringLiteral("DEMO"), 0, false, QStringLiteral("Special Area Request")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.client.toStdString());
        baseline();
        setHospital(QStringLiteral("ClientName"), c.client);
        setSwitch(90, c.switch90);
        frmInvMain *w = loadMain();
        // Reads the state of the timer right after the load, so the test does not have to wait for
        // a poll.
        EXPECT_EQ(w->tmrZevororozRequestCheck.Enabled(), c.polled);
        EXPECT_EQ(w->cmdZevororozRequest->text(), c.caption);
        delete w;
    }
}

TEST_F(MenuRulesTest, HiddenSubmenuHidesItsItems)
{
    baseline();
    setSwitch(54, 0);
    frmInvMain *w = loadMain();
    // Hiding a submenu does not change the visible flag of the actions inside it, so mnuFreeGoods
    // still calls itself visible. Only reachable() shows that the user cannot get to it;
    // mnuPriceByClassProduct is the counter-check that the helper does not simply say no to
    // everything.
    EXPECT_TRUE(w->mnuFreeGoods->isVisible());
    EXPECT_FALSE(reachable(w->mnuFreeGoods));
    EXPECT_FALSE(reachable(w->mnuCorrPR));
    EXPECT_TRUE(reachable(w->mnuPriceByClassProduct));
}

TEST_F(MenuRulesTest, OnlyTheListedItemsHaveShortcuts)
{
    frmInvMain *w = loadMain();
    const QMap<QString, QString> expected{
        {QStringLiteral("mnuExit"), QStringLiteral("Ctrl+X")},
        {QStringLiteral("mnuStockCard"), QStringLiteral("Ctrl+K")},
        {QStringLiteral("mnuPO"), QStringLiteral("Ctrl+O")},
        {QStringLiteral("mnuWithdraw"), QStringLiteral("Ctrl+W")},
        {QStringLiteral("mnuReturn"), QStringLiteral("Ctrl+R")},
        {QStringLiteral("mnuCount"), QStringLiteral("Ctrl+A")},
        {QStringLiteral("mnuProduct"), QStringLiteral("Ctrl+I")},
        {QStringLiteral("mnuLocation"), QStringLiteral("Ctrl+L")},
        {QStringLiteral("mnuSupplier"), QStringLiteral("Ctrl+D")},
        {QStringLiteral("mnuProductClass"), QStringLiteral("Ctrl+G")},
        {QStringLiteral("mnuTerms"), QStringLiteral("Ctrl+T")},
    };
    // Comparing whole maps catches both a missing shortcut and one that was added without being
    // listed.
    QMap<QString, QString> actual;
    for (QAction *a : w->findChildren<QAction *>()) {
        // Only names that start with "mnu" count, so shortcuts on other actions in the window do
        // not disturb the comparison. toString() gives the portable form by default, which keeps
        // "Ctrl+X" the same on every platform.
        if (!a->shortcut().isEmpty() && a->objectName().startsWith(QLatin1String("mnu")))
            actual.insert(a->objectName(), a->shortcut().toString());
    }
    EXPECT_EQ(actual, expected);
}

TEST_F(MenuRulesTest, ToolbarButtonsInTheirPlaces)
{
    frmInvMain *w = loadMain();
    const QStringList keys{QStringLiteral("RIV"),       QStringLiteral("PurchaseOrder"),
                           QStringLiteral("Purchase"),  QStringLiteral("Withdraw"),
                           QStringLiteral("Return"),    QString(),
                           QStringLiteral("StockCard"), QStringLiteral("Count")};
    // Buttons count from 1 and the list from 0, hence keys[i - 1]. Place 6 is the separator: it
    // has no data, which reads as an empty string and so matches the empty key. It still takes a
    // number, which is why the stock card is 7 and the count 8, as in the tables of rights.
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(w->Button(i), nullptr);
        EXPECT_EQ(w->Button(i)->data().toString(), keys[i - 1]);
        EXPECT_EQ(w->Button(i)->isSeparator(), i == 6);
    }
    EXPECT_EQ(w->Button(3)->toolTip(), QStringLiteral("Purchase Recording"));
    EXPECT_EQ(w->Button(2)->toolTip(), QStringLiteral("Purchase Ordering"));
}

// The system settings can switch the conversion while the program runs (their window takes
// the saved setting into the session at once): the commands that follow it are shown or
// hidden as soon as that window closes, both ways.
TEST_F(MenuRulesTest, ConversionCommandsFollowTheSettingAsSoonAsItIsSaved)
{
    ScriptedMessages msgs;
    // A bare dialog takes the place of the settings window, since the test needs only its closing
    // and not its contents.
    WindowRegistry::add(QStringLiteral("frmOptions"), [] {
        auto *d = new QDialog;
        d->setObjectName(QStringLiteral("frmOptions"));
        return d;
    });
    baseline();
    frmInvMain *w = loadMain();
    // The conversion is on after the baseline, so the first pass already changes something, and
    // each later pass turns the setting round again.
    for (const bool convert : {false, true, false}) {
        SCOPED_TRACE(convert);
        // The handler acts as the user while the dialog is open: it changes the session's value
        // and closes the dialog as accepted.
        ModalRunner::setHandler([convert](QDialog &) {
            hospital().IsCanConvert = convert;
            return int(QDialog::Accepted);
        });
        // The handler runs inside trigger(), so the items must already have followed the setting
        // when this call returns. No second load takes place that could hide a missing update.
        w->mnuSetting->trigger();
        ModalRunner::setHandler({});
        for (QAction *item :
             {w->mnuItemWithdraw, w->mnuUpdateSellingPriceIn, w->mnuUpdateSellingPriceOut})
            EXPECT_EQ(item->isVisible(), convert) << item->objectName().toStdString();
    }
    delete w;
}
