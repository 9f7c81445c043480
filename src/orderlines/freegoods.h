#pragma once

#include <QList>
#include <QString>

#include <optional>

class Connection;

// A free-goods line as the order-line dialog edits it: the item and its free quantity as typed.
struct FreeGoodsLine {
    QString ItemID;
    QString Quantity;
};

// Why a rewrite of an order's free goods was refused; the texts are the boxes the dialog shows.
enum class FreeGoodsRefusal { None, OrderNotOpen, BadQuantity };

struct FreeGoodsOutcome {
    FreeGoodsRefusal refusal = FreeGoodsRefusal::None;
    // The box's text; empty when the rewrite was done.
    QString message;
    // The order's version once the rewrite is committed; -1 when nothing was written.
    qint64 version = -1;
    bool ok() const { return refusal == FreeGoodsRefusal::None; }
};

// The box of a refusal ("MESSAGE" is its title).
QString freeGoodsMessage(FreeGoodsRefusal refusal, const QString &itemId = QString());

// Replaces the free goods of an order with `lines`, in one transaction: first every line is
// checked (a quantity must be a whole number from 1 to 32767), then the order's status is read
// again and must still be "U" (unprocessed), and only then the old rows are deleted and one row
// per line is inserted. An item that the order held before keeps the unit cost its stored
// amount gives (the same amount for the same quantity); a new item gets no amount. A refusal
// writes nothing; a database failure rolls everything back and throws DbError. With the order's
// version the dialog loaded, an order (or its free goods) changed at another workstation since
// throws StaleRecordError and nothing is written. The outcome of a rewrite gives the version it
// moved the order to, so that the caller that loaded the order can take its own change.
FreeGoodsOutcome rewriteFreeGoods(Connection &conn, double poRecordNumber, const QString &poNumber,
                                  const QList<FreeGoodsLine> &lines,
                                  std::optional<qint64> loadedVersion = std::nullopt);
