#pragma once

#include "platform/db/connection.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

// A fresh database for one test, on the engine the environment names:
//   ZEV_TEST_ENGINE=postgres with ZEV_TEST_PG="host=... port=... user=..." uses a new
//   PostgreSQL database (dropped afterwards); anything else a SQLite file in a temporary folder.
class TestDatabase
{
public:
    // Empty: no tables at all; SchemaOnly: the program's tables; Demo: with the demo data.
    enum Content { Empty, SchemaOnly, Demo };

    explicit TestDatabase(Content content = Demo);
    ~TestDatabase();

    Connection &conn() { return *m_conn; }
    // The connection setting, for opening a second connection to the same database.
    const QString &setting() const { return m_setting; }
    static bool onPostgres();

    // How the tables (and, when asked, the demo data) are made: the program's tests use the
    // program's own preparation; without one, the schema and demo files of the source tree are
    // run as the program would run them.
    using Preparation = std::function<void(Connection &, bool demo)>;
    static void prepareWith(Preparation preparation);

    // PostgreSQL only: a database login that may read and write the rows of the tables there
    // are now, and nothing else (it may not create or change tables, schemas or functions).
    // Returns the setting that connects as it; the login is dropped with the database.
    QString rowsOnlySetting();

private:
    QTemporaryDir m_dir;
    QString m_setting;
    QString m_pgName;
    QString m_pgRole;
    std::unique_ptr<Connection> m_conn;
};
