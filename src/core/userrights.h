#pragma once

class Connection;

// clang-format off
// The logged-in user's operation rights: one flag per column of tbInvUserSettings.
#define ZEV_OPERATION_RIGHTS(X)                                                                  \
    X(isPOTransaction) X(isPODelete) X(isPU) X(isWD) X(isRT) X(isAD) X(isMaster) X(isMasterIPM)  \
    X(isMasterOPM) X(isMasterLC) X(isMasterAC) X(isMasterPacking) X(IsLocation) X(isLocationIPM) \
    X(isLocationOPP) X(isLocationIPP) X(isLocationOPM) X(isLocationTable) X(isSupplierTable)     \
    X(isProdClassTable) X(isTermsTable) X(isUOMTable) X(isUpdateIPP) X(isUpdateOPP)              \
    X(isRecomputeInvBalance) X(isUpdateStockCardBalance) X(isSystemSettings) X(isRIV)            \
    X(isRIVDelete) X(isUpdateLocationTable) X(isPOCreate) X(isPOEdit) X(isRIVCreate)             \
    X(isRIVEdit) X(isRRCreate) X(isRREdit) X(isBuildMenus) X(isMinstocklevel) X(isMaxStockLevel) \
    X(isRRAdjust) X(PPMPAllocation) X(PPMPPosting) X(PPMPUnpost) X(isRO) X(isROPost)             \
    X(isROUnPost) X(isRIVPost) X(CanSaveEditMaster) X(InpatientVA) X(OutpatientVA)               \
    X(InpatientHMO) X(OutpatientHMO) X(isVARates) X(isHMORates)

// The report rights: one flag per column of tbInvUserSettingsReport.
#define ZEV_REPORT_RIGHTS(X)                                                                 \
    X(isStockCard) X(isMILByLoc) X(isMILCon) X(isMILBir) X(isPSL) X(isForOrder)              \
    X(isSumOfIssuance) X(isPriceList) X(isFormRep) X(isExpiringDrugs) X(isInvMon)            \
    X(isSumOfSales) X(isPrintInv) X(isPrintRR) X(isPrintMRIS) X(isPrintReturn) X(isRepOnCor) \
    X(isPrintPIP) X(isPrintPC) X(isPrintPRRep) X(isUnPORep) X(isPRQuery) X(isRepDiscSup)     \
    X(isRepListRR) X(isDOHRep)
// clang-format on

// The logged-in user's rights, one flag per right column named as the column; all off until
// loaded. Cleared by resetProgramState.
struct UserRights {
#define ZEV_DECLARE_RIGHT(name) bool name = false;
    ZEV_OPERATION_RIGHTS(ZEV_DECLARE_RIGHT)
    ZEV_REPORT_RIGHTS(ZEV_DECLARE_RIGHT)
#undef ZEV_DECLARE_RIGHT
};

// The program's one set of rights, of the user who logged in.
UserRights &rights();

// Reads the user's operation rights row into rights(). Every operation flag starts off, so a
// user whose row is gone keeps no right from an earlier load. Client-, switch- and
// column-conditional flags are read only where their condition holds. Errors are raised again
// with this procedure's line.
void loadUserRights(Connection &conn);
// Reads the user's report rights row the same way.
void LoadReportRights(Connection &conn);
