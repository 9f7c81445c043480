/*
 * Searches employees, fetches a login row, writes the hospital table tbHospitalInfo, and offers
 * each of these under a stored-procedure name. Control enters through the lambdas that
 * registerWindowProcedures registers: they read the call's arguments by their @ names, build a
 * settings or query struct and pass it to the plain functions above. The two functions that change
 * the hospital table follow one order: open a transaction, take the shared key lock, do the work,
 * commit. Their values travel as a map from column name to value, with blank entries already
 * turned into NULL.
 */
#include "core/procedures.h"

#include "core/namesearch.h"
#include "core/valuesettings.h"

#include "platform/base/textcase.h"
#include "platform/db/procedures.h"
#include "platform/db/rowversion.h"
#include "platform/login/passwords.h"

namespace
{

// An SQL expression, not a column name, so it can stand in both the select list and the name
// search. LastName CRUZ, FirstName ANA and an empty MiddleName give "CRUZ, ANA"; with MiddleName
// LIM it is "CRUZ, ANA LIM".
const QString kFullName =
    QStringLiteral("LastName || ', ' || FirstName || CASE WHEN MiddleName = '' THEN '' "
                   "ELSE ' ' || MiddleName END");

// A LIKE pattern that finds the text anywhere, with its own % and _ taken literally.
QString containsPattern(const QString &text)
{
    // Upper-cased to match the UPPER(EmployeeID) it is compared with. " ab1 " becomes %AB1%, and
    // blank text becomes %%, which matches any code that is not NULL; that is how an empty search
    // lists everyone.
    return QLatin1Char('%') + sqllike::literal(textcase::upper(text.trimmed())) + QLatin1Char('%');
}

// The two public lists differ only in the "Active = 1" test that everyone drops. The parentheses
// around the two searches must stay: AND binds tighter than OR, so without them an inactive
// employee would still be found by name. kFullName gets its own pair so that whatever condition()
// adds applies to the whole expression. The search text reaches the query only as the bound values
// :pattern and :name.
Recordset employeesContaining(Connection &conn, const QString &searchText, bool everyone)
{
    return conn.query(QStringLiteral("SELECT EmployeeID AS \"Code\", ") + kFullName +
                          QStringLiteral(" AS \"Name\" FROM tbInvEmployee WHERE ") +
                          (everyone ? QString() : QStringLiteral("Active = 1 AND ")) +
                          QStringLiteral("(UPPER(EmployeeID) LIKE :pattern ESCAPE '\\' OR ") +
                          namesearch::condition(conn,
                                                QLatin1Char('(') + kFullName + QLatin1Char(')'),
                                                QStringLiteral("name")) +
                          QStringLiteral(") ORDER BY LastName, FirstName, EmployeeID"),
                      {{QStringLiteral("pattern"), containsPattern(searchText)},
                       {QStringLiteral("name"), namesearch::holding(conn, searchText)}});
}

// Text arguments that stand for "no value" when empty.
QVariant textOrNull(const QVariant &v)
{
    // Trimming serves the test alone; a value that is kept goes back unchanged, surrounding blanks
    // included. A number 0 reads as "0" and so stays 0, while "   " becomes NULL.
    return v.isNull() || v.toString().trimmed().isEmpty() ? QVariant() : v;
}

} // namespace

// Active employees whose code or name ("LAST, FIRST MIDDLE") contains the search text,
// by name: Code, Name. An empty text lists them all.
Recordset listActiveEmployees(Connection &conn, const QString &searchText)
{
    return employeesContaining(conn, searchText, false);
}

// The same over every employee, inactive ones included.
Recordset listAllEmployees(Connection &conn, const QString &searchText)
{
    return employeesContaining(conn, searchText, true);
}

// The login row of a user of a department (or of department 00, which has every
// department's rights): EmployeeId, Password (enciphered).
Recordset getPassword(Connection &conn, const PasswordQuery &query)
{
    return departmentLogin(conn, query.EmployeeID, query.DepartmentID);
}

namespace hospitalinfo
{

// Empty numbers and texts are kept as NULL.
QVariantMap columns(const HospitalSettings &values)
{
    // Each key serves in write() both as the column name and as the placeholder, so it must be
    // spelled as in the table. The flags are stored as 1 or 0 and never as NULL. The officer
    // columns are absent, so updating from this map leaves the chosen officers alone.
    return {{QStringLiteral("POMonthsToDeliver"), textOrNull(values.POMonthsToDeliver)},
            {QStringLiteral("MinimumOrAverage"), values.MinimumOrAverage ? 1 : 0},
            {QStringLiteral("SSL"), textOrNull(values.SSL)},
            {QStringLiteral("isListCost"), values.isListCost ? 1 : 0},
            {QStringLiteral("IsCanConvert"), values.IsCanConvert ? 1 : 0},
            {QStringLiteral("DOHUserName"), textOrNull(values.DOHUserName)},
            {QStringLiteral("DOHPassword"), textOrNull(values.DOHPassword)},
            {QStringLiteral("ForOrderRounding"), textOrNull(values.ForOrderRounding)},
            {QStringLiteral("NumOfMonths"), textOrNull(values.NumOfMonths)},
            {QStringLiteral("PostingDateInterval"), textOrNull(values.PostingDateInterval)}};
}

// Employee codes; an empty code clears the officer.
QVariantMap columns(const Signatories &officers)
{
    // Codes are trimmed before they are stored, unlike the settings texts above. The keys must
    // match the placeholders in the UPDATE of tagSignatories.
    return {
        {QStringLiteral("ReceivingOfficerID"), textOrNull(officers.ReceivingOfficerID.trimmed())},
        {QStringLiteral("ValidatingOfficerID"),
         textOrNull(officers.ValidatingOfficerID.trimmed())}};
}

// Call it inside the transaction and before write(): that function counts rows to choose between
// INSERT and UPDATE, and two saves that both counted 0 would both insert.
void lock(Connection &conn)
{
    rowversion::lockKey(conn, QStringLiteral("tbHospitalInfo"), QString());
}

// Column names go into the SQL as they are, so the keys must be fixed names from the code and the
// map must not be empty; the values are bound.
void write(Connection &conn, const QVariantMap &columns)
{
    // Keys A and B give "(A, B) VALUES (:A, :B)" for the insert and "A = :A, B = :B" for the
    // update. Both name lists come from the same sequence, so columns and values stay paired.
    const QStringList names = columns.keys();
    QStringList assignments;
    for (const QString &c : names)
        assignments << c + QStringLiteral(" = :") + c;
    // The UPDATE has no WHERE and sets every row: the table is treated as holding a single row.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM tbHospitalInfo"), {}, 0).toInt() == 0)
        conn.execute(QStringLiteral("INSERT INTO tbHospitalInfo (") +
                         names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (:") +
                         names.join(QStringLiteral(", :")) + QLatin1Char(')'),
                     columns);
    else
        conn.execute(QStringLiteral("UPDATE tbHospitalInfo SET ") +
                         assignments.join(QStringLiteral(", ")),
                     columns);
}

} // namespace hospitalinfo

// Stores the settings window's values in the hospital row (made when the table is empty).
void updateHospitalInfo(Connection &conn, const HospitalSettings &values)
{
    // One transaction spans the change of averages and the new flag, so neither is committed
    // without the other.
    Transaction tx(conn);
    hospitalinfo::lock(conn);
    // A change of how stock is valued moves no value, as through the System Settings save: the
    // averages follow first, under the setting the database holds.
    if (valuesettings::canConvert(conn) != values.IsCanConvert)
        valuesettings::keepValueAcrossCanConvert(conn, values.IsCanConvert);
    // Must follow the comparison above: if the new flag were written first, the stored and the
    // requested setting would be equal and the averages would never be carried over.
    hospitalinfo::write(conn, hospitalinfo::columns(values));
    tx.commit();
}

// Sets the hospital's default receiving and validating officers; a hospital row is not made.
void tagSignatories(Connection &conn, const Signatories &officers)
{
    // Both officers are written each time, so passing a code for one and an empty text for the
    // other clears the other.
    const QVariantMap values = hospitalinfo::columns(officers);
    Transaction tx(conn);
    hospitalinfo::lock(conn);
    conn.execute(QStringLiteral("UPDATE tbHospitalInfo SET ReceivingOfficerID = "
                                ":ReceivingOfficerID, ValidatingOfficerID = :ValidatingOfficerID"),
                 values);
    tx.commit();
}

// Every argument a lambda reads also stands in the name list registered with it; change the two
// together.
void registerWindowProcedures()
{
    ProcedureRegistry::add(QStringLiteral("sp_Inv_ListEmployees"), {QStringLiteral("@SearchText")},
                           [](ProcedureCall &call) {
                               return listActiveEmployees(call.conn,
                                                          call.text(QStringLiteral("@SearchText")));
                           });

    ProcedureRegistry::add(QStringLiteral("sp_Inv_ListALLEmployees"),
                           {QStringLiteral("@SearchText")}, [](ProcedureCall &call) {
                               return listAllEmployees(call.conn,
                                                       call.text(QStringLiteral("@SearchText")));
                           });

    ProcedureRegistry::add(
        QStringLiteral("Pharma_GetPassword"),
        {QStringLiteral("@EmployeeID"), QStringLiteral("@DepartmentID")}, [](ProcedureCall &call) {
            return getPassword(call.conn,
                               {.EmployeeID = call.text(QStringLiteral("@EmployeeID")),
                                .DepartmentID = call.text(QStringLiteral("@DepartmentID"))});
        });

    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_UpdateHospitalInfo"),
        {QStringLiteral("@POMonthsToDeliver"), QStringLiteral("@MinimumOrAverage"),
         QStringLiteral("@SSL"), QStringLiteral("@isListCost"), QStringLiteral("@IsCanConvert"),
         QStringLiteral("@DOHUserName"), QStringLiteral("@DOHPassword"),
         QStringLiteral("@ForOrderRounding"), QStringLiteral("@NumOfMonths"),
         QStringLiteral("@PostingDateInterval")},
        [](ProcedureCall &call) {
            // Falls back to 0, thus false, as the default. By QVariant's rules, the texts "0",
            // "false" and "" are false too, and other text is true.
            const auto flag = [&call](const char *name) {
                return call.input(QLatin1String(name), 0).toBool();
            };
            // Some settings are passed on as raw values and some as text, but blanks of either
            // sort end as NULL in hospitalinfo::columns. The named initialisers must keep the
            // order in which HospitalSettings declares its fields.
            updateHospitalInfo(
                call.conn,
                {.POMonthsToDeliver = call.input(QStringLiteral("@POMonthsToDeliver")),
                 .MinimumOrAverage = flag("@MinimumOrAverage"),
                 .SSL = call.input(QStringLiteral("@SSL")),
                 .isListCost = flag("@isListCost"),
                 .IsCanConvert = flag("@IsCanConvert"),
                 .DOHUserName = call.text(QStringLiteral("@DOHUserName")),
                 .DOHPassword = call.text(QStringLiteral("@DOHPassword")),
                 .ForOrderRounding = call.input(QStringLiteral("@ForOrderRounding")),
                 .NumOfMonths = call.input(QStringLiteral("@NumOfMonths")),
                 .PostingDateInterval = call.text(QStringLiteral("@PostingDateInterval"))});
            return Recordset();
        });

    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_TagSignatories"),
        {QStringLiteral("@ReceivingOfficerID"), QStringLiteral("@ValidatingOfficerID")},
        [](ProcedureCall &call) {
            tagSignatories(
                call.conn,
                {.ReceivingOfficerID = call.text(QStringLiteral("@ReceivingOfficerID")),
                 .ValidatingOfficerID = call.text(QStringLiteral("@ValidatingOfficerID"))});
            return Recordset();
        });
}
