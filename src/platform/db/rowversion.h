#pragma once

#include "platform/base/stalerecord.h"
#include "platform/db/connection.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// Between workstations a save never silently overwrites what another did meanwhile. Every
// document header and master table carries a version (column RowVersion) that every write of
// the record or its lines moves on; a window keeps the version it loaded and hands it to the
// command, which claims the record inside its transaction before writing anything.
namespace rowversion
{

// The column every versioned table carries.
inline const QString &column()
{
    static const QString name = QStringLiteral("RowVersion");
    return name;
}

// A stored record: its table, its key (column name to value: one column, or several for a
// record such as an item at a location) and the name a refusal gives it. A record whose name
// needs the database (a code the user knows by its name) also says how to read it; `name` is
// then what stands when that cannot be read.
struct Record {
    QString table;
    Params key;
    QString name;
    std::function<QString(Connection &)> nameNow = {};
};

// The name a refusal gives the record, as the user knows it now.
QString nameOf(Connection &conn, const Record &record);

// The version stored now; -1 when there is no such record.
qint64 read(Connection &conn, const Record &record);

// Inside the caller's transaction: moves the record's version on by one while it still stands
// at `loaded`, which also takes its row lock until the transaction ends. Throws
// StaleRecordError when another workstation changed, posted or deleted it since (the caller
// then rolls back: nothing is written). Returns the new version.
qint64 claim(Connection &conn, const Record &record, qint64 loaded);

// Inside the caller's transaction: moves the record's version on, whatever it stands at, and so
// takes its row lock, for a command that then re-reads the record's state under that lock
// (posting or closing from a list). False when there is no such record.
bool touch(Connection &conn, const Record &record);

// The one rule of a command on a stored record: claim it when the caller loaded it (`loaded`
// given), else touch it. False: no such record (without a version only; with one, throws).
bool lock(Connection &conn, const Record &record, std::optional<qint64> loaded);

// A document stored as lines alone (no header row), `record` naming its lines: its version is
// the sum of (RowVersion + 1) over them, which a line's write, a line added and a line removed
// all move. readLines gives it (0 when there is no line); claimLines moves every line on and so
// locks them all, refusing as claim does when the sum was not `loaded`; returns the new sum.
qint64 readLines(Connection &conn, const Record &record);
qint64 claimLines(Connection &conn, const Record &record, qint64 loaded);

// A set of rows replaced whole at each save (deleted and written again), `record` naming them:
// its version is the highest version among them, -1 when there is none. claimSet locks the set
// (also while it is empty, so that two first saves do not both write it) and refuses as claim
// does when it does not stand at `loaded` (any version when none is given); it returns the
// version the rows written now carry, which is above every version the set had.
qint64 readSet(Connection &conn, const Record &record);
qint64 claimSet(Connection &conn, const Record &record, std::optional<qint64> loaded);

// Inside the caller's transaction: a lock on the rows of `table` that `key` names, held until
// the transaction ends, whether those rows exist yet or not. SQLite's write lock serves; on
// PostgreSQL it is an advisory lock, which every writer of those rows must take.
void lockKey(Connection &conn, const QString &table, const QString &key);
// The shared side of lockKey: readers that must see the rows stay as read until their own
// transaction ends hold it together, and a lockKey of the same rows waits for every one of them
// (and they for it).
void lockKeyShared(Connection &conn, const QString &table, const QString &key);

// Moves on the version of the rows of `table` that `condition` (SQL with bound `params`)
// selects: for a writer that changes records it did not load, such as a posting that marks an
// order's lines received.
void bump(Connection &conn, const QString &table, const QString &condition,
          const Params &params = {});

} // namespace rowversion
