#pragma once

// What the SQLite side of a connection offers beyond SQL, kept out of connection.h: most of the
// program includes that one and needs none of this.

#include <QtGlobal>

#include <atomic>

struct sqlite3;
class QSqlDatabase;

namespace sqlitedb
{

// The handle under an open SQLite database; null on another engine.
sqlite3 *handle(QSqlDatabase &db);

// A SQLite connection waits for another connection's lock for its command timeout. While one of
// these lives, the waits of the statements this thread runs end as soon as `giveUp` is true
// instead (the statement fails as busy): opening a connection included. One per thread at most.
class GiveUpWaits
{
public:
    explicit GiveUpWaits(const std::atomic<bool> &giveUp);
    ~GiveUpWaits();
    GiveUpWaits(const GiveUpWaits &) = delete;
    GiveUpWaits &operator=(const GiveUpWaits &) = delete;
};

// Told of a statement's wait for another connection's lock, on the thread that waits: at each
// step of the wait (about every tenth of a second) with the milliseconds waited so far, and once
// with -1 when the statement goes on or gives up after a wait. It must not run statements. One
// for the program, set at its start; null for none. On PostgreSQL the application's main thread
// tells it alike of a statement's wait for another session's rows.
using WaitHook = void (*)(qint64 waitedMs);
void setWaitHook(WaitHook hook);

} // namespace sqlitedb
