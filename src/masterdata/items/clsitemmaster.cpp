/*
 * Holds one row of tbInvMaster in memory: loads it by code, lets the caller change the fields, and
 * writes it back as an insert or an update in one transaction. Related records (supplier, unit,
 * class and so on) start as bare keys from the row and become objects on their first read; from
 * then on a save takes the code from the object, not the key. An update compares with the row as
 * stored, so that what the load rounded or defaulted does not overwrite it. The version read by
 * the load travels through to the save, which claims it before writing. The connection has to be
 * set before a load or save.
 */
#include "masterdata/items/clsitemmaster.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/recordversions.h"
#include "masterdata/codes/clsantibioticclass.h"
#include "masterdata/codes/clsitemclass.h"
#include "masterdata/codes/coderecords.h"
#include "masterdata/items/clsgeneric.h"
#include "masterdata/items/clskit.h"
#include "masterdata/items/itemlookup.h"
#include "masterdata/locations/clssupplier.h"
#include "platform/base/clock.h"
#include "platform/db/connection.h"

namespace
{

// The empty date mask, which a NULL contract date loads as. It holds no digits, so addOptional
// counts it as no entry.
const QString kNoContractDate = QStringLiteral("  /  /    ");

// Advisory-lock class of the item numbering ("ZITM").
constexpr int kItemNumberingLock = 0x5A49544D;

// The value as the picture with that many decimals writes it, read back as a number: the
// statements store costs and mark-ups with a fixed number of decimals.
double cut(double value, int decimals)
{
    // With 5 decimals the picture is "0.00000", so 12.3456789 comes back as 12.34568. Format is
    // given the C locale because Val needs a decimal point, whatever the workstation's own locale
    // writes.
    const QString picture = decimals > 0
                                ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0'))
                                : QStringLiteral("0");
    return Val(Format(value, picture, QLocale::c()));
}

// An empty code, or one that reads as the number 0, which a code record loads as no code.
bool isNoCode(const QString &code)
{
    bool ok = false;
    const double value = code.trimmed().toDouble(&ok);
    return code.trimmed().isEmpty() || (ok && value == 0);
}

QVariant bit(bool on)
{
    return on ? 1 : 0;
}

} // namespace

clsItemMaster::clsItemMaster()
{
    Class_Initialize();
}

// The connection is let go, not closed or deleted: the record does not own it.
clsItemMaster::~clsItemMaster()
{
    ActiveConnection = nullptr;
    Init_Class();
}

// Turns a missing connection into a DbError instead of a null dereference. The queries of this
// class go through it, while most of the reference objects are handed the bare pointer.
Connection &clsItemMaster::conn() const
{
    if (!ActiveConnection)
        throw DbError(QStringLiteral("The item record has no connection."));
    return *ActiveConnection;
}

// Drops the loaded reference objects but not their keys, so the next read of a reference loads it
// afresh from the key that stands then. A code chosen through a dropped object is lost with it,
// and C++ references handed out earlier no longer point to anything.
void clsItemMaster::Init_Class()
{
    m_supplier.reset();
    m_manufacturer.reset();
    m_generic.reset();
    m_group.reset();
    m_unit.reset();
    m_itemClass.reset();
    m_category.reset();
    m_subClass.reset();
    m_antibioticClass.reset();
    m_kit.reset();
    m_prescription.reset();
}

void clsItemMaster::Class_Initialize()
{
    reraiseOnError(QStringLiteral("prjStockroom.clsItemMaster.Class_Initialize"), [&](Proc &) {
        // Everything goes back to a new record's values, the references too: a record that is
        // reused for another item (or for a new one) keeps nothing of the one before.
        Connection *const keep = ActiveConnection;
        // The objects go before the keys are cleared below: the code getters prefer an object to
        // its key, so one left standing would lend the former item's code to the next.
        Init_Class();
        RowVersion = 0;
        isPWD = false;
        ListCostForPrice = 0;
        isPharmaDiscount = false;
        PPMPCost = 0;
        WithTransactions = false;
        Unrestricted = false;
        ExcludeInAutoMarkup = false;
        AntimicrobialClassID = 0;
        IsPNF = 0;
        MWP = MRP = 0;
        Route.clear();
        isVATExempt = false;
        isHMO = false;
        HMOMarkUpIn = HMOMarkUpOut = 0;
        isVA = false;
        VAMarkUpIn = VAMarkUpOut = 0;
        LowLimit = HighLimit = 0;
        for (QString *text : {&Preparation,
                              &Administration,
                              &Storage,
                              &Stability,
                              &Reconstitution,
                              &PrePostAdv,
                              &Preg,
                              &Interaction,
                              &AdvReac,
                              &SpecPrec,
                              &Dosage,
                              &Indication,
                              &NonMedicareType,
                              &NonMedicareCategory,
                              &DOHCode,
                              &GLCode,
                              &MedicareType,
                              &MedicareCategory,
                              &Barcode,
                              &OldItemID,
                              &GenericID,
                              &GroupCode1,
                              &GroupDescription1,
                              &ContractDate,
                              &MotherCode,
                              &MDRPDrugPrice,
                              &PharmaForm,
                              &ItemDesc,
                              &ItemName,
                              &ItemID,
                              &ItemClassTag,
                              &SubClass,
                              &Category,
                              &BrandName})
            text->clear();
        Refrigerated = HighAlert = false;
        ByProduct = WithMedicare = false;
        WithLotNumber = SpecialPharmacy = VIP = GMAP = SeniorCitizenDiscount = false;
        AverageCost = FixedPrice = FixedCharge = FixedEmp = 0;
        // No value means that no average was loaded, which Query_Update takes as a typed one; a
        // plain 0 could not be told from a loaded average of 0.
        LoadedAverageCost.reset();
        // The same letter a load gives for a NULL OralInject.
        EndorseMedicine = QStringLiteral("X");
        Quantity = 0;
        Merovan = HMO = false;
        WithByProduct = false;
        MacDiscPercent = MacDiscAmount = 0;
        ExpiryDate = Clock::today();
        IncludeInMasterRpt = false;
        WithContract = false;
        isMDRP = false;
        VAT = 0;
        Packing = 0;
        ItemStatus = 0;
        SalesTax = Freight = ListCost = DownTime = MarkupOut = MarkupIn = 0;
        m_supplierKey.clear();
        m_manufacturerKey.clear();
        m_classificationKey.clear();
        m_unitKey = 0;
        m_groupKey = 0;
        m_genericKey.clear();
        m_antibioticClassKey.clear();
        m_kitKey.clear();
        m_prescriptionKey.clear();
        ActiveConnection = keep;
    });
}

// ---- references: made and loaded on their first read ----

clsSupplier &clsItemMaster::Supplier()
{
    // The object, once made, is answered as it stands: a later change of the key has no effect
    // until Init_Class drops the object. The reference returned is good until then, so it must not
    // be held across a loadItem or Class_Initialize.
    if (!m_supplier) {
        m_supplier = std::make_unique<clsSupplier>();
        m_supplier->ActiveConnection = ActiveConnection;
        m_supplier->LoadSupplier(m_supplierKey);
    }
    return *m_supplier;
}

// A manufacturer is read as a supplier record too, but under its own key and in its own object, so
// changing one leaves the other alone.
clsSupplier &clsItemMaster::Manufacturer()
{
    if (!m_manufacturer) {
        m_manufacturer = std::make_unique<clsSupplier>();
        m_manufacturer->ActiveConnection = ActiveConnection;
        m_manufacturer->LoadSupplier(m_manufacturerKey);
    }
    return *m_manufacturer;
}

// For reading: neither statement writes GenericID, so a generic changed through this object is not
// saved with the item.
clsGeneric &clsItemMaster::Generic()
{
    if (!m_generic) {
        m_generic = std::make_unique<clsGeneric>();
        m_generic->ActiveConnection = ActiveConnection;
        m_generic->LoadGeneric(m_genericKey);
    }
    return *m_generic;
}

// The group's loader is also called LoadUOM, but it gets the key read from GroupCode, not the
// unit's.
clsGroupType &clsItemMaster::GroupDescription()
{
    if (!m_group) {
        m_group = std::make_unique<clsGroupType>();
        m_group->setActiveConnection(ActiveConnection);
        m_group->LoadUOM(m_groupKey);
    }
    return *m_group;
}

clsUnitOfMeasure &clsItemMaster::UnitOfMeasure()
{
    if (!m_unit) {
        m_unit = std::make_unique<clsUnitOfMeasure>();
        m_unit->setActiveConnection(ActiveConnection);
        m_unit->LoadUOM(m_unitKey);
    }
    return *m_unit;
}

clsItemClass &clsItemMaster::ItemClass()
{
    if (!m_itemClass) {
        m_itemClass = std::make_unique<clsItemClass>();
        m_itemClass->setActiveConnection(ActiveConnection);
        m_itemClass->LoadItemClass(m_classificationKey);
    }
    return *m_itemClass;
}

// The key here is the public field Category. Set before the first read, it decides which category
// loads; set afterwards, it is ignored by the save, because categoryCode then answers the object's
// Code.
clsCategory &clsItemMaster::ClassCategory()
{
    if (!m_category) {
        m_category = std::make_unique<clsCategory>();
        m_category->setActiveConnection(ActiveConnection);
        m_category->load(Category);
    }
    return *m_category;
}

// Works on the public field SubClass as ClassCategory does on Category: the field counts until the
// object exists, then the object's Code does.
clsSubClass &clsItemMaster::ClassSub()
{
    if (!m_subClass) {
        m_subClass = std::make_unique<clsSubClass>();
        m_subClass->setActiveConnection(ActiveConnection);
        m_subClass->load(SubClass);
    }
    return *m_subClass;
}

// This loader takes the connection as an argument, so it goes through conn(), and a record without
// a connection throws DbError here.
clsAntibioticClass &clsItemMaster::AntibioticClass()
{
    if (!m_antibioticClass) {
        m_antibioticClass = std::make_unique<clsAntibioticClass>();
        m_antibioticClass->getAntibioticClassDetails(m_antibioticClassKey, conn());
    }
    return *m_antibioticClass;
}

// Loads from the raw key, which is "0" for an item whose KitID is NULL; kitCode treats the unread
// key the same way as an empty one.
clsKit &clsItemMaster::KitType()
{
    if (!m_kit) {
        m_kit = std::make_unique<clsKit>();
        m_kit->setActiveConnection(ActiveConnection);
        m_kit->load(m_kitKey);
    }
    return *m_kit;
}

clsPrescription &clsItemMaster::Prescription()
{
    if (!m_prescription) {
        m_prescription = std::make_unique<clsPrescription>();
        m_prescription->setActiveConnection(ActiveConnection);
        m_prescription->load(m_prescriptionKey);
    }
    return *m_prescription;
}

// The code a save writes. With key "12" and the supplier unread it answers "12"; once Supplier()
// has been read and its SupplierID set to "15", it answers "15". Saving therefore needs no load of
// a reference nobody looked at. The getters below follow the same rule.
QString clsItemMaster::supplierCode() const
{
    return m_supplier ? m_supplier->SupplierID : m_supplierKey;
}

QString clsItemMaster::manufacturerCode() const
{
    return m_manufacturer ? m_manufacturer->SupplierID : m_manufacturerKey;
}

QString clsItemMaster::classificationCode() const
{
    return m_itemClass ? m_itemClass->Code : m_classificationKey;
}

qint32 clsItemMaster::unitCode() const
{
    return m_unit ? m_unit->Code : m_unitKey;
}

qint32 clsItemMaster::groupCode() const
{
    return m_group ? m_group->Code : m_groupKey;
}

// Falls back on the public field, there being no separate key for the subclass.
QString clsItemMaster::subClassCode() const
{
    return m_subClass ? m_subClass->Code : SubClass;
}

QString clsItemMaster::categoryCode() const
{
    return m_category ? m_category->Code : Category;
}

QString clsItemMaster::antibioticClassCode() const
{
    return m_antibioticClass ? m_antibioticClass->Code : m_antibioticClassKey;
}

QString clsItemMaster::kitCode() const
{
    // An unread kit type stands for the code its load would keep: "0" (what a NULL loads as)
    // is no kit.
    if (m_kit)
        return m_kit->Code;
    return isNoCode(m_kitKey) ? QString() : m_kitKey;
}

// A NULL PrescriptionID loads as key "0", leaves here as an empty text, and so lets addOptional
// keep the NULL in the row. Returning "0" would count as an entry and be written.
QString clsItemMaster::prescriptionCode() const
{
    if (m_prescription)
        return m_prescription->Code;
    return isNoCode(m_prescriptionKey) ? QString() : m_prescriptionKey;
}

// ---- loading and finding ----

bool clsItemMaster::loadItem(const QString &itemCode)
{
    // Stays false when no row has the code. The argument is compared as given, blanks included.
    bool found = false;
    reraiseOnError(QStringLiteral("prjStockroom.clsItemMaster.loadItem"), [&](Proc &p) {
        p.line(1);
        // Reset before the query, so an unknown code leaves a new record's values and not the
        // former item's, and a column the table lacks keeps its reset value.
        Class_Initialize();
        // The columns of tbInvMaster differ between databases. Naming them would fail where one is
        // absent, so the row is read whole and the doubtful columns are asked for with has().
        const Recordset rs =
            conn().query(QStringLiteral("SELECT * FROM tbInvMaster WHERE ItemID = :id"),
                         {{QStringLiteral("id"), itemCode}});
        if (!rs.isEOF()) {
            p.line(2);
            found = true;
            const auto has = [&](const char *column) { return rs.hasField(QLatin1String(column)); };
            // The second argument is what a NULL reads as. Where it is not an empty text, the
            // update has to name the same value as `nullReadsAs`, or saving an unchanged item
            // would replace the NULL.
            const auto text = [&](const char *column, const QString &def = {}) {
                return rs.text(QLatin1String(column), def);
            };
            const auto number = [&](const char *column) {
                return rs.number(QLatin1String(column));
            };
            const auto flag = [&](const char *column) { return rs.flag(QLatin1String(column)); };
            const auto whole = [&](const char *column) {
                return rs.integer(QLatin1String(column));
            };

            // Taken from the row, not from the argument, since the stock card query below, the
            // version claim and the update's WHERE look the item up by it.
            ItemID = rs.value(QStringLiteral("ItemID")).toString();
            // The version Save later hands to the claim; it has to come from the same read as the
            // fields.
            RowVersion = rs.integer(rowversion::column());
            ItemName = text("ItemName");
            ItemDesc = text("ItemDesc");
            // Cut to the 5 decimals that both statements write, so the figure shown is the one a
            // save would store. ListCost is treated alike.
            MarkupIn = cut(number("MarkupIn"), 5);
            MarkupOut = cut(number("MarkupOut"), 5);
            DownTime = number("DownTime");
            ListCost = cut(number("ListCost"), 5);
            if (has("Freight"))
                Freight = number("Freight");
            if (has("SalesTax"))
                SalesTax = number("SalesTax");
            ItemStatus = qint16(whole("ItemStatus"));
            Packing = qint32(whole("Packing"));
            if (has("VAT"))
                VAT = qint16(whole("VAT"));
            // Query_Update names the same "0" for BarCode, so an item without a barcode keeps its
            // NULL.
            Barcode = text("BarCode", QStringLiteral("0"));
            // Just the key is kept; the supplier itself is fetched when Supplier() is first
            // called. This spares a load one query for each reference.
            m_supplierKey = text("SupplierID");
            m_classificationKey = text("ItemClassificationID");
            m_unitKey = qint16(whole("UnitOfMeasureID"));
            EndorseMedicine = text("OralInject", QStringLiteral("X"));
            AverageCost = number("AverageCost");
            // Copied without rounding, so that Query_Update can compare for exact equality and
            // tell an average the clerk typed from one left alone.
            LoadedAverageCost = AverageCost;
            if (has("GenericID"))
                m_genericKey = text("GenericID");
            m_manufacturerKey = text("ManufacturerID");
            SeniorCitizenDiscount = flag("IsSeniorDiscounted");
            WithLotNumber = flag("WithLOTNumber");
            GMAP = flag("isGMAP");
            if (has("Preparation"))
                Preparation = text("Preparation");
            if (has("Administration"))
                Administration = text("Administration");
            if (has("isVIP"))
                VIP = flag("isVIP");
            if (has("SpecialPharmacy"))
                SpecialPharmacy = flag("SpecialPharmacy");
            ItemClassTag = text("ItemClass");
            MedicareType = text("MedicareType");
            MedicareCategory = text("MedicareCategory");
            GLCode = text("GLCode");
            SubClass = text("SubClass");
            Category = text("ItemCategory");
            BrandName = text("BrandName");
            WithByProduct = flag("WithByProduct");
            m_groupKey = qint16(whole("GroupCode"));
            MacDiscAmount = number("MacDiscAmount");
            MacDiscPercent = number("MacDiscPercent");
            // A NULL expiry shows as today. The update does not write ExpiryDate, so this stand-by
            // date does not reach the row of an existing item.
            ExpiryDate = rs.date(QStringLiteral("ExpiryDate"), Clock::today());
            FixedPrice = number("FixedPrice");
            FixedCharge = number("FixedCharge");
            FixedEmp = number("FixedEmp");
            OldItemID = text("OldItemID", QStringLiteral("0"));
            Quantity = number("MacQuantity");
            Merovan = flag("IsMerovan");
            DOHCode = text("DOHCode");
            NonMedicareType = text("NM_MedicareType");
            NonMedicareCategory = text("NM_MedicareCategory");
            m_antibioticClassKey = text("AntibioticClassID");
            // "0" stands for no kit, as it does for the prescription below; kitCode and
            // prescriptionCode turn it into an empty text before a save.
            m_kitKey = text("KitID", QStringLiteral("0"));
            WithContract = flag("WithContract");
            // A NULL becomes the empty mask, which addOptional recognises as no entry, so the
            // column stays NULL.
            ContractDate = text("ContractDate", kNoContractDate);
            Indication = text("Indication");
            Dosage = text("Dosage");
            SpecPrec = text("SpecPrec");
            AdvReac = text("AdvReac");
            Interaction = text("Interaction");
            Preg = text("Preg");
            PrePostAdv = text("PrePostAdv");
            Reconstitution = text("Reconstitution");
            Stability = text("Stability");
            Storage = text("Storage");
            m_prescriptionKey = text("PrescriptionID", QStringLiteral("0"));
            HighAlert = flag("isHighAlert");
            Refrigerated = flag("isRefrigerated");
            if (has("MDRPDrugPrice"))
                MDRPDrugPrice = text("MDRPDrugPrice", QStringLiteral("0"));
            if (has("isMDRP"))
                isMDRP = flag("isMDRP");
            PharmaForm = text("PharmaForm");
            if (has("LowLimit"))
                LowLimit = number("LowLimit");
            if (has("HighLimit"))
                HighLimit = number("HighLimit");
            if (has("PPMPCost"))
                PPMPCost = number("PPMPCost");
            if (has("isPharmaDiscount"))
                isPharmaDiscount = flag("isPharmaDiscount");
            if (has("isVATExempt"))
                isVATExempt = flag("isVATExempt");
            if (has("MWP"))
                MWP = number("MWP");
            if (has("MRP"))
                MRP = number("MRP");
            // One test covers three columns: a table that has isVA is expected to have both of its
            // mark-ups too. The isHMO block rests on the same rule.
            if (has("isVA")) {
                isVA = flag("isVA");
                VAMarkUpIn = number("VAMarkUpIn");
                VAMarkUpOut = number("VAMarkUpOut");
            }
            if (has("isHMO")) {
                isHMO = flag("isHMO");
                HMOMarkUpIn = number("HMOMarkUpIn");
                HMOMarkUpOut = number("HMOMarkUpOut");
            }
            Route = text("Route");
            if (has("PNF"))
                IsPNF = qint16(whole("PNF"));
            if (has("AntimicrobialClassID"))
                AntimicrobialClassID = qint16(whole("AntimicrobialClassID"));
            if (has("ExcludeInAutoMarkup"))
                ExcludeInAutoMarkup = flag("ExcludeInAutoMarkup");
            if (has("Unrestricted"))
                Unrestricted = flag("Unrestricted");
            MotherCode = text("MotherItemCode");
            p.line(3);
            // Comes after ItemID is set, because the query looks up that field. For a code that
            // was not found it does not run, and WithTransactions keeps the false of the reset.
            CheckWithTransactions();
        }
        // Mark-ups count just while their flag is on. An item stored with isVA off and VAMarkUpIn
        // 12 loads with 0, and a save with Switch103 on then stores that 0.
        if (!isVA)
            VAMarkUpIn = VAMarkUpOut = 0;
        if (!isHMO)
            HMOMarkUpIn = HMOMarkUpOut = 0;
    });
    return found;
}

// Asks whether the item has a stock card line whose SummaryCode is other than 'AD'; one row is
// enough to know, hence the LIMIT. A line with a NULL SummaryCode does not count, since comparing
// NULL with 'AD' is not true in SQL.
void clsItemMaster::CheckWithTransactions()
{
    WithTransactions = conn()
                           .query(QStringLiteral("SELECT 1 FROM tbInvStockCard WHERE ItemID = :id "
                                                 "AND SummaryCode <> 'AD' LIMIT 1"),
                                  {{QStringLiteral("id"), ItemID}})
                           .RecordCount() > 0;
}

// Lists the table's columns anew for each statement built, so Query_Insert can ask whether an
// optional one exists. UserID and TransDate are left out and would be reported as absent.
void clsItemMaster::LoadColumns()
{
    reraiseOnError(QStringLiteral("prjStockroom.clsItemMaster.LoadColumns"), [&](Proc &) {
        m_columns.clear();
        for (const QString &column : conn().columns(QStringLiteral("tbInvMaster"))) {
            if (column.compare(QLatin1String("UserID"), Qt::CaseInsensitive) == 0 ||
                column.compare(QLatin1String("TransDate"), Qt::CaseInsensitive) == 0)
                continue;
            // Names are compared without regard to case, as `present` does in Query_Insert; the
            // first spelling met is kept.
            if (!m_columns.contains(column, Qt::CaseInsensitive))
                m_columns << column;
        }
    });
}

// Lets the user pick an item from those matching the text, then loads it. When nothing is picked
// the answer is false and the record stays as it was, because the reset happens inside loadItem. A
// picked item that is gone by the time of the load also answers false, but leaves the record
// reset.
bool clsItemMaster::SearchItem(const QString &lstrItemCode)
{
    bool found = false;
    reraiseOnError(QStringLiteral("prjStockroom.clsItemMaster.SearchItem"), [&](Proc &) {
        ItemPick pick;
        pick.searchText = lstrItemCode;
        const QString picked = pickItem(conn(), pick);
        if (!picked.isEmpty())
            found = loadItem(picked);
    });
    return found;
}

// ---- saving ----

QString clsItemMaster::nextItemCode(Connection &conn)
{
    // Codes are compared as numbers once their letters "P" are gone; any other code (a
    // lettered one, or one too long for a number) is passed over rather than stopping the
    // numbering.
    QString sql;
    // Has to run inside the transaction that inserts the item. Otherwise the number could be
    // handed out twice before either row is stored.
    if (conn.isPostgres()) {
        // PostgreSQL holds this lock until the transaction ends, so a second workstation waits
        // here and then sees the first one's new code in its MAX.
        conn.execute(QStringLiteral("SELECT pg_advisory_xact_lock(:class, 0)"),
                     {{QStringLiteral("class"), kItemNumberingLock}});
        // The limit of 18 digits keeps the cast within BIGINT, whose largest value has 19. Codes
        // "P00120", "99" and "AB7" reduce to "00120", "99" and "AB7"; the last fails the pattern
        // and the highest is 120.
        sql = QStringLiteral(
            "SELECT MAX(CAST(c AS BIGINT)) FROM (SELECT REPLACE(REPLACE(CAST(ItemID AS TEXT), "
            "'P', ''), 'p', '') AS c FROM tbInvMaster) n WHERE c ~ '^[0-9]{1,18}$'");
    } else {
        // The same choice of codes in SQLite's terms: GLOB '*[^0-9]*' matches a text holding a
        // character that is no digit, and the empty text needs its own test because GLOB lets it
        // through.
        sql = QStringLiteral(
            "SELECT MAX(CAST(c AS INTEGER)) FROM (SELECT REPLACE(REPLACE(ItemID, 'P', ''), 'p', "
            "'') AS c FROM tbInvMaster) n WHERE c <> '' AND c NOT GLOB '*[^0-9]*' AND "
            "LENGTH(c) <= 18");
    }
    // With no usable code in the table MAX gives NULL, which counts as 0, so the numbering starts
    // at "1".
    const qint64 highest = conn.scalar(sql, {}, 0).toLongLong();
    // A plain number without the "P" or leading zeros: after "P00120" comes "121". Gaps left below
    // the highest code are not filled.
    return QString::number(highest + 1);
}

// Columns and their values in the order a statement names them. `stored` is the row an update
// rewrites (none for an insert).
class clsItemMaster::ColumnList
{
public:
    // The pointer is kept, not the row, so the recordset must outlive the list.
    explicit ColumnList(const Recordset *stored = nullptr) : m_stored(stored) {}
    // An update keeps a NULL where the value to write is what the load read the NULL as: 0, an
    // empty text or an unticked flag, or `nullReadsAs` where the load gives NULL another value.
    // So a save of an unchanged item turns no empty column into a figure.
    void add(const QString &column, const QVariant &value, const QVariant &nullReadsAs = {})
    {
        // A NULL BarCode was loaded as "0". If "0" comes back the NULL stays; if "480" comes back
        // it is written. Without `nullReadsAs` the "0" would count as an entry, since readsAsNull
        // takes just blank texts as empty.
        const bool keepNull = m_stored && m_stored->hasField(column) && m_stored->isNull(column) &&
                              (nullReadsAs.isValid() ? value.toString() == nullReadsAs.toString()
                                                     : readsAsNull(value));
        m_columns << column;
        // Named by position after the append: the first column binds to v1, the second to v2.
        // insertInto and updateSet count the same way, so columns can be added in any order but
        // not removed.
        m_params.insert(QStringLiteral("v%1").arg(m_columns.size()), keepNull ? QVariant() : value);
    }
    // A new item stores an optional text as it stands, typed or not (an empty text, the empty
    // date mask). An update keeps what the row holds when that is no entry either (NULL, an
    // empty text, an empty date mask), so a save of an unchanged item rewrites no such column.
    // The contract date counts as not entered when the window's test for a date finds none in
    // it.
    void addOptional(const QString &column, const QString &value)
    {
        // Val stops at the first slash, so a mask with month 05 gives 5 and counts as a date,
        // while the empty mask gives 0. A plain blank test would take the mask's slashes for an
        // entry.
        const auto entered = [&](const QString &text) {
            return column == QLatin1String("ContractDate") ? Val(text) != 0
                                                           : !text.trimmed().isEmpty();
        };
        // A real entry, an insert, or a column the stored row lacks needs no comparison.
        if (!m_stored || entered(value) || !m_stored->hasField(column)) {
            add(column, value);
        } else if (m_stored->isNull(column)) {
            // Both sides are empty: the row keeps its NULL instead of getting an empty text or
            // mask.
            add(column, QVariant());
        } else {
            // Clearing a stored "Oral" writes the empty value, so the user can remove an entry. A
            // stored text of blanks goes back as it was.
            const QString was = m_stored->value(column).toString();
            add(column, entered(was) ? value : was);
        }
    }
    // A figure with the decimals the statement gives it (all when `decimals` is negative). An
    // update keeps the stored figure where the one to write is the same in those decimals (a
    // load cuts some figures, and a posting stores more decimals than the statement writes), and
    // keeps NULL where the figure is 0.
    void addFigure(const QString &column, double value, int decimals = -1)
    {
        // Both sides are brought to the decimals of the statement before they are compared. With a
        // negative count the figures have to be equal as they stand.
        const auto written = [&](double v) { return decimals < 0 ? v : cut(v, decimals); };
        if (m_stored && m_stored->hasField(column)) {
            // A ListCost stored as 12.3456789 loads as 12.34568. Both are written as 12.34568, so
            // the stored figure is kept with its extra decimals; a new cost of 12.35 differs and
            // replaces it.
            if (m_stored->isNull(column) ? value == 0
                                         : written(m_stored->number(column)) == written(value)) {
                // Binds the stored value itself; for a NULL this is the NULL again.
                add(column, m_stored->value(column));
                return;
            }
        }
        add(column, written(value));
    }
    // Two columns A and B give "(A, B) VALUES (:v1, :v2)". The text is useful just together with
    // params() of the same list.
    QString insertInto(const QString &table) const
    {
        QStringList names;
        for (int i = 1; i <= m_columns.size(); ++i)
            names << QStringLiteral(":v%1").arg(i);
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, m_columns.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")));
    }
    // Ends before the WHERE, which the caller must add: run as it is, the statement would rewrite
    // the whole table.
    QString updateSet(const QString &table) const
    {
        QStringList sets;
        for (int i = 0; i < m_columns.size(); ++i)
            sets << QStringLiteral("%1 = :v%2").arg(m_columns[i]).arg(i + 1);
        return QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(QStringLiteral(", ")));
    }
    const QVariantMap &params() const { return m_params; }

private:
    static bool readsAsNull(const QVariant &value)
    {
        if (value.isNull())
            return true;
        if (value.typeId() == QMetaType::QString)
            return value.toString().trimmed().isEmpty();
        return value.toDouble() == 0;
    }

    // Not owned; null while an insert is built, which switches the comparisons with a stored row
    // off.
    const Recordset *m_stored;
    // The column at index i belongs to the parameter numbered i + 1 in m_params.
    QStringList m_columns;
    QVariantMap m_params;
};

// The drug columns, which both statements write alike.
void clsItemMaster::addClinicalColumns(ColumnList &c) const
{
    // Free texts go through addOptional and flags through add, so in an update an empty text
    // leaves an empty column as it is, and an unticked flag leaves a NULL.
    c.addOptional(QStringLiteral("NM_MedicareType"), NonMedicareType);
    c.addOptional(QStringLiteral("NM_MedicareCategory"), NonMedicareCategory);
    // Asked through the getter, so a class picked through AntibioticClass() wins over the loaded
    // key.
    c.addOptional(QStringLiteral("AntibioticClassID"), antibioticClassCode());
    c.addOptional(QStringLiteral("KitID"), kitCode());
    c.add(QStringLiteral("WithContract"), bit(WithContract));
    c.addOptional(QStringLiteral("ContractDate"), ContractDate);
    c.addOptional(QStringLiteral("Indication"), Indication);
    c.addOptional(QStringLiteral("Dosage"), Dosage);
    c.addOptional(QStringLiteral("SpecPrec"), SpecPrec);
    c.addOptional(QStringLiteral("AdvReac"), AdvReac);
    c.addOptional(QStringLiteral("Interaction"), Interaction);
    c.addOptional(QStringLiteral("Preg"), Preg);
    c.addOptional(QStringLiteral("PrePostAdv"), PrePostAdv);
    c.addOptional(QStringLiteral("Reconstitution"), Reconstitution);
    c.addOptional(QStringLiteral("Stability"), Stability);
    c.addOptional(QStringLiteral("Storage"), Storage);
    c.addOptional(QStringLiteral("PrescriptionID"), prescriptionCode());
    c.add(QStringLiteral("isHighAlert"), bit(HighAlert));
    c.add(QStringLiteral("isRefrigerated"), bit(Refrigerated));
    c.addOptional(QStringLiteral("PharmaForm"), PharmaForm);
    c.add(QStringLiteral("isGMAP"), bit(GMAP));
}

// The columns that only some hospitals' settings carry, written alike by both statements.
void clsItemMaster::addSwitchedColumns(ColumnList &c) const
{
    // A column is named when its setting is on, because a statement naming a column the table
    // lacks would fail as a whole. A new optional column needs such a test here and a has() in
    // loadItem.
    const clsInvSwitches &sw = hospital().InvSwitches;
    const QString &client = hospital().ClientName;
    if (sw.Switch56())
        c.add(QStringLiteral("isMDRP"), bit(isMDRP));
    if (sw.Switch67()) {
        c.addOptional(QStringLiteral("Preparation"), Preparation);
        c.addOptional(QStringLiteral("Administration"), Administration);
    }
    if (sw.IsGovernment() && !sw.Switch237()) {
        c.addFigure(QStringLiteral("LowLimit"), LowLimit);
        c.addFigure(QStringLiteral("HighLimit"), HighLimit);
        c.addFigure(QStringLiteral("PPMPCost"), PPMPCost);
    }
    if (client == QLatin1String("ZTQRX"))
        c.add(QStringLiteral("isPharmaDiscount"), bit(isPharmaDiscount));
    if (sw.Switch106())
        c.add(QStringLiteral("isVATExempt"), bit(isVATExempt));
    if (sw.Switch123()) {
        c.addFigure(QStringLiteral("MWP"), MWP);
        c.addFigure(QStringLiteral("MRP"), MRP);
    }
    if (sw.Switch103()) {
        // The flag goes with its mark-ups under one setting, matching the three columns loadItem
        // reads together.
        c.add(QStringLiteral("isVA"), bit(isVA));
        c.addFigure(QStringLiteral("VAMarkUpIn"), VAMarkUpIn);
        c.addFigure(QStringLiteral("VAMarkUpOut"), VAMarkUpOut);
    }
    if (sw.Switch104()) {
        // The flag itself is not added here: both statements have named IsHMO already, and naming
        // a column twice makes an insert fail.
        c.addFigure(QStringLiteral("HMOMarkUpIn"), HMOMarkUpIn);
        c.addFigure(QStringLiteral("HMOMarkUpOut"), HMOMarkUpOut);
    }
    // Written whatever the settings are; loadItem reads it without a has() too.
    c.addOptional(QStringLiteral("Route"), Route);
    if (sw.enablePNF())
        c.add(QStringLiteral("PNF"), IsPNF);
    if (client == QLatin1String("ZOV"))
        c.add(QStringLiteral("isPWD"), bit(isPWD));
    if (sw.EnableAntimicrobialClass())
        c.add(QStringLiteral("AntimicrobialClassID"), AntimicrobialClassID);
    if (sw.EnableExcludeInAutoMarkup())
        c.add(QStringLiteral("ExcludeInAutoMarkup"), bit(ExcludeInAutoMarkup));
    if (sw.EnableUnrestricted())
        c.add(QStringLiteral("Unrestricted"), bit(Unrestricted));
}

// Builds the insert without running it. ItemID must hold the new code by now, as Save sees to,
// since it is the first column written.
clsItemMaster::Statement clsItemMaster::Query_Insert()
{
    Statement st;
    LoadColumns();
    reraiseOnError(QStringLiteral("prjStockroom.clsItemMaster.Query_Insert"), [&](Proc &) {
        // Asks the real table, not the hospital's settings, whether a column exists; m_columns has
        // to be filled by LoadColumns before.
        const auto present = [&](const char *column) {
            return m_columns.contains(QLatin1String(column), Qt::CaseInsensitive);
        };
        // With no stored row behind it, the list writes each value as given, figures rounded to
        // their decimals.
        ColumnList c;
        c.add(QStringLiteral("ItemID"), ItemID.trimmed());
        c.add(QStringLiteral("ItemName"), ItemName.trimmed());
        c.add(QStringLiteral("ItemDesc"), ItemDesc.trimmed());
        c.add(QStringLiteral("SupplierID"), supplierCode().trimmed());
        c.addFigure(QStringLiteral("MarkupIn"), MarkupIn, 5);
        c.addFigure(QStringLiteral("MarkupOut"), MarkupOut, 5);
        c.addFigure(QStringLiteral("DownTime"), DownTime, 2);
        c.addFigure(QStringLiteral("ListCost"), ListCost, 5);
        c.add(QStringLiteral("ItemClassificationID"), classificationCode());
        c.add(QStringLiteral("ItemStatus"), ItemStatus);
        c.add(QStringLiteral("UnitOfMeasureID"), unitCode());
        c.add(QStringLiteral("Packing"), Packing);
        c.add(QStringLiteral("BarCode"), Barcode);
        c.add(QStringLiteral("MedicareType"), MedicareType);
        // A fixed value: the class has no field read for it, and the update leaves the column
        // alone.
        c.add(QStringLiteral("IncludeInStatement"), 1);
        c.add(QStringLiteral("OralInject"), EndorseMedicine);
        // Written without the stock test of Query_Update, because the code has just been numbered
        // and the figure is what the new item starts from.
        c.addFigure(QStringLiteral("AverageCost"), AverageCost, 5);
        c.addOptional(QStringLiteral("ManufacturerID"), manufacturerCode().trimmed());
        c.add(QStringLiteral("IsSeniorDiscounted"), bit(SeniorCitizenDiscount));
        c.add(QStringLiteral("WithLOTNumber"), bit(WithLotNumber));
        c.addOptional(QStringLiteral("MedicareCategory"), MedicareCategory);
        c.addOptional(QStringLiteral("GLCode"), GLCode);
        c.addOptional(QStringLiteral("SubClass"), subClassCode());
        c.addOptional(QStringLiteral("ItemCategory"), categoryCode());
        c.add(QStringLiteral("BrandName"), BrandName);
        // A new item keeps its tagging letter as an edited one does.
        c.add(QStringLiteral("ItemClass"), ItemClassTag);
        c.add(QStringLiteral("WithByProduct"), bit(WithByProduct));
        c.add(QStringLiteral("GroupCode"), groupCode());
        c.addFigure(QStringLiteral("MacDiscAmount"), MacDiscAmount);
        c.addFigure(QStringLiteral("MacDiscPercent"), MacDiscPercent);
        c.add(QStringLiteral("ExpiryDate"), ExpiryDate);
        c.addFigure(QStringLiteral("FixedPrice"), FixedPrice, 6);
        c.addFigure(QStringLiteral("FixedCharge"), FixedCharge, 6);
        c.addFigure(QStringLiteral("FixedEmp"), FixedEmp, 6);
        c.add(QStringLiteral("OldItemID"), OldItemID, QStringLiteral("0"));
        c.addFigure(QStringLiteral("MacQuantity"), Quantity);
        c.add(QStringLiteral("IsMerovan"), bit(Merovan));
        c.add(QStringLiteral("IsHMO"), bit(HMO));
        c.addOptional(QStringLiteral("DOHCode"), DOHCode.trimmed());
        // Shared with the update, so a drug column added there reaches both statements.
        addClinicalColumns(c);
        if (present("IncludeInMasterRpt"))
            c.add(QStringLiteral("IncludeInMasterRpt"), bit(IncludeInMasterRpt));
        if (present("MDRPDrugPrice"))
            c.add(QStringLiteral("MDRPDrugPrice"), MDRPDrugPrice, QStringLiteral("0"));
        addSwitchedColumns(c);
        if (present("isSpecialPrice"))
            c.add(QStringLiteral("isSpecialPrice"), 0);
        if (present("isVATABLEItem"))
            c.add(QStringLiteral("isVATABLEItem"), 0);
        // Text and values are taken from the list together, after the last column: a column added
        // later would be missing from the statement.
        st = {c.insertInto(QStringLiteral("tbInvMaster")), c.params()};
    });
    return st;
}

// Builds the update without running it. `stored` has to be the item's current row, read under the
// version claim; an older copy would bring back values changed since.
clsItemMaster::Statement clsItemMaster::Query_Update(const Recordset &stored)
{
    Statement st;
    LoadColumns();
    reraiseOnError(QStringLiteral("prjStockroom.clsItemMaster.Query_Update"), [&](Proc &) {
        const clsInvSwitches &sw = hospital().InvSwitches;
        const QString &client = hospital().ClientName;
        ColumnList c(&stored);
        c.add(QStringLiteral("ItemName"), ItemName);
        c.add(QStringLiteral("ItemDesc"), ItemDesc);
        c.add(QStringLiteral("SupplierID"), supplierCode());
        // Given the same 5 decimals as the load's cut, so an untouched mark-up compares equal and
        // the stored figure stays.
        c.addFigure(QStringLiteral("MarkupIn"), MarkupIn, 5);
        c.addFigure(QStringLiteral("MarkupOut"), MarkupOut, 5);
        c.addFigure(QStringLiteral("DownTime"), DownTime, 2);
        c.addFigure(QStringLiteral("ListCost"), ListCost, 5);
        c.add(QStringLiteral("ItemClassificationID"), classificationCode());
        c.add(QStringLiteral("ItemStatus"), ItemStatus);
        c.add(QStringLiteral("UnitOfMeasureID"), unitCode());
        c.add(QStringLiteral("Packing"), Packing);
        // Held stock is valued at the average the postings left: no save writes over it. With
        // none held the clerk's figure is the basis of prices and revalues nothing.
        const bool typed = !LoadedAverageCost || *LoadedAverageCost != AverageCost;
        // The cheap test comes first, so an untouched average costs no query. Loaded as 10 and
        // typed as 12, it is written when no stock is on hand; with 5 on hand the column is not
        // named, and the row keeps its own average. A record without a loaded average counts as
        // typed.
        if (typed && !isHeld(conn(), ItemID))
            c.addFigure(QStringLiteral("AverageCost"), AverageCost, 5);
        c.add(QStringLiteral("BarCode"), Barcode, QStringLiteral("0"));
        // "X" is what loadItem gives for a NULL, so an unset OralInject stays NULL.
        c.add(QStringLiteral("OralInject"), EndorseMedicine, QStringLiteral("X"));
        c.addOptional(QStringLiteral("ManufacturerID"), manufacturerCode().trimmed());
        c.add(QStringLiteral("IsSeniorDiscounted"), bit(SeniorCitizenDiscount));
        c.add(QStringLiteral("WithLOTNumber"), bit(WithLotNumber));
        c.add(QStringLiteral("MedicareType"), MedicareType);
        c.addOptional(QStringLiteral("MedicareCategory"), MedicareCategory);
        c.addOptional(QStringLiteral("GLCode"), GLCode);
        c.add(QStringLiteral("ItemClass"), ItemClassTag);
        c.addOptional(QStringLiteral("SubClass"), subClassCode());
        c.addOptional(QStringLiteral("ItemCategory"), categoryCode());
        c.add(QStringLiteral("BrandName"), BrandName);
        c.add(QStringLiteral("WithByProduct"), bit(WithByProduct));
        // Goes through the getter, so a group chosen in the object returned by GroupDescription()
        // is the one saved.
        c.add(QStringLiteral("GroupCode"), groupCode());
        c.addFigure(QStringLiteral("FixedPrice"), FixedPrice, 5);
        c.addFigure(QStringLiteral("FixedCharge"), FixedCharge, 5);
        c.addFigure(QStringLiteral("FixedEmp"), FixedEmp, 5);
        c.add(QStringLiteral("OldItemID"), OldItemID, QStringLiteral("0"));
        c.addFigure(QStringLiteral("MacQuantity"), Quantity);
        c.add(QStringLiteral("IsMerovan"), bit(Merovan));
        c.add(QStringLiteral("IsHMO"), bit(isHMO));
        c.addOptional(QStringLiteral("DOHCode"), DOHCode);
        addClinicalColumns(c);
        const bool rzd = client == QLatin1String("RZD");
        if (rzd)
            c.add(QStringLiteral("IncludeInMasterRpt"), bit(IncludeInMasterRpt));
        // The "0" matches what loadItem makes of a NULL price; without it an unpriced item would
        // get the text "0".
        if (sw.Switch56() || rzd)
            c.add(QStringLiteral("MDRPDrugPrice"), MDRPDrugPrice, QStringLiteral("0"));
        addSwitchedColumns(c);
        QVariantMap params = c.params();
        // The name cannot clash with the values, which are called v1, v2 and so on. ItemID goes in
        // untrimmed, to match the row as it was loaded.
        params.insert(QStringLiteral("key"), ItemID);
        st = {c.updateSet(QStringLiteral("tbInvMaster")) + QStringLiteral(" WHERE ItemID = :key"),
              params};
    });
    return st;
}

// True when a location has a quantity other than zero, a negative one included; a NULL counts as
// 0. The quantities are not added up, so 5 at one location and -5 at another still count as held.
bool clsItemMaster::isHeld(Connection &conn, const QString &itemId)
{
    return !conn.query(QStringLiteral("SELECT 1 FROM tbInvent WHERE ItemID = :id AND "
                                      "COALESCE(OnHand, 0) <> 0 LIMIT 1"),
                       {{QStringLiteral("id"), itemId.trimmed()}})
                .isEOF();
}

bool clsItemMaster::Save()
{
    bool isNew = false;
    // Save changes both fields before the commit. The database can undo its part on a failure, but
    // not the object's fields, so their first values are kept here.
    const QString before = ItemID;
    const qint64 loaded = RowVersion;
    try {
        reraiseOnError(QStringLiteral("Zevororoz.clsItemMaster.Update"), [&](Proc &p) {
            Connection &c = conn();
            // The claim, the numbering, the reading of the stored row and the write share one
            // transaction, so the row lock and the new number hold until the commit.
            Transaction tx(c);
            p.line(1);
            // The table decides whether the item is new, not a flag: a blank code, "New" and an
            // unknown code all find no row here.
            isNew = c.query(QStringLiteral("SELECT ItemID FROM tbInvMaster WHERE ItemID = :id"),
                            {{QStringLiteral("id"), ItemID}})
                        .isEOF();
            // An item the window loaded and another workstation deleted since is refused, not
            // created again under a new code.
            const QString code = ItemID.trimmed();
            // compare answers 0 for equal texts, so the claim is made for a code other than "New"
            // in whatever case. A blank or "new" goes on to the numbering; "1204" without a row
            // goes to the claim.
            if (isNew && !code.isEmpty() && code.compare(QLatin1String("New"), Qt::CaseInsensitive))
                rowversion::claim(c, recordversions::item(ItemID), loaded);
            if (isNew) {
                p.line(2);
                // Must come before Query_Insert, which reads ItemID, and after the transaction has
                // begun, since the numbering lock lasts as long as that.
                ItemID = nextItemCode(c);
                p.line(3);
                const Statement st = Query_Insert();
                c.execute(st.sql, st.params);
            } else {
                p.line(4);
                // Claimed before the row is read or written, with the version from the load. The
                // answer is kept as the record's version, so a second save of the same object does
                // not present the old one.
                RowVersion = rowversion::claim(c, recordversions::item(ItemID), loaded);
                // Read under the claim: what the update rewrites is what the window loaded.
                const Recordset stored =
                    c.query(QStringLiteral("SELECT * FROM tbInvMaster WHERE ItemID = :id"),
                            {{QStringLiteral("id"), ItemID}});
                const Statement st = Query_Update(stored);
                c.execute(st.sql, st.params);
            }
            tx.commit();
        });
    } catch (...) {
        // Without this a failed new item would keep, say, "121", a code no row has; the next try
        // would then go to the claim as an item deleted elsewhere, instead of being numbered
        // again.
        ItemID = before;
        RowVersion = loaded;
        // Passed on after the fields are put back, so the caller still learns of the failure.
        throw;
    }
    return isNew;
}

// Saves and tells the user which of the two happened. A failure throws out of Save, so no success
// message appears for it. Code that wants no message calls Save itself.
void clsItemMaster::Update()
{
    const bool isNew = Save();
    ShowMessage(isNew ? QStringLiteral("Item successfully created.")
                      : QStringLiteral("Item successfully updated."));
}
