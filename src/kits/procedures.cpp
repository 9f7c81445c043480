/*
 * Makes the kit and item conversion functions callable by procedure name. Each entry pairs a name
 * and its parameter names with a lambda that reads the arguments from the call, converts them,
 * runs the function on the call's connection and returns its rows, or an empty recordset when it
 * only writes. Failures reach the caller as exceptions.
 */
#include "kits/procedures.h"

#include "kits/conversion.h"
#include "kits/kits.h"
#include "platform/base/apperror.h"
#include "platform/db/procedures.h"

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

} // namespace

// The registry must be filled by this call before a procedure can be run by name. A parameter name
// has to match the text its lambda asks for, as nothing ties the two together at compile time.
void registerKitsProcedures()
{
    // Each runs on the caller's connection, inside the caller's transaction when there is one.
    ProcedureRegistry::add(s("sp_Inv_LoadKitItems"), {s("KitID"), s("Inactive")},
                           [](ProcedureCall &c) {
                               // Only the number 1 asks for the inactive components; a missing
                               // argument counts as 0 and gives the active ones.
                               return sp_Inv_LoadKitItems(c.conn, c.text(s("KitID")),
                                                          c.input(s("Inactive"), 0).toInt() == 1);
                           });
    ProcedureRegistry::add(
        s("sp_Inv_SearchKitItem"), {s("ItemID"), s("KitID")}, [](ProcedureCall &c) {
            return sp_Inv_SearchKitItem(c.conn, c.text(s("ItemID")), c.text(s("KitID")));
        });
    ProcedureRegistry::add(
        s("sp_Inv_SaveKit"),
        {s("KitID"), s("ItemID"), s("Status"), s("Quantity"), s("ListCost"), s("ForRetail")},
        [](ProcedureCall &c) {
            // No loaded version is passed, so a save by name is not compared with what the caller
            // saw earlier. Missing numbers count as 0, which makes the component active.
            sp_Inv_SaveKit(c.conn, c.text(s("KitID")), c.text(s("ItemID")),
                           c.input(s("Status"), 0).toInt(), c.input(s("Quantity"), 0).toDouble(),
                           c.input(s("ListCost"), 0).toDouble(), c.text(s("ForRetail")));
            return Recordset();
        });
    ProcedureRegistry::add(
        s("sp_inv_AssembleKit"), {s("LocationID"), s("KitID"), s("Quantity"), s("UserID")},
        [](ProcedureCall &c) {
            // The arguments are kept in variables because the refusal message names them again.
            // The count in that message is read afresh after the refusal and without locks, so it
            // can differ from the one that refused; a kit with no active component is reported as
            // 0.
            const QString location = c.text(s("LocationID"));
            const QString kit = c.text(s("KitID")).trimmed();
            // A missing quantity becomes 0, which the assembly refuses, so it ends in the error
            // below.
            const double quantity = c.input(s("Quantity"), 0).toDouble();
            // A caller by name reads nothing back: a refusal is an error, or it would pass for
            // an assembly.
            if (!sp_inv_AssembleKit(c.conn, location, kit, quantity, c.text(s("UserID"))))
                throw AppError(
                    AppError::ErrorBase, s("sp_inv_AssembleKit"),
                    s("Cannot assemble %1 kits of kit %2 at location %3: the stock "
                      "there allows %4.")
                        .arg(QString::number(quantity), kit, location,
                             QString::number(maxBuildableKits(c.conn, kit, location).value_or(0))));
            return Recordset();
        });
    ProcedureRegistry::add(s("sp_Inv_Update_ItemToItemWithdrawal"),
                           {s("SourceItem"), s("ReceivingItem"), s("LocationID"), s("Reference"),
                            s("TransDate"), s("QtyTransferred"), s("QtyReceived"),
                            s("AveCostSource"), s("AveCostRec"), s("UserID")},
                           [](ProcedureCall &c) {
                               // The arguments are gathered into one conversion request, which
                               // carries the goods given up and the goods received with a quantity
                               // for each.
                               ItemConversion ic;
                               ic.SourceItemID = c.text(s("SourceItem"));
                               ic.TargetItemID = c.text(s("ReceivingItem"));
                               ic.LocationID = c.text(s("LocationID"));
                               ic.Reference = c.text(s("Reference"));
                               // The date has no fallback here, unlike the quantities, which
                               // become 0 when missing.
                               ic.TransDate = c.input(s("TransDate")).toDateTime();
                               ic.QtyTransferred = c.input(s("QtyTransferred"), 0).toDouble();
                               ic.QtyReceived = c.input(s("QtyReceived"), 0).toDouble();
                               // The costs a caller passes are not taken: the goods
                               // leave at what the location holds them at.
                               ic.UserID = c.text(s("UserID"));
                               sp_Inv_Update_ItemToItemWithdrawal(c.conn, ic);
                               return Recordset();
                           });
}
