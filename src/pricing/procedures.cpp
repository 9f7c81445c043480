/*
 * Makes the selling-price functions callable by procedure name through the procedure registry.
 * Each handler takes its named arguments out of the ProcedureCall and passes them, with the call's
 * own connection, to a pricing function or a query. Handlers that read return the rows, and
 * handlers that write return an empty Recordset. The price-list handlers split one job into
 * separate calls, computing, loading, recording and applying, which share no C++ state: what links
 * them is the database and, for record and apply, the session key.
 */
#include "pricing/procedures.h"

#include "platform/db/procedures.h"
#include "pricing/discountcards.h"
#include "pricing/locationprices.h"
#include "pricing/pricelists.h"
#include "pricing/pricetables.h"
#include "pricing/socializedpricing.h"
#include "reporting/engine/worktables.h"

// Only stores handlers, so it needs no connection, but it must run before the first call by name.
// The handlers outlive this function, so whatever they use from it has to be captured by value.
void registerPricingProcedures()
{
    // Runs on the caller's connection, so inside the caller's transaction when there is one.
    ProcedureRegistry::add(QStringLiteral("SocializedBatchUpdateSellingPrices"),
                           {QStringLiteral("Scope"), QStringLiteral("RecordNumber"),
                            QStringLiteral("ItemID"), QStringLiteral("PriceTableKind")},
                           [](ProcedureCall &call) {
                               // An argument that was not given counts as 0, and so does text that
                               // is not a number. Scope is narrowed to 16 bits, so it must stay
                               // within 32767: 65537 would arrive as 1.
                               SocializedBatchUpdateSellingPrices(
                                   call.conn,
                                   qint16(call.input(QStringLiteral("Scope"), 0).toInt()),
                                   call.input(QStringLiteral("RecordNumber"), 0).toDouble(),
                                   call.text(QStringLiteral("ItemID")),
                                   call.input(QStringLiteral("PriceTableKind"), 0).toInt());
                               // A handler has to return a Recordset, so one that only writes
                               // gives back an empty one.
                               return Recordset();
                           });

    // The price lists' procedures; record and apply take the marks this program's connection
    // wrote. Names are written out whole so that a search finds each one.
    const QString loc = QStringLiteral("LocationID");
    // PatientCode is declared for the HMO and VA computations, but their shared handler reads only
    // the location, so the proposals come out the same whichever patient is passed.
    const QStringList withPatient{loc, QStringLiteral("PatientCode")};
    // The outer lambda may capture by reference because it is used only within this function. The
    // inner one is kept by the registry, so it copies the list and the argument name; references
    // would dangle once registration returns.
    const auto compute = [&](const char *name, PriceList list, const QStringList &args) {
        ProcedureRegistry::add(QLatin1String(name), args, [list, loc](ProcedureCall &call) {
            computeSellingPrices(call.conn, list, call.text(loc));
            return Recordset();
        });
    };
    compute("sp_Inv_ComputeSellingPrice", PriceList::Regular, {loc});
    compute("sp_Inv_ComputeSellingPrice_HMO", PriceList::HMO, withPatient);
    compute("sp_Inv_ComputeSellingPrice_VA", PriceList::VA, withPatient);

    // One price list in one direction, with the procedure names that serve it. A null dump means
    // that the list has no such procedure.
    struct Side {
        PriceList list;
        bool in;
        const char *load, *dump, *record, *apply;
    };
    // Casing and suffixes vary from column to column, so no name can be built from another. The
    // two Regular rows register three procedures each and the four others four each, 22 in all.
    const Side sides[] = {
        {PriceList::Regular, true, "sp_Inv_LoadSellingPriceIn", nullptr,
         "sp_inv_InsertTotbIUnvChangePrice_IN", "sp_Inv_UpdatePriceIntbInvent_IN"},
        {PriceList::Regular, false, "sp_Inv_LoadSellingPriceOut", nullptr,
         "sp_inv_InsertTotbIUnvChangePrice_OUT", "sp_Inv_UpdatePriceIntbInvent_OUT"},
        {PriceList::HMO, true, "sp_Inv_LoadSellingPriceIn_HMO", "sp_Inv_DumpSellingPriceIN_HMO",
         "sp_inv_InsertTotbIUnvChangePrice_IN_HMO", "sp_Inv_UpdatePriceIntbInvent_IN_HMO"},
        {PriceList::HMO, false, "sp_Inv_LoadSellingPriceOut_HMO", "sp_Inv_DumpSellingPriceOUT_HMO",
         "sp_inv_InsertTotbIUnvChangePrice_OUT_HMO", "sp_Inv_UpdatePriceIntbInvent_OUT_HMO"},
        {PriceList::VA, true, "sp_Inv_LoadSellingPriceIn_VA", "sp_Inv_DumpSellingPriceIN_VA",
         "sp_inv_InsertTotbIUnvChangePrice_IN_VA", "sp_Inv_UpdatePriceIntbInvent_IN_VA"},
        {PriceList::VA, false, "sp_Inv_LoadSellingPriceOut_VA", "sp_Inv_DumpSellingPriceOUT_VA",
         "sp_inv_InsertTotbIUnvChangePrice_OUT_VA", "sp_Inv_UpdatePriceIntbInvent_OUT_VA"},
    };
    // The list and direction are copied out of the row because the handlers run long after this
    // array is gone.
    for (const Side &s : sides) {
        const PriceList list = s.list;
        const bool in = s.in;
        ProcedureRegistry::add(QLatin1String(s.load), {loc}, [list, in, loc](ProcedureCall &call) {
            return loadSellingPrices(call.conn, list, in, call.text(loc));
        });
        // The name stays registered so that a caller that still runs this step finds it and gets
        // an empty result. Without the test, the Regular rows' null pointer would become an empty
        // procedure name.
        if (s.dump)
            // The proposals stay in tbInvProposedPrice; nothing is left to dump.
            ProcedureRegistry::add(QLatin1String(s.dump), {loc},
                                   [](ProcedureCall &) { return Recordset(); });
        ProcedureRegistry::add(
            QLatin1String(s.record), {QStringLiteral("UserID")}, [list, in](ProcedureCall &call) {
                // The session key is fetched when the procedure runs, not at registration. Apply
                // fetches it the same way, so both work on the same marks only when they run under
                // the same key.
                recordPriceChanges(call.conn, list, in, call.text(QStringLiteral("UserID")),
                                   priceUpdateSessionKey());
                return Recordset();
            });
        ProcedureRegistry::add(QLatin1String(s.apply), {}, [list, in](ProcedureCall &call) {
            applyPriceChanges(call.conn, list, in, priceUpdateSessionKey());
            return Recordset();
        });
    }

    // One string both declares the argument and reads it, so the two cannot drift apart.
    const QString item = QStringLiteral("ItemID");
    ProcedureRegistry::add(QStringLiteral("sp_Inv_ListCost"), {item}, [item](ProcedureCall &call) {
        return listCost(call.conn, call.text(item));
    });

    const QString card = QStringLiteral("CardType");
    ProcedureRegistry::add(QStringLiteral("sp_Inv_LoadDiscountedItems"),
                           {card, QStringLiteral("ShowInactive")}, [card](ProcedureCall &call) {
                               // Only the value 1 shows inactive items; a missing argument, 0, 2
                               // or -1 leaves them out.
                               return loadDiscountedItems(
                                   call.conn, call.text(card),
                                   call.input(QStringLiteral("ShowInactive"), 0).toInt() == 1);
                           });
    ProcedureRegistry::add(QStringLiteral("sp_Inv_SearchDiscountedItem"), {item, card},
                           [item, card](ProcedureCall &call) {
                               // Item comes before card here. Both are text, so swapping them
                               // would still compile and would search for the wrong thing.
                               return searchDiscountedItem(call.conn, call.text(item),
                                                           call.text(card));
                           });
    ProcedureRegistry::add(QStringLiteral("sp_Inv_SaveDiscountedItems"),
                           {card, item, QStringLiteral("TimePeriod"), QStringLiteral("FDiscount"),
                            QStringLiteral("SDiscount"), QStringLiteral("ItemStatus"),
                            QStringLiteral("Quantity"), QStringLiteral("FixedPrice")},
                           [card, item](ProcedureCall &call) {
                               const auto number = [&](const char *name) {
                                   return call.input(QLatin1String(name), 0).toDouble();
                               };
                               // The values fill the record by position, so their order must
                               // follow its fields; two swapped numbers would compile unnoticed.
                               // ItemStatus is read as a double and needs the explicit cast, since
                               // braces refuse a narrowing conversion; a fraction is cut off, 1.9
                               // giving 1.
                               saveDiscountedItem(call.conn,
                                                  {call.text(card), call.text(item),
                                                   number("TimePeriod"), number("FDiscount"),
                                                   number("SDiscount"), int(number("ItemStatus")),
                                                   number("Quantity"), number("FixedPrice")});
                               return Recordset();
                           });

    // The report files' rows: this session's price list, by classification ("C") or by name;
    // and the price changes saved from the item master in a period, for one item or, with an
    // empty code, for all.
    ProcedureRegistry::add(QStringLiteral("sp_Inv_RptPriceList"), {QStringLiteral("@Order")},
                           [](ProcedureCall &call) {
                               // The key is that of the reports, not the one used for price
                               // updates, and it too is read at the time of the call.
                               return priceListRows(call.conn, call.text(QStringLiteral("@Order")),
                                                    reportSessionKey());
                           });
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_RptPriceChangeFromMaster"),
        {QStringLiteral("@ItemID"), QStringLiteral("@StartDate"), QStringLiteral("@EndDate")},
        [](ProcedureCall &call) {
            // Trimming makes a code of blanks count as empty, which selects every item.
            const QString code = call.text(QStringLiteral("@ItemID")).trimmed();
            // The end date is included whole by stopping before the next midnight: for 1 to 31
            // March the rows run from 1 March 00:00 up to, but not including, 1 April 00:00, so a
            // change at 23:59 on the 31st is listed. The left joins keep changes whose item or
            // location no longer has a master row, showing an empty name or the location's code
            // instead.
            return call.conn.query(
                QStringLiteral(
                    "SELECT c.ItemID, COALESCE(m.ItemName, '') AS ItemName, COALESCE(l.Location, "
                    "c.LocationID) AS Location, c.TransDate, c.AverageCost, c.Packing, "
                    "c.Markup_In, c.Markup_Out, c.NewPriceIn, c.NewPriceOut, c.UserID FROM "
                    "tbInvChangePrice c LEFT JOIN tbInvMaster m ON m.ItemID = c.ItemID LEFT JOIN "
                    "tbInvLocation l ON l.LocationID = c.LocationID WHERE c.PriceKind = 1 AND "
                    "(:item = '' OR c.ItemID = :item) AND c.TransDate >= :start AND "
                    "c.TransDate < :until ORDER BY m.ItemName, c.ItemID, c.TransDate, "
                    "l.Location"),
                {{QStringLiteral("item"), code},
                 {QStringLiteral("start"),
                  QDateTime(call.input(QStringLiteral("@StartDate")).toDate(), QTime(0, 0))},
                 {QStringLiteral("until"),
                  QDateTime(call.input(QStringLiteral("@EndDate")).toDate().addDays(1),
                            QTime(0, 0))}});
        });
}
