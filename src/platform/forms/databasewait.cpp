#include "platform/forms/databasewait.h"

#include "platform/db/sqlitehandle.h"

#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QStatusBar>
#include <QThread>

namespace
{

// A wait shorter than this passes unseen, as any short save does.
constexpr qint64 kSignAfterMs = 300;
constexpr qint64 kRepaintEveryMs = 250;

void tellMainWindows(const QString &text)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *main = qobject_cast<QMainWindow *>(w);
        if (!main || !main->isVisible())
            continue;
        // The main window's own bar; none is made for the message.
        auto *bar = main->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly);
        if (!bar)
            continue;
        if (text.isEmpty())
            bar->clearMessage();
        else
            bar->showMessage(text);
    }
}

// Painted without handling any event: the windows show what they showed, and no click or timer
// can start other work while the save waits.
void repaintWindows()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->repaint();
}

void onWait(qint64 waitedMs)
{
    // Other threads' waits (work in the background) show their own progress.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    static bool shown = false;
    static qint64 lastRepaint = 0;
    if (waitedMs < 0) {
        if (!shown)
            return;
        shown = false;
        QApplication::restoreOverrideCursor();
        tellMainWindows(QString());
        repaintWindows();
        return;
    }
    if (waitedMs < kSignAfterMs)
        return;
    if (!shown) {
        shown = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        tellMainWindows(DatabaseWait::waitingText());
    } else if (waitedMs - lastRepaint < kRepaintEveryMs)
        return;
    lastRepaint = waitedMs;
    repaintWindows();
}

} // namespace

QString DatabaseWait::waitingText()
{
    return QStringLiteral("Waiting for the database: another save is under way...");
}

void DatabaseWait::showWaits()
{
    sqlitedb::setWaitHook(&onWait);
}
