#include "core/databasesetup.h"

#include "platform/db/schemarunner.h"

#include <QDir>
#include <QFile>

void prepareDatabase(Connection &conn, bool loadDemo)
{
    SchemaRunner runner(conn);
    const bool isNew = runner.currentVersion() == 0;
    runner.upgrade(QStringLiteral(":/schema"));
    if (!isNew || !loadDemo)
        return;
    const QDir demo(QStringLiteral(":/demo"));
    Transaction tx(conn);
    for (const QString &name : demo.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(demo.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("Cannot read the demo data file %1.").arg(name));
        try {
            runner.runScript(QString::fromUtf8(f.readAll()));
        } catch (const DbError &e) {
            throw DbError(QStringLiteral("Demo data file %1: %2").arg(name, e.text()));
        }
    }
    tx.commit();
}
