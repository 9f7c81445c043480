#include "support/testdatabase.h"

#include "core/databasesetup.h"

#include <QAtomicInt>
#include <QCoreApplication>

namespace
{
QAtomicInt counter;

QString pgBase()
{
    return QString::fromLocal8Bit(qgetenv("ZEV_TEST_PG"));
}
} // namespace

bool TestDatabase::onPostgres()
{
    return qgetenv("ZEV_TEST_ENGINE") == "postgres";
}

TestDatabase::TestDatabase(Content content)
{
    if (onPostgres()) {
        m_pgName = QStringLiteral("zevtest_%1_%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(counter.fetchAndAddRelaxed(1));
        {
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
    if (content != Empty)
        prepareDatabase(*m_conn, content == Demo);
}

TestDatabase::~TestDatabase()
{
    m_conn.reset();
    if (!m_pgName.isEmpty()) {
        try {
            auto admin = Connection::open(QStringLiteral("postgresql:") + pgBase() +
                                          QStringLiteral(" dbname=postgres"));
            admin->execute(QStringLiteral("DROP DATABASE IF EXISTS ") + m_pgName +
                           QStringLiteral(" WITH (FORCE)"));
        } catch (...) {
        }
    }
}
