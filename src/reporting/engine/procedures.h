#pragma once

#include "platform/db/recordset.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class Connection;

// The report engine's stored procedures: the fills of the report work tables and the rows of
// the report files that read them or the stock card. C++ callers call these functions; each
// one is also registered under its procedure name for the report files. Every function runs on
// the given connection, inside the caller's transaction when one is open, and throws DbError
// when the database fails.

// Registers the report engine's stored procedures with the procedure registry.
void registerReportEngineProcedures();
// The report rows, registered by registerReportEngineProcedures (procedures_reports.cpp).
void registerReportRowProcedures();

// ---- Work tables (procedures.cpp); the work table rows carry the run's key.

// sp_Inv_InsertMasterZevororozList: the master inventory list of one location: every item
// there whose status is 0 or NULL, with what left it in the days from `start` to `end` (sales
// PH and CS plus transfers out WD less credit memos PC and CC; 0 when it did not move) and its
// on-hand quantity now (0 when NULL).
void insertMasterZevororozList(Connection &conn, const QString &sessionKey,
                               const QString &locationId, const QDate &start, const QDate &end);
// sp_Inv_Insert_tbInvRptIssuance: the issuances of a location: one row per transfer out (WD)
// from `start` up to, not including, `until`, with the receiving location, the net cost, the
// quantity, the transfer's number and date.
void insertIssuances(Connection &conn, const QString &sessionKey, const QDate &start,
                     const QDate &until, const QString &locationId);
// sp_Inv_Insert_tbInvRptIssuanceDT: the same from `startTime` to `endTime`, both included.
void insertIssuancesByTime(Connection &conn, const QString &sessionKey, const QDateTime &startTime,
                           const QDateTime &endTime, const QString &locationId);

// ---- Report rows (procedures_reports.cpp)

// sp_Inv_RptMonitor: the run's monitoring work table rows with the printed figures of
// monitoringRows, by location, classification (or sub-class) and item name; `subClass` other
// than "*" or empty keeps that sub-class, `subClassOnly` the items that have one.
Recordset monitorWorkTableRows(Connection &conn, const QString &sessionKey,
                               const QString &subClass = QString(), bool subClassOnly = false,
                               bool bySubClass = false);

// sp_Inv_RptDispensedItems: the transfers out (WD) of a location ("X" or empty: every
// location) in the days from `start` to `end`, per receiving location and item: quantity,
// average unit cost and amount; "X" or empty `supplierId` for every supplier's items.
Recordset dispensedItems(Connection &conn, const QString &locationId, const QDate &start,
                         const QDate &end, const QString &supplierId);
// sp_Inv_RptCorrections: the stock adjustments (tbInvAdjustment) of a location (empty: every
// location) dated in the days from `start` to `end`: old and new balance, difference, cost.
Recordset corrections(Connection &conn, const QString &locationId, const QDate &start,
                      const QDate &end);
// sp_Inv_RptCountAnalysis: per item of the location counted (AD) in the days from `start` to
// `end` (with the location's name), its last count there and what the card says it should have
// been: the balance before the period plus the receipts less the issues up to the count
// (ForwardExpected, ForwardVariance), and back from the count to the period's start
// (BackwardExpected, BackwardVariance).
Recordset countAnalysis(Connection &conn, const QString &locationId, const QDate &start,
                        const QDate &end);
// sp_Inv_RptUndeliveredItems: the lines of the posted purchase orders of a location ("X":
// every location) ordered in the days from `start` to `end`, not cancelled or closed, with
// quantity left to deliver.
Recordset undeliveredItems(Connection &conn, const QString &locationId, const QDate &start,
                           const QDate &end);
// sp_Inv_RptSummaryDelivery: the lines of the consignment purchase orders (level 4) of a
// location ordered in the days from `start` to `end`, with what the posted receiving reports
// (of the round, when one is given) delivered and the balance; "X" (or empty) for every
// location, supplier or round.
Recordset consignmentDeliveries(Connection &conn, const QString &locationId, const QDate &start,
                                const QDate &end, const QString &supplierId,
                                const QString &roundId);
// How fast items move: 1 fast (the items issued most first), 0 slow (the items issued least
// first), 3 not moving (items in stock that were not issued).
enum class DrugSpeed { Slow = 0, Fast = 1, NonMoving = 3 };
// sp_Inv_RptDrugSpeed: per active item of a location ("0" or empty: every location) what was
// issued (WD, PH, CS less PC, CC) in the days from `start` to `end`, with on hand, cost, rank
// and the report's title;
// a supplier ("0" or empty: all) keeps that supplier's items, a round ("0" or empty: all)
// the items received in that round in the period.
Recordset drugSpeed(Connection &conn, DrugSpeed speed, const QString &locationId,
                    const QDate &start, const QDate &end, const QString &supplierId,
                    const QString &roundId);
