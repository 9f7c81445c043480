/*
 * Compares receipt texts by number and by possible day. The form of a stored date is unknown, so
 * the date part becomes a list of candidate days, and one shared day is enough for a match.
 */
#include "receiving/documenttext.h"

#include "platform/controls/regional.h"

#include <QList>

#include <algorithm>

namespace
{

// The days a stored date text may mean.
QList<QDate> datesOf(const QString &text)
{
    QList<QDate> out;
    const auto add = [&out](const QDate &d) {
        if (d.isValid() && !out.contains(d))
            out << d;
    };
    add(Regional::parseShortDate(text));
    // 03/04/2026 reads as 4 March and as 3 April, and both are kept; 25/12/2026 fails month first.
    for (const char *form : {"M/d/yyyy", "d.M.yyyy", "d/M/yyyy", "yyyy-MM-dd", "d-M-yyyy"})
        add(QDate::fromString(text, QLatin1String(form)));
    return out;
}

bool sameNumber(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

std::pair<QString, QString> documenttext::parts(const QString &text)
{
    // The last separator splits, so a number containing " / " stays whole.
    const qsizetype gap = text.lastIndexOf(QLatin1String(" / "));
    if (gap < 0)
        return {text.trimmed(), {}};
    return {text.left(gap).trimmed(), text.mid(gap + 3).trimmed()};
}

bool documenttext::names(const QString &text, const QString &number, const QDate &date)
{
    const auto [n, d] = parts(text);
    if (!sameNumber(n, number.trimmed()))
        return false;
    // An invalid date matches only an empty date part.
    return date.isValid() ? datesOf(d).contains(date) : d.isEmpty();
}

bool documenttext::same(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    const auto [na, da] = parts(a);
    const auto [nb, db] = parts(b);
    if (!sameNumber(na, nb))
        return false;
    // Equal date texts match even when no form can read them.
    if (da == db)
        return true;
    const QList<QDate> days = datesOf(da);
    const QList<QDate> others = datesOf(db);
    return std::any_of(days.cbegin(), days.cend(),
                       [&others](const QDate &d) { return others.contains(d); });
}
