#pragma once

#include <QString>
#include <initializer_list>

// What the hospital's client code decides. A few hospitals run variants of a window, a report
// or a rule; each variant is one question here, named for what it decides, and the answers
// come from one list of codes in clientprofile.cpp. Codes compare exactly, letter case
// included: "kpe" is not KPE, and an empty code answers no to everything.
class ClientProfile
{
public:
    explicit ClientProfile(const QString &clientCode) : m_code(clientCode) {}

    // The profile of the hospital the program works for.
    static ClientProfile current();

    const QString &code() const { return m_code; }

    // Switch `key` is on whatever tbInvSwitch holds.
    bool forcesSwitch(int key) const;
    // The hospital counts as a government hospital whatever the patient-data table says.
    bool government() const;
    // Transfer entry takes remarks per item.
    bool itemRemarksInTransfers() const;
    // A new transfer not made from a request offers "Replenish All Below Stock Level".
    bool replenishmentAutoFill() const;
    // The item-per-location window saves an item's cabinet and cabinet line.
    bool cabinetEntry() const;
    // The back-order filter of the purchase order windows.
    bool backOrderFilter() const;

    // Socialized selling prices are rounded to whole units (no decimals).
    bool wholeSocializedPrices() const;
    // Saving the room rates asks about the pharmacy-priced locations, though every location's
    // room-class prices are recomputed.
    bool roomRatesAskForPharmacyLocations() const;
    // Selling prices follow the banded mark-up schedule, ignoring mark-up and VAT.
    bool bandedSellingPrices() const;
    // Every selling price is rounded up to a whole unit.
    bool sellingPricesRoundedUpToWhole() const;
    // The MEROVAN mark-up applies (when the hospital flag isMerovanMarkUp is set too).
    bool merovanMarkup() const;

    // The build tables (category, sub-class, group type, ...) are enabled by the right
    // isBuildMenus, which is read for this hospital only.
    bool buildTablesByRight() const;
    // Purchase Recording Correction is offered, enabled by the right isRRAdjust, which is read
    // for this hospital only.
    bool purchaseRecordingCorrection() const;
    // The user administration offers the right to view the company price.
    bool companyPriceRight() const;
    // The user administration offers (and loads) the right to approve requisitions.
    bool approveRIVRight() const;
    // The two selling-price updates are offered even without item conversion.
    bool sellingPriceUpdatesWithoutConversion() const;
    // Location lists without dispensing areas and warehouses offer only the user's own
    // locations.
    bool locationListsOfUsersOwn() const;
    // The inventory-request alert watches the special areas' requests, whatever switch 90
    // says, and its button keeps the caption "Special Area Request".
    bool specialAreaRequests() const;

    // The location record loads the division's name with the location.
    bool locationLoadWithDivision() const;
    // The location window shows the ceiling, buffer and lead-time days; the supplier window
    // the delivery time in days.
    bool locationDayColumns() const;
    // The supplier window shows the supplier's remarks.
    bool supplierRemarks() const;
    // The location window shows the requisition prefix whatever switch 112 says.
    bool requisitionPrefixEntry() const;

    // Menu items offered to these hospitals only.
    bool kitReports() const;
    bool leadTimeAnalysis() const;
    bool zevororozListPerItem() const;
    bool purchaseLedgerByLocation() const;
    bool masterListBySupplier() const;
    bool zevororozMonitoringSummary() const;
    bool otherReportsMenu() const;

    // Summary of issuances opens the transaction-type window instead of the issuance window.
    bool issuancesByTransactionType() const;
    // Expiring drugs come from purchases only: "From Purchases" is a date-range report and the
    // expiring drugs from transfers and counts are not offered.
    bool expiringDrugsFromPurchasesOnly() const;
    // The price increase proof list is printed from the item master.
    bool priceProofListFromMaster() const;
    // The system settings show the rounding of order quantities.
    bool forOrderRounding() const;
    // The system settings show the posting date interval.
    bool postingDateInterval() const;
    // The quantity ordered of an item counts the lines of several purchase orders by their
    // sequence number.
    bool orderedQuantityBySequence() const;
    // The modal report viewer's Excel button writes the file into the user's documents folder,
    // named after the report and the date, instead of asking for a file name.
    bool excelExportToDocuments() const;
    // The welcome backdrop is the full-window picture.
    bool backdropPicture() const;

    // Purchase order print-outs: neither VAT layouts nor printed marks.
    bool poPrintWithoutOrderFlags() const;
    // Purchase order print-outs carry the user's name as the hospital name, always print the
    // free goods, and save PDFs under the supplier's name.
    bool poPrintedByUser() const;
    // The full purchase order form asks whether the paper has a letter-head.
    bool poLetterHeadPaper() const;
    // The full purchase order form is always the plain one, whatever the order's level.
    bool poPlainFullForm() const;
    // The requisition print-out takes its record number by position only.
    bool rivByPosition() const;
    // The issue document (MRIS) is opened without the transfer's record number.
    bool mrisWithoutRecordNumber() const;

    // The inventory monitoring report reads the stock card for its period itself instead of
    // the monitoring work table, and is given the location and classification codes.
    bool monitoringReadsStockCard() const;
    // The inventory monitoring offers the sub-classes and its report groups by sub-class.
    bool monitoringBySubClass() const;
    // With the time switch on, the inventory monitoring period runs to the minute chosen.
    bool monitoringToTheMinute() const;
    // The inventory monitoring offers "Exclude items w/ no transactions", ticked.
    bool monitoringExcludesIdleItems() const;
    // The monitoring window offers the supplier choice.
    bool monitoringSupplierChoice() const;
    // The issuance work table takes the transfers out whose transfer is not yet posted, read
    // from the stock card, instead of the database's issuance procedures.
    bool issuancesOfUnpostedTransfers() const;
    // The secondary report menu offers the month-end consumed and charged report.
    bool monthEndConsumedCharged() const;

private:
    bool is(std::initializer_list<const char *> codes) const;

    QString m_code;
};
