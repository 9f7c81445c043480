#pragma once

#include <optional>

#include "core/numbers.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

class Connection;
class Recordset;
class clsSupplier;
class clsGeneric;
class clsGroupType;
class clsUnitOfMeasure;
class clsItemClass;
class clsCategory;
class clsSubClass;
class clsAntibioticClass;
class clsKit;
class clsPrescription;

// One item of the item master: a row of tbInvMaster with its code, names, costs, mark-ups,
// fixed prices, clinical notes and flags, and the records it refers to (supplier,
// manufacturer, unit, classification, category, sub-class, group, generic, antibiotic class,
// kit type, prescription kind), each loaded on its first read.
//
// Every member starts empty, 0 or false, except EndorseMedicine ("X") and ExpiryDate (today).
// The operations run on ActiveConnection, which the user sets first.
class clsItemMaster
{
public:
    clsItemMaster();
    ~clsItemMaster();
    clsItemMaster(const clsItemMaster &) = delete;
    clsItemMaster &operator=(const clsItemMaster &) = delete;

    // The connection every load, search, save and reference read runs on; kept, not owned.
    // Reference objects already made keep the connection they were given.
    Connection *ActiveConnection = nullptr;

    // Not loaded; written by the insert for hospital "ZOV" and by the update likewise.
    bool isPWD = false;
    // Held for the caller only.
    double ListCostForPrice = 0;
    bool isPharmaDiscount = false;
    double PPMPCost = 0;
    // Whether the loaded item has stock-card rows other than count adjustments ("AD").
    bool WithTransactions = false;
    bool Unrestricted = false;
    bool ExcludeInAutoMarkup = false;
    qint16 AntimicrobialClassID = 0;
    // 1 for a PNF drug, else 0.
    qint16 IsPNF = 0;
    // Ceilings for the item's cost (MWP) and its selling price (MRP).
    double MWP = 0;
    double MRP = 0;
    QString Route;
    bool isVATExempt = false;
    // The item's own HMO and VA mark-ups (percent) apply when isHMO / isVA.
    bool isHMO = false;
    double HMOMarkUpIn = 0;
    double HMOMarkUpOut = 0;
    bool isVA = false;
    double VAMarkUpIn = 0;
    double VAMarkUpOut = 0;
    double LowLimit = 0;
    double HighLimit = 0;
    QString Preparation;
    QString Administration;
    bool Refrigerated = false;
    bool HighAlert = false;
    QString Storage;
    QString Stability;
    QString Reconstitution;
    QString PrePostAdv;
    QString Preg;
    QString Interaction;
    QString AdvReac;
    QString SpecPrec;
    QString Dosage;
    QString Indication;
    QString NonMedicareType;
    QString NonMedicareCategory;
    QString DOHCode;
    QString GLCode;
    // Held only.
    bool ByProduct = false;
    bool WithMedicare = false;
    QString MedicareType;
    QString MedicareCategory;
    bool WithLotNumber = false;
    bool SpecialPharmacy = false;
    bool VIP = false;
    bool GMAP = false;
    bool SeniorCitizenDiscount = false;

    // The manufacturer, a supplier record, loaded on first read with the row's ManufacturerID.
    clsSupplier &Manufacturer();
    // The generic drug, loaded on first read with the row's GenericID (not the GenericID
    // member below, which the item window holds for itself).
    clsGeneric &Generic();

    // Plain numbers, not four-decimal money: the save writes them with the decimals its
    // statements give, so a re-save keeps what a posting or an earlier save stored.
    double AverageCost = 0;
    // The average as the editor loaded it (loadItem sets it). An update writes AverageCost only
    // where it differs from this and no location holds or owes the item: while one does, the
    // average is what the postings left, the hospital's value of the item over its on hand.
    std::optional<double> LoadedAverageCost;
    double FixedPrice = 0;
    // "O" for an endorsement medicine, "X" otherwise.
    QString EndorseMedicine = QStringLiteral("X");

    // The group type, loaded on first read with the row's GroupCode.
    clsGroupType &GroupDescription();
    // The unit of measure, loaded on first read with the row's UnitOfMeasureID.
    clsUnitOfMeasure &UnitOfMeasure();

    QString Barcode;
    QString OldItemID;
    // The quantity allowed by the manufacturer's terms (MacQuantity).
    double Quantity = 0;
    bool Merovan = false;
    // The "HMO Item" flag: what a new item's insert writes into IsHMO.
    bool HMO = false;
    // Held only; see Generic().
    QString GenericID;
    QString GroupCode1;
    QString GroupDescription1;
    bool WithByProduct = false;
    double MacDiscPercent = 0;
    double MacDiscAmount = 0;
    QDate ExpiryDate;
    double FixedCharge = 0;
    double FixedEmp = 0;
    // Not loaded; written when the table has the column (insert) or for hospital "RZD" (update).
    bool IncludeInMasterRpt = false;
    bool WithContract = false;
    // The window's masked date text; "  /  /    " stands for no date.
    QString ContractDate;
    // The code of the mother item of a child item (MotherItemCode).
    QString MotherCode;
    QString MDRPDrugPrice;
    bool isMDRP = false;
    QString PharmaForm;
    qint16 VAT = 0;
    // Pieces per pack.
    qint32 Packing = 0;
    // 0 active, 1 inactive.
    qint16 ItemStatus = 0;

    // The item classification, loaded on first read with the row's ItemClassificationID.
    clsItemClass &ItemClass();

    double SalesTax = 0;
    double Freight = 0;
    double ListCost = 0;
    double DownTime = 0;
    // Mark-ups in percent for out-patients and in-patients.
    double MarkupOut = 0;
    double MarkupIn = 0;

    // The supplier, loaded on first read with the row's SupplierID.
    clsSupplier &Supplier();

    QString ItemDesc;
    QString ItemName;
    // The item code, the row's key.
    QString ItemID;
    // The version loaded (or left by this record's last save): Save refuses with
    // StaleRecordError once another workstation has moved it on.
    qint64 RowVersion = 0;
    // Tagging letter: "E" essential, "N" non-critical, "C" critical, or empty.
    QString ItemClassTag;
    // Codes of the sub-class and the category; the keys ClassSub and ClassCategory load by.
    QString SubClass;
    QString Category;
    QString BrandName;

    // Loaded on first read with Category / SubClass as they are then.
    clsCategory &ClassCategory();
    clsSubClass &ClassSub();
    // Loaded on first read with the row's AntibioticClassID (the object keeps no connection).
    clsAntibioticClass &AntibioticClass();
    // Loaded on first read with the row's KitID.
    clsKit &KitType();
    // Loaded on first read with the row's PrescriptionID.
    clsPrescription &Prescription();

    // Lets the user find an item for `lstrItemCode` through the item lookup (searching the
    // whole item master): one item matching exactly is taken without showing the lookup,
    // otherwise the lookup is shown. True when an item was chosen and loaded; false, with the
    // record as it was, when none was chosen. Errors are raised again with this member's name.
    bool SearchItem(const QString &lstrItemCode);

    // Loads the item of `itemCode` (as given): true when found. The record is first emptied
    // (every member back to its start value, reference objects released so that they load for
    // the new item), so nothing of an item loaded before remains, also when no row is found.
    // MarkupIn, MarkupOut and ListCost are cut to five decimals; a NULL column loads its
    // default. VA and HMO mark-ups load as 0 unless isVA / isHMO. Errors are raised again with
    // this member's name.
    bool loadItem(const QString &itemCode);

    // Saves the record in one transaction (inside the caller's when one is open) and then shows
    // "Item successfully created." or "Item successfully updated.". See Save.
    void Update();

    // Writes the record: the row of ItemID when it exists; otherwise a new row under the next
    // item code (taken inside this write, which is a transaction of its own or part of the
    // caller's), and ItemID then holds that code. Shows nothing. Returns true when a new item
    // was inserted. Errors are raised again from "Zevororoz.clsItemMaster.Update"; nothing
    // is written then, and ItemID keeps the value it had.
    bool Save();

    // Every member back to its start value, reference objects released; the connection stays.
    void Class_Initialize();

    // True while some location holds or owes the item (an on hand that is not 0): its average
    // is then the postings' alone, typed by no one.
    static bool isHeld(Connection &conn, const QString &itemId);

    // The next free item code: the highest code that is a whole number once its letters "P"
    // are removed, plus one; "1" for an empty table. Codes that are not whole numbers are passed
    // over. Call inside the transaction that inserts the item.
    static QString nextItemCode(Connection &conn);

private:
    struct Statement {
        QString sql;
        QVariantMap params;
    };

    Connection &conn() const;
    void Init_Class();
    // The codes a save writes: the reference object's when the record holds one (the caller may
    // have changed it), else the code the row was loaded with.
    QString supplierCode() const;
    QString manufacturerCode() const;
    QString classificationCode() const;
    qint32 unitCode() const;
    qint32 groupCode() const;
    QString subClassCode() const;
    QString categoryCode() const;
    QString antibioticClassCode() const;
    QString kitCode() const;
    QString prescriptionCode() const;
    class ColumnList;
    void addClinicalColumns(ColumnList &c) const;
    void addSwitchedColumns(ColumnList &c) const;
    Statement Query_Insert();
    // `stored` is the row as it stands, read under the record's claim.
    Statement Query_Update(const Recordset &stored);
    void LoadColumns();
    void CheckWithTransactions();

    // Keys of the reference objects, as the row gives them.
    QString m_supplierKey;
    QString m_manufacturerKey;
    QString m_classificationKey;
    qint16 m_unitKey = 0;
    qint16 m_groupKey = 0;
    QString m_genericKey;
    QString m_antibioticClassKey;
    QString m_kitKey;
    QString m_prescriptionKey;

    std::unique_ptr<clsSupplier> m_supplier;
    std::unique_ptr<clsSupplier> m_manufacturer;
    std::unique_ptr<clsGeneric> m_generic;
    std::unique_ptr<clsGroupType> m_group;
    std::unique_ptr<clsUnitOfMeasure> m_unit;
    std::unique_ptr<clsItemClass> m_itemClass;
    std::unique_ptr<clsCategory> m_category;
    std::unique_ptr<clsSubClass> m_subClass;
    std::unique_ptr<clsAntibioticClass> m_antibioticClass;
    std::unique_ptr<clsKit> m_kit;
    std::unique_ptr<clsPrescription> m_prescription;

    // The columns tbInvMaster has (but UserID and TransDate), refreshed by LoadColumns.
    QStringList m_columns;
};
