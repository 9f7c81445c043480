#pragma once

#include <QDate>
#include <QString>

#include <utility>

// A payment request line names its receipt by a text: the receipt's number, " / " and its
// date, written in the form of the workstation that picked it (month first, day first or ISO;
// lines stored before dates followed the workstation are month first).
namespace documenttext
{
// The text's number and the text of its date ("RR-7", "15.12.2026"); no date without " / ".
std::pair<QString, QString> parts(const QString &text);
// Whether `text` names document `number` of `date`, whichever form its date was written in.
bool names(const QString &text, const QString &number, const QDate &date);
// Whether two texts name one document: the same number, and dates that may read as one day.
bool same(const QString &a, const QString &b);
} // namespace documenttext
