#include "kits/conversion.h"

#include "core/recordversions.h"
#include "stock/card/stockledger.h"

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// Key of the conversion numbering's advisory lock on PostgreSQL ("ZCNV"); on SQLite the write
// lock the transaction takes at its start serves.
constexpr qint64 kConversionNumberingLock = 0x5A434E56;

// A SequenceNumber holding a whole number of 1 to 18 digits, and its value.
QString wholeNumberCondition(const Connection &conn)
{
    if (conn.isPostgres())
        return s("CAST(SequenceNumber AS TEXT) ~ '^[0-9]{1,18}$'");
    return s("(SequenceNumber <> '' AND SequenceNumber NOT GLOB '*[^0-9]*' "
             "AND LENGTH(SequenceNumber) <= 18)");
}

QString wholeNumberValue(const Connection &conn)
{
    return conn.isPostgres() ? s("CAST(CAST(SequenceNumber AS TEXT) AS BIGINT)")
                             : s("CAST(SequenceNumber AS INTEGER)");
}

} // namespace

std::optional<MotherItem> loadMotherItem(Connection &conn, const QString &itemId)
{
    const Recordset rs = conn.query(
        s("SELECT ItemID AS \"ItemID\", COALESCE(ItemName, '') || ' ' || COALESCE(ItemDesc, '') "
          "AS \"Description\" FROM tbInvMaster WHERE ItemID = :i"),
        {{s("i"), itemId}});
    if (rs.isEOF())
        return std::nullopt;
    return MotherItem{rs.text(s("ItemID")), rs.text(s("Description"))};
}

Recordset loadChildItems(Connection &conn, const QString &motherItemId, const QString &locationId)
{
    return conn.query(
        s("SELECT A.ChildItemID AS \"ItemID\", "
          "COALESCE(B.ItemName, '') || COALESCE(B.ItemDesc, '') AS \"Description\", "
          "B.Packing AS \"Packing\" FROM tbInvChildItems A "
          "JOIN tbInvMaster B ON B.ItemID = A.ChildItemID "
          "WHERE A.MotherItemID = :mother AND A.LocationID = :loc AND B.ItemStatus = 0 "
          "ORDER BY A.ChildItemID"),
        {{s("mother"), motherItemId}, {s("loc"), locationId}});
}

qint64 childItemsVersion(Connection &conn, const QString &locationId, const QString &motherItemId)
{
    return rowversion::readSet(conn, recordversions::childItems(locationId, motherItemId));
}

void saveChildItems(Connection &conn, const QString &locationId, const QString &motherItemId,
                    const QStringList &children, std::optional<qint64> loadedVersion)
{
    Transaction tx(conn);
    const qint64 version = rowversion::claimSet(
        conn, recordversions::childItems(locationId, motherItemId), loadedVersion);
    const Params key{{s("loc"), locationId}, {s("mother"), motherItemId}};
    // The whole stored list goes, the rows of inactive or missing items too, which the window
    // never showed: conversion would otherwise go on offering retired items.
    conn.execute(
        s("DELETE FROM tbInvChildItems WHERE LocationID = :loc AND MotherItemID = :mother"), key);
    for (const QString &child : children) {
        Params row = key;
        row.insert(s("child"), child);
        row.insert(s("version"), version);
        conn.execute(s("INSERT INTO tbInvChildItems (LocationID, MotherItemID, ChildItemID, "
                       "RowVersion) VALUES (:loc, :mother, :child, :version)"),
                     row);
    }
    tx.commit();
}

std::optional<double> Kits::receivedQuantity(ConversionType type, double quantity,
                                             double sourcePacking, double targetPacking)
{
    if (type == ConversionType::BulkToIndividual) {
        if (targetPacking == 0)
            return std::nullopt;
        return StockLedger::convert(quantity, quantity * sourcePacking, targetPacking, {}).taken;
    }
    if (sourcePacking == 0)
        return std::nullopt;
    return StockLedger::storedQuantity(quantity / sourcePacking * targetPacking);
}

Recordset conversionChildRows(Connection &conn, const QString &sourceItemId,
                              const QString &locationId)
{
    return conn.query(
        s("SELECT '' AS \" \", A.ChildItemID AS \"ItemID\", "
          "COALESCE(B.ItemName, '') || ' ' || COALESCE(B.ItemDesc, '') AS \"ItemDesc\", "
          "C.OnHand AS \"Onhand\", B.Packing AS \"Packing\", '' AS \"Qty to Transfer\", "
          "'' AS \"Receive Qty\" FROM (SELECT DISTINCT ChildItemID FROM tbInvChildItems "
          "WHERE MotherItemID = :mother) A "
          "LEFT JOIN tbInvMaster B ON B.ItemID = A.ChildItemID "
          "LEFT JOIN tbInvent C ON C.ItemID = A.ChildItemID AND C.LocationID = :loc "
          "ORDER BY A.ChildItemID"),
        {{s("mother"), sourceItemId}, {s("loc"), locationId}});
}

qint64 proposedConversionNumber(Connection &conn)
{
    return conn.scalar(s("SELECT MAX(%1) FROM tbInvStockCard WHERE SequenceNumber IS NOT NULL "
                         "AND %2")
                           .arg(wholeNumberValue(conn), wholeNumberCondition(conn)),
                       {}, 0)
               .toLongLong() +
           1;
}

void sp_Inv_Update_ItemToItemWithdrawal(Connection &conn, const ItemConversion &c)
{
    StockLedger::Movement m;
    m.LocationID = c.LocationID;
    m.TargetLocationID = c.LocationID;
    m.TransDate = c.TransDate;
    // Both items in the order postings lock them: locking the source and then the target
    // deadlocked against a receipt of both.
    StockLedger::lockItems(conn, c.LocationID, {c.SourceItemID, c.TargetItemID});
    // The server's clock once the items are locked, so that the conversion follows every
    // movement of them that this one waited for.
    if (!m.TransDate.isValid())
        m.TransDate = StockLedger::serverMoment(conn);
    m.RefNum = c.Reference;
    m.UserID = c.UserID;
    if (!c.SequenceNumber.isEmpty())
        m.SequenceNumber = c.SequenceNumber;

    m.ItemID = c.SourceItemID;
    m.Quantity = StockLedger::storedQuantity(c.QtyTransferred);
    // Dated back, the goods leave at what the source held them at then.
    const double cost =
        StockLedger::leavingCost(conn, c.SourceItemID, c.LocationID, m.TransDate, m.Quantity);
    m.AverageCost = cost;
    StockLedger::postTransferOut(conn, m);

    // The goods keep the value they left the source with, in the target's unit.
    const double given = m.Quantity;
    m.ItemID = c.TargetItemID;
    m.Quantity = StockLedger::storedQuantity(c.QtyReceived);
    m.AverageCost = StockLedger::convertedCost(cost, given, m.Quantity);
    StockLedger::postConvertedIn(conn, m, StockLedger::locationsKeepAverageCost(conn));
}

ConversionResult saveConversion(Connection &conn, const ConversionSave &save)
{
    Transaction tx(conn);
    if (conn.isPostgres())
        conn.execute(s("SELECT pg_advisory_xact_lock(:key)"),
                     {{s("key"), kConversionNumberingLock}});

    // Every item the conversion moves is locked before any moves, in the order postings lock
    // them (SQLite's transaction holds the write lock from its start).
    QStringList moved{save.SourceItemID};
    if (save.Quantity > 0)
        moved << save.TargetItemID;
    for (const ConversionSave::Child &child : save.Children)
        if (child.Quantity > 0)
            moved << child.ItemID;
    StockLedger::lockItems(conn, save.LocationID, moved);

    // The source's on hand as it is now, its row locked until the end.
    const double onHand =
        conn.scalar(s("SELECT OnHand FROM tbInvent WHERE ItemID = :i AND LocationID = :l") +
                        (conn.isPostgres() ? s(" FOR UPDATE") : QString()),
                    {{s("i"), save.SourceItemID.trimmed()}, {s("l"), save.LocationID}}, 0)
            .toDouble();

    const bool mainConverted = save.Quantity > 0;
    QList<ConversionSave::Child> children;
    double total = mainConverted ? save.Quantity : 0;
    for (const ConversionSave::Child &child : save.Children) {
        if (child.Quantity <= 0)
            continue;
        if (mainConverted &&
            child.ItemID.compare(save.TargetItemID.trimmed(), Qt::CaseInsensitive) == 0)
            continue;
        children << child;
        total += child.Quantity;
    }
    if (!save.AllowNoStock && onHand <= 0)
        return {s("Cant process conversion. Stock is zero!"), {}};
    if (onHand > 0 && total > onHand)
        return {s("Quantity Transfer should not be greater than On Hand."), {}};

    QString number = save.DocumentNumber.trimmed();
    number.remove(QLatin1Char('\''));
    if (!number.isEmpty() && number == save.ProposedNumber.trimmed())
        number = QString::number(proposedConversionNumber(conn));

    ItemConversion c;
    c.SourceItemID = save.SourceItemID.trimmed();
    c.LocationID = save.LocationID;
    // Without a moment of the user's own, the server's clock now that the source is locked.
    c.TransDate = save.TransDate.isValid() ? save.TransDate : StockLedger::serverMoment(conn);
    c.UserID = save.UserID;
    c.SequenceNumber = number;
    if (mainConverted) {
        c.TargetItemID = save.TargetItemID.trimmed();
        c.Reference = s("DocNum -") + number;
        c.QtyTransferred = save.Quantity;
        c.QtyReceived = save.Received;
        sp_Inv_Update_ItemToItemWithdrawal(conn, c);
    }
    for (const ConversionSave::Child &child : children) {
        c.TargetItemID = child.ItemID;
        c.Reference = number;
        c.QtyTransferred = child.Quantity;
        c.QtyReceived = child.Received;
        sp_Inv_Update_ItemToItemWithdrawal(conn, c);
    }
    tx.commit();
    return {{}, number};
}
