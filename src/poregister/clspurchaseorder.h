#pragma once

#include "masterdata/codes/coderecords.h"
#include "masterdata/itemlocation/clsitem.h"
#include "masterdata/locations/clslocation.h"
#include "masterdata/locations/clssupplier.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class Connection;

// One ordered item of a purchase order.
class clsItemOrder
{
public:
    double Packing = 0;
    QString ItemOrderStatus = QStringLiteral("U");
    double QtyReceived = 0;
    double BackOrder = 0;
    double Quantity = 0;
    double UnitCost = 0;
    // Created empty (not loaded) on first read when none is held.
    clsUnitOfMeasure &UnitOfMeasure();
    void setUnitOfMeasure(std::shared_ptr<clsUnitOfMeasure> unit) { m_unit = std::move(unit); }
    clsItem &Item();
    void setItem(std::shared_ptr<clsItem> item) { m_item = std::move(item); }

private:
    std::shared_ptr<clsUnitOfMeasure> m_unit;
    std::shared_ptr<clsItem> m_item;
};

// The ordered items in insertion order, each with an optional unique key (letter case aside).
class Orders
{
public:
    // Appends an item; a key already present throws AppError and adds nothing.
    clsItemOrder &Add(std::shared_ptr<clsItem> Item, double UnitCost, double Quantity,
                      std::shared_ptr<clsUnitOfMeasure> UnitOfMeasure, double BackOrder,
                      double QtyReceived, const QString &ItemOrderStatus, double Packing,
                      const QString &sKey = {});
    // By position (1 to Count) or key; throws AppError for neither.
    clsItemOrder &Item(int position);
    clsItemOrder &Item(const QString &key);
    int Count() const { return int(m_items.size()); }
    void Remove(int position);
    QList<std::shared_ptr<clsItemOrder>>::const_iterator begin() const { return m_items.begin(); }
    QList<std::shared_ptr<clsItemOrder>>::const_iterator end() const { return m_items.end(); }

private:
    int indexOfKey(const QString &key) const;
    QList<std::shared_ptr<clsItemOrder>> m_items;
    QList<QString> m_keys;
};

// One purchase order as receiving loads it: the header by order number and location, the
// supplier, terms and location loaded on first read, and the ordered items.
class clsPurchaseOrder
{
public:
    clsPurchaseOrder();

    double RecordNumber = 0;
    QString Requisitioner;
    QDateTime RIVDate;
    QString RIVNumber;
    QString Notes;
    double TotalAmount = 0;
    QString OrderStatus;
    QDateTime CancellationDate;
    QDateTime PODate;
    QString PONumber;
    QString Invoice;
    // The order's version as loaded; Update is refused (StaleRecordError) once it has moved on.
    qint64 RowVersion = 0;

    // The connection of the record objects, the item load and Update.
    void setActiveConnection(Connection *conn) { m_conn = conn; }

    // Loads the header of the order of that number and location (the same number as held
    // answers true without reading). False for an empty number or no such order, with the
    // initial values back. Failures raise error 9999 of this member.
    bool LoadPurchaseOrder(const QString &poNumber, const QString &strLocationID);
    // The same without taking the location; failures are raised again with its line.
    bool LoadPurchaseOrderFreeGoods(const QString &poNumber, const QString &strLocationID);
    // Adds every line of the order to the held items, each item loaded at the order's own
    // location (an item the location does not stock still comes, unloaded). False when the
    // order has no line.
    bool LoadPOItems();
    // Writes the header and every held item in one transaction; true once committed. A failure
    // rolls everything back, shows its text and raises error 9999 of this member.
    bool Update();

    clsSupplier &Supplier();
    void setSupplier(std::shared_ptr<clsSupplier> s) { m_supplier = std::move(s); }
    clsTerms &Terms();
    void setTerms(std::shared_ptr<clsTerms> t) { m_terms = std::move(t); }
    clsLocation &Location();
    void setLocation(std::shared_ptr<clsLocation> l) { m_location = std::move(l); }
    // The ordered items, loaded on first read.
    ::Orders &Orders();
    void setOrders(std::shared_ptr<::Orders> o) { m_orders = std::move(o); }

    // The held IDs behind the record objects.
    const QString &supplierId() const { return m_supplierId; }
    int termsId() const { return m_termsId; }
    const QString &locationId() const { return m_locationId; }

private:
    void Class_Initialize();
    void ClearReferences();
    bool load(const QString &poNumber, const QString &locationId, bool takeLocation);
    Connection &conn(const char *member) const;

    Connection *m_conn = nullptr;
    QString m_supplierId;
    int m_termsId = 0;
    QString m_locationId;
    std::shared_ptr<clsSupplier> m_supplier;
    std::shared_ptr<clsTerms> m_terms;
    std::shared_ptr<clsLocation> m_location;
    std::shared_ptr<::Orders> m_orders;
};
