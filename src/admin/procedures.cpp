/*
 * Reads and writes users' rights, purchase-order suffixes and permitted locations, and reads their
 * activity log, with values bound to SQL as parameters. A right reaches its column by number or by
 * name. Both ways resolve it against the fixed tables here, because a column name can only be
 * spliced into the statement text, and then share one routine that makes sure the user's row
 * exists before updating it. Report rights take a similar path but update all their columns in one
 * statement. Writes check the user first, then work inside a transaction whose commit comes last.
 * Four operations are also registered as named procedures that only convert arguments and call the
 * same functions.
 */
#include "admin/procedures.h"

#include "platform/base/apperror.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"

#include <QDateTime>

namespace
{

// Right codes 1 to 52 of sp_Inv_UpdateUserProfile; code 44 was never given a right.
const std::array<const char *, 53> kCodeColumns{
    nullptr,
    "isPOTransaction",          // 1
    "isPODelete",               // 2
    "isPU",                     // 3
    "isWD",                     // 4
    "isRT",                     // 5
    "isAD",                     // 6
    "isMaster",                 // 7
    "isMasterIPM",              // 8
    "isMasterOPM",              // 9
    "isMasterLC",               // 10
    "isMasterAC",               // 11
    "isMasterPacking",          // 12
    "IsLocation",               // 13
    "isLocationIPM",            // 14
    "isLocationOPM",            // 15
    "isLocationIPP",            // 16
    "isLocationOPP",            // 17
    "isLocationTable",          // 18
    "isSupplierTable",          // 19
    "isProdClassTable",         // 20
    "isTermsTable",             // 21
    "isUOMTable",               // 22
    "isUpdateIPP",              // 23
    "isUpdateOPP",              // 24
    "isRecomputeInvBalance",    // 25
    "isUpdateStockCardBalance", // 26
    "isSystemSettings",         // 27
    "isRIV",                    // 28
    "isRIVDelete",              // 29
    "isUpdateLocationTable",    // 30
    "isViewCompanyPrice",       // 31
    "isVerifyZevororozRequest", // 32
    "isViewMarkUp",             // 33
    "isApproveRIV",             // 34
    "isPOCreate",               // 35
    "isPOEdit",                 // 36
    "isRIVCreate",              // 37
    "isRIVEdit",                // 38
    "isRRCreate",               // 39
    "isRREdit",                 // 40
    "IsRRDelete",               // 41
    "isApproveRRCorrection",    // 42
    "isApproveWDCorrection",    // 43
    nullptr,                    // 44
    "CanSaveEditMaster",        // 45
    "isBuildMenus",             // 46
    "isHMORates",               // 47
    "isVARates",                // 48
    "InpatientHMO",             // 49
    "OutpatientHMO",            // 50
    "InpatientVA",              // 51
    "OutpatientVA",             // 52
};

const QString kSource = QStringLiteral("prjStockroom.admin");

// Runs before a transaction is opened, so a refused call touches nothing in the database. An ID of
// blanks counts as empty, but the ID itself is not trimmed here; the registered procedures trim it
// before they call.
void requireUser(const QString &userId)
{
    if (userId.trimmed().isEmpty())
        throw AppError(AppError::ErrorBase, kSource, QStringLiteral("No user is selected."));
}

// The column as the table spells it when it is one of the 62 right columns, else empty.
QString knownRightColumn(const QString &column)
{
    // The match ignores case but the table's own literal is returned, so "ISRIV" gives "isRIV" and
    // the caller's text never gets into an SQL statement. The null entries at 0 and 44 have to be
    // skipped before the comparison.
    for (const char *c : kCodeColumns)
        if (c && column.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return QLatin1String(c);
    for (const QString &c : rightColumnsByName())
        if (column.compare(c, Qt::CaseInsensitive) == 0)
            return c;
    return QString();
}

// Adds the user's row of a rights table, every right at its default, when there is none. Two
// workstations adding it at once both go on: the later insert finds the earlier row and leaves
// it.
void ensureUserRow(Connection &conn, const QString &table, const QString &userId)
{
    // The table name is put into the text because a name cannot be bound; callers pass only
    // literals. ON CONFLICT acts on a unique constraint, so one row per user depends on UserID
    // being unique in the table.
    conn.execute(
        QStringLiteral("INSERT INTO %1 (UserID) VALUES (:user) ON CONFLICT DO NOTHING").arg(table),
        {{QStringLiteral("user"), userId}});
}

// The column names are the fixed list above, never a caller's text: only values are bound.
void setSettingsColumn(Connection &conn, const QString &userId, const QString &column,
                       const QVariant &value)
{
    requireUser(userId);
    // The insert and the update belong together: an UPDATE for a user without a row would change
    // nothing and report no error, and the right would be lost. If either statement throws, the
    // commit is not reached.
    Transaction t(conn);
    ensureUserRow(conn, QStringLiteral("tbInvUserSettings"), userId);
    conn.execute(
        QStringLiteral("UPDATE tbInvUserSettings SET %1 = :value WHERE UserID = :user").arg(column),
        {{QStringLiteral("value"), value}, {QStringLiteral("user"), userId}});
    t.commit();
}

// The IDs are returned in upper case so that callers can compare without regard to case; a caller
// has to upper-case its own side too, as addUserLocations does.
QStringList userLocationIds(Connection &conn, const QString &userId)
{
    QStringList ids;
    for (Recordset rs = conn.query(QStringLiteral("SELECT LocationID FROM tbInvUserLocation "
                                                  "WHERE UserID = :user"),
                                   {{QStringLiteral("user"), userId}});
         !rs.isEOF(); rs.MoveNext())
        ids.append(rs.text(QStringLiteral("LocationID")).toUpper());
    return ids;
}

// Accepts a date, a date with time (the time is dropped) or text. Text is tried month first, so
// "03/04/2024" is 4 March, before the general database conversion gets it.
QDate dateInput(const ProcedureCall &call, const QString &name)
{
    const QVariant v = call.input(name);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString text = v.toString().trimmed();
    for (const QString &format : {QStringLiteral("MM/dd/yyyy"), QStringLiteral("M/d/yyyy")}) {
        // Ten characters are the length of "MM/dd/yyyy", so a time after a full date is cut off:
        // "03/04/2024 10:30" is read as "03/04/2024". The second format takes months and days
        // without a leading zero, as in "3/4/2024".
        const QDate d = QDate::fromString(text.left(10).trimmed(), format);
        if (d.isValid())
            return d;
    }
    // Text in neither month-first form gets a last try here. If that fails too, the error names
    // the parameter and quotes the text, so the caller can tell which of the two dates was bad.
    const QDateTime dt = dbvalue::toDateTime(text);
    if (!dt.isValid())
        throw DbError(QStringLiteral("%1: \"%2\" is not a date.").arg(name, text));
    return dt.date();
}

} // namespace

QString rightColumnForCode(int code)
{
    // The range is tested before the table is indexed. With 53 entries the highest code is 52, so
    // 0, 53 and negative codes return empty, and so does 44, whose entry is null.
    if (code < 1 || code >= int(kCodeColumns.size()) || !kCodeColumns[size_t(code)])
        return QString();
    return QLatin1String(kCodeColumns[size_t(code)]);
}

const QStringList &rightColumnsByName()
{
    // Built once, on the first call, and kept for the life of the program, so the returned
    // reference stays valid. A name added here is at once accepted by updateRights, so the column
    // must exist in tbInvUserSettings.
    static const QStringList columns{
        QStringLiteral("isRIVPost"),       QStringLiteral("isRRAdjust"),
        QStringLiteral("PPMPAllocation"),  QStringLiteral("PPMPPosting"),
        QStringLiteral("PPMPUnpost"),      QStringLiteral("isRO"),
        QStringLiteral("isROPost"),        QStringLiteral("isROUnPost"),
        QStringLiteral("isMinstocklevel"), QStringLiteral("isMaxStockLevel"),
        QStringLiteral("isAveInvent")};
    return columns;
}

// The user's operation rights and suffix as stored.
Recordset userSettingsRow(Connection &conn, const QString &userId)
{
    return conn.query(QStringLiteral("SELECT * FROM tbInvUserSettings WHERE UserID = :user"),
                      {{QStringLiteral("user"), userId}});
}

// Stores one operation right by its code, adding the user's row when missing.
void updateUserProfile(Connection &conn, const QString &userId, int code, bool granted)
{
    // Code 28, for example, resolves to "isRIV", which is then set to 1 or 0. The code is checked
    // before the user, so a bad code is reported even when the user ID is empty as well.
    const QString column = rightColumnForCode(code);
    if (column.isEmpty())
        throw DbError(QStringLiteral("sp_Inv_UpdateUserProfile: %1 is no right code.").arg(code));
    setSettingsColumn(conn, userId, column, granted ? 1 : 0);
}

void updateRights(Connection &conn, const QString &userId, const QString &column, bool granted)
{
    // Names from both tables are accepted, so a right that has a code can be stored by name too.
    // POSuffix is in neither table and is refused here; it is written through updatePOSuffix.
    const QString known = knownRightColumn(column);
    if (known.isEmpty())
        throw DbError(QStringLiteral("%1 is no right column of tbInvUserSettings.").arg(column));
    setSettingsColumn(conn, userId, known, granted ? 1 : 0);
}

void updatePOSuffix(Connection &conn, const QString &userId, const QString &suffix)
{
    setSettingsColumn(conn, userId, QStringLiteral("POSuffix"), suffix.trimmed());
}

// The position in this list ties a name to its value: entry i belongs to element i of
// ReportRights, from 0 for isStockCard to 24 for isDOHRep. Reordering it would store values under
// other rights and change the argument order of sp_Inv_InsertUserReportSetting.
const std::array<const char *, 25> &reportRightColumns()
{
    static const std::array<const char *, 25> columns{
        "isStockCard",   "isMILByLoc",      "isMILCon",     "isMILBir",    "isPSL",
        "isForOrder",    "isSumOfIssuance", "isPriceList",  "isFormRep",   "isExpiringDrugs",
        "isInvMon",      "isSumOfSales",    "isPrintInv",   "isPrintRR",   "isPrintMRIS",
        "isPrintReturn", "isRepOnCor",      "isPrintPIP",   "isPrintPC",   "isPrintPRRep",
        "isUnPORep",     "isPRQuery",       "isRepDiscSup", "isRepListRR", "isDOHRep"};
    return columns;
}

Recordset userReportRow(Connection &conn, const QString &userId)
{
    return conn.query(QStringLiteral("SELECT * FROM tbInvUserSettingsReport WHERE UserID = :user"),
                      {{QStringLiteral("user"), userId}});
}

namespace
{

// Sets the rights marked in `changed` to their value in `rights` and the others to what they
// hold (null as 0), adding the row first.
void writeReportRights(Connection &conn, const QString &userId, const ReportRights &rights,
                       const ReportRights &changed)
{
    requireUser(userId);
    QStringList sets;
    Params p{{QStringLiteral("user"), userId}};
    // Each column gets an assignment, so the SET list is never empty, even when nothing changed.
    // With only entry 2 changed to true, it gets "isMILCon = :r2" with r2 bound to 1, while entry
    // 0 gets "isStockCard = COALESCE(isStockCard, 0)".
    for (size_t i = 0; i < rights.size(); ++i) {
        const QString column = QLatin1String(reportRightColumns()[i]);
        if (changed[i]) {
            sets.append(QStringLiteral("%1 = :r%2").arg(column).arg(i));
            p.insert(QStringLiteral("r%1").arg(i), rights[i] ? 1 : 0);
        } else {
            // The column is set from itself, so the database keeps the value it holds when the
            // update runs, not the one the caller read earlier.
            sets.append(QStringLiteral("%1 = COALESCE(%1, 0)").arg(column));
        }
    }
    Transaction t(conn);
    // Has to come before the UPDATE, which would otherwise match no row for a user whose report
    // rights were never stored.
    ensureUserRow(conn, QStringLiteral("tbInvUserSettingsReport"), userId);
    conn.execute(QStringLiteral("UPDATE tbInvUserSettingsReport SET %1 WHERE UserID = :user")
                     .arg(sets.join(QStringLiteral(", "))),
                 p);
    t.commit();
}

} // namespace

void insertUserReportSetting(Connection &conn, const QString &userId, const ReportRights &rights)
{
    // Marking every right as changed makes the shared routine take all 25 values from the caller,
    // so nothing stored before survives.
    ReportRights all;
    all.fill(true);
    writeReportRights(conn, userId, rights, all);
}

void updateUserReportRights(Connection &conn, const QString &userId, const ReportRights &loaded,
                            const ReportRights &shown)
{
    ReportRights changed{};
    // A right loaded as false and shown as true is written as 1; one that is the same in both is
    // left to the database. If two workstations change the same right, the later save wins.
    for (size_t i = 0; i < changed.size(); ++i)
        changed[i] = loaded[i] != shown[i];
    writeReportRights(conn, userId, shown, changed);
}

// The active locations that the user has not been given yet, by name.
Recordset userAvailableLocations(Connection &conn, const QString &userId)
{
    // The null test is needed because NULL <> 'I' is not true in SQL: without it, locations with
    // no status would drop out of the list. LocationID settles the order of locations that share a
    // name.
    return conn.query(QStringLiteral("SELECT l.LocationID, l.Location FROM tbInvLocation l "
                                     "WHERE (l.Status IS NULL OR l.Status <> 'I') AND NOT EXISTS "
                                     "(SELECT 1 FROM tbInvUserLocation u WHERE u.UserID = :user "
                                     "AND u.LocationID = l.LocationID) "
                                     "ORDER BY l.Location, l.LocationID"),
                      {{QStringLiteral("user"), userId}});
}

// The user's rows are read again inside the transaction, so a list shown before another
// workstation gave the same location adds no second row.
int addUserLocations(Connection &conn, const QString &userId, const QStringList &locationIds)
{
    requireUser(userId);
    Transaction t(conn);
    QStringList have = userLocationIds(conn, userId);
    int added = 0;
    for (const QString &id : locationIds) {
        if (have.contains(id.toUpper()))
            continue;
        conn.execute(QStringLiteral("INSERT INTO tbInvUserLocation (UserID, LocationID) "
                                    "VALUES (:user, :loc)"),
                     {{QStringLiteral("user"), userId}, {QStringLiteral("loc"), id}});
        // Remembering the ID just added also catches duplicates within the request: for "A1" and
        // "a1", with neither stored yet, one row is inserted and the result is 1.
        have.append(id.toUpper());
        ++added;
    }
    t.commit();
    return added;
}

int removeUserLocations(Connection &conn, const QString &userId, const QStringList &locationIds)
{
    requireUser(userId);
    Transaction t(conn);
    // Counts the rows the database reports deleted, not the IDs asked for: a location the user
    // does not have adds 0, and one stored in several rows adds them all.
    qint64 removed = 0;
    for (const QString &id : locationIds)
        removed += conn.execute(QStringLiteral("DELETE FROM tbInvUserLocation "
                                               "WHERE UserID = :user AND LocationID = :loc"),
                                {{QStringLiteral("user"), userId}, {QStringLiteral("loc"), id}});
    t.commit();
    return int(removed);
}

// Module is a case-insensitive column, so "ZEVOROROZ" finds what was logged as "Zevororoz".
QString auditTrailLogsSql()
{
    // The end is exclusive, so entries from any moment of the last day are found whatever the
    // precision of their time. LogID keeps entries with the same time in a fixed order.
    return QStringLiteral("SELECT TransDate AS \"Transaction Date\", Remarks AS \"Remarks\" "
                          "FROM tbInvUserLog "
                          "WHERE EmployeeCode = :code AND Module = :module "
                          "AND TransDate >= :start AND TransDate < :end "
                          "ORDER BY TransDate, LogID");
}

Recordset auditTrailLogs(Connection &conn, const AuditTrailQuery &query)
{
    // Start and end both on the 5th search from midnight on the 5th up to, but not including,
    // midnight on the 6th. A start later than the end day finds nothing. The employee code is
    // trimmed; the module is passed as given.
    return conn.query(auditTrailLogsSql(),
                      {{QStringLiteral("code"), query.EmployeeCode.trimmed()},
                       {QStringLiteral("module"), query.Module},
                       {QStringLiteral("start"), QDateTime(query.StartDate, QTime(0, 0))},
                       {QStringLiteral("end"), QDateTime(query.EndDate.addDays(1), QTime(0, 0))}});
}

// Has to run before anything calls these procedures by name. The handlers capture nothing and use
// the connection that comes with each call.
void registerAdminProcedures()
{
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_UpdateUserProfile"),
        {QStringLiteral("@UserID"), QStringLiteral("@Code"), QStringLiteral("@Value")},
        [](ProcedureCall &call) {
            // Any non-zero number grants the right. Text that is not a number converts to 0, so
            // such a @Value withdraws the right and such a @Code is refused as unknown.
            updateUserProfile(call.conn, call.text(QStringLiteral("@UserID")).trimmed(),
                              call.input(QStringLiteral("@Code")).toInt(),
                              call.input(QStringLiteral("@Value")).toInt() != 0);
            return Recordset();
        });

    // The parameter list is built from the column list, so the two cannot drift apart in order or
    // number.
    QStringList reportParameters{QStringLiteral("@UserID")};
    for (const char *c : reportRightColumns())
        reportParameters.append(QLatin1Char('@') + QLatin1String(c));
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_InsertUserReportSetting"), reportParameters,
        [](ProcedureCall &call) {
            ReportRights rights{};
            // Only "1", with or without blanks around it, grants a right; anything else, including
            // "true" or an empty value, stores 0.
            for (size_t i = 0; i < rights.size(); ++i)
                rights[i] =
                    call.input(QLatin1String(reportRightColumns()[i])).toString().trimmed() ==
                    QLatin1String("1");
            insertUserReportSetting(call.conn, call.text(QStringLiteral("@UserID")).trimmed(),
                                    rights);
            return Recordset();
        });

    ProcedureRegistry::add(QStringLiteral("sp_Inv_UserAvailableLocation"),
                           {QStringLiteral("@EmployeeCode")}, [](ProcedureCall &call) {
                               return userAvailableLocations(
                                   call.conn, call.text(QStringLiteral("@EmployeeCode")).trimmed());
                           });

    ProcedureRegistry::add(QStringLiteral("sp_Inv_AuditTrailLogs"),
                           {QStringLiteral("@EmployeeCode"), QStringLiteral("@StartDate"),
                            QStringLiteral("@EndDate"), QStringLiteral("@Module")},
                           [](ProcedureCall &call) {
                               // The dates are converted while the query is being put together, so
                               // an unreadable date throws before any statement runs.
                               return auditTrailLogs(
                                   call.conn,
                                   {.EmployeeCode = call.text(QStringLiteral("@EmployeeCode")),
                                    .StartDate = dateInput(call, QStringLiteral("@StartDate")),
                                    .EndDate = dateInput(call, QStringLiteral("@EndDate")),
                                    .Module = call.text(QStringLiteral("@Module"))});
                           });
}
