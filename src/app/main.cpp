#include "app/programsetup.h"
#include "core/databasesetup.h"
#include "core/errorhandling.h"
#include "core/modzevororoz.h"
#include "core/programstate.h"
#include "core/session.h"
#include "platform/forms/databasewait.h"
#include "platform/forms/datetyping.h"
#include "platform/forms/lockedlook.h"
#include "platform/forms/messageservice.h"
#include "reporting/engine/worktables.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char **argv)
{
    // Without TZ the C library reads the zone file again at every local-time conversion, and
    // every date of every list read from SQLite is one; named, the file is read once.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zevororoz"));
    QApplication::setApplicationName(QStringLiteral("Zevororoz"));
    QApplication::setApplicationVersion(QStringLiteral(ZEV_VERSION));

    QCommandLineParser options;
    const QCommandLineOption demo(
        QStringLiteral("demo"),
        QStringLiteral("Load the demo data into a new database (the embedded default database "
                       "gets it without asking)."));
    options.addOption(demo);
    options.process(app);
    const bool demoOption = options.isSet(demo);

    registerProgram();
    DatabaseWait::showWaits();
    DateTyping::install();
    LockedLook::install();

    try {
        Main([demoOption](clsCurrentUser &user) { setUpProgramLogin(user, demoOption); });
    } catch (const AppError &e) {
        Msg::critical(QStringLiteral("Error %1\r\n%2").arg(e.number()).arg(e.text()));
        return 1;
    }
    if (!session().CurrentUser || !session().CurrentUser->Connected)
        return 0;
    const int rc = app.exec();
    // The report rows this run left in the work tables serve nobody once it ends.
    ignoreErrors([] { clearReportWorkTables(session().connection()); });
    resetProgramState();
    return rc;
}
