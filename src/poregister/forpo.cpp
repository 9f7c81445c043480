/*
 * Keeps order lines and their optional keys in two parallel lists, where the same index means the
 * same entry. Add and Remove change both lists together, and a lookup that finds nothing throws
 * through fail instead of returning an empty result. ForPOItems hands out one collection shared by
 * the whole program, so whoever fills it has to clear the earlier pick first.
 */
#include "poregister/forpo.h"

#include "platform/base/apperror.h"

namespace
{

const QString kSource = QStringLiteral("prjStockroom.clsForPOCollection");

[[noreturn]] void fail(const QString &text)
{
    throw AppError(AppError::ErrorBase + 5, kSource, text);
}

} // namespace

forPO &clsForPOCollection::Add(const QString &ItemName, const QString &ItemID, double Packing,
                               double POQuantity, const QString &PONumber, double UnitCost,
                               double Deal1, double Deal2, double Discount, double addDiscount,
                               double VatInclusive, double SequenceNumber, const QString &sKey,
                               double TotalNetCost, double TotalCost)
{
    // Checked before anything is appended, so a refused key leaves both lists as they were. With
    // "A1" held, "a1" is refused, while any number of lines may come with an empty key.
    if (!sKey.isEmpty() && indexOfKey(sKey) >= 0)
        fail(QStringLiteral("This key is already associated with an element of this collection"));
    auto line = std::make_shared<forPO>();
    line->ItemName = ItemName;
    line->ItemID = ItemID;
    line->Packing = Packing;
    line->POQty = POQuantity;
    line->PONumber = PONumber;
    line->UnitCost = UnitCost;
    line->Deal1 = Deal1;
    line->Deal2 = Deal2;
    line->Discount = Discount;
    line->addDiscount = addDiscount;
    line->VatInclusive = VatInclusive;
    line->SequenceNumber = SequenceNumber;
    line->TotalNetCost = TotalNetCost;
    line->TotalCost = TotalCost;
    m_items.append(line);
    m_keys.append(sKey);
    return *line;
}

// Linear search giving a zero-based index, or -1. Stored empty keys are skipped, so looking up an
// empty key finds nothing.
int clsForPOCollection::indexOfKey(const QString &key) const
{
    for (int i = 0; i < m_keys.size(); ++i)
        if (!m_keys[i].isEmpty() && m_keys[i].compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

forPO &clsForPOCollection::Item(int position)
{
    if (position < 1 || position > m_items.size())
        fail(QStringLiteral("Invalid procedure call or argument"));
    return *m_items[position - 1];
}

forPO &clsForPOCollection::Item(const QString &key)
{
    const int i = indexOfKey(key);
    if (i < 0)
        fail(QStringLiteral("Invalid procedure call or argument"));
    return *m_items[i];
}

void clsForPOCollection::Remove(int position)
{
    if (position < 1 || position > m_items.size())
        fail(QStringLiteral("Invalid procedure call or argument"));
    m_items.removeAt(position - 1);
    m_keys.removeAt(position - 1);
}

void clsForPOCollection::Remove(const QString &key)
{
    const int i = indexOfKey(key);
    if (i < 0)
        fail(QStringLiteral("Invalid procedure call or argument"));
    Remove(i + 1);
}

void clsForPOCollection::clear()
{
    // Counting down keeps each position valid: three entries go as 3, 2, 1, whereas counting up
    // would ask for position 3 with one entry left.
    for (int i = Count(); i >= 1; --i)
        Remove(i);
}

clsForPOCollection &ForPOItems()
{
    static clsForPOCollection items;
    return items;
}
