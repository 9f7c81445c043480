/*
 * Loading finds an order's header by number and location and copies it into the object's fields;
 * supplier, terms, location and lines are built on first access from the stored identifiers and
 * then kept. A load that has to query drops those kept objects first. Header loading uses the
 * session's connection, while lines, terms, location and saving need the object's own m_conn.
 * Update writes the header and lines back in one transaction, guarded by the RowVersion read at
 * load.
 */
#include "poregister/clspurchaseorder.h"

#include "core/recordversions.h"
#include "core/session.h"
#include "platform/db/connection.h"
#include "platform/forms/messageservice.h"
#include "purchasing/procedures.h"

namespace
{

// Shared by the position and key lookups, so a bad position and an unknown key raise the same
// error.
[[noreturn]] void collectionError()
{
    throw AppError(AppError::ErrorBase + 5, QStringLiteral("prjStockroom.Orders"),
                   QStringLiteral("Invalid procedure call or argument"));
}

// LoadPOItems, for example, reports its errors from "clsPurchaseOrder:LoadPOItems Sub".
QString classSource(const char *member)
{
    return QStringLiteral("clsPurchaseOrder:") + QLatin1String(member);
}

} // namespace

clsUnitOfMeasure &clsItemOrder::UnitOfMeasure()
{
    // A line without a unit gets a blank one here, so callers always receive a usable reference.
    // Item below does the same.
    if (!m_unit)
        m_unit = std::make_shared<clsUnitOfMeasure>();
    return *m_unit;
}

clsItem &clsItemOrder::Item()
{
    if (!m_item)
        m_item = std::make_shared<clsItem>();
    return *m_item;
}

// Appends a line and returns a reference to the stored object. The key is checked before anything
// is added, so a duplicate leaves the collection unchanged. Keys ignore case: "a1" is refused once
// "A1" is there. Any number of lines may have an empty key.
clsItemOrder &Orders::Add(std::shared_ptr<clsItem> Item, double UnitCost, double Quantity,
                          std::shared_ptr<clsUnitOfMeasure> UnitOfMeasure, double BackOrder,
                          double QtyReceived, const QString &ItemOrderStatus, double Packing,
                          const QString &sKey)
{
    if (!sKey.isEmpty() && indexOfKey(sKey) >= 0)
        throw AppError(AppError::ErrorBase + 457, QStringLiteral("prjStockroom.Orders"),
                       QStringLiteral("This key is already associated with an element of this "
                                      "collection"));
    auto order = std::make_shared<clsItemOrder>();
    order->setItem(std::move(Item));
    order->UnitCost = UnitCost;
    order->Quantity = Quantity;
    order->setUnitOfMeasure(std::move(UnitOfMeasure));
    order->BackOrder = BackOrder;
    order->QtyReceived = QtyReceived;
    order->ItemOrderStatus = ItemOrderStatus;
    order->Packing = Packing;
    // Both lists grow and shrink together; the same index must name a line and its key.
    m_items.append(order);
    m_keys.append(sKey);
    return *order;
}

// Returns an index from 0, or -1. Empty stored keys are skipped, so an empty key never finds a
// line.
int Orders::indexOfKey(const QString &key) const
{
    for (int i = 0; i < m_keys.size(); ++i)
        if (!m_keys[i].isEmpty() && m_keys[i].compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Positions count from 1: position 1 is index 0, and 0 is an error.
clsItemOrder &Orders::Item(int position)
{
    if (position < 1 || position > m_items.size())
        collectionError();
    return *m_items[position - 1];
}

clsItemOrder &Orders::Item(const QString &key)
{
    const int i = indexOfKey(key);
    if (i < 0)
        collectionError();
    return *m_items[i];
}

void Orders::Remove(int position)
{
    if (position < 1 || position > m_items.size())
        collectionError();
    // Later lines move up: after position 2 of 3 is removed, the old third line is at position 2.
    m_items.removeAt(position - 1);
    m_keys.removeAt(position - 1);
}

clsPurchaseOrder::clsPurchaseOrder()
{
    Class_Initialize();
}

// Also run by load when no order is found. Clearing PONumber there matters, because a repeated
// load of the same number then queries again and does not take the shortcut for an order already
// loaded.
void clsPurchaseOrder::Class_Initialize()
{
    PONumber.clear();
    m_supplierId.clear();
    Notes.clear();
    Invoice.clear();
    RowVersion = 0;
    PODate = QDateTime();
    CancellationDate = QDateTime();
    TotalAmount = 0;
    m_termsId = 0;
    OrderStatus = QStringLiteral("U");
}

// Drops the objects built on demand, so the next access builds them from the current identifiers.
// The identifiers themselves stay.
void clsPurchaseOrder::ClearReferences()
{
    m_orders.reset();
    m_supplier.reset();
    m_terms.reset();
    m_location.reset();
}

// Raises error 9999 under the calling member's name when no connection has been set.
Connection &clsPurchaseOrder::conn(const char *member) const
{
    if (!m_conn)
        RaiseError(9999, classSource(member));
    return *m_conn;
}

bool clsPurchaseOrder::load(const QString &poNumber, const QString &locationId, bool takeLocation)
{
    // Asking for the number already held returns without a query and keeps the current fields,
    // edits and lines. Two empty numbers also match, and give false.
    if (poNumber == PONumber)
        return !poNumber.isEmpty();
    ClearReferences();
    if (poNumber.isEmpty()) {
        Class_Initialize();
        return false;
    }
    Connection &c = session().connection();
    // The number and location are first resolved to the header's RecordNumber, with 0 standing for
    // no match; the full header is then searched by that record.
    const qint64 record =
        c.scalar(QStringLiteral("SELECT RecordNumber FROM tbInvPOHeader WHERE "
                                "PONumber = :n AND LocationID = :l"),
                 {{QStringLiteral("n"), poNumber.trimmed()}, {QStringLiteral("l"), locationId}}, 0)
            .toLongLong();
    if (record == 0) {
        Class_Initialize();
        return false;
    }
    const Recordset rs = searchPOHeader(c, record);
    if (rs.RecordCount() == 0) {
        Class_Initialize();
        return false;
    }
    // These are the column names of the search result, and some, such as "PO #", differ from the
    // table's own PONumber.
    PONumber = rs.text(QStringLiteral("PO #"));
    PODate = rs.dateTime(QStringLiteral("PO Date"));
    CancellationDate = rs.dateTime(QStringLiteral("CancelDate"));
    OrderStatus = rs.text(QStringLiteral("OrderStatus"));
    m_supplierId = rs.text(QStringLiteral("SupplierID"));
    m_termsId = int(rs.integer(QStringLiteral("TermsID")));
    TotalAmount = rs.number(QStringLiteral("TotalCost"));
    Notes = rs.text(QStringLiteral("Remarks"));
    Requisitioner = rs.text(QStringLiteral("Requisitioner"));
    RIVNumber = rs.text(QStringLiteral("RIV #"));
    RIVDate = rs.dateTime(QStringLiteral("RIV Date"));
    RecordNumber = rs.number(QStringLiteral("RecordNumber"));
    Invoice = rs.text(QStringLiteral("InvoiceNumber"));
    // Update presents this value when it claims the record, so it must stay as loaded until the
    // save.
    RowVersion = rs.integer(QStringLiteral("RowVersion"));
    // The location kept here decides which location's items LoadPOItems loads and what Location
    // returns.
    if (takeLocation)
        m_locationId = rs.text(QStringLiteral("LocationID"));
    return true;
}

bool clsPurchaseOrder::LoadPurchaseOrder(const QString &poNumber, const QString &strLocationID)
{
    try {
        return load(poNumber, strLocationID, true);
    } catch (...) {
        RaiseError(9999, classSource("LoadPurchaseOrder Method"));
    }
}

// Loads like LoadPurchaseOrder but leaves the object's own location as it was.
bool clsPurchaseOrder::LoadPurchaseOrderFreeGoods(const QString &poNumber,
                                                  const QString &strLocationID)
{
    Proc p(QStringLiteral("prjStockroom.clsPurchaseOrder.LoadPurchaseOrderFreeGoods"));
    try {
        p.line(100);
        return load(poNumber, strLocationID, false);
    } catch (...) {
        p.reraise();
    }
}

// An order with no record yet has nothing to read and gives true with the list as it stands; a
// saved record without lines gives false. Lines are added in SequenceNumber order, and those with
// a blank ItemID are skipped, so a position in the list need not equal the sequence number.
bool clsPurchaseOrder::LoadPOItems()
{
    try {
        if (!m_orders)
            m_orders = std::make_shared<::Orders>();
        if (RecordNumber <= 0)
            return true;
        Connection &c = conn("LoadPOItems Sub");
        const Recordset rs = c.query(QStringLiteral("SELECT * FROM tbInvPODetails WHERE "
                                                    "RecordNumber = :r ORDER BY SequenceNumber"),
                                     {{QStringLiteral("r"), qint64(RecordNumber)}});
        if (rs.RecordCount() == 0)
            return false;
        for (int i = 0; i < rs.RecordCount(); ++i) {
            // The copy can be moved to a row while the const result stays untouched. Rows count
            // from 0 here, unlike positions in Orders.
            Recordset row = rs;
            row.setAbsolutePosition(i);
            const QString itemId = row.text(QStringLiteral("ItemID")).trimmed();
            if (itemId.isEmpty())
                continue;
            auto item = std::make_shared<clsItem>();
            item->ActiveConnection = &c;
            // An item that cannot be loaded for this location keeps its identifier, so the line
            // still appears and Update can match it.
            if (!item->loadItem(itemId, m_locationId))
                item->ItemID = itemId;
            auto unit = std::make_shared<clsUnitOfMeasure>();
            unit->setActiveConnection(&c);
            unit->LoadUOM(int(row.integer(QStringLiteral("UnitOfMeasureID"))));
            m_orders->Add(item, row.number(QStringLiteral("UnitCost")),
                          row.number(QStringLiteral("Quantity")), unit,
                          row.number(QStringLiteral("BackOrder")),
                          row.number(QStringLiteral("QuantityRecv")),
                          row.text(QStringLiteral("OrderStatus"), QStringLiteral("U")),
                          row.number(QStringLiteral("Packing")));
        }
        return true;
    } catch (...) {
        RaiseError(9999, classSource("LoadPOItems Sub"));
    }
}

bool clsPurchaseOrder::Update()
{
    try {
        Connection &c = conn("Update Method");
        Transaction tx(c);
        const qint64 record = qint64(RecordNumber);
        // The claim comes before the updates and inside the same transaction, so the new version
        // is committed together with the data it covers.
        const qint64 claimed =
            rowversion::claim(c, recordversions::purchaseOrder(record, PONumber), RowVersion);
        // An invalid date is written as NULL and an empty status as "U". Supplier and Terms are
        // loaded here if nothing has used them yet, so their codes come from the stored
        // identifiers.
        c.execute(
            QStringLiteral("UPDATE tbInvPOHeader SET SupplierID = :s, OrderDate = :d, "
                           "CancelDate = :c, TermsID = :t, OrderStatus = :st, TotalCost = "
                           ":a, Remarks = :n WHERE RecordNumber = :r"),
            {{QStringLiteral("s"), Supplier().SupplierID},
             {QStringLiteral("d"), PODate.isValid() ? QVariant(PODate) : QVariant()},
             {QStringLiteral("c"),
              CancellationDate.isValid() ? QVariant(CancellationDate) : QVariant()},
             {QStringLiteral("t"), Terms().Code},
             {QStringLiteral("st"), OrderStatus.isEmpty() ? QStringLiteral("U") : OrderStatus},
             {QStringLiteral("a"), TotalAmount},
             {QStringLiteral("n"), Notes},
             {QStringLiteral("r"), record}});
        // Orders loads the lines if they are not in memory yet. Existing rows are matched by
        // record and ItemID; this loop neither inserts nor deletes rows.
        for (const auto &line : Orders())
            c.execute(QStringLiteral("UPDATE tbInvPODetails SET UnitCost = :u, Quantity = :q, "
                                     "BackOrder = :b, QuantityRecv = :v, UnitOfMeasureID = :m, "
                                     "OrderStatus = :st, Packing = :p WHERE RecordNumber = :r "
                                     "AND ItemID = :i"),
                      {{QStringLiteral("u"), line->UnitCost},
                       {QStringLiteral("q"), line->Quantity},
                       {QStringLiteral("b"), line->BackOrder},
                       {QStringLiteral("v"), line->QtyReceived},
                       {QStringLiteral("m"), line->UnitOfMeasure().Code},
                       {QStringLiteral("st"), line->ItemOrderStatus},
                       {QStringLiteral("p"), line->Packing},
                       {QStringLiteral("r"), record},
                       {QStringLiteral("i"), line->Item().ItemID}});
        tx.commit();
        // Taken over only after the commit, so a failed save leaves the loaded version in place.
        RowVersion = claimed;
        return true;
    } catch (const StaleRecordError &) {
        // Passed on unchanged so that the caller can tell a version conflict from other failures,
        // which are shown to the user and then raised as 9999.
        throw;
    } catch (...) {
        Msg::plain(currentErrorText());
        RaiseError(9999, classSource("Update Method"));
    }
}

// Loaded once from m_supplierId; later calls return the same object until ClearReferences drops
// it.
clsSupplier &clsPurchaseOrder::Supplier()
{
    if (!m_supplier) {
        m_supplier = std::make_shared<clsSupplier>();
        m_supplier->ActiveConnection = m_conn;
        m_supplier->LoadSupplier(m_supplierId);
    }
    return *m_supplier;
}

clsTerms &clsPurchaseOrder::Terms()
{
    if (!m_terms) {
        // The connection is checked before m_terms is set, so a call without one leaves it empty
        // and a later call tries again. Location keeps the same order.
        Connection &c = conn("Terms Property Get");
        m_terms = std::make_shared<clsTerms>();
        m_terms->setActiveConnection(&c);
        m_terms->LoadTerms(m_termsId, QString());
    }
    return *m_terms;
}

clsLocation &clsPurchaseOrder::Location()
{
    if (!m_location) {
        Connection &c = conn("Location Property Get");
        m_location = std::make_shared<clsLocation>();
        m_location->LoadLocation(m_locationId, c);
    }
    return *m_location;
}

::Orders &clsPurchaseOrder::Orders()
{
    if (!m_orders) {
        m_orders = std::make_shared<::Orders>();
        // The list must exist before this call, which appends to it. The result is not needed: an
        // order without lines simply yields an empty list, and later calls do not query again.
        LoadPOItems();
    }
    return *m_orders;
}
