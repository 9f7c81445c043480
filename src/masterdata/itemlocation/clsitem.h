#pragma once

#include "core/numbers.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>

class Connection;
class clsItemMaster;
class clsLocation;

// One item at one stock location, as the transaction windows read it: the item's tbInvent row
// with a few values of the item master (sp_Inv_SearchItem_In_Invent), its master record and its
// location record. It only reads; nothing here writes to the database.
//
// Create one per use, set ActiveConnection, fill it with loadItem or SearchItem, read it.
// Members start at 0, false, empty text or no date (day 0). Columns of a hospital's
// variant (clients GHWZ, WEXQ, KPE, PLXRZW; switches 103, 104, 123) load only for it. A NULL
// column loads as the member's start value. Errors reach the caller unchanged.
class clsItem
{
public:
    clsItem();
    ~clsItem();
    clsItem(const clsItem &) = delete;
    clsItem &operator=(const clsItem &) = delete;

    // The connection loads, the lookup and the two sub-records run on; kept, not owned.
    Connection *ActiveConnection = nullptr;

    // Client KPE.
    double DamagedQty = 0;
    double ReservedQty = 0;
    double ExpiredQty = 0;
    // Held for the caller; never loaded.
    double VAT = 0;
    // Switch 123.
    double MWPPrice = 0;
    // Switch 104.
    double HMOMarkUpInPrice = 0;
    double HMOMarkUpOutPrice = 0;
    // Switch 103.
    double VAMarkUpIn = 0;
    double VAMarkUpOut = 0;
    double VAMarkUpInPrice = 0;
    double VAMarkUpOutPrice = 0;
    // Client GHWZ: the location's own list cost and company price.
    double LocationListCost = 0;
    Currency CompanyPrice;
    // The item that takes this item's stock in an item-to-item transfer; empty for none.
    QString Transcode;
    double Floor = 0;
    double Ceiling = 0;
    qint32 Packing = 0;
    double LastDeliveryQty = 0;
    QDateTime LastDeliveryDate;
    QString UOMDescription;
    qint32 UOM = 0;
    double ListCost = 0;
    QString EndDate;
    QString StartDate;
    // True: order by the minimum stock level; false: by the average consumption.
    bool MinimumOrAverageConsumption = false;
    double POMonthsToDeliver = 0;
    QString GLCode;
    QDate ExpiryDate;
    QDateTime LastZevororozCount;
    double AveConsumption = 0;
    // Client WEXQ: on hand less the last receipt, the days since it, the use per day and the
    // days the stock lasts at that use (0 when there is no use).
    double StockUsed = 0;
    double Interval = 0;
    double Consumption = 0;
    double ReOrder = 0;
    double MinimumStockLevel = 0;
    double MaximumStockLevel = 0;
    // 1 inactive at the location; any other value active.
    qint32 ItemStatus = 0;
    double OnOrder = 0;
    double OnHand = 0;
    Currency NetAmount;
    double MarkupOut = 0;
    double MarkupIn = 0;
    QString ItemID;
    // Held for the caller; never loaded.
    double HMOMarkUp = 0;
    bool IsFloor = false;
    bool IsCeiling = false;
    bool IsADSStock = false;
    bool isTrans = false;
    double ADSStock = 0;
    bool WithVAT = false;
    // Client PLXRZW.
    QString MotherID;
    QString ChildID;

    // Prices are held with four decimals, a half going to the even neighbour.
    double SellingPriceIn() const { return m_sellingPriceIn.toDouble(); }
    void setSellingPriceIn(double price) { m_sellingPriceIn = Currency::fromDouble(price); }
    double SellingPriceOut() const { return m_sellingPriceOut.toDouble(); }
    void setSellingPriceOut(double price) { m_sellingPriceOut = Currency::fromDouble(price); }
    // The prices as the row stores them (to six decimals; the location entry prices to five),
    // for a save that leaves them as they were.
    double storedSellingPriceIn() const { return m_storedPriceIn; }
    double storedSellingPriceOut() const { return m_storedPriceOut; }

    // The kit the item belongs to, held as text; a record that holds no row reads 0.
    double KitID() const { return m_kitId.toDouble(); }
    void setKitID(double kit) { m_kitId = QString::number(kit); }
    // The kit code as the item master keeps it.
    const QString &kitCode() const { return m_kitId; }

    // The item's master record, loaded on first read after each load (an item without a master
    // row gives a record with start values).
    clsItemMaster &ItemMaster();
    void setItemMaster(std::unique_ptr<clsItemMaster> master);
    // The location record, loaded on first read with the loaded row's location.
    clsLocation &Location();
    void setLocation(std::unique_ptr<clsLocation> location);

    // Loads the item's row at the location: true when there is one. A blank code, or no row,
    // resets the record and answers false; a blank code runs no query. A code equal to the one
    // held (exactly) runs nothing and answers false.
    bool loadItem(const QString &itemId, const QString &locationId = QStringLiteral("20"));

    // Lets the user pick the item through the item lookup of the location (one exact match is
    // taken unseen), then loads it: true when an item was chosen and is at the location. No
    // choice leaves the record as it was.
    bool SearchItem(const QString &itemCode, const QString &locationName, const QString &locationId,
                    bool isKit = false, const QString &supplierId = QString());

private:
    void reset();
    Connection &conn() const;

    Currency m_sellingPriceIn;
    Currency m_sellingPriceOut;
    double m_storedPriceIn = 0;
    double m_storedPriceOut = 0;
    QString m_kitId;
    QString m_locationId;
    std::unique_ptr<clsItemMaster> m_master;
    std::unique_ptr<clsLocation> m_location;
};
