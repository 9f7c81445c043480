/*
 * Reads the first sheet of an exported workbook straight from its zip entry and compares it with
 * the report it was made from. The number cells are collected as raw text, checked for form
 * together with the widths and heights, and then searched in order for each figure the report
 * shows. The class at the end puts the C library under a decimal comma while it lives, so an
 * export that formats through the C library meanwhile would show up as a badly formed number.
 */
#include "sheetnumbers.h"

#include "platform/reports/report.h"
#include "platform/reports/reportoutput.h"
#include "zipentries.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <clocale>
#include <cmath>
#include <cstdio>

namespace SheetNumbers
{

QStringList numberCells(const QString &xlsxPath)
{
    // A missing entry gives empty XML, on which the reader stops with an error, so the result is
    // an empty list.
    const QMap<QString, QByteArray> zip = readZipEntries(xlsxPath);
    QStringList values;
    QXmlStreamReader sheet(zip.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    bool number = false;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (sheet.isStartElement() && sheet.name() == QLatin1String("c")) {
            const auto type = sheet.attributes().value(QLatin1String("t"));
            // The flag holds until the next cell starts, so a value element is judged by the type
            // of the cell around it.
            number = type.isEmpty() || type == QLatin1String("n");
        } else if (number && sheet.isStartElement() && sheet.name() == QLatin1String("v")) {
            values << sheet.readElementText();
        }
    }
    return values;
}

QStringList faults(Report &report, const QString &xlsxPath)
{
    static const QRegularExpression fileForm(
        QStringLiteral("^-?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?$"));
    QStringList found;
    QList<double> sheet;
    for (const QString &v : numberCells(xlsxPath)) {
        if (!fileForm.match(v).hasMatch())
            found << QStringLiteral("number cell \"%1\" is not a number").arg(v);
        // A text that does not parse is added as 0, so the list keeps one entry per number cell.
        sheet << QLocale::c().toDouble(v);
    }
    // Widths and heights are figures of the file format too.
    static const QRegularExpression measure(QStringLiteral("\\b(width|ht)=\"([^\"]*)\""));
    const QString xml = QString::fromUtf8(
        readZipEntries(xlsxPath).value(QStringLiteral("xl/worksheets/sheet1.xml")));
    for (auto m = measure.globalMatch(xml); m.hasNext();) {
        const auto match = m.next();
        if (!fileForm.match(match.captured(2)).hasMatch())
            found << QStringLiteral("%1=\"%2\" is not a number")
                         .arg(match.captured(1), match.captured(2));
    }
    // The figures as the report shows them, read in the workstation's form.
    const QLocale shown;
    // This position only moves forward: cells no shown figure matches are skipped, and a matched
    // cell is used up, so two equal figures need two cells.
    qsizetype at = 0;
    for (const OutputRow &row : report.output().body) {
        if (row.kind != OutputRow::Detail && row.kind != OutputRow::Totals &&
            row.kind != OutputRow::GroupFooter)
            continue;
        for (const OutputCell &cell : row.cells) {
            if (cell.kind != ColumnKind::Number || cell.text.trimmed().isEmpty())
                continue;
            QString text = cell.text.trimmed();
            // A figure in parentheses is a negative one.
            const bool negative = text.startsWith(u'(') && text.endsWith(u')');
            if (negative)
                text = text.mid(1, text.size() - 2);
            // Group separators go before parsing and before the decimals are counted.
            text.remove(shown.groupSeparator());
            bool ok = false;
            const double figure = (negative ? -1 : 1) * shown.toDouble(text, &ok);
            if (!ok)
                continue;
            const qsizetype point = text.indexOf(shown.decimalPoint());
            const int places = point < 0 ? 0 : int(text.size() - point - 1);
            // Half a unit of the last shown decimal: 2.35 has two places, so a cell of 2.346 is
            // within 0.005. The small extra absorbs binary rounding at an exact half.
            const double within = 0.5 * std::pow(10.0, -places) + 1e-9;
            while (at < sheet.size() && std::abs(sheet.at(at) - figure) > within)
                ++at;
            if (at == sheet.size()) {
                found << QStringLiteral("the shown figure %1 is not in the sheet").arg(cell.text);
                // The search has used up the sheet, so every later figure would be reported
                // missing as well.
                return found;
            }
            ++at;
        }
    }
    return found;
}

// With a null name setlocale only reports the current locale. Its buffer may be overwritten by
// later calls, hence the copy in a QByteArray.
GermanCLibrary::GermanCLibrary() : m_before(std::setlocale(LC_ALL, nullptr))
{
    const char *names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE"};
    for (const char *name : names)
        if (std::setlocale(LC_ALL, name)) {
            m_ok = true;
            break;
        }
    if (!m_ok) {
        // A machine without the compiled locale: compile it beside the tests.
        const QString folder = QDir::temp().filePath(QStringLiteral("zev-locales"));
        QDir().mkpath(folder);
        QProcess::execute(QStringLiteral("localedef"),
                          {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                           QStringLiteral("UTF-8"), folder + QStringLiteral("/de_DE.UTF-8")});
        // The variable must be set before the next setlocale call, which looks for the compiled
        // locale there.
        qputenv("LOCPATH", QFile::encodeName(folder));
        m_ok = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    if (m_ok) {
        // The locale must really write a comma, or the test proves nothing.
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 2.5);
        m_ok = QByteArray(probe) == "2,5";
    }
}

GermanCLibrary::~GermanCLibrary()
{
    // This runs even when ok() is false, because a locale may have been set and then failed the
    // probe.
    std::setlocale(LC_ALL, m_before.constData());
}

} // namespace SheetNumbers
