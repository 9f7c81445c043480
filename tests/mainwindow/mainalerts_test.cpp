/*
 * Checks the alerts of the main window at two levels: the database procedures and check functions
 * that decide whether there is something to announce, and the buttons, timers and assistant that
 * announce it. The fixture's helpers write stock, requests and requisitions straight into the
 * tables; a test then compares row counts with the yes-or-no checks, or opens the window and calls
 * its timer methods directly instead of waiting for them. Data, rights and switches that the
 * window reads while opening have to be set before loadMain or openMain. Later changes show only
 * once the matching timer method is called.
 */
#include "core/session.h"
#include "mainwindow/agentcontrol.h"
#include "mainwindow/alertbutton.h"
#include "mainwindow/mainwindowtest.h"
#include "mainwindow/procedures.h"
#include "mainwindow/requestchecks.h"
#include "platform/db/procedures.h"
#include "support/recordedmessages.h"
#include "support/scriptedmessages.h"

#include <QDate>

namespace
{

// Adds helpers for the rows the alert checks read. Ward L99 and item I99 let a test control a
// single stock row without depending on the data already in the tables.
class AlertsTest : public MainWindowTest
{
protected:
    // A ward of its own with one item, seen only by the user ALERTS.
    void addWard()
    {
        // The ward starts without stock, so stock() has to follow before any item alert can arise
        // from it.
        conn().execute(QStringLiteral(
            "INSERT INTO tbInvLocation (LocationID, Location, Status) VALUES ('L99', 'TEST WARD', "
            "'A')"));
        conn().execute(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, ItemStatus) "
                                      "VALUES ('I99', 'TEST ITEM', 0)"));
        conn().execute(QStringLiteral(
            "INSERT INTO tbInvUserLocation (UserID, LocationID) VALUES ('ALERTS', 'L99')"));
    }
    // Replaces the ward's stock with a single row, so a count for the user ALERTS is 0 or 1. A
    // null QVariant is stored as NULL, which is how the cases express a missing quantity, level or
    // date; status is the item's status at this location, apart from the one in tbInvMaster.
    void stock(const QVariant &onHand, const QVariant &minLevel, const QVariant &expiry,
               const QVariant &status = 0)
    {
        conn().execute(QStringLiteral("DELETE FROM tbInvent WHERE LocationID = 'L99'"));
        conn().execute(
            QStringLiteral("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand, "
                           "MinStockLevel, ExpiryDate) VALUES ('L99', 'I99', :s, :o, :m, :e)"),
            {{QStringLiteral("s"), status},
             {QStringLiteral("o"), onHand},
             {QStringLiteral("m"), minLevel},
             {QStringLiteral("e"), expiry}});
    }
    // Runs a procedure whose only parameter is the user and counts the rows it lists.
    int rows(const QString &procedure, const QString &user)
    {
        Command cmd(conn(), procedure);
        cmd.set(QStringLiteral("@UserID"), user);
        return cmd.Execute().RecordCount();
    }
    // Adds a request for 10 of item 1 with location 6 as its target. A null verifiedBy means not
    // yet verified, and a null status means that nothing has been done with it.
    void request(const QString &doc, const QString &location, const QVariant &verifiedBy,
                 const QVariant &status, int isReturn = 0)
    {
        conn().execute(
            QStringLiteral("INSERT INTO tbInvWithdrawRequest (DocumentNumber, ItemID, LocationID, "
                           "TargetLocationID, TransDate, Quantity, RequestedBy, isReturn, "
                           "Verifiedby, Status) VALUES (:d, '1', :l, '6', GETDATE(), 10, 'NURSE', "
                           ":r, :v, :s)"),
            {{QStringLiteral("d"), doc},
             {QStringLiteral("l"), location},
             {QStringLiteral("r"), isReturn},
             {QStringLiteral("v"), verifiedBy},
             {QStringLiteral("s"), status}});
    }
    // The number fills both RecordNumber and RIVNumber, so the tests give each requisition a
    // number of its own.
    void requisition(int number, const QVariant &status)
    {
        conn().execute(QStringLiteral("INSERT INTO tbInvRIVHeader (RecordNumber, RIVNumber, "
                                      "RIVDate, LocationID, OrderStatus) VALUES (:n, :n, "
                                      "GETDATE(), '1', :s)"),
                       {{QStringLiteral("n"), number}, {QStringLiteral("s"), status}});
    }
};

} // namespace

TEST_F(AlertsTest, ItemsForOrderAreThoseAtOrBelowTheirLevelAtTheUsersActiveLocations)
{
    addWard();
    // Builds a setup step that writes the item's and the ward's status together. The values are
    // captured by copy because the step runs later, from the case loop, when the arguments are
    // gone.
    const auto setStatuses = [this](const QVariant &item, const QVariant &location) {
        return [this, item, location] {
            conn().execute(QStringLiteral("UPDATE tbInvMaster SET ItemStatus = :s "
                                          "WHERE ItemID = 'I99'"),
                           {{QStringLiteral("s"), item}});
            conn().execute(QStringLiteral("UPDATE tbInvLocation SET Status = :s "
                                          "WHERE LocationID = 'L99'"),
                           {{QStringLiteral("s"), location}});
        };
    };
    struct Case {
        const char *name;
        QVariant onHand;
        QVariant minLevel;
        QVariant itemStatus;
        std::function<void()> setup;
        int expected;
    };
    // An item is listed when its quantity is at or below its level, so 10 against 10 counts and
    // 10.0001 does not. A missing quantity counts as nothing on hand. A level of zero or none
    // turns the alert off, even though 0 on hand is not above 0. A missing status counts as
    // active, in the stock row, the item and the location alike.
    const QList<Case> cases{
        {"below the level", 5, 10, 0, {}, 1},
        {"at the level", 10, 10, 0, {}, 1},
        {"just above the level", 10.0001, 10, 0, {}, 0},
        {"nothing on hand", QVariant(), 10, 0, {}, 1},
        {"less than nothing on hand", -3, 10, 0, {}, 1},
        {"above the level", 11, 10, 0, {}, 0},
        {"no level set", 0, QVariant(), 0, {}, 0},
        {"a level of zero", 0, 0, 0, {}, 0},
        {"nothing on hand and no level", QVariant(), QVariant(), 0, {}, 0},
        {"no status anywhere", 5, 10, QVariant(), setStatuses(QVariant(), QVariant()), 1},
        {"inactive at the location", 5, 10, 1, {}, 0},
        {"location inactive in small letters", 5, 10, 0, setStatuses(0, QStringLiteral("i")), 0},
        {"inactive item", 5, 10, 0,
         [this] {
             conn().execute(QStringLiteral("UPDATE tbInvMaster SET ItemStatus = 1 "
                                           "WHERE ItemID = 'I99'"));
         },
         0},
        {"inactive location", 5, 10, 0,
         [this] {
             conn().execute(QStringLiteral("UPDATE tbInvLocation SET Status = 'I' "
                                           "WHERE LocationID = 'L99'"));
         },
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both statuses go back to active before each case, since a setup step of an earlier case
        // may have changed them. The case's own setup runs last, or this reset would undo it.
        conn().execute(
            QStringLiteral("UPDATE tbInvMaster SET ItemStatus = 0 WHERE ItemID = 'I99'"));
        conn().execute(
            QStringLiteral("UPDATE tbInvLocation SET Status = 'A' WHERE LocationID = 'L99'"));
        stock(c.onHand, c.minLevel, QVariant(), c.itemStatus);
        if (c.setup)
            c.setup();
        EXPECT_EQ(rows(QStringLiteral("sp_Inv_checkForOrder"), QStringLiteral("ALERTS")),
                  c.expected);
        // The check function has to agree with the procedure's list, or the button would announce
        // something the list does not show.
        EXPECT_EQ(itemsForOrderExist(conn(), QStringLiteral("ALERTS")), c.expected > 0);
        // Another user does not see this ward.
        EXPECT_EQ(rows(QStringLiteral("sp_Inv_checkForOrder"), QStringLiteral("NOBODY")), 0);
        EXPECT_FALSE(itemsForOrderExist(conn(), QStringLiteral("NOBODY")));
    }
}

TEST_F(AlertsTest, ExpiringItemsAreThoseWithinTheHospitalsHorizon)
{
    addWard();
    // Expiry dates are counted from today so that the cases keep their meaning on whatever day
    // they run.
    const QDate today = QDate::currentDate();
    struct Case {
        const char *name;
        QVariant months;
        QVariant onHand;
        QVariant expiry;
        int expected;
    };
    // With two months set, the day exactly two months ahead still counts and the day after it does
    // not. Items already expired count too, as long as some quantity is on hand. 1 January 1900
    // stands for no date, while 2 January 1900 is an ordinary date long past. Without a setting, a
    // date just under two months ahead is listed and one four months ahead is not.
    const QList<Case> cases{
        {"within the horizon", 2, 5, today.addMonths(1), 1},
        {"today", 2, 5, today, 1},
        {"already expired", 2, 5, today.addMonths(-1), 1},
        {"beyond the horizon", 2, 5, today.addMonths(3), 0},
        {"nothing on hand", 2, 0, today.addMonths(1), 0},
        {"no expiry date", 2, 5, QVariant(), 0},
        {"the no-date mark", 2, 5, QDate(1900, 1, 1), 0},
        {"the horizon's last day", 2, 5, today.addMonths(2), 1},
        {"the day after the horizon", 2, 5, today.addMonths(2).addDays(1), 0},
        {"no quantity on hand", 2, QVariant(), today.addMonths(1), 0},
        {"the day after the no-date mark", 2, 5, QDate(1900, 1, 2), 1},
        {"three months when none is set", QVariant(), 5, today.addMonths(2).addDays(-1), 1},
        {"beyond three months when none is set", QVariant(), 5, today.addMonths(4), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setHospital(QStringLiteral("NumOfMonths"), c.months);
        // The level of 0 plays no part here; only quantity and expiry date vary.
        stock(c.onHand, 0, c.expiry);
        EXPECT_EQ(rows(QStringLiteral("sp_Inv_ExpiryAlert"), QStringLiteral("ALERTS")), c.expected);
        EXPECT_EQ(expiringItemsExist(conn(), QStringLiteral("ALERTS")), c.expected > 0);
    }
}

TEST_F(AlertsTest, PendingRequisitionsAreThoseNotYetPosted)
{
    // Each count also compares the check function with the procedure, so every call below tests
    // both.
    const auto pending = [this] {
        const int listed =
            Command(conn(), QStringLiteral("sp_Inv_CheckRIVRequests")).Execute().RecordCount();
        EXPECT_EQ(pendingRequisitionsExist(conn()), listed > 0);
        return listed;
    };
    EXPECT_EQ(pending(), 0);
    requisition(1, QStringLiteral("P"));
    requisition(2, QStringLiteral("C"));
    EXPECT_EQ(pending(), 0);
    requisition(3, QStringLiteral("U"));
    requisition(4, QVariant());
    // Of the four requisitions, 3 with status U and 4 with no status are pending; 1 with P and 2
    // with C are not.
    EXPECT_EQ(pending(), 2);
}

TEST_F(AlertsTest, InventoryRequestCheckFollowsVerificationStatusAndWorkstation)
{
    struct Case {
        const char *name;
        QString location;
        QVariant verifiedBy;
        QVariant status;
        int isReturn;
        QString workstationLocation; // empty: no setting
        bool request;
        bool ret;
    };
    // A request is announced once it is verified and its status is empty or C; P takes it out. The
    // isReturn flag decides which of the two checks sees the row, so no case expects both. A
    // workstation location narrows the requests: one for location 2 is announced at a workstation
    // set to 2 or to none, but not at one set to 3.
    const QList<Case> cases{
        {"verified and pending",
         QStringLiteral("2"),
         QStringLiteral("SUPER"),
         QVariant(),
         0,
         {},
         true,
         false},
        {"not verified", QStringLiteral("2"), QVariant(), QVariant(), 0, {}, false, false},
        {"taken into a transfer",
         QStringLiteral("2"),
         QStringLiteral("SUPER"),
         QStringLiteral("P"),
         0,
         {},
         false,
         false},
        {"its transfer was deleted",
         QStringLiteral("2"),
         QStringLiteral("SUPER"),
         QStringLiteral("C"),
         0,
         {},
         true,
         false},
        {"a return", QStringLiteral("2"), QStringLiteral("SUPER"), QVariant(), 1, {}, false, true},
        {"for this workstation's location", QStringLiteral("2"), QStringLiteral("SUPER"),
         QVariant(), 0, QStringLiteral("2"), true, false},
        {"for another workstation's location", QStringLiteral("2"), QStringLiteral("SUPER"),
         QVariant(), 0, QStringLiteral("3"), false, false},
        {"at a location the user may not work in",
         QStringLiteral("L99"),
         QStringLiteral("SUPER"),
         QVariant(),
         0,
         {},
         false,
         false},
    };
    // addWard links the ward to the user ALERTS only, which makes L99 a location where the
    // session's user may not work.
    addWard();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // With the previous case's row gone, each list below can hold one row at most.
        conn().execute(QStringLiteral("DELETE FROM tbInvWithdrawRequest"));
        request(QStringLiteral("IR-1"), c.location, c.verifiedBy, c.status, c.isReturn);
        // request() sets location 6 as the target, so the target is moved to the ward as well;
        // otherwise one end of the request would still lie outside it.
        if (c.location == QLatin1String("L99"))
            conn().execute(
                QStringLiteral("UPDATE tbInvWithdrawRequest SET TargetLocationID = 'L99'"));
        // Written in every case, even when empty, so that the 3 of one case does not carry over
        // into the next.
        SettingsStore::setValue(QStringLiteral("DefaultLocation"), c.workstationLocation);
        EXPECT_EQ(checkZevororozRequest(), c.request);
        EXPECT_EQ(checkZevororozReturn(), c.ret);
        // The report lists show what the checks announce.
        Command requests(conn(), QStringLiteral("sp_Inv_ListofWithdrawalRequest"));
        // The request list takes the workstation's location as well as the employee; the return
        // list further down takes the employee alone.
        requests.set(QStringLiteral("@EmployeeID"), session().employeeCode())
            .set(QStringLiteral("@LocationID"), c.workstationLocation);
        EXPECT_EQ(requests.Execute().RecordCount(), c.request ? 1 : 0);
        Command returns(conn(), QStringLiteral("sp_Inv_ListofWithdrawalReturn"));
        returns.set(QStringLiteral("@EmployeeID"), session().employeeCode());
        EXPECT_EQ(returns.Execute().RecordCount(), c.ret ? 1 : 0);
    }
}

TEST_F(AlertsTest, ReturnCheckReportsAFailureAndAnswersNo)
{
    // Renaming the table makes the query itself fail, which is a different outcome from finding no
    // returns.
    conn().execute(
        QStringLiteral("ALTER TABLE tbInvWithdrawRequest RENAME TO tbInvWithdrawRequestGone"));
    RecordedMessages boxes;
    EXPECT_FALSE(checkZevororozReturn());
    // An ASSERT, because the lines below index the first box.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Critical);
    // Only the opening of the text is compared, so whatever follows the line break may vary with
    // the failure.
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(
        QStringLiteral("An error has occured. Please contact IT Personnel for assistance.\r\n")));
    // The request check reports to its caller instead.
    EXPECT_THROW(checkZevororozRequest(), AppError);
}

// Polling goes on after an empty answer, so a requisition saved later is still announced.
TEST_F(AlertsTest, PurchaseRequestButtonFollowsEveryAnswer)
{
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    EXPECT_TRUE(w->cmdPurchaseRequest->isHidden());
    EXPECT_TRUE(w->tmrPurchaseRequestCheck.Enabled());

    requisition(1, QStringLiteral("U"));
    // The timer method is called directly, which runs one poll at once without waiting for the
    // interval.
    w->tmrPurchaseRequestCheck_Timer();
    EXPECT_FALSE(w->cmdPurchaseRequest->isHidden());

    // P marks the requisition as posted, so the next poll finds nothing pending and hides the
    // button again.
    conn().execute(QStringLiteral("UPDATE tbInvRIVHeader SET OrderStatus = 'P'"));
    w->tmrPurchaseRequestCheck_Timer();
    EXPECT_TRUE(w->cmdPurchaseRequest->isHidden());
    EXPECT_TRUE(w->tmrPurchaseRequestCheck.Enabled());
}

TEST_F(AlertsTest, PurchaseRequestPollingNeedsBothRights)
{
    struct Case {
        const char *name;
        int poTransaction;
        int riv;
        bool polling;
    };
    const QList<Case> cases{{"both rights", 1, 1, true},
                            {"orders without requisitions", 1, 0, false},
                            {"requisitions without orders", 0, 1, false}};
    // A requisition is pending throughout, so a hidden button can only come from the missing
    // right.
    requisition(1, QStringLiteral("U"));
    ScriptedMessages msgs;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setRight(QStringLiteral("isPOTransaction"), c.poTransaction);
        setRight(QStringLiteral("isRIV"), c.riv);
        // Each case opens a new window after setting its rights and deletes it at the end, so that
        // no timer or button state is shared between cases.
        frmInvMain *w = openMain();
        EXPECT_EQ(w->tmrPurchaseRequestCheck.Enabled(), c.polling);
        EXPECT_EQ(!w->cmdPurchaseRequest->isHidden(), c.polling);
        delete w;
    }
}

// A check that cannot run (a lost table here) raises no alert and no message; the next good
// answer counts again.
TEST_F(AlertsTest, FailedChecksRaiseNoAlert)
{
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    // The order alert is put at rest by hand, so a blink timer found running later must have been
    // started by the failed check.
    w->tmrPromptForOrder.setEnabled(false);
    w->cmdForOrder->setBackColor(0xC0C0FF);
    // With no expiry dates left, this check gives a real no and stops the blinking, which sets the
    // starting point for the failures below.
    conn().execute(QStringLiteral("UPDATE tbInvent SET ExpiryDate = NULL"));
    w->tmrExpire_Timer();
    ASSERT_FALSE(w->tmrExpireBlink.Enabled());

    // The requisition check loses tbInvRIVHeader; the order and expiry checks lose tbInvent.
    conn().execute(QStringLiteral("ALTER TABLE tbInvRIVHeader RENAME TO tbInvRIVHeaderGone"));
    conn().execute(QStringLiteral("ALTER TABLE tbInvent RENAME TO tbInventGone"));
    w->tmrPurchaseRequestCheck_Timer();
    w->tmrChkForOrder_Timer();
    w->tmrExpire_Timer();
    EXPECT_TRUE(w->cmdPurchaseRequest->isHidden());
    EXPECT_TRUE(w->tmrPurchaseRequestCheck.Enabled());
    EXPECT_FALSE(w->tmrPromptForOrder.Enabled());
    EXPECT_FALSE(w->tmrExpireBlink.Enabled());

    // Only the requisition table comes back. The poll was never switched off, so one more tick is
    // enough to show the button.
    conn().execute(QStringLiteral("ALTER TABLE tbInvRIVHeaderGone RENAME TO tbInvRIVHeader"));
    requisition(1, QStringLiteral("U"));
    w->tmrPurchaseRequestCheck_Timer();
    EXPECT_FALSE(w->cmdPurchaseRequest->isHidden());
}

TEST_F(AlertsTest, ExpiryAlertStartsAndStopsWithTheAnswer)
{
    addWard();
    // addWard gives the ward to ALERTS only; the window's alerts need ADMIN to be linked to it as
    // well.
    conn().execute(QStringLiteral("INSERT INTO tbInvUserLocation (UserID, LocationID) VALUES "
                                  "('ADMIN', 'L99')"));
    // Clearing every expiry date leaves the ward's row, added below, as the only possible cause of
    // the alert.
    conn().execute(QStringLiteral("UPDATE tbInvent SET ExpiryDate = NULL"));
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    EXPECT_FALSE(w->tmrExpireBlink.Enabled());
    EXPECT_EQ(w->cmdExpiring->BackColor(), 0xC0E0FFu);

    // Five on hand that expire in ten days start the blinking.
    stock(5, 0, QDate::currentDate().addDays(10));
    w->tmrExpire_Timer();
    EXPECT_TRUE(w->tmrExpireBlink.Enabled());
    // One tick moves the button off its resting colour, so the check after the alert ends shows
    // that the colour is restored and not just left alone.
    w->tmrExpireBlink_Timer();
    EXPECT_EQ(w->cmdExpiring->BackColor(), 0x80C0FFu);

    stock(5, 0, QVariant());
    w->tmrExpire_Timer();
    EXPECT_FALSE(w->tmrExpireBlink.Enabled());
    EXPECT_EQ(w->cmdExpiring->BackColor(), 0xC0E0FFu);
}

TEST_F(AlertsTest, ForOrderButtonRestsWhenNothingIsToOrder)
{
    // A level of zero counts as no level, so no stock row is left to order.
    conn().execute(QStringLiteral("UPDATE tbInvent SET MinStockLevel = 0"));
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    // Unlike the purchase request button, this one stays visible without an alert; only its
    // blinking and colour change.
    EXPECT_FALSE(w->cmdForOrder->isHidden());
    EXPECT_FALSE(w->tmrPromptForOrder.Enabled());
    EXPECT_EQ(w->cmdForOrder->BackColor(), 0xC0C0FFu);
}

TEST_F(AlertsTest, ButtonsBlinkThroughTheirColours)
{
    struct Case {
        const char *name;
        std::function<AlertButton *(frmInvMain *)> button;
        // A pointer to the window's timer method, so that one loop can tick different buttons.
        void (frmInvMain::*tick)();
        QList<quint32> colours; // from the first, each tick gives the next
    };
    // The cycles differ. The order button leaves its resting colour on the first tick and then
    // alternates between two others without returning to it. The expiring button goes round three
    // colours, and a colour outside them stays as it is. The purchase request button turns any
    // such colour into 0xFFFF00 and then alternates with 0xC0C000. The inventory request button
    // swaps between two.
    const QList<Case> cases{
        {"for order",
         [](frmInvMain *w) { return w->cmdForOrder; },
         &frmInvMain::tmrPromptForOrder_Timer,
         {0xC0C0FF, 0x00FF00, 0x00FFFF, 0x00FF00}},
        {"expiring",
         [](frmInvMain *w) { return w->cmdExpiring; },
         &frmInvMain::tmrExpireBlink_Timer,
         {0xC0E0FF, 0x80C0FF, 0x0080FF, 0xC0E0FF}},
        {"expiring off its cycle",
         [](frmInvMain *w) { return w->cmdExpiring; },
         &frmInvMain::tmrExpireBlink_Timer,
         {0x123456, 0x123456}},
        {"purchase request",
         [](frmInvMain *w) { return w->cmdPurchaseRequest; },
         &frmInvMain::tmrPurchaseRequest_Timer,
         {0x123456, 0xFFFF00, 0xC0C000, 0xFFFF00}},
        {"inventory request",
         [](frmInvMain *w) { return w->cmdZevororozRequest; },
         &frmInvMain::tmrZevororozRequest_Timer,
         {0xFFC0C0, 0xFF8080, 0xFFC0C0}},
    };
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AlertButton *b = c.button(w);
        // The first colour is set, not checked, so a list of four colours means three ticks.
        b->setBackColor(c.colours.first());
        for (int i = 1; i < c.colours.size(); ++i) {
            (w->*c.tick)();
            EXPECT_EQ(b->BackColor(), c.colours[i]) << i;
        }
    }
}

// Once shown, the inventory-request button stays; its blinking follows the answers.
TEST_F(AlertsTest, InventoryRequestAlertAndItsButton)
{
    setSwitch(90, 1);
    request(QStringLiteral("IR-1"), QStringLiteral("2"), QStringLiteral("SUPER"), QVariant());
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    // The first check waits for the window's first paint, so the window shows without it.
    EXPECT_TRUE(w->cmdZevororozRequest->isHidden());
    // The first window was only loaded; openMain gives a second one in which the first check has
    // run.
    w->deleteLater();
    w = openMain();
    EXPECT_FALSE(w->cmdZevororozRequest->isHidden());
    EXPECT_TRUE(w->tmrZevororozRequest.Enabled());

    // Status A takes the request out of the pending ones. The check then stops the blinking but
    // keeps its own timer running, so a later request can start it again.
    conn().execute(QStringLiteral("UPDATE tbInvWithdrawRequest SET Status = 'A'"));
    w->tmrZevororozRequestCheck_Timer();
    EXPECT_FALSE(w->cmdZevororozRequest->isHidden());
    EXPECT_FALSE(w->tmrZevororozRequest.Enabled());
    EXPECT_TRUE(w->tmrZevororozRequestCheck.Enabled());

    // The button opens the transfer list, which another part of the program provides.
    msgs.expect(MsgIcon::Information,
                QStringLiteral("The window \"Withdrawal Posting\" is not available yet."),
                QStringLiteral("Zevororoz"));
    w->cmdZevororozRequest->click();
}

TEST_F(AlertsTest, AssistantAnnouncesPendingRequestsAndWithdraws)
{
    // The switch has to be on before the window loads; without it there is no character at all, as
    // the last test shows.
    setSwitch(243, 1);
    request(QStringLiteral("IR-1"), QStringLiteral("2"), QStringLiteral("SUPER"), QVariant());
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    AgentCharacter *peedy = w->agtPeedy->Characters(QStringLiteral("PEEDY"));
    ASSERT_NE(peedy, nullptr);
    EXPECT_TRUE(peedy->isHidden());

    // Activating the window runs the first check. The request was there before, yet the character
    // stayed hidden until now.
    w->MDIForm_Activate();
    EXPECT_FALSE(peedy->isHidden());
    EXPECT_EQ(peedy->spokenText(),
              QStringLiteral("Hi i'm Peedy. You have Pending Zevororoz Requests!"));
    EXPECT_EQ(peedy->animation(), QStringLiteral("idle1_1"));
    EXPECT_TRUE(w->tmrPeedy.Enabled());
    EXPECT_TRUE(w->tmrPeedyNotice.Enabled());

    conn().execute(QStringLiteral("DELETE FROM tbInvWithdrawRequest"));
    // With no request left, the notice check hides the character and stops its animation timer,
    // but goes on polling for new requests.
    w->tmrPeedyNotice_Timer();
    EXPECT_TRUE(peedy->isHidden());
    EXPECT_FALSE(w->tmrPeedy.Enabled());
    EXPECT_TRUE(w->tmrPeedyNotice.Enabled());
}

TEST_F(AlertsTest, AssistantStaysAwayWithoutItsSwitch)
{
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    w->MDIForm_Activate();
    // The character is absent, not merely hidden, so code that uses it has to allow for a null
    // pointer.
    EXPECT_EQ(w->agtPeedy->Characters(QStringLiteral("Peedy")), nullptr);
    EXPECT_FALSE(w->tmrPeedyNotice.Enabled());
}
