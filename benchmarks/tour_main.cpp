// zev-tour: opens every menu window of the assembled program on a database as a user would and
// prints what the user waits for, in milliseconds: each window shown with its rows, and the
// first steps there (each "..." lookup with an empty and a one-letter search, a choice in each
// list box, Refresh, Edit). With --rounds it opens and closes every window that many times
// instead and prints, after rounds 1, 10 and the last, the resident memory, the database
// connections and the statements kept prepared. With --documents it makes each kind of document
// a workstation makes all day instead, reopens and saves each unchanged and compares its stored
// rows (tourdocuments.cpp), --rounds times.
//
//   zev-tour --db <setting> [--only REGEX] [--rounds N] [--shot DIR] [--documents]
#include "tourcommon.h"
#include "tourdocuments.h"

#include "app/programsetup.h"
#include "core/databasesetup.h"
#include "core/modzevororoz.h"
#include "core/programstate.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "mainwindow/frminvmain.h"
#include "mainwindow/menucommand.h"
#include "platform/db/connection.h"
#include "platform/forms/databasewait.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "platform/login/clscurrentuser.h"
#include "platform/login/frmlogin.h"
#include "platform/settings/settingsstore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <malloc.h>

namespace
{

// Answers every box as a user backing out would, and tells what it said.
class BackOut : public MessageResponder
{
public:
    // Goes to stderr, with line breaks folded to spaces, so that the timings on stdout stay one
    // tab-separated line per step. A yes/no box gets No and other boxes with a choice get Cancel,
    // so no question is agreed to.
    MsgAnswer respond(const MessageRequest &request) override
    {
        std::fprintf(stderr, "  message \"%s\"\n", qPrintable(request.text.simplified()));
        switch (request.buttons) {
        case MsgButtons::Ok:
            return MsgAnswer::Ok;
        case MsgButtons::YesNo:
            return MsgAnswer::No;
        default:
            return MsgAnswer::Cancel;
        }
    }
};

using tour::residentKb;
using tour::settle;

// Makes captions comparable: "&Refresh" becomes "Refresh".
QString plain(QString text)
{
    return text.remove(QLatin1Char('&')).simplified();
}

// Opens windows and times them. A modal window comes through modal() while the call that opened it
// is still running; any other window is found after that call returns. Both ways lead to
// windowSteps(), whose steps may open further dialogs and so enter modal() again. m_inWindow tells
// the two kinds of entry apart.
class Tour
{
public:
    bool steps = true;
    QString shotDir;

    // The modal runner's stand-in: the login is filled in; the window a menu command opens gets
    // its steps; a dialog a step opens is timed and backed out of.
    int modal(QDialog &dialog)
    {
        // The button is clicked without running the dialog, and the result this leaves is returned
        // as exec() would return it.
        if (auto *login = qobject_cast<frmLogin *>(&dialog)) {
            login->txtUserID->setText(QStringLiteral("ADMIN"));
            login->txtPassword->setText(QStringLiteral("ADMIN"));
            login->cmdOK->click();
            return login->result();
        }
        // Progress dialogs run for real in their own event loop; they are neither timed nor
        // rejected as the dialogs below are.
        if (qobject_cast<QProgressDialog *>(&dialog))
            return dialog.exec();
        // show() instead of exec(), so control comes back here with no user there to close the
        // dialog.
        dialog.show();
        settle();
        const double ms = elapsed();
        // A step is in progress: the dialog's class name and time are left for step() to print
        // once its work returns.
        if (m_inWindow) {
            m_opened = QString::fromLatin1(dialog.metaObject()->className());
            m_stepMs = ms;
        } else {
            // Set before the steps run, so that a dialog opened by one of them takes the branch
            // above and is not toured itself.
            m_inWindow = true;
            m_windowMs = ms;
            windowSteps(&dialog);
            m_inWindow = false;
        }
        // A step may already have closed the dialog.
        if (dialog.isVisible())
            dialog.reject();
        return QDialog::Rejected;
    }

    void run(frmInvMain *main, const QRegularExpression &only)
    {
        for (const MenuCommand &command : menuCommands()) {
            // Skips entries that open no window, and entries for which the lookup by menu item
            // returns a different entry, so an item listed twice is opened once.
            if (menuCommandFor(command.item) != &command || command.window.isEmpty())
                continue;
            QAction *action = main->*command.item;
            // The label is the action's object name, a space and the window's name. --only is
            // matched against it, before "(disabled)" is added, and it heads each printed line.
            m_label = action->objectName() + QLatin1Char(' ') + command.window;
            if (!only.match(m_label).hasMatch())
                continue;
            // A menu item the user's rights or the switches disable still gets its window
            // measured.
            if (!action->isEnabled())
                m_label += QStringLiteral(" (disabled)");
            // A disabled QAction ignores trigger(), so it has to be enabled first.
            action->setEnabled(true);
            openOne(main, command, action);
        }
    }

    void openOne(frmInvMain *main, const MenuCommand &command, QAction *action)
    {
        // A negative time means not measured yet. modal() fills it in if the window opens modally,
        // which is how the check after trigger() knows whether the window was already timed and
        // toured.
        m_windowMs = -1;
        m_clock.start();
        // For a modal window this returns after its steps have run and it has been rejected; for
        // others, with the window still open.
        action->trigger();
        settle();
        QWidget *w = WindowRegistry::existing(command.window, command.copy);
        if (m_windowMs < 0) {
            m_windowMs = elapsed();
            if (w && w->isVisible()) {
                m_inWindow = true;
                windowSteps(w);
                m_inWindow = false;
            } else {
                // The command ran but left no visible window, so the time is that of the command
                // alone.
                print(QStringLiteral("open (no window)"), m_windowMs);
            }
        }
        // Looked up again instead of reusing w, as the steps may have closed and deleted the
        // window.
        if ((w = WindowRegistry::existing(command.window, command.copy))) {
            if (auto *dialog = qobject_cast<QDialog *>(w))
                dialog->reject();
            w->close();
        }
        closeNew(main, {});
        settle();
    }

    // Opens a registered window with properties set, as its callers do ("name:Prop=value,...").
    void openWindow(const QString &request)
    {
        // The name ends at the first colon. In "frmX:Prop=a=b,Other=1" Prop is set to "a=b" and
        // Other to "1": further colons and equals signs belong to the value, while a comma starts
        // the next pair.
        const QString name = request.section(QLatin1Char(':'), 0, 0);
        m_label = request;
        QWidget *w = WindowRegistry::instance(name);
        if (!w) {
            print(QStringLiteral("not registered"), 0);
            return;
        }
        for (const QString &pair :
             request.section(QLatin1Char(':'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            WindowRegistry::setPropertyIfDeclared(
                w, pair.section(QLatin1Char('='), 0, 0).toLatin1().constData(),
                pair.section(QLatin1Char('='), 1));
        m_windowMs = -1;
        m_clock.start();
        // A dialog goes through the modal runner and so gets its time and steps in modal(); any
        // other window is timed and toured here.
        if (qobject_cast<QDialog *>(w)) {
            WindowRegistry::execModal(w);
        } else {
            WindowRegistry::showChild(w);
            settle();
            m_windowMs = elapsed();
            m_inWindow = true;
            windowSteps(w);
            m_inWindow = false;
            w->close();
        }
        settle();
    }

    // Turns off the steps and the timing lines, so what is left is opening and closing each
    // window, followed by one line of counts after each round. A count that keeps rising from
    // round to round points to something not released.
    void roundTrip(frmInvMain *main, int rounds)
    {
        steps = false;
        m_quiet = true;
        for (int round = 1; round <= rounds; ++round) {
            for (const MenuCommand &command : menuCommands()) {
                if (menuCommandFor(command.item) != &command || command.window.isEmpty())
                    continue;
                QAction *action = main->*command.item;
                m_label = action->objectName() + QLatin1Char(' ') + command.window;
                openOne(main, command, action);
            }
            {
                // uordblks is the number of bytes allocated from the heap and not freed, printed
                // in kilobytes: 52,428,800 prints as 51200. Unlike resident memory it leaves out
                // memory the allocator holds free for reuse.
                std::printf("round %d\trss-kb %lld\theap-kb %lld\tconnections %lld\tprepared "
                            "%d\twidgets %lld\n",
                            round, residentKb(), qlonglong(mallinfo2().uordblks / 1024),
                            qlonglong(QSqlDatabase::connectionNames().size()),
                            session().connection().preparedStatements(),
                            qlonglong(QApplication::allWidgets().size()));
                std::fflush(stdout);
            }
        }
    }

private:
    double elapsed() const { return double(m_clock.nsecsElapsed()) / 1e6; }

    void print(const QString &step, double ms)
    {
        if (m_quiet)
            return;
        std::printf("%s\t%s\t%.0f\n", qPrintable(m_label), qPrintable(step), ms);
        std::fflush(stdout);
    }

    // Times one step: what it opened modally counts until that was shown.
    void step(const QString &name, const std::function<void()> &work)
    {
        // What is open now is noted so that closeNew() can close what the step adds and leave the
        // rest alone.
        const QWidgetList before = QApplication::topLevelWidgets();
        const QList<QMdiSubWindow *> children = mdiChildren();
        // Cleared so that a step opening no dialog does not report the one before it.
        m_opened.clear();
        m_stepMs = -1;
        m_clock.start();
        work();
        settle();
        // If the lookup was shown after 40 ms and work() returned after 55, this prints 40:
        // backing out of the dialog is not what the user waits for. Without a dialog the time runs
        // until things have settled. If a step opens several dialogs, the last one counts.
        const double ms = m_stepMs >= 0 ? m_stepMs : elapsed();
        print(name + (m_opened.isEmpty() ? QString() : QStringLiteral(" -> ") + m_opened), ms);
        closeNew(nullptr, before, children);
    }

    static QList<QMdiSubWindow *> mdiChildren()
    {
        QMdiArea *area = WindowRegistry::mdiArea();
        return area ? area->subWindowList() : QList<QMdiSubWindow *>{};
    }

    // Closes what a step opened besides its window.
    void closeNew(frmInvMain *, const QWidgetList &before,
                  const QList<QMdiSubWindow *> &children = {})
    {
        if (before.isEmpty())
            return;
        // Spares the windows open before the step and the one being toured, whose remaining steps
        // still need it.
        for (QMdiSubWindow *sub : mdiChildren())
            if (!children.contains(sub) && sub != m_window)
                sub->close();
        // Qt lists hidden top-level widgets too, hence the test for visibility.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (!before.contains(top) && top->isVisible() && top != m_window)
                top->close();
        settle();
    }

    // Runs the steps in a fixed order: lookups, list boxes, search boxes, options, "Include"
    // boxes, then Refresh and Edit. Each works on the state the earlier ones left.
    void windowSteps(QWidget *w)
    {
        print(QStringLiteral("open"), m_windowMs);
        // Becomes null when the window is deleted. The loops below hold plain pointers to its
        // children, which die with it, so each loop tests this first.
        QPointer<QWidget> window(w);
        m_window = w;
        if (!shotDir.isEmpty()) {
            QScreen *screen = QGuiApplication::primaryScreen();
            // Window 0 is the whole screen. The file is named after the label up to its first
            // space, which for a menu command is the action's object name.
            screen->grabWindow(0).save(
                QDir(shotDir).filePath(m_label.section(' ', 0, 0) + QStringLiteral(".png")));
        }
        if (!steps)
            return;
        // "..." buttons: the lookup behind each, with an empty and a one-letter search in the
        // box beside it.
        const auto buttons = w->findChildren<QAbstractButton *>();
        for (QAbstractButton *button : buttons) {
            if (!window || !button->isVisible() || !button->isEnabled() ||
                plain(button->text()) != QLatin1String("..."))
                continue;
            // May be null when no box lies beside the button; the lookup is then still clicked
            // twice, with nothing typed.
            QLineEdit *edit = besideOf(w, button);
            for (const QString &text : {QString(), QStringLiteral("A")}) {
                if (!window)
                    break;
                if (edit)
                    edit->setText(text);
                step(QStringLiteral("lookup %1 '%2'").arg(button->objectName(), text),
                     [button] { button->click(); });
            }
        }
        int combos = 0;
        // The counter comes last in the condition, so hidden, disabled and single-entry boxes do
        // not use up the limit of four.
        for (QComboBox *combo : w->findChildren<QComboBox *>()) {
            if (!window || !combo->isVisible() || !combo->isEnabled() || combo->count() < 2 ||
                ++combos > 4)
                continue;
            // Picks an entry other than the current one, so that the choice is a change: from 1 it
            // goes to 0, from 0, 3 or no selection to 1.
            const int index = combo->currentIndex() == 1 ? 0 : 1;
            step(QStringLiteral("choose %1 '%2'").arg(combo->objectName(), combo->itemText(index)),
                 [combo, index] {
                     combo->setCurrentIndex(index);
                     // Qt emits activated() when a user chooses, not on setCurrentIndex(), so it
                     // is sent by hand for the handlers that listen to it.
                     Q_EMIT combo->activated(index);
                 });
        }
        // A search box: a letter and Enter.
        for (QLineEdit *edit : w->findChildren<QLineEdit *>()) {
            if (!window || !edit->isVisible() || !edit->isEnabled() ||
                !edit->objectName().contains(QLatin1String("Search"), Qt::CaseInsensitive))
                continue;
            step(QStringLiteral("search %1 'A'").arg(edit->objectName()), [edit] {
                edit->setFocus();
                edit->setText(QStringLiteral("A"));
                // A real key event, so that handlers of the key and of returnPressed() both run.
                QTest::keyClick(edit, Qt::Key_Return);
            });
        }
        int radios = 0;
        // A button already checked is passed over, as clicking it would change nothing. The limit
        // of four works as for the list boxes.
        for (QRadioButton *radio : w->findChildren<QRadioButton *>()) {
            if (!window || !radio->isVisible() || !radio->isEnabled() || radio->isChecked() ||
                ++radios > 4)
                continue;
            step(QStringLiteral("option %1").arg(plain(radio->text())),
                 [radio] { radio->click(); });
        }
        // "Include ..." boxes widen a list: ticked and cleared again, hidden ones too (a switch
        // shows them at some hospitals).
        for (QCheckBox *box : w->findChildren<QCheckBox *>()) {
            if (!window || !box->isEnabled() ||
                !box->objectName().startsWith(QLatin1String("chkInclude")))
                continue;
            // Two clicks bring the box back to its first state. The name is built before the
            // click, so an unticked box prints "tick" and then "clear".
            for (int i = 0; i < 2 && window; ++i)
                step(QStringLiteral("%1 %2").arg(box->isChecked() ? QLatin1String("clear")
                                                                  : QLatin1String("tick"),
                                                 box->objectName()),
                     [box] { box->click(); });
        }
        for (const char *caption : {"Refresh", "Edit"}) {
            if (!window)
                break;
            // Searched anew for each caption, since the steps before may have shown, hidden or
            // enabled buttons. The first match is pressed and the others are left.
            for (QAbstractButton *button : w->findChildren<QAbstractButton *>()) {
                if (button->isVisible() && button->isEnabled() &&
                    plain(button->text()).compare(QLatin1String(caption), Qt::CaseInsensitive) ==
                        0) {
                    step(QStringLiteral("%1 %2").arg(QLatin1String(caption), button->objectName()),
                         [button] { button->click(); });
                    break;
                }
            }
        }
        // The window may be deleted after this, so no pointer to it is kept.
        m_window = nullptr;
    }

    // The text box left of a button on its row, where a lookup's search text is typed.
    static QLineEdit *besideOf(QWidget *w, QAbstractButton *button)
    {
        // The middle of the button's left edge, in the window's coordinates, so that boxes inside
        // other containers can be compared with it.
        const QPoint at = button->mapTo(w, QPoint(0, button->height() / 2));
        QLineEdit *best = nullptr;
        int bestGap = 1 << 30;
        for (QLineEdit *edit : w->findChildren<QLineEdit *>()) {
            if (!edit->isVisible() || edit->isReadOnly())
                continue;
            const QRect r(edit->mapTo(w, QPoint(0, 0)), edit->size());
            // The box must cross the height of the button's middle and end left of it, with up to
            // 2 pixels of overlap allowed.
            if (at.y() < r.top() || at.y() > r.bottom() || r.right() > at.x() + 2)
                continue;
            // The nearest box wins: with the button at x 300, a box ending at 296 has gap 4 and
            // beats one ending at 180 with gap 120.
            const int gap = at.x() - r.right();
            if (gap < bestGap) {
                bestGap = gap;
                best = edit;
            }
        }
        return best;
    }

    // Shared by windows and steps. Each step restarts it, so a window's time has to be saved in
    // m_windowMs before its steps begin.
    QElapsedTimer m_clock;
    QString m_label;
    QString m_opened;
    double m_windowMs = -1;
    double m_stepMs = -1;
    // True while windowSteps() runs; modal() then takes a new dialog for the result of a step.
    bool m_inWindow = false;
    bool m_quiet = false;
    QWidget *m_window = nullptr;
};

} // namespace

int main(int argc, char **argv)
{
    // With TZ unset, glibc checks /etc/localtime again on time conversions; naming the file avoids
    // that and keeps the same zone. A TZ already set is respected.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ZevororozTour"));
    QApplication::setApplicationName(QStringLiteral("Zevororoz"));
    // As the program: its waits for another workstation shown, its statements run so.
    DatabaseWait::showWaits();

    QCommandLineParser options;
    options.addHelpOption();
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("Connection setting."),
                                QStringLiteral("setting"));
    const QCommandLineOption only(QStringLiteral("only"),
                                  QStringLiteral("Menu items and windows matching."),
                                  QStringLiteral("regex"));
    const QCommandLineOption rounds(QStringLiteral("rounds"),
                                    QStringLiteral("Open and close every window N times."),
                                    QStringLiteral("N"));
    const QCommandLineOption shot(QStringLiteral("shot"),
                                  QStringLiteral("Save the screen as each window opens."),
                                  QStringLiteral("folder"));
    const QCommandLineOption open(QStringLiteral("open"),
                                  QStringLiteral("Open this window instead (name:Prop=value,...)."),
                                  QStringLiteral("window"));
    const QCommandLineOption documents(
        QStringLiteral("documents"),
        QStringLiteral("Make, reopen and save each kind of document instead, --rounds times."));
    options.addOptions({db, only, rounds, shot, open, documents});
    options.process(app);

    QTemporaryDir settingsDir;
    // Settings and the copy lock go to a temporary folder, so a tour neither reads nor changes
    // those of the user. Both are set before the program starts, and settingsDir must live as long
    // as they are used.
    SettingsStore::useFile(settingsDir.filePath(QStringLiteral("settings.ini")));
    frmInvMain::setCopyLockFile(settingsDir.filePath(QStringLiteral("copy.lock")));
    BackOut answers;
    // The responder is handed over by address, so `answers` has to outlive every box shown.
    Msg::setResponder(&answers);
    registerProgram();
    // The report files lie beside the program, not beside this tool.
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(
        QStringLiteral("../src/app"));
    // Without a Reports folder there, the program folder is left as it is. canonicalPath() takes
    // the ".." out of the path.
    if (QDir(program).exists(QStringLiteral("Reports")))
        setProgramFolder(QDir(program).canonicalPath());

    Tour tour;
    tour.shotDir = options.value(shot);
    // Has to be in place before Main(), because the login is answered through this handler; it
    // also holds a reference to `tour`.
    ModalRunner::setHandler([&tour](QDialog &dialog) { return tour.modal(dialog); });
    const QString setting = options.value(db);
    Main([setting](clsCurrentUser &user) {
        user.setConnectionSetting(setting);
        user.onConnect = [](Connection &conn) { prepareDatabase(conn, false); };
    });
    auto *main = qobject_cast<frmInvMain *>(WindowRegistry::existing(QStringLiteral("frmInvMain")));
    // No main window is registered when the login or the start failed.
    if (!main) {
        std::fprintf(stderr, "zev-tour: the program did not start\n");
        return 1;
    }
    main->showNormal();
    main->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    settle();
    if (options.isSet(documents)) {
        // One round unless --rounds says otherwise. Status 2 stands for faults found, while 1
        // means the program did not start.
        const int faults = tour::documentRounds(
            *main, options.isSet(rounds) ? options.value(rounds).toInt() : 1);
        std::fflush(stdout);
        std::_Exit(faults == 0 ? 0 : 2);
    }
    if (options.isSet(rounds)) {
        tour.roundTrip(main, options.value(rounds).toInt());
        // Ends at once: a heap profiler then sees what the rounds left as not freed.
        std::fflush(stdout);
        // _Exit() runs no destructors and does not flush stdio, hence the fflush() before it.
        std::_Exit(0);
    }
    if (options.isSet(open)) {
        // --open may be given several times; the windows are opened in that order.
        for (const QString &request : options.values(open))
            tour.openWindow(request);
    } else {
        // Without --only the pattern is empty and matches each label.
        tour.run(main, QRegularExpression(options.value(only)));
    }
    // Done while the application object and the responder still exist; both go when main()
    // returns.
    resetProgramState();
    return 0;
}
