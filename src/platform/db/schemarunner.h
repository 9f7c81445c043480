#pragma once

#include "platform/db/connection.h"

#include <QStringList>

#include <limits>

// Applies the numbered schema files ("001_core.sql", ...) that a database has not had yet, each
// in its own transaction, and records the highest number applied in tbSchemaVersion. An existing
// database is upgraded in place; rows are never dropped by the runner.
//
// The files are written once for both engines. A few type words are translated:
//   TEXT_CI    case-insensitive text (SQLite TEXT COLLATE NOCASE, PostgreSQL citext)
//   SERIAL_PK  an identity primary key
//   DATETIME   a date and time (PostgreSQL timestamp)
//   BLOB       binary data (PostgreSQL bytea)
class SchemaRunner
{
public:
    explicit SchemaRunner(Connection &c) : m_c(c) {}

    // The highest schema number recorded, 0 for a new database.
    int currentVersion();
    // Applies the files in `folder` (a directory or a resource path) whose number is above the
    // current version (and not above `upToVersion`); returns how many were applied. Throws DbError
    // naming the file on failure, with that file's changes rolled back.
    int upgrade(const QString &folder, int upToVersion = std::numeric_limits<int>::max());

    // Runs a script of statements (a fixture, a schema file) in the caller's transaction.
    void runScript(const QString &script);

    // The engine-specific form of a portable script.
    QString translate(const QString &script) const;
    // Splits a script into statements at semicolons outside quotes and comments.
    static QStringList splitStatements(const QString &script);

private:
    void prepareDatabase();

    Connection &m_c;
};
