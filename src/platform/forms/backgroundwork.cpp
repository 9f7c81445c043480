#include "platform/forms/backgroundwork.h"

#include "platform/db/connection.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMutex>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <atomic>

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

void runOnWorker(State &state, const QString &setting, const std::function<void(Progress &)> &work)
{
    std::unique_ptr<Connection> conn;
    try {
        conn = Connection::open(setting);
        conn->allowInterrupt();
        conn->BeginTrans();
        Progress progress(state, *conn);
        setWorker(state, conn.get());
        progress.check();
        work(progress);
        // A cancel that came too late to stop the last statement still undoes the work.
        progress.check();
        // The end of the transaction is never interrupted.
        setWorker(state, nullptr);
        conn->CommitTrans();
    } catch (...) {
        setWorker(state, nullptr);
        state.failure = std::current_exception();
        if (conn) {
            try {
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
            QWidget *parent)
{
    State state;
    state.step = title;
    const QString setting = origin.setting();
    QThread *thread =
        QThread::create([&state, &setting, &work] { runOnWorker(state, setting, work); });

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
