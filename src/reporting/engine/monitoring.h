#pragma once

#include "platform/db/connection.h"

#include <QDateTime>
#include <QString>

// The inventory monitoring figures: per active item at a location, the balance before a
// period, the period's stock-card movements by code and the balance at its end. The work table
// of the monitoring report and the reports that read the stock card themselves share them.

// The period of a monitoring: from its first moment up to, not including, `until`.
struct MonitoringPeriod {
    QDateTime from;
    QDateTime until;
};

// The period the user chose: the start day's first moment to the end of the end day, or, to
// the minute, from the start's minute to the end of the end's minute. A one-day period covers
// that day only.
MonitoringPeriod monitoringPeriod(const QDateTime &start, const QDateTime &end, bool toTheMinute);

// Which items a monitoring covers, and over which period.
struct MonitoringScope {
    // Empty or "0": every location.
    QString locationId;
    // Used unless allClassifications.
    QString classificationId;
    bool allClassifications = true;
    // Empty: every sub-class.
    QString subClassId;
    MonitoringPeriod period;
    // The out-patient selling price of room class "A" from the socialized price table (switch
    // 89) instead of the location's own.
    bool socializedPrices = false;
    // Leaves out the items without a stock-card row in the period.
    bool excludeIdle = false;
};

struct MonitoringSql {
    QString sql;
    Params params;
};

// One query (WITH ... SELECT, usable as a subquery) of the monitoring rows, one per active
// item and location in scope that has a stock-card row before the period's end and is not all
// zero (opening, movements, closing).
// Columns: ItemID, ItemName, ItemDesc, Packing, ListCost (what the location held a unit of the
// item at when the period ended: vwInvStockCost while it runs, else the cost stamped on the
// last row by then, the location's where locations keep their own average, the item's at any
// location with one average for the hospital; today's where the row has none), BeginningCost
// (the same when the period began), OnHand (the closing balance, else the location's on hand),
// QuantityIn (PU + RT), QuantityOut (RS + WD + PH + CS - PC - CC), ClassificationName,
// MaxCon, MinCon, consumption_date (latest expiry on the rows used, else the location's),
// Location, BB (balance of the newest row before the period), PU, RS, PH, PC, CS, CC, WD, RT
// (the period's sums by code), SellingPriceOut, SubClassID, SubClassDesc, LocationID, and the
// values, to the centavo, which foot: BeginningValue (BB at BeginningCost) + ReceivedValue (PU
// and RT at what they came in at) - IssuedValue (the out codes less credit memos, at what they
// left at) + AdjustedValue (counts and corrections at what the location held) + RevaluedValue
// (what moved the cost of stock that stayed: another location's receipt under one average, a
// revaluation) = EndingValue (OnHand at ListCost).
// A row stamped at the period's first moment is a movement of the period, not part of BB.
// Parameter names start with "mon_".
MonitoringSql monitoringSelect(const MonitoringScope &scope);

// The monitoring's values summed over a group of its rows aliased `alias`, under the same
// names (EndingValue last), each row's footing kept in the sums.
QString monitoringValueSums(const QString &alias);

// The monitoring rows ordered by location, classification and item name, with the figures the
// reports print besides: NetSales (PH + CS - PC - CC), Adjustments (what counts and
// corrections changed: OnHand - BB - QuantityIn + QuantityOut). Throws DbError.
Recordset monitoringRows(Connection &conn, const MonitoringScope &scope);
