#include "core/procedures.h"

#include "platform/db/procedures.h"

namespace
{

const QString kFullName =
    QStringLiteral("LastName || ', ' || FirstName || CASE WHEN MiddleName = '' THEN '' "
                   "ELSE ' ' || MiddleName END");

// One employee by code (active ones only unless `all`), with the name parts and the full name
// the signatory fields show: "LAST, FIRST MIDDLE".
Recordset employeeByCode(Connection &conn, const QString &employeeId, bool all)
{
    return conn.query(
        QStringLiteral("SELECT EmployeeID AS \"Employee ID\", LastName, FirstName, MiddleName, ") +
            kFullName +
            QStringLiteral(" AS \"Employee Name\" FROM tbInvEmployee "
                           "WHERE EmployeeID = :code") +
            (all ? QString() : QStringLiteral(" AND Active = 1")),
        {{QStringLiteral("code"), employeeId.trimmed()}});
}

} // namespace

// Writes one activity-log entry stamped with the server's date and time.
void saveUserLogEntry(Connection &conn, const UserLogEntry &entry)
{
    conn.execute(
        QStringLiteral("INSERT INTO tbInvUserLog (EmployeeCode, Module, Remarks, TransDate) "
                       "VALUES (:code, :module, :remarks, GETDATE())"),
        {{QStringLiteral("code"), entry.EmployeeCode},
         {QStringLiteral("module"), entry.Module},
         {QStringLiteral("remarks"), entry.Remarks}});
}

// An active employee by code: Employee ID, LastName, FirstName, MiddleName, Employee Name.
Recordset searchEmployee(Connection &conn, const QString &employeeId)
{
    return employeeByCode(conn, employeeId, false);
}

// Any employee by code, active or not; same columns.
Recordset searchEmployeeAll(Connection &conn, const QString &employeeId)
{
    return employeeByCode(conn, employeeId, true);
}

// The employee first: a user who is also an employee shows by the employee list's name.
Recordset searchRequisitioner(Connection &conn, const QString &code)
{
    return conn.query(
        QStringLiteral("SELECT \"Employee ID\", \"Employee Name\" FROM (SELECT 0 AS Rank, "
                       "EmployeeID AS \"Employee ID\", ") +
            kFullName +
            QStringLiteral(" AS \"Employee Name\" FROM tbInvEmployee WHERE EmployeeID = :code "
                           "AND Active = 1 UNION ALL SELECT 1, EmployeeId, UPPER(EmployeeName) "
                           "FROM PASSWORD.tbPasswordMain WHERE EmployeeId = :user) r "
                           "ORDER BY Rank LIMIT 1"),
        {{QStringLiteral("code"), code.trimmed()}, {QStringLiteral("user"), code.trimmed()}});
}

// The default receiving (1) or validating (2) officer kept on the hospital row, with their
// full name; no row when none is set or the employee is unknown.
Recordset defaultEmployee(Connection &conn, DefaultOfficer officer)
{
    const QString column = officer == DefaultOfficer::Receiving
                               ? QStringLiteral("ReceivingOfficerID")
                               : QStringLiteral("ValidatingOfficerID");
    return conn.query(QStringLiteral("SELECT e.EmployeeID AS \"Employee ID\", ") + kFullName +
                      QStringLiteral(" AS \"Employee Name\" FROM tbHospitalInfo h "
                                     "JOIN tbInvEmployee e ON e.EmployeeID = h.") +
                      column + QStringLiteral(" LIMIT 1"));
}

namespace
{

QString defaultOfficersSql()
{
    const auto fullName = [](const QString &e) {
        return QStringLiteral("%1.LastName || ', ' || %1.FirstName || CASE WHEN %1.MiddleName = "
                              "'' THEN '' ELSE ' ' || %1.MiddleName END")
            .arg(e);
    };
    return QStringLiteral("SELECT r.EmployeeID AS ReceivingID, ") + fullName(QStringLiteral("r")) +
           QStringLiteral(" AS ReceivingName, v.EmployeeID AS ValidatingID, ") +
           fullName(QStringLiteral("v")) +
           QStringLiteral(" AS ValidatingName FROM tbHospitalInfo h "
                          "LEFT JOIN tbInvEmployee r ON r.EmployeeID = h.ReceivingOfficerID "
                          "LEFT JOIN tbInvEmployee v ON v.EmployeeID = h.ValidatingOfficerID "
                          "LIMIT 1");
}

} // namespace

// Both officers at once: the start reads them before the main window shows.
Recordset defaultOfficers(Connection &conn)
{
    return conn.query(defaultOfficersSql());
}

void readDefaultOfficersAhead(Connection &conn)
{
    conn.readAhead(defaultOfficersSql());
}

void registerCoreProcedures()
{
    registerLookupProcedures();
    registerWindowProcedures();

    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_SaveUserLog"),
        {QStringLiteral("@EmployeeCode"), QStringLiteral("@Module"), QStringLiteral("@Remarks")},
        [](ProcedureCall &call) {
            saveUserLogEntry(call.conn, {.EmployeeCode = call.text(QStringLiteral("@EmployeeCode")),
                                         .Module = call.text(QStringLiteral("@Module")),
                                         .Remarks = call.text(QStringLiteral("@Remarks"))});
            return Recordset();
        });

    ProcedureRegistry::add(QStringLiteral("sp_Inv_SearchEmployee"), {QStringLiteral("@EmployeeID")},
                           [](ProcedureCall &call) {
                               return searchEmployee(call.conn,
                                                     call.text(QStringLiteral("@EmployeeID")));
                           });

    ProcedureRegistry::add(QStringLiteral("sp_Inv_SearchEmployee_All"),
                           {QStringLiteral("@EmployeeID")}, [](ProcedureCall &call) {
                               return searchEmployeeAll(call.conn,
                                                        call.text(QStringLiteral("@EmployeeID")));
                           });

    // Any other @Type answers no row.
    ProcedureRegistry::add(QStringLiteral("sp_Inv_GetDefaultEmployee"), {QStringLiteral("@Type")},
                           [](ProcedureCall &call) {
                               const int type = call.input(QStringLiteral("@Type"), 0).toInt();
                               if (type != int(DefaultOfficer::Receiving) &&
                                   type != int(DefaultOfficer::Validating))
                                   return Recordset(QStringList{QStringLiteral("Employee ID"),
                                                                QStringLiteral("Employee Name")});
                               return defaultEmployee(call.conn, DefaultOfficer(type));
                           });
}
