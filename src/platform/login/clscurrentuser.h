#pragma once

#include "platform/db/connection.h"

#include <QString>
#include <functional>
#include <future>
#include <memory>
#include <optional>

// The login component: shows its own login dialog, opens the database connection the whole
// program works on, and tells who logged in. Users are checked against the login system's
// table PASSWORD.tbPasswordMain, with the password compared in its enciphered form.
//
// The first instance that logs in owns the program's connection. An instance made while it
// is logged in starts as that login: the same open connection and the same user's members,
// without owning the connection (destroying it closes nothing).
class clsCurrentUser
{
public:
    clsCurrentUser();
    ~clsCurrentUser();
    clsCurrentUser(const clsCurrentUser &) = delete;
    clsCurrentUser &operator=(const clsCurrentUser &) = delete;

    // The module's department code in the login system.
    QString PasswordDeptCode;

    // Opens the connection and shows the login dialog until a user is accepted or the dialog
    // is cancelled; Connected tells the outcome. A connection failure is shown and leaves
    // Connected false.
    void ShowMain();
    // The same check without a dialog, for tests and scripts. Opens the connection first when
    // needed (throws DbError when it cannot). Returns whether the user was accepted.
    bool Login(const QString &userId, const QString &password);

    bool Connected = false;
    // The open connection of the whole run; null before a successful login, and for a sharing
    // instance once the owner has closed it.
    Connection *SQLConnection() const { return m_conn ? m_conn.get() : m_shared.lock().get(); }

    // The connection setting with any password masked.
    QString connectionstr;
    QString EmployeeCode;
    QString Employeename;
    // The database user, server and database name (report logon).
    QString UserID;
    QString ServerName;
    QString ServerPassword;
    QString Database;
    // True when the user may administer users.
    bool checkusersettings = false;
    // Confirms that the person at the workstation is the user before a step that needs it.
    // With askPassword the login dialog asks again for that user's password (the user ID shown
    // and fixed; a wrong one is refused and asked again); otherwise the user's login row alone
    // is checked. Empty text when confirmed, else the reason: "Cancelled." or "Unknown user.".
    // A database failure throws DbError.
    QString ValidateUserID(const QString &employeeCode, bool askPassword);
    // Whether the logged-in user belongs to the department (or to 00, any department), as their
    // login row said.
    bool isInDepartment(const QString &departmentId) const;

    // Where to connect; by default the workstation's setting (section "Connection", key
    // "Database"), else the embedded database in the user's data folder.
    void setConnectionSetting(const QString &setting) { m_setting = setting; }
    QString connectionSetting() const;
    static QString defaultDatabaseFile();

    // Runs once on a newly opened connection, before any user is checked (the program uses it
    // to create or upgrade its tables). ShowMain runs it on the thread that opens the
    // connection, so it must touch no window.
    std::function<void(Connection &)> onConnect;
    // Runs on this thread while ShowMain's connection opens on another: work the start needs
    // that touches no database.
    std::function<void()> whileConnecting;

    struct Credentials {
        QString userId;
        QString password;
    };
    // Asked by ShowMain, in place of the login dialog, when the login table holds no user yet
    // (a new database without the demo data): makes the first user and returns how to log in
    // as them, or nothing, which ends the start quietly.
    std::function<std::optional<Credentials>(Connection &)> onNoUser;

private:
    void connect(std::future<std::unique_ptr<Connection>> opening = {});
    void disconnect();

    QString m_setting;
    // The connection this instance opened and owns, or the program's, which it only uses.
    std::shared_ptr<Connection> m_conn;
    std::weak_ptr<Connection> m_shared;
    QVariant m_department;
};
