/*
 * Fills the program's shared rights record from the logged-in user's rows in two settings tables,
 * one for operations and one for reports. Both loaders clear their flags first and then read, so a
 * user without a row ends up with none of the listed rights. The employee code comes from the
 * session, so the login has to come before either load. Operation rights that depend on the
 * client, a switch or a column's presence are read only when that condition holds, and otherwise
 * keep the cleared value.
 */
#include "core/userrights.h"

#include "core/clientprofile.h"
#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/session.h"

namespace
{

// Pairs a column name with the flag it fills. The pointer leads into the shared rights record, so
// reading a row changes that record directly.
struct Right {
    const char *column;
    bool *flag;
};

// Columns are read without a test for their presence. One that may be absent belongs behind
// hasField, as the loader below does for the stock level rights.
void readRights(const Recordset &rs, std::initializer_list<Right> flags)
{
    for (const Right &f : flags)
        *f.flag = rs.flag(QLatin1String(f.column));
}

Recordset rightsRow(Connection &conn, const char *table)
{
    // A table name cannot be a bound parameter, so it is put into the text and must be a constant
    // from the code; the user is bound. Selecting all columns lets the loaders ask for optional
    // ones afterwards, where naming an absent column would make the whole statement fail.
    return conn.query(
        QStringLiteral("SELECT * FROM %1 WHERE UserID = :user").arg(QLatin1String(table)),
        {{QStringLiteral("user"), session().employeeCode()}});
}

} // namespace

void loadUserRights(Connection &conn)
{
    reraiseOnError(QStringLiteral("prjStockroom.modTools.loadUserRights"), [&](Proc &p) {
        UserRights &r = rights();
        const Hospital &h = hospital();
        p.line(100);
// Expands to one assignment for each name in the list. A flag read further down but left out of
// the list would keep its value from an earlier load whenever its read is skipped.
#define ZEV_CLEAR_RIGHT(name) r.name = false;
        ZEV_OPERATION_RIGHTS(ZEV_CLEAR_RIGHT)
#undef ZEV_CLEAR_RIGHT
        p.line(102);
        const Recordset rs = rightsRow(conn, "tbInvUserSettings");
        // Leaves the lambda with the flags just cleared, so a missing row means no rights and is
        // not an error.
        if (rs.isEOF())
            return;
        p.line(104);
        readRights(rs, {{"isPOTransaction", &r.isPOTransaction},
                        {"isPODelete", &r.isPODelete},
                        {"isPU", &r.isPU},
                        {"isWD", &r.isWD},
                        {"isRT", &r.isRT},
                        {"isAD", &r.isAD},
                        {"isMaster", &r.isMaster},
                        {"isMasterIPM", &r.isMasterIPM},
                        {"isMasterOPM", &r.isMasterOPM},
                        {"isMasterLC", &r.isMasterLC},
                        {"isMasterAC", &r.isMasterAC},
                        {"isMasterPacking", &r.isMasterPacking},
                        {"IsLocation", &r.IsLocation},
                        {"isLocationIPM", &r.isLocationIPM},
                        {"isLocationOPP", &r.isLocationOPP},
                        {"isLocationIPP", &r.isLocationIPP},
                        {"isLocationOPM", &r.isLocationOPM},
                        {"isLocationTable", &r.isLocationTable},
                        {"isSupplierTable", &r.isSupplierTable},
                        {"isProdClassTable", &r.isProdClassTable},
                        {"isTermsTable", &r.isTermsTable},
                        {"isUOMTable", &r.isUOMTable},
                        {"isUpdateIPP", &r.isUpdateIPP},
                        {"isUpdateOPP", &r.isUpdateOPP},
                        {"isRecomputeInvBalance", &r.isRecomputeInvBalance},
                        {"isUpdateStockCardBalance", &r.isUpdateStockCardBalance},
                        {"isSystemSettings", &r.isSystemSettings},
                        {"isRIV", &r.isRIV},
                        {"isRIVDelete", &r.isRIVDelete},
                        {"isUpdateLocationTable", &r.isUpdateLocationTable},
                        {"isPOCreate", &r.isPOCreate},
                        {"isPOEdit", &r.isPOEdit},
                        {"isRIVCreate", &r.isRIVCreate},
                        {"isRIVEdit", &r.isRIVEdit},
                        {"isRRCreate", &r.isRRCreate},
                        {"isRREdit", &r.isRREdit}});
        p.line(106);
        // For other clients the column is not touched and the right stays off, whatever the row
        // holds.
        if (ClientProfile::current().buildTablesByRight())
            r.isBuildMenus = rs.flag(QStringLiteral("isBuildMenus"));
        p.line(108);
        if (rs.hasField(QStringLiteral("isMinstocklevel")))
            r.isMinstocklevel = rs.flag(QStringLiteral("isMinstocklevel"));
        if (rs.hasField(QStringLiteral("isMaxStockLevel")))
            r.isMaxStockLevel = rs.flag(QStringLiteral("isMaxStockLevel"));
        p.line(110);
        // Two conditions must hold: the client uses the correction and the table has the column.
        // The client is asked first, so the column is not looked for when the feature does not
        // apply.
        if (ClientProfile::current().purchaseRecordingCorrection() &&
            rs.hasField(QStringLiteral("isRRAdjust")))
            r.isRRAdjust = rs.flag(QStringLiteral("isRRAdjust"));
        p.line(112);
        if (h.InvSwitches.IsGovernment()) {
            readRights(rs, {{"PPMPAllocation", &r.PPMPAllocation},
                            {"PPMPPosting", &r.PPMPPosting},
                            {"PPMPUnpost", &r.PPMPUnpost}});
            // Nested on purpose: the three RO rights need a government hospital and switch 237
            // off. With the switch on, the PPMP rights are still read and the RO rights stay
            // false.
            if (!h.InvSwitches.Switch237())
                readRights(
                    rs,
                    {{"isRO", &r.isRO}, {"isROPost", &r.isROPost}, {"isROUnPost", &r.isROUnPost}});
        }
        p.line(114);
        if (rs.hasField(QStringLiteral("isRIVPost")))
            r.isRIVPost = rs.flag(QStringLiteral("isRIVPost"));
        if (rs.hasField(QStringLiteral("CanSaveEditMaster")))
            r.CanSaveEditMaster = rs.flag(QStringLiteral("CanSaveEditMaster"));
        p.line(116);
        // Switches 103 and 104 work independently. With only 103 on, InpatientVA, OutpatientVA and
        // isVARates are read, and the three HMO flags stay false.
        if (h.InvSwitches.Switch103())
            readRights(rs, {{"InpatientVA", &r.InpatientVA}, {"OutpatientVA", &r.OutpatientVA}});
        if (h.InvSwitches.Switch104())
            readRights(rs,
                       {{"InpatientHMO", &r.InpatientHMO}, {"OutpatientHMO", &r.OutpatientHMO}});
        if (h.InvSwitches.Switch103())
            r.isVARates = rs.flag(QStringLiteral("isVARates"));
        if (h.InvSwitches.Switch104())
            r.isHMORates = rs.flag(QStringLiteral("isHMORates"));
    });
}

void LoadReportRights(Connection &conn)
{
    // The lambda gives database errors this procedure's name and the last marked line. An error
    // during the query leaves the report flags cleared, because clearing comes first.
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.LoadReportRights"), [&](Proc &p) {
        UserRights &r = rights();
        p.line(100);
#define ZEV_CLEAR_RIGHT(name) r.name = false;
        ZEV_REPORT_RIGHTS(ZEV_CLEAR_RIGHT)
#undef ZEV_CLEAR_RIGHT
        p.line(102);
        const Recordset rs = rightsRow(conn, "tbInvUserSettingsReport");
        if (rs.isEOF())
            return;
        p.line(104);
// The flag's name doubles as the column name, so the two must be spelled alike. Clearing and
// reading use the same list, so a new entry there is handled by both steps, but it needs a
// matching column in the table.
#define ZEV_READ_RIGHT(name) r.name = rs.flag(QStringLiteral(#name));
        ZEV_REPORT_RIGHTS(ZEV_READ_RIGHT)
#undef ZEV_READ_RIGHT
    });
}
