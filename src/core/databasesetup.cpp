#include "core/databasesetup.h"

#include "platform/db/schemarunner.h"

#include <QDir>
#include <QFile>

void prepareDatabase(Connection &conn, bool loadDemo)
{
    SchemaRunner runner(conn);
    std::function<void()> loadDemoData;
    if (loadDemo) {
        loadDemoData = [&runner]() {
            const QDir demo(QStringLiteral(":/demo"));
            for (const QString &name :
                 demo.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
                QFile f(demo.filePath(name));
                if (!f.open(QIODevice::ReadOnly))
                    throw DbError(QStringLiteral("Cannot read the demo data file %1.").arg(name));
                try {
                    runner.runScript(QString::fromUtf8(f.readAll()));
                } catch (const DbError &e) {
                    throw DbError(QStringLiteral("Demo data file %1: %2").arg(name, e.text()));
                }
            }
        };
    }
    // The demo data goes in under the upgrade's lock, so a second workstation starting on the
    // same new database neither loads it again nor finds the tables without it.
    runner.upgrade(QStringLiteral(":/schema"), std::numeric_limits<int>::max(), loadDemoData);
}
