/*
 * Checks a location entry and writes it, on request together with the selling prices of its items.
 * saveLocation does not call locationRefusal, so a caller has to ask for the refusal text first
 * and save when it is empty. The save runs through one transaction: the record is loaded, filled
 * from the entry and updated, then further statements write the columns set outside the record,
 * keyed by the code the record holds by then. recomputeLocationPrices opens no transaction of its
 * own; inside saveLocation it shares the one already open.
 */
#include "masterdata/locations/locationsave.h"

#include "core/recordversions.h"
#include "core/session.h"
#include "core/userlog.h"
#include "platform/db/connection.h"

#include <cmath>

namespace Locations
{

// The duplicate test runs for a new entry alone, recognised by its empty code, so an existing
// location can be saved under its own name.
QString locationRefusal(Connection &conn, const LocationEntry &entry)
{
    const QString name = entry.description.trimmed();
    // Both sides are trimmed and put in capitals, the name here and the column in the database, so
    // " Main Store" meets a stored "MAIN STORE".
    if (entry.code.isEmpty() && conn.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvLocation "
                                                           "WHERE UPPER(TRIM(Location)) = :name"),
                                            {{QStringLiteral("name"), name.toUpper()}}, 0)
                                        .toInt() > 0)
        return QStringLiteral("Location exists.");
    // The name was trimmed above, so a description of blanks counts as empty too.
    if (name.isEmpty())
        return QStringLiteral("Invalid description.");
    return {};
}

void recomputeLocationPrices(Connection &conn, const QString &locationId, bool fromListCost)
{
    // A column name cannot be bound as a parameter, so the cost column is put into the text from
    // two fixed choices, while the location is bound. The left join keeps items that have no
    // tbInvMaster row.
    Recordset rs = conn.query(
        QStringLiteral("SELECT A.ItemID AS \"ItemID\", %1 AS \"Cost\", A.Markup_In AS \"In\", "
                       "A.Markup_Out AS \"Out\" FROM tbInvent A LEFT JOIN tbInvMaster B "
                       "ON B.ItemID = A.ItemID WHERE A.LocationID = :loc")
            .arg(fromListCost ? QStringLiteral("B.ListCost") : QStringLiteral("A.AverageCost")),
        {{QStringLiteral("loc"), locationId}});
    for (; !rs.isEOF(); rs.MoveNext()) {
        const double cost = rs.number(QStringLiteral("Cost"));
        // Reads the mark-up from the row the recordset stands on, so it has to be called before
        // MoveNext. A cost of 12.5 with a mark-up of 10 gives 13.75, which becomes 14.
        const auto price = [&](const char *markup) {
            // A cost that is an exact whole number after the mark-up stays as it is.
            const double raised = cost * (1 + rs.number(QLatin1String(markup)) / 100);
            // 100 raised by 10 percent comes out as 110.00000000000001 in binary; without the
            // small deduction it would be rounded up to 111.
            return std::ceil(raised - 1e-9);
        };
        // RowVersion goes up with the prices, so whoever holds the earlier version can tell that
        // the row has changed.
        conn.execute(QStringLiteral(
                         "UPDATE tbInvent SET RowVersion = RowVersion + 1, SellingPriceIn = :pin, "
                         "SellingPriceOut = :pout WHERE LocationID = :loc "
                         "AND ItemID = :item"),
                     {{QStringLiteral("pin"), price("In")},
                      {QStringLiteral("pout"), price("Out")},
                      {QStringLiteral("loc"), locationId},
                      {QStringLiteral("item"), rs.value(QStringLiteral("ItemID"))}});
    }
}

QString saveLocation(Connection &conn, const LocationEntry &e, bool recomputePrices,
                     bool fromListCost)
{
    Transaction tx(conn);
    const bool isNew = e.code.isEmpty();
    clsLocation rec;
    // The version the window loaded is dealt with before the row is read, so the stored values
    // kept below are read after the lock.
    if (!isNew)
        rowversion::lock(conn, recordversions::location(e.code), e.loadedVersion);
    // An existing location starts from what is stored, so the boxes the window did not show
    // keep their values.
    if (!isNew && !rec.LoadLocation(e.code, conn))
        throw DbError(QStringLiteral("The location %1 is no longer in the table.").arg(e.code));
    if (isNew)
        rec.Code = QStringLiteral("New");
    rec.Description = e.description.trimmed();
    rec.Status = e.active ? QStringLiteral("A") : QStringLiteral("I");
    rec.IsWareHouse = e.warehouse;
    rec.IsDispensingArea = e.dispensingArea;
    rec.AllowedForPO = e.allowedForPO;
    rec.ExcludePriceUpdate = e.excludePriceUpdate;
    rec.Branch = e.branch;
    rec.InRequestLocation = e.requestLocation;
    rec.RRPrefix = e.rrPrefix;
    rec.POPrefix = e.poPrefix;
    rec.WDPrefix = e.wdPrefix;
    rec.MarkUp = e.markUp;
    rec.DivID = e.divisionId;
    // A group that was not shown is skipped: an existing location keeps the loaded values, a new
    // one the defaults of clsLocation.
    if (e.showsDays) {
        rec.CeilingDays = e.ceilingDays;
        rec.FloorDays = e.floorDays;
        rec.LTDays = e.leadTimeDays;
    }
    if (e.showsListCost)
        rec.UseListCost = e.useListCost;
    if (e.showsPharmaceutical)
        rec.isPharmaceutical = e.pharmaceutical;
    if (e.showsVatable)
        rec.isVATABLE = e.vatable;
    rec.Update(conn);
    // Taken from the record after Update and not from the entry, whose code is empty for a new
    // location. The statements below all use this value.
    const QString code = rec.Code;
    const Params key{{QStringLiteral("code"), code}};
    // Writes columns of this location's row. The assignments are SQL text and must come from fixed
    // strings; the values are bound. The name "code" is taken by the key, so no assignment may use
    // it for a parameter.
    const auto set = [&](const QString &assignments, Params params) {
        params.insert(key);
        conn.execute(QStringLiteral("UPDATE tbInvLocation SET ") + assignments +
                         QStringLiteral(" WHERE LocationID = :code"),
                     params);
    };

    if (isNew) {
        conn.execute(
            QStringLiteral("INSERT INTO tbInvUserLocation (UserID, LocationID) "
                           "VALUES (:user, :code)"),
            {{QStringLiteral("user"), session().employeeCode()}, {QStringLiteral("code"), code}});
        SaveUserLog(conn, QStringLiteral("Added Location in Location Table. Location Name :  ") +
                              e.description);
    }
    if (e.showsPriceTable)
        set(QStringLiteral("isPharmaPrice = :v"), {{QStringLiteral("v"), e.pharmaPrice ? 1 : 0}});
    set(QStringLiteral("ZevororozType = :v"),
        {{QStringLiteral("v"), e.transferOfSupply ? QStringLiteral("C") : QStringLiteral("P")}});
    if (e.showsPrPrefix)
        set(QStringLiteral("PRPrefix = :v"), {{QStringLiteral("v"), e.prPrefix.trimmed()}});
    if (e.showsGovernment) {
        set(QStringLiteral("RespCode = :rc, RespAcronym = :ra, SectionHeadID = :sh, "
                           "SectionID = :sid"),
            {{QStringLiteral("rc"), e.respCode.trimmed()},
             {QStringLiteral("ra"), e.respAcronym.trimmed()},
             {QStringLiteral("sh"), e.sectionHeadId.trimmed()},
             {QStringLiteral("sid"), e.sectionId.trimmed()}});
    }
    set(QStringLiteral("LocationTypeID = :lt, BusinessTypeID = :bt"),
        {{QStringLiteral("lt"), e.locationTypeId.trimmed()},
         {QStringLiteral("bt"), e.businessTypeId.trimmed()}});
    // Runs before the commit, so the new prices and the location's row take effect together.
    if (recomputePrices)
        recomputeLocationPrices(conn, code, fromListCost);
    if (!isNew)
        SaveUserLog(conn, QStringLiteral("Edited Location in Location Table. Location Name :   ") +
                              e.description.trimmed());
    // An exception from a step above leaves the function before this point, with nothing
    // committed.
    tx.commit();
    return code;
}

} // namespace Locations
