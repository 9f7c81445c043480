#pragma once

#include "platform/db/connection.h"

#include <QElapsedTimer>
#include <QSet>
#include <QStringList>

#include <functional>
#include <limits>

// Applies the numbered schema files ("001_core.sql", ...) that a database has not had yet, in
// number order, and records each one applied (name and SHA-256 of its text) in tbSchemaFile.
// An existing database is upgraded in place; rows are never dropped by the runner.
//
// When nothing is due the runner only reads, so a workstation whose database login may not
// change tables starts on an up-to-date database. An upgrade holds the database's write lock
// (SQLite) or an advisory lock (PostgreSQL) and reads the applied files again under it, so two
// workstations starting at once apply each file once. A database made before tbSchemaFile
// (tbSchemaVersion, one row per applied file number) is taken over at its next upgrade.
//
// The files are written once for both engines. A few type words are translated:
//   TEXT_CI    case-insensitive text (SQLite TEXT COLLATE NOCASE, PostgreSQL citext)
//   SERIAL_PK  an identity primary key
//   DATETIME   a date and time (PostgreSQL timestamp)
//   BLOB       binary data (PostgreSQL bytea)
// A statement that begins with POSTGRES_ONLY runs on PostgreSQL alone (an index only its
// planner can use), one that begins with SQLITE_ONLY on SQLite alone (data written in a form only
// one engine has). One that begins with EACH_ITEMS runs once for each batch of the items of
// tbInvent, in item order, with :firstItem and :lastItem naming the batch's first and last.
// "REPLACES 085_name.sql" says that the file does the work of that earlier one over: where both
// are due, the earlier one is recorded as applied without being run.
//
// A database in use is upgraded in steps, so that no other workstation waits for more than a
// moment: each statement that changes a table's definition (ALTER, DROP, a trigger) runs in a
// transaction of its own, waiting a moment at most for its table and trying again later; an
// index of a table is built without holding up writes to it (on PostgreSQL concurrently); each
// batch of an EACH_ITEMS statement commits on its own; the other statements between them run
// together in one transaction. Each step is recorded as it commits (tbSchemaStep), so an upgrade
// cut off between steps goes on from there at the next start, and the file is recorded as
// applied once its last step is done. A new database is made in one transaction.
class SchemaRunner
{
public:
    explicit SchemaRunner(Connection &c) : m_c(c) {}

    // Whether the database has no schema of the program at all. Reads only.
    bool isNewDatabase();
    // The files of `folder` (not numbered above `upToNumber`) that the database has not had,
    // in the order they would be applied. Reads only.
    QStringList dueFiles(const QString &folder, int upToNumber = std::numeric_limits<int>::max());
    // The names of the files recorded as applied, in number order (empty for a database not
    // yet taken over from tbSchemaVersion).
    QStringList appliedFiles();

    // Applies the due files of `folder` (a directory or a resource path), each recorded as it
    // is applied; returns how many were applied. `whenNew` runs after them, inside the same
    // lock, when the database had no schema before (the demo data). Throws DbError naming the
    // file on failure, with that file's changes rolled back and the files before it kept. When
    // the database login lacks the rights, the error says which files are due and that an
    // administrator must start the program once.
    int upgrade(const QString &folder, int upToNumber = std::numeric_limits<int>::max(),
                const std::function<void()> &whenNew = {});

    // Runs a script of statements (a fixture, a schema file) in the caller's transaction. A
    // statement that begins with POSTGRES_ONLY or SQLITE_ONLY runs on that engine alone.
    void runScript(const QString &script);

    // The engine-specific form of a portable script.
    QString translate(const QString &script) const;
    // Splits a script into statements at semicolons outside literals and comments as `engine`
    // reads them, comments blanked; a CREATE TRIGGER runs on to the semicolon after its END.
    // Throws DbError when a literal or comment does not end.
    static QStringList splitStatements(const QString &script, Connection::Engine engine);

private:
    struct File;
    struct Applied;
    class SessionLock;
    // The statements of a script this engine runs, their engine's mark taken off.
    QStringList engineStatements(const QString &script) const;
    struct Step;
    // Applies a file to a database in use, step by step (see above); false when another
    // workstation recorded it meanwhile.
    bool applyInSteps(const File &f);
    // Runs the body of an EACH_ITEMS statement for the next batch of items after `after` (empty:
    // from the first); gives the batch's last item, empty when no item was left.
    QString runItemBatch(const QString &statement, const QString &after);
    // PostgreSQL, outside a transaction: builds an index without holding up writes to its table.
    void buildIndexConcurrently(const QString &name, const QString &statement);
    void yieldToWorkstations();
    void recordApplied(const File &f, const QVariant &on);
    static QList<File> readFiles(const QString &folder);
    Applied readApplied();
    void prepareDatabase(const Applied &applied, const QList<File> &files);

    Connection &m_c;
    // The due files that a later due file does the work of over (REPLACES): recorded, not run.
    QSet<QString> m_replaced;
    // Since the upgrade of a SQLite database last left other workstations a moment to write.
    QElapsedTimer m_sinceYield;
};
