#pragma once

#include <QString>

#include <optional>

class Connection;
class Recordset;
struct CodeListFilter;
struct CodeTable;

// One stock location, a row of tbInvLocation. It holds no connection: loads and saves take one.
// isWarehouse and isDispensingArea are stored inverted (0 means yes), as every location list
// of the program reads them; IsWareHouse and IsDispensingArea here are the plain meaning.
class clsLocation
{
public:
    // Filled by loading only; Update leaves their columns alone (the location save writes them).
    QString PRPrefix;
    bool PharmaPrice = false;
    QString RespCode;
    QString RespAcronym;
    QString SectionHeadID;
    QString SectionCode;
    QString DivName;

    QString Code;
    QString Description;
    QString Status = QStringLiteral("A");
    bool IsWareHouse = true;
    bool IsDispensingArea = true;
    bool AllowedForPO = false;
    bool InRequestLocation = false;
    bool ExcludePriceUpdate = false;
    bool Branch = false;
    bool UseListCost = false;
    bool isPharmaceutical = false;
    bool isVATABLE = false;
    QString RRPrefix;
    QString POPrefix;
    QString WDPrefix;
    QString DivID;
    double MarkUp = 0;
    double CeilingDays = 0;
    double FloorDays = 0;
    double LTDays = 0;

    // Loads the row of `code` (with its division's name for the hospitals whose load carries
    // it). No row: every member returns to a new record's value and the answer is false, so
    // nothing of an earlier location stays behind. Errors are raised with this member's name.
    bool LoadLocation(const QString &code, Connection &conn);

    // Writes the row of Code, or adds one under the next code when no row has Code (a
    // placeholder such as "New" included); Code then holds the code written. Runs in one
    // transaction (inside the caller's when one is open) and takes the new code inside it, so
    // two workstations never get the same code. Optional columns missing from an older
    // database are skipped. Errors are raised with this member's name.
    bool Update(Connection &conn);

    // The table as the code tables' statements see it.
    static const CodeTable &table();
    // The highest whole-number location code plus one; call inside the inserting transaction.
    static QString nextCode(Connection &conn);
};

// The location list: Code, "Location/Department", WareHouse and "Dispensing Area" ("Yes" for the
// stored 0), Status and "Supply Price Formula"; names beginning with the search text.
Recordset listLocations(Connection &conn, const CodeListFilter &filter);

// The location's inventory type: "C" (supplies may be transferred), "P" (medicines), or empty
// for any other stored value; nothing when the location has no row.
std::optional<QString> zevororozTypeOf(Connection &conn, const QString &code);
