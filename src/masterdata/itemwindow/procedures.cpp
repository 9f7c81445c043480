/*
 * Carries a price change from the item master to the item's rows in tbInvent. One function records
 * the change in tbInvChangePrice, one row for each location; the other writes the new mark-ups and
 * prices into the location rows themselves. Both take the same PriceChangeFromMaster, and the
 * registration at the end builds that struct from a procedure call's parameters, so calls by
 * procedure name run the same code as C++ callers.
 */
#include "masterdata/itemwindow/procedures.h"

#include "masterdata/items/clsitemmaster.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"

void priceChangeFromMasterSaveChange(Connection &conn, const PriceChangeFromMaster &change,
                                     const QDateTime &when, const QString &userId)
{
    // ListCost is read from tbInvMaster, not from the change, so a new list cost must already be
    // saved there to be recorded. The rows come from tbInvent: an item with no location row writes
    // nothing, and no error is raised.
    conn.execute(
        QStringLiteral(
            "INSERT INTO tbInvChangePrice (ItemID, LocationID, ListCost, Packing, AverageCost, "
            "Markup_Out, Markup_In, NewPriceIn, NewPriceOut, UserID, TransDate) "
            "SELECT e.ItemID, e.LocationID, m.ListCost, :packing, :avg, :mout, :min, :pin, "
            ":pout, :user, :when FROM tbInvent e JOIN tbInvMaster m ON m.ItemID = e.ItemID "
            "WHERE e.ItemID = :id"),
        {{QStringLiteral("id"), change.ItemID},
         {QStringLiteral("packing"), change.Packing},
         {QStringLiteral("avg"), change.AverageCost},
         {QStringLiteral("mout"), change.MarkupOut},
         {QStringLiteral("min"), change.MarkupIn},
         {QStringLiteral("pin"), change.SellingPriceIn},
         {QStringLiteral("pout"), change.SellingPriceOut},
         {QStringLiteral("user"), userId},
         {QStringLiteral("when"), when}});
}

void priceChangeFromMaster(Connection &conn, const PriceChangeFromMaster &change)
{
    // Mark-ups and prices are written in any case; only the average is conditional. With 10 stored
    // and 12 given, the row keeps 10 if :held is 1 or a tbHospitalInfo row has IsCanConvert set,
    // else it takes 12. A location with no tbInvLocation row, or with a NULL ExcludePriceUpdate,
    // is not excluded and is updated. RowVersion goes up so that a reader comparing it sees the
    // row has changed.
    conn.execute(
        QStringLiteral(
            "UPDATE tbInvent SET Markup_Out = :mout, Markup_In = :min, SellingPriceOut = :pout, "
            "SellingPriceIn = :pin, AverageCost = CASE WHEN :held <> 0 OR EXISTS (SELECT 1 "
            "FROM tbHospitalInfo h WHERE h.IsCanConvert <> 0) THEN AverageCost ELSE :avg END, "
            "RowVersion = RowVersion + 1 WHERE "
            "ItemID = :id AND NOT EXISTS "
            "(SELECT 1 FROM tbInvLocation l WHERE l.LocationID = tbInvent.LocationID "
            "AND l.ExcludePriceUpdate = 1)"),
        {{QStringLiteral("id"), change.ItemID},
         {QStringLiteral("mout"), change.MarkupOut},
         {QStringLiteral("min"), change.MarkupIn},
         {QStringLiteral("pout"), change.SellingPriceOut},
         {QStringLiteral("pin"), change.SellingPriceIn},
         {QStringLiteral("avg"), change.AverageCost},
         {QStringLiteral("held"), clsItemMaster::isHeld(conn, change.ItemID) ? 1 : 0}});
}

void registerItemWindowProcedures()
{
    const QStringList priceParams{
        QStringLiteral("@ItemID"),          QStringLiteral("@MarkupOut"),
        QStringLiteral("@MarkupIn"),        QStringLiteral("@Packing"),
        QStringLiteral("@SellingPriceOut"), QStringLiteral("@SellingPriceIn"),
        QStringLiteral("@AverageCost")};
    // The names read here must match those in priceParams. A value that does not convert becomes
    // 0, so a NULL @Packing gives 0 and not the struct's default of 1.
    const auto change = [](const ProcedureCall &call) {
        PriceChangeFromMaster c;
        c.ItemID = call.text(QStringLiteral("@ItemID")).trimmed();
        c.MarkupOut = call.input(QStringLiteral("@MarkupOut")).toDouble();
        c.MarkupIn = call.input(QStringLiteral("@MarkupIn")).toDouble();
        c.Packing = call.input(QStringLiteral("@Packing")).toLongLong();
        c.SellingPriceOut = call.input(QStringLiteral("@SellingPriceOut")).toDouble();
        c.SellingPriceIn = call.input(QStringLiteral("@SellingPriceIn")).toDouble();
        c.AverageCost = call.input(QStringLiteral("@AverageCost")).toDouble();
        return c;
    };
    // The handlers capture the converter by copy, because they are called after this function has
    // returned and its locals are gone.
    ProcedureRegistry::add(
        QStringLiteral("Inv_PriceChangeFromMaster_SaveChange"),
        priceParams + QStringList{QStringLiteral("@TransDate"), QStringLiteral("@UserID")},
        [change](ProcedureCall &call) {
            priceChangeFromMasterSaveChange(call.conn, change(call),
                                            call.input(QStringLiteral("@TransDate")).toDateTime(),
                                            call.text(QStringLiteral("@UserID")));
            return Recordset();
        });
    ProcedureRegistry::add(QStringLiteral("Inv_PriceChangeFromMaster"), priceParams,
                           [change](ProcedureCall &call) {
                               priceChangeFromMaster(call.conn, change(call));
                               return Recordset();
                           });
}
