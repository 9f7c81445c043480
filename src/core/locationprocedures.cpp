/*
 * Offers stock locations in lists and turns a chosen name back into its code. LoadUserLocations
 * takes its rows from locationRows, which picks one query by the flags; ValidateLocation later
 * looks the shown name up again and, when asked, weighs the user's inventory-type right from the
 * session. ValidateLocationCombo ties the two together by leaving the code found in the list's
 * Tag. The remaining two look-ups, by document and by location code, show an error and return
 * their starting value instead of raising it.
 */
#include "core/locationprocedures.h"

#include "core/clientprofile.h"
#include "core/clsinvswitches.h"
#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/namesearch.h"
#include "core/procedures.h"
#include "core/session.h"
#include "platform/controls/datacombo.h"
#include "platform/forms/messageservice.h"

namespace
{

// In SQL a NULL Status compared with 'I' is neither true nor false, so without the IS NULL test
// such a location would vanish. The parentheses keep the OR in one piece when other conditions are
// joined with AND.
const QString kActive = QStringLiteral("(Status IS NULL OR Status <> 'I')");

// The order of the tests decides which flag wins: usersOwn overrides the rest, and both exclusions
// must be tested before either one alone. offerAll has an effect only when both exclusions are set
// and the client profile does not restrict the list to the user's own locations.
Recordset locationRows(Connection &conn, bool excludeDispensing, bool excludeWarehouses,
                       bool orderingOnly, bool usersOwn, bool offerAll)
{
    if (usersOwn) {
        return userLocations(conn, session().employeeCode());
    }
    if (excludeWarehouses && excludeDispensing) {
        if (ClientProfile::current().locationListsOfUsersOwn()) {
            // DISTINCT keeps a location from showing twice when several link rows tie it to the
            // user. ORDER BY 1 sorts by the shown name, and Status must be exactly 'A' here.
            return conn.query(
                QStringLiteral(
                    "SELECT DISTINCT COALESCE(A.Location, '') AS Location, "
                    "COALESCE(A.LocationID, '') AS LocationID "
                    "FROM tbInvLocation A INNER JOIN tbInvUserLocation B "
                    "ON A.LocationID = B.LocationID AND B.UserID = :user "
                    "WHERE A.Status = 'A' AND (A.isWarehouse = 0 OR A.isDispensingArea = 0) "
                    "ORDER BY 1"),
                {{QStringLiteral("user"), session().employeeCode()}});
        }
        // The OR drops just the rows that are both: a warehouse that is no dispensing area (1, 0)
        // stays, while (1, 1) goes.
        Recordset rs =
            conn.query(QStringLiteral("SELECT Location, LocationID FROM tbInvLocation "
                                      "WHERE (isWarehouse = 0 OR isDispensingArea = 0) AND ") +
                       kActive + QStringLiteral(" ORDER BY Location, LocationID"));
        if (!offerAll)
            return rs;
        // "(ALL LOCATIONS)" is no table row, so the result is rebuilt in memory with it on top.
        // The column names must stay those LoadUserLocations binds; ValidateLocation turns the "*"
        // into an empty code in its all-locations mode.
        QList<QVariantList> rows{{QStringLiteral("(ALL LOCATIONS)"), QStringLiteral("*")}};
        rows.append(rs.rows());
        return Recordset({QStringLiteral("Location"), QStringLiteral("LocationID")}, rows);
    }
    // Each fragment ends in "AND " because kActive follows it directly; with no flag set the text
    // stays empty and kActive stands alone.
    QString where;
    if (excludeWarehouses)
        where = QStringLiteral("isWarehouse = 0 AND ");
    else if (excludeDispensing)
        where = QStringLiteral("isDispensingArea = 0 AND ");
    else if (orderingOnly)
        where = QStringLiteral("AllowOrder = 1 AND ");
    return conn.query(QStringLiteral("SELECT Location, LocationID FROM tbInvLocation WHERE ") +
                      where + kActive + QStringLiteral(" ORDER BY Location, LocationID"));
}

bool isZero(const QVariant &v)
{
    // NULL is not zero, just as "isWarehouse = 0" in the list queries does not match a NULL.
    if (v.isNull())
        return false;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && d == 0;
}

void refuse(QString &code)
{
    code.clear();
    Msg::plain(QStringLiteral("Unauthorized Access..."));
}

} // namespace

void LoadUserLocations(Connection &conn, DataCombo &combo, bool excludeDispensing,
                       bool selectDefault, bool excludeWarehouses, bool orderingOnly, bool usersOwn,
                       const QString &presetCode, bool offerAll)
{
    // Cleared before the query, so that an error or an empty result leaves the Tag empty.
    combo.Tag.clear();
    const Recordset rs =
        locationRows(conn, excludeDispensing, excludeWarehouses, orderingOnly, usersOwn, offerAll);
    if (rs.RecordCount() > 0)
        combo.setRowSource(rs, QStringLiteral("Location"), QStringLiteral("LocationID"));
    // Runs even when no rows came back, and then applies to the list bound earlier.
    if (selectDefault)
        combo.setBoundText(workstation().DefaultLocation);
    // Comes after the default so that the preset code has the last word when both apply.
    if (!presetCode.isEmpty() && hospital().InvSwitches.IsGovernment() &&
        !hospital().InvSwitches.Switch237())
        combo.setBoundText(presetCode);
}

bool ValidateLocation(Connection &conn, const QString &name, QString &code, bool &locationFlag,
                      bool checkRights, bool allLocations)
{
    // The returns below leave just the lambda, so this variable carries the answer out; a path
    // that does not set it means refused or unknown.
    bool accepted = false;
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.ValidateLocation"), [&](Proc &p) {
        p.line(100);
        if (allLocations) {
            // Any other code passes through untouched, and the name is not checked.
            if (code == QLatin1String("*"))
                code.clear();
            accepted = true;
            return;
        }
        p.line(102);
        // A NULL status is active everywhere else (the lists show such a location), so the
        // check must accept it too, or a listed location could never be chosen.
        const Recordset rs = conn.query(
            QStringLiteral("SELECT LocationID, inventorytype, isWarehouse, isDispensingArea "
                           "FROM tbInvLocation WHERE ") +
                kActive + QStringLiteral(" AND ") +
                namesearch::condition(conn, QStringLiteral("Location"), QStringLiteral("name")) +
                // A name written as typed comes before one that differs by an apostrophe.
                QStringLiteral(" ORDER BY CASE WHEN Location = :typed THEN 0 ELSE 1 END, "
                               "LocationID LIMIT 1"),
            {{QStringLiteral("name"), namesearch::exactly(conn, name)},
             {QStringLiteral("typed"), name}});
        p.line(104);
        if (rs.isEOF()) {
            code.clear();
            locationFlag = false;
            return;
        }
        p.line(106);
        code = rs.text(QStringLiteral("LocationID"));
        const QString inventoryType = rs.text(QStringLiteral("inventorytype"));
        // Same rule as the list with both exclusions: (1, 0) gives true, (1, 1) gives false. It is
        // set before the rights check, so after a refusal the flag still describes the location
        // although the code is empty.
        locationFlag = isZero(rs.value(QStringLiteral("IsWareHouse"))) ||
                       isZero(rs.value(QStringLiteral("IsDispensingArea")));
        if (!checkRights) {
            accepted = true;
            return;
        }
        p.line(108);
        // Must come before the contains() test below: each text contains the empty text, so a user
        // without a right would otherwise be accepted everywhere.
        if (session().ZevororozTypeRights.isEmpty()) {
            refuse(code);
            return;
        }
        // The whole right is sought as one piece inside the inventory type: right "M" matches type
        // "MS", but right "MS" does not match type "M".
        if (session().ZevororozTypeRights == QLatin1String("A") || inventoryType.isEmpty() ||
            inventoryType.contains(session().ZevororozTypeRights, Qt::CaseSensitive)) {
            accepted = true;
            return;
        }
        refuse(code);
    });
    return accepted;
}

bool ValidateLocationCombo(Connection &conn, DataCombo &combo, bool checkRights)
{
    QString code;
    bool locationFlag = false;
    const bool valid =
        ValidateLocation(conn, combo.currentText(), code, locationFlag, checkRights, false);
    // Set for a refusal too, so a code from an earlier choice does not linger. When
    // ValidateLocation raises an error this line is not reached and the Tag keeps its old value.
    combo.Tag = code;
    return valid;
}

QString GetRequestingLocation(Connection &conn, const QString &documentNumber, QString &code,
                              bool fromRequisition)
{
    QString name;
    showErrorAndCarryOn([&] {
        // The LEFT JOIN keeps the document's row even when its location is missing, which
        // separates that case (a row with NULLs, so `code` is emptied) from an unknown document
        // (no row, so `code` is kept).
        const QString sql =
            fromRequisition
                ? QStringLiteral("SELECT B.LocationID, B.Location AS ReqLocation "
                                 "FROM tbInvRIVHeader A "
                                 "LEFT JOIN tbInvLocation B ON A.ReqLocID = B.LocationID "
                                 "WHERE A.RIVNumber = :doc LIMIT 1")
                : QStringLiteral("SELECT B.LocationID, B.Location AS ReqLocation "
                                 "FROM tbInvRequestOrder A "
                                 "LEFT JOIN tbInvLocation B ON A.TargetLocationID = B.LocationID "
                                 "WHERE A.DocumentNumber = :doc LIMIT 1");
        const Recordset rs = conn.query(sql, {{QStringLiteral("doc"), documentNumber}});
        if (rs.isEOF())
            return;
        name = rs.text(QStringLiteral("ReqLocation"));
        code = rs.text(QStringLiteral("LocationID"));
    });
    return name;
}

bool IsConsolidatePPMPLocation(Connection &conn, const QString &locationCode)
{
    bool consolidated = false;
    showErrorAndCarryOn([&] {
        // Finding a row is the whole answer: an unknown code and a flag of 0 or NULL alike give
        // none, hence false.
        consolidated = !conn.query(QStringLiteral("SELECT LocationID FROM tbInvLocation WHERE "
                                                  "isConsolidatePPMP = 1 AND LocationID = :code "
                                                  "LIMIT 1"),
                                   {{QStringLiteral("code"), locationCode}})
                            .isEOF();
    });
    return consolidated;
}
