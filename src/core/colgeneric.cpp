/*
 * Keeps each line in three structures that must change together: m_lines and m_keys run in
 * parallel by position, and m_byKey maps the folded key to the same shared record. Callers count
 * from 1 while the lists count from 0. Failures throw an AppError before anything is changed.
 */
#include "core/colgeneric.h"

#include "platform/base/apperror.h"

namespace
{

const QString kSource = QStringLiteral("prjStockroom.colGeneric");

QString folded(const QString &key)
{
    return key.toCaseFolded();
}

[[noreturn]] void raiseOutOfRange()
{
    throw AppError(9, kSource, QStringLiteral("Subscript out of range"));
}

[[noreturn]] void raiseNoSuchKey()
{
    throw AppError(5, kSource, QStringLiteral("Invalid procedure call or argument"));
}

} // namespace

colGeneric::Line colGeneric::Add(GenericObject line, const QString &sKey)
{
    // Folding first makes "ab1" and "AB1" the same key. Lines without a key skip the duplicate
    // test, so there may be many of them.
    const QString key = folded(sKey);
    if (!key.isEmpty() && m_byKey.contains(key))
        throw AppError(
            457, kSource,
            QStringLiteral("This key is already associated with an element of this collection"));

    auto record = std::make_shared<GenericObject>(std::move(line));
    m_lines.append(record);
    m_keys.append(key);
    if (!key.isEmpty())
        m_byKey.insert(key, record);
    return record;
}

colGeneric::Line colGeneric::Item(int position) const
{
    if (position < 1 || position > m_lines.size())
        raiseOutOfRange();
    return m_lines.at(position - 1);
}

colGeneric::Line colGeneric::Item(const QString &key) const
{
    // A missing key yields a null pointer, and so does an empty one, since Add never puts it in
    // the hash.
    const Line line = m_byKey.value(folded(key));
    if (!line)
        raiseNoSuchKey();
    return line;
}

void colGeneric::Remove(int position)
{
    if (position < 1 || position > m_lines.size())
        raiseOutOfRange();
    const qsizetype i = position - 1;
    // The hash entry goes while m_keys still holds the key at this index.
    if (!m_keys.at(i).isEmpty())
        m_byKey.remove(m_keys.at(i));
    m_lines.removeAt(i);
    m_keys.removeAt(i);
}

void colGeneric::Remove(const QString &key)
{
    const int i = indexOfKey(key);
    if (i < 0)
        raiseNoSuchKey();
    Remove(i + 1);
}

int colGeneric::indexOfKey(const QString &key) const
{
    const QString k = folded(key);
    if (k.isEmpty())
        return -1;
    return int(m_keys.indexOf(k));
}

colGeneric &GenericItems()
{
    static colGeneric items;
    return items;
}
