/*
 * Checks Code 39 bars at two levels: the element widths code39Elements returns for a value, and
 * the barcode items reports put on their pages. Both rest on one reference table of module
 * patterns, looked up forwards to build the expected pattern and backwards to read characters from
 * measured widths. The rendering test paints a page into an image, measures runs of dark and light
 * along one row, and passes them to decode. Other tests write small report definitions to a
 * temporary folder, covering values without bars, hidden elements and refused markup, and the last
 * one exports a label as PDF and RTF.
 */
#include "platform/reports/report.h"
#include "platform/reports/reportbarcode.h"
#include "platform/reports/reportexport.h"
#include "platform/reports/reportpainter.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// The published Code 39 table, one module a digit (1 bar, 0 space), a wide element two modules.
const QHash<QChar, QByteArray> &reference()
{
    // Each pattern is 12 modules: nine elements, five bars and four spaces, of which three are
    // wide (6 + 3 * 2). The patterns must stay distinct, because decode searches the table by
    // pattern. '*' is present only as the start and stop mark.
    static const QHash<QChar, QByteArray> table{
        {'0', "101001101101"}, {'1', "110100101011"}, {'2', "101100101011"}, {'3', "110110010101"},
        {'4', "101001101011"}, {'5', "110100110101"}, {'6', "101100110101"}, {'7', "101001011011"},
        {'8', "110100101101"}, {'9', "101100101101"}, {'A', "110101001011"}, {'B', "101101001011"},
        {'C', "110110100101"}, {'D', "101011001011"}, {'E', "110101100101"}, {'F', "101101100101"},
        {'G', "101010011011"}, {'H', "110101001101"}, {'I', "101101001101"}, {'J', "101011001101"},
        {'K', "110101010011"}, {'L', "101101010011"}, {'M', "110110101001"}, {'N', "101011010011"},
        {'O', "110101101001"}, {'P', "101101101001"}, {'Q', "101010110011"}, {'R', "110101011001"},
        {'S', "101101011001"}, {'T', "101011011001"}, {'U', "110010101011"}, {'V', "100110101011"},
        {'W', "110011010101"}, {'X', "100101101011"}, {'Y', "110010110101"}, {'Z', "100110110101"},
        {'-', "100101011011"}, {'.', "110010101101"}, {' ', "100110101101"}, {'$', "100100100101"},
        {'/', "100100101001"}, {'+', "100101001001"}, {'%', "101001001001"}, {'*', "100101101101"}};
    return table;
}

// The reference modules of a value between its start and stop marks.
QByteArray referenceModules(const QString &text)
{
    // A single narrow space goes before each character and before the stop mark, with none after
    // it. A character missing from the table would add just that space, so the comparison would
    // fail.
    QByteArray out = reference().value('*');
    for (const QChar c : text)
        out += '0' + reference().value(c);
    return out + '0' + reference().value('*');
}

// Bar and space widths (bar first, narrow or wide) in the table's modules.
QByteArray modules(const QByteArray &elements, const QList<bool> &wide)
{
    QByteArray out;
    // Even positions are bars and odd ones spaces. Only the number of elements matters here, not
    // their values; the widths come from wide, which needs an entry for each element. Widths n n n
    // w w n w n n give 1 0 1 00 11 0 11 0 1, the pattern of '0'.
    for (qsizetype i = 0; i < elements.size(); ++i)
        out += QByteArray(wide.at(i) ? 2 : 1, i % 2 == 0 ? '1' : '0');
    return out;
}

// Brings widths of 1 and 3 to the table's one and two modules, so the two can be compared as
// strings. Another width fails the test but doesn't stop it, and is then taken as narrow.
QByteArray modulesOf(const QByteArray &elements)
{
    QList<bool> wide;
    for (const char e : elements) {
        EXPECT_TRUE(e == 1 || e == 3) << int(e);
        wide << (e == 3);
    }
    return modules(elements, wide);
}

// Reads the characters back from the widths of bars and spaces found along a scan line.
QString decode(const QList<int> &runs)
{
    // A character has nine runs and a gap follows all but the last, so n characters give 10n - 1
    // runs; 13 digits with two marks give 149. This also turns away an empty list before its
    // smallest and largest runs are dereferenced.
    if (runs.size() % 10 != 9)
        return QStringLiteral("<%1 runs>").arg(runs.size());
    const auto [least, most] = std::minmax_element(runs.begin(), runs.end());
    // The threshold adapts to the drawn scale: runs of 4 and 12 pixels split at 8. It relies on
    // both widths being present, which holds for Code 39 since each character mixes them.
    const double middle = (*least + *most) / 2.0;
    QList<bool> wide;
    for (int r : runs)
        wide << (r > middle);
    QString out;
    // Steps over nine elements and the gap after them. The gap at index at + 9 has to be narrow,
    // and the last character has none to check.
    for (qsizetype at = 0; at < runs.size(); at += 10) {
        if (at + 9 < runs.size() && wide.at(at + 9))
            return out + QStringLiteral("<wide gap>");
        const QByteArray m =
            modules(QByteArray(9, 1), wide.mid(at, 9)); // bar first, as each character starts
        // The null default marks a pattern that is not in the table, so a misread shows up in the
        // result as text instead of a wrong character.
        const QChar c = reference().key(m, QChar());
        if (c.isNull())
            return out + QStringLiteral("<unknown>");
        out += c;
    }
    return out;
}

// Gives the first item of that kind in page order, or null. The pointer refers into the page's own
// items, so the page must outlive it.
const PageItem *findKind(const ReportPage &page, PageItem::Kind kind)
{
    for (const PageItem &item : page.items)
        if (item.kind == kind)
            return &item;
    return nullptr;
}

QStringList pageTexts(const ReportPage &page)
{
    QStringList out;
    for (const PageItem &item : page.items)
        if (item.kind == PageItem::Text && !item.text.isEmpty())
            out << item.text;
    return out;
}

// Parameters are filled by position, and the one at index 2 carries the barcode. The folder macro
// has to be a string literal, since it is joined to the path at compile time.
std::shared_ptr<Report> openLabel(const QString &barcode)
{
    auto r = Report::open(QStringLiteral(ZEV_PROGRAM_FOLDER "/Reports/rptBinCard.rpt"));
    r->setReportText(1, QStringLiteral("ST. AGATHA GENERAL HOSPITAL"));
    r->parameterField(0).addCurrentValue(
        QStringLiteral("INSULIN HUMAN REGULAR 100IU/ML 10ML VIAL"));
    r->parameterField(1).addCurrentValue(QStringLiteral("INSULIN HUMAN (REGULAR)"));
    r->parameterField(2).addCurrentValue(barcode);
    return r;
}

} // namespace

// Every character of the set, lower case, and values mixing them, against the published table.
TEST(Code39, ElementsMatchTheTable)
{
    for (auto it = reference().cbegin(); it != reference().cend(); ++it) {
        // The mark is skipped because, as a value, it gets no bars, which the next test checks.
        if (it.key() == QLatin1Char('*'))
            continue;
        const QString one(it.key());
        EXPECT_EQ(modulesOf(code39Elements(one)).toStdString(), referenceModules(one).toStdString())
            << one.toStdString();
    }
    const struct {
        const char *value;
        const char *reads;
    } cases[] = {
        {"4809999000109", "4809999000109"},
        {"2026123456789012", "2026123456789012"},
        {"abc-xyz", "ABC-XYZ"},
        {"Lot 7/B+2.5%$", "LOT 7/B+2.5%$"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(modulesOf(code39Elements(QString::fromUtf8(c.value))).toStdString(),
                  referenceModules(QString::fromUtf8(c.reads)).toStdString())
            << c.value;
}

TEST(Code39, CharactersOutsideTheSetGiveNoBars)
{
    // The literal "\xc3\x85" is closed before "BC" because B and C are hex digits and would
    // otherwise be read as part of the escape.
    for (const char *value : {"", "*", "AB*12", "A_B", "12#3", "tab\there", "caf\xc3\xa9",
                              "\xc3\x85"
                              "BC",
                              "a,b", "x:y"})
        EXPECT_TRUE(code39Elements(QString::fromUtf8(value)).isEmpty()) << value;
}

// The item's label drawn on a page: its bars, read back along one line across them, give the
// value between the start and stop marks, and the value is printed beneath.
TEST(Code39, RenderedLabelDecodesBackToItsValue)
{
    const struct {
        const char *value;
        const char *reads;
    } cases[] = {
        {"4809999000109", "4809999000109"},
        {"2026123456789012", "2026123456789012"},
        {"abc-12 $/+%.", "ABC-12 $/+%."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        auto label = openLabel(QString::fromUtf8(c.value));
        const PaginatedReport &pages = label->pages();
        ASSERT_EQ(pages.pages.size(), 1);
        const PageItem *bars = findKind(pages.pages.at(0), PageItem::Barcode);
        ASSERT_TRUE(bars);
        EXPECT_TRUE(pageTexts(pages.pages.at(0)).contains(QString::fromUtf8(c.reads)));

        const double scale = 4; // 288 dots an inch
        // A new QImage holds undefined pixels, so it is filled with white before painting; the
        // scan depends on a light background.
        QImage image((pages.pageSize * scale).toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        paintReportPage(painter, pages, 0, scale);
        painter.end();

        // Item rectangles are in page units, so they are multiplied by the scale to reach pixels.
        // The row runs through the middle of the bars' height.
        const int y = int((bars->rect.center().y()) * scale);
        QList<int> runs;
        bool dark = false;
        // Starts and ends 8 pixels outside the bars. Leading light pixels are skipped, so the
        // first run is a bar, as decode expects.
        for (int x = int(bars->rect.left() * scale) - 8; x < int(bars->rect.right() * scale) + 8;
             ++x) {
            const bool black = qGray(image.pixel(x, y)) < 128;
            if (runs.isEmpty() && !black)
                continue;
            // A change of shade opens a new run, and each pixel then adds one to the last run.
            // Three dark, one light and two dark pixels give 3, 1, 2.
            if (runs.isEmpty() || black != dark)
                runs << 0;
            dark = black;
            ++runs.last();
        }
        // Left in, this run would make the count a multiple of ten, and decode would refuse it.
        if (!dark && !runs.isEmpty())
            runs.removeLast(); // the quiet zone after the stop mark
        EXPECT_EQ(decode(runs).toStdString(), std::string("*") + c.reads + "*");
    }
}

// A value the bars cannot carry prints as its text alone; an empty one prints nothing; a
// barcode in a page band takes the first row's value on every page.
TEST(Code39, BarcodeElementInSectionsAndPageBands)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("label.rpt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(<report>
  <parameter name="@Code" type="text"/>
  <parameter name="@Shown" type="boolean" default="true"/>
  <pageHeader><section><barcode x="0" y="0" width="200" height="30">{@Code}</barcode></section></pageHeader>
  <reportHeader>
    <section>
      <barcode x="10" y="10" width="200" height="40" if="@Shown">{@Code}</barcode>
    </section>
  </reportHeader>
</report>)");
    // Closing writes out buffered text, so Report::open finds the whole definition on disk.
    f.close();

    // The page header's barcode has no condition, while the report header's one depends on @Shown.
    // So AB-12 gives two barcode items when shown and one when not.
    const struct {
        const char *code;
        bool shown;
        int bars;
        const char *text; // printed alone, or null for none
    } cases[] = {
        {"AB-12", true, 2, nullptr}, {"AB-12", false, 1, nullptr}, {"A_B", true, 0, "A_B"},
        {"12*3", true, 0, "12*3"},   {"", true, 0, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        auto r = Report::open(path);
        r->parameterField(0).addCurrentValue(QString::fromUtf8(c.code));
        r->parameterField(1).addCurrentValue(c.shown);
        const ReportPage &page = r->pages().pages.at(0);
        int bars = 0;
        for (const PageItem &item : page.items)
            bars += item.kind == PageItem::Barcode ? 1 : 0;
        EXPECT_EQ(bars, c.bars);
        const QStringList texts = pageTexts(page);
        // Both elements fall back to text for a value without bars, so A_B is expected twice, as
        // "A_B|A_B".
        if (c.text)
            EXPECT_EQ(texts.join('|').toStdString(), std::string(c.text) + '|' + c.text);
        else
            EXPECT_TRUE(texts.isEmpty()) << texts.join('|').toStdString();
    }
}

TEST(Code39, BarcodeElementErrors)
{
    QTemporaryDir dir;
    const struct {
        const char *element;
        // Only a fragment that the error text must contain, so the rest of the wording can change
        // freely.
        const char *message;
    } cases[] = {
        {R"(<barcode x="0" y="0" width="100">{@Code}</barcode>)", "needs a height"},
        {R"(<barcode x="0" y="0" width="100" height="30"/>)", "needs a value"},
        {R"(<barcode x="0" y="0" height="30" align="center">{@Code}</barcode>)", "align"},
        {R"(<barcode x="0" y="0" height="30">{PageNumber}</barcode>)", "PageNumber"},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QStringLiteral("bad.rpt"));
        QFile f(path);
        // Each case reuses the same file name, so the previous definition has to be cleared.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(
            QByteArray(R"(<report><parameter name="@Code" type="text"/><pageFooter><section>)") +
            c.element + "</section></pageFooter></report>");
        f.close();
        // Reaching the line after open means the markup was accepted, which is the failure here.
        // The error is expected while opening, before any pages are asked for.
        try {
            Report::open(path);
            ADD_FAILURE() << c.element;
        } catch (const ReportError &e) {
            EXPECT_TRUE(e.text().contains(QLatin1String(c.message))) << e.text().toStdString();
        }
    }
}

// The label as a PDF, for a person to look at: vector bars with the value beneath. A text
// export keeps the value.
TEST(Code39, LabelExports)
{
    auto label = openLabel(QStringLiteral("4809999000109"));
    // The PDF goes to a lasting folder so it can be opened after the run, unlike the RTF, whose
    // temporary folder is removed when the test ends.
    QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
    const QString pdf = QStringLiteral(ZEV_RENDERED_DIR "/rptBinCard-barcode.pdf");
    exportPdf(*label, pdf);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_FALSE(bytes.contains("/Subtype /Image")); // bars are drawn, not pasted as a picture

    QTemporaryDir dir;
    const QString rtf = dir.filePath(QStringLiteral("label.rtf"));
    exportRtf(*label, rtf);
    QFile r(rtf);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    // The digits must appear unbroken in the RTF source, as the search is over raw bytes.
    EXPECT_TRUE(r.readAll().contains("4809999000109"));
}
