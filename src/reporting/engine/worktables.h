#pragma once

#include "reporting/engine/monitoring.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

class Connection;

// The report work tables: rows that a report's run prepares just before its report file reads
// them. Every row carries the key of the run that filled it. A fill replaces only its own
// run's rows, all in one transaction (a failed fill leaves the earlier rows as they were), and
// the reports read only the rows of their run, so two workstations running the same report at
// once never see each other's rows.

// The key this run's rows carry, made at its first use: the moment ("yyyyMMddHHmmss"), a dash
// and a random part. A fill also removes the rows of runs that started over a week before.
const QString &reportSessionKey();

// Removes one run's rows from every work table; the program does so at its end. Throws
// DbError.
void clearReportWorkTables(Connection &conn, const QString &sessionKey = reportSessionKey());

// The master inventory list of one location (tbInvRptMasterInvList) for the days from `start`
// to `end`, filled by sp_Inv_InsertMasterZevororozList. A failure shows the database's text
// in a plain box and answers false: the caller then opens no report.
bool FillMasterZevororozList(Connection &conn, const QString &locationId, const QDate &start,
                             const QDate &end, const QString &sessionKey = reportSessionKey());

// The consolidated master inventory list of the locations (tbInvRptMasterInvList): every item
// of those locations whose status is 0 or NULL, with what left it from `start` up to, not
// including, `until` (sales PH and CS plus transfers out WD less credit memos PC and CC; NULL
// when it did not move) and its on-hand quantity now (0 when NULL). A failure shows the
// database's text in a plain box and answers false.
bool FillMasterInvListConsolidated(Connection &conn, const QStringList &locationIds,
                                   const QDate &start, const QDate &until,
                                   const QString &sessionKey = reportSessionKey());
// The same for the items whose item master names the supplier, with SupplierID, and 0 instead
// of NULL for an item that did not move.
bool FillMasterInvListConsolidatedBySupplier(Connection &conn, const QStringList &locationIds,
                                             const QDate &start, const QDate &until,
                                             const QString &supplierId,
                                             const QString &sessionKey = reportSessionKey());

// The issuance work table (tbInvRptIssuance) of a location: for the hospitals of
// ClientProfile::issuancesOfUnpostedTransfers the transfers out (WD) from `start` up to, not
// including, `until` whose transfer is not posted; for the others the rows of
// sp_Inv_Insert_tbInvRptIssuance for those days, or, with the time switch 227 on, of
// sp_Inv_Insert_tbInvRptIssuanceDT from `startTime` to `endTime`. The report option is the
// caller's and changes nothing. Errors are raised again (source
// prjStockroom.modZevororoz.IssuanceReport).
void IssuanceReport(Connection &conn, const QString &locationId, const QDate &start,
                    const QDate &until, int reportOption, const QDateTime &startTime,
                    const QDateTime &endTime, const QString &sessionKey = reportSessionKey());

// The formulary work table (tbInvRptFormulary): every item of the location whose status is 0
// or NULL with its names, generic and formulary classification (the tree node before the first
// point of the generic's key, or its first character when the key has no point); mode 1 puts the
// on-hand quantity and the average its stock is valued at (vwInvStockCost, as stored) in OnHand
// and AverageCost, any other mode the in-patient and out-patient selling prices with the item's
// list cost and packing. A failure shows the database's text in a plain box and answers false.
bool FillFormularyReport(Connection &conn, const QString &locationId, int mode,
                         const QString &sessionKey = reportSessionKey());

// The monitoring work table (tbInvrptMonitor): the monitoring rows of the scope
// (monitoringSelect). Errors are raised again (source prjStockroom.modZevororoz.MonitoringReport).
void MonitoringReport(Connection &conn, const MonitoringScope &scope,
                      const QString &sessionKey = reportSessionKey());
