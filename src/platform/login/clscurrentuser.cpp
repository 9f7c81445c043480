/*
 * Opens the database connection, logs a user in over it and keeps who that user is. ShowMain
 * starts the opening on another thread, builds the dialog meanwhile and joins the opening in
 * connect before the dialog runs; the dialog's OK then calls Login, which fills the user's
 * members. g_program points to the owning instance that logged in first, and the constructor
 * copies later instances from it. Both disconnect and the destructor clear that pointer, so
 * nothing is copied from an instance that is gone.
 */
#include "platform/login/clscurrentuser.h"

#include "platform/db/backgroundopen.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/modalrunner.h"
#include "platform/login/frmlogin.h"
#include "platform/login/passwords.h"
#include "platform/settings/settingsstore.h"

#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStandardPaths>

namespace
{

// Keeps the key and its spacing (group 1) and replaces the value, which is either quoted or runs
// to the next blank: "user=bo password='a b' port=1" becomes "user=bo password=*** port=1".
QString maskPassword(const QString &setting)
{
    QString s = setting;
    static const QRegularExpression re(QStringLiteral("(password\\s*=\\s*)('[^']*'|\\S+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    s.replace(re, QStringLiteral("\\1***"));
    return s;
}

// The instance whose login the program runs on.
clsCurrentUser *g_program = nullptr;

} // namespace

clsCurrentUser::clsCurrentUser()
{
    // While the owner is not logged in, a new instance starts empty and opens a connection of its
    // own when asked.
    if (!g_program || !g_program->Connected || !g_program->m_conn)
        return;
    const clsCurrentUser &p = *g_program;
    m_shared = p.m_conn;
    m_setting = p.m_setting;
    PasswordDeptCode = p.PasswordDeptCode;
    Connected = true;
    connectionstr = p.connectionstr;
    EmployeeCode = p.EmployeeCode;
    Employeename = p.Employeename;
    UserID = p.UserID;
    ServerName = p.ServerName;
    ServerPassword = p.ServerPassword;
    Database = p.Database;
    checkusersettings = p.checkusersettings;
    m_department = p.m_department;
}

clsCurrentUser::~clsCurrentUser()
{
    if (g_program == this)
        g_program = nullptr;
}

QString clsCurrentUser::defaultDatabaseFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("zevororoz.db"));
}

QString clsCurrentUser::connectionSetting() const
{
    if (!m_setting.isEmpty())
        return m_setting;
    const QString configured = SettingsStore::sectionValue(QStringLiteral("Connection"),
                                                           QStringLiteral("Database"), QString())
                                   .trimmed();
    return configured.isEmpty() ? defaultDatabaseFile() : configured;
}

void clsCurrentUser::connect(std::future<std::unique_ptr<Connection>> opening)
{
    // Returning early for an owned or shared connection lets Login call this every time without
    // running onConnect again.
    if (SQLConnection())
        return;
    const QString setting = connectionSetting();
    std::unique_ptr<Connection> conn;
    // An opening under way has run onConnect itself.
    if (opening.valid()) {
        // get waits for the other thread and rethrows here whatever the opening threw, so
        // ShowMain's catch sees it.
        conn = opening.get();
    } else {
        conn = Connection::open(setting);
        if (onConnect)
            onConnect(*conn);
    }
    // The members are set only after the opening and onConnect have succeeded; an exception before
    // this leaves the instance unconnected.
    m_conn = std::move(conn);
    connectionstr = maskPassword(setting);
    ServerName = m_conn->serverName();
    UserID = m_conn->userName();
    ServerPassword.clear();
    Database = m_conn->DefaultDatabase;
}

void clsCurrentUser::disconnect()
{
    if (g_program == this)
        g_program = nullptr;
    m_conn.reset();
    m_shared.reset();
    // The user's members keep their last values, so Connected is what tells whether they count.
    Connected = false;
}

bool clsCurrentUser::isInDepartment(const QString &departmentId) const
{
    // Uses the department read at login; a later change in the table shows only after another
    // login.
    return isOfDepartment(m_department, departmentId);
}

QString clsCurrentUser::ValidateUserID(const QString &employeeCode, bool askPassword)
{
    Connection *conn = SQLConnection();
    const QString id = employeeCode.trimmed();
    if (!conn || id.isEmpty() ||
        conn->scalar(QStringLiteral("SELECT COUNT(*) FROM PASSWORD.tbPasswordMain WHERE "
                                    "EmployeeId = :id"),
                     {{QStringLiteral("id"), id}}, 0)
                .toInt() == 0)
        return QStringLiteral("Unknown user.");
    if (!askPassword)
        return {};
    // Only this user's password passes, whatever the ID box shows.
    frmLogin dialog([conn, id](const QString &, const QString &password) {
        return !findLogin(*conn, id, password).isEOF();
    });
    dialog.setWindowTitle(QStringLiteral("Confirm User"));
    dialog.txtUserID->setText(id);
    // The constructor put the focus on the ID box, which cannot hold it once disabled, so it moves
    // to the password.
    dialog.txtUserID->setEnabled(false);
    dialog.txtPassword->setFocus();
    return ModalRunner::exec(dialog) == QDialog::Accepted ? QString()
                                                          : QStringLiteral("Cancelled.");
}

bool clsCurrentUser::Login(const QString &userId, const QString &password)
{
    connect();
    const Recordset rs = findLogin(*SQLConnection(), userId.trimmed(), password);
    // A refused login returns before any member of the user is changed.
    if (rs.isEOF())
        return false;
    EmployeeCode = rs.text(QStringLiteral("EmployeeId"));
    Employeename = rs.text(QStringLiteral("EmployeeName"));
    checkusersettings = rs.flag(QStringLiteral("IsUserAdmin"));
    m_department = rs.value(QStringLiteral("DepartmentID"));
    Connected = true;
    // An instance that merely shares the connection has no m_conn and so cannot become the
    // program's.
    if (!g_program && m_conn)
        g_program = this;
    return true;
}

void clsCurrentUser::ShowMain()
{
    Connected = false;
    std::future<std::unique_ptr<Connection>> opening;
    if (!SQLConnection())
        opening = dbopen::inBackground(connectionSetting(), onConnect);
    frmLogin dlg([this](const QString &id, const QString &pwd) {
        // The check runs inside a button's slot, and Qt does not support exceptions passing
        // through its signal delivery, so an error is shown here and counts as a refusal.
        try {
            return Login(id, pwd);
        } catch (const AppError &e) {
            Msg::critical(e.text(), QStringLiteral("Login"));
            return false;
        }
    });
    if (whileConnecting)
        whileConnecting();
    try {
        connect(std::move(opening));
        Connection &conn = *SQLConnection();
        // With an empty login table the dialog is never run: the first user is made and logged in
        // directly, and anything short of that disconnects.
        if (onNoUser && !hasLoginUsers(conn)) {
            const std::optional<Credentials> first = onNoUser(conn);
            if (!first || !Login(first->userId, first->password))
                disconnect();
            return;
        }
    } catch (const AppError &e) {
        Msg::critical(e.text(), QStringLiteral("Login"));
        disconnect();
        return;
    }
    if (ModalRunner::exec(dlg) != QDialog::Accepted || !Connected)
        disconnect();
}
