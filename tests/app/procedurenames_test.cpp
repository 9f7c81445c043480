/*
 * Scans the C++ sources and the report files as plain text for words shaped like procedure names
 * and checks each one against ProcedureRegistry. The scan gives a map from name to the places it
 * was seen, one for sources and one for reports, so a failure can say where to look. Registration
 * has to run before the lookups, because the registry is what the names are compared with.
 */
#include "adjustments/adjustmentsave.h"
#include "admin/procedures.h"
#include "inventoryreports/procedures.h"
#include "kits/procedures.h"
#include "masterdata/itemlocation/procedures.h"
#include "orderlines/procedures.h"
#include "payables/procedures.h"
#include "planning/procedures.h"
#include "platform/db/procedures.h"
#include "poregister/procedures.h"
#include "purchasereports/procedures.h"
#include "purchasing/procedures.h"
#include "receiving/procedures.h"
#include "pricing/procedures.h"
#include "reorder/procedures.h"
#include "requisitions/procedures.h"
#include "stock/card/ledgerprocedures.h"
#include "stock/cardwindows/procedures.h"
#include "transfers/procedures.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace
{

// Where each procedure name appears in the files under `folder` whose names match `filters`:
// "file:line" by name.
QMultiMap<QString, QString> procedureNames(const QString &folder, const QStringList &filters)
{
    // The match is case-sensitive and covers whole words: "sp_Inv_checkForOrder(" gives the name
    // without the parenthesis, while "my_sp_x" gives nothing, since an underscore is a word
    // character and leaves no boundary before "sp". Comments and string literals are searched like
    // code, so a name mentioned only in a comment must be registered too.
    static const QRegularExpression name(QStringLiteral("\\b(?:sp|fn|Pharma)_[A-Za-z0-9_]+\\b"));
    QMultiMap<QString, QString> found;
    QDirIterator files(folder, filters, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            // A non-fatal failure: the test fails, but the remaining files are still scanned.
            ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
            continue;
        }
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            // One line can name several procedures, and each occurrence gets its own entry.
            for (const QRegularExpressionMatch &m : name.globalMatch(lines[i]))
                found.insert(m.captured(0),
                             file.fileName() + QLatin1Char(':') + QString::number(i + 1));
        }
    }
    return found;
}

} // namespace

// A procedure that the program's code or a report file names but nobody registered fails only
// when that window or report runs; here it fails at once.
TEST(ProcedureNamesTest, EveryProcedureTheSourcesAndReportFilesNameIsRegistered)
{
    // The subsystems past the test main's own.
    registerItemLocationProcedures();
    // A subsystem that neither this list nor the test main registers has its names reported below
    // as unregistered.
    registerPlanningProcedures();
    registerAdminProcedures();
    registerStockLedgerProcedures();
    registerStockCardWindowProcedures();
    registerRequisitionProcedures();
    registerTransfersProcedures();
    registerInventoryReportsProcedures();
    registerPricingProcedures();
    registerReorderProcedures();
    registerOrderLinesProcedures();
    registerPurchasingProcedures();
    registerPORegisterProcedures();
    registerKitsProcedures();
    registerReceivingProcedures();
    registerAdjustmentProcedures();
    registerPurchaseReportsProcedures();
    registerPayablesProcedures();
    const QString root = QStringLiteral(ZEV_SOURCE_DIR);
    const QMultiMap<QString, QString> inSources = procedureNames(
        root + QStringLiteral("/src"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")});
    const QMultiMap<QString, QString> inReports =
        procedureNames(root + QStringLiteral("/reports"), {QStringLiteral("*.rpt")});
    // The alerts' report files name their procedures; finding none means the scan looked in
    // the wrong place.
    ASSERT_TRUE(inSources.contains(QStringLiteral("sp_Inv_checkForOrder")));
    ASSERT_TRUE(inReports.contains(QStringLiteral("sp_Inv_checkForOrder")));

    QStringList unregistered;
    for (const QMultiMap<QString, QString> *names : {&inSources, &inReports}) {
        // Each name is looked up once per map, with all its places joined in one message; a
        // missing name found in both maps gives two messages.
        for (const QString &procedure : names->uniqueKeys()) {
            if (!ProcedureRegistry::exists(procedure))
                unregistered << procedure + QStringLiteral(" (") +
                                    names->values(procedure).join(QStringLiteral(", ")) +
                                    QLatin1Char(')');
        }
    }
    // Checked after both loops, so one run lists all the missing names.
    EXPECT_TRUE(unregistered.isEmpty()) << unregistered.join(QLatin1Char('\n')).toStdString();
}
