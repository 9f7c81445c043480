#pragma once

#include <QHash>
#include <QString>

#include <array>

class Connection;

// The feature switches of tbInvSwitch, one flag per key, loaded by load(). A few members answer
// from the hospital code or from the database's optional columns instead; a switch is on only
// through its row, a hospital rule, the patient-data table or such a probe.
class clsInvSwitches
{
public:
    // Reads every switch row with a value (keys are matched as the exact numerals "1" to "238";
    // NULL values and other keys are skipped, a later row wins), the government flag and the
    // optional-column probes. Nothing is reset: a switch whose row is gone keeps its value.
    // A value that is not a number raises an error (re-raised with this procedure's line);
    // what was stored before it stays.
    void load(Connection &conn);
    // Reads ahead on `conn` what load() reads (Connection::readAhead), for a load soon after.
    static void readAhead(Connection &conn);
    // Whether load() has read the rows in this run.
    bool isLoaded() const { return m_loaded; }

    // The stored value of a key from 1 to 238; false for any other key.
    bool key(int k) const;
    // What IsSwitchOn answered for any key when the rows were last read: on only when the key
    // had a row whose value is on.
    bool isRowOn(const QString &key) const;

// clang-format off
#define ZEV_SWITCH(n) bool Switch##n() const { return m_keys[n]; }
#define ZEV_NAMED(n, name) bool name() const { return m_keys[n]; }
    ZEV_SWITCH(1) ZEV_SWITCH(2) ZEV_SWITCH(3) ZEV_SWITCH(4) ZEV_SWITCH(5) ZEV_SWITCH(6) ZEV_SWITCH(7) ZEV_SWITCH(8)
    ZEV_SWITCH(9) ZEV_SWITCH(10) ZEV_SWITCH(11) ZEV_SWITCH(12) ZEV_SWITCH(13) ZEV_SWITCH(14) ZEV_SWITCH(15) ZEV_SWITCH(16)
    ZEV_SWITCH(17) ZEV_SWITCH(18) ZEV_SWITCH(19) ZEV_SWITCH(20) ZEV_SWITCH(21) ZEV_SWITCH(22) ZEV_SWITCH(23) ZEV_SWITCH(24)
    ZEV_SWITCH(25) ZEV_SWITCH(26) ZEV_SWITCH(27) ZEV_SWITCH(28) ZEV_SWITCH(29) ZEV_SWITCH(30) ZEV_SWITCH(31) ZEV_SWITCH(32)
    ZEV_SWITCH(33) ZEV_SWITCH(34) ZEV_SWITCH(35) ZEV_SWITCH(36) ZEV_SWITCH(37) ZEV_SWITCH(38) ZEV_SWITCH(39) ZEV_SWITCH(40)
    ZEV_SWITCH(41) ZEV_SWITCH(42) ZEV_SWITCH(43) ZEV_SWITCH(44) ZEV_SWITCH(45) ZEV_SWITCH(46) ZEV_SWITCH(47) ZEV_SWITCH(48)
    ZEV_SWITCH(49) ZEV_SWITCH(50) ZEV_SWITCH(51) ZEV_SWITCH(52) ZEV_SWITCH(53) ZEV_SWITCH(54) ZEV_SWITCH(55) ZEV_SWITCH(57)
    ZEV_SWITCH(58) ZEV_SWITCH(59) ZEV_SWITCH(60) ZEV_SWITCH(61) ZEV_SWITCH(62) ZEV_SWITCH(63) ZEV_SWITCH(65) ZEV_SWITCH(66)
    ZEV_SWITCH(67) ZEV_SWITCH(68) ZEV_SWITCH(69) ZEV_SWITCH(70) ZEV_SWITCH(71) ZEV_SWITCH(72) ZEV_SWITCH(73) ZEV_SWITCH(74)
    ZEV_SWITCH(75) ZEV_SWITCH(76) ZEV_SWITCH(77) ZEV_SWITCH(78) ZEV_SWITCH(79) ZEV_SWITCH(80) ZEV_SWITCH(81) ZEV_SWITCH(82)
    ZEV_SWITCH(83) ZEV_SWITCH(84) ZEV_SWITCH(85) ZEV_SWITCH(86) ZEV_SWITCH(87) ZEV_SWITCH(88) ZEV_SWITCH(91) ZEV_SWITCH(92)
    ZEV_SWITCH(93) ZEV_SWITCH(94) ZEV_SWITCH(95) ZEV_SWITCH(97) ZEV_SWITCH(98) ZEV_SWITCH(100) ZEV_SWITCH(101) ZEV_SWITCH(102)
    ZEV_SWITCH(103) ZEV_SWITCH(104) ZEV_SWITCH(105) ZEV_SWITCH(106) ZEV_SWITCH(107) ZEV_SWITCH(108) ZEV_SWITCH(109) ZEV_SWITCH(110)
    ZEV_SWITCH(111) ZEV_SWITCH(112) ZEV_SWITCH(113) ZEV_SWITCH(114) ZEV_SWITCH(115) ZEV_SWITCH(116) ZEV_SWITCH(117) ZEV_SWITCH(118)
    ZEV_SWITCH(119) ZEV_SWITCH(120) ZEV_SWITCH(121) ZEV_SWITCH(122) ZEV_SWITCH(123) ZEV_SWITCH(124) ZEV_SWITCH(125) ZEV_SWITCH(126)
    ZEV_SWITCH(127) ZEV_SWITCH(128) ZEV_SWITCH(129) ZEV_SWITCH(130) ZEV_SWITCH(131) ZEV_SWITCH(132) ZEV_SWITCH(133) ZEV_SWITCH(134)
    ZEV_SWITCH(135) ZEV_SWITCH(136) ZEV_SWITCH(137) ZEV_SWITCH(138) ZEV_SWITCH(139) ZEV_SWITCH(140) ZEV_SWITCH(141) ZEV_SWITCH(142)
    ZEV_SWITCH(143) ZEV_SWITCH(144) ZEV_SWITCH(145) ZEV_SWITCH(146) ZEV_SWITCH(147) ZEV_SWITCH(148) ZEV_SWITCH(149) ZEV_SWITCH(150)
    ZEV_SWITCH(151) ZEV_SWITCH(152) ZEV_SWITCH(153) ZEV_SWITCH(154) ZEV_SWITCH(155) ZEV_SWITCH(156) ZEV_SWITCH(157) ZEV_SWITCH(158)
    ZEV_SWITCH(159) ZEV_SWITCH(160) ZEV_SWITCH(161) ZEV_SWITCH(162) ZEV_SWITCH(163) ZEV_SWITCH(164) ZEV_SWITCH(165) ZEV_SWITCH(166)
    ZEV_SWITCH(167) ZEV_SWITCH(168) ZEV_SWITCH(169) ZEV_SWITCH(170) ZEV_SWITCH(171) ZEV_SWITCH(172) ZEV_SWITCH(173) ZEV_SWITCH(174)
    ZEV_SWITCH(175) ZEV_SWITCH(176) ZEV_SWITCH(177) ZEV_SWITCH(178) ZEV_SWITCH(179) ZEV_SWITCH(180) ZEV_SWITCH(181) ZEV_SWITCH(182)
    ZEV_SWITCH(183) ZEV_SWITCH(184) ZEV_SWITCH(185) ZEV_SWITCH(186) ZEV_SWITCH(187) ZEV_SWITCH(188) ZEV_SWITCH(189) ZEV_SWITCH(190)
    ZEV_SWITCH(191) ZEV_SWITCH(192) ZEV_SWITCH(193) ZEV_SWITCH(194) ZEV_SWITCH(195) ZEV_SWITCH(196) ZEV_SWITCH(197) ZEV_SWITCH(198)
    ZEV_SWITCH(199) ZEV_SWITCH(200) ZEV_SWITCH(231) ZEV_SWITCH(232) ZEV_SWITCH(233) ZEV_SWITCH(234) ZEV_SWITCH(235) ZEV_SWITCH(236)
    ZEV_SWITCH(237) ZEV_SWITCH(238)
    ZEV_NAMED(99, CheckRemainingQty)
    ZEV_NAMED(201, mnuConsumptionAllLocationVisible)
    ZEV_NAMED(202, mnuConsumptionByLocationVisible)
    ZEV_NAMED(203, frmAdjustCountDisabled)
    ZEV_NAMED(204, frmPurchaseRecordingTransDateDisabled)
    ZEV_NAMED(205, frmPurchaseRecordingPODateDisabled)
    ZEV_NAMED(206, frmPurchaseRecordingInvoiceDateDisabled)
    ZEV_NAMED(208, PriceTablePharmacy)
    ZEV_NAMED(209, PriceTableCSR)
    ZEV_NAMED(211, disablePurchaseRecordingAutoComputeNetAmount)
    ZEV_NAMED(212, disablePurchaseRecordingAutoComputeGrossAmount)
    ZEV_NAMED(214, enablePNF)
    ZEV_NAMED(215, enableRRUpdateAvgCostAllLocation)
    ZEV_NAMED(216, enableRRAddVatToListCost)
    ZEV_NAMED(217, disableSubtractDiscountToNetCost)
    ZEV_NAMED(218, enableListPOItemUsingTransnum)
    ZEV_NAMED(220, EnableReportZevororozListPerLocation)
    ZEV_NAMED(221, EnableReportItemMonitoringPerItem)
    ZEV_NAMED(224, EnableSearchSupplierInPO)
#undef ZEV_SWITCH
#undef ZEV_NAMED

    // Members with a hospital rule: on for the hospitals ClientProfile names, otherwise the
    // stored value.
    bool Switch56() const;
    bool CanCancelPO() const;
    bool Socialize() const;
    bool Switch90() const;
    bool PriceTable() const;
    bool EditRoomRates() const;
    bool enableSocializePricingHMORates() const;
    bool EnableClosePO() const;
    bool EnableZevororozMonitoringAllLocations() const;
    bool EnableLocationInFastMovingReport() const;
    bool EnableLocationInSlowMovingDrugs() const;
    bool EnableTimeInSummaryOfIssuances() const;
    bool EnableTimeInSummaryOfSales() const;
    bool EnableTimeInZevororozMonitoring() const;
    bool IsGovernment() const;
    bool EnableItemRemarksInTransferEntry() const;
    bool EnableReplenishmentAutoFill_RCF4035() const;
    bool EnableCabinetEntry() const;
    bool EnableBackOrderFilter_RCF4054() const;

    // Always off.
    bool IsPendralHospital() const { return false; }
    bool Enable_chkIncludePostedRR_frmRRHeader_RCF4184() const { return IsPendralHospital(); }
    bool EnablePRReportAllLocation_RCF4133() const { return IsPendralHospital(); }
    bool IsRRDelete() const { return false; }

    // Key 223, also writable.
    bool PriceTablePharmacyRange() const { return m_keys[223]; }
    void setPriceTablePharmacyRange(bool on) { m_keys[223] = on; }

    // Whether the item master has the optional columns (and table) of these features.
    bool EnableAntimicrobialClass() const { return m_antimicrobialClass; }
    bool EnableExcludeInAutoMarkup() const { return m_excludeInAutoMarkup; }
    void setEnableExcludeInAutoMarkup(bool on) { m_excludeInAutoMarkup = on; }
    bool EnableUnrestricted() const { return m_unrestricted; }
    void setEnableUnrestricted(bool on) { m_unrestricted = on; }

private:
    std::array<bool, 239> m_keys{};
    QHash<QString, bool> m_rows;
    bool m_government = false;
    bool m_antimicrobialClass = false;
    bool m_excludeInAutoMarkup = false;
    bool m_unrestricted = false;
    bool m_loaded = false;
};
// clang-format on

// Reads one switch key straight from tbInvSwitch at each call (no caching); a missing row or a
// NULL value is off; a value that is not a number is an error.
bool IsSwitchOn(Connection &conn, const QString &key);

// Decimals of socialized selling prices: 0 where the hospital rounds them to whole units, else 2.
qint16 ClientDecimalPlaces();
// The smallest whole number not below value; written back into value and returned.
double RoundUpWhole(double &value);
