/*
 * Builds the main window of the stockroom program and carries it from first show to close. The
 * constructor sets up the child-window area, menus, toolbar, status bar and alert timers with all
 * rights closed; the first show then runs the load, which claims the copy lock, reads settings and
 * switches, applies rights and decides which alerts run. First alert checks wait until the window
 * has been exposed, so the load only leaves flags for them. Closing asks the child windows first,
 * then stops the timers and writes the logout line. The flags for loaded, refused, exposed and
 * unloaded keep these stages in order and from running twice.
 */
#include "mainwindow/frminvmain.h"

#include "core/clientprofile.h"
#include "core/clsemployee.h"
#include "core/clsinvswitches.h"
#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "core/userlog.h"
#include "core/userrights.h"
#include "mainwindow/agentcontrol.h"
#include "mainwindow/alertbutton.h"
#include "mainwindow/pictures.h"
#include "platform/base/clock.h"
#include "platform/controls/regional.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"
#include "reporting/engine/reportengine.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVersionNumber>
#include <QWindow>

#include <utility>

namespace
{

// Twips are 1/1440 inch; windows are laid out at 15 twips to the pixel.
constexpr int px(int twips)
{
    // Integer division drops any remainder, so sizes should be multiples of 15: 375 twips give 25
    // pixels, and 380 would give 25 as well.
    return twips / 15;
}

// Returned by reference so that setCopyLockFile can write it; while it is empty, copyLockFile
// builds the default name.
QString &copyLockPath()
{
    static QString path;
    return path;
}

// The name carries the login name, so two users on one workstation hold different locks and do not
// shut each other out. USERNAME is read only where USER is not set.
QString copyLockFile()
{
    if (!copyLockPath().isEmpty())
        return copyLockPath();
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    return QDir::temp().filePath(QStringLiteral("zevororoz-%1.lock").arg(user));
}

// The lock a running copy holds, or null when another copy holds it. Every copy holds the lock
// while it runs, so a later copy can see it; a copy that ended without releasing it leaves a
// stale lock, which the next one takes over.
std::unique_ptr<QLockFile> takeCopyLock(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    // With 0 no lock grows stale by age, so a copy that has run for days keeps its lock. QLockFile
    // still takes over a lock whose process on this machine has ended.
    lock->setStaleLockTime(0);
    // A timeout of 0 makes a single attempt instead of waiting for the other copy to end.
    if (!lock->tryLock(0))
        lock.reset();
    return lock;
}

} // namespace

frmInvMain::frmInvMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmInvMain"));
    // The window deletes itself once a close is accepted, so it has to be created with new and no
    // pointer to it may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    // The design caption is a single blank; the load appends the version.
    setWindowTitle(QStringLiteral(" "));
    const QIcon icon = programIcon();
    setWindowIcon(icon);
    // Windows that set no icon of their own show the program's rather than the toolkit's.
    QApplication::setWindowIcon(icon);

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(Qt::white);
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setCentralWidget(mdiArea);
    WindowRegistry::setMdiArea(mdiArea);
    // The start page is a backdrop: closing a window brings back the one used before it, and
    // the start page never comes over a working window.
    mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // Queued: the area raises the window it activates after saying so.
    connect(
        mdiArea, &QMdiArea::subWindowActivated, this,
        [this] {
            // The start page's frame is looked up at each activation because the page may not be
            // open, in which case there is nothing to keep behind.
            QMdiSubWindow *backdrop =
                WindowRegistry::childFrame(WindowRegistry::existing(QStringLiteral("frmTemp")));
            if (!backdrop || mdiArea->activeSubWindow() != backdrop)
                return;
            // The history runs from the window used longest ago to the latest, so the walk goes
            // backwards. With A, B and then the backdrop activated, the backdrop is skipped and B
            // comes back. Hidden and minimized windows are passed over, and if no other window
            // qualifies the start page stays active.
            const QList<QMdiSubWindow *> used =
                mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
            for (auto it = used.crbegin(); it != used.crend(); ++it) {
                if (*it != backdrop && (*it)->isVisible() && !(*it)->isMinimized()) {
                    backdrop->lower();
                    // This raises the activation signal again; that second run ends at the test
                    // above because the active window is no longer the backdrop.
                    mdiArea->setActiveSubWindow(*it);
                    return;
                }
            }
        },
        Qt::QueuedConnection);

    // closeRights acts on menu items and toolbar buttons, so it comes after both builders.
    buildMenus();
    buildToolbar();
    closeRights();
    buildStatusBar();
    connectCommands();

    agtPeedy = new AgentControl(this);
    connect(agtPeedy, &AgentControl::DblClick, this, &frmInvMain::agtPeedy_DblClick);

    // Pairs each timer with its handler. The handlers are ordinary methods, so the load and the
    // first alert checks can also call them without waiting for a tick. A new timer needs a row
    // here and one in the list that MDIForm_Unload stops.
    const std::pair<FormTimer *, void (frmInvMain::*)()> timers[] = {
        {&tmrPeedyNotice, &frmInvMain::tmrPeedyNotice_Timer},
        {&tmrPeedy, &frmInvMain::tmrPeedy_Timer},
        {&tmrPurchaseRequest, &frmInvMain::tmrPurchaseRequest_Timer},
        {&tmrPurchaseRequestCheck, &frmInvMain::tmrPurchaseRequestCheck_Timer},
        {&tmrZevororozRequestCheck, &frmInvMain::tmrZevororozRequestCheck_Timer},
        {&tmrZevororozRequest, &frmInvMain::tmrZevororozRequest_Timer},
        {&tmrZevororozReturnCheck, &frmInvMain::tmrZevororozReturnCheck_Timer},
        {&tmrZevororozReturn, &frmInvMain::tmrZevororozReturn_Timer},
        {&tmrChkForOrder, &frmInvMain::tmrChkForOrder_Timer},
        {&tmrPromptForOrder, &frmInvMain::tmrPromptForOrder_Timer},
        {&tmrExpire, &frmInvMain::tmrExpire_Timer},
        {&tmrExpireBlink, &frmInvMain::tmrExpireBlink_Timer},
    };
    for (const auto &[timer, handler] : timers)
        connect(timer, &FormTimer::Timer, this, handler);

    // Client area of 16,395 by 9,615 twips below the menu bar.
    resize(px(16395), px(9615) + menuBar()->sizeHint().height());
}

// Defined here rather than in the header because destroying the lock members needs the full
// QLockFile type, which the header only declares. Destroying the lock also releases it.
frmInvMain::~frmInvMain() = default;

void frmInvMain::buildToolbar()
{
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(32, 32));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    Toolbar1->setFixedHeight(px(600));

    struct ButtonRow {
        const char *key;
        int image;
        const char *tooltip;
    };
    // The order of the rows fixes the numbers that Button() takes: Purchase Requisition is 1, the
    // separator 6, Stock Card 7 and Adjust Physical Count 8. A row inserted in the middle would
    // shift the buttons the rights address.
    const ButtonRow rows[] = {
        {"RIV", 7, "Purchase Requisition"},    {"PurchaseOrder", 6, "Purchase Ordering"},
        {"Purchase", 1, "Purchase Recording"}, {"Withdraw", 2, "Withdrawal Posting"},
        {"Return", 3, "Return to Supplier"},   {nullptr, 0, nullptr},
        {"StockCard", 4, "Stock Card"},        {"Count", 5, "Adjust Physical Count"},
    };
    for (const ButtonRow &row : rows) {
        QAction *button = nullptr;
        if (!row.key) {
            button = Toolbar1->addSeparator();
        } else {
            button =
                Toolbar1->addAction(QIcon(ImageList2(row.image)), QString::fromLatin1(row.tooltip));
            // The key travels with the action as its data, and Toolbar1_ButtonClick chooses the
            // command by it, so it must match the text expected there exactly.
            button->setData(QString::fromLatin1(row.key));
            button->setObjectName(QStringLiteral("Toolbar1_") + QString::fromLatin1(row.key));
            button->setToolTip(QString::fromLatin1(row.tooltip));
            connect(button, &QAction::triggered, this,
                    [this, button] { Toolbar1_ButtonClick(button); });
        }
        // The separator is stored too, so that positions after it keep their numbers.
        m_buttons.append(button);
    }

    // The alert and tool buttons sit to the right of the buttons, at their places in twips
    // counted from the rounds button's left edge.
    auto *strip = new QWidget(Toolbar1);
    strip->setObjectName(QStringLiteral("alertStrip"));
    strip->setFixedSize(px(12205 - 4200 + 60), px(600));
    // Left edges are given on the toolbar's scale and shifted by the 4200 at which the rounds
    // button starts: For Order at 4935 lands 735 twips, or 49 pixels, into the strip.
    const auto place = [strip](AlertButton *b, const char *name, int left, int top, int width,
                               int height) {
        b->setParent(strip);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(px(left - 4200), px(top), px(width), px(height));
    };
    cmdRounds = new AlertButton;
    place(cmdRounds, "cmdRounds", 4200, 0, 540, 540);
    cmdRounds->setIcon(QIcon(roundsPicture()));
    cmdRounds->setIconSize(QSize(32, 32));
    cmdRounds->setToolTip(QStringLiteral("Rounds Setup"));
    // Stays hidden until the load finds switch row 241 on.
    cmdRounds->setVisible(false);

    cmdForOrder = new AlertButton;
    place(cmdForOrder, "cmdForOrder", 4935, 120, 2160, 315);
    cmdForOrder->setText(QStringLiteral("For Order"));
    cmdForOrder->setBackColor(0xC0C0FF);
    cmdForOrder->setVisible(false);

    // Unlike the other four buttons of the strip, this one is not hidden at the start.
    cmdExpiring = new AlertButton;
    place(cmdExpiring, "cmdExpiring", 7245, 120, 2160, 315);
    cmdExpiring->setText(QStringLiteral("Expiring Drugs"));
    cmdExpiring->setBackColor(0xC0E0FF);

    cmdPurchaseRequest = new AlertButton;
    place(cmdPurchaseRequest, "cmdPurchaseRequest", 9555, 135, 2160, 315);
    cmdPurchaseRequest->setText(QStringLiteral("Purchase Request"));
    cmdPurchaseRequest->setBackColor(0xFFFF00);
    cmdPurchaseRequest->setVisible(false);

    cmdZevororozRequest = new AlertButton;
    place(cmdZevororozRequest, "cmdZevororozRequest", 11880, 120, 2325, 315);
    cmdZevororozRequest->setText(QStringLiteral("Special Area Request"));
    cmdZevororozRequest->setBackColor(0xFFC0C0);
    cmdZevororozRequest->setVisible(false);
    // Widens the strip to the right edge of the last button: 10005 twips, or 667 pixels. The 537
    // pixels set above would cut that button off, as it begins at pixel 512 and is 155 wide.
    strip->setFixedWidth(px(11880 + 2325 - 4200));
    Toolbar1->addWidget(strip);

    connect(cmdRounds, &QPushButton::clicked, this, &frmInvMain::cmdRounds_Click);
    connect(cmdForOrder, &QPushButton::clicked, this, &frmInvMain::cmdForOrder_Click);
    connect(cmdExpiring, &QPushButton::clicked, this, &frmInvMain::cmdExpiring_Click);
    connect(cmdPurchaseRequest, &QPushButton::clicked, this, &frmInvMain::cmdPurchaseRequest_Click);
    connect(cmdZevororozRequest, &QPushButton::clicked, this,
            &frmInvMain::cmdZevororozRequest_Click);
}

void frmInvMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setFixedHeight(px(375));
    bar->setSizeGripEnabled(false);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSize(9);
    bar->setFont(font);
    // The employee's panel takes what the others leave; they keep their widths unless their
    // text needs more.
    const auto panel = [this, bar](const char *name, int widthTwips, bool stretch = false) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setMinimumWidth(px(widthTwips));
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        bar->addWidget(label, stretch ? 1 : 0);
        return label;
    };
    sbEmployee = panel("sbEmployee", 3000, true);
    sbServer = panel("sbServer", 1440);
    sbClient = panel("sbClient", 1440);
    sbDate = panel("sbDate", 960);
    sbTime = panel("sbTime", 720);
    sbCaps = panel("sbCaps", 510);
    sbNum = panel("sbNum", 510);
    sbIns = panel("sbIns", 405);
    for (QLabel *l : {sbDate, sbTime, sbCaps, sbNum, sbIns})
        l->setAlignment(Qt::AlignCenter);
    sbCaps->setText(QStringLiteral("CAPS"));
    sbNum->setText(QStringLiteral("NUM"));
    sbIns->setText(QStringLiteral("INS"));
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &frmInvMain::updateClock);
    m_clock->start();
    // The first tick comes only after a second, so the panels are filled once by hand.
    updateClock();
}

void frmInvMain::updateClock()
{
    // The time is read once for both panels, so that around midnight the date and the time belong
    // to the same moment.
    const QDateTime now = Clock::now();
    sbDate->setText(Regional::shortDate(now.date()));
    sbTime->setText(QLocale().toString(now.time(), QLocale::ShortFormat));
}

// Positions count from 1 and any position outside the list gives null, so callers must check
// before use. Position 6 returns the separator's action.
QAction *frmInvMain::Button(int position) const
{
    return position >= 1 && position <= m_buttons.size() ? m_buttons[position - 1] : nullptr;
}

QPixmap frmInvMain::ImageList2(int index) const
{
    return toolbarImage(index);
}

// Has to come before startCopyCheck or the load, whichever is first, since the path is read when
// the lock is taken. An empty path brings back the default name.
void frmInvMain::setCopyLockFile(const QString &path)
{
    copyLockPath() = path;
}

void frmInvMain::startCopyCheck()
{
    // The path is worked out on the calling thread before the new one starts, so the shared static
    // is not read from two threads. A look already under way or a finished load makes the call do
    // nothing, since the window would otherwise compete with itself for the lock.
    if (!m_loaded && !m_copyCheck.valid())
        m_copyCheck = std::async(std::launch::async, takeCopyLock, copyLockFile());
}

bool frmInvMain::anotherCopyRunning()
{
    // Waits for the thread if it is still looking, and get() empties the future. The lock then
    // lives in the window for as long as the window does. Call this only once: a second call would
    // find the file locked by this very window and report another copy.
    m_copyLock = m_copyCheck.valid() ? m_copyCheck.get() : takeCopyLock(copyLockFile());
    return !m_copyLock;
}

// The first show runs the load before anything appears, so menus, caption and panels are already
// in their final state. Later shows go straight to the base class.
void frmInvMain::setVisible(bool visible)
{
    if (visible && !m_loaded)
        MDIForm_Load();
    // A refused second copy never appears.
    if (visible && m_refused)
        return;
    QMainWindow::setVisible(visible);
    // The native window exists only after the base class has shown the widget, so the filter
    // cannot be installed earlier. Showing again before the first exposure does no harm, as Qt
    // keeps a filter object only once per watched object.
    if (visible && !m_exposed && windowHandle())
        windowHandle()->installEventFilter(this);
}

bool frmInvMain::eventFilter(QObject *watched, QEvent *event)
{
    // An expose event is also sent when a window becomes hidden, hence the test of isExposed. The
    // filter then removes itself, so the first checks are posted once.
    if (watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        m_exposed = true;
        // Posted: the expose paints the window before the event loop comes to it.
        QTimer::singleShot(0, this, &frmInvMain::runFirstAlertChecks);
    }
    // The event is passed on, so the window still paints.
    return QMainWindow::eventFilter(watched, event);
}

void frmInvMain::runFirstAlertChecks()
{
    // All flags are taken and cleared before any check runs, so nothing is left over for a second
    // pass, even when the window has been unloaded in the meantime.
    const bool forOrder = std::exchange(m_firstForOrderCheck, false);
    const bool expiry = std::exchange(m_firstExpiryCheck, false);
    const bool request = std::exchange(m_firstRequestCheck, false);
    const bool purchaseRequest = std::exchange(m_firstPurchaseRequestCheck, false);
    const bool activation = std::exchange(m_activationWaiting, false);
    if (m_unloaded)
        return;
    if (activation)
        MDIForm_Activate();
    if (request)
        tmrZevororozRequestCheck_Timer();
    if (purchaseRequest)
        tmrPurchaseRequestCheck_Timer();
    // tmrChkForOrder has an interval of 0 and never fires, so its check runs only through a direct
    // call like this one.
    if (forOrder)
        tmrChkForOrder_Timer();
    if (expiry)
        tmrExpire_Timer();
}

void frmInvMain::MDIForm_Load()
{
    if (m_loaded)
        return;
    // Set before the work begins, because message boxes inside the load keep the event loop
    // running and a show in that time must not start a second load. It stays set after a failure,
    // so the load is not tried again.
    m_loaded = true;
    // The number given to p.line marks the step reached, so an error can be reported with it. Keep
    // the numbers rising when adding steps.
    runEvent(QStringLiteral("prjStockroom.frmInvMain.MDIForm_Load"), [this](Proc &p) {
        Connection &conn = session().connection();
        // A reference, so the tests below see the values that step 108 loads into the same object.
        // A copy taken here would keep the earlier ones.
        const clsInvSwitches &sw = hospital().InvSwitches;
        const ClientProfile client = ClientProfile::current();

        p.line(100);
        // Asked even when IsLoadProgram is off, because asking also takes the lock that later
        // copies look for.
        const bool otherCopy = anotherCopyRunning();
        if (hospital().IsLoadProgram && otherCopy) {
            // Keeps the window hidden, lets it close without the unload, and holds back the
            // message about an unfinished opening at the end of this method.
            m_refused = true;
            Msg::information(QStringLiteral("Zevororoz program is Already Loaded"),
                             QStringLiteral("MESSAGE"));
            if (EndProgram)
                EndProgram();
            else
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            return;
        }
        p.line(102);
        // Written after the copy check, so a refused copy leaves no login line.
        SaveUserLog(QStringLiteral("Login User : ") + session().CurrentUser->Employeename);
        p.line(104);
        loadLocalSettings();
        p.line(106);
        const QString picture = BuildPath(programFolder(), QStringLiteral("Zevororoz.jpg"));
        if (FileExists(picture)) {
            const QPixmap background(picture);
            if (!background.isNull())
                mdiArea->setBackground(background);
        }
        p.line(108);
        hospital().InvSwitches.load(conn);
        p.line(110);
        GetMenuRights();
        p.line(112);
        GetReportRights();
        // Reached only when both rights steps finished; an error in either one leaves it false and
        // leads to the message below.
        m_rightsApplied = true;
        p.line(114);
        // Only ever switches the item on; with the switch off it stays as it was.
        if (sw.Switch117())
            mnuAuditTrail->setVisible(true);
        mnuRoute->setVisible(sw.Switch109());
        p.line(116);
        // Either the client or the switch starts this alert. The button keeps the caption Special
        // Area Request for such a client, and a client that has only the switch sees Zevororoz
        // Request instead.
        if (client.specialAreaRequests() || sw.Switch90()) {
            if (!client.specialAreaRequests())
                cmdZevororozRequest->setText(QStringLiteral("Zevororoz Request"));
            tmrZevororozRequestCheck.setEnabled(true);
            // Like the other alerts' first checks, once the window has been painted.
            m_firstRequestCheck = true;
        }
        p.line(118);
        if (sw.Switch91()) {
            tmrZevororozReturnCheck.setEnabled(true);
            // This first check runs within the load, not after painting like the others.
            tmrZevororozReturnCheck_Timer();
        }
        p.line(120);
        if (rights().isPOTransaction) {
            tmrPurchaseRequestCheck.setEnabled(true);
            // Without this flag the first check would come only with the timer's first tick, ten
            // seconds later.
            m_firstPurchaseRequestCheck = true;
        }
        p.line(122);
        mnuWithdrawCorrection->setVisible(sw.Switch78());
        p.line(124);
        // With its interval of 0 this only sets the enabled state and starts no ticking.
        tmrChkForOrder.setEnabled(sw.Switch55());
        m_firstForOrderCheck = sw.Switch55();
        p.line(126);
        tmrExpire.setEnabled(sw.Switch13());
        m_firstExpiryCheck = sw.Switch13();
        p.line(128);
        mnuLeadTime->setVisible(client.leadTimeAnalysis());
        mnuInvListPerItem->setVisible(client.zevororozListPerItem());
        p.line(130);
        const QString dept = session().CurrentUser->PasswordDeptCode;
        // The codes are compared as text, so 0 or 04 would not match. Everyone else has both items
        // hidden.
        const bool administers = dept == QLatin1String("00") || dept == QLatin1String("4");
        mnuSep1001->setVisible(administers);
        mnuUserSettings->setVisible(administers);
        p.line(132);
        if (sw.Switch60())
            mnuReversedTransaction->setVisible(true);
        p.line(134);
        sbEmployee->setText(QStringLiteral("     ") + session().CurrentUser->Employeename);
        sbServer->setText(session().CurrentUser->ServerName);
        sbClient->setText(hospital().ClientName);
        p.line(136);
        // Missing parts count as 0, so an application version of 2.5 shows as v2.5.0. The text is
        // added to the current caption, which is correct only because the load runs once.
        const QVersionNumber version =
            QVersionNumber::fromString(QCoreApplication::applicationVersion());
        setWindowTitle(windowTitle() + QStringLiteral(" v%1.%2.%3")
                                           .arg(version.majorVersion())
                                           .arg(version.minorVersion())
                                           .arg(version.microVersion()));
        p.line(138);
        if (QWidget *saying = WindowRegistry::instance(QStringLiteral("frmTemp")))
            WindowRegistry::showChild(saying);
        p.line(140);
        applyMenuRules();
        // The switch rows were read at line 108.
        p.line(142);
        if (sw.isRowOn(QStringLiteral("243")))
            agtPeedy->Load(QStringLiteral("peedy"),
                           BuildPath(programFolder(), QStringLiteral("peedy.acs")));
        p.line(144);
        if (sw.isRowOn(QStringLiteral("241")))
            cmdRounds->setVisible(true);
    });
    // The program carries on after the error box, so say why nothing can be chosen.
    if (!m_rightsApplied && !m_refused)
        ShowMessage(QStringLiteral("Zevororoz could not finish opening, so its menu commands and "
                                   "toolbar buttons stay unavailable.\r\nPlease close Zevororoz "
                                   "and start it again. If this message comes back, contact IT "
                                   "Personnel."));
}

void frmInvMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Activation changes are reported on losing the focus as well, so isActiveWindow picks out the
    // gain. One that arrives before the window is exposed is remembered for runFirstAlertChecks.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_loaded && !m_refused &&
        !m_unloaded) {
        if (m_exposed)
            MDIForm_Activate();
        else
            m_activationWaiting = true;
    }
}

void frmInvMain::MDIForm_Activate()
{
    // A switch that cannot be read leaves the assistant as it is.
    ignoreErrors([this] {
        if (IsSwitchOn(session().connection(), QStringLiteral("243")))
            tmrPeedyNotice_Timer();
    });
}

void frmInvMain::closeEvent(QCloseEvent *event)
{
    // With nothing loaded, a refused copy or an unload already done, there is no logout to write
    // and the close goes straight through.
    if (!m_loaded || m_refused || m_unloaded) {
        event->accept();
        return;
    }
    // The child windows close first; one that refuses keeps the program open.
    mdiArea->closeAllSubWindows();
    const QList<QMdiSubWindow *> children = mdiArea->subWindowList();
    for (QMdiSubWindow *child : children) {
        // A child that refused to close is still visible. Hidden children may stay in the list and
        // do not hold the program open. Leaving here skips the unload, so timers and session carry
        // on as before.
        if (child->isVisible()) {
            event->ignore();
            return;
        }
    }
    MDIForm_Unload();
    // Windows opened beside the main window end with it.
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        // Open menus are top-level widgets too and are left out. The answer of close() is not
        // looked at: by now the unload has run, so a window that refuses cannot stop the exit.
        if (w != this && w->isVisible() && !qobject_cast<QMenu *>(w))
            w->close();
    }
    event->accept();
}

void frmInvMain::MDIForm_Unload()
{
    if (m_unloaded)
        return;
    // Set first, so that a posted first check or an activation still on its way finds it and does
    // nothing.
    m_unloaded = true;
    // The alerts stop before the logout line and the releases, so that no handler ticks while
    // these run.
    for (FormTimer *t :
         {&tmrPeedyNotice, &tmrPeedy, &tmrPurchaseRequest, &tmrPurchaseRequestCheck,
          &tmrZevororozRequestCheck, &tmrZevororozRequest, &tmrZevororozReturnCheck,
          &tmrZevororozReturn, &tmrChkForOrder, &tmrPromptForOrder, &tmrExpire, &tmrExpireBlink})
        t->setEnabled(false);
    runEvent(QStringLiteral("prjStockroom.frmInvMain.MDIForm_Unload"), [](Proc &p) {
        p.line(100);
        SaveUserLog(QStringLiteral("Logout User : ") + session().CurrentUser->Employeename);
        p.line(102);
        CurrentReport.reset();
        releaseDefaultEmployee();
    });
}

// An invalid time or an end before the start counts as no run. A run of 90,061 seconds gives
// 25:01:01, and two digits are only the minimum, so a hundred hours show as 100.
QString frmInvMain::elapsedText(const QDateTime &start, const QDateTime &end)
{
    qint64 seconds = (start.isValid() && end.isValid()) ? start.secsTo(end) : 0;
    if (seconds < 0)
        seconds = 0;
    // Whole days count as hours, so a run of more than a day shows its full length.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
