#pragma once

#include "platform/db/recordset.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

class Connection;

// The stored procedures of user administration and the activity log, and the statements its
// windows run. C++ callers call these functions; the procedures are also registered under
// their names for the callers that only have a name. Every function runs on the given
// connection and throws DbError when the database fails; a write for an empty user ID is
// refused with AppError, so that no row is ever kept for nobody.

void registerAdminProcedures();

// ---- Operation rights and the purchase-order suffix (tbInvUserSettings)

// The column that right code 1 to 52 is stored in; empty for 44 and any other number.
QString rightColumnForCode(int code);
// The right columns that are saved by name rather than by code.
const QStringList &rightColumnsByName();

// The user's tbInvUserSettings row with every column; no row when the user has none.
Recordset userSettingsRow(Connection &conn, const QString &userId);
// sp_Inv_UpdateUserProfile: stores right `code` for the user, 1 or 0, adding the user's row
// (every other right at its default) when missing. An unknown code is a DbError.
void updateUserProfile(Connection &conn, const QString &userId, int code, bool granted);
// Stores one right by its column name, adding the user's row when missing. A column that is
// not a right column is a DbError.
void updateRights(Connection &conn, const QString &userId, const QString &column, bool granted);
// Stores the user's purchase-order suffix (trimmed; empty clears it), adding the row when
// missing.
void updatePOSuffix(Connection &conn, const QString &userId, const QString &suffix);

// ---- Report rights (tbInvUserSettingsReport)

// The 25 report-right columns in the order of the window's boxes and the procedure's
// arguments.
const std::array<const char *, 25> &reportRightColumns();
using ReportRights = std::array<bool, 25>;
// The user's tbInvUserSettingsReport row; no row when the user has none.
Recordset userReportRow(Connection &conn, const QString &userId);
// sp_Inv_InsertUserReportSetting: afterwards the user has exactly one row holding the 25
// values, whether a row existed before or not. By name it takes @UserID and then the 25 values
// by position, each "1" or "0".
void insertUserReportSetting(Connection &conn, const QString &userId, const ReportRights &rights);
// Stores the report rights that differ between `loaded` (what the window read) and `shown` (what
// it shows now) and keeps every other one as stored, so that another workstation's change to
// other report rights made meanwhile stands. Adds the user's row when missing; a null right
// not changed is stored as 0, what it means.
void updateUserReportRights(Connection &conn, const QString &userId, const ReportRights &loaded,
                            const ReportRights &shown);

// ---- Permitted locations (tbInvUserLocation)

// sp_Inv_UserAvailableLocation: the active locations the user does not have yet, by name:
// LocationID, Location.
Recordset userAvailableLocations(Connection &conn, const QString &userId);
// Gives the user the locations in one transaction; locations the user has by then are skipped.
// Returns how many rows were added.
int addUserLocations(Connection &conn, const QString &userId, const QStringList &locationIds);
// Takes the locations from the user in one transaction; returns how many rows went.
int removeUserLocations(Connection &conn, const QString &userId, const QStringList &locationIds);

// ---- Activity log (tbInvUserLog)

struct AuditTrailQuery {
    QString EmployeeCode;
    QDate StartDate;
    QDate EndDate; // the whole day counts
    QString Module;
};
// sp_Inv_AuditTrailLogs: the employee's log entries of the module (its word compared without
// regard to case) from the start day through the end day, oldest first: "Transaction Date",
// "Remarks". By name the dates may also be "mm/dd/yyyy" texts.
Recordset auditTrailLogs(Connection &conn, const AuditTrailQuery &query);
// Its statement, with :code, :module, :start and :end (the day after the end day).
QString auditTrailLogsSql();
