/*
 * Saves an item together with what hangs on its master row, as one unit that commits whole or not
 * at all. saveItemMaster locks the item's location rows, lets the record write itself, and uses
 * the resulting code for the discount, location prices, audit copy and log lines. copyItemToLog
 * runs after the other item writes, so the copy shows the row as the save leaves it. When a step
 * throws, the record's ItemID and RowVersion return to their values from before the call.
 */
#include "masterdata/items/itemsave.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/itemlocks.h"
#include "core/lookups.h"
#include "core/schemaprobes.h"
#include "core/session.h"
#include "core/userlog.h"
#include "masterdata/items/clsitemmaster.h"
#include "platform/db/connection.h"

namespace
{

bool isColumn(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

void copyItemToLog(Connection &conn, const QString &userCode, const QString &itemCode)
{
    if (!TableExists(conn, QStringLiteral("tbInvMaster_Log")))
        return;
    const QStringList logColumns = conn.columns(QStringLiteral("tbInvMaster_Log"));
    QStringList shared;
    // The list is built from both tables as they stand, so a column found in only one of them is
    // left out instead of failing the insert.
    for (const QString &column : conn.columns(QStringLiteral("tbInvMaster"))) {
        // The insert supplies these two itself; copying them as well would name them twice in its
        // column list.
        if (isColumn(column, "UserID") || isColumn(column, "TransDate"))
            continue;
        if (logColumns.contains(column, Qt::CaseInsensitive) &&
            !shared.contains(column, Qt::CaseInsensitive))
            shared << column;
    }
    QString names, values;
    // Both lists take the same columns in the same order, which pairs each target with its source.
    // With ItemID and ItemName shared, the insert names (UserID, TransDate, ItemID, ItemName) and
    // selects :user, GETDATE(), ItemID, ItemName.
    for (const QString &column : shared) {
        names += QStringLiteral(", ") + column;
        values += QStringLiteral(", ") + column;
    }
    conn.execute(QStringLiteral("INSERT INTO tbInvMaster_Log (UserID, TransDate%1) "
                                "SELECT :user, GETDATE()%2 FROM tbInvMaster WHERE ItemID = :id")
                     .arg(names, values),
                 {{QStringLiteral("user"), userCode}, {QStringLiteral("id"), itemCode}});
}

QString saveItemMaster(clsItemMaster &item, const ItemSaveExtras &extras)
{
    if (!item.ActiveConnection)
        throw DbError(QStringLiteral("The item record has no connection."));
    Connection &conn = *item.ActiveConnection;
    const QString before = item.ItemID;
    // The log line is bound like every value: the name as typed, apostrophes and all.
    const qint64 loaded = item.RowVersion;
    const QString name = item.ItemName;
    const QString desc = item.ItemDesc;
    bool isNew = false;
    try {
        // Opened before the locks are taken, so that they cover the writes below; Save joins this
        // transaction instead of committing on its own.
        Transaction tx(conn);
        // The save writes the master row and then, for the prices set at the master, the item's
        // row at every location: locked first in the order postings lock items in.
        if (!item.ItemID.trimmed().isEmpty())
            itemlocks::lockAtLocations(conn,
                                       QStringLiteral("SELECT LocationID, ItemID FROM tbInvent "
                                                      "WHERE ItemID = :id"),
                                       {{QStringLiteral("id"), item.ItemID.trimmed()}});
        isNew = item.Save();
        // Read after Save, because a new item receives its code there.
        const QString code = item.ItemID.trimmed();
        const Params byItem{{QStringLiteral("id"), code}};

        // A NULL discount column does not satisfy <> 0 and so counts as no discount. A new item
        // skips the query.
        const bool hadDiscount =
            !isNew && conn.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvMaster WHERE "
                                                 "ItemID = :id AND (MacDiscAmount <> 0 OR "
                                                 "MacDiscPercent <> 0)"),
                                  byItem, 0)
                              .toInt() > 0;
        if (extras.discountValue != 0 || hadDiscount) {
            // Both columns are written and the one not chosen becomes 0: a value of 5 gives amount
            // 0 and percent 5 by percentage, or amount 5 and percent 0 otherwise. RowVersion is
            // not moved, so the number Save left in the record still fits the row.
            Params p = byItem;
            p.insert(QStringLiteral("amount"),
                     extras.discountByPercent ? 0.0 : extras.discountValue);
            p.insert(QStringLiteral("percent"),
                     extras.discountByPercent ? extras.discountValue : 0.0);
            QString sql = QStringLiteral(
                "UPDATE tbInvMaster SET MacDiscAmount = :amount, MacDiscPercent = :percent");
            if (extras.discountExpiry.isValid()) {
                sql += QStringLiteral(", ExpiryDate = :expiry");
                p.insert(QStringLiteral("expiry"), extras.discountExpiry);
            }
            conn.execute(sql + QStringLiteral(" WHERE ItemID = :id"), p);
        }

        // A price set at the master goes to every location row of the item; one cleared there
        // is cleared at the locations too.
        const struct {
            bool (*anyAtLocations)(const QString &, Connection &);
            double value;
            const char *column;
        } fixedPrices[] = {
            {GetMaxFixedPrice, item.FixedPrice, "FixedPrice"},
            {GetMaxFixedCharge, item.FixedCharge, "FixedCharge"},
            {GetMaxFixedEmp, item.FixedEmp, "FixedEmp"},
        };
        for (const auto &fixed : fixedPrices) {
            // With 0 at the master and 25 at one location, the update writes 0 to every location
            // row; with 0 everywhere it is skipped and the rows keep their RowVersion. Each price
            // has its own statement, so one save can move a location row's RowVersion by up to 3.
            if (fixed.anyAtLocations(code, conn) || fixed.value != 0) {
                Params p = byItem;
                p.insert(QStringLiteral("value"), fixed.value);
                conn.execute(QStringLiteral("UPDATE tbInvent SET %1 = :value, RowVersion = "
                                            "RowVersion + 1 WHERE ItemID = :id")
                                 .arg(QLatin1String(fixed.column)),
                             p);
            }
        }

        if (hospital().ClientName == QLatin1String("PLXRZW")) {
            Params p = byItem;
            p.insert(QStringLiteral("mother"), extras.motherCode.trimmed());
            conn.execute(QStringLiteral("UPDATE tbInvMaster SET MotherItemCode = :mother "
                                        "WHERE ItemID = :id"),
                         p);
        }

        if (extras.locationPrices)
            extras.locationPrices(conn, code);

        copyItemToLog(conn, session().employeeCode(), code);

        const QString itemText =
            code + QStringLiteral(" Item Name : ") + name + QLatin1Char('/') + desc;
        if (isNew) {
            SaveUserLog(conn, QStringLiteral("Added in Master File Item# : ") + itemText);
        } else {
            SaveUserLog(conn, QStringLiteral("Edited in Master File Item# : ") + itemText +
                                  QStringLiteral(" AverageCost : ") +
                                  extras.averageCostText.trimmed() +
                                  QStringLiteral(", ListCost : ") + extras.listCostText.trimmed());
        }
        // This tests whether a status was chosen at all; the value inside is read separately, so a
        // chosen "inactive" (false) still gets its line.
        if (extras.active) {
            SaveUserLog(
                conn, (*extras.active
                           ? QStringLiteral("Status changed to Active in Master File Item# : ")
                           : QStringLiteral("Status changed to Inactive in Master File Item# : ")) +
                          itemText);
        }
        tx.commit();
    } catch (...) {
        // Save may already have put a new code and version into the record when a later step
        // fails. Left there, they would describe a row that was rolled back; put back, the record
        // can be saved again as before.
        item.ItemID = before;
        item.RowVersion = loaded;
        throw;
    }
    ShowMessage(isNew ? QStringLiteral("Item successfully created.")
                      : QStringLiteral("Item successfully updated."));
    return item.ItemID;
}
