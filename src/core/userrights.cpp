#include "core/userrights.h"

#include "core/errorhandling.h"
#include "core/modzevororoz.h"

namespace
{

struct Right {
    const char *column;
    bool *flag;
};

void readRights(const Recordset &rs, std::initializer_list<Right> rights)
{
    for (const Right &r : rights)
        *r.flag = rs.flag(QLatin1String(r.column));
}

Recordset rightsRow(Connection &conn, const char *table)
{
    return conn.query(
        QStringLiteral("SELECT * FROM %1 WHERE UserID = :user").arg(QLatin1String(table)),
        {{QStringLiteral("user"), EmployeeCode}});
}

} // namespace

void clearUserRights()
{
#define ZEV_CLEAR_RIGHT(name) name = false;
    ZEV_OPERATION_RIGHTS(ZEV_CLEAR_RIGHT)
    ZEV_REPORT_RIGHTS(ZEV_CLEAR_RIGHT)
#undef ZEV_CLEAR_RIGHT
}

void loadUserRights(Connection &conn)
{
    reraiseOnError(QStringLiteral("prjStockroom.modTools.loadUserRights"), [&](Proc &p) {
        p.line(100);
#define ZEV_CLEAR_RIGHT(name) name = false;
        ZEV_OPERATION_RIGHTS(ZEV_CLEAR_RIGHT)
#undef ZEV_CLEAR_RIGHT
        p.line(102);
        const Recordset rs = rightsRow(conn, "tbInvUserSettings");
        if (rs.isEOF())
            return;
        p.line(104);
        readRights(rs, {{"isPOTransaction", &isPOTransaction},
                        {"isPODelete", &isPODelete},
                        {"isPU", &isPU},
                        {"isWD", &isWD},
                        {"isRT", &isRT},
                        {"isAD", &isAD},
                        {"isMaster", &isMaster},
                        {"isMasterIPM", &isMasterIPM},
                        {"isMasterOPM", &isMasterOPM},
                        {"isMasterLC", &isMasterLC},
                        {"isMasterAC", &isMasterAC},
                        {"isMasterPacking", &isMasterPacking},
                        {"IsLocation", &IsLocation},
                        {"isLocationIPM", &isLocationIPM},
                        {"isLocationOPP", &isLocationOPP},
                        {"isLocationIPP", &isLocationIPP},
                        {"isLocationOPM", &isLocationOPM},
                        {"isLocationTable", &isLocationTable},
                        {"isSupplierTable", &isSupplierTable},
                        {"isProdClassTable", &isProdClassTable},
                        {"isTermsTable", &isTermsTable},
                        {"isUOMTable", &isUOMTable},
                        {"isUpdateIPP", &isUpdateIPP},
                        {"isUpdateOPP", &isUpdateOPP},
                        {"isRecomputeInvBalance", &isRecomputeInvBalance},
                        {"isUpdateStockCardBalance", &isUpdateStockCardBalance},
                        {"isSystemSettings", &isSystemSettings},
                        {"isRIV", &isRIV},
                        {"isRIVDelete", &isRIVDelete},
                        {"isUpdateLocationTable", &isUpdateLocationTable},
                        {"isPOCreate", &isPOCreate},
                        {"isPOEdit", &isPOEdit},
                        {"isRIVCreate", &isRIVCreate},
                        {"isRIVEdit", &isRIVEdit},
                        {"isRRCreate", &isRRCreate},
                        {"isRREdit", &isRREdit}});
        p.line(106);
        if (ClientName == QLatin1String("QZKWJ"))
            isBuildMenus = rs.flag(QStringLiteral("isBuildMenus"));
        p.line(108);
        if (rs.hasField(QStringLiteral("isMinstocklevel")))
            isMinstocklevel = rs.flag(QStringLiteral("isMinstocklevel"));
        if (rs.hasField(QStringLiteral("isMaxStockLevel")))
            isMaxStockLevel = rs.flag(QStringLiteral("isMaxStockLevel"));
        p.line(110);
        if (ClientName == QLatin1String("QLTX") && rs.hasField(QStringLiteral("isRRAdjust")))
            isRRAdjust = rs.flag(QStringLiteral("isRRAdjust"));
        p.line(112);
        if (InvSwitches().IsGovernment()) {
            readRights(rs, {{"PPMPAllocation", &PPMPAllocation},
                            {"PPMPPosting", &PPMPPosting},
                            {"PPMPUnpost", &PPMPUnpost}});
            if (!InvSwitches().Switch237())
                readRights(rs,
                           {{"isRO", &isRO}, {"isROPost", &isROPost}, {"isROUnPost", &isROUnPost}});
        }
        p.line(114);
        if (rs.hasField(QStringLiteral("isRIVPost")))
            isRIVPost = rs.flag(QStringLiteral("isRIVPost"));
        if (rs.hasField(QStringLiteral("CanSaveEditMaster")))
            CanSaveEditMaster = rs.flag(QStringLiteral("CanSaveEditMaster"));
        p.line(116);
        if (InvSwitches().Switch103())
            readRights(rs, {{"InpatientVA", &InpatientVA}, {"OutpatientVA", &OutpatientVA}});
        if (InvSwitches().Switch104())
            readRights(rs, {{"InpatientHMO", &InpatientHMO}, {"OutpatientHMO", &OutpatientHMO}});
        if (InvSwitches().Switch103())
            isVARates = rs.flag(QStringLiteral("isVARates"));
        if (InvSwitches().Switch104())
            isHMORates = rs.flag(QStringLiteral("isHMORates"));
    });
}

void LoadReportRights()
{
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.LoadReportRights"), [](Proc &p) {
        p.line(100);
#define ZEV_CLEAR_RIGHT(name) name = false;
        ZEV_REPORT_RIGHTS(ZEV_CLEAR_RIGHT)
#undef ZEV_CLEAR_RIGHT
        p.line(102);
        const Recordset rs = rightsRow(*CurrentUser->SQLConnection(), "tbInvUserSettingsReport");
        if (rs.isEOF())
            return;
        p.line(104);
#define ZEV_READ_RIGHT(name) name = rs.flag(QStringLiteral(#name));
        ZEV_REPORT_RIGHTS(ZEV_READ_RIGHT)
#undef ZEV_READ_RIGHT
    });
}
