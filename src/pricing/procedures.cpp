#include "pricing/procedures.h"

#include "platform/db/procedures.h"
#include "pricing/locationprices.h"
#include "pricing/socializedpricing.h"

void registerPricingProcedures()
{
    // Runs on the caller's connection, so inside the caller's transaction when there is one.
    ProcedureRegistry::add(QStringLiteral("SocializedBatchUpdateSellingPrices"),
                           {QStringLiteral("Scope"), QStringLiteral("RecordNumber"),
                            QStringLiteral("ItemID"), QStringLiteral("PriceTableKind")},
                           [](ProcedureCall &call) {
                               SocializedBatchUpdateSellingPrices(
                                   call.conn,
                                   qint16(call.input(QStringLiteral("Scope"), 0).toInt()),
                                   call.input(QStringLiteral("RecordNumber"), 0).toDouble(),
                                   call.text(QStringLiteral("ItemID")),
                                   call.input(QStringLiteral("PriceTableKind"), 0).toInt());
                               return Recordset();
                           });

    // The price lists' procedures, one set per list; record and apply take the marks this
    // program's connection wrote.
    const QString loc = QStringLiteral("LocationID");
    for (const PriceList list : {PriceList::Regular, PriceList::HMO, PriceList::VA}) {
        const QString sfx = list == PriceList::HMO  ? QStringLiteral("_HMO")
                            : list == PriceList::VA ? QStringLiteral("_VA")
                                                    : QString();
        QStringList computeArgs{loc};
        if (list != PriceList::Regular)
            computeArgs << QStringLiteral("PatientCode");
        ProcedureRegistry::add(QStringLiteral("sp_Inv_ComputeSellingPrice") + sfx, computeArgs,
                               [list, loc](ProcedureCall &call) {
                                   computeSellingPrices(call.conn, list, call.text(loc));
                                   return Recordset();
                               });
        for (const bool in : {true, false}) {
            const QString side = in ? QStringLiteral("In") : QStringLiteral("Out");
            const QString SIDE = side.toUpper();
            ProcedureRegistry::add(QStringLiteral("sp_Inv_LoadSellingPrice") + side + sfx, {loc},
                                   [list, in, loc](ProcedureCall &call) {
                                       return loadSellingPrices(call.conn, list, in,
                                                                call.text(loc));
                                   });
            if (list != PriceList::Regular)
                // The proposals stay in tbInvProposedPrice; nothing is left to dump.
                ProcedureRegistry::add(QStringLiteral("sp_Inv_DumpSellingPrice") + SIDE + sfx,
                                       {loc}, [](ProcedureCall &) { return Recordset(); });
            ProcedureRegistry::add(QStringLiteral("sp_inv_InsertTotbIUnvChangePrice_") + SIDE + sfx,
                                   {QStringLiteral("UserID")}, [list, in](ProcedureCall &call) {
                                       recordPriceChanges(call.conn, list, in,
                                                          call.text(QStringLiteral("UserID")),
                                                          priceUpdateSessionKey());
                                       return Recordset();
                                   });
            ProcedureRegistry::add(QStringLiteral("sp_Inv_UpdatePriceIntbInvent_") + SIDE + sfx, {},
                                   [list, in](ProcedureCall &call) {
                                       applyPriceChanges(call.conn, list, in,
                                                         priceUpdateSessionKey());
                                       return Recordset();
                                   });
        }
    }
}
