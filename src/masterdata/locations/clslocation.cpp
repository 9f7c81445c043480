/*
 * Loads, saves and lists the rows of tbInvLocation, with a clsLocation object holding one row
 * between load and save. Load and save both allow for databases that lack some columns: a load
 * skips fields the result does not have, and a save drops the optional ones the table does not
 * have. Two flags are stored inverted, 0 for yes, and are turned round on the way in and on the
 * way out. One table description is shared by the code numbering and the list.
 */
#include "masterdata/locations/clslocation.h"

#include "core/clientprofile.h"
#include "core/errorhandling.h"
#include "masterdata/codes/codetables.h"
#include "masterdata/locations/procedures.h"
#include "masterdata/locations/recordrow.h"
#include "platform/db/connection.h"

namespace
{

const CodeTable kLocations{"tbInvLocation",
                           "LocationID",
                           "Location",
                           "Status",
                           CodeTable::Key::Text,
                           CodeTable::Status::Letter,
                           CodeTable::CodeOrder::Numeric};

// Columns an older database may lack; a save skips those it does not have.
const char *const kOptional[] = {"CeilingDays",      "FloorDays", "LTDay",
                                 "WDPrefix",         "isBranch",  "UseListCost",
                                 "isPharmaceutical", "isVATABLE", "inRequestLocation"};

} // namespace

// Returns false and resets the whole object when no row has the code, so nothing of an earlier
// location stays behind. When a row is found, a column the result lacks leaves its member as it
// was before the call.
bool clsLocation::LoadLocation(const QString &code, Connection &conn)
{
    bool found = false;
    reraiseOnError(QStringLiteral("prjStockroom.clsLocation.LoadLocation"), [&](Proc &) {
        const Recordset rs = ClientProfile::current().locationLoadWithDivision()
                                 ? loadLocationWithDivision(conn, code)
                                 : conn.query(QStringLiteral("SELECT * FROM tbInvLocation "
                                                             "WHERE LocationID = :code"),
                                              {{QStringLiteral("code"), code}});
        if (rs.isEOF()) {
            *this = clsLocation();
            // This leaves only the lambda; the function itself goes on to return found, which is
            // still false.
            return;
        }
        found = true;
        // The two queries above need not give the same columns, so each field is tested before it
        // is read.
        const auto has = [&](const char *c) { return rs.hasField(QLatin1String(c)); };
        const auto text = [&](const char *c, QString &m) {
            if (has(c))
                m = rs.text(QLatin1String(c));
        };
        const auto flag = [&](const char *c, bool &m) {
            if (has(c))
                m = rs.flag(QLatin1String(c));
        };
        const auto number = [&](const char *c, double &m) {
            if (has(c))
                m = rs.number(QLatin1String(c));
        };
        text("LocationID", Code);
        text("Location", Description);
        if (has("Status"))
            Status = rs.text(QStringLiteral("Status"), QStringLiteral("A"));
        // 0 means yes; a missing value means no.
        if (has("isWarehouse"))
            IsWareHouse = !rs.flag(QStringLiteral("isWarehouse"), true);
        if (has("isDispensingArea"))
            IsDispensingArea = !rs.flag(QStringLiteral("isDispensingArea"), true);
        flag("AllowOrder", AllowedForPO);
        text("RRPrefix", RRPrefix);
        text("POPrefix", POPrefix);
        text("WDPrefix", WDPrefix);
        text("PRPrefix", PRPrefix);
        number("MarkUp", MarkUp);
        flag("ExcludePriceUpdate", ExcludePriceUpdate);
        flag("isBranch", Branch);
        number("CeilingDays", CeilingDays);
        number("FloorDays", FloorDays);
        number("LTDay", LTDays);
        text("DivisionID", DivID);
        text("DivisionName", DivName);
        flag("isPharmaPrice", PharmaPrice);
        text("RespCode", RespCode);
        text("RespAcronym", RespAcronym);
        text("SectionHeadID", SectionHeadID);
        text("SectionID", SectionCode);
        flag("UseListCost", UseListCost);
        flag("isPharmaceutical", isPharmaceutical);
        flag("isVATABLE", isVATABLE);
        flag("inRequestLocation", InRequestLocation);
    });
    return found;
}

const CodeTable &clsLocation::table()
{
    return kLocations;
}

QString clsLocation::nextCode(Connection &conn)
{
    // The leading :: is needed: without it the name would find this member function, which takes
    // no table, instead of the shared one.
    return ::nextCode(conn, kLocations);
}

// Inserts or updates depending on whether Code is already in the table. A code that is not there
// is not kept but replaced by the next free one, so callers must read Code again after saving a
// new location.
bool clsLocation::Update(Connection &conn)
{
    reraiseOnError(QStringLiteral("prjStockroom.clsLocation.Update"), [&](Proc &) {
        // The existence check, the choice of the new code and the write share one transaction,
        // which takes effect only at the commit.
        Transaction tx(conn);
        const bool isNew =
            conn.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvLocation WHERE LocationID = :c"),
                        {{QStringLiteral("c"), Code}}, 0)
                .toInt() == 0;
        if (isNew)
            Code = nextCode(conn);

        // The warehouse and dispensing flags are negated here to mirror LoadLocation: IsWareHouse
        // true is stored as 0, and reading 0 gives true again. Changing one side alone would swap
        // yes and no for every saved location.
        RowValues columns{
            {QStringLiteral("Location"), Description},
            {QStringLiteral("Status"), Status},
            {QStringLiteral("isWarehouse"), bit(!IsWareHouse)},
            {QStringLiteral("isDispensingArea"), bit(!IsDispensingArea)},
            {QStringLiteral("AllowOrder"), bit(AllowedForPO)},
            {QStringLiteral("RRPrefix"), RRPrefix},
            {QStringLiteral("POPrefix"), POPrefix},
            {QStringLiteral("MarkUp"), MarkUp},
            {QStringLiteral("ExcludePriceUpdate"), bit(ExcludePriceUpdate)},
            {QStringLiteral("CeilingDays"), CeilingDays},
            {QStringLiteral("FloorDays"), FloorDays},
            {QStringLiteral("LTDay"), LTDays},
            {QStringLiteral("DivisionID"), DivID},
            {QStringLiteral("WDPrefix"), WDPrefix},
            {QStringLiteral("isBranch"), bit(Branch)},
            {QStringLiteral("UseListCost"), bit(UseListCost)},
            {QStringLiteral("isPharmaceutical"), bit(isPharmaceutical)},
            {QStringLiteral("isVATABLE"), bit(isVATABLE)},
            {QStringLiteral("inRequestLocation"), bit(InRequestLocation)},
        };
        for (const char *optional : kOptional) {
            const QString name = QLatin1String(optional);
            // The names are compared exactly, so an entry in kOptional must be spelled as in the
            // column list above; otherwise the column would stay in and the write would name one
            // the table does not have.
            if (!conn.columnExists(QStringLiteral("tbInvLocation"), name))
                columns.removeIf([&](const auto &c) { return c.first == name; });
        }

        writeRow(conn, QStringLiteral("tbInvLocation"), QStringLiteral("LocationID"), Code, columns,
                 isNew);
        tx.commit();
    });
    // True is the only result; a false never reports a failed save.
    return true;
}

Recordset listLocations(Connection &conn, const CodeListFilter &filter)
{
    // The first two columns show Yes for 0 because those flags are stored inverted, while the
    // price formula column shows Yes for 1. A NULL falls to ELSE and shows No, which agrees with
    // how LoadLocation reads the two inverted flags.
    return listCodes(
        conn, kLocations, filter, QStringLiteral("Location/Department"),
        QStringLiteral("CASE WHEN isWarehouse = 0 THEN 'Yes' ELSE 'No' END AS \"WareHouse\", "
                       "CASE WHEN isDispensingArea = 0 THEN 'Yes' ELSE 'No' END "
                       "AS \"Dispensing Area\""),
        QStringLiteral("CASE WHEN isWqxztjPrice = 1 THEN 'Yes' ELSE 'No' END "
                       "AS \"Supply Price Formula\""));
}

// Has three outcomes: nothing when the location does not exist, "C" or "P" when the stored type is
// one of these, and an empty text for any other value. A stored " c" gives "C", and "X" gives an
// empty text.
std::optional<QString> zevororozTypeOf(Connection &conn, const QString &code)
{
    const Recordset rs =
        conn.query(QStringLiteral("SELECT ZevororozType FROM tbInvLocation WHERE LocationID = :c"),
                   {{QStringLiteral("c"), code.trimmed()}});
    if (rs.isEOF())
        return std::nullopt;
    const QString type = rs.text(QStringLiteral("ZevororozType")).trimmed().toUpper();
    return type == QLatin1String("C") || type == QLatin1String("P") ? type : QString();
}
