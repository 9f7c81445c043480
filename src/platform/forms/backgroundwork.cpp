#include "platform/forms/backgroundwork.h"

#include "platform/db/connection.h"
#include "platform/db/sqlitehandle.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMutex>
#include <QPointer>
#include <QProgressDialog>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <atomic>
#include <memory>

#include <sqlite3.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace BackgroundWork
{

// Shared by the worker and the GUI thread; the texts and figures under the mutex.
struct State {
    explicit State(std::atomic<bool> &cancelFlag) : cancelled(cancelFlag) {}
    QMutex mutex;
    QString step;
    qint64 done = 0;
    qint64 total = 0;
    // The worker's connection while it may be interrupted.
    Connection *worker = nullptr;
    // Quit once the work has finished.
    QEventLoop *loop = nullptr;
    std::exception_ptr failure;
    // The worker's own flag: its connection's waits for a lock give up on it.
    std::atomic<bool> &cancelled;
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

// Keeps the dialog of work that must run to its end up: Escape and the window's close do
// nothing.
class KeptOpen : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel))
            return true;
        return QObject::eventFilter(watched, event);
    }
};

void setWorker(State &state, Connection *conn)
{
    QMutexLocker lock(&state.mutex);
    state.worker = conn;
}

// A thread that lives on between runs and owns its connection: Qt's connections may only be
// used on the thread that made them. It runs one job at a time.
class Worker
{
public:
    Worker() : m_thread(QThread::create([this] { serve(); })) { m_thread->start(); }
    ~Worker()
    {
        {
            QMutexLocker lock(&m_mutex);
            m_stop = true;
        }
        m_wake.wakeAll();
        m_thread->wait();
        delete m_thread;
    }
    Worker(const Worker &) = delete;
    Worker &operator=(const Worker &) = delete;

    void start(std::function<void()> job)
    {
        QMutexLocker lock(&m_mutex);
        m_job = std::move(job);
        m_busy = true;
        m_wake.wakeAll();
    }
    // Whether the job has ended, waiting at most `deadline` for it.
    bool wait(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever))
    {
        QMutexLocker lock(&m_mutex);
        while (m_busy) {
            if (!m_idle.wait(&m_mutex, deadline))
                return !m_busy;
        }
        return true;
    }

    // Used by the jobs, on the worker's thread only.
    std::unique_ptr<Connection> conn;
    // The command timeout the connection was opened with: a run may change it for itself.
    int timeout = 0;
    // Set by the GUI thread while a job runs; reset before each.
    std::atomic<bool> cancelled{false};

private:
    void serve()
    {
        const sqlitedb::GiveUpWaits giveUp(cancelled);
        QMutexLocker lock(&m_mutex);
        for (;;) {
            if (m_job) {
                const std::function<void()> job = std::move(m_job);
                m_job = nullptr;
                lock.unlock();
                job();
                lock.relock();
                m_busy = false;
                m_idle.wakeAll();
            } else if (m_stop) {
                break;
            } else {
                m_wake.wait(&m_mutex);
            }
        }
        lock.unlock();
        // Closed on the thread that opened it.
        conn.reset();
    }

    QThread *m_thread;
    QMutex m_mutex;
    QWaitCondition m_wake;
    QWaitCondition m_idle;
    std::function<void()> m_job;
    bool m_busy = false;
    bool m_stop = false;
};

// The worker kept for the next run, and whether a run uses it now (GUI thread only).
Worker *keptWorker = nullptr;
bool keptInUse = false;

// One consistent view of the data that takes no write lock on SQLite; a write would take it
// after all, so it is refused there as PostgreSQL refuses it (until the run has ended: the
// connection serves the next run too).
void beginReading(Connection &conn)
{
    if (conn.isPostgres()) {
        conn.execute(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    } else {
        conn.execute(QStringLiteral("PRAGMA query_only = ON"));
        conn.execute(QStringLiteral("BEGIN DEFERRED"));
    }
}

void endReading(Connection &conn, bool commit)
{
    if (commit)
        conn.execute(QStringLiteral("COMMIT"));
    else
        conn.database().exec(QStringLiteral("ROLLBACK"));
}

// Whether the connection is out of any transaction and may write again. A ROLLBACK fails on
// SQLite when an interrupted write has already rolled back, so the engine is asked.
bool readyForNextRun(Connection &conn, Access access)
{
    try {
        if (conn.transactionDepth() != 0)
            return false;
        if (conn.isPostgres())
            return true;
        if (access == Access::ReadsOnly)
            conn.execute(QStringLiteral("PRAGMA query_only = OFF"));
        sqlite3 *h = sqlitedb::handle(conn.database());
        return h && sqlite3_get_autocommit(h) != 0;
    } catch (...) {
        return false;
    }
}

void openConnection(Worker &w, const QString &setting)
{
    w.conn.reset();
    w.conn = Connection::open(setting);
    w.conn->allowInterrupt();
    w.timeout = w.conn->commandTimeout();
}

void runOnWorker(Worker &w, State &state, const QString &setting, Access access,
                 const std::function<void(Progress &)> &work)
{
    try {
        const bool kept = w.conn && w.conn->setting() == setting;
        if (!kept)
            openConnection(w, setting);
        // Interruptible from here: beginning a write transaction may wait for another's lock.
        setWorker(state, w.conn.get());
        const auto begin = [&] {
            Progress(state, *w.conn).check();
            // The timeout a run before set for itself.
            w.conn->setCommandTimeout(w.timeout);
            if (access == Access::ReadsOnly)
                beginReading(*w.conn);
            else if (access == Access::Writes)
                w.conn->BeginTrans();
        };
        try {
            begin();
        } catch (const DbError &) {
            // A kept server session may have been ended meanwhile (a restart, an idle timeout):
            // its first statement fails, and a new session serves.
            if (!kept || !w.conn->isPostgres() || state.cancelled)
                throw;
            setWorker(state, nullptr);
            openConnection(w, setting);
            setWorker(state, w.conn.get());
            begin();
        }
        Progress progress(state, *w.conn);
        work(progress);
        // A cancel that came too late to stop the last statement still undoes the work (work
        // in chunks has committed it already).
        if (access != Access::CommitsInChunks)
            progress.check();
        // The end of the transaction is never interrupted.
        setWorker(state, nullptr);
        if (access == Access::ReadsOnly)
            endReading(*w.conn, true);
        else if (access == Access::Writes)
            w.conn->CommitTrans();
    } catch (...) {
        setWorker(state, nullptr);
        state.failure = std::current_exception();
        if (w.conn) {
            try {
                if (access == Access::ReadsOnly)
                    endReading(*w.conn, false);
                else
                    w.conn->rollbackAll();
            } catch (...) {
                w.conn.reset();
            }
        }
    }
    // Closing the connection ends what it holds all the same; the next run opens a new one.
    if (w.conn && !readyForNextRun(*w.conn, access))
        w.conn.reset();
    QMutexLocker lock(&state.mutex);
    state.finished = true;
    if (state.loop)
        QMetaObject::invokeMethod(state.loop, &QEventLoop::quit, Qt::QueuedConnection);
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

void closeConnection()
{
    // A run further up the GUI thread's stack still uses it: it is closed when that one ends.
    Worker *const worker = keptWorker;
    keptWorker = nullptr;
    if (!keptInUse)
        delete worker;
}

Outcome run(Connection &origin, const QString &title, const std::function<void(Progress &)> &work,
            QWidget *parent, Access access, bool cancellable)
{
    // A run started from the event loop of another (a timer, a second window) gets a worker and
    // connection of its own, given up after it.
    std::unique_ptr<Worker> own;
    Worker *worker = keptWorker;
    if (!worker) {
        static const bool closedAtExit = [] {
            qAddPostRoutine(closeConnection);
            return true;
        }();
        Q_UNUSED(closedAtExit);
        worker = keptWorker = new Worker;
    } else if (keptInUse) {
        own = std::make_unique<Worker>();
        worker = own.get();
    }
    const bool kept = !own;
    if (kept)
        keptInUse = true;
    struct Release {
        Worker *worker;
        bool kept;
        ~Release()
        {
            if (!kept)
                return;
            keptInUse = false;
            // Closed while this run used it.
            if (worker != keptWorker)
                delete worker;
        }
    } release{worker, kept};

    worker->cancelled = false;
    State state(worker->cancelled);
    state.step = title;
    const QString setting = origin.setting();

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
    if (cancellable) {
        QObject::connect(shown, &QProgressDialog::canceled, shown, [&state, shown, &interrupt] {
            state.cancelled = true;
            shown->setLabelText(QStringLiteral("Cancelling..."));
            shown->setCancelButton(nullptr);
            interrupt();
        });
    } else {
        // Neither a button, Escape nor the title bar's close stops it.
        shown->setCancelButton(nullptr);
        shown->setWindowFlag(Qt::WindowCloseButtonHint, false);
        shown->installEventFilter(new KeptOpen(shown));
    }

    QEventLoop loop;
    state.loop = &loop;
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

    worker->start([worker, &state, &setting, access, &work] {
        runOnWorker(*worker, state, setting, access, work);
    });
    // Quick work ends before anything is shown or any event is handled, as if it ran here.
    if (!worker->wait(QDeadlineTimer(kDialogDelayMs))) {
        dialog->show();
        if (dialogWatcher())
            dialogWatcher()(*dialog);
        tick.start();
        if (!state.finished)
            loop.exec();
    }
    // The loop and the state outlive the job's last touch of them.
    worker->wait();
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
