#include "pricing/procedures.h"

#include "platform/db/procedures.h"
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
}
