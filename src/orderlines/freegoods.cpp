#include "orderlines/freegoods.h"

#include "core/recordversions.h"
#include "orderlines/procedures.h"
#include "platform/db/connection.h"

#include <QHash>

#include <cmath>

namespace
{

// A free quantity is stored as a 16-bit whole number by the order's own save, so only such
// quantities are taken here too.
bool wholeQuantity(const QString &text, double &quantity)
{
    bool ok = false;
    quantity = text.trimmed().toDouble(&ok);
    return ok && quantity >= 1 && quantity <= 32767 && std::floor(quantity) == quantity;
}

struct StoredFree {
    double quantity = 0;
    double amount = 0;
};

} // namespace

QString freeGoodsMessage(FreeGoodsRefusal refusal, const QString &itemId)
{
    switch (refusal) {
    case FreeGoodsRefusal::OrderNotOpen:
        return QStringLiteral("Free goods cannot be saved because the purchase order is no "
                              "longer unprocessed.");
    case FreeGoodsRefusal::BadQuantity:
        return QStringLiteral("Please enter a whole quantity from 1 to 32767 for the free item "
                              "%1.")
            .arg(itemId.trimmed());
    case FreeGoodsRefusal::None:
        break;
    }
    return QString();
}

FreeGoodsOutcome rewriteFreeGoods(Connection &conn, double poRecordNumber, const QString &poNumber,
                                  const QList<FreeGoodsLine> &lines,
                                  std::optional<qint64> loadedVersion)
{
    QList<double> quantities;
    for (const FreeGoodsLine &line : lines) {
        double quantity = 0;
        if (!wholeQuantity(line.Quantity, quantity))
            return {FreeGoodsRefusal::BadQuantity,
                    freeGoodsMessage(FreeGoodsRefusal::BadQuantity, line.ItemID)};
        quantities << quantity;
    }

    Transaction tx(conn);
    // Moving the order's version on holds it against another workstation's post or close until
    // the rewrite commits, and refuses a save of the order loaded before; no row changed means
    // the order is no longer open.
    const qint64 open =
        conn.execute(QStringLiteral("UPDATE tbInvPOHeader SET RowVersion = RowVersion + 1 "
                                    "WHERE RecordNumber = :rec AND OrderStatus = 'U'"),
                     {{QStringLiteral("rec"), qint64(poRecordNumber)}});
    if (open == 0)
        return {FreeGoodsRefusal::OrderNotOpen, freeGoodsMessage(FreeGoodsRefusal::OrderNotOpen)};
    // Under that lock the order must stand as loaded (moved on by one just now): the rows about
    // to be deleted are then the ones the dialog showed.
    const rowversion::Record order =
        recordversions::purchaseOrder(qint64(poRecordNumber), poNumber);
    const qint64 version = rowversion::read(conn, order);
    if (loadedVersion && version != *loadedVersion + 1)
        throw StaleRecordError(order.name);

    QHash<QString, StoredFree> stored;
    Recordset old = conn.query(QStringLiteral("SELECT ItemID, Quantity, Amount FROM tbInvPOFree "
                                              "WHERE PORecordNumber = :rec"),
                               {{QStringLiteral("rec"), qint64(poRecordNumber)}});
    for (old.MoveFirst(); !old.isEOF(); old.MoveNext()) {
        const QString key = old.text(QStringLiteral("ItemID")).trimmed().toCaseFolded();
        if (!stored.contains(key))
            stored.insert(key, {old.number(QStringLiteral("Quantity")),
                                old.number(QStringLiteral("Amount"))});
    }

    deleteFreeGoods(conn, poRecordNumber);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString itemId = lines.at(i).ItemID.trimmed();
        const double quantity = quantities.at(i);
        double amount = 0;
        const auto it = stored.constFind(itemId.toCaseFolded());
        if (it != stored.cend()) {
            if (it->quantity == quantity || it->quantity <= 0)
                amount = it->amount;
            else
                amount = it->amount / it->quantity * quantity;
        }
        saveFreeGoods(conn, {.ItemID = itemId,
                             .PORecordNumber = poRecordNumber,
                             .Quantity = quantity,
                             .PONumber = poNumber,
                             .Amount = amount});
    }
    tx.commit();
    FreeGoodsOutcome done;
    done.version = version;
    return done;
}
