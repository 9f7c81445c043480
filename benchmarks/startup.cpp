// The start-up rows: a child process starts the program with a scripted login (or a bare main
// window) and reports the time from its own start to the main window's first paint.
#include "harness.h"

#include "core/corewindows.h"
#include "core/databasesetup.h"
#include "core/modzevororoz.h"
#include "core/procedures.h"
#include "mainwindow/frminvmain.h"
#include "mainwindow/procedures.h"
#include "mainwindow/registration.h"
#include "platform/db/connection.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "platform/login/clscurrentuser.h"
#include "platform/login/frmlogin.h"
#include "platform/settings/settingsstore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace
{

// Answers every box with its first button, telling what it said.
class AnswerFirst : public MessageResponder
{
public:
    MsgAnswer respond(const MessageRequest &request) override
    {
        std::fprintf(stderr, "zev-bench start-up: message \"%s\"\n", qPrintable(request.text));
        switch (request.buttons) {
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel:
            return MsgAnswer::Yes;
        default:
            return MsgAnswer::Ok;
        }
    }
};

// The child's settings and copy lock; it ends with _Exit, which removes nothing itself.
QTemporaryDir *childFolder = nullptr;

[[noreturn]] void endChild(int rc)
{
    std::fflush(stdout);
    if (childFolder)
        childFolder->remove();
    std::_Exit(rc);
}

// Stops the clock once the first frame of a main window has been painted: after the paint
// pass of the first expose or update of its native window that painted anything in it. It
// watches from before the program starts, since a splash window's show runs the event loop and
// so may paint the main window before the start-up returns.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(const QElapsedTimer &clock) : m_clock(clock) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_done)
            return false;
        if (event->type() == QEvent::Paint) {
            auto *w = qobject_cast<QWidget *>(watched);
            if (w && qobject_cast<QMainWindow *>(w->window()))
                m_painted = true;
            return false;
        }
        if (m_inPass || (event->type() != QEvent::Expose && event->type() != QEvent::UpdateRequest))
            return false;
        auto *window = qobject_cast<QWindow *>(watched);
        if (!window || !isMainWindow(window))
            return false;
        // Deliver the event here, so the clock stops when its paint pass is over.
        m_inPass = true;
        m_painted = false;
        static_cast<QObject *>(window)->event(event);
        m_inPass = false;
        if (m_painted) {
            m_done = true;
            std::printf("startup-ms %.3f\n", double(m_clock.nsecsElapsed()) / 1e6);
            std::fflush(stdout);
            // The measured part is over, even when it ended inside the start-up: leave at once.
            endChild(0);
        }
        return true;
    }

private:
    static bool isMainWindow(const QWindow *window)
    {
        const QList<QWidget *> tops = QApplication::topLevelWidgets();
        return std::any_of(tops.cbegin(), tops.cend(), [window](const QWidget *w) {
            return w->windowHandle() == window && qobject_cast<const QMainWindow *>(w);
        });
    }

    const QElapsedTimer &m_clock;
    bool m_inPass = false;
    bool m_painted = false;
    bool m_done = false;
};

QWidget *startProgram(const QString &setting)
{
    registerCoreProcedures();
    registerMainWindowProcedures();
    registerCoreWindows();
    registerMainWindows();
    ModalRunner::setHandler([](QDialog &dialog) {
        auto *login = qobject_cast<frmLogin *>(&dialog);
        if (!login)
            return int(QDialog::Rejected);
        login->txtUserID->setText(QStringLiteral("ADMIN"));
        login->txtPassword->setText(QStringLiteral("ADMIN"));
        login->cmdOK->click();
        return login->result();
    });
    Main([setting](clsCurrentUser &user) {
        user.setConnectionSetting(setting);
        user.onConnect = [](Connection &conn) { prepareDatabase(conn, true); };
    });
    return WindowRegistry::existing(QStringLiteral("frmInvMain"));
}

// A main window with what every desktop program's has: menus, a toolbar, a status bar and a
// multiple-document area, as large as the program's (a larger window takes longer to paint).
QWidget *startBare()
{
    auto *w = new QMainWindow;
    w->setWindowTitle(QStringLiteral("Bare"));
    auto *area = new QMdiArea;
    w->setCentralWidget(area);
    QToolBar *tools = w->addToolBar(QStringLiteral("Tools"));
    for (int m = 0; m < 10; ++m) {
        QMenu *menu = w->menuBar()->addMenu(QStringLiteral("Menu %1").arg(m));
        for (int a = 0; a < 15; ++a)
            menu->addAction(QStringLiteral("Command %1").arg(a));
        tools->addAction(QStringLiteral("Tool %1").arg(m));
    }
    for (int p = 0; p < 4; ++p)
        w->statusBar()->addPermanentWidget(new QLabel(QStringLiteral("Panel %1").arg(p)));
    // The program's main window: 1,093 by 641 pixels below the menu bar.
    w->resize(1093, 641 + w->menuBar()->sizeHint().height());
    w->show();
    return w;
}

// Runs the child the given number of times and gives back its own figures.
double runChild(const QStringList &args)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{QStringLiteral("--startup-child")} + args);
    if (!child.waitForFinished(300000) || child.exitCode() != 0)
        throw DbError(QStringLiteral("the start-up child failed (%1)").arg(child.exitCode()));
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("startup-ms "))
            return line.mid(11).toDouble();
    }
    throw DbError(QStringLiteral("the start-up child printed no time"));
}

Measured startupAgainstBare(const QString &setting)
{
    Measured m;
    m.program = [setting] { return runChild({QStringLiteral("program"), setting}); };
    m.baseline = [] { return runChild({QStringLiteral("bare")}); };
    // A start swings by a fifth from one to the next with what the machine does meanwhile.
    m.minRuns = 21;
    return m;
}

} // namespace

int startupChild(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    quietPlatformNoise();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ZevororozBench"));
    QApplication::setApplicationName(QStringLiteral("Zevororoz"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    QTemporaryDir settingsDir;
    childFolder = &settingsDir;
    SettingsStore::useFile(settingsDir.filePath(QStringLiteral("settings.ini")));
    // A copy lock of its own: each child ends without releasing it, and a stale lock found at
    // the next start costs that start a takeover an ordinary start does not pay.
    frmInvMain::setCopyLockFile(settingsDir.filePath(QStringLiteral("copy.lock")));
    AnswerFirst answers;
    Msg::setResponder(&answers);

    const QString mode = argc >= 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    FirstPaint probe(clock);
    app.installEventFilter(&probe);
    QWidget *window = nullptr;
    try {
        if (mode == QLatin1String("program") && argc >= 4)
            window = startProgram(QString::fromLocal8Bit(argv[3]));
        else if (mode == QLatin1String("bare"))
            window = startBare();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "zev-bench start-up: %s\n", e.what());
        return 1;
    }
    if (!window) {
        std::fprintf(stderr, "zev-bench start-up: no main window\n");
        return 1;
    }
    QTimer::singleShot(120000, [] { QCoreApplication::exit(3); });
    endChild(app.exec());
}

QList<BenchRow> startupRows()
{
    return {
        {QStringLiteral("start-up to the main window painted (vs bare Qt main window)"),
         [](BenchContext &ctx) { return startupAgainstBare(ctx.setting); }},
        {QStringLiteral("start-up, demo data (vs bare Qt main window)"),
         [](BenchContext &ctx) {
             Measured m;
             if (ctx.conn.isPostgres()) {
                 m.skipped = QStringLiteral("measured on SQLite only");
                 return m;
             }
             auto dir = std::make_shared<QTemporaryDir>();
             const QString file = dir->filePath(QStringLiteral("zevororoz.db"));
             prepareDatabase(*Connection::open(file), true);
             m = startupAgainstBare(file);
             m.cleanup = [dir] {};
             return m;
         }},
    };
}
