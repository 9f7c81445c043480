/*
 * Keeps order lines in memory in the order they were added, with optional keys, and gives out one
 * shared list through ForOrderItems. Add copies the arguments into a new record held by shared
 * pointer, so a line obtained from Add or Item is the stored record and changes to it show in the
 * list. Three containers describe the same lines and have to change together: m_lines and m_keys
 * match by index, and m_byKey finds the keyed ones.
 */
#include "orderlines/fororder.h"

#include "platform/base/apperror.h"

#include <QLocale>

namespace
{

const QString kSource = QStringLiteral("prjStockroom.clsForOrderCollection");

[[noreturn]] void raiseOutOfRange()
{
    throw AppError(9, kSource, QStringLiteral("Subscript out of range"));
}

[[noreturn]] void raiseNoSuchKey()
{
    throw AppError(5, kSource, QStringLiteral("Invalid procedure call or argument"));
}

// The general number form: up to 15 significant digits, the workstation's decimal separator,
// no grouping and no trailing zeros.
QString generalNumber(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

} // namespace

clsForOrderCollection::Line clsForOrderCollection::Add(const ForOrderLine &line,
                                                       const QString &sKey)
{
    const QString key = sKey.toCaseFolded();
    // Tested before anything is appended. Keys are folded first, so "Ab1" collides with "aB1"; an
    // empty key is exempt, and many lines may go without one.
    if (!key.isEmpty() && m_byKey.contains(key))
        throw AppError(
            457, kSource,
            QStringLiteral("This key is already associated with an element of this collection"));

    auto record = std::make_shared<ForOrder>();
    record->ItemName = line.ItemName;
    record->Generic = line.Generic;
    record->AccountCode = line.AccountCode;
    record->ItemID = line.ItemID;
    record->StartDate = line.StartDate;
    record->EndDate = line.EndDate;
    record->Packing = line.Packing;
    record->BOH = line.BOH;
    record->AMC = line.AMC;
    record->SSL = line.SSL;
    record->IT = line.IT;
    record->ForOrderByPiece = line.ForOrderByPiece;
    record->ForOrderQuantity = line.ForOrder;
    record->Percent = line.Percent;
    record->POQty = line.POQuantity;
    record->PONumber = line.PONumber;
    record->RIVRecordNumber = line.dblRIVRecordNumber;
    record->OrigItemID = line.strOrigItemID;
    record->UnitCost = generalNumber(line.UnitCost);
    record->SequenceNumber = line.SequenceNumber;

    m_lines.append(record);
    // An empty key is appended as well, since m_keys must stay as long as m_lines for the indexes
    // to agree.
    m_keys.append(key);
    if (!key.isEmpty())
        m_byKey.insert(key, record);
    return record;
}

clsForOrderCollection::Line clsForOrderCollection::Item(int position) const
{
    if (position < 1 || position > m_lines.size())
        raiseOutOfRange();
    return m_lines.at(position - 1);
}

clsForOrderCollection::Line clsForOrderCollection::Item(const QString &key) const
{
    // Empty keys are not put in the hash, so looking one up gives a null pointer and ends in error
    // 5.
    const Line line = m_byKey.value(key.toCaseFolded());
    if (!line)
        raiseNoSuchKey();
    return line;
}

void clsForOrderCollection::Remove(int position)
{
    if (position < 1 || position > m_lines.size())
        raiseOutOfRange();
    const qsizetype i = position - 1;
    // The key is read before the lists shrink; afterwards index i would belong to the next line.
    if (!m_keys.at(i).isEmpty())
        m_byKey.remove(m_keys.at(i));
    m_lines.removeAt(i);
    m_keys.removeAt(i);
}

void clsForOrderCollection::Remove(const QString &key)
{
    const QString folded = key.toCaseFolded();
    // An empty key is turned away here because indexOf would otherwise find the first line without
    // a key and remove it.
    const qsizetype i = folded.isEmpty() ? -1 : m_keys.indexOf(folded);
    if (i < 0)
        raiseNoSuchKey();
    Remove(int(i) + 1);
}

void clsForOrderCollection::clear()
{
    m_lines.clear();
    m_keys.clear();
    m_byKey.clear();
}

clsForOrderCollection &ForOrderItems()
{
    // Callers get a reference to the same object, so what one window adds or clears is seen by the
    // others.
    static clsForOrderCollection items;
    return items;
}
