#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "reporting/engine/worktables.h"

class Connection;

// The work-table fills of the date-range master list window. Each fill replaces only the rows
// of this run (reportSessionKey), in one transaction: a failure leaves the earlier rows and is
// raised to the caller, which then opens no report.

// The master inventory list (tbInvRptMasterInvList) of a location: every active item there
// with what left it from `start` up to, not including, `until` and what it holds now.
void fillMasterListFormulary(Connection &conn, const QString &locationId, const QDate &start,
                             const QDate &until, const QString &sessionKey = reportSessionKey());

// The same list as the period closed, for the hospital that prints a final list: keeps the
// location's closing balances of the period (sp_Inv_BackUptbinvMaster) and fills the list
// from them (sp_Inv_MasterZevororozListFormularyFinal), all in one transaction.
void fillMasterListFormularyFinal(Connection &conn, const QString &locationId, const QDate &start,
                                  const QDate &until,
                                  const QString &sessionKey = reportSessionKey());

// The month-end consumed and charged rows (tbinvMonthlyEnd_Consumed_New) of the locations, in
// their order, for the days from `start` to `end`.
void fillMonthEndConsumed(Connection &conn, const QStringList &locationIds, const QDate &start,
                          const QDate &end, const QString &sessionKey = reportSessionKey());

// The ten locations whose month-end consumption is reported, in the order they are filled.
const QStringList &monthEndConsumedLocations();
