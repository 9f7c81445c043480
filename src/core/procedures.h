#pragma once

#include "platform/db/recordset.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class Connection;
class ProcedureCall;

// The application core's stored procedures. C++ callers call these functions; each one is also
// registered under its procedure name for the callers that only have a name (report files).
// Every function runs on the given connection, inside the caller's transaction when one is
// open, and throws DbError when the database fails. Inputs of more than one value of a kind
// are structs, to be filled by member name.

// Registers the application core's stored procedures with the procedure registry.
void registerCoreProcedures();

// A date input of a registered procedure, as the callers by name write it ("mm/dd/yyyy") or as
// a date value; a text that is no date raises the conversion error the engine would.
QDate procedureDateInput(const ProcedureCall &call, const QString &name);

// The parts of it, one per source file.
void registerLookupProcedures();
void registerWindowProcedures();

// ---- User log and employees (procedures.cpp)

struct UserLogEntry {
    QString EmployeeCode;
    QString Module;
    QString Remarks;
};
// sp_Inv_SaveUserLog: one activity-log entry.
void saveUserLogEntry(Connection &conn, const UserLogEntry &entry);

// sp_Inv_SearchEmployee: an active employee by code: Employee ID, LastName, FirstName,
// MiddleName, Employee Name.
Recordset searchEmployee(Connection &conn, const QString &employeeId);
// sp_Inv_SearchEmployee_All: any employee by code, active or not; same columns.
Recordset searchEmployeeAll(Connection &conn, const QString &employeeId);
// A requisitioner by code: the active employee, else the program's user with that code (one
// the employee list does not know). One row, Employee ID and Employee Name, or none.
Recordset searchRequisitioner(Connection &conn, const QString &code);

// The hospital's default officers, numbered as sp_Inv_GetDefaultEmployee's @Type.
enum class DefaultOfficer { Receiving = 1, Validating = 2 };
// sp_Inv_GetDefaultEmployee: Employee ID, Employee Name of the officer; no row when none.
Recordset defaultEmployee(Connection &conn, DefaultOfficer officer);
// Both default officers in one row: ReceivingID, ReceivingName, ValidatingID, ValidatingName
// (NULL where the hospital names none or no such employee); no row without a hospital row.
Recordset defaultOfficers(Connection &conn);
// The same rows read while the start builds its windows (see Connection::readAhead).
void readDefaultOfficersAhead(Connection &conn);

// ---- The core's windows (procedures_windows.cpp)

// sp_Inv_ListEmployees: active employees whose code or name contains the text: Code, Name.
Recordset listActiveEmployees(Connection &conn, const QString &searchText);
// sp_Inv_ListALLEmployees: the same with inactive employees.
Recordset listAllEmployees(Connection &conn, const QString &searchText);

struct PasswordQuery {
    QString EmployeeID;
    QString DepartmentID;
};
// Pharma_GetPassword: the user's login row for the department: EmployeeId, Password
// (enciphered); no row when the user has none.
Recordset getPassword(Connection &conn, const PasswordQuery &query);

// The hospital-information values the system settings window edits.
struct HospitalSettings {
    QVariant POMonthsToDeliver; // NULL keeps the column empty
    bool MinimumOrAverage = false;
    QVariant SSL;
    bool isListCost = false;
    bool IsCanConvert = false;
    QString DOHUserName;
    QString DOHPassword;
    QVariant ForOrderRounding;
    QVariant NumOfMonths;
    QString PostingDateInterval;
};
// sp_Inv_UpdateHospitalInfo: writes the values into the hospital row, under the settings lock;
// a change of IsCanConvert keeps every item's value as the System Settings save does.
void updateHospitalInfo(Connection &conn, const HospitalSettings &values);

struct Signatories {
    QString ReceivingOfficerID;
    QString ValidatingOfficerID;
};
// sp_Inv_TagSignatories: the hospital's default officers (an empty code clears one), under the
// settings lock.
void tagSignatories(Connection &conn, const Signatories &officers);

namespace hospitalinfo
{
// The hospital row's columns and the values updateHospitalInfo and tagSignatories write there.
QVariantMap columns(const HospitalSettings &values);
QVariantMap columns(const Signatories &officers);
// Writes the columns into the hospital row; adds the row when the table has none.
void write(Connection &conn, const QVariantMap &columns);
// Inside the caller's transaction: the lock every write of the hospital's settings takes before
// it reads or writes them, held until the transaction ends, so that two workstations' writes
// follow one another and neither adds a second hospital row.
void lock(Connection &conn);
} // namespace hospitalinfo

// ---- Lookups and list fillers (procedures_lookups.cpp)

// sp_Inv_UserLocation: the user's locations: Location, LocationID.
Recordset userLocations(Connection &conn, const QString &employeeCode);

// sp_Inv_PUTypeList_TransactionOnly: the purchase types: TransType (name and code), TypeID.
Recordset purchaseTypeList(Connection &conn, bool isAuto);

// sp_Inv_LoadCardType: the discount card types: CardType (name and code).
Recordset cardTypeList(Connection &conn);

// sp_Inv_LoadKit: KitID, KitName.
Recordset kitList(Connection &conn);

// sp_Inv_LoadRounds: ID, RoundDesc.
Recordset roundList(Connection &conn);

// sp_Inv_ListUser: the users whose name starts with the text: "Employee #", "Name".
Recordset userList(Connection &conn, const QString &lastName);

struct PPMPQuery {
    QString LocationID;
    QString ItemID;
};
// The plan quantity of an item at a location.
struct PlanQuantity {
    // The location's plan is the consolidated one: its requisitions are not held to a plan.
    bool consolidated = false;
    // Otherwise the planned quantity; nothing when no plan holds the item.
    std::optional<double> quantity;
    // Whether the plan covers `requested`: a consolidated one any, no plan nothing above 0.
    bool covers(double requested) const;
    // As the requisition window shows it: "CONS", the quantity, or "0" when no plan holds it.
    QString text() const;
};
// fn_InvReq_GetPPMP: the item's plan quantity at the location. By name it answers one row,
// PPMP: "CONS", the quantity or NULL.
PlanQuantity getPPMP(Connection &conn, const PPMPQuery &query);
// Locks, for the rest of the caller's transaction, the plan lines getPPMP reads for the items
// at the location (on PostgreSQL; SQLite's transaction holds the write lock already), so that
// two saves checking them, or a receipt lowering them, take turns.
void lockPPMP(Connection &conn, const QString &locationId, const QStringList &itemIds);

// What the received-quantity procedures take; RRNumber and SequenceNumber only where named.
struct StockItemPurchasedQuery {
    QString ItemID;
    QString DocNum;
    QString LocationID;
    QString SummaryCode;
    QString RRNumber; // empty: any receiving report
};
struct StockItemPOedQuery {
    QString ItemID;
    QString DocNum;
    QString LocationID;
    QString SummaryCode;
};
struct StockItemPOedLineQuery {
    QString ItemID;
    QString DocNum;
    QString LocationID;
    QString SummaryCode;
    qint64 SequenceNumber = 0;
};
struct RRDumpQuantityQuery {
    QString ItemID;
    QString DocNum;
    QString SummaryCode;
    QString LocationID;
    QString PONumber;
};
// The quantities below are nothing when no line was found; by name they answer one row,
// Quantity, NULL when nothing was found.

// sp_Inv_GetFromStockItemPurchased: quantity received (PU) or returned (RS) under a supplier
// document number, in the lines' unit.
std::optional<double> getFromStockItemPurchased(Connection &conn,
                                                const StockItemPurchasedQuery &query);
// sp_Inv_GetFromStockItemPOed: quantity received against a purchase order, in order units.
std::optional<double> getFromStockItemPOed(Connection &conn, const StockItemPOedQuery &query);
// sp_Inv_GetFromStockItemPOed_Multiple: the same for one order line (its sequence number).
std::optional<double> getFromStockItemPOedMultiple(Connection &conn,
                                                   const StockItemPOedLineQuery &query);
// sp_Inv_tbInvRRDumpDetailsQTY: quantity on the scratch lines of an order being received.
std::optional<double> rrDumpDetailsQuantity(Connection &conn, const RRDumpQuantityQuery &query);

struct AverageConsumptionQuery {
    QString ItemID;
    QString LocationID;
    QString SummaryCode;
    QDate StartDate;
    QDate EndDate;
};
// sp_Inv_AverageConsumptionPerMonth: the monthly average of one movement kind over the
// period's calendar months. By name it answers one row, AverageConsumption, and takes dates as
// "mm/dd/yyyy" texts too; a text that is no date is an error.
double averageConsumptionPerMonth(Connection &conn, const AverageConsumptionQuery &query);

// The for-order lists: one row per active item of a location with its reorder figures
// (WithGLCode, GLCode, Description, Item Name, ItemID, StartDate, EndDate, Packing, AMC, BOH,
// IT, SSL, LT, SSLMonths, IsFloor, ManualFloor, Floor, IsCeiling, ManualCeiling, Ceiling,
// Buffer, PR Date, PR #, PR Qty, Interval). All but sp_Inv_Item_ForOrder look at the last
// three whole months.

// sp_Inv_ListForOrder_By_GLCode: the list; a requisition's record number leaves its items out.
Recordset listForOrderByGLCode(Connection &conn, const QString &locationId,
                               std::optional<qint64> recordNumber = std::nullopt);

struct ForOrderSupplierQuery {
    QString LocationID;
    QString SupplierID;
};
// sp_Inv_ListForOrder_By_GLCodePerSupplier: the items of one supplier (empty: of none).
Recordset listForOrderByGLCodePerSupplier(Connection &conn, const ForOrderSupplierQuery &query);

struct ForOrderItemQuery {
    QString LocationID;
    QString ItemID;
};
// sp_Inv_ListForOrder_By_GLCode_Specific: one item's row, the item code in GLCode.
Recordset listForOrderByGLCodeSpecific(Connection &conn, const ForOrderItemQuery &query);

struct ItemForOrderQuery {
    QString ItemID;
    QString LocationID;
    QDate StartDate;
    QDate EndDate;
};
// sp_Inv_Item_ForOrder: one item's row with AMC over the given period.
Recordset itemForOrder(Connection &conn, const ItemForOrderQuery &query);
