/*
 * Holds the stock data of one item at a location, copied from the row that searchItemInInvent
 * returns. SearchItem has an item picked and passes it to loadItem, which fills the fields. The
 * item's master and location records are loaded only when first asked for, from the ItemID and
 * location code held at that time, and loadItem drops them so that they follow the new item.
 * ActiveConnection must be set before anything is loaded.
 */
#include "masterdata/itemlocation/clsitem.h"

#include "core/hospital.h"
#include "masterdata/itemlocation/procedures.h"
#include "masterdata/items/clsitemmaster.h"
#include "masterdata/items/itemlookup.h"
#include "masterdata/locations/clslocation.h"
#include "platform/base/apperror.h"
#include "platform/db/connection.h"

clsItem::clsItem() = default;
// Defined here because deleting what the unique_ptr members hold needs the full types, which the
// includes above bring in.
clsItem::~clsItem() = default;

Connection &clsItem::conn() const
{
    // A missing connection ends as a DbError, so callers can handle it together with the
    // database's own failures.
    if (!ActiveConnection)
        throw DbError(QStringLiteral("The item has no connection."));
    return *ActiveConnection;
}

void clsItem::reset()
{
    Connection *const kept = ActiveConnection;
    // Moving both records into locals leaves the members null; the old objects are destroyed when
    // the function returns.
    std::unique_ptr<clsItemMaster> master = std::move(m_master);
    std::unique_ptr<clsLocation> location = std::move(m_location);
    // Every member back to its start value; the connection stays.
    DamagedQty = ReservedQty = ExpiredQty = VAT = MWPPrice = 0;
    HMOMarkUpInPrice = HMOMarkUpOutPrice = VAMarkUpIn = VAMarkUpOut = 0;
    VAMarkUpInPrice = VAMarkUpOutPrice = LocationListCost = 0;
    CompanyPrice = Currency();
    Transcode.clear();
    Floor = Ceiling = 0;
    Packing = 0;
    LastDeliveryQty = 0;
    LastDeliveryDate = QDateTime();
    UOMDescription.clear();
    UOM = 0;
    ListCost = 0;
    EndDate.clear();
    StartDate.clear();
    MinimumOrAverageConsumption = false;
    POMonthsToDeliver = 0;
    GLCode.clear();
    ExpiryDate = QDate();
    LastZevororozCount = QDateTime();
    AveConsumption = StockUsed = Interval = Consumption = ReOrder = 0;
    MinimumStockLevel = MaximumStockLevel = 0;
    ItemStatus = 0;
    OnOrder = OnHand = 0;
    NetAmount = Currency();
    MarkupOut = MarkupIn = 0;
    // Has to be emptied with the rest: loadItem compares against it, and a leftover code would
    // stop that item from being read again.
    ItemID.clear();
    HMOMarkUp = 0;
    IsFloor = IsCeiling = IsADSStock = isTrans = WithVAT = false;
    ADSStock = 0;
    MotherID.clear();
    ChildID.clear();
    m_sellingPriceIn = m_sellingPriceOut = Currency();
    m_storedPriceIn = m_storedPriceOut = 0;
    m_kitId.clear();
    m_locationId.clear();
    ActiveConnection = kept;
}

bool clsItem::loadItem(const QString &itemId, const QString &locationId)
{
    // False here means that nothing new was read, not that the item is unknown; the fields stay as
    // they are.
    if (itemId == ItemID)
        return false;
    // Dropped before the query. Should it throw, the old fields remain, and the two records are
    // loaded again for the old item on demand.
    m_master.reset();
    m_location.reset();
    if (itemId.trimmed().isEmpty()) {
        reset();
        return false;
    }
    const Recordset rs = searchItemInInvent(conn(), itemId, locationId);
    if (rs.isEOF()) {
        reset();
        return false;
    }
    const auto number = [&](const char *c) { return rs.number(QLatin1String(c)); };
    const auto text = [&](const char *c) { return rs.text(QLatin1String(c)); };
    const auto flag = [&](const char *c) { return rs.flag(QLatin1String(c)); };
    const auto whole = [&](const char *c) { return qint32(rs.integer(QLatin1String(c))); };

    m_locationId = text("LocationID");
    ItemID = text("ItemID");
    MarkupIn = number("Markup_In");
    MarkupOut = number("MarkUp_Out");
    NetAmount = Currency::fromDouble(number("NetAmount"));
    OnHand = number("OnHand");
    // An item without a kit gets "0" and not empty text, so a test for a kit must compare with
    // "0".
    m_kitId = rs.isNull(QStringLiteral("KitID")) ? QStringLiteral("0") : text("KitID");
    OnOrder = number("OnOrder");
    // The prices as read are kept beside the ones handed to the setters.
    m_storedPriceIn = number("SellingPriceIn");
    m_storedPriceOut = number("SellingPriceOut");
    setSellingPriceIn(m_storedPriceIn);
    setSellingPriceOut(m_storedPriceOut);
    ItemStatus = whole("ItemStatus");
    MinimumStockLevel = number("MinStockLevel");
    MaximumStockLevel = number("MaxStocklevel");
    AveConsumption = number("AveConsumption");
    LastZevororozCount = rs.dateTime(QStringLiteral("LastZevororozCount"));
    ExpiryDate = rs.date(QStringLiteral("ExpiryDate"));
    GLCode = text("NewGLCode");
    POMonthsToDeliver = number("POMonthsToDeliver");
    MinimumOrAverageConsumption = flag("MinimumOrAverage");
    StartDate = text("StartDate");
    EndDate = text("EndDate");
    ListCost = number("ListCost");
    UOM = whole("UnitOfMeasureID");
    UOMDescription = text("UnitOfMeasure");
    // Some column names contain blanks or dots and must match the query's names exactly.
    LastDeliveryDate = rs.dateTime(QStringLiteral("Last DDate"));
    LastDeliveryQty = number("Last Qty");
    Packing = whole("Packing");
    IsFloor = flag("IsFloor");
    IsCeiling = flag("IsCeiling");
    Floor = number("Floor");
    Ceiling = number("Ceiling");
    IsADSStock = flag("IsADSStock");
    ADSStock = number("ADSStock");
    Transcode = text("Transcode");
    WithVAT = flag("WithVAT");

    // The columns from here on are read only for the client or switch concerned; otherwise these
    // fields are not touched.
    const Hospital &h = hospital();
    const QString &client = h.ClientName;
    if (client == QLatin1String("GHWZ")) {
        LocationListCost = number("Co. ListCost");
        CompanyPrice = Currency::fromDouble(number("Comp. Price"));
    }
    if (client == QLatin1String("WEXQ")) {
        // Each line builds on the one before. With 120 on hand, a last delivery of 80 and an
        // interval of 10, StockUsed is 40, Consumption 4 and ReOrder 30. The tests prevent a
        // division by zero: with 50 on hand, StockUsed is -30, and both Consumption and ReOrder
        // become 0.
        StockUsed = OnHand - LastDeliveryQty;
        Interval = number("Interval");
        Consumption = StockUsed > 0 && Interval > 0 ? StockUsed / Interval : 0;
        ReOrder = Consumption > 0 ? OnHand / Consumption : 0;
    }
    if (client == QLatin1String("KPE")) {
        DamagedQty = number("DamagedQty");
        ReservedQty = number("ReservedQty");
        ExpiredQty = number("ExpiredQty");
    }
    if (h.InvSwitches.Switch103()) {
        VAMarkUpIn = number("VAMarkUpIn");
        VAMarkUpOut = number("VAMarkUpOut");
        VAMarkUpInPrice = number("VAMarkUpInPrice");
        VAMarkUpOutPrice = number("VAMarkUpOutPrice");
    }
    if (h.InvSwitches.Switch104()) {
        HMOMarkUpInPrice = number("HMOMarkUpInPrice");
        HMOMarkUpOutPrice = number("HMOMarkUpOutPrice");
    }
    if (h.InvSwitches.Switch123())
        MWPPrice = number("MWP");
    if (client == QLatin1String("PLXRZW")) {
        MotherID = text("MotherID");
        ChildID = text("ChildID");
    }
    return true;
}

bool clsItem::SearchItem(const QString &itemCode, const QString &locationName,
                         const QString &locationId, bool isKit, const QString &supplierId)
{
    ItemPick pick;
    pick.searchText = itemCode;
    pick.locationName = locationName;
    pick.locationID = locationId;
    pick.isKit = isKit;
    pick.supplierID = supplierId;
    const QString picked = pickItem(conn(), pick);
    // When nothing is picked, the item held so far stays loaded.
    if (picked.isEmpty())
        return false;
    return loadItem(picked, locationId);
}

clsItemMaster &clsItem::ItemMaster()
{
    // The reference returned is good only until loadItem, reset or setItemMaster replaces the
    // record, so it should not be kept across those calls.
    if (!m_master) {
        m_master = std::make_unique<clsItemMaster>();
        m_master->ActiveConnection = ActiveConnection;
        m_master->loadItem(ItemID);
    }
    return *m_master;
}

void clsItem::setItemMaster(std::unique_ptr<clsItemMaster> master)
{
    // Takes ownership and frees the record held before. Passing null makes the next ItemMaster
    // call load one afresh.
    m_master = std::move(master);
}

clsLocation &clsItem::Location()
{
    if (!m_location) {
        m_location = std::make_unique<clsLocation>();
        // Uses the location code from the row that was read, which is empty after a reset.
        m_location->LoadLocation(m_locationId, conn());
    }
    return *m_location;
}

void clsItem::setLocation(std::unique_ptr<clsLocation> location)
{
    // Only the record changes; m_locationId keeps the code from the item's row.
    m_location = std::move(location);
}
