/*
 * Creates a database per object, fills it through the registered preparation or the source tree's
 * scripts, and removes it again. The constructor settles the setting string first, since the main
 * connection, later second connections and the restricted login's setting all build on it. A
 * preparation must be registered before the objects that should use it are constructed.
 */
#include "support/testdatabase.h"

#include "support/booksaudit.h"

#include "platform/db/schemarunner.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace
{
QAtomicInt counter;

QString pgBase()
{
    return QString::fromLocal8Bit(qgetenv("ZEV_TEST_PG"));
}

// A local static is built on first use, so prepareWith() works even during static initialisation.
TestDatabase::Preparation &preparation()
{
    static TestDatabase::Preparation p;
    return p;
}

void prepareFromSourceTree(Connection &conn, bool demo)
{
    SchemaRunner runner(conn);
    std::function<void()> loadDemo;
    if (demo) {
        loadDemo = [&runner] {
            const QDir dir(QStringLiteral(ZEV_DEMO_DIR));
            // Scripts run in name order, compared as text: 10.sql would come before 2.sql.
            for (const QString &name :
                 dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
                QFile f(dir.filePath(name));
                if (!f.open(QIODevice::ReadOnly))
                    throw DbError(QStringLiteral("Cannot read ") + f.fileName());
                runner.runScript(QString::fromUtf8(f.readAll()));
            }
        };
    }
    runner.upgrade(QStringLiteral(ZEV_SCHEMA_DIR), std::numeric_limits<int>::max(), loadDemo);
}

} // namespace

void TestDatabase::prepareWith(Preparation p)
{
    preparation() = std::move(p);
}

bool TestDatabase::onPostgres()
{
    return qgetenv("ZEV_TEST_ENGINE") == "postgres";
}

TestDatabase::TestDatabase(Content content)
{
    if (onPostgres()) {
        // Process 4711 gets zevtest_4711_0, then zevtest_4711_1. Process id and counter keep
        // parallel test processes apart, and lower case survives PostgreSQL's folding of unquoted
        // names.
        m_pgName = QStringLiteral("zevtest_%1_%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(counter.fetchAndAddRelaxed(1));
        {
            // PostgreSQL cannot drop the database a session is connected to, so this goes through
            // the postgres database. The DROP clears a leftover from an earlier process with the
            // same id.
            auto admin = Connection::open(QStringLiteral("postgresql:") + pgBase() +
                                          QStringLiteral(" dbname=postgres"));
            admin->execute(QStringLiteral("DROP DATABASE IF EXISTS ") + m_pgName);
            admin->execute(QStringLiteral("CREATE DATABASE ") + m_pgName);
        }
        m_setting =
            QStringLiteral("postgresql:") + pgBase() + QStringLiteral(" dbname=") + m_pgName;
    } else {
        m_setting = m_dir.filePath(QStringLiteral("zevororoz.db"));
    }
    m_conn = Connection::open(m_setting);
    if (content != Empty) {
        if (preparation())
            preparation()(*m_conn, content == Demo);
        else
            prepareFromSourceTree(*m_conn, content == Demo);
        booksaudit::install(*m_conn);
    }
}

TestDatabase::~TestDatabase()
{
    m_conn.reset();
    if (!m_pgName.isEmpty()) {
        // An exception leaving a destructor would end the test process, so a failed cleanup is
        // swallowed.
        try {
            auto admin = Connection::open(QStringLiteral("postgresql:") + pgBase() +
                                          QStringLiteral(" dbname=postgres"));
            // FORCE ends sessions still open on the database, which would otherwise block the
            // drop.
            admin->execute(QStringLiteral("DROP DATABASE IF EXISTS ") + m_pgName +
                           QStringLiteral(" WITH (FORCE)"));
            // Must follow the database drop: PostgreSQL refuses to drop a role that still holds
            // privileges there.
            if (!m_pgRole.isEmpty())
                admin->execute(QStringLiteral("DROP ROLE IF EXISTS ") + m_pgRole);
        } catch (...) {
        }
    }
}

QString TestDatabase::rowsOnlySetting()
{
    if (!onPostgres())
        return {};
    if (m_pgRole.isEmpty()) {
        m_pgRole = m_pgName + QStringLiteral("_rows");
        // Roles belong to the server, so one can outlive its database.
        m_conn->execute(QStringLiteral("DROP ROLE IF EXISTS ") + m_pgRole);
        m_conn->execute(QStringLiteral("CREATE ROLE ") + m_pgRole + QStringLiteral(" LOGIN"));
        m_conn->execute(QStringLiteral("GRANT CONNECT ON DATABASE ") + m_pgName +
                        QStringLiteral(" TO ") + m_pgRole);
    }
    // Granted again on each call, so that tables made since are covered.
    const Recordset schemas = m_conn->query(
        QStringLiteral("SELECT nspname FROM pg_namespace WHERE nspname NOT LIKE 'pg\\_%' "
                       "AND nspname <> 'information_schema'"));
    for (Recordset rs = schemas; !rs.isEOF(); rs.MoveNext()) {
        const QString schema =
            QLatin1Char('"') + rs.text(QStringLiteral("nspname")) + QLatin1Char('"');
        m_conn->execute(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(schema, m_pgRole));
        m_conn->execute(
            QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO %2")
                .arg(schema, m_pgRole));
        // Inserts need this where a column default calls nextval.
        m_conn->execute(QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA %1 TO %2")
                            .arg(schema, m_pgRole));
    }
    return m_setting + QStringLiteral(" user=") + m_pgRole;
}
