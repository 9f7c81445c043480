#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <exception>
#include <optional>

class Connection;

// Purchase requisitions as they are stored: a header in tbInvRIVHeader and its lines in
// tbInvRIVDetails. Every function that takes a connection throws DbError when the database
// fails.

// Columns of the requisition line grid that the save and the load use.
namespace RIVCol
{
enum : int {
    ItemCode = 0,
    Description = 1,
    Packing = 2,
    Quantity = 3,
    UOMName = 4,
    UnitCost = 5,
    UnitCost1 = 6,
    UnitCost2 = 7,
    UnitCost3 = 8,
    Total = 9,
    OnHand = 10,
    LastDelivery = 11,
    UOM = 12,
    AMC = 13,
    DDate = 14,
    DQty = 15,
    SheetStart = 16,
    SheetEnd = 17,
    Generic = 18,
    DT = 19,
    SSL = 20,
    Remarks = 21,
    StockUsed = 22,
    Interval = 23,
    Consumption = 24,
    ReOrder = 25,
    DocNum = 26,
    TLocID = 27,
};
constexpr int Count = 26;
constexpr int CountWithRequestOrder = 28;
} // namespace RIVCol

// Which client variants a save and a load follow.
struct RIVVariant {
    // Clients that keep weekly consumption figures per line (QOPTU, WEXQ).
    bool consumption = false;
    // The request-order mode: government hospital with switch 237 off.
    bool requestOrder = false;
};
RIVVariant rivVariant();

// The amount format of the entry window: "0.0000"; "0.00" for QOPTU and WEXQ; else with
// IsRRDecimal on and a decimal point above 0 that many decimals.
namespace Requisitions
{
QString DoubleDisplayFormat(double value);
// The unit a line's quantity counts, as the order and its print-out name it: "PACK OF 100 TABLET"
// for a packing above one, else the unit itself.
QString packUnitText(double packing, const QString &unit);
}

struct RIVHeaderInput {
    // 0 for a new requisition.
    double RecordNumber = 0;
    // The version the window loaded (rivVersion): a save over a requisition changed at another
    // workstation since is refused (StaleRecordError).
    qint64 LoadedVersion = 0;
    QString RIVNumber;
    QDateTime RIVDate;
    QString LocationID;
    QString Purpose;
    QString RequisitionerID;
    QString UserID;
    bool isEP = false;
    // Empty, a supervisor's ID, or "D" (new requisitions only).
    QString ApprovedBy;
    QString SupplierID;
    QDateTime DueDate;
    QString AddTerms;
    // Request-order mode only.
    QString ReqLocID;
};

// The arguments of one sp_Inv_SaveRIVDetails call from a grid line's cells (26 or 28 texts).
QVariantList rivLineArguments(const QStringList &cells, double recordNumber,
                              const RIVVariant &variant);

// The first reason that stops a save, as its message; empty when the lines may be saved. The
// first line must have a description ("No items in list"), every line a description and a
// quantity above zero.
QString rivSaveProblem(const QList<QStringList> &lines);

namespace Requisitions
{

// The entry window's warnings of the request-order layout, when a line's quantity is above the
// plan (PPMP) or above what its request order has left.
QString insufficientPPMPMessage(const QString &plan);
QString exceedsRemainingROMessage(double remaining);

// A save refused because a line's quantity no longer fits the plan or its request order, with
// the window's warning. Nothing of the requisition was written.
class PlanRefusal : public std::exception
{
public:
    PlanRefusal(int line, QString message) : m_line(line), m_message(std::move(message)) {}
    // The refused line's index in the lines saved.
    int line() const { return m_line; }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return "requisition above its plan"; }

private:
    int m_line;
    QString m_message;
};

} // namespace Requisitions

// Stores the header (new through sp_Inv_SaveRIVHeader_New, else sp_Inv_SaveEditRIVHeader_New)
// and replaces every line, in one transaction; returns the record number and, when asked, the
// version the save left (for the window's next save). On an error nothing is stored.
// In request-order mode each line is checked again as the entry window checked its quantity,
// with the plan lines and request-order lines of the lines' items locked: the plan (PPMP) must
// cover it and it may not exceed what its request order has left after the location's other
// requisitions (cancelled ones aside); a line that fails throws Requisitions::PlanRefusal.
double saveRequisition(Connection &conn, const RIVHeaderInput &header,
                       const QList<QStringList> &lines, const RIVVariant &variant,
                       qint64 *savedVersion = nullptr);

// Marks the requisition verified by a supervisor: 1 approved with the supervisor's ID, or 0
// disapproved ("D"). False when no requisition has that number. With the version the window
// loaded, a requisition changed at another workstation since throws StaleRecordError.
bool verifyRequisition(Connection &conn, double recordNumber, const QString &approvedBy,
                       std::optional<qint64> loadedVersion = {});

// The requisition's version as stored now (-1 when there is none), read before the rest.
qint64 rivVersion(Connection &conn, double recordNumber);

// The stored status letter; empty when no requisition has that number.
QString rivStatus(Connection &conn, double recordNumber);

enum class RIVStatusOutcome {
    Done,
    // Posted meanwhile (by another workstation).
    AlreadyPosted,
    // Neither open nor posted: complete, with back order or cancelled.
    NotOpen,
    Missing,
};
// Posts an open (U) requisition; in request-order mode its lines are consolidated in the same
// transaction. The status is read again inside it, under the header's lock.
RIVStatusOutcome postRequisition(Connection &conn, double recordNumber, bool requestOrderMode);
// Cancels an open requisition (status D, with the user who cancelled); in request-order mode
// its request orders are opened again in the same transaction.
RIVStatusOutcome cancelRequisition(Connection &conn, double recordNumber,
                                   const QString &employeeCode, bool requestOrderMode);

// One merged line per item of a posted requisition, the quantities added, every request-order
// number and target location kept (comma-separated); the request orders taken are marked "P".
void ConsolidateRO(Connection &conn, double recordNumber);

// The requisition number stored for a record number; empty when there is none.
QString rivNumberOf(Connection &conn, double recordNumber);
