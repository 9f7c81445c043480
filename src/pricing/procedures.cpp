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

    // The price lists' procedures; record and apply take the marks this program's connection
    // wrote. Names are written out whole so that a search finds each one.
    const QString loc = QStringLiteral("LocationID");
    const QStringList withPatient{loc, QStringLiteral("PatientCode")};
    const auto compute = [&](const char *name, PriceList list, const QStringList &args) {
        ProcedureRegistry::add(QLatin1String(name), args, [list, loc](ProcedureCall &call) {
            computeSellingPrices(call.conn, list, call.text(loc));
            return Recordset();
        });
    };
    compute("sp_Inv_ComputeSellingPrice", PriceList::Regular, {loc});
    compute("sp_Inv_ComputeSellingPrice_HMO", PriceList::HMO, withPatient);
    compute("sp_Inv_ComputeSellingPrice_VA", PriceList::VA, withPatient);

    struct Side {
        PriceList list;
        bool in;
        const char *load, *dump, *record, *apply;
    };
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
    for (const Side &s : sides) {
        const PriceList list = s.list;
        const bool in = s.in;
        ProcedureRegistry::add(QLatin1String(s.load), {loc}, [list, in, loc](ProcedureCall &call) {
            return loadSellingPrices(call.conn, list, in, call.text(loc));
        });
        if (s.dump)
            // The proposals stay in tbInvProposedPrice; nothing is left to dump.
            ProcedureRegistry::add(QLatin1String(s.dump), {loc},
                                   [](ProcedureCall &) { return Recordset(); });
        ProcedureRegistry::add(
            QLatin1String(s.record), {QStringLiteral("UserID")}, [list, in](ProcedureCall &call) {
                recordPriceChanges(call.conn, list, in, call.text(QStringLiteral("UserID")),
                                   priceUpdateSessionKey());
                return Recordset();
            });
        ProcedureRegistry::add(QLatin1String(s.apply), {}, [list, in](ProcedureCall &call) {
            applyPriceChanges(call.conn, list, in, priceUpdateSessionKey());
            return Recordset();
        });
    }
}
