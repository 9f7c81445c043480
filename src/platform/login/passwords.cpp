/*
 * Adds and looks up users in the login table PASSWORD.tbPasswordMain. findLogin and isSupervisor
 * encipher the typed password and let the database compare it, while checkDepartmentPassword
 * deciphers the stored one and compares here. Department 00 belongs to every department both in
 * departmentLogin's SQL and in isOfDepartment, so a change to that rule must be made in both.
 */
#include "platform/login/passwords.h"

#include "platform/db/connection.h"
#include "platform/login/crypttext.h"

QString encipherPassword(const QString &password)
{
    // Key and initial byte are fixed, so a password gives the same text each time; the equality
    // tests in the queries rely on this.
    return CryptText(QStringLiteral("E"), kCipherKey, password);
}

bool hasLoginUsers(Connection &conn)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM PASSWORD.tbPasswordMain"), {}, 0)
               .toInt() > 0;
}

void addLoginUser(Connection &conn, const LoginUser &user)
{
    // Callers pass the password in plain form; enciphering it beforehand would store it enciphered
    // twice, and findLogin would not match it.
    conn.execute(
        QStringLiteral("INSERT INTO PASSWORD.tbPasswordMain (EmployeeId, EmployeeName, Password, "
                       "DepartmentID, Right_Code1, Right_Code2, IsUserAdmin) "
                       "VALUES (:id, :name, :pwd, :dept, :code1, :code2, :admin)"),
        {{QStringLiteral("id"), user.EmployeeId},
         {QStringLiteral("name"), user.EmployeeName},
         {QStringLiteral("pwd"), encipherPassword(user.Password)},
         {QStringLiteral("dept"), user.DepartmentID},
         {QStringLiteral("code1"), user.Right_Code1},
         {QStringLiteral("code2"), user.Right_Code2},
         {QStringLiteral("admin"), user.IsUserAdmin ? 1 : 0}});
}

// An empty result means an unknown ID or a wrong password, without telling which. Login reads its
// members from these columns.
Recordset findLogin(Connection &conn, const QString &employeeId, const QString &password)
{
    return conn.query(
        QStringLiteral("SELECT EmployeeId, EmployeeName, IsUserAdmin, DepartmentID "
                       "FROM PASSWORD.tbPasswordMain WHERE EmployeeId = :id AND Password = :pwd"),
        {{QStringLiteral("id"), employeeId}, {QStringLiteral("pwd"), encipherPassword(password)}});
}

bool isSupervisor(Connection &conn, const QString &employeeId, const QString &password)
{
    // One row must meet every condition: department 15 or 00, both right codes, the ID and the
    // password.
    const Recordset rs = conn.query(
        QStringLiteral("SELECT EmployeeId FROM PASSWORD.tbPasswordMain "
                       "WHERE DepartmentID IN ('15', '00') AND Right_Code1 = 'A' "
                       "AND Right_Code2 = 'S' AND EmployeeId = :id AND Password = :pwd"),
        {{QStringLiteral("id"), employeeId}, {QStringLiteral("pwd"), encipherPassword(password)}});
    return !rs.isEOF();
}

bool isDepartmentUser(Connection &conn, const QString &employeeId, const QString &departmentId)
{
    return !departmentLogin(conn, employeeId, departmentId).isEOF();
}

bool isOfDepartment(const QVariant &userDepartment, const QString &departmentId)
{
    // A null department, as before any login, belongs to no department.
    if (userDepartment.isNull())
        return false;
    // Department codes compare as the column does, without regard to case.
    const QString d = userDepartment.toString();
    // The rule works one way: a user of 00 passes for "15", but a user of 15 does not pass for
    // "00".
    return d.compare(departmentId, Qt::CaseInsensitive) == 0 || d == QLatin1String("00");
}

Recordset departmentLogin(Connection &conn, const QString &employeeId, const QString &departmentId)
{
    // Takes the stored password along so that checkDepartmentPassword needs no second query.
    return conn.query(QStringLiteral("SELECT EmployeeId, Password FROM PASSWORD.tbPasswordMain "
                                     "WHERE EmployeeId = :id AND DepartmentID IN (:dept, '00')"),
                      {{QStringLiteral("id"), employeeId}, {QStringLiteral("dept"), departmentId}});
}

PasswordCheck checkDepartmentPassword(Connection &conn, const QString &employeeId,
                                      const QString &password, const QString &departmentId)
{
    const Recordset rs = departmentLogin(conn, employeeId, departmentId);
    // A user who exists but belongs to another department also ends here as unknown.
    if (rs.isEOF())
        return PasswordCheck::UnknownUser;
    const QString stored =
        CryptText(QStringLiteral("D"), kCipherKey, rs.text(QStringLiteral("Password")));
    // Letter case does not count: "Abc" is accepted for a stored "ABC".
    return stored.toUpper() == password.toUpper() ? PasswordCheck::Accepted
                                                  : PasswordCheck::WrongPassword;
}
