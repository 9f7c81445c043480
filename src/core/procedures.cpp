#include "core/procedures.h"

#include "platform/db/procedures.h"

namespace
{

const QString kFullName =
    QStringLiteral("LastName || ', ' || FirstName || CASE WHEN MiddleName = '' THEN '' "
                   "ELSE ' ' || MiddleName END");

// One employee by code (active ones only unless `all`), with the name parts and the full name
// the signatory fields show: "LAST, FIRST MIDDLE".
Recordset searchEmployee(ProcedureCall &call, bool all)
{
    return call.conn.query(
        QStringLiteral("SELECT EmployeeID AS \"Employee ID\", LastName, FirstName, MiddleName, ") +
            kFullName +
            QStringLiteral(" AS \"Employee Name\" FROM tbInvEmployee "
                           "WHERE EmployeeID = :code") +
            (all ? QString() : QStringLiteral(" AND Active = 1")),
        {{QStringLiteral("code"), call.text(QStringLiteral("@EmployeeID")).trimmed()}});
}

} // namespace

void registerCoreProcedures()
{
    registerLookupProcedures();
    registerWindowProcedures();

    // Writes one activity-log entry stamped with the server's date and time.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_SaveUserLog"),
        {QStringLiteral("@EmployeeCode"), QStringLiteral("@Module"), QStringLiteral("@Remarks")},
        [](ProcedureCall &call) {
            call.conn.execute(
                QStringLiteral(
                    "INSERT INTO tbInvUserLog (EmployeeCode, Module, Remarks, TransDate) "
                    "VALUES (:code, :module, :remarks, GETDATE())"),
                {{QStringLiteral("code"), call.text(QStringLiteral("@EmployeeCode"))},
                 {QStringLiteral("module"), call.text(QStringLiteral("@Module"))},
                 {QStringLiteral("remarks"), call.text(QStringLiteral("@Remarks"))}});
            return Recordset();
        });

    // An active employee by code: Employee ID, LastName, FirstName, MiddleName, Employee Name.
    ProcedureRegistry::add(QStringLiteral("sp_Inv_SearchEmployee"), {QStringLiteral("@EmployeeID")},
                           [](ProcedureCall &call) { return searchEmployee(call, false); });

    // Any employee by code, active or not; same columns.
    ProcedureRegistry::add(QStringLiteral("sp_Inv_SearchEmployee_All"),
                           {QStringLiteral("@EmployeeID")},
                           [](ProcedureCall &call) { return searchEmployee(call, true); });

    // The default receiving (1) or validating (2) officer kept on the hospital row, with their
    // full name; no row when none is set or the employee is unknown.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_GetDefaultEmployee"), {QStringLiteral("@Type")},
        [](ProcedureCall &call) {
            const int type = call.input(QStringLiteral("@Type"), 0).toInt();
            if (type != 1 && type != 2)
                return Recordset(
                    QStringList{QStringLiteral("Employee ID"), QStringLiteral("Employee Name")});
            const QString column = type == 1 ? QStringLiteral("ReceivingOfficerID")
                                             : QStringLiteral("ValidatingOfficerID");
            return call.conn.query(QStringLiteral("SELECT e.EmployeeID AS \"Employee ID\", ") +
                                   kFullName +
                                   QStringLiteral(" AS \"Employee Name\" FROM tbHospitalInfo h "
                                                  "JOIN tbInvEmployee e ON e.EmployeeID = h.") +
                                   column + QStringLiteral(" LIMIT 1"));
        });
}
