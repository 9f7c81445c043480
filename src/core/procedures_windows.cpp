#include "core/procedures.h"

#include "platform/db/procedures.h"
#include "platform/login/passwords.h"

namespace
{

const QString kFullName =
    QStringLiteral("LastName || ', ' || FirstName || CASE WHEN MiddleName = '' THEN '' "
                   "ELSE ' ' || MiddleName END");

// A LIKE pattern that finds the text anywhere, with its own % and _ taken literally.
QString containsPattern(const QString &text)
{
    QString escaped = text.trimmed().toUpper();
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

Recordset listEmployees(ProcedureCall &call, bool everyone)
{
    return call.conn.query(
        QStringLiteral("SELECT EmployeeID AS \"Code\", ") + kFullName +
            QStringLiteral(" AS \"Name\" FROM tbInvEmployee WHERE ") +
            (everyone ? QString() : QStringLiteral("Active = 1 AND ")) +
            QStringLiteral("(UPPER(EmployeeID) LIKE :pattern ESCAPE '\\' OR UPPER(") + kFullName +
            QStringLiteral(") LIKE :pattern ESCAPE '\\') ORDER BY LastName, FirstName, EmployeeID"),
        {{QStringLiteral("pattern"), containsPattern(call.text(QStringLiteral("@SearchText")))}});
}

// Text arguments that stand for "no value" when empty.
QVariant textOrNull(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty() ? QVariant() : v;
}

} // namespace

void registerWindowProcedures()
{
    // Active employees whose code or name ("LAST, FIRST MIDDLE") contains the search text,
    // by name: Code, Name. An empty text lists them all.
    ProcedureRegistry::add(QStringLiteral("sp_Inv_ListEmployees"), {QStringLiteral("@SearchText")},
                           [](ProcedureCall &call) { return listEmployees(call, false); });

    // The same over every employee, inactive ones included.
    ProcedureRegistry::add(QStringLiteral("sp_Inv_ListALLEmployees"),
                           {QStringLiteral("@SearchText")},
                           [](ProcedureCall &call) { return listEmployees(call, true); });

    // The login row of a user of a department (or of department 00, which has every
    // department's rights): EmployeeId, Password (enciphered).
    ProcedureRegistry::add(
        QStringLiteral("Pharma_GetPassword"),
        {QStringLiteral("@EmployeeID"), QStringLiteral("@DepartmentID")}, [](ProcedureCall &call) {
            return departmentLogin(call.conn, call.text(QStringLiteral("@EmployeeID")),
                                   call.text(QStringLiteral("@DepartmentID")));
        });

    // Stores the settings window's values in the hospital row (made when the table is empty).
    // Empty numbers and texts are kept as NULL.
    const QStringList hospitalColumns{QStringLiteral("POMonthsToDeliver"),
                                      QStringLiteral("MinimumOrAverage"),
                                      QStringLiteral("SSL"),
                                      QStringLiteral("isListCost"),
                                      QStringLiteral("IsCanConvert"),
                                      QStringLiteral("DOHUserName"),
                                      QStringLiteral("DOHPassword"),
                                      QStringLiteral("ForOrderRounding"),
                                      QStringLiteral("NumOfMonths"),
                                      QStringLiteral("PostingDateInterval")};
    QStringList hospitalParameters;
    for (const QString &c : hospitalColumns)
        hospitalParameters << QLatin1Char('@') + c;
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_UpdateHospitalInfo"), hospitalParameters,
        [hospitalColumns](ProcedureCall &call) {
            Params p;
            QStringList assignments;
            for (const QString &c : hospitalColumns) {
                p.insert(c, textOrNull(call.input(c)));
                assignments << c + QStringLiteral(" = :") + c;
            }
            if (call.conn.scalar(QStringLiteral("SELECT COUNT(*) FROM tbHospitalInfo"), {}, 0)
                    .toInt() == 0)
                call.conn.execute(
                    QStringLiteral("INSERT INTO tbHospitalInfo (") +
                        hospitalColumns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (:") +
                        hospitalColumns.join(QStringLiteral(", :")) + QLatin1Char(')'),
                    p);
            else
                call.conn.execute(QStringLiteral("UPDATE tbHospitalInfo SET ") +
                                      assignments.join(QStringLiteral(", ")),
                                  p);
            return Recordset();
        });

    // Sets the hospital's default receiving and validating officers (employee codes; an empty
    // code clears the officer).
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_TagSignatories"),
        {QStringLiteral("@ReceivingOfficerID"), QStringLiteral("@ValidatingOfficerID")},
        [](ProcedureCall &call) {
            call.conn.execute(
                QStringLiteral("UPDATE tbHospitalInfo SET ReceivingOfficerID = :ro, "
                               "ValidatingOfficerID = :vo"),
                {{QStringLiteral("ro"),
                  textOrNull(call.text(QStringLiteral("@ReceivingOfficerID")).trimmed())},
                 {QStringLiteral("vo"),
                  textOrNull(call.text(QStringLiteral("@ValidatingOfficerID")).trimmed())}});
            return Recordset();
        });
}
