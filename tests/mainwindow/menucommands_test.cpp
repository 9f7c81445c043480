/*
 * Runs the main window's menu and toolbar commands and checks which window opens, how it is set up
 * beforehand and what the user is told. A test registers FakeWindow factories under window names,
 * loads the main window, then runs a command through its action, its click method or the toolbar.
 * Modal windows are answered at once by the handler from SetUp(), which keeps a record of them in
 * seen, while child and modeless windows stay in WindowRegistry and are found with fake().
 * Registration and the expected messages have to come before the command, because a command whose
 * window has no factory reports it as not available yet.
 */
#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/session.h"
#include "mainwindow/mainwindowtest.h"
#include "mainwindow/menucommand.h"
#include "support/scriptedmessages.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <optional>

namespace
{

// A window of a later part of the program as the main window sees it: selector properties,
// named controls and the operations some commands call.
class FakeWindow : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QVariant ReportType MEMBER ReportType)
    Q_PROPERTY(QVariant ReportOption MEMBER ReportOption)
    Q_PROPERTY(QVariant WhatReport MEMBER WhatReport)
    Q_PROPERTY(QVariant Overstock MEMBER Overstock)
    Q_PROPERTY(QVariant BuildFileType MEMBER BuildFileType)
    Q_PROPERTY(QVariant SummaryCode MEMBER SummaryCode)
    Q_PROPERTY(QVariant TransType MEMBER TransType)
    Q_PROPERTY(QVariant InOrOut MEMBER InOrOut)
    Q_PROPERTY(QVariant LocationID MEMBER LocationID)
    Q_PROPERTY(QDateTime StartTime MEMBER StartTime)
    Q_PROPERTY(QDateTime EndTime MEMBER EndTime)
public:
    // Each control is a bare QWidget that carries nothing but its object name, which is enough for
    // a command to find and hide it. The window's own object name is what later ends up in
    // Seen::window.
    FakeWindow(const QString &name, const QStringList &controls)
    {
        setObjectName(name);
        for (const QString &c : controls) {
            auto *w = new QWidget(this);
            w->setObjectName(c);
        }
    }
    // FakeWindow is local to this file, so the main window cannot name its type. Q_INVOKABLE lets
    // these methods be called by name through the meta-object, and their names and parameter types
    // must therefore stay as the commands expect them.
    Q_INVOKABLE void ShowForm(const QString &summaryCode, const QIcon &icon)
    {
        formCode = summaryCode;
        setWindowIcon(icon);
        // The window puts itself into the main window's area here, so a command that uses ShowForm
        // gets a child window without a separate show step.
        WindowRegistry::showChild(this);
    }
    // Stores the argument and opens nothing, so a command that ends here adds no entry to seen.
    // The price table test relies on that when it expects the count to stay at 1.
    Q_INVOKABLE void ShowDialog(int kind) { dialogKind = kind; }
    Q_INVOKABLE bool ShowNewDialog()
    {
        // Counting the calls lets a test tell one new order from two. No window is shown, so the
        // list of open children stays empty as well.
        ++newOrders;
        return false;
    }

    // These stay invalid variants until a command sets them, which is how the modal handler tells
    // a selector that was set from one that was left alone.
    QVariant ReportType, ReportOption, WhatReport, Overstock, BuildFileType, SummaryCode, TransType,
        InOrOut, LocationID;
    QDateTime StartTime, EndTime;
    QString formCode;
    // -1 means ShowDialog has not been called; the price table commands pass 1 and 2.
    int dialogKind = -1;
    int newOrders = 0;
};

// One list serves all the windows added with add(), whether or not a command touches a given
// control. A control missing here could not show up in a recorded hidden list, so a command that
// hides a further control needs its name added here or in the test's own list.
const QStringList kControls{QStringLiteral("cboLocation"),
                            QStringLiteral("lblLocation"),
                            QStringLiteral("cboClassification"),
                            QStringLiteral("lblClassification"),
                            QStringLiteral("Label1_3"),
                            QStringLiteral("cboTransType"),
                            QStringLiteral("Frame1"),
                            QStringLiteral("frmRounds"),
                            QStringLiteral("frmSupplier"),
                            QStringLiteral("frmClassification"),
                            QStringLiteral("frmIncludes"),
                            QStringLiteral("cmdProceed"),
                            QStringLiteral("chkRRShort"),
                            QStringLiteral("chkPrintLotNumber")};

// What a modal window looked like when it was shown.
struct Seen {
    // Everything is copied out of the dialog, because the window may be gone by the time the test
    // looks: after the print commands, for example, no frmPrintInvoice exists any more.
    QString window;
    QString title;
    // Holds just the selectors that had a value. A case that sets Overstock and WhatReport leaves
    // two entries here.
    QVariantMap properties;
    // Sorted by name, so expected lists must be written in that order too.
    QStringList hidden;
};

// The handler and the onModal hooks capture the fixture or a test's locals. That holds because
// MainWindowTest::TearDown() removes the handler before it deletes the main windows.
class CommandsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // The base has to run first: it resets the registry and registers the main window's own
        // windows, so a factory added earlier would be lost.
        MainWindowTest::SetUp();
        // Takes the place of the user at a modal window: record its state, let the test's hook act
        // on it, then answer Accepted. Without it a command that opens a modal window would have
        // nobody to close it.
        ModalRunner::setHandler([this](QDialog &dlg) {
            Seen s{dlg.objectName(), dlg.windowTitle(), {}, {}};
            for (const char *p : {"ReportType", "ReportOption", "WhatReport", "Overstock",
                                  "BuildFileType", "SummaryCode", "TransType", "InOrOut"}) {
                const QVariant v = dlg.property(p);
                // An undeclared or unset property reads as an invalid variant and is skipped, so
                // the same loop also works for a dialog that lacks some of these selectors.
                if (v.isValid() && !(v.userType() == QMetaType::QVariant))
                    s.properties.insert(QLatin1String(p), v);
            }
            // Asks isHidden() rather than isVisible(), since a control inside a dialog that is not
            // on screen is not visible even when no command has hidden it.
            for (QWidget *c : dlg.findChildren<QWidget *>())
                if (c->isHidden())
                    s.hidden << c->objectName();
            // The search returns controls in the order they were created; sorting makes the result
            // independent of that. The sort is case-sensitive with capitals first, so Label1_3
            // comes before cboTransType.
            s.hidden.sort();
            seen.append(s);
            // Runs after the snapshot, so whatever a hook changes in the dialog, such as its start
            // and end times, does not appear in seen.
            if (onModal)
                onModal(dlg);
            return int(QDialog::Accepted);
        });
    }
    void add(const QString &name)
    {
        // The factory runs later, when a command first needs the window, so it holds its own copy
        // of the name instead of a reference to the parameter.
        WindowRegistry::add(name, [name] { return new FakeWindow(name, kControls); });
    }
    FakeWindow *fake(const QString &name, int copy = 0)
    {
        // Null when that copy is not open and also when the registered window is not a FakeWindow.
        // Copy 0 is the usual instance; 1 is the second one of a window that can be open twice.
        return qobject_cast<FakeWindow *>(WindowRegistry::existing(name, copy));
    }
    // The child windows open in the area, the saying of the day aside.
    static QList<QMdiSubWindow *> openChildren(frmInvMain *w)
    {
        QList<QMdiSubWindow *> open;
        // A closed child frame may remain in the list until its deferred deletion has run, so
        // hidden frames are left out. This lets a test expect an empty list straight after
        // close().
        for (QMdiSubWindow *s : w->mdiArea->subWindowList())
            if (!s->isHidden() && s->widget()->objectName() != QLatin1String("frmTemp"))
                open << s;
        return open;
    }

    QList<Seen> seen;
    // Set by a test to play the user's part inside a modal window, such as running an update or
    // changing rights. Left empty, the window is simply accepted.
    std::function<void(QDialog &)> onModal;
};

} // namespace

TEST_F(CommandsTest, UnbuiltWindowSaysSoAndNothingElse)
{
    struct Case {
        void (frmInvMain::*command)();
        QString text;
    };
    // The message names the menu item by its path, with the captions of the menus above it joined
    // by " - ", as the subsidiary ledger row shows.
    const QList<Case> cases{
        {&frmInvMain::mnuPO_Click,
         QStringLiteral("The window \"Purchase Order\" is not available yet.")},
        {&frmInvMain::mnuFOGeneric_Click,
         QStringLiteral("The window \"For Order - By Generic\" is not available yet.")},
        {&frmInvMain::mnuSubsidiaryLedger_Click,
         QStringLiteral("The window \"Purchase Subsidiary Ledger - SL Old Format - Subsidiary "
                        "Ledger\" is not available yet.")},
        {&frmInvMain::mnuSetting_Click,
         QStringLiteral("The window \"System Setting\" is not available yet.")},
        // Not even the question comes before the window is there.
        {&frmInvMain::mnuUSCB_Click,
         QStringLiteral("The window \"Update Stock Card Balance\" is not available yet.")},
    };
    ScriptedMessages msgs;
    // Loaded while the scripted messages are already in place, so a box raised by the load itself
    // would reach the script too.
    frmInvMain *w = loadMain();
    for (const Case &c : cases) {
        msgs.expect(MsgIcon::Information, c.text, QStringLiteral("Zevororoz"));
        (w->*c.command)();
    }
    // Neither a modal nor a child window may have opened along the way.
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_TRUE(openChildren(w).isEmpty());
}

// Every command the table serves has its row: with no window built, each names its menu item.
TEST_F(CommandsTest, EveryTableCommandHasItsRow)
{
    // Pairs a menu item with its click method as pointers to members, so the table can be built
    // before a main window exists and is applied to w in the loop.
    struct Command {
        const char *name;
        QAction *frmInvMain::*item;
        void (frmInvMain::*click)();
    };
    // Each name in ZEV_TABLE_COMMANDS expands to a row of its text, its action and its click
    // method: mnuPO would give "mnuPO", &frmInvMain::mnuPO and &frmInvMain::mnuPO_Click. A command
    // added to the list is tested without further work here.
    const QList<Command> commands{
#define ZEV_COMMAND(name) {#name, &frmInvMain::name, &frmInvMain::name##_Click},
        ZEV_TABLE_COMMANDS(ZEV_COMMAND)
#undef ZEV_COMMAND
    };
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    for (const Command &c : commands) {
        SCOPED_TRACE(c.name);
        const MenuCommand *row = menuCommandFor(c.item);
        // Stops the test here, because the row is dereferenced in the next step.
        ASSERT_NE(row, nullptr);
        // Windows registered by registerMainWindows() would really open instead of giving the
        // message, so for those the presence of the row is all that is checked.
        if (WindowRegistry::has(row->window))
            continue;
        msgs.expect(
            MsgIcon::Information,
            QStringLiteral("The window \"%1\" is not available yet.").arg(w->itemPath(w->*c.item)),
            QStringLiteral("Zevororoz"));
        (w->*c.click)();
        // Checked inside the loop so that a command that stays silent fails under its own name
        // rather than at a later one.
        EXPECT_EQ(msgs.pending(), 0);
    }
    EXPECT_TRUE(seen.isEmpty());
}

// Without the order list, the purchase order command opens a new order in the entry window.
TEST_F(CommandsTest, PurchaseOrderCommandOpensANewOrderWithoutTheList)
{
    // Registers the entry window but not frmPOHeader, which is what sends the purchase order
    // command down its other path.
    add(QStringLiteral("frmPODetails"));
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    // trigger() goes through the action's connection and does nothing on a disabled action, so
    // this also needs the item to be enabled and wired. Calling the click method directly skips
    // both.
    w->mnuPO->trigger();
    FakeWindow *entry = fake(QStringLiteral("frmPODetails"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->newOrders, 1);
    EXPECT_TRUE(openChildren(w).isEmpty());
}

TEST_F(CommandsTest, ChildWindowOpensOnceInTheMainWindow)
{
    add(QStringLiteral("frmPOHeader"));
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    w->mnuPO->trigger();
    // The second choice must bring back the window from the first, which the count of one open
    // child below confirms.
    w->mnuPO->trigger();
    FakeWindow *list = fake(QStringLiteral("frmPOHeader"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(openChildren(w).size(), 1);
    EXPECT_EQ(openChildren(w).first()->widget(), list);

    // Closed, it is unloaded; the next choice builds it afresh.
    const QPointer<FakeWindow> closed = list;
    openChildren(w).first()->close();
    EXPECT_TRUE(openChildren(w).isEmpty());
    // Closing schedules the deletion, and no event loop is running here to carry it out. Deferred
    // deletes have to be requested by type to be delivered at this point.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The QPointer turns null when the window is destroyed, whereas list is a dangling pointer
    // from here on and must not be used.
    EXPECT_TRUE(closed.isNull());
    w->mnuPO->trigger();
    EXPECT_NE(fake(QStringLiteral("frmPOHeader")), nullptr);
    EXPECT_EQ(openChildren(w).size(), 1);
    EXPECT_TRUE(seen.isEmpty());
}

TEST_F(CommandsTest, ModelessWindowOpensBesideTheMainWindow)
{
    add(QStringLiteral("frmAuditTrail"));
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    w->mnuAuditTrail_Click();
    w->mnuAuditTrail_Click();
    FakeWindow *log = fake(QStringLiteral("frmAuditTrail"));
    ASSERT_NE(log, nullptr);
    // A modeless window is a top-level window of its own, so it has no MDI frame and does not
    // count among the open children.
    EXPECT_TRUE(log->isWindow());
    EXPECT_TRUE(log->isVisible());
    EXPECT_EQ(WindowRegistry::childFrame(log), nullptr);
    EXPECT_TRUE(openChildren(w).isEmpty());
    EXPECT_TRUE(seen.isEmpty());
}

// The selector values, title and hidden choices are in place when the modal window shows.
TEST_F(CommandsTest, ModalWindowsSeeTheirSettingsWhenTheyShow)
{
    // A null title means the title is not compared, and hidden has to be in sorted order. The
    // client matters because some commands choose another window or option by it: issuances by
    // item opens frmIssuance with option 5 for DEMO but frmIssuanceTransType with option 6 in the
    // row above it.
    struct Case {
        const char *name;
        QString client;
        void (frmInvMain::*command)();
        QString window;
        QVariantMap properties;
        QString title;
        QStringList hidden;
    };
    const QString rangeDate = QStringLiteral("frmReportRangeDate");
    const QList<Case> cases{
        {"DOH report",
         QStringLiteral("DEMO"),
         &frmInvMain::mnuDOHReport_Click,
         rangeDate,
         {{QStringLiteral("ReportType"), QStringLiteral("5")}},
         QStringLiteral("Essential Drugs Report"),
         {QStringLiteral("cboLocation"), QStringLiteral("lblLocation")}},
        {"DOH report for upload",
         QStringLiteral("DEMO"),
         &frmInvMain::mnuDOHReportUpload_Click,
         rangeDate,
         {{QStringLiteral("ReportType"), QStringLiteral("15")}},
         QStringLiteral("Essential Drugs Report"),
         {QStringLiteral("cboLocation"), QStringLiteral("lblLocation")}},
        {"lead time",
         QStringLiteral("DEMO"),
         &frmInvMain::mnuLeadTime_Click,
         rangeDate,
         {{QStringLiteral("ReportType"), QStringLiteral("25")}},
         QStringLiteral("Zevororoz LeadTime Analysis"),
         {QStringLiteral("cboClassification"), QStringLiteral("cboLocation"),
          QStringLiteral("lblClassification"), QStringLiteral("lblLocation")}},
        {"expiring drugs from purchases, KPE",
         QStringLiteral("KPE"),
         &frmInvMain::mnuExpiredPurchase_Click,
         rangeDate,
         {{QStringLiteral("ReportType"), QStringLiteral("21")}},
         QStringLiteral("Expiring Drugs"),
         {QStringLiteral("cboLocation"), QStringLiteral("lblLocation")}},
        {"over-stocked",
         QStringLiteral("DEMO"),
         &frmInvMain::mnuOverStock_Click,
         QStringLiteral("frmMonitor"),
         {{QStringLiteral("Overstock"), 1}, {QStringLiteral("WhatReport"), 7}},
         QString(),
         {}},
        {"cost center utilization",
         QStringLiteral("DEMO"),
         &frmInvMain::mnuCCU_Click,
         QStringLiteral("frmMonitor"),
         {{QStringLiteral("WhatReport"), 3}},
         QString(),
         {QStringLiteral("frmRounds")}},
        {"sections",
         QStringLiteral("DEMO"),
         &frmInvMain::mnuSection_Click,
         QStringLiteral("frmBuildFile"),
         {{QStringLiteral("BuildFileType"), QStringLiteral("Sections")}},
         QString(),
         {}},
        {"print invoice",
         QStringLiteral("DEMO"),
         &frmInvMain::mnuPrintInvoice_Click,
         QStringLiteral("frmPrintInvoice"),
         {{QStringLiteral("WhatReport"), 1}, {QStringLiteral("SummaryCode"), QStringLiteral("PU")}},
         QString(),
         {QStringLiteral("chkRRShort"), QStringLiteral("cmdProceed"),
          QStringLiteral("frmIncludes")}},
        {"issuances in detail",
         QStringLiteral("DEMO"),
         &frmInvMain::mnuRPDetailed_Click,
         QStringLiteral("frmIssuance"),
         {{QStringLiteral("ReportOption"), 1}},
         QString(),
         {}},
        {"issuances in detail, QZKWJ",
         QStringLiteral("QZKWJ"),
         &frmInvMain::mnuRPDetailed_Click,
         QStringLiteral("frmIssuanceTransType"),
         {{QStringLiteral("ReportOption"), 1}},
         QString(),
         {QStringLiteral("Label1_3"), QStringLiteral("cboTransType")}},
        {"issuances by item, QZKWJ",
         QStringLiteral("QZKWJ"),
         &frmInvMain::mnuRPByItem_Click,
         QStringLiteral("frmIssuanceTransType"),
         {{QStringLiteral("ReportOption"), 6}},
         QString(),
         {QStringLiteral("Label1_3"), QStringLiteral("cboTransType")}},
        {"issuances by item",
         QStringLiteral("DEMO"),
         &frmInvMain::mnuRPByItem_Click,
         QStringLiteral("frmIssuance"),
         {{QStringLiteral("ReportOption"), 5}},
         QString(),
         {}},
    };
    for (const QString &name :
         {rangeDate, QStringLiteral("frmMonitor"), QStringLiteral("frmBuildFile"),
          QStringLiteral("frmPrintInvoice"), QStringLiteral("frmIssuance"),
          QStringLiteral("frmIssuanceTransType")})
        add(name);
    ScriptedMessages msgs;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        // Changed in memory only. The main window is then built directly instead of through
        // loadMain(), because startProgram() would load the hospital information again after this
        // assignment.
        hospital().ClientName = c.client;
        frmInvMain w;
        (w.*c.command)();
        // Exactly one modal window per command; the checks below read seen[0] and need it to
        // exist.
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].window, c.window);
        for (auto it = c.properties.cbegin(); it != c.properties.cend(); ++it) {
            const QVariant v = seen[0].properties.value(it.key());
            EXPECT_EQ(v, it.value()) << it.key().toStdString();
            // Variants of different numeric types can compare equal, such as an int 1 and a long
            // long 1. Comparing the type as well pins down whether a selector is passed as a
            // number, like WhatReport 7, or as text, like ReportType "5".
            EXPECT_EQ(v.typeId(), it.value().typeId()) << it.key().toStdString();
        }
        if (!c.title.isNull()) {
            EXPECT_EQ(seen[0].title, c.title);
        }
        EXPECT_EQ(seen[0].hidden, c.hidden);
        // The next command starts from a freshly made window.
        WindowRegistry::reset();
        // The reset leaves the registry as at the start of SetUp(), so both the main window's own
        // windows and the fake ones are registered again before the next case.
        registerMainWindows();
        for (const QString &name :
             {rangeDate, QStringLiteral("frmMonitor"), QStringLiteral("frmBuildFile"),
              QStringLiteral("frmPrintInvoice"), QStringLiteral("frmIssuance"),
              QStringLiteral("frmIssuanceTransType")})
            add(name);
    }
}

// One command hides the print window's dates; the next opening shows the window as designed.
TEST_F(CommandsTest, PrintWindowOpensAsDesignedAfterAnotherPrintCommand)
{
    int built = 0;
    const QStringList controls =
        kControls + QStringList{QStringLiteral("dtEndDate"), QStringLiteral("dtpReportDate"),
                                QStringLiteral("Label1_0"), QStringLiteral("Label5")};
    // Counts how often the window is built and gives it a title of its own. That title shows
    // whether the one set by the first command, "Print Receiving Report", carries over to the
    // second.
    WindowRegistry::add(QStringLiteral("frmPrintInvoice"), [&] {
        ++built;
        auto *window = new FakeWindow(QStringLiteral("frmPrintInvoice"), controls);
        window->setWindowTitle(QStringLiteral("Print Invoice"));
        return window;
    });
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    w->mnuPRR_Click();
    w->mnuPrintReturnsByDoc_Click();
    w->mnuPrintInvoice_Click();

    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].title, QStringLiteral("Print Receiving Report"));
    EXPECT_EQ(seen[1].title, QStringLiteral("Print Invoice"));
    // The four date controls are hidden for the second command and must be back for the third,
    // whose own list names three different controls.
    EXPECT_EQ(seen[1].hidden,
              (QStringList{QStringLiteral("Label1_0"), QStringLiteral("Label5"),
                           QStringLiteral("dtEndDate"), QStringLiteral("dtpReportDate")}));
    EXPECT_EQ(seen[1].properties.value(QStringLiteral("SummaryCode")), QStringLiteral("RS"));
    EXPECT_EQ(seen[2].hidden,
              (QStringList{QStringLiteral("chkRRShort"), QStringLiteral("cmdProceed"),
                           QStringLiteral("frmIncludes")}));
    EXPECT_EQ(seen[2].properties.value(QStringLiteral("SummaryCode")), QStringLiteral("PU"));
    // One build for each of the three commands, with none kept afterwards: the designed state
    // comes back because the window is made anew, not because the changes are undone.
    EXPECT_EQ(built, 3);
    EXPECT_EQ(fake(QStringLiteral("frmPrintInvoice")), nullptr);
}

// The BIR list is what the window prints while its report type is empty; the price list, the
// below-minimum list and the consumption report leave theirs in the window.
TEST_F(CommandsTest, BirMasterListNeverOpensInAnotherCommandsMode)
{
    const QString bir = QStringLiteral("frmMasterInvListBIR");
    const QStringList controls =
        kControls + QStringList{QStringLiteral("dtpReportDate"), QStringLiteral("Label1_0")};
    WindowRegistry::add(bir, [bir, controls] { return new FakeWindow(bir, controls); });
    struct Case {
        const char *name;
        void (frmInvMain::*command)();
        QString reportType;
    };
    const Case cases[] = {
        {"price list per location", &frmInvMain::mnuPerLocation_Click, QStringLiteral("3")},
        {"below minimum stock", &frmInvMain::mnuBelowStock_Click, QStringLiteral("1")},
        {"consumption report", &frmInvMain::mnuConsRep_Click, QStringLiteral("5")},
    };
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    // Does nothing when no such window is open, so it can be called after either kind of command.
    const auto closeList = [&] {
        if (FakeWindow *open = fake(bir))
            open->close();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // While the other command's window is still open, and after it has closed.
        for (const bool closeFirst : {false, true}) {
            (w->*c.command)();
            // A command may leave its window open or have finished with it by now; the report type
            // can be read only while the window still exists.
            if (FakeWindow *open = fake(bir)) {
                ASSERT_EQ(open->ReportType, QVariant(c.reportType));
            }
            if (closeFirst)
                closeList();
            // On the first pass a window left open still carries the other command's type, "3" for
            // the price list, and this command must replace it. On the second pass the window has
            // been closed before.
            w->mnuMasterBir_Click();
            FakeWindow *list = fake(bir);
            ASSERT_NE(list, nullptr);
            EXPECT_TRUE(list->isVisible());
            EXPECT_EQ(list->ReportType, QVariant(QString()));
            closeList();
        }
    }
}

TEST_F(CommandsTest, PurchaseAndReturnListsAreTwoInstances)
{
    // A single registration is enough for both lists; the copy number tells the instances apart.
    add(QStringLiteral("frmRRHeader"));
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    w->mnuPurchase_Click();
    w->mnuReturn_Click();
    FakeWindow *purchases = fake(QStringLiteral("frmRRHeader"));
    FakeWindow *returns = fake(QStringLiteral("frmRRHeader"), 1);
    ASSERT_NE(purchases, nullptr);
    ASSERT_NE(returns, nullptr);
    EXPECT_NE(purchases, returns);
    EXPECT_EQ(purchases->formCode, QStringLiteral("PU"));
    EXPECT_EQ(returns->formCode, QStringLiteral("RS"));
    EXPECT_FALSE(purchases->windowIcon().isNull());
    EXPECT_EQ(openChildren(w).size(), 2);

    // Advance posting goes to the purchases window that is already open, so the count stays at two
    // instead of rising to three.
    w->mnuAdvancePosting_Click();
    EXPECT_EQ(fake(QStringLiteral("frmRRHeader")), purchases);
    EXPECT_EQ(openChildren(w).size(), 2);
}

TEST_F(CommandsTest, ToolbarRunsTheCommandOfItsExactKey)
{
    add(QStringLiteral("frmWithdrawHeader"));
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    w->Toolbar1_ButtonClick(w->Button(4));
    FakeWindow *transfers = fake(QStringLiteral("frmWithdrawHeader"));
    ASSERT_NE(transfers, nullptr);
    QMdiSubWindow *frame = WindowRegistry::childFrame(transfers);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->pos(), QPoint(2, 2));
    EXPECT_FALSE(transfers->windowIcon().isNull());

    // The key differs from the toolbar's own in letter case alone. Text and data are both set, so
    // the result does not depend on which of them is read.
    QAction lowerCase(QStringLiteral("withdraw"));
    lowerCase.setData(QStringLiteral("withdraw"));
    // Closed first, so that a window opened by either of the next two clicks would show up in the
    // empty-list check.
    frame->close();
    w->Toolbar1_ButtonClick(&lowerCase);
    w->Toolbar1_ButtonClick(w->Button(6));
    EXPECT_TRUE(openChildren(w).isEmpty());

    // Button 7 stands for the stock card, which has no factory in this test, so the toolbar gives
    // the same message as the menu item.
    msgs.expect(MsgIcon::Information,
                QStringLiteral("The window \"Stock Card\" is not available yet."),
                QStringLiteral("Zevororoz"));
    w->Toolbar1_ButtonClick(w->Button(7));
}

TEST_F(CommandsTest, BalanceUpdateAsksFirstAndReportsTheTimeTaken)
{
    add(QStringLiteral("frmAdjustBalance"));
    // Acts as a finished run: from 08:00:00 to 09:02:03 is 1 hour, 2 minutes and 3 seconds, which
    // the closing message shows as 01:02:03.
    onModal = [](QDialog &dlg) {
        auto &balance = static_cast<FakeWindow &>(dlg);
        balance.StartTime = QDateTime(QDate(2026, 12, 1), QTime(8, 0, 0));
        balance.EndTime = QDateTime(QDate(2026, 12, 1), QTime(9, 2, 3));
    };
    const QString question =
        QStringLiteral("This procedure may take some time.  Do you still wish to continue?");
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();

    // Answering No must end the command before the window opens, so nothing is recorded.
    msgs.expect(MsgIcon::Question, question, QStringLiteral("Zevororoz"), MsgAnswer::No);
    w->mnuUSCB_Click();
    EXPECT_TRUE(seen.isEmpty());

    // The two boxes are expected in this order: the question before the window, the time taken
    // after it.
    msgs.expect(MsgIcon::Question, question, QStringLiteral("Zevororoz"), MsgAnswer::Yes)
        .expect(MsgIcon::Information,
                QStringLiteral("Stock card balance update has been completed (01:02:03)."),
                QStringLiteral("MESSAGE"));
    w->mnuUSCB_Click();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].window, QStringLiteral("frmAdjustBalance"));
}

// The per-location window runs only when the user starts it; it keeps its last run's times.
TEST_F(CommandsTest, PerLocationBalanceReportsOnlyARunJustMade)
{
    add(QStringLiteral("frmAdjustBalanceLocation"));
    const QDateTime start(QDate(2026, 12, 1), QTime(20, 0, 0));
    // Empty while the user closes the window without running the update; otherwise the end time
    // the run leaves behind.
    std::optional<QDateTime> runUntil;
    onModal = [&](QDialog &dlg) {
        if (!runUntil)
            return; // closed without pressing Proceed
        auto &balance = static_cast<FakeWindow &>(dlg);
        balance.StartTime = start;
        balance.EndTime = *runUntil;
    };
    const QString question =
        QStringLiteral("This procedure may take some time.  Do you still wish to continue?");
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();

    // Just the question is expected here, since no run takes place and there is no time to report.
    msgs.expect(MsgIcon::Question, question, QStringLiteral("Zevororoz"), MsgAnswer::Yes);
    w->mnuUpdateStockLocation_Click();

    // 26 hours plus 62 seconds gives 26:01:02. The hours run on past 24 instead of starting again
    // at 00.
    runUntil = start.addSecs(26 * 3600 + 62);
    msgs.expect(MsgIcon::Question, question, QStringLiteral("Zevororoz"), MsgAnswer::Yes)
        .expect(MsgIcon::Information,
                QStringLiteral("Stock card balance update has been completed (26:01:02)."),
                QStringLiteral("MESSAGE"));
    w->mnuUpdateStockLocation_Click();

    // The times of the second run may still be in the window, yet closing it without a new run
    // must not report them once more. Three openings therefore give a single completion message.
    runUntil.reset();
    msgs.expect(MsgIcon::Question, question, QStringLiteral("Zevororoz"), MsgAnswer::Yes);
    w->mnuUpdateStockLocation_Click();
    EXPECT_EQ(seen.size(), 3);
    EXPECT_EQ(msgs.pending(), 0);
}

TEST_F(CommandsTest, ElapsedTimeShowsTheHoursOfTheDay)
{
    const QDateTime start(QDate(2026, 12, 1), QTime(8, 0, 0));
    struct Case {
        QDateTime start;
        QDateTime end;
        QString text;
    };
    // 3723 seconds are 3600 + 120 + 3, so 01:02:03. Days are turned into hours: 25 hours and a
    // second give 25:00:01, and four days and 59 seconds give 96:00:59. Two invalid times give
    // 00:00:00 rather than an error.
    const QList<Case> cases{
        {start, start, QStringLiteral("00:00:00")},
        {start, start.addSecs(3723), QStringLiteral("01:02:03")},
        {start, start.addSecs(25 * 3600 + 1), QStringLiteral("25:00:01")},
        {start, start.addDays(4).addSecs(59), QStringLiteral("96:00:59")},
        {QDateTime(), QDateTime(), QStringLiteral("00:00:00")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(frmInvMain::elapsedText(c.start, c.end), c.text);
}

TEST_F(CommandsTest, UserAdministrationAppliesTheNewRightsAtOnce)
{
    add(QStringLiteral("frmUserSettings"));
    // Changes the stored rights while the window is open, as a user saving there would. The
    // running program learns of it only if the command loads the rights again afterwards.
    onModal = [this](QDialog &) {
        setRight(QStringLiteral("isPOTransaction"), 0);
        setRight(QStringLiteral("isStockCard"), 0);
    };
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    // Checked beforehand, since a purchase order item that was disabled from the start would make
    // the later check pass for nothing.
    ASSERT_TRUE(w->mnuPO->isEnabled());
    // Hidden at load by its switch, though the administrator holds its right.
    ASSERT_FALSE(w->mnuDiscountReport->isVisible());

    w->mnuUserSettings_Click();
    ASSERT_EQ(seen.size(), 1);
    // Menu items and toolbar buttons change together: losing the purchase order right disables
    // mnuPO and button 2, while losing the stock card right hides mnuStockCard and button 7.
    EXPECT_FALSE(w->mnuPO->isEnabled());
    EXPECT_FALSE(w->Button(2)->isEnabled());
    EXPECT_FALSE(w->mnuStockCard->isVisible());
    EXPECT_FALSE(w->Button(7)->isVisible());
    EXPECT_TRUE(w->mnuDiscountReport->isVisible());

    // Taken away after the load, so the refusal shows that the command looks at the current user's
    // flag when it is chosen. The count of modal windows stays at 1.
    session().CurrentUser->checkusersettings = false;
    msgs.expect(MsgIcon::Information, QStringLiteral("Access denied."),
                QStringLiteral("Zevororoz"));
    w->mnuUserSettings_Click();
    EXPECT_EQ(seen.size(), 1);
}

TEST_F(CommandsTest, WindowWithoutTheSelectorIsAnApplicationError)
{
    // A plain QDialog declares no ReportType. Qt's setProperty() would quietly add a dynamic
    // property of that name, so the command has to notice the missing selector itself.
    WindowRegistry::add(QStringLiteral("frmFormulary"), [] {
        auto *d = new QDialog;
        d->setObjectName(QStringLiteral("frmFormulary"));
        return d;
    });
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    msgs.expect(MsgIcon::Exclamation,
                QStringLiteral("The window frmFormulary has no property ReportType.\r\n"
                               "in prjStockroom.frmInvMain.mnuReportFormulary_Click at line 102"),
                QStringLiteral("Application Error"));
    w->mnuReportFormulary_Click();
    // The error comes before the window is shown, and the main window stays loaded and usable.
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_TRUE(w->isLoaded());
}

TEST_F(CommandsTest, PharmacyPriceTableFollowsTheRangeSwitch)
{
    add(QStringLiteral("frmSocializePriceRange"));
    add(QStringLiteral("frmSocializeRoomRates"));
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    w->mnuPriceTablePharmacy_Click();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].window, QStringLiteral("frmSocializeRoomRates"));

    // Switched on after the load, with the same main window still open, so the command must read
    // the switch at the time it is chosen.
    hospital().InvSwitches.setPriceTablePharmacyRange(true);
    w->mnuPriceTablePharmacy_Click();
    // Still 1, because this window is opened through ShowDialog, which merely notes its argument
    // here: 1 for the pharmacy table and 2 for the CSR one.
    EXPECT_EQ(seen.size(), 1);
    EXPECT_EQ(fake(QStringLiteral("frmSocializePriceRange"))->dialogKind, 1);
    w->mnuPriceTableCSR_Click();
    EXPECT_EQ(fake(QStringLiteral("frmSocializePriceRange"))->dialogKind, 2);
}

TEST_F(CommandsTest, HmoPriceUpdatesShareOneChildWindow)
{
    add(QStringLiteral("frmUpdateHMOSellingPrice"));
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    // Set after loadMain(), because the load fills this value from the stored settings, which
    // SetUp() has cleared.
    workstation().DefaultLocation = QStringLiteral("2");
    w->mnuUpdateHMOSellingPriceIn_Click();
    FakeWindow *prices = fake(QStringLiteral("frmUpdateHMOSellingPrice"));
    ASSERT_NE(prices, nullptr);
    EXPECT_EQ(prices->InOrOut, QVariant(QStringLiteral("I")));
    // The types are part of the check: TransType is the number 2, while LocationID is the text "2"
    // taken from the workstation.
    EXPECT_EQ(prices->TransType, QVariant(2));
    EXPECT_EQ(prices->LocationID, QVariant(QStringLiteral("2")));
    w->mnuUpdateHMOSellingPriceOut_Click();
    // The second command reuses the open window and overwrites its selector from "I" to "O", so an
    // outpatient choice does not keep the inpatient setting.
    EXPECT_EQ(fake(QStringLiteral("frmUpdateHMOSellingPrice")), prices);
    EXPECT_EQ(prices->InOrOut, QVariant(QStringLiteral("O")));
    EXPECT_EQ(openChildren(w).size(), 1);
}

#include "menucommands_test.moc"
