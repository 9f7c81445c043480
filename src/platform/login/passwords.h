#pragma once

#include "platform/db/recordset.h"

#include <QString>

class Connection;

// The login system's rules for its users and their passwords, kept in one place. Users are rows
// of PASSWORD.tbPasswordMain, each password enciphered with the login system's key; department
// 00 has the rights of every department. The functions that read or write the table throw
// DbError when the database fails.

// The longest user ID and password the login system keeps.
constexpr int kUserIdMaxLength = 20;
constexpr int kPasswordMaxLength = 50;

// A password as the login table stores it.
QString encipherPassword(const QString &password);

// Whether the login table holds any user.
bool hasLoginUsers(Connection &conn);

// A new row of the login table; the password is given plain and stored enciphered.
struct LoginUser {
    QString EmployeeId;
    QString EmployeeName;
    QString Password;
    QString DepartmentID;
    QString Right_Code1;
    QString Right_Code2;
    bool IsUserAdmin = false;
};
void addLoginUser(Connection &conn, const LoginUser &user);

// The user's row when ID and password match, the password compared in its stored form (case
// counts): EmployeeId, EmployeeName, IsUserAdmin, DepartmentID. No row otherwise.
Recordset findLogin(Connection &conn, const QString &employeeId, const QString &password);

// True when the ID is a supervisor's (department 15 or 00 with right codes A and S) and the
// password matches in its stored form (case counts).
bool isSupervisor(Connection &conn, const QString &employeeId, const QString &password);

// True when the ID belongs to a user of the department.
bool isDepartmentUser(Connection &conn, const QString &employeeId, const QString &departmentId);
// The same rule for a department already read (NULL: none): department 00 counts as any.
bool isOfDepartment(const QVariant &userDepartment, const QString &departmentId);

// The login row of a user of the department: EmployeeId and the stored Password; no row when the
// ID is unknown or belongs to another department.
Recordset departmentLogin(Connection &conn, const QString &employeeId, const QString &departmentId);

// A department user's check where the password's case does not count: the stored password is
// deciphered and compared with the typed one, both upper-cased.
enum class PasswordCheck { UnknownUser, WrongPassword, Accepted };
PasswordCheck checkDepartmentPassword(Connection &conn, const QString &employeeId,
                                      const QString &password, const QString &departmentId);
