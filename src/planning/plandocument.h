#pragma once

#include "platform/db/recordset.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>

class Connection;

// A location's procurement plan as it is stored: tbInvAPPHeader and its lines in
// tbInvAPPDetails. Every function runs on the given connection and throws DbError when the
// database fails.

// One plan line as the plan grid holds it (costs are those of the grid's cells).
struct PlanLine {
    QString ItemID;
    double ListCost = 0;
    double TotalCost = 0;
    double Quantity = 0;
    std::array<double, 4> Quarters{};
    std::array<double, 12> Months{};
    QString ProcMethod;
    QString SrcofFunding;
    double MethodID = 0;
    double SourceID = 0;
};

struct PlanHeader {
    // 0 for a plan not stored yet.
    double RecordNumber = 0;
    QString LocationID;
    QDateTime Transdate;
    // Written at the first save only, as isSupplementary.
    QString UserID;
    double GrandTotal = 0;
    bool isSupplementary = false;
    // The version the window loaded (planVersion): a save over a plan changed at another
    // workstation since is refused (StaleRecordError).
    qint64 LoadedVersion = 0;
};

// The plan's version as stored now (-1 when there is none), read before the rest of it.
qint64 planVersion(Connection &conn, double recordNumber);

// Whether the location may hold this plan in the plan's calendar year: no other plan of the
// location is dated in that year, or the plan is supplementary.
bool LocationAvailable(Connection &conn, const QString &locationId, int year, double recordNumber,
                       bool supplementary);

enum class PlanSaveOutcome {
    Saved,
    // Another plan of the location and year was stored meanwhile.
    AlreadyMade,
    // The stored plan was posted meanwhile; a posted plan is not changed.
    Posted,
};
struct PlanSaveResult {
    PlanSaveOutcome outcome = PlanSaveOutcome::Saved;
    // The plan's number once saved: a new plan's is the highest number plus one.
    double RecordNumber = 0;
    // The version the save left, for the window's next save.
    qint64 savedVersion = 0;
};
// Writes the header and replaces every stored line in one transaction. A plan whose number is
// not stored (new, or deleted meanwhile) is stored as a new plan. The number, the location and
// year test and the plan's status are all read inside that transaction, under a lock on the
// plan numbering, so two workstations never store the same number or a second plan of a
// location and year. On an outcome other than Saved, or an error, nothing is written.
PlanSaveResult savePlan(Connection &conn, const PlanHeader &header, const QList<PlanLine> &lines);

// The plans of a year at the user's locations, for the plan list: "Record#", "Location",
// "GrandTotal" (two decimals), "Transdate", "isSupplementary" ("True" or "False") and
// "status". `sort` 0 by number, 1 by date, 2 by location name.
Recordset listPlans(Connection &conn, int year, bool unpostedOnly, const QString &employeeCode,
                    int sort);

// Status changes of the plan list. Each reads the status again inside its transaction and
// writes only when it still holds what the user was asked about.
enum class PlanStatusOutcome {
    Done,
    // The plan is posted already (Post, Delete) or no longer posted (Unpost).
    StatusChanged,
    // No plan has that number.
    Missing,
};
PlanStatusOutcome postPlan(Connection &conn, double recordNumber);
PlanStatusOutcome unpostPlan(Connection &conn, double recordNumber);
// Removes the header and its lines together, unless the plan is posted.
PlanStatusOutcome deletePlan(Connection &conn, double recordNumber);

struct CodeTable;
// A code list of the plan lines (procurement methods, sources of funds): every row, active or
// not, as "Description" and "ID", in order of the description.
Recordset planCodeList(Connection &conn, const CodeTable &table);
