/*
 * Answers small questions about items, locations and documents, mostly with one query each. Most
 * yes/no flags run through firstFlag and the fixed-price checks through maxFixedAboveZero, so a
 * change there reaches several functions at once. Errors take one of three ways: straight to the
 * caller, through reraiseOnError under a source name, or through showErrorAndCarryOn, where the
 * result keeps its starting value. A caller of the last kind cannot tell a failed query from a
 * plain 0 or false.
 */
#include "core/lookups.h"

#include "core/clsinvswitches.h"
#include "core/errorhandling.h"
#include "core/procedures.h"
#include "platform/db/connection.h"

namespace
{

// The SQL must name its parameter :v and select the flag as its first column. The test for a row
// comes first, so an unknown key gives false without a value being read.
bool firstFlag(Connection &c, const QString &sql, const QString &value)
{
    const Recordset rs = c.query(sql, {{QStringLiteral("v"), value}});
    return !rs.isEOF() && dbvalue::toFlag(rs.value(0));
}

// The highest value of one fixed-price column over the item's location rows.
bool maxFixedAboveZero(Connection &c, const QString &column, const QString &itemCode)
{
    // A column name cannot be a bound parameter, so it is joined into the text; it must stay a
    // fixed name from the code, as in the three callers, and not come from input.
    const Recordset rs = c.query(QStringLiteral("SELECT MAX(") + column +
                                     QStringLiteral(") AS M FROM tbInvent "
                                                    "WHERE ItemID = :item"),
                                 {{QStringLiteral("item"), itemCode}});
    // MAX without GROUP BY returns one row even for an item with no rows, with M as NULL. The NULL
    // test therefore covers both a missing item and one whose values are all empty.
    if (rs.isEOF() || rs.isNull(QStringLiteral("M")))
        return true;
    // MAX skips NULLs: values 0 and 12.5 give true, values 0 and NULL give false.
    return rs.number(QStringLiteral("M")) > 0;
}

} // namespace

QString GetItemIDByBarcode(Connection &conn, QString &code)
{
    // The text may be a name to search for: it goes on as typed, O'BRIEN with its apostrophe.
    QString barcode = code;
    // Stripped from the copy alone: 'A12' in apostrophes is looked up as A12, while `code` keeps
    // its text for the return below.
    barcode.remove(QLatin1Char('\''));
    // A text that is empty or made of apostrophes alone has nothing to look up and goes back
    // without a query.
    if (barcode.isEmpty())
        return code;
    const Recordset rs =
        conn.query(QStringLiteral("SELECT ItemID FROM tbInvMaster WHERE BarCode = :code LIMIT 1"),
                   {{QStringLiteral("code"), barcode}});
    return rs.isEOF() ? code : rs.text(QStringLiteral("ItemID"));
}

bool IsItemWithLotNumber(Connection &conn, const QString &itemCode)
{
    return firstFlag(conn,
                     QStringLiteral("SELECT COALESCE(WithLOTNumber, 0) FROM tbInvMaster "
                                    "WHERE ItemID = :v LIMIT 1"),
                     itemCode);
}

bool ItemInLocations(const QString &itemCode, Connection &c)
{
    // Tests for a row and not for stock, so an item whose quantity is 0 at a location still
    // counts.
    return !c.query(QStringLiteral("SELECT ItemID FROM tbInvent WHERE ItemID = :item LIMIT 1"),
                    {{QStringLiteral("item"), itemCode}})
                .isEOF();
}

bool GetMaxFixedPrice(const QString &itemCode, Connection &c)
{
    return maxFixedAboveZero(c, QStringLiteral("FixedPrice"), itemCode);
}

bool GetMaxFixedCharge(const QString &itemCode, Connection &c)
{
    return maxFixedAboveZero(c, QStringLiteral("FixedCharge"), itemCode);
}

bool GetMaxFixedEmp(const QString &itemCode, Connection &c)
{
    return maxFixedAboveZero(c, QStringLiteral("FixedEmp"), itemCode);
}

bool LocationUsesListCost(Connection &conn, const QString &locationCode)
{
    return firstFlag(conn,
                     QStringLiteral("SELECT COALESCE(UseListCost, 0) FROM tbInvLocation "
                                    "WHERE LocationID = :v LIMIT 1"),
                     locationCode);
}

bool checkVATLocation(Connection &conn, const QString &locationCode, qint16 kind)
{
    bool flag = false;
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.checkVATLocation"), [&](Proc &p) {
        p.line(100);
        // The column is one of two fixed names, which is why it may be joined into the SQL; kind 0
        // or 2 reads isVATABLE.
        const QString column =
            kind == 1 ? QStringLiteral("isPharmaceutical") : QStringLiteral("isVATABLE");
        flag =
            firstFlag(conn,
                      QStringLiteral("SELECT COALESCE(") + column +
                          QStringLiteral(", 0) FROM tbInvLocation WHERE LocationID = :v LIMIT 1"),
                      locationCode);
    });
    return flag;
}

bool IsLocationBranch(Connection &conn, const QString &locationCode)
{
    bool flag = false;
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.IsLocationBranch"), [&](Proc &p) {
        p.line(100);
        flag = firstFlag(conn,
                         QStringLiteral("SELECT COALESCE(isBranch, 0) FROM tbInvLocation "
                                        "WHERE LocationID = :v LIMIT 1"),
                         locationCode.trimmed());
    });
    return flag;
}

qint16 GetRequestOrderType(Connection &conn, bool lookUp, const QString &documentNumber)
{
    if (!lookUp)
        return 0;
    // Stays 0 when the order is unknown or the query fails, so 0 is also what the caller sees
    // after an error message.
    qint16 type = 0;
    showErrorAndCarryOn([&] {
        const Recordset rs =
            conn.query(QStringLiteral("SELECT COALESCE(ReqType, 0) AS ReqType "
                                      "FROM tbInvRequestOrder WHERE DocumentNumber = :doc "
                                      "LIMIT 1"),
                       {{QStringLiteral("doc"), documentNumber}});
        if (!rs.isEOF())
            type = qint16(rs.integer(QStringLiteral("ReqType")));
    });
    return type;
}

qint16 GetPOLevelID(Connection &conn, const QString &recordNumber)
{
    // Record numbers are whole numbers; any other text names no order, and binding it against
    // the number column would fail on PostgreSQL.
    bool ok = false;
    const qint64 record = recordNumber.trimmed().toLongLong(&ok);
    // " 1024 " is looked up as 1024; "PO-7", "12.5" and an empty text end here with 0.
    if (!ok)
        return 0;
    const Recordset rs =
        conn.query(QStringLiteral("SELECT COALESCE(POLevelID, 0) AS POLevelID "
                                  "FROM tbInvPOHeader WHERE RecordNumber = :record"),
                   {{QStringLiteral("record"), record}});
    return rs.isEOF() ? qint16(0) : qint16(rs.integer(QStringLiteral("POLevelID")));
}

bool IsMDRPItem(Connection &conn, const QString &itemCode)
{
    // The switch outranks the item: one marked isMDRP still gives false while the switch is off.
    if (!IsSwitchOn(conn, QStringLiteral("56")))
        return false;
    return firstFlag(
        conn,
        QStringLiteral("SELECT COALESCE(isMDRP, 0) FROM tbInvMaster WHERE ItemID = :v LIMIT 1"),
        itemCode);
}

bool GetPPMPQuantity(Connection &conn, double quantity, const QString &locationCode,
                     const QString &itemCode, QString &planQuantity)
{
    bool covered = false;
    showErrorAndCarryOn([&] {
        // Both results come from this one plan, so the answer and the shown quantity agree: a plan
        // of 100 covers 80 but not 120. `planQuantity` is written last, so an error on the way
        // leaves the caller's text alone.
        const PlanQuantity plan = getPPMP(conn, {.LocationID = locationCode, .ItemID = itemCode});
        covered = plan.covers(quantity);
        planQuantity = plan.text();
    });
    return covered;
}
