// Two workstations on one record: a command made from what one workstation loaded is refused
// once the other changed the record, and the other's change stands; once the first has saved,
// the other works on its result. A master record saved on a workstation's own connection logs
// the save with it: a save that fails leaves no log line.
#include "adjustments/returnsave.h"
#include "core/hospital.h"
#include "core/recordversions.h"
#include "kits/kits.h"
#include "masterdata/itemlocation/locationentrysave.h"
#include "masterdata/itemlookups/lookupqueries.h"
#include "masterdata/items/clsitemmaster.h"
#include "masterdata/items/itemsave.h"
#include "masterdata/locations/clssupplier.h"
#include "masterdata/locations/locationsave.h"
#include "payables/paymentrequest.h"
#include "planning/plandocument.h"
#include "poregister/procedures.h"
#include "pricing/discountcards.h"
#include "pricing/locationprices.h"
#include "pricing/pricetables.h"
#include "pricing/socializedpricing.h"
#include "purchasing/poentry.h"
#include "receiving/procedures.h"
#include "receiving/receivingdocument.h"
#include "receiving/returnquantities.h"
#include "requisitions/requestorders.h"
#include "requisitions/requisition.h"
#include "stock/card/stockledger.h"
#include "support/loggedin.h"
#include "support/recordedmessages.h"
#include "transfers/transferdocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace
{

// Turns the plain literals of this test into QString; the text is read as Latin-1, which is enough
// for the ASCII SQL, codes and names used here.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// One kind of record: how it is made, how a window loads it (its version), a change another
// workstation makes, the save of what was loaded, and the stored state that shows whose change
// stands.
struct StaleCase {
    // Becomes the name of the parameterised test once its blanks are underscores, so it has to
    // stay unique in the table and hold only letters, digits and blanks.
    const char *name;
    // Makes the record; returns its key.
    std::function<QVariant(Connection &)> make;
    // Gives the version a window would hold after loading the record. Both tests call it on the
    // first workstation's connection, before that workstation saves.
    std::function<qint64(Connection &, const QVariant &)> load;
    // Runs on the second connection and must succeed both right after `make` and after
    // `saveLoaded`. It therefore reads the current version itself wherever its save takes one; a
    // version remembered from earlier would make the second test fail.
    std::function<void(Connection &, const QVariant &)> changeElsewhere;
    // Saves with the version passed in, not with a fresh one. A stale version has to surface as
    // StaleRecordError; a save that reports failure by its return value is turned into a DbError
    // by its case, so that doing nothing is not mistaken for success.
    std::function<void(Connection &, const QVariant &, qint64 loaded)> saveLoaded;
    // Renders the stored columns that differ between the two changes. If it left out the column a
    // change writes, the comparisons in both tests would say nothing about that change.
    std::function<QString(Connection &, const QVariant &)> state;
};

// Flattens a result into one comparable string: cells are joined by | and rows by /, so two rows
// of two cells read a|b/c|d. No rows give an empty string, and a NULL cell reads as an empty one.
// The statement must name its parameter :k, and needs an ORDER BY where several rows can come
// back, or equal contents could compare as different.
QString rows(Connection &conn, const QString &sql, const QVariant &key)
{
    QStringList out;
    const Recordset rs = conn.query(sql, {{s("k"), key}});
    for (const QVariantList &row : rs.rows()) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << v.toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('/'));
}

// Purchase orders: the order as the entry window saves it.
POSaveRequest orderRequest(const QString &remarks)
{
    // Describes a new order with a single line: ten units of item 1 from supplier 1 for location
    // 2. The record number and loaded version are left at their defaults; saveOrderAs fills them
    // in to turn the same request into an edit.
    POSaveRequest r;
    r.Header.PONumber = s("New");
    r.Header.SupplierID = s("1");
    r.Header.LocationID = s("2");
    r.Header.OrderDate = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
    r.Header.CancelDate = r.Header.OrderDate;
    r.Header.Remarks = remarks;
    // The line is sized to the full column count first, so that each cell can be set by its column
    // index; the columns not set here stay empty strings.
    QStringList line(POColumn::Count);
    line[POColumn::Marker] = s("+");
    line[POColumn::Code] = s("1");
    line[POColumn::Units] = s("10");
    line[POColumn::Cost] = s("5");
    line[POColumn::VAT] = s("N");
    r.Lines << line;
    return r;
}

// Reads the version through the header search and not from the table directly, so the number is
// the one that search hands to its callers.
qint64 orderVersion(Connection &conn, const QVariant &key)
{
    return searchPOHeader(conn, key.toLongLong()).integer(s("RowVersion"));
}

// Gives one row per order line with the header's remarks and status repeated on each. The LEFT
// JOIN keeps the header visible when no line is left, and the order by sequence number keeps the
// string stable.
QString orderState(Connection &conn, const QVariant &key)
{
    return rows(conn,
                s("SELECT h.Remarks, h.OrderStatus, d.ItemID, d.Quantity, d.OrderStatus FROM "
                  "tbInvPOHeader h LEFT JOIN tbInvPODetails d ON d.RecordNumber = h.RecordNumber "
                  "WHERE h.RecordNumber = :k ORDER BY d.SequenceNumber"),
                key);
}

// Edits an existing order. The remarks tell one save from another: OTHER for the second
// workstation, EDITED for the first.
void saveOrderAs(Connection &conn, const QVariant &key, qint64 loaded, const QString &remarks)
{
    POSaveRequest r = orderRequest(remarks);
    r.RecordNumber = key.toLongLong();
    r.LoadedVersion = loaded;
    // The request starts out with the number "New", so the order's own number is read back and put
    // in its place; the edit then names the order that is already stored.
    r.Header.PONumber = conn.scalar(s("SELECT PONumber FROM tbInvPOHeader WHERE RecordNumber = :k"),
                                    {{s("k"), key}})
                            .toString();
    // Twelve units instead of the ten the order was made with, so that the edit changes a line as
    // well as the header.
    r.Lines.first()[POColumn::Units] = s("12");
    saveOrder(conn, r);
}

// Finds the sequence number of the order's first line at the moment of the call, so a case needs
// no number remembered from before a save. Without lines MIN gives NULL, which reads as 0.
qint64 orderLine(Connection &conn, const QVariant &key)
{
    return conn
        .scalar(s("SELECT MIN(SequenceNumber) FROM tbInvPODetails WHERE RecordNumber = :k"),
                {{s("k"), key}})
        .toLongLong();
}

// The order's five signatories, all set to one code that tells the saves apart.
void signOrderAs(Connection &conn, const QVariant &key, qint64 loaded, const char *code)
{
    // QStringList(5, ...) repeats the one code five times, so checking a few of the signatory
    // columns is enough to see whose save stands.
    saveSignatories(conn, key.toLongLong(), QStringList(5, s(code)), loaded);
}

// Adds three of the signatory columns to the order's state. The order part is needed for the case
// in which the other workstation edits the order itself, since that change shows in the remarks
// and not in the signatures.
QString signatoriesState(Connection &conn, const QVariant &key)
{
    return orderState(conn, key) +
           rows(conn,
                s("SELECT PreparedBy, ApprovedBy, RecommendedBy FROM tbInvPOHeader WHERE "
                  "RecordNumber = :k"),
                key);
}

// Receiving reports, returns, transfers and requisitions: each saved from a document as its
// window builds it, with a quantity that tells the saves apart.
qint64 receivingVersion(Connection &c, const QVariant &k)
{
    // Reads the stored version alone, without loading the report as a document.
    return rowversion::read(c, recordversions::receivingReport(k.toLongLong()));
}

// Saves a report with one line. Record 0 with version 0 makes a new one and the returned number
// becomes the case's key; an edit passes that number and a version.
qint64 saveReceivingAs(Connection &c, qint64 record, qint64 loaded, double quantity)
{
    ReceivingDocument d;
    d.RecordNumber = record;
    d.LoadedVersion = loaded;
    d.LocationID = s("2");
    d.SupplierID = s("1");
    d.TransDate = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
    d.TransNum = s("INV-1");
    d.TransType = s("1");
    d.TransTypeName = s("REGULAR");
    ReceivingLine l;
    l.ItemID = s("1");
    l.Quantity = quantity;
    l.ListCost = 2;
    l.NetCost = 2;
    // Kept in step with the quantity: a save of 7 carries a total of 14 at the net cost of 2.
    l.TotalNetCost = 2 * quantity;
    d.lines << l;
    ReceivingSaveSettings st;
    st.EmployeeCode = s("E1");
    return saveReceiving(c, d, st);
}

// Also serves the return case, whose header and lines are read from these same two tables. The
// LEFT JOIN keeps a header without lines in the result.
QString receivingState(Connection &c, const QVariant &k)
{
    return rows(c,
                s("SELECT h.Status, d.ItemID, d.Quantity FROM tbInvRRHeader h LEFT JOIN "
                  "tbInvRRDetails d ON d.RecordNumber = h.RecordNumber WHERE h.RecordNumber = :k"),
                k);
}

// The result of loadReturn is dereferenced unchecked, so the return must exist when this is
// called.
qint64 returnVersion(Connection &c, const QVariant &k)
{
    return loadReturn(c, k.toLongLong())->LoadedVersion;
}

// Saves a return with one line, new when `record` is 0. Besides the return itself it sees to it
// that there is received stock to send back.
qint64 saveReturnAs(Connection &c, qint64 record, qint64 loaded, double quantity)
{
    ReturnDocument d;
    d.RecordNumber = record;
    d.LoadedVersion = loaded;
    d.LocationID = s("2");
    d.SupplierID = s("1");
    d.TransDate = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
    d.TransNum = s("CM-1");
    // What the return sends back came in under this invoice.
    d.DocNum = s("INV-R");
    // The receipt of 100 is posted only while nothing is on record as received under this invoice,
    // which covers the 5, 7 and 9 the saves return. Later saves find the receipt and skip this
    // step, so the stock is not received again with each edit.
    if (returnquantities::received(c, d.DocNum, d.SupplierID, s("1"), d.LocationID) == 0) {
        StockLedger::Movement m;
        m.LocationID = d.LocationID;
        m.TargetLocationID = d.SupplierID;
        m.ItemID = s("1");
        m.TransDate = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
        m.RefNum = d.DocNum;
        m.Quantity = 100;
        StockLedger::postReceipt(c, m);
    }
    ReturnLine l;
    l.ItemID = s("1");
    l.Quantity = quantity;
    l.NetCost = 2;
    l.TotalNetCost = 2 * quantity;
    d.lines << l;
    saveReturn(c, d, false);
    // The number is taken from the document after the save, because for a new return it is what
    // the case uses as its key; saveReturn fills it in on the document passed to it.
    return d.RecordNumber;
}

// Loads the whole document as the window would and keeps just its version.
qint64 transferVersion(Connection &c, const QVariant &k)
{
    TransferDocument d;
    loadTransfer(c, k.toLongLong(), d);
    return d.LoadedVersion;
}

// Saves a transfer of item 1 from location 1 to location 2. Record 0 makes a new one; the returned
// number is the key for later edits.
qint64 saveTransferAs(Connection &c, qint64 record, qint64 loaded, double quantity)
{
    TransferDocument d;
    d.RecordNumber = record;
    d.LoadedVersion = loaded;
    d.TransNum = s("NEW");
    d.LocationID = s("1");
    d.TargetLocationID = s("2");
    d.TransDate = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
    TransferLine l;
    l.ItemID = s("1");
    l.Quantity = quantity;
    d.lines << l;
    TransferSaveSettings st;
    st.EmployeeCode = s("E1");
    // A fixed day, equal to the transfer's own date, keeps the save independent of the day the
    // test runs.
    st.today = QDate(2026, 3, 2);
    return saveTransfer(c, d, st);
}

QString transferState(Connection &c, const QVariant &k)
{
    return rows(c,
                s("SELECT h.Status, d.ItemID, d.Quantity FROM tbInvWithdrawHeader h LEFT JOIN "
                  "tbInvWithdrawDetails d ON d.RecordNumber = h.RecordNumber WHERE "
                  "h.RecordNumber = :k"),
                k);
}

qint64 requisitionVersion(Connection &c, const QVariant &k)
{
    return rivVersion(c, k.toDouble());
}

// Saves a requisition with one line. The quantity is text, as the line's cells are strings
// addressed by column.
double saveRequisitionAs(Connection &c, double record, qint64 loaded, const QString &quantity)
{
    RIVHeaderInput h;
    h.RecordNumber = record;
    h.LoadedVersion = loaded;
    // Only a new requisition carries NEW; an edit reads the stored number back, so that the save
    // describes the requisition it is meant to change.
    h.RIVNumber = record == 0 ? s("NEW") : rivNumberOf(c, record);
    h.RIVDate = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
    h.LocationID = s("2");
    h.Purpose = s("STOCK");
    h.UserID = s("E1");
    QStringList line(RIVCol::Count);
    line[RIVCol::ItemCode] = s("1");
    line[RIVCol::Description] = s("PARACETAMOL 500MG TABLET");
    line[RIVCol::Quantity] = quantity;
    line[RIVCol::Packing] = s("1");
    return saveRequisition(c, h, {line}, RIVVariant());
}

QString requisitionState(Connection &c, const QVariant &k)
{
    return rows(c,
                s("SELECT h.OrderStatus, d.ItemID, d.Qty FROM tbInvRIVHeader h LEFT JOIN "
                  "tbInvRIVDetails d ON d.RecordNumber = h.RecordNumber WHERE "
                  "h.RecordNumber = :k"),
                k);
}

// Master records and the remaining documents.
qint64 supplierVersion(Connection &c, const QVariant &k)
{
    // Loads the supplier through its class, which needs its connection set before the load.
    clsSupplier r;
    r.ActiveConnection = &c;
    r.LoadSupplier(k.toString());
    return r.RowVersion;
}

// Saves an edit under the version the caller loaded, whatever version the record has by now.
void saveSupplierAs(Connection &c, const QVariant &k, qint64 loaded, const QString &name)
{
    clsSupplier r;
    r.ActiveConnection = &c;
    r.LoadSupplier(k.toString());
    // The load just above brings the current version with it. It has to be replaced by the one
    // being tested; left alone, it would match the stored record and a stale save would go
    // through.
    r.RowVersion = loaded;
    r.SupplierName = name;
    saveSupplier(r, false);
}

// Takes the version the item class holds after a load, the same field that saveItemAs overwrites.
qint64 itemVersion(Connection &c, const QVariant &k)
{
    clsItemMaster r;
    r.ActiveConnection = &c;
    r.loadItem(k.toString());
    return r.RowVersion;
}

// Works like saveSupplierAs: load the item afresh, put the caller's version in place of the
// current one, then change the name and save.
void saveItemAs(Connection &c, const QVariant &k, qint64 loaded, const QString &name)
{
    clsItemMaster r;
    r.ActiveConnection = &c;
    r.loadItem(k.toString());
    r.RowVersion = loaded;
    r.ItemName = name;
    r.Save();
}

// Ignores the key: the stock cases are about item 1 at location 2 throughout. Callers without a
// key at hand pass {}.
qint64 stockRowVersion(Connection &c, const QVariant &)
{
    return rowversion::read(c, recordversions::itemAtLocation(s("2"), s("1")));
}

// The entry of item 1 at a location; `hmo` is the HMO mark-ups and prices it shows (switch 104).
void saveStockRowAs(Connection &c, qint64 loaded, const QString &minimum,
                    const QString &location = s("2"), const QString &hmo = {})
{
    // Fills the entry as a window would show it. The minimum stock level tells the saves apart,
    // while the remaining values stay the same from save to save, apart from the HMO ones where a
    // case sets them.
    ItemLocation::LocationEntry e;
    e.itemCode = s("1");
    e.locationId = location;
    e.locationName = s("MAIN PHARMACY");
    e.hmoIn = e.hmoOut = e.hmoInPrice = e.hmoOutPrice = hmo;
    e.markupIn = e.markupOut = s("20");
    e.priceIn = e.priceOut = s("1.5");
    // The average as the entry shows it: what the location holds the item at.
    e.averageCost = s("1.15");
    e.listCost = s("1.2");
    e.packing = s("1");
    e.minStock = minimum;
    e.maxStock = e.aveConsumption = e.floor = e.ceiling = e.adsStock = s("0");
    // The same 1.5 as the two price texts above, so the entry reads as one whose prices were not
    // edited.
    e.originalPriceIn = e.originalPriceOut = 1.5;
    e.loadedVersion = loaded;
    ItemLocation::saveLocationEntry(c, e);
}

// Reads the location's stored version by its code.
qint64 locationVersion(Connection &c, const QVariant &k)
{
    return rowversion::read(c, recordversions::location(k.toString()));
}

// Adds or edits a location. An empty code with no version adds one, and the returned code is the
// new location's key; an edit passes the code and the loaded version.
QString saveLocationAs(Connection &c, const QString &code, std::optional<qint64> loaded,
                       const QString &name)
{
    Locations::LocationEntry e;
    e.code = code;
    e.description = name;
    e.loadedVersion = loaded;
    return Locations::saveLocation(c, e, false, false);
}

// Dereferences the loaded header, so the request must exist.
qint64 requestVersion(Connection &c, const QVariant &k)
{
    return loadRequestHeader(c, k.toLongLong())->LoadedVersion;
}

// Saves the header with an empty list of lines; the payee alone tells the saves apart. Record 0
// makes a new request and its number is returned.
qint64 saveRequestAs(Connection &c, qint64 record, qint64 loaded, const QString &payee)
{
    RequestHeader h;
    h.RecordNumber = record;
    h.LoadedVersion = loaded;
    h.Payee = payee;
    h.SupplierID = s("1");
    h.DatePrepared = QDate(2026, 3, 2);
    h.DueDate = QDate(2026, 4, 2);
    return saveRequest(c, h, {}, s("E1")).RecordNumber;
}

// Saves the plan's header without lines, with the grand total as the mark. The number comes back
// as a double and is cut to an integer so that it fits the case's key.
qint64 savePlanAs(Connection &c, double record, qint64 loaded, double total)
{
    PlanHeader h;
    h.RecordNumber = record;
    h.LoadedVersion = loaded;
    h.LocationID = s("2");
    h.Transdate = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
    h.UserID = s("E1");
    h.GrandTotal = total;
    return qint64(savePlan(c, h, {}).RecordNumber);
}

// Puts two items under one document number by direct inserts, so that the version under test
// belongs to a document made of several rows.
QVariant makeRequestOrder(Connection &c)
{
    for (const char *item : {"1", "2"})
        c.execute(s("INSERT INTO tbInvRequestOrder (DocumentNumber, ItemID, LocationID, "
                    "TargetLocationID, Qty, UnitCost) VALUES ('RO-1', :item, '2', '1', 5, 2)"),
                  {{s("item"), s(item)}});
    return s("RO-1");
}

void saveRequestOrderAs(Connection &c, const QVariant &k, qint64 loaded, double quantity)
{
    // Sends the line of item 1 alone. The third value follows the quantity at a cost of 2: a save
    // of 7 units sends 14.
    saveRequestOrderLines(c, k.toString(), {{s("1"), quantity, 2 * quantity}}, loaded);
}

// Makes a range from 0 to 100 and returns the key the database gave it. No rates are written, so
// the state of the rates case starts out empty.
QVariant makePriceRange(Connection &c)
{
    return c.insertReturningKey(s("INSERT INTO tbinvPriceRange (Min, Max) VALUES (0, 100)"), {},
                                s("PriceID"));
}

// Passes the same 2 that the cases pass when they read the version, so that load and save speak of
// the same range. One number serves as both rates of the line.
void saveRangeAs(Connection &c, const QVariant &k, qint64 loaded, double rate)
{
    saveRangeRates(c, 2, k.toLongLong(), {{s("1"), rate, rate}}, s("E1"), loaded);
}

// Kit components: a kit of the demo's warehouse items, its gauze pad's quantity telling the
// saves apart; the window saves with the version it loaded (-1: the kit did not hold the item).
QVariant makeKit(Connection &c, bool withComponent)
{
    // Makes the kit by a direct insert. Item 22 is added with quantity 1 only when asked for: the
    // "added meanwhile" case needs a kit that does not hold it yet, so that the window's version
    // is the -1 of a missing component.
    c.execute(s("INSERT INTO tbInvKit (KitID, Kit, Active) VALUES ('9', 'DRESSING KIT', 'A')"));
    if (withComponent)
        sp_Inv_SaveKit(c, s("9"), s("22"), 0, 1, 2, s("Y"));
    return QVariant(s("9"));
}

// Edits the component, or adds it when the kit lacks it; `loaded` is what the window saw, -1
// included.
void saveComponentAs(Connection &c, const QVariant &kit, qint64 loaded, double quantity)
{
    sp_Inv_SaveKit(c, kit.toString(), s("22"), 0, quantity, 2, s("Y"), loaded);
}

// Gives the version of item 22 in the kit, the one component these cases touch.
qint64 componentVersion(Connection &c, const QVariant &kit)
{
    return kitComponentVersion(c, kit.toString(), s("22"));
}

// Empty for a kit without components, so the first save of one shows as a change from an empty
// string.
QString componentState(Connection &c, const QVariant &kit)
{
    return rows(c, s("SELECT ItemID, Quantity FROM tbInvKitItems WHERE KitID = :k"), kit);
}

// Dereferences the range it finds, so the range must exist.
qint64 rangeVersion(Connection &c, const QVariant &k)
{
    return priceRange(c, 2, k.toLongLong())->version;
}

// Moves the upper bound and leaves the lower one at 0. An overlap is reported by a false return
// and is raised here as an error, so that a save that changed nothing cannot pass for one that
// did.
void moveRangeAs(Connection &c, const QVariant &k, qint64 loaded, double max)
{
    if (!savePriceRange(c, 2, k.toLongLong(), 0, max, loaded))
        throw DbError(s("the range overlaps another"));
}

// Room-class prices of item 1 at location 2 (regular, or HMO when `hmo`), the ward's price
// telling the saves apart; room-class mark-ups; card discounts of item 1 for card type 1.
void addWard(Connection &c)
{
    // Adds room class A, with mark-ups 25 and 10, for the cases that price or rate it. It has to
    // run before room-class prices are saved for that class.
    c.execute(s("INSERT INTO BUILD_FILE.TbCoRoomClass (RoomClassID, RoomClass, RoomRateMarkUp, "
                "HMORoomRateMarkUp) VALUES ('A', 'WARD', 25, 10)"));
}

// Saves the price list with the one row for class A, the price given twice at the end. An absent
// version is for the first save in makeRoomPrices, where nothing was loaded.
qint64 saveRoomPricesAs(Connection &c, bool hmo, std::optional<qint64> loaded, double price)
{
    return saveRoomClassPrices(c, hmo, s("2"), s("1"), {{s("A"), 1, 1, 25, 0, price, price}},
                               s("E1"), loaded);
}

// Adds the room class first, then prices it at 5. The key returned is the item, since location and
// room class are fixed.
QVariant makeRoomPrices(Connection &c, bool hmo)
{
    addWard(c);
    saveRoomPricesAs(c, hmo, {}, 5);
    return QVariant(s("1"));
}

// Builds the state reader for one of the two price tables. The flag is captured by value because
// the returned function is stored in the case table and runs long after this call has ended.
std::function<QString(Connection &, const QVariant &)> roomPricesState(bool hmo)
{
    return [hmo](Connection &c, const QVariant &k) {
        // The table name is put into the text with arg, as a name cannot be bound as a parameter;
        // the item stays bound as :k.
        return rows(c,
                    s("SELECT RoomClassID, SellingPriceIn, SellingPriceOut FROM %1 WHERE "
                      "LocationID = '2' AND ItemID = :k ORDER BY RoomClassID")
                        .arg(hmo ? s("tbInvSocialize_HMO") : s("tbInvSocialize")),
                    k);
    };
}

// Builds the version reader that matches roomPricesState. The version is that of the whole list of
// the item at location 2, not of one room class in it.
std::function<qint64(Connection &, const QVariant &)> roomPricesVersion(bool hmo)
{
    return [hmo](Connection &c, const QVariant &k) {
        return roomClassPricesVersion(c, hmo, s("2"), k.toString());
    };
}

// Picks the class out of the versions of all room classes; a class that is not among them gives
// -1.
qint64 wardVersion(Connection &c, const QVariant &k)
{
    return roomClassVersions(c).value(k.toString(), -1);
}

// Writes one rate to both mark-ups: "30" turns the ward's 25 and 10 into 30 and 30.
void saveWardAs(Connection &c, const QVariant &k, qint64 loaded, const char *rate)
{
    const double value = s(rate).toDouble();
    saveRoomClassRates(c, {{k.toString(), value, value, loaded}}, true, s("E1"));
}

// Gives -1 when item 1 has no discount under the card type. The same -1 is what a save passes for
// a discount it did not find when loading, so a discount added in between must make that save
// stale.
qint64 discountVersion(Connection &c, const QVariant &k)
{
    const Recordset rs = searchDiscountedItem(c, k.toString(), s("1"));
    return rs.isEOF() ? -1 : rs.integer(s("RowVersion"));
}

// The values are positional: the quantity is the one that varies, and discountState reads it back.
void saveDiscountAs(Connection &c, const QVariant &k, qint64 loaded, double quantity)
{
    saveDiscountedItem(c, {s("1"), k.toString(), 3, 10, 5, 0, quantity, 2}, loaded);
}

QString discountState(Connection &c, const QVariant &k)
{
    return rows(c,
                s("SELECT ItemID, Quantity FROM tbPharmaDiscountedItems WHERE CardTypeID = 1 "
                  "AND ItemID = :k"),
                k);
}

// Each entry lists, in the order of StaleCase's fields, make, load, changeElsewhere, saveLoaded
// and state, and runs through both tests. The values must differ pairwise. A receiving report, for
// one, is made with 5, changed elsewhere to 7 and saved with 9: the first test must end at 7, the
// second must see 9 and then 7.
const StaleCase kCases[] = {
    {"purchase order received meanwhile",
     [](Connection &c) { return QVariant(saveOrder(c, orderRequest(s("FIRST"))).RecordNumber); },
     orderVersion,
     // A receiving report takes the order's line at the other workstation.
     [](Connection &c, const QVariant &k) {
         // Touches the order's line and not its header, while the version loaded is the header's.
         // The refusal this case expects depends on a line's change moving that version too.
         setOrderLineStatus(c, 0, s("1"), orderLine(c, k), s("X"));
     },
     [](Connection &c, const QVariant &k, qint64 v) { saveOrderAs(c, k, v, s("EDITED")); },
     orderState},
    {"purchase order edited meanwhile",
     [](Connection &c) { return QVariant(saveOrder(c, orderRequest(s("FIRST"))).RecordNumber); },
     orderVersion,
     [](Connection &c, const QVariant &k) { saveOrderAs(c, k, orderVersion(c, k), s("OTHER")); },
     [](Connection &c, const QVariant &k, qint64 v) { saveOrderAs(c, k, v, s("EDITED")); },
     orderState},
    {"purchase order cancelled from its loaded state",
     [](Connection &c) { return QVariant(saveOrder(c, orderRequest(s("FIRST"))).RecordNumber); },
     orderVersion,
     [](Connection &c, const QVariant &k) { saveOrderAs(c, k, orderVersion(c, k), s("OTHER")); },
     [](Connection &c, const QVariant &k, qint64 v) {
         // Cancelling takes the loaded version just as an edit does, so an order changed since it
         // was opened is not cancelled unseen.
         cancelOrder(c, k.toLongLong(), QDateTime(QDate(2026, 3, 3), QTime(0, 0)), s("E1"), v);
     },
     orderState},
    {"purchase order posted meanwhile",
     [](Connection &c) { return QVariant(saveOrder(c, orderRequest(s("FIRST"))).RecordNumber); },
     orderVersion, [](Connection &c, const QVariant &k) { postPO(c, k.toLongLong()); },
     [](Connection &c, const QVariant &k, qint64 v) { saveOrderAs(c, k, v, s("EDITED")); },
     [](Connection &c, const QVariant &k) {
         // orderState does not read the posted flag, so it is added here for the posting itself to
         // show.
         return orderState(c, k) +
                rows(c, s("SELECT isPosted FROM tbInvPOHeader WHERE RecordNumber = :k"), k);
     }},
    {"purchase order signatories set meanwhile",
     [](Connection &c) { return QVariant(saveOrder(c, orderRequest(s("FIRST"))).RecordNumber); },
     orderVersion,
     [](Connection &c, const QVariant &k) { signOrderAs(c, k, orderVersion(c, k), "E2"); },
     [](Connection &c, const QVariant &k, qint64 v) { signOrderAs(c, k, v, "E1"); },
     signatoriesState},
    {"purchase order signatories set after the order was edited",
     [](Connection &c) { return QVariant(saveOrder(c, orderRequest(s("FIRST"))).RecordNumber); },
     orderVersion,
     [](Connection &c, const QVariant &k) { saveOrderAs(c, k, orderVersion(c, k), s("OTHER")); },
     [](Connection &c, const QVariant &k, qint64 v) { signOrderAs(c, k, v, "E1"); },
     signatoriesState},
    {"receiving report edited meanwhile",
     [](Connection &c) { return QVariant(saveReceivingAs(c, 0, 0, 5)); }, receivingVersion,
     [](Connection &c, const QVariant &k) {
         // The version is read on the same connection just before the save, which makes this the
         // up-to-date save of the pair.
         saveReceivingAs(c, k.toLongLong(), receivingVersion(c, k), 7);
     },
     [](Connection &c, const QVariant &k, qint64 v) { saveReceivingAs(c, k.toLongLong(), v, 9); },
     receivingState},
    {"receiving report deleted meanwhile",
     [](Connection &c) { return QVariant(saveReceivingAs(c, 0, 0, 5)); }, receivingVersion,
     [](Connection &c, const QVariant &k) { deleteReceiving(c, k.toLongLong()); },
     [](Connection &c, const QVariant &k, qint64 v) { saveReceivingAs(c, k.toLongLong(), v, 9); },
     receivingState},
    {"return edited meanwhile", [](Connection &c) { return QVariant(saveReturnAs(c, 0, 0, 5)); },
     returnVersion,
     [](Connection &c, const QVariant &k) {
         saveReturnAs(c, k.toLongLong(), returnVersion(c, k), 7);
     },
     [](Connection &c, const QVariant &k, qint64 v) { saveReturnAs(c, k.toLongLong(), v, 9); },
     receivingState},
    {"transfer edited meanwhile",
     [](Connection &c) { return QVariant(saveTransferAs(c, 0, 0, 5)); }, transferVersion,
     [](Connection &c, const QVariant &k) {
         saveTransferAs(c, k.toLongLong(), transferVersion(c, k), 7);
     },
     [](Connection &c, const QVariant &k, qint64 v) { saveTransferAs(c, k.toLongLong(), v, 9); },
     transferState},
    {"transfer deleted meanwhile",
     [](Connection &c) { return QVariant(saveTransferAs(c, 0, 0, 5)); }, transferVersion,
     [](Connection &c, const QVariant &k) { deleteTransfer(c, k.toLongLong(), false, s("E2")); },
     [](Connection &c, const QVariant &k, qint64 v) { saveTransferAs(c, k.toLongLong(), v, 9); },
     transferState},
    {"requisition edited meanwhile",
     [](Connection &c) { return QVariant(saveRequisitionAs(c, 0, 0, s("5"))); }, requisitionVersion,
     [](Connection &c, const QVariant &k) {
         saveRequisitionAs(c, k.toDouble(), requisitionVersion(c, k), s("7"));
     },
     [](Connection &c, const QVariant &k, qint64 v) {
         saveRequisitionAs(c, k.toDouble(), v, s("9"));
     },
     requisitionState},
    {"requisition posted meanwhile",
     [](Connection &c) { return QVariant(saveRequisitionAs(c, 0, 0, s("5"))); }, requisitionVersion,
     [](Connection &c, const QVariant &k) { postRequisition(c, k.toDouble(), false); },
     [](Connection &c, const QVariant &k, qint64 v) {
         // Saving must be refused although the other workstation only posted the requisition and
         // edited none of its lines.
         saveRequisitionAs(c, k.toDouble(), v, s("9"));
     },
     requisitionState},
    {"supplier edited meanwhile", [](Connection &) { return QVariant(s("1")); }, supplierVersion,
     [](Connection &c, const QVariant &k) {
         // Supplier 1 comes with the test database, so `make` has only to return its key.
         saveSupplierAs(c, k, supplierVersion(c, k), s("OTHER SUPPLIER"));
     },
     [](Connection &c, const QVariant &k, qint64 v) { saveSupplierAs(c, k, v, s("EDITED")); },
     [](Connection &c, const QVariant &k) {
         return rows(c, s("SELECT SupplierName FROM tbInvSupplier WHERE SupplierID = :k"), k);
     }},
    {"item edited meanwhile", [](Connection &) { return QVariant(s("1")); }, itemVersion,
     [](Connection &c, const QVariant &k) { saveItemAs(c, k, itemVersion(c, k), s("OTHER")); },
     [](Connection &c, const QVariant &k, qint64 v) { saveItemAs(c, k, v, s("EDITED")); },
     [](Connection &c, const QVariant &k) {
         return rows(c, s("SELECT ItemName FROM tbInvMaster WHERE ItemID = :k"), k);
     }},
    {"item supplier set after the item was edited", [](Connection &) { return QVariant(s("1")); },
     itemVersion,
     [](Connection &c, const QVariant &k) { saveItemAs(c, k, itemVersion(c, k), s("OTHER")); },
     [](Connection &c, const QVariant &k, qint64 v) {
         // The call returns how many items it set. Anything but one is raised as an error, so that
         // an update that met no row does not count as a save.
         if (setItemSupplier(c, k.toString(), s("2"), v) != 1)
             throw DbError(s("the item was not found"));
     },
     [](Connection &c, const QVariant &k) {
         // Reads both columns, since the two workstations write different ones: the refusal must
         // keep the other's name and leave the supplier as it was.
         return rows(c, s("SELECT ItemName, SupplierID FROM tbInvMaster WHERE ItemID = :k"), k);
     }},
    {"item at location edited meanwhile",
     [](Connection &c) {
         // A first save puts a known minimum of 3 in the row, which the other workstation turns
         // into 7 and the tested save into 9.
         saveStockRowAs(c, stockRowVersion(c, {}), s("3"));
         return QVariant(s("1"));
     },
     stockRowVersion,
     [](Connection &c, const QVariant &k) { saveStockRowAs(c, stockRowVersion(c, k), s("7")); },
     [](Connection &c, const QVariant &, qint64 v) { saveStockRowAs(c, v, s("9")); },
     [](Connection &c, const QVariant &k) {
         return rows(c,
                     s("SELECT MinStockLevel FROM tbInvent WHERE LocationID = '2' AND ItemID = "
                       ":k"),
                     k);
     }},
    // The HMO values are written on every location row of the item: an entry of the item at
    // another location saved meanwhile stands.
    {"HMO values of the item saved at another location meanwhile",
     [](Connection &c) {
         // The switch is replaced and not just inserted, since a row for it may already be there.
         c.execute(s("DELETE FROM tbInvSwitch WHERE IDKey = '104'"));
         c.execute(s("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('104', 1)"));
         // The switch rows were written straight to the table, so the switches held by hospital()
         // have to be loaded again; until then the running program keeps its earlier settings.
         hospital().InvSwitches.load(c);
         // Location 5 gets a fresh row for the item whatever was there before, so that there are
         // two locations for the HMO values to be written to.
         c.execute(s("DELETE FROM tbInvent WHERE ItemID = '1' AND LocationID = '5'"));
         c.execute(s("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus) VALUES ('5', '1', 0)"));
         // Starts from HMO values of 5 and a minimum of 3 at location 2.
         saveStockRowAs(c, stockRowVersion(c, {}), s("3"), s("2"), s("5"));
         return QVariant(s("1"));
     },
     stockRowVersion,
     [](Connection &c, const QVariant &k) {
         // Saves location 5 under that row's own version, with HMO values of 15. The first
         // workstation loaded location 2, whose version must move as well because the 15 is
         // written to its row too; otherwise its save would put the 5 back on both.
         saveStockRowAs(c,
                        rowversion::read(c, recordversions::itemAtLocation(s("5"), k.toString())),
                        s("0"), s("5"), s("15"));
     },
     [](Connection &c, const QVariant &, qint64 v) {
         saveStockRowAs(c, v, s("9"), s("2"), s("5"));
     },
     [](Connection &c, const QVariant &k) {
         // Shows both locations, so that HMO values reaching one row and not the other would be
         // seen.
         return rows(c,
                     s("SELECT LocationID, HMOMarkupIn, HMOMarkupOutPrice, MinStockLevel FROM "
                       "tbInvent WHERE ItemID = :k AND LocationID IN ('2', '5') ORDER BY "
                       "LocationID"),
                     k);
     }},
    {"location edited meanwhile",
     [](Connection &c) { return QVariant(saveLocationAs(c, {}, {}, s("WARD STOCK"))); },
     locationVersion,
     [](Connection &c, const QVariant &k) {
         saveLocationAs(c, k.toString(), locationVersion(c, k), s("OTHER WARD"));
     },
     [](Connection &c, const QVariant &k, qint64 v) {
         saveLocationAs(c, k.toString(), v, s("EDITED WARD"));
     },
     [](Connection &c, const QVariant &k) {
         return rows(c, s("SELECT Location FROM tbInvLocation WHERE LocationID = :k"), k);
     }},
    {"payment request edited meanwhile",
     [](Connection &c) { return QVariant(saveRequestAs(c, 0, 0, s("FIRST"))); }, requestVersion,
     [](Connection &c, const QVariant &k) {
         saveRequestAs(c, k.toLongLong(), requestVersion(c, k), s("OTHER"));
     },
     [](Connection &c, const QVariant &k, qint64 v) {
         saveRequestAs(c, k.toLongLong(), v, s("EDITED"));
     },
     [](Connection &c, const QVariant &k) {
         // The key is an integer while the record number is compared as text here; the cast makes
         // the two sides the same type, which PostgreSQL insists on.
         return rows(c,
                     s("SELECT Payee, Status FROM tbInvReqPaymentHeader WHERE RecordNumber = "
                       "CAST(:k AS TEXT)"),
                     k);
     }},
    {"procurement plan edited meanwhile",
     [](Connection &c) { return QVariant(savePlanAs(c, 0, 0, 100)); },
     [](Connection &c, const QVariant &k) { return planVersion(c, k.toDouble()); },
     [](Connection &c, const QVariant &k) {
         savePlanAs(c, k.toDouble(), planVersion(c, k.toDouble()), 200);
     },
     [](Connection &c, const QVariant &k, qint64 v) { savePlanAs(c, k.toDouble(), v, 300); },
     [](Connection &c, const QVariant &k) {
         return rows(c, s("SELECT GrandTotal FROM tbInvAPPHeader WHERE RecordNumber = :k"), k);
     }},
    {"request order edited meanwhile", makeRequestOrder,
     [](Connection &c, const QVariant &k) { return requestOrderVersion(c, k.toString()); },
     [](Connection &c, const QVariant &k) {
         saveRequestOrderAs(c, k, requestOrderVersion(c, k.toString()), 7);
     },
     [](Connection &c, const QVariant &k, qint64 v) { saveRequestOrderAs(c, k, v, 9); },
     [](Connection &c, const QVariant &k) {
         // Includes item 2, which the saves do not send, so an effect on the document's other row
         // would show as well.
         return rows(c,
                     s("SELECT ItemID, Qty FROM tbInvRequestOrder WHERE DocumentNumber = :k "
                       "ORDER BY ItemID"),
                     k);
     }},
    {"price range rates edited meanwhile", makePriceRange,
     [](Connection &c, const QVariant &k) { return priceRangeVersion(c, 2, k.toLongLong()); },
     [](Connection &c, const QVariant &k) {
         saveRangeAs(c, k, priceRangeVersion(c, 2, k.toLongLong()), 7);
     },
     [](Connection &c, const QVariant &k, qint64 v) { saveRangeAs(c, k, v, 9); },
     [](Connection &c, const QVariant &k) {
         return rows(c,
                     s("SELECT RoomClassID, RoomRateMarkUp FROM tbInvPriceRangeRate WHERE "
                       "PriceID = :k"),
                     k);
     }},
    {"kit component edited meanwhile", [](Connection &c) { return makeKit(c, true); },
     componentVersion,
     [](Connection &c, const QVariant &k) { saveComponentAs(c, k, componentVersion(c, k), 5); },
     [](Connection &c, const QVariant &k, qint64 v) { saveComponentAs(c, k, v, 6); },
     componentState},
    {"kit component added meanwhile", [](Connection &c) { return makeKit(c, false); },
     componentVersion,
     [](Connection &c, const QVariant &k) { saveComponentAs(c, k, componentVersion(c, k), 5); },
     [](Connection &c, const QVariant &k, qint64 v) { saveComponentAs(c, k, v, 6); },
     componentState},
    {"room class prices edited meanwhile", [](Connection &c) { return makeRoomPrices(c, false); },
     roomPricesVersion(false),
     [](Connection &c, const QVariant &k) {
         // roomPricesVersion returns a function; the second pair of parentheses calls it at once.
         saveRoomPricesAs(c, false, roomPricesVersion(false)(c, k), 7);
     },
     [](Connection &c, const QVariant &, qint64 v) { saveRoomPricesAs(c, false, v, 9); },
     roomPricesState(false)},
    {"room class prices first saved meanwhile",
     [](Connection &c) {
         // Adds the room class but no prices. The window thus loads the version of a list that has
         // no rows yet, and the first save elsewhere must still make that version stale.
         addWard(c);
         return QVariant(s("1"));
     },
     roomPricesVersion(false),
     [](Connection &c, const QVariant &k) {
         saveRoomPricesAs(c, false, roomPricesVersion(false)(c, k), 7);
     },
     [](Connection &c, const QVariant &, qint64 v) { saveRoomPricesAs(c, false, v, 9); },
     roomPricesState(false)},
    {"room class prices recomputed meanwhile",
     [](Connection &c) { return makeRoomPrices(c, false); }, roomPricesVersion(false),
     [](Connection &c, const QVariant &k) {
         // A batch recomputation takes no loaded version, yet it has to move the version of the
         // lists it rewrites. If it did not, a window opened earlier would overwrite the new
         // prices.
         SocializedBatchUpdateSellingPrices(c, 3, 0, k.toString(), 0);
     },
     [](Connection &c, const QVariant &, qint64 v) { saveRoomPricesAs(c, false, v, 9); },
     roomPricesState(false)},
    {"HMO room class prices edited meanwhile",
     [](Connection &c) { return makeRoomPrices(c, true); }, roomPricesVersion(true),
     [](Connection &c, const QVariant &k) {
         saveRoomPricesAs(c, true, roomPricesVersion(true)(c, k), 7);
     },
     [](Connection &c, const QVariant &, qint64 v) { saveRoomPricesAs(c, true, v, 9); },
     roomPricesState(true)},
    {"HMO room class prices computed meanwhile",
     [](Connection &c) { return makeRoomPrices(c, true); }, roomPricesVersion(true),
     [](Connection &c, const QVariant &k) {
         // The HMO counterpart of the recomputation: prices computed from the list cost at
         // location 2 must also make an open price window stale.
         computeHmoRoomClassPrices(c, s("2"), k.toString(), s("ListCost"), s("E2"));
     },
     [](Connection &c, const QVariant &, qint64 v) { saveRoomPricesAs(c, true, v, 9); },
     roomPricesState(true)},
    {"room class markup edited meanwhile",
     [](Connection &c) {
         addWard(c);
         return QVariant(s("A"));
     },
     wardVersion,
     [](Connection &c, const QVariant &k) { saveWardAs(c, k, wardVersion(c, k), "30"); },
     [](Connection &c, const QVariant &k, qint64 v) { saveWardAs(c, k, v, "40"); },
     [](Connection &c, const QVariant &k) {
         // Reads both mark-ups because saveWardAs writes both.
         return rows(c,
                     s("SELECT RoomRateMarkUp, HMORoomRateMarkUp FROM BUILD_FILE.TbCoRoomClass "
                       "WHERE RoomClassID = :k"),
                     k);
     }},
    {"card discount edited meanwhile",
     [](Connection &c) {
         // The first save passes -1, as there is no discount yet, and stores quantity 1; the later
         // saves use 5 and 6.
         saveDiscountAs(c, s("1"), -1, 1);
         return QVariant(s("1"));
     },
     discountVersion,
     [](Connection &c, const QVariant &k) { saveDiscountAs(c, k, discountVersion(c, k), 5); },
     [](Connection &c, const QVariant &k, qint64 v) { saveDiscountAs(c, k, v, 6); }, discountState},
    {"card discount added meanwhile", [](Connection &) { return QVariant(s("1")); },
     discountVersion,
     [](Connection &c, const QVariant &k) { saveDiscountAs(c, k, discountVersion(c, k), 5); },
     [](Connection &c, const QVariant &k, qint64 v) { saveDiscountAs(c, k, v, 6); }, discountState},
    // The price update applies what was proposed when its list was read: the item at the
    // location saved meanwhile refuses it.
    {"selling price update proposed before the item at location was saved",
     [](Connection &c) {
         // Sets the stored price to 0 so that applying the computed price changes something the
         // state can show.
         c.execute(s("UPDATE tbInvent SET SellingPriceOut = 0 WHERE LocationID = '2' AND "
                     "ItemID = '1'"));
         // The proposal is computed here, ahead of the other workstation's change, and stands for
         // the loading of the window. That is why this case's `load` returns a constant 0 and its
         // save ignores the version it is given.
         computeSellingPrices(c, PriceList::Regular, s("2"));
         return QVariant(s("1"));
     },
     [](Connection &, const QVariant &) { return qint64(0); },
     [](Connection &c, const QVariant &k) { saveStockRowAs(c, stockRowVersion(c, k), s("7")); },
     [](Connection &c, const QVariant &k, qint64) {
         // Applies the proposal for the one marked item. A false return is raised as an error, so
         // that an update without marked rows is not taken for a successful one.
         if (!updateSellingPrices(c, PriceList::Regular, false, {{s("2"), k.toString(), s("Y")}},
                                  s("E1"), priceUpdateSessionKey()))
             throw DbError(s("nothing was marked"));
     },
     [](Connection &c, const QVariant &k) {
         // The price shows whether the update was applied, the minimum stock level whether the
         // other workstation's save stands.
         return rows(c,
                     s("SELECT SellingPriceOut, MinStockLevel FROM tbInvent WHERE LocationID = "
                       "'2' AND ItemID = :k"),
                     k);
     }},
    {"price range bounds moved meanwhile", makePriceRange, rangeVersion,
     [](Connection &c, const QVariant &k) { moveRangeAs(c, k, rangeVersion(c, k), 200); },
     [](Connection &c, const QVariant &k, qint64 v) { moveRangeAs(c, k, v, 300); },
     [](Connection &c, const QVariant &k) {
         return rows(c, s("SELECT Min, Max FROM tbinvPriceRange WHERE PriceID = :k"), k);
     }},
};

// Supplies the two workstations as two connections to one test database. The login made by the
// base class belongs to the first of them.
class StaleEdits : public LoggedInTest, public ::testing::WithParamInterface<StaleCase>
{
protected:
    // The saves' own confirmations ("Item updated successfully.") are answered.
    RecordedMessages boxes;
    // The first workstation: the connection the test is logged in on.
    Connection &a() { return conn(); }
    // The second workstation. Its connection is opened on first use with the same database setting
    // and then kept, so that all its calls in one test come from the same workstation.
    Connection &b()
    {
        if (!m_b)
            m_b = Connection::open(db.setting());
        return *m_b;
    }

private:
    std::unique_ptr<Connection> m_b;
};

} // namespace

// Plays the conflict: the first workstation loads, the second changes the record, the first then
// saves with what it loaded. The save must be refused and must leave nothing behind.
TEST_P(StaleEdits, aSaveOfWhatWasLoadedBeforeAnotherWorkstationChangedItIsRefused)
{
    const StaleCase &c = GetParam();
    const QVariant key = c.make(a());
    const qint64 loaded = c.load(a(), key);
    c.changeElsewhere(b(), key);
    const QString changed = c.state(b(), key);
    // Counted after the change elsewhere, because that save may write log lines of its own; what
    // is left to compare is the refused save alone.
    const QVariant logLines = a().scalar(s("SELECT COUNT(*) FROM tbInvUserLog"));
    try {
        c.saveLoaded(a(), key, loaded);
        // FAIL leaves the test function at once, so the checks below run only after a refusal. An
        // exception of another kind is not caught here and fails the test as well.
        FAIL() << "the stale save went through";
    } catch (const StaleRecordError &e) {
        // Only the end of the message is compared, since its beginning names the record and
        // differs from case to case; StaleLocationNames checks such beginnings.
        EXPECT_TRUE(e.text().endsWith(
            s(" was changed at another workstation since you opened it. Reopen it and enter "
              "your changes again.")))
            << e.text().toStdString();
    }
    // A refusal thrown in the middle of a save must not leave its transaction open, or the reads
    // that follow would run inside it.
    EXPECT_EQ(a().transactionDepth(), 0);
    // Read on the first connection, which also shows that the other workstation's change was
    // committed and not merely visible to its own connection.
    EXPECT_EQ(c.state(a(), key), changed);
    EXPECT_EQ(a().scalar(s("SELECT COUNT(*) FROM tbInvUserLog")), logLines);
}

// The counterpart without a conflict: a save under the current version goes through, and the other
// workstation can then change what was saved.
TEST_P(StaleEdits, afterASaveTheOtherWorkstationWorksOnItsResult)
{
    const StaleCase &c = GetParam();
    const QVariant key = c.make(a());
    const QString before = c.state(a(), key);
    // The version is loaded right before the save, with nothing in between that could make it
    // stale.
    c.saveLoaded(a(), key, c.load(a(), key));
    const QString saved = c.state(b(), key);
    // Guards the case itself: a save that changes nothing in the state could not show, in the
    // first test, that it had been refused.
    EXPECT_NE(saved, before);
    // Succeeds because the change reads the version the save has just left; a save that stored one
    // version and handed out another would be caught here.
    EXPECT_NO_THROW(c.changeElsewhere(b(), key));
    EXPECT_NE(c.state(a(), key), saved);
}

// Runs each case through both tests. kCases has to be defined above this line, since objects in
// one source file are initialised from top to bottom and ValuesIn copies the table.
INSTANTIATE_TEST_SUITE_P(Kinds, StaleEdits, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StaleCase> &info) {
                             QString name = s(info.param.name);
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names: "item edited meanwhile" becomes item_edited_meanwhile.
                             name.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return name.toStdString();
                         });

namespace
{

// A master record's save at a workstation: the table it writes and the save, made on the
// workstation's connection; the activity log line holds `kLogged`.
const char *const kLogged = "LOGGED";

// Pairs a save with the table on which failCommitsWriting sets its trap. Each save must bring
// kLogged into the text that is logged, as logLines counts only the lines that contain it.
struct LoggedSave {
    const char *name;
    // Must be a table the save really inserts into or updates; with another one the trap would not
    // spring and the commit would succeed.
    const char *table;
    std::function<void(Connection &)> save;
};

// Adds a supplier without giving an ID, and returns what the save returns.
QString newSupplier(Connection &c)
{
    clsSupplier r;
    r.ActiveConnection = &c;
    r.SupplierName = s(kLogged);
    r.Status = s("A");
    return saveSupplier(r, true);
}

// Keeps the version that loadItem brought along, so unlike saveItemAs this save is up to date. It
// goes through saveItemMaster and not through the class's own Save.
void saveItemMasterAs(Connection &c)
{
    clsItemMaster r;
    r.ActiveConnection = &c;
    r.loadItem(s("1"));
    r.ItemName = s(kLogged);
    saveItemMaster(r, {});
}

// Covers adding and editing, since both have to write the log line in the same transaction as the
// record.
const LoggedSave kLoggedSaves[] = {
    {"supplier edited", "tbInvSupplier",
     [](Connection &c) { saveSupplierAs(c, s("1"), supplierVersion(c, s("1")), s(kLogged)); }},
    {"supplier added", "tbInvSupplier", [](Connection &c) { newSupplier(c); }},
    {"item edited", "tbInvMaster", saveItemMasterAs},
    {"item at location saved", "tbInvent",
     [](Connection &c) {
         // The log line names the location and the item: the location's name carries the mark.
         ItemLocation::LocationEntry e;
         e.itemCode = s("1");
         e.locationId = s("2");
         e.locationName = s(kLogged);
         e.markupIn = e.markupOut = s("20");
         e.priceIn = e.priceOut = s("1.5");
         e.averageCost = s("1.15");
         e.listCost = s("1.2");
         e.packing = s("1");
         e.minStock = s("4");
         e.maxStock = e.aveConsumption = e.floor = e.ceiling = e.adsStock = s("0");
         e.originalPriceIn = e.originalPriceOut = 1.5;
         // The current version, so that the save is not turned away as stale before it reaches the
         // commit.
         e.loadedVersion = stockRowVersion(c, {});
         // A refused entry is reported by the outcome and not by an exception. Raising it here
         // keeps the first test from going on as if the entry had been saved.
         if (ItemLocation::saveLocationEntry(c, e).result == ItemLocation::SaveOutcome::Refused)
             throw DbError(s("the item at the location was refused"));
     }},
    {"location edited", "tbInvLocation",
     [](Connection &c) { saveLocationAs(c, s("1"), locationVersion(c, s("1")), s(kLogged)); }},
    {"location added", "tbInvLocation",
     [](Connection &c) { saveLocationAs(c, {}, {}, s(kLogged)); }},
};

// Every transaction that wrote `table` fails when it commits, after all its statements ran.
void failCommitsWriting(Connection &c, const QString &table)
{
    // PostgreSQL gets a constraint trigger, deferred so that it fires at the commit and not at the
    // statement. The exception it raises there makes the commit itself fail.
    if (c.isPostgres()) {
        c.execute(s("CREATE OR REPLACE FUNCTION zz_refuse_commit() RETURNS trigger LANGUAGE "
                    "plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused at commit'; END $$"));
        // The table name is joined into the text because names cannot be bound as parameters. The
        // trigger fires per row, so a statement that touches no row does not spring it.
        c.execute(s("CREATE CONSTRAINT TRIGGER zz_refuse_commit AFTER INSERT OR UPDATE ON ") +
                  table +
                  s(" DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION "
                    "zz_refuse_commit()"));
        return;
    }
    // A deferred foreign key is checked at the commit.
    c.execute(s("CREATE TABLE zz_anchor (id INTEGER PRIMARY KEY)"));
    // The anchor table stays empty, so a row pointing to anchor 1 breaks the reference. Being
    // deferred, the breach is tolerated until the commit, which then fails. This needs foreign
    // keys enforced on the connection that saves, which SQLite does only when they are switched
    // on.
    c.execute(s("CREATE TABLE zz_dangling (anchor INTEGER REFERENCES zz_anchor (id) "
                "DEFERRABLE INITIALLY DEFERRED)"));
    // A SQLite trigger answers to one kind of event, so there is one for each. For tbInvSupplier
    // the first text starts CREATE TRIGGER zz_refuse_INSERT AFTER INSERT ON tbInvSupplier.
    for (const char *event : {"INSERT", "UPDATE"})
        c.execute(s("CREATE TRIGGER zz_refuse_%1 AFTER %1 ON %2 BEGIN INSERT INTO zz_dangling "
                    "VALUES (1); END")
                      .arg(QLatin1String(event), table));
}

// Separates the connection that saves from the login's connection that counts log lines. A log
// line written on the wrong one would be committed apart from the record, and this arrangement
// brings that to light.
class SaveLogs : public LoggedInTest, public ::testing::WithParamInterface<LoggedSave>
{
protected:
    void SetUp() override
    {
        // Has to come first: the login's connection and the database setting used below come from
        // the base class.
        LoggedInTest::SetUp();
        // The login's connection stays idle; the save runs on the workstation's own one. A log
        // line written through the login's would wait for that one's lock: not for long here.
        conn().setCommandTimeout(3);
        m_own = Connection::open(db.setting());
    }
    Connection &own() { return *m_own; }
    // Counts on the login's connection and not on the saving one, so that only lines that were
    // committed are seen.
    qint64 logLines()
    {
        // In "%%1%" the middle %1 is the placeholder and the outer signs stay, which gives the
        // pattern %LOGGED%.
        return conn()
            .scalar(s("SELECT COUNT(*) FROM tbInvUserLog WHERE Remarks LIKE :mark"),
                    {{s("mark"), s("%%1%").arg(s(kLogged))}})
            .toLongLong();
    }

    // The saves' own confirmations are answered.
    RecordedMessages boxes;

private:
    std::unique_ptr<Connection> m_own;
};

} // namespace

// Shows that the save does log, without which the test of the failing commit would pass for a save
// that never logs at all.
TEST_P(SaveLogs, aCommittedSaveHasItsLogLine)
{
    ASSERT_NO_THROW(GetParam().save(own()));
    EXPECT_EQ(own().transactionDepth(), 0);
    // At least one, since a save may log more than one line holding the mark.
    EXPECT_GE(logLines(), 1);
}

// The failure comes after all of the save's statements have run. A log line written in the save's
// transaction disappears with it, while one written on another connection would remain and be
// counted.
TEST_P(SaveLogs, aSaveThatFailsAtItsCommitLeavesNoLogLine)
{
    // The trap is set on the login's connection before the save starts, so the saving connection
    // finds it in place.
    failCommitsWriting(conn(), s(GetParam().table));
    EXPECT_ANY_THROW(GetParam().save(own()));
    // Even when the commit itself fails, the transaction has to be closed, or the workstation's
    // next work would run inside it.
    EXPECT_EQ(own().transactionDepth(), 0);
    EXPECT_EQ(logLines(), 0);
}

// Names the tests as the suite above does; the names in kLoggedSaves must be unique and free of
// punctuation for the same reason.
INSTANTIATE_TEST_SUITE_P(Saves, SaveLogs, ::testing::ValuesIn(kLoggedSaves),
                         [](const ::testing::TestParamInfo<LoggedSave> &info) {
                             QString name = s(info.param.name);
                             name.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return name.toStdString();
                         });

namespace
{

// Needs the recorded messages because the first save in the test succeeds and may ask for a
// confirmation.
class StaleLocationNames : public LoggedInTest
{
protected:
    RecordedMessages boxes;
};

} // namespace

// A refusal names a location as the user knows it, by its name (a location without one by its
// code), whatever the record kept at that location.
TEST_F(StaleLocationNames, ARefusalNamesTheLocationByItsName)
{
    // A location without a name, for the cases in which the message has to fall back on the code.
    conn().execute(s("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('77', NULL)"));
    const QString refused = s(" was changed at another workstation since you opened it. Reopen "
                              "it and enter your changes again.");
    // Runs a save and returns the text of its refusal, or "saved" when none came, so that a
    // missing refusal shows up as a plain difference of texts. Other exceptions pass through and
    // fail the test.
    const auto refusal = [&](const std::function<void()> &save) {
        try {
            save();
        } catch (const StaleRecordError &e) {
            return e.text();
        }
        return s("saved");
    };

    // The location entry of item 1 saved from what was loaded before another save.
    const qint64 loaded = stockRowVersion(conn(), {});
    // The first save uses the loaded version and moves it on; the second repeats the same version
    // and is therefore the stale one.
    saveStockRowAs(conn(), loaded, s("7"));
    EXPECT_EQ(refusal([&] { saveStockRowAs(conn(), loaded, s("9")); }),
              s("Item 1 at MAIN PHARMACY") + refused);

    const struct {
        rowversion::Record record;
        // Tells a set of rows versioned together, such as a child item list or a price list, from
        // a single record. The two are claimed by different functions.
        bool set;
        const char *name;
    } cases[] = {
        {recordversions::itemAtLocation(s("2"), s("1")), false, "Item 1 at MAIN PHARMACY"},
        {recordversions::itemAtLocation(s("77"), s("1")), false, "Item 1 at location 77"},
        {recordversions::location(s("2")), false, "Location MAIN PHARMACY"},
        {recordversions::location(s("77")), false, "Location 77"},
        {recordversions::childItems(s("2"), s("1")), true,
         "Child item list of item 1 at MAIN PHARMACY"},
        {recordversions::roomClassPrices(true, s("2"), s("1")), true,
         "HMO room-class price list of item 1 at MAIN PHARMACY"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(refusal([&] {
                      // Each claim runs in a transaction of its own, which is never committed
                      // here: the refusal leaves the lambda by exception and the transaction
                      // object ends with it.
                      Transaction tx(conn());
                      // 12345 stands for a version that none of these records has, so both kinds
                      // of claim must be refused, including the one for item 1 at location 77, for
                      // which this test stores no stock row.
                      if (c.set)
                          rowversion::claimSet(conn(), c.record, 12345);
                      else
                          rowversion::claim(conn(), c.record, 12345);
                  }),
                  QLatin1String(c.name) + refused);
        // Checked after each case, so that a transaction left open by one refusal is noticed
        // before the next case starts.
        EXPECT_EQ(conn().transactionDepth(), 0);
    }
}
