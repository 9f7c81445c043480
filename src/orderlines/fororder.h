#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

// One order line in transit between windows: an item with its quantity to order, packing, unit
// cost and the requisition line it came from. A plain record: it checks and converts nothing
// (the unit cost is held as text, written by clsForOrderCollection::Add). Nothing of it is stored.
class ForOrder
{
public:
    QString ItemName;
    QString Generic;
    // The picker passes the line's generic code here.
    QString AccountCode;
    QString ItemID;
    QDateTime StartDate;
    QDateTime EndDate;
    double Packing = 0;
    double BOH = 0;
    double AMC = 0;
    double SSL = 0;
    double IT = 0;
    double ForOrderByPiece = 0;
    // The quantity to order on the line (the picker's "For Order" column).
    double ForOrderQuantity = 0;
    // The picker's "%" column.
    double Percent = 0;
    // What purchase orders already hold of the requisition line (the picker's "PO Qty").
    double POQty = 0;
    QString PONumber;
    double RIVRecordNumber = 0;
    // The item code under which the line was requested.
    QString OrigItemID;
    QString UnitCost;
    // The requisition line's sequence number.
    double SequenceNumber = 0;
};

// The arguments of clsForOrderCollection::Add, by name; UnitCost is a number, held as text.
struct ForOrderLine {
    QString ItemName;
    QString Generic;
    QString AccountCode;
    QString ItemID;
    QDateTime StartDate;
    QDateTime EndDate;
    double Packing = 0;
    double BOH = 0;
    double AMC = 0;
    double SSL = 0;
    double IT = 0;
    double ForOrderByPiece = 0;
    double ForOrder = 0;
    double Percent = 0;
    double POQuantity = 0;
    QString PONumber;
    double dblRIVRecordNumber = 0;
    QString strOrigItemID;
    double UnitCost = 0;
    double SequenceNumber = 0;
};

// An ordered list of order lines: positions from 1 in the order of adding, and an optional text
// key, unique in the list (compared without regard to case). It never sorts, merges or checks.
class clsForOrderCollection
{
public:
    using Line = std::shared_ptr<ForOrder>;

    // Appends a new line made from the arguments (the unit cost written in the general number
    // form: 0, 12.5, 1234.5), under `sKey` unless it is empty, and returns it. A key already in
    // the list raises error 457 and leaves the list as it was.
    Line Add(const ForOrderLine &line, const QString &sKey = QString());

    // The line at a position from 1 to Count (error 9 otherwise) or under a key (error 5 when no
    // line carries it).
    Line Item(int position) const;
    Line Item(const QString &key) const;
    int Count() const { return int(m_lines.size()); }
    // Takes out the line at a position or under a key (errors as Item); later lines move up.
    void Remove(int position);
    void Remove(const QString &key);
    // Removes every line.
    void clear();

    // Walks the lines in order (range-for).
    auto begin() const { return m_lines.cbegin(); }
    auto end() const { return m_lines.cend(); }

private:
    QList<Line> m_lines;
    QList<QString> m_keys; // folded key per line, empty for none
    QHash<QString, Line> m_byKey;
};

// The program's one hand-over list of order lines, created empty on first use and kept for the
// run. A window that fills it empties it first.
clsForOrderCollection &ForOrderItems();
