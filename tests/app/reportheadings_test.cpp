#include "platform/reports/report.h"
#include "platform/reports/reportoutput.h"
#include "support/fixedclock.h"
#include "support/reportwindows.h"

#include <QDirIterator>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

using ReportHeadingsTest = ReportWindowTest;

// The texts of a report's first page, in drawing order, joined by line feeds; or the fault
// that kept it from filling.
QString firstPage(const QString &path)
{
    try {
        auto report = Report::open(path);
        report->setConnection(&session().connection());
        // Dates as the windows hand them over: values, or month/day/year texts.
        const auto setDates = [](Report &r) {
            for (int k = 0; k < r.parameterFieldCount(); ++k) {
                ParameterField &field = r.parameterField(k);
                if (field.valueType() == ValueType::Date)
                    field.addCurrentValue(QDate(2026, 12, 15));
                else if (field.valueType() == ValueType::DateTime)
                    field.addCurrentValue(QDateTime(QDate(2026, 12, 15), QTime(23, 59, 59)));
                else if (field.valueType() == ValueType::Text &&
                         field.name().contains(u"Date"_s, Qt::CaseInsensitive))
                    field.addCurrentValue(u"12/15/2026"_s);
                else if (field.valueType() == ValueType::Text &&
                         field.name().contains(u"LocationID"_s, Qt::CaseInsensitive))
                    field.addCurrentValue(u"1"_s);
            }
        };
        setDates(*report);
        for (const QString &name : report->subreportNames())
            if (Report *sub = report->openSubreport(name))
                setDates(*sub);
        QStringList texts;
        const PaginatedReport &pages = report->pages();
        if (!pages.pages.empty())
            for (const PageItem &item : pages.pages.front().items)
                if (item.kind == PageItem::Text && !item.text.isEmpty())
                    texts << item.text;
        return texts.join(u'\n');
    } catch (const ReportError &e) {
        return u"FAULT "_s + e.what();
    }
}

// The page with each date and time in the given forms replaced by a mark, so that what is left
// is the same under every locale; `*dates` counts the dates replaced.
QString marked(QString page, const QList<QRegularExpression> &dates, const QRegularExpression &time,
               int *count)
{
    page.replace(time, u"<time>"_s);
    *count = 0;
    for (const QRegularExpression &date : dates) {
        *count += int(page.count(date));
        page.replace(date, u"<date>"_s);
    }
    return page;
}

// The page with the decimal mark and digit grouping of German figures (1.234,50) swapped into
// those of the C locale (1,234.50), in the texts that are figures.
QString inCMarks(const QString &page)
{
    static const QRegularExpression figure(uR"(^[-(]?\d[\d.,]*\)?%?$)"_s);
    QStringList texts = page.split(u'\n');
    for (QString &text : texts) {
        if (!figure.match(text).hasMatch())
            continue;
        for (QChar &c : text)
            c = c == u'.' ? u',' : c == u',' ? u'.' : c;
    }
    return texts.join(u'\n');
}

const char kMonths[] = "\\b(January|February|March|April|May|June|July|August|September|October|"
                       "November|December|Jan|Feb|Mar|Apr|Jun|Jul|Aug|Sep|Oct|Nov|Dec)";

} // namespace

// Every report file, filled with its dates on December 15: under German its first page
// (headings, column headings, rows and page footer) is the page printed under the C locale with
// every date in the day-first form and every figure with German marks, and shows no month first
// and no English month name; under the C locale its dates read month first, as they always did.
TEST_F(ReportHeadingsTest, EveryReportPrintsItsDatesInTheWorkstationsForm)
{
    useTestHospital();
    const FixedClock clock(QDateTime(QDate(2026, 12, 15), QTime(21, 25)));
    const QLocale before;
    const QString months = QLatin1String(kMonths);
    const QList<QRegularExpression> monthFirst{
        QRegularExpression(months + uR"( \d{1,2}, \d{4})"_s),
        QRegularExpression(uR"(\b\d{1,2}-)"_s + months + uR"(-\d{2,4}\b)"_s),
        QRegularExpression(months + uR"( \d{4}\b)"_s),
        QRegularExpression(uR"(\b\d{1,2}/\d{1,2}/(\d{4}|\d{2})\b)"_s)};
    const QList<QRegularExpression> dayFirst{
        QRegularExpression(uR"(\b\d{2}\.\d{2}\.(\d{4}|\d{2})\b)"_s),
        QRegularExpression(uR"((?<![\d.])\d{2}\.\d{4}\b)"_s)};
    const QRegularExpression clockTime(uR"(\b\d{1,2}:\d{2}(:\d{2})?( [AP]M)?)"_s);
    const QRegularExpression english(months + uR"(\b\.?[ ,-]*\d|\d[ -]+)"_s + months + u"\\b"_s);

    QStringList faults;
    int files = 0, dated = 0;
    QDirIterator it(QStringLiteral(ZEV_PROGRAM_FOLDER "/Reports"), {u"*.rpt"_s}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = path.mid(path.indexOf(u"/Reports/"_s) + 9);
        ++files;
        QLocale::setDefault(QLocale::c());
        const QString c = firstPage(path);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString german = firstPage(path);
        if (c.startsWith(u"FAULT "_s)) {
            faults << name + u": "_s + c;
            continue;
        }
        int cDates = 0, germanDates = 0, stray = 0;
        const QString cMarked = marked(c, monthFirst, clockTime, &cDates);
        const QString germanMarked = inCMarks(marked(german, dayFirst, clockTime, &germanDates));
        marked(c, dayFirst, clockTime, &stray);
        if (stray > 0)
            faults << name + u": a day-first date under C:\n"_s + c;
        if (german.contains(english) || german.contains(monthFirst.last()))
            faults << name + u": month first under German:\n"_s + german;
        else if (cMarked != germanMarked || cDates != germanDates)
            faults << name + u": C and German differ beyond their dates:\n"_s + c +
                          u"\n--- German ---\n"_s + german;
        if (cDates > 0)
            ++dated;
    }
    QLocale::setDefault(before);
    EXPECT_GT(files, 200);
    EXPECT_GT(dated, 150);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults\n"
                                  << faults.join(u"\n\n"_s).toStdString();
}
