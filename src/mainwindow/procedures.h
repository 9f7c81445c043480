#pragma once

#include "platform/db/recordset.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

class Connection;

// The stored procedures the main window polls and shows (requisitions awaiting posting, items
// to reorder, expiring items, the saying of the day) and
// the lists its direct reports print. C++ callers call these functions; each procedure is also
// registered under its name for the callers that only have a name (report files). Every
// function runs on the given connection and throws DbError when the database fails.

// Registers them with the procedure registry.
void registerMainWindowProcedures();

// Months ahead the expiry alert looks when the hospital row sets no horizon (NumOfMonths).
constexpr int kDefaultExpiryAlertMonths = 3;

// sp_Inv_CheckRIVRequests: purchase requisitions saved but not yet posted, oldest first:
// RecordNumber, RIVNumber, RIVDate, LocationID, Location.
Recordset checkRIVRequests(Connection &conn);
// Whether sp_Inv_CheckRIVRequests would answer any row.
bool pendingRequisitionsExist(Connection &conn);

// sp_Inv_checkForOrder: items at or below their minimum stock level at the active locations
// the user (an employee code) may work in: LocationID, Location, ItemID, ItemName, OnHand,
// MinStockLevel, MaxStockLevel.
Recordset checkForOrder(Connection &conn, const QString &userId);
// Whether sp_Inv_checkForOrder would answer any row.
bool itemsForOrderExist(Connection &conn, const QString &userId);

// sp_Inv_ExpiryAlert: stock on hand at the user's active locations that has expired or
// expires within the hospital's warning horizon, soonest first: LocationID, Location, ItemID,
// ItemName, OnHand, ExpiryDate.
Recordset expiryAlert(Connection &conn, const QString &userId);
// Whether sp_Inv_ExpiryAlert would answer any row.
bool expiringItemsExist(Connection &conn, const QString &userId);

struct ListByLocationQuery {
    QDate StartDate;
    QDate EndDate;
    QString LocationID;
};
// sp_Inv_ZevororozListByLocation: per active item of the location: Location, ItemID,
// ItemName, Unit, Beginning, Received, Issued, Adjusted, Ending over the period.
Recordset zevororozListByLocation(Connection &conn, const ListByLocationQuery &query);

struct ConsignmentQuery {
    QDate StartDate;
    QDate EndDate;
    QString SupplierID; // empty: every supplier
};
// sp_Inv_ConsignmentByPatient: sales to patients over the period of items received on
// consignment: TransDate, Reference, Location, ItemID, ItemName, Quantity, Amount, Supplier.
Recordset consignmentByPatient(Connection &conn, const ConsignmentQuery &query);

// sp_Inv_GetSayingOfTheDay: one row of Saying, Saying2 and verse.
Recordset sayingOfTheDay(Connection &conn);
// The same for a day of the server's already read (the start reads it at the login).
Recordset sayingOfTheDay(const QDate &serverDay);
// Puts rows of Saying, Saying2 and verse in place of the program's own sayings (no rows: no
// saying today), so that tests can give the backdrop texts it must clean; nothing restores
// the program's own.
void replaceSayings(std::optional<QList<QVariantList>> rows);
