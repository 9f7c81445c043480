/*
 * Answers each question about a hospital's variants by comparing the client code with the short
 * list written in that question's method. All of them go through is(), so a hospital gains or
 * loses a variant by editing one list. The answers depend on nothing but the code given at
 * construction: no database is read and nothing is cached. forcesSwitch differs in taking a switch
 * number, and clsInvSwitches combines its answer with the stored switch rows.
 */
#include "core/clientprofile.h"

#include "core/hospital.h"

ClientProfile ClientProfile::current()
{
    // A new profile is built at each call, so it follows the client name the hospital record holds
    // at that moment.
    return ClientProfile(hospital().ClientName);
}

// True at the first code that matches in full. An empty client code matches nothing, because no
// list holds an empty text.
bool ClientProfile::is(std::initializer_list<const char *> codes) const
{
    for (const char *code : codes)
        if (m_code == QLatin1String(code))
            return true;
    return false;
}

// Can only turn a switch on. False means that this hospital forces nothing and the stored row
// decides, not that the switch is off.
bool ClientProfile::forcesSwitch(int key) const
{
    switch (key) {
    case 56:
        return is({"RZD"});
    case 64:
        return is({"GHWZ"});
    case 89:
        return is({"XRTV"});
    case 90:
        return is({"KPE"});
    // Both numbers share one list: for XRTV, 207 and 210 each give true, while 213 gives false.
    case 207:
    case 210:
        return is({"ZJWQ", "XRTV"});
    case 213:
        return is({"RWJXT", "VKQN"});
    case 219:
        return is({"QLTX", "ZTQRX"});
    case 222:
        return is({"ZTQRX"});
    case 225:
    case 226:
        return is({"KPE"});
    case 227:
    case 228:
    case 229:
        return is({"QWZ"});
    // Numbers without a case are forced for nobody. A switch forced for a new hospital needs its
    // code here, and its getter in clsInvSwitches must ask forced() as well.
    default:
        return false;
    }
}

bool ClientProfile::government() const
{
    // clsInvSwitches::IsGovernment combines this with the hospital table's answer, so a false here
    // does not settle the question.
    return is({"T7QX"});
}
bool ClientProfile::itemRemarksInTransfers() const
{
    return is({"XRTV"});
}
bool ClientProfile::replenishmentAutoFill() const
{
    return is({"QWZ"});
}
bool ClientProfile::cabinetEntry() const
{
    return is({"XUBW"});
}
bool ClientProfile::backOrderFilter() const
{
    return is({"ZYVRK"});
}

bool ClientProfile::wholeSocializedPrices() const
{
    // ClientDecimalPlaces turns this into a number of decimals: 0 for this code, 2 for the others.
    return is({"QWZ"});
}

bool ClientProfile::roomRatesAskForPharmacyLocations() const
{
    return is({"XRTV"});
}
bool ClientProfile::bandedSellingPrices() const
{
    return is({"XJQF", "ZQPWV"});
}
bool ClientProfile::sellingPricesRoundedUpToWhole() const
{
    return is({"ZTQRX"});
}
bool ClientProfile::merovanMarkup() const
{
    return is({"NBCQTRVL"});
}

bool ClientProfile::buildTablesByRight() const
{
    return is({"QZKWJ"});
}
bool ClientProfile::purchaseRecordingCorrection() const
{
    return is({"QLTX"});
}
bool ClientProfile::companyPriceRight() const
{
    return is({"GHWZ"});
}
bool ClientProfile::approveRIVRight() const
{
    return is({"WEXQ"});
}
bool ClientProfile::sellingPriceUpdatesWithoutConversion() const
{
    return is({"QZKWJ"});
}
bool ClientProfile::locationListsOfUsersOwn() const
{
    return is({"QZKWJ"});
}
bool ClientProfile::specialAreaRequests() const
{
    // The same code also forces switch 90, but the two lists are separate: a hospital added to one
    // does not gain the other.
    return is({"KPE"});
}

bool ClientProfile::kitReports() const
{
    return is({"KPE"});
}
bool ClientProfile::leadTimeAnalysis() const
{
    return is({"KPE"});
}
bool ClientProfile::zevororozListPerItem() const
{
    return is({"KPE"});
}
bool ClientProfile::purchaseLedgerByLocation() const
{
    return is({"QLTX"});
}
bool ClientProfile::masterListBySupplier() const
{
    return is({"QLTX"});
}
bool ClientProfile::zevororozMonitoringSummary() const
{
    // Switch 222, behind EnableZevororozMonitoringAllLocations, is forced for this same code in
    // forcesSwitch.
    return is({"ZTQRX"});
}
bool ClientProfile::otherReportsMenu() const
{
    return is({"XUBW"});
}

bool ClientProfile::issuancesByTransactionType() const
{
    return is({"QZKWJ"});
}
bool ClientProfile::expiringDrugsFromPurchasesOnly() const
{
    // Either code is enough; the listed codes are alternatives, not conditions that add up.
    return is({"KPE", "RWJXT"});
}
bool ClientProfile::priceProofListFromMaster() const
{
    return is({"QLTX"});
}
bool ClientProfile::forOrderRounding() const
{
    return is({"RZD"});
}
bool ClientProfile::postingDateInterval() const
{
    return is({"KJWZQ"});
}
bool ClientProfile::orderedQuantityBySequence() const
{
    return is({"VOMZ"});
}
bool ClientProfile::excelExportToDocuments() const
{
    return is({"VZJQ"});
}
bool ClientProfile::backdropPicture() const
{
    return is({"KRZWTF"});
}
bool ClientProfile::locationLoadWithDivision() const
{
    return is({"KJWZQ"});
}
bool ClientProfile::locationDayColumns() const
{
    return is({"GHWZ"});
}
bool ClientProfile::supplierRemarks() const
{
    return is({"RWJXT"});
}
bool ClientProfile::requisitionPrefixEntry() const
{
    return is({"ZTQRX"});
}
bool ClientProfile::poPrintWithoutOrderFlags() const
{
    return is({"QZKWJ"});
}
bool ClientProfile::poPrintedByUser() const
{
    return is({"QLTX"});
}
bool ClientProfile::poLetterHeadPaper() const
{
    return is({"JQVZ"});
}
bool ClientProfile::poPlainFullForm() const
{
    return is({"WFKX"});
}
bool ClientProfile::rivByPosition() const
{
    return is({"RWJXT"});
}
bool ClientProfile::mrisWithoutRecordNumber() const
{
    return is({"QZKWJ"});
}

bool ClientProfile::monitoringReadsStockCard() const
{
    return is({"WFKX"});
}
bool ClientProfile::monitoringBySubClass() const
{
    return is({"XRTV"});
}
bool ClientProfile::monitoringToTheMinute() const
{
    // This code also has switches 227 to 229 forced on, the last being the one behind
    // EnableTimeInZevororozMonitoring.
    return is({"QWZ"});
}
bool ClientProfile::monitoringExcludesIdleItems() const
{
    return is({"XUBW"});
}
bool ClientProfile::monitoringSupplierChoice() const
{
    return is({"PLXRZW"});
}
bool ClientProfile::issuancesOfUnpostedTransfers() const
{
    return is({"QZKWJ"});
}
bool ClientProfile::monthEndConsumedCharged() const
{
    return is({"KQZ"});
}
