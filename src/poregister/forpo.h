#pragma once

#include <QList>
#include <QString>

#include <memory>

// One picked order line on its way from the multi-order picker to the receiving entry window.
class forPO
{
public:
    double TotalNetCost = 0;
    double TotalCost = 0;
    double VatInclusive = 0;
    double addDiscount = 0;
    double Discount = 0;
    double Deal1 = 0;
    double Deal2 = 0;
    double UnitCost = 0;
    QString PONumber;
    double POQty = 0;
    double Packing = 0;
    QString ItemID;
    QString ItemName;
    double SequenceNumber = 0;
};

// The picked lines in the order they were added, each with an optional unique key (letter case
// aside). Positions count from 1.
class clsForPOCollection
{
public:
    // Appends a line; a key already present throws AppError and adds nothing.
    forPO &Add(const QString &ItemName, const QString &ItemID, double Packing, double POQuantity,
               const QString &PONumber, double UnitCost, double Deal1, double Deal2,
               double Discount, double addDiscount, double VatInclusive, double SequenceNumber,
               const QString &sKey, double TotalNetCost, double TotalCost);
    // By position (1 to Count) or key; throws AppError for neither.
    forPO &Item(int position);
    forPO &Item(const QString &key);
    int Count() const { return int(m_items.size()); }
    void Remove(int position);
    void Remove(const QString &key);
    // Every entry, removed from the last to the first.
    void clear();

    QList<std::shared_ptr<forPO>>::const_iterator begin() const { return m_items.begin(); }
    QList<std::shared_ptr<forPO>>::const_iterator end() const { return m_items.end(); }

private:
    int indexOfKey(const QString &key) const;
    QList<std::shared_ptr<forPO>> m_items;
    QList<QString> m_keys;
};

// The program-wide list of picked lines: the multi-order picker writes it on Select P.O., the
// receiving entry window reads it while the picker's TheresEntry is true.
clsForPOCollection &ForPOItems();
