#include "core/localsettings.h"
#include "mainwindow/alertbutton.h"
#include "mainwindow/frmtemp.h"
#include "mainwindow/mainwindowtest.h"
#include "support/fixedclock.h"
#include "support/recordedmessages.h"
#include "support/scriptedmessages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

namespace
{

class LoadTest : public MainWindowTest
{
};

// Calls back at each paint of the widget.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget *w, std::function<void()> painted) : m_painted(std::move(painted))
    {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted();
        return false;
    }

private:
    std::function<void()> m_painted;
};

QWidget *childWindow(const QString &name)
{
    auto *w = new QWidget;
    w->setObjectName(name);
    w->setWindowTitle(name);
    return w;
}

} // namespace

TEST_F(LoadTest, SecondCopyIsRefusedWhenTheHospitalAsksForOne)
{
    setHospital(QStringLiteral("IsLoadProgram"), 1);
    ScriptedMessages msgs;
    loadMain();
    EXPECT_EQ(programEnded, 0);
    EXPECT_EQ(logLines(QStringLiteral("Login User : ADMINISTRATOR, SYSTEM")), 1);

    msgs.expect(MsgIcon::Information, QStringLiteral("Zevororoz program is Already Loaded"),
                QStringLiteral("MESSAGE"));
    auto *second = new frmInvMain;
    windows.append(second);
    second->show();
    EXPECT_EQ(programEnded, 1);
    EXPECT_FALSE(second->isVisible());
    // Refused before the login line, and it leaves without a logout line.
    EXPECT_EQ(logLines(QStringLiteral("Login User : ADMINISTRATOR, SYSTEM")), 1);
    second->close();
    EXPECT_EQ(logLines(QStringLiteral("Logout User : ADMINISTRATOR, SYSTEM")), 0);
}

TEST_F(LoadTest, SecondCopyRunsWhenTheHospitalAllowsIt)
{
    ScriptedMessages msgs;
    loadMain();
    loadMain();
    EXPECT_EQ(programEnded, 0);
    EXPECT_EQ(logLines(QStringLiteral("Login User : ADMINISTRATOR, SYSTEM")), 2);
}

TEST_F(LoadTest, LoginAndLogoutLinesAreWrittenOnceEach)
{
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    w->show();
    EXPECT_EQ(logLines(QStringLiteral("Login User : ADMINISTRATOR, SYSTEM")), 1);
    EXPECT_EQ(logLines(QStringLiteral("Logout User : ADMINISTRATOR, SYSTEM")), 0);

    // An open child window closes with the main window.
    WindowRegistry::add(QStringLiteral("frmPOHeader"),
                        [] { return childWindow(QStringLiteral("frmPOHeader")); });
    w->mnuPO_Click();
    QWidget *list = WindowRegistry::existing(QStringLiteral("frmPOHeader"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());

    w->mnuExit_Click();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(logLines(QStringLiteral("Logout User : ADMINISTRATOR, SYSTEM")), 1);
}

TEST_F(LoadTest, StatusBarCaptionAndSettingsAfterLoad)
{
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("8.20.240"));
    SettingsStore::setValue(QStringLiteral("DefaultLocation"), QStringLiteral("2"));
    SettingsStore::setValue(QStringLiteral("InPatientRounding"), QStringLiteral("0.25"));
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    QCoreApplication::setApplicationVersion(version);

    EXPECT_EQ(w->windowTitle(), QStringLiteral("  v8.20.240"));
    EXPECT_EQ(w->sbEmployee->text(), QStringLiteral("     ADMINISTRATOR, SYSTEM"));
    EXPECT_EQ(w->sbClient->text(), QStringLiteral("DEMO"));
    EXPECT_EQ(workstation().DefaultLocation, QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(workstation().InPatientRounding, 0.25);
    EXPECT_DOUBLE_EQ(workstation().OutPatientRounding, 0.05);

    // The saying of the day opens as the first child window.
    auto *saying = qobject_cast<frmTemp *>(WindowRegistry::existing(QStringLiteral("frmTemp")));
    ASSERT_NE(saying, nullptr);
    EXPECT_EQ(WindowRegistry::childFrame(saying)->mdiArea(), w->mdiArea);
    EXPECT_FALSE(saying->lblSaying->text().isEmpty());
}

// The status bar shows today in the workstation's short date with the century, as the date
// panel of the desktop's status bar does: day first under German (Germany).
TEST_F(LoadTest, StatusBarDateIsTheWorkstationsShortDate)
{
    const FixedClock clock(QDateTime(QDate(2027, 12, 31), QTime(13, 5)));
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    ScriptedMessages msgs;
    const frmInvMain *w = loadMain();
    const QString shown = w->sbDate->text();
    QLocale::setDefault(previous);
    EXPECT_EQ(shown, QStringLiteral("31.12.2027"));
}

// The demo data has items at their reorder level at the administrator's locations: the
// for-order alert blinks once the window has been painted. The load itself leaves the check
// for then, so the window shows without waiting for it.
TEST_F(LoadTest, DemoDataRaisesTheForOrderAlert)
{
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    EXPECT_FALSE(w->cmdForOrder->isHidden());
    EXPECT_FALSE(w->tmrPromptForOrder.Enabled());
    EXPECT_TRUE(w->tmrExpire.Enabled());
    EXPECT_FALSE(w->tmrChkForOrder.Enabled() && w->tmrChkForOrder.Interval() != 0);

    bool painted = false;
    PaintWatch watch(w->mdiArea->viewport(), [&] {
        painted = true;
        // The paint comes first.
        EXPECT_FALSE(w->tmrPromptForOrder.Enabled());
    });
    w->show();
    QDeadlineTimer deadline(10000);
    while (!w->tmrPromptForOrder.Enabled() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(painted);
    EXPECT_TRUE(w->tmrPromptForOrder.Enabled());
}

// A load that fails before the rights are applied leaves every menu item and toolbar button as
// a user without rights has them, whatever the user's own rights, and says to restart.
TEST_F(LoadTest, FailedLoadKeepsTheMenusClosed)
{
    struct Case {
        const char *name;
        int rights;
        const char *lostTable;
    };
    const QList<Case> cases{{"no rights, activity log lost", 0, "tbInvUserLog"},
                            {"every right, switches lost", 1, "tbInvSwitch"}};

    // What a user without rights gets from a load that works.
    baseline();
    setRights(0);
    // Enabled states of the shown items (a hidden action also reads as disabled, and the
    // switch rules, which the failed load never reaches, decide what is shown).
    QHash<QString, bool> closed;
    {
        ScriptedMessages msgs;
        frmInvMain *w = loadMain();
        for (const QAction *a : w->findChildren<QAction *>())
            if (!a->objectName().isEmpty() && a->isVisible())
                closed.insert(a->objectName(), a->isEnabled());
        delete w;
    }
    ASSERT_FALSE(closed.value(QStringLiteral("mnuSetting"), true));

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        baseline();
        setRights(c.rights);
        startProgram();
        const QString table = QLatin1String(c.lostTable);
        conn().execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1Gone").arg(table));
        RecordedMessages boxes;
        auto *w = new frmInvMain;
        windows.append(w);
        w->MDIForm_Load();

        for (const QAction *a : w->findChildren<QAction *>()) {
            if (a->isVisible() && closed.contains(a->objectName())) {
                EXPECT_EQ(a->isEnabled(), closed.value(a->objectName()))
                    << a->objectName().toStdString();
            }
        }
        EXPECT_FALSE(w->mnuSetting->isEnabled());
        for (int b : {1, 2, 3, 4, 5, 8})
            EXPECT_FALSE(w->Button(b)->isEnabled()) << b;
        EXPECT_FALSE(w->Button(7)->isVisible());
        EXPECT_FALSE(w->mnuStockCard->isVisible());
        EXPECT_FALSE(w->mnuPrintInvoice->isVisible());

        ASSERT_EQ(boxes.shown().size(), 2);
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Application Error"));
        EXPECT_EQ(boxes.shown()[1].icon, MsgIcon::Information);
        EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("Zevororoz"));
        EXPECT_EQ(boxes.shown()[1].text,
                  QStringLiteral("Zevororoz could not finish opening, so its menu commands and "
                                 "toolbar buttons stay unavailable.\r\nPlease close Zevororoz "
                                 "and start it again. If this message comes back, contact IT "
                                 "Personnel."));
        delete w;
        conn().execute(QStringLiteral("ALTER TABLE %1Gone RENAME TO %1").arg(table));
    }
}
