#include "platform/forms/backgroundwork.h"

#include "platform/db/connection.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutex>
#include <QPointer>
#include <QProgressDialog>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <iterator>

#include <sqlite3.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace BackgroundWork
{

// Shared by the worker and the GUI thread; the texts and figures under the mutex.
struct State {
    QMutex mutex;
    QString step;
    qint64 done = 0;
    qint64 total = 0;
    // The worker's connection while it may be interrupted.
    Connection *worker = nullptr;
    std::exception_ptr failure;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
};

namespace
{

#ifdef __GLIBC__
// Before any thread starts: the workers allocate from the main heap too. An arena of a thread's
// own grows a page at a time, and reading a hospital location's list into one took twice as
// long as on the GUI thread.
const int kOneArena = mallopt(M_ARENA_MAX, 1);
#endif

// Work shorter than this shows no dialog at all.
constexpr int kDialogDelayMs = 400;

std::function<void(QWidget &)> &dialogWatcher()
{
    static std::function<void(QWidget &)> watcher;
    return watcher;
}

void setWorker(State &state, Connection *conn)
{
    QMutexLocker lock(&state.mutex);
    state.worker = conn;
}

// SQLite's busy timeout sleeps on through an interrupt until the lock is free or the time is up:
// the worker's connection waits alike but gives up as soon as its run is cancelled.
struct BusyWait {
    const std::atomic<bool> &cancelled;
    qint64 limitMs;
    QElapsedTimer since;
};

int waitWhileBusy(void *data, int count)
{
    auto &wait = *static_cast<BusyWait *>(data);
    if (wait.cancelled)
        return 0;
    if (count == 0)
        wait.since.start();
    static constexpr int kDelaysMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const int delay = count < int(std::size(kDelaysMs)) ? kDelaysMs[count] : 100;
    const qint64 waited = wait.since.elapsed();
    if (waited >= wait.limitMs)
        return 0;
    sqlite3_sleep(int(qMin<qint64>(delay, wait.limitMs - waited)));
    return wait.cancelled ? 0 : 1;
}

sqlite3 *sqliteHandle(Connection &conn)
{
    const QVariant v = conn.database().driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(v.constData());
    return nullptr;
}

// One consistent view of the data that takes no write lock on SQLite; a write would take it
// after all, so it is refused there as PostgreSQL refuses it. The connection is closed after
// the run, its setting with it.
void beginReading(Connection &conn)
{
    if (conn.isPostgres()) {
        conn.execute(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    } else {
        conn.execute(QStringLiteral("PRAGMA query_only = ON"));
        conn.execute(QStringLiteral("BEGIN DEFERRED"));
    }
}

void runOnWorker(State &state, const QString &setting, Access access,
                 const std::function<void(Progress &)> &work)
{
    std::unique_ptr<Connection> conn;
    BusyWait busy{state.cancelled, 0, {}};
    bool reading = false;
    try {
        conn = Connection::open(setting);
        conn->allowInterrupt();
        if (sqlite3 *h = conn->isPostgres() ? nullptr : sqliteHandle(*conn)) {
            busy.limitMs = qint64(qMax(0, conn->commandTimeout())) * 1000;
            sqlite3_busy_handler(h, waitWhileBusy, &busy);
        }
        Progress progress(state, *conn);
        // Interruptible from here: beginning a write transaction may wait for another's lock.
        setWorker(state, conn.get());
        progress.check();
        if (access == Access::ReadsOnly) {
            beginReading(*conn);
            reading = true;
        } else {
            conn->BeginTrans();
        }
        work(progress);
        // A cancel that came too late to stop the last statement still undoes the work.
        progress.check();
        // The end of the transaction is never interrupted.
        setWorker(state, nullptr);
        if (reading)
            conn->execute(QStringLiteral("COMMIT"));
        else
            conn->CommitTrans();
    } catch (...) {
        setWorker(state, nullptr);
        state.failure = std::current_exception();
        if (conn) {
            try {
                if (reading)
                    conn->database().exec(QStringLiteral("ROLLBACK"));
                else
                    conn->rollbackAll();
            } catch (...) {
                // Closing the connection ends the transaction all the same.
            }
        }
    }
    conn.reset();
    state.finished = true;
}

} // namespace

void Progress::step(const QString &what)
{
    QMutexLocker lock(&m_state.mutex);
    m_state.step = what;
}

void Progress::setProgress(qint64 done, qint64 total)
{
    QMutexLocker lock(&m_state.mutex);
    m_state.done = done;
    m_state.total = total;
}

bool Progress::isCancelled() const
{
    return m_state.cancelled;
}

void Progress::check() const
{
    if (m_state.cancelled)
        throw Cancelled();
}

void setDialogWatcher(std::function<void(QWidget &)> watcher)
{
    dialogWatcher() = std::move(watcher);
}

Outcome run(Connection &origin, const QString &title, const std::function<void(Progress &)> &work,
            QWidget *parent, Access access)
{
    State state;
    state.step = title;
    const QString setting = origin.setting();
    QThread *thread = QThread::create(
        [&state, &setting, access, &work] { runOnWorker(state, setting, access, work); });

    // Parented for its modality; the parent may be deleted while the loop below runs (that loop
    // may be the one to carry out its deferred deletion), and takes the dialog along.
    const QPointer<QProgressDialog> dialog =
        new QProgressDialog(title, QStringLiteral("Cancel"), 0, 0, parent);
    dialog->setWindowTitle(title);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumWidth(360);
    dialog->setMinimumDuration(0);

    // Asked again while the work runs: a statement started just after a request would miss it.
    const auto interrupt = [&state, &origin] {
        QMutexLocker lock(&state.mutex);
        if (state.worker) {
            try {
                origin.interrupt(*state.worker);
            } catch (const std::exception &) {
                // The flag stops the work at its next check all the same.
            }
        }
    };
    QProgressDialog *shown = dialog;
    QObject::connect(shown, &QProgressDialog::canceled, shown, [&state, shown, &interrupt] {
        state.cancelled = true;
        shown->setLabelText(QStringLiteral("Cancelling..."));
        shown->setCancelButton(nullptr);
        interrupt();
    });

    QEventLoop loop;
    QTimer tick;
    tick.setInterval(50);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (state.finished) {
            loop.quit();
            return;
        }
        if (state.cancelled) {
            interrupt();
            return;
        }
        if (!dialog)
            return;
        QMutexLocker lock(&state.mutex);
        if (dialog->labelText() != state.step)
            dialog->setLabelText(state.step);
        const int total = int(qMin<qint64>(state.total, 1 << 30));
        if (dialog->maximum() != total)
            dialog->setRange(0, total);
        if (total > 0)
            dialog->setValue(int(qMin<qint64>(state.done, total)));
    });
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);

    thread->start();
    // Quick work ends before anything is shown or any event is handled, as if it ran here.
    thread->wait(QDeadlineTimer(kDialogDelayMs));
    if (!state.finished) {
        dialog->show();
        if (dialogWatcher())
            dialogWatcher()(*dialog);
        tick.start();
        if (!state.finished)
            loop.exec();
    }
    thread->wait();
    delete thread;
    tick.stop();
    delete dialog.data();

    if (state.failure) {
        if (state.cancelled)
            return Outcome::Cancelled;
        std::rethrow_exception(state.failure);
    }
    // A cancel that came after the commit is too late: the work is done.
    return Outcome::Done;
}

} // namespace BackgroundWork
