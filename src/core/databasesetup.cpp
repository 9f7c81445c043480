#include "core/databasesetup.h"

#include "platform/db/schemarunner.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/modalrunner.h"
#include "platform/login/firstadministratordialog.h"
#include "platform/login/passwords.h"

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

void setUpProgramLogin(clsCurrentUser &user, bool demoOption)
{
    // The embedded default is the database `./run` makes for trying the program; any other
    // database is a hospital's, and gets the demo data only when asked for.
    const bool demo =
        demoOption || user.connectionSetting() == clsCurrentUser::defaultDatabaseFile();
    user.onConnect = [demo](Connection &conn) { prepareDatabase(conn, demo); };
    user.onNoUser = [](Connection &conn) { return askFirstAdministrator(conn); };
}

std::optional<clsCurrentUser::Credentials> askFirstAdministrator(Connection &conn)
{
    FirstAdministratorDialog dlg;
    if (ModalRunner::exec(dlg) != QDialog::Accepted)
        return std::nullopt;
    if (!createFirstAdministrator(conn, dlg.UserID, dlg.Password)) {
        Msg::information(QStringLiteral("The administrator has been created at another "
                                        "workstation. Please start the program again and log in."),
                         QStringLiteral("Administrator"));
        return std::nullopt;
    }
    return clsCurrentUser::Credentials{dlg.UserID, dlg.Password};
}

namespace
{

// Turns every flag column of a rights table on for the user; the columns are the table's own,
// so a right added by a later schema file is granted too.
void grantEveryFlag(Connection &conn, const QString &table, const QString &userId)
{
    const Params id{{QStringLiteral("id"), userId}};
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE UserID = :id").arg(table), id);
    conn.execute(QStringLiteral("INSERT INTO %1 (UserID) VALUES (:id)").arg(table), id);
    QStringList sets;
    for (const QString &column : conn.columns(table))
        if (column.compare(QLatin1String("UserID"), Qt::CaseInsensitive) != 0 &&
            column.compare(QLatin1String("POSuffix"), Qt::CaseInsensitive) != 0)
            sets << column + QStringLiteral(" = 1");
    conn.execute(QStringLiteral("UPDATE %1 SET %2 WHERE UserID = :id")
                     .arg(table, sets.join(QStringLiteral(", "))),
                 id);
}

} // namespace

bool createFirstAdministrator(Connection &conn, const QString &userId, const QString &password)
{
    Transaction tx(conn);
    if (hasLoginUsers(conn))
        return false;
    addLoginUser(conn, {.EmployeeId = userId,
                        .EmployeeName = QStringLiteral("ADMINISTRATOR"),
                        .Password = password,
                        .DepartmentID = QStringLiteral("00"),
                        .Right_Code1 = QStringLiteral("A"),
                        .Right_Code2 = QStringLiteral("S"),
                        .IsUserAdmin = true});
    grantEveryFlag(conn, QStringLiteral("tbInvUserSettings"), userId);
    grantEveryFlag(conn, QStringLiteral("tbInvUserSettingsReport"), userId);
    tx.commit();
    return true;
}
