#pragma once

#include <QString>

#include <exception>
#include <functional>

class Connection;
class QWidget;

// Long database work off the GUI thread: it runs on a worker thread on a connection of its own,
// inside one transaction, while a progress dialog says what it is doing and offers Cancel. The
// window keeps painting and answering meanwhile; only its input waits for the work. The worker
// thread and its connection are kept for the next run: a new server session costs a tenth of a
// second or more on PostgreSQL, and starts with cold caches.
namespace BackgroundWork
{

// Thrown by Progress::check() once the user has cancelled.
class Cancelled : public std::exception
{
public:
    const char *what() const noexcept override { return "cancelled"; }
};

struct State;

// What a piece of work sees of its run: its connection, and where it reports how far it is.
// Used on the worker thread only.
class Progress
{
public:
    explicit Progress(State &state, Connection &conn) : m_state(state), m_conn(conn) {}
    Connection &conn() { return m_conn; }
    // What is being done now, as the dialog shows it.
    void step(const QString &what);
    // How much of the whole is done; a total of 0 shows a busy bar.
    void setProgress(qint64 done, qint64 total);
    bool isCancelled() const;
    // Throws Cancelled once the user has cancelled.
    void check() const;

private:
    State &m_state;
    Connection &m_conn;
};

enum class Outcome { Done, Cancelled };

// Work that only reads says so: it then sees one consistent state of the data without holding
// up other workstations' saves for its whole run (SQLite takes no write lock for it) and may not
// write (PostgreSQL refuses). Work that commits in chunks runs outside any transaction and opens
// one of its own per chunk, so that other workstations' postings wait for one chunk at most; a
// cancel or a failure rolls back only the chunk it interrupts.
enum class Access { Writes, ReadsOnly, CommitsInChunks };

// Runs `work` on the worker's connection to the database of `origin` (which stays with the GUI
// thread), opened anew when the last run's was to another database, could not end its
// transaction or was dropped by the server; a run started while another one runs gets a worker of
// its own. Inside one transaction: committed when the work returns, rolled back when it throws or
// when the user cancels (a statement running then is interrupted). Work that ends within a moment
// returns as if it had run here; longer work shows a modal progress dialog titled `title` with
// its steps and a Cancel button while the window keeps painting. Cancel also ends a wait for
// another connection's lock. Returns Done or Cancelled; a failure of the work is thrown again
// here, on the calling thread, after the rollback. Work that commits in chunks is Done once it
// has returned, and Cancelled when a cancel stopped it, its committed chunks kept either way.
// Work that is not `cancellable` (a save that must be stored whole once begun) shows its dialog
// without Cancel, and runs to its end or its failure.
Outcome run(Connection &origin, const QString &title, const std::function<void(Progress &)> &work,
            QWidget *parent = nullptr, Access access = Access::Writes, bool cancellable = true);

// Closes the connection kept for the next run and ends its thread; the next run opens one
// again. The end of the QApplication does so too.
void closeConnection();

// Called on the GUI thread with each progress dialog once it is shown (tests press its Cancel);
// an empty function removes the watcher.
void setDialogWatcher(std::function<void(QWidget &dialog)> watcher);

} // namespace BackgroundWork
