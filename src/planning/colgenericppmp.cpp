/*
 * Keeps the items picked for a plan in order, reachable by position or by key. Item, Remove and
 * the duplicate check in Add all resolve their argument through indexOf, so they agree on what
 * matches. PPMPItems hands the same collection to whoever asks, which is how picked items pass
 * between windows.
 */
#include "planning/colgenericppmp.h"

#include "platform/base/apperror.h"

GenericObjectPPMP &ColGenericPPMP::Add(const QString &GenericName, const QString &GLCode,
                                       const QDate &LastDeliveryDate, double LastDeliveryQuantity,
                                       double BOH, double AMC, double IT, double ForOrderQuantity,
                                       const QString &strUOM, const QString &strUOM_ID,
                                       double dblListCost, const QString &strPOItemID,
                                       const QString &strAPPRecordNumber, const QString &sKey,
                                       double TotalBOH)
{
    // An empty key skips the check, so any number of records may go without one.
    if (!sKey.isEmpty() && indexOf(sKey) >= 0)
        throw AppError(457, QStringLiteral("ColGenericPPMP.Add"),
                       QStringLiteral("This key is already associated with an element of this "
                                      "collection"));
    // The record lives on the heap behind a shared pointer, so the returned reference stays good
    // when the list grows and moves its entries.
    auto item = std::make_shared<GenericObjectPPMP>();
    item->GenericName = GenericName;
    item->GLCode = GLCode;
    item->LastDeliveryDate = LastDeliveryDate;
    item->LastDeliveryQuantity = LastDeliveryQuantity;
    item->BOH = BOH;
    item->AMC = AMC;
    item->IT = IT;
    item->ForOrderQuantity = ForOrderQuantity;
    item->UOM = strUOM;
    item->UOM_ID = strUOM_ID;
    item->ListCost = dblListCost;
    item->POItemID = strPOItemID;
    item->APPRecordNumber = strAPPRecordNumber;
    item->TotalBOH = TotalBOH;
    m_items.append({sKey, item});
    return *item;
}

void ColGenericPPMP::Clear()
{
    while (!m_items.isEmpty())
        m_items.removeFirst();
}

int ColGenericPPMP::indexOf(const QVariant &vntIndexKey) const
{
    // The argument's type decides: the text "3" is looked up as a key, the number 3 as a position.
    // Keys match without regard to case, so "a1" collides with "A1".
    if (vntIndexKey.typeId() == QMetaType::QString) {
        const QString key = vntIndexKey.toString();
        for (int i = 0; i < m_items.size(); ++i)
            if (!m_items[i].key.isEmpty() && m_items[i].key.compare(key, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // Position 1 becomes index 0; 0 and Count() + 1 both give -1.
    const int position = vntIndexKey.toInt();
    return position >= 1 && position <= m_items.size() ? position - 1 : -1;
}

GenericObjectPPMP &ColGenericPPMP::Item(const QVariant &vntIndexKey)
{
    const int i = indexOf(vntIndexKey);
    if (i < 0)
        throw AppError(5, QStringLiteral("ColGenericPPMP.Item"),
                       QStringLiteral("Invalid procedure call or argument"));
    return *m_items[i].item;
}

void ColGenericPPMP::Remove(const QVariant &vntIndexKey)
{
    const int i = indexOf(vntIndexKey);
    if (i < 0)
        throw AppError(5, QStringLiteral("ColGenericPPMP.Remove"),
                       QStringLiteral("Invalid procedure call or argument"));
    // Later records move down one position.
    m_items.removeAt(i);
}

ColGenericPPMP &PPMPItems()
{
    static ColGenericPPMP items;
    return items;
}
