#include "core/databasesetup.h"

#include "core/firstadministratordialog.h"
#include "platform/db/schemarunner.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/modalrunner.h"
#include "platform/login/crypttext.h"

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
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM PASSWORD.tbPasswordMain"), {}, 0).toInt() >
        0)
        return false;
    conn.execute(
        QStringLiteral("INSERT INTO PASSWORD.tbPasswordMain (EmployeeId, EmployeeName, Password, "
                       "DepartmentID, Right_Code1, Right_Code2, IsUserAdmin) "
                       "VALUES (:id, :name, :pwd, :dept, :code1, :code2, 1)"),
        {{QStringLiteral("id"), userId},
         {QStringLiteral("name"), QStringLiteral("ADMINISTRATOR")},
         {QStringLiteral("pwd"), CryptText(QStringLiteral("E"), kCipherKey, password)},
         {QStringLiteral("dept"), QStringLiteral("00")},
         {QStringLiteral("code1"), QStringLiteral("A")},
         {QStringLiteral("code2"), QStringLiteral("S")}});
    grantEveryFlag(conn, QStringLiteral("tbInvUserSettings"), userId);
    grantEveryFlag(conn, QStringLiteral("tbInvUserSettingsReport"), userId);
    tx.commit();
    return true;
}
