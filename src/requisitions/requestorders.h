#pragma once

class Connection;

// Request orders: the departments' requests that requisitions are made from. Every function
// throws DbError when the database fails.

// Whether any posted request-order line of a regular or printed type (not consignment, not
// order form) still waits for requisitions: its quantity is above what the requisitions that
// are not cancelled took of it. Lines taken into a posted, consolidated requisition are done.
bool requestOrdersOpen(Connection &conn);

#include "platform/db/recordset.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The request orders of a month for the list: DocumentNumber, SourceLocation, TargetLocation,
// TotalAmount (the sum of the lines) and isPosted (1 when any line is posted), by number.
// Deleted ones are left out; `search` (blanks around it ignored) must occur in the number.
// The month runs from its first day up to, not including, the next month's first day.
Recordset listRequestOrders(Connection &conn, const QDate &month, const QString &search);

// Whether a line of the request order is posted; the number is compared as text.
bool isRequestOrderPosted(Connection &conn, const QString &documentNumber);

enum class ROChange {
    Done,
    // The posted state is not what the command expects: another workstation changed it.
    Posted,
    NotPosted,
};
// Posts (or unposts) every line of the request order; the state is read again inside the
// transaction.
ROChange setRequestOrderPosted(Connection &conn, const QString &documentNumber, bool post);
// Marks an unposted request order deleted (Status D, with the time and the user).
ROChange deleteRequestOrder(Connection &conn, const QString &documentNumber,
                            const QString &employeeCode);

// The lines for the editing dialog: itemid, ItemName (the item's name and description joined),
// Qty, UnitCost, TotalCost, by ItemName.
Recordset requestOrderLines(Connection &conn, const QString &documentNumber);

struct ROLineQuantity {
    QString ItemID;
    double Qty = 0;
    double TotalCost = 0;
};
// Writes the lines' quantities and amounts in one transaction, unless the request order was
// posted meanwhile. With the version the dialog loaded (requestOrderVersion), a request order
// changed at another workstation since throws StaleRecordError.
ROChange saveRequestOrderLines(Connection &conn, const QString &documentNumber,
                               const QList<ROLineQuantity> &lines,
                               std::optional<qint64> loadedVersion = {});
// The request order's version as stored now, read before its lines.
qint64 requestOrderVersion(Connection &conn, const QString &documentNumber);

// The remarks of the request order's first line; empty when it has none.
QString requestOrderRemarks(Connection &conn, const QString &documentNumber);

// Prints the request order in the form its type asks for (0 regular, 1 consignment, 2 the
// client form, 3 order form); another type prints nothing. Errors reach the caller.
void PrintRequestOrder(const QString &documentNumber);
