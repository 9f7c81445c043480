/*
 * Writes a filled report as a PDF, an Excel workbook or a rich text file. The PDF is painted from
 * the paginated report, while the other two walk the output's rows and rebuild them as sheet cells
 * or as RTF paragraphs and table rows. Each exporter has the report built before it touches the
 * target, so a failing query leaves an existing file alone. Forms have no columns of their own, so
 * both row writers first sort their texts into lines with sectionLines. Failures to write reach
 * the caller as a ReportError that names the path.
 */
#include "platform/reports/reportexport.h"

#include "platform/reports/report.h"
#include "platform/reports/reportformat.h"
#include "platform/reports/reportpainter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <clocale>
#include <locale.h>

namespace
{

// Both texts go into one arg() call, so a "%2" inside the path stays as it is instead of being
// replaced by the reason.
[[noreturn]] void cannotWrite(const QString &path, const QString &why)
{
    throw ReportError(QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, why));
}

void checkFolder(const QString &path)
{
    const QFileInfo fi(path);
    if (!fi.absoluteDir().exists())
        cannotWrite(path, QStringLiteral("its folder does not exist."));
}

// Looks at the pieces of a line only; the shapes of a section are tested one at a time through the
// overload for a template. A literal text that happens to read "PageNumber" does not count, as it
// is no placeholder.
bool mentionsPageNumbers(const BandItem &item)
{
    for (const TextPiece &p : item.pieces) {
        for (const TextTemplate::Segment &s : p.text.segments) {
            if (s.placeholder &&
                (s.text.compare(QLatin1String("PageNumber"), Qt::CaseInsensitive) == 0 ||
                 s.text.compare(QLatin1String("PageCount"), Qt::CaseInsensitive) == 0))
                return true;
        }
    }
    return false;
}

// Fills a page band's placeholders from the values that are the same on all pages. The page number
// and count are not meant to come through here: callers leave such texts out or write them as live
// fields.
QString pageValue(const ReportOutput &out, const TextTemplate &t)
{
    return resolveTemplate(t, [&](const QString &name) { return out.pageValues.value(name); });
}

// Wraps the template in a band item of one piece, so that both overloads share one test.
bool mentionsPageNumbers(const TextTemplate &t)
{
    TextPiece p;
    p.text = t;
    BandItem item;
    item.pieces.append(p);
    return mentionsPageNumbers(item);
}

// The width the report's rows take on paper, in points.
double bodyWidth(const ReportOutput &out)
{
    // The size comes upright whatever the orientation, hence the swap for landscape. A4 with
    // margins of 36 points gives 595 - 72 = 523 points upright and 842 - 72 = 770 across.
    QSizeF size = QPageSize(out.pageSize).size(QPageSize::Point);
    if (out.orientation == QPageLayout::Landscape)
        size.transpose();
    return size.width() - out.margins.left() - out.margins.right();
}

// The texts of a section, line by line from the top, each line from the left. A text at
// about the height of the one before it shares its line. A barcode keeps its value as a text.
QList<QList<const OutputShape *>> sectionLines(const QList<OutputShape> &shapes)
{
    // The result points into the list passed in, which must therefore outlive it. Shapes whose
    // text is empty are dropped here, so they never open a line of their own.
    QList<const OutputShape *> texts;
    for (const OutputShape &s : shapes) {
        if ((s.kind == ShapeDef::Text || s.kind == ShapeDef::Barcode) && !s.cell.text.isEmpty())
            texts.append(&s);
    }
    // The sort is stable, so texts at the same height keep the order of the file until the lines
    // are sorted from left to right.
    std::stable_sort(texts.begin(), texts.end(), [](const OutputShape *a, const OutputShape *b) {
        return a->rect.y() < b->rect.y();
    });
    QList<QList<const OutputShape *>> lines;
    double top = 0;
    for (const OutputShape *s : texts) {
        // The distance is measured from the first text of the line, not from the previous one, so
        // small steps cannot add up: heights of 10, 12 and 14 points give one line with 10 and 12
        // and another with 14.
        if (lines.isEmpty() || s->rect.y() - top > 3) {
            lines.append(QList<const OutputShape *>());
            top = s->rect.y();
        }
        lines.last().append(s);
    }
    for (auto &line : lines)
        std::stable_sort(line.begin(), line.end(), [](const OutputShape *a, const OutputShape *b) {
            return a->rect.x() < b->rect.x();
        });
    return lines;
}

// A page band's section as a section row, its texts given the values the pages share;
// texts that count pages are left out.
OutputRow pageSection(const ReportOutput &out, const BandItem &item)
{
    OutputRow r;
    r.kind = OutputRow::Section;
    for (const ShapeDef &s : item.shapes) {
        if ((s.kind != ShapeDef::Text && s.kind != ShapeDef::Barcode) ||
            mentionsPageNumbers(s.text))
            continue;
        OutputShape shape;
        shape.rect = s.rect;
        shape.style = s.style;
        shape.cell.text = pageValue(out, s.text);
        shape.cell.value = shape.cell.text;
        shape.cell.align = s.align;
        r.shapes.append(shape);
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// Excel

class XlsxWriter
{
public:
    XlsxWriter(const ReportOutput &out, const QString &path) : m_out(out), m_path(path) {}
    void write();

private:
    lxw_format *format(bool bold, Qt::Alignment align, const QString &numFormat, bool topBorder,
                       bool bottomBorder, TextStyle style = TextStyle::Normal, bool wrap = false);
    void writeText(const OutputRow &row);
    void writeHeadings(int set);
    void writeCells(const OutputRow &row, bool bold, bool topBorder);
    void writeCell(int c, const OutputCell &cell, bool bold, bool topBorder);
    void writeSection(const OutputRow &row);
    int columnAt(double x) const;
    void writeString(int col, const QString &text, lxw_format *f)
    {
        const QByteArray utf8 = text.toUtf8();
        worksheet_write_string(m_ws, m_row, lxw_col_t(col), utf8.constData(), f);
    }

    const ReportOutput &m_out;
    QString m_path;
    lxw_workbook *m_wb = nullptr;
    lxw_worksheet *m_ws = nullptr;
    // The formats belong to the workbook, so these pointers are dead once write() has closed it.
    QHash<QString, lxw_format *> m_formats;
    int m_cols = 1;
    lxw_row_t m_row = 0;
    std::vector<lxw_row_t> m_breaks;
};

lxw_format *XlsxWriter::format(bool bold, Qt::Alignment align, const QString &numFormat,
                               bool topBorder, bool bottomBorder, TextStyle style, bool wrap)
{
    // Everything that shapes the format must be part of the key; a property left out would give
    // two different looks the same format. Sharing keeps the workbook from gaining a new format
    // for every cell.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                            .arg(bold)
                            .arg(int(align))
                            .arg(numFormat)
                            .arg(topBorder)
                            .arg(bottomBorder)
                            .arg(int(style))
                            .arg(wrap);
    if (lxw_format *f = m_formats.value(key))
        return f;
    lxw_format *f = workbook_add_format(m_wb);
    if (bold)
        format_set_bold(f);
    if (align & Qt::AlignRight)
        format_set_align(f, LXW_ALIGN_RIGHT);
    else if (align & Qt::AlignHCenter)
        format_set_align(f, LXW_ALIGN_CENTER);
    if (!numFormat.isEmpty()) {
        const QByteArray nf = numFormat.toUtf8();
        format_set_num_format(f, nf.constData());
    }
    if (topBorder)
        format_set_top(f, LXW_BORDER_THIN);
    if (bottomBorder)
        format_set_bottom(f, LXW_BORDER_THIN);
    // Wrapped cells make their row taller, so they start at the top. This sets the vertical
    // alignment and leaves the horizontal one above as it was.
    if (wrap) {
        format_set_text_wrap(f);
        format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
    }
    if (style == TextStyle::Title)
        format_set_font_size(f, 14);
    else if (style == TextStyle::Heading)
        format_set_font_size(f, 12);
    m_formats.insert(key, f);
    return f;
}

void XlsxWriter::writeText(const OutputRow &row)
{
    const bool bold = row.style != TextStyle::Normal && row.style != TextStyle::Small;
    // A lone text is merged across all columns so that its alignment works on the whole width of
    // the table. A merge needs at least two cells, hence the test on m_cols; group headings are
    // left unmerged.
    if (row.pieces.size() == 1 && m_cols > 1 && row.kind == OutputRow::Text) {
        const OutputCell &p = row.pieces.first();
        const QByteArray utf8 = p.text.toUtf8();
        worksheet_merge_range(m_ws, m_row, 0, m_row, lxw_col_t(m_cols - 1), utf8.constData(),
                              format(bold, p.align, QString(), false, false, row.style));
    } else {
        // Pieces go to the first, middle or last column by their alignment: with six columns these
        // are 0, 3 and 5.
        for (const OutputCell &p : row.pieces) {
            int col = 0;
            if (p.align & Qt::AlignRight)
                col = m_cols - 1;
            else if (p.align & Qt::AlignHCenter)
                col = m_cols / 2;
            writeString(col, p.text, format(bold, p.align, QString(), false, false, row.style));
        }
    }
    ++m_row;
}

void XlsxWriter::writeHeadings(int set)
{
    const OutputColumnSet &cs = m_out.columnSets.at(set);
    for (int c = 0; c < cs.columns.size(); ++c) {
        const OutputColumn &col = cs.columns.at(c);
        writeString(c, col.heading, format(true, col.align, QString(), false, true));
    }
    ++m_row;
}

void XlsxWriter::writeCells(const OutputRow &row, bool bold, bool topBorder)
{
    int c = 0;
    for (const OutputCell &cell : row.cells) {
        writeCell(c, cell, bold, topBorder);
        // A span moves the next cell on without merging: after a cell of span 3 in column 0 the
        // next one lands in column 3, and columns 1 and 2 stay unwritten.
        c += cell.span;
    }
    ++m_row;
}

// Writes numbers and dates as real values, so that the sheet can calculate and sort with them, and
// falls back to the printed text when the value does not convert.
void XlsxWriter::writeCell(int c, const OutputCell &cell, bool bold, bool topBorder)
{
    // A date needs a date format, or the sheet would show its bare serial number; a format that is
    // none is replaced by mm/dd/yyyy. Cells of other kinds than date and number get no number
    // format.
    const QString numFormat =
        cell.kind == ColumnKind::Date
            ? toSpreadsheetFormat(isDateFormat(cell.format) ? cell.format
                                                            : QStringLiteral("mm/dd/yyyy"))
            : (cell.kind == ColumnKind::Number ? toSpreadsheetFormat(cell.format) : QString());
    lxw_format *f =
        format(bold, cell.align, numFormat, topBorder, false, TextStyle::Normal, cell.wrap);
    bool written = false;
    if (cell.kind == ColumnKind::Number) {
        bool ok = false;
        const double n = toNumber(cell.value, &ok);
        if (ok) {
            worksheet_write_number(m_ws, m_row, lxw_col_t(c), n, f);
            written = true;
        }
    } else if (cell.kind == ColumnKind::Date) {
        const QDateTime dt = toDateTimeValue(cell.value);
        if (dt.isValid()) {
            // Milliseconds go into the seconds as a fraction: 5 s and 250 ms become 5.25.
            lxw_datetime when{dt.date().year(),   dt.date().month(),
                              dt.date().day(),    dt.time().hour(),
                              dt.time().minute(), dt.time().second() + dt.time().msec() / 1000.0};
            worksheet_write_datetime(m_ws, m_row, lxw_col_t(c), &when, f);
            written = true;
        }
    }
    if (!written && !cell.text.isEmpty())
        writeString(c, cell.text, f);
    else if (!written && topBorder)
        worksheet_write_blank(m_ws, m_row, lxw_col_t(c), f);
}

// Gives the column of the first column set under which a horizontal position in points falls, or
// -1 when the report has no columns. A position past the last edge counts as the last column.
int XlsxWriter::columnAt(double x) const
{
    if (m_out.columnSets.isEmpty())
        return -1;
    const OutputColumnSet &main = m_out.columnSets.first();
    double total = 0;
    for (const OutputColumn &c : main.columns)
        total += c.width;
    const double width = bodyWidth(m_out);
    double right = 0;
    for (int c = 0; c < main.columns.size(); ++c) {
        right += total > 0 ? main.columns.at(c).width / total * width : 0;
        // One point of tolerance puts a text that starts a hair before an edge into the column
        // after it. With edges at 100 and 400, 98 falls in column 0 and 99.5 in column 1.
        if (x < right - 1)
            return c;
    }
    return int(main.columns.size()) - 1;
}

// A form's section flattened: a sheet row for each line of its texts, each text in the
// column below which it stands (or the next free one).
void XlsxWriter::writeSection(const OutputRow &row)
{
    for (const QList<const OutputShape *> &line : sectionLines(row.shapes)) {
        int next = 0;
        for (const OutputShape *s : line) {
            const int at = columnAt(s->rect.x());
            // Never goes back to a column already used on this line: two texts that both stand
            // under column 2 go to columns 2 and 3. Without columns the texts simply take 0, 1, 2
            // and so on.
            const int c = qMax(next, at < 0 ? next : at);
            const bool bold = s->style != TextStyle::Normal && s->style != TextStyle::Small;
            writeCell(c, s->cell, bold, false);
            next = c + 1;
        }
        ++m_row;
    }
}

void XlsxWriter::write()
{
    // Must come before any text is written, because merged and right-aligned texts reach to the
    // last column of the widest set.
    for (const OutputColumnSet &cs : m_out.columnSets)
        m_cols = qMax(m_cols, int(cs.columns.size()));

    const QByteArray file = QFile::encodeName(m_path);
    m_wb = workbook_new(file.constData());
    if (!m_wb)
        cannotWrite(m_path, QStringLiteral("the workbook cannot be made."));
    QString sheet = m_out.title;
    // Excel refuses these characters in a sheet name, and names longer than 31 characters, so the
    // title is adapted instead of letting the sheet fail.
    sheet.replace(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\']")), QStringLiteral("_"));
    sheet = sheet.left(31);
    if (sheet.isEmpty())
        sheet = QStringLiteral("Report");
    const QByteArray sheetName = sheet.toUtf8();
    m_ws = workbook_add_worksheet(m_wb, sheetName.constData());

    if (!m_out.columnSets.isEmpty()) {
        const OutputColumnSet &main = m_out.columnSets.first();
        double total = 0;
        for (const OutputColumn &c : main.columns)
            total += c.width;
        // About 110 characters of width are shared out by the columns' weights, with 8 as the
        // least: weights 1, 1 and 2 give 27.5, 27.5 and 55, while a column with 1 of 20 would get
        // 5.5 and is raised to 8.
        for (int c = 0; c < main.columns.size(); ++c)
            worksheet_set_column(m_ws, lxw_col_t(c), lxw_col_t(c),
                                 qMax(8.0, main.columns.at(c).width / total * 110.0), nullptr);
    }

    for (const OutputRow &r : m_out.reportHeader) {
        if (r.kind == OutputRow::Text)
            writeText(r);
        else if (r.kind == OutputRow::Section)
            writeSection(r);
    }
    // A sheet has no pages while it is read, so the page header is written once, below the report
    // header, and lines that count pages are left out.
    for (const BandItem &item : m_out.pageHeader) {
        if (item.kind == BandItem::Section)
            writeSection(pageSection(m_out, item));
        if (item.kind != BandItem::Line || mentionsPageNumbers(item))
            continue;
        OutputRow r;
        r.style = item.style;
        for (const TextPiece &p : item.pieces) {
            OutputCell cell;
            cell.text = pageValue(m_out, p.text);
            cell.align = p.align;
            r.pieces.append(cell);
        }
        writeText(r);
    }
    bool mainHeadings = false;
    for (const OutputRow &r : m_out.body) {
        // The break falls above the row about to be written. Row 0 is passed over: nothing stands
        // above it, and a 0 would end the list of breaks.
        if (r.pageBreakBefore && m_row > 0)
            m_breaks.push_back(m_row);
        // The main headings are written once, just before the first row that asks for them, and
        // everything down to them is frozen in view. A Headings row of set 0 that comes earlier
        // takes their place, so they do not appear twice.
        if (!mainHeadings && r.repeatHeadings == 0 && r.kind != OutputRow::Headings) {
            writeHeadings(0);
            worksheet_freeze_panes(m_ws, m_row, 0);
            mainHeadings = true;
        }
        switch (r.kind) {
        case OutputRow::Text:
        case OutputRow::GroupHeader:
            writeText(r);
            break;
        case OutputRow::Section:
            writeSection(r);
            break;
        case OutputRow::Gap:
            ++m_row;
            break;
        case OutputRow::Headings:
            writeHeadings(r.columnSet);
            mainHeadings = mainHeadings || r.columnSet == 0;
            break;
        case OutputRow::Detail:
            writeCells(r, false, false);
            break;
        case OutputRow::GroupFooter:
        case OutputRow::Totals:
            writeCells(r, true, true);
            break;
        }
    }
    if (!m_breaks.empty()) {
        // The sheet takes at most 1023 breaks, listed up to a 0.
        if (m_breaks.size() > 1023)
            m_breaks.resize(1023);
        m_breaks.push_back(0);
        worksheet_set_h_pagebreaks(m_ws, m_breaks.data());
    }
    // The file is written here, so a full disk or a locked target shows up only in this result.
    // The call also frees the workbook, even when it fails, which is why the pointer is cleared
    // before the error is thrown.
    const lxw_error err = workbook_close(m_wb);
    m_wb = nullptr;
    if (err != LXW_NO_ERROR)
        cannotWrite(m_path, QString::fromUtf8(lxw_strerror(err)));
}

// ---------------------------------------------------------------------------------------------
// Rich text

QString rtfEscape(const QString &text)
{
    QString out;
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('{') || ch == QLatin1Char('}')) {
            out += QLatin1Char('\\');
            out += ch;
        } else if (ch == QLatin1Char('\n')) {
            out += QStringLiteral("\\line ");
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x80) {
            out += ch;
        } else {
            // \u takes a signed 16-bit number, then one fallback character.
            out += QStringLiteral("\\u%1?").arg(qint16(u));
        }
    }
    return out;
}

// Builds the whole document as one string. Measures are in twips, 20 to the point; m_edges holds
// the right edge of each column for each column set, by the same index as in the output. The
// output and the pages are held by reference and must outlive the writer.
class RtfWriter
{
public:
    RtfWriter(const ReportOutput &out, const PaginatedReport &pages) : m_out(out), m_pages(pages)
    {
        const double w = pages.pageSize.width() - out.margins.left() - out.margins.right();
        m_width = int(w * 20);
        for (const OutputColumnSet &cs : out.columnSets) {
            double total = 0;
            for (const OutputColumn &c : cs.columns)
                total += c.width;
            // The sum is kept as a double and cut only when stored, so rounding does not pile up.
            // Weights 1, 1 and 2 over 10460 twips give edges at 2615, 5230 and 10460.
            QList<int> edges;
            double x = 0;
            for (const OutputColumn &c : cs.columns) {
                x += c.width / total * m_width;
                edges << int(x);
            }
            m_edges.append(edges);
        }
    }
    QString write();

private:
    QString fontSize(TextStyle style) const
    {
        // RTF counts font sizes in half points, so 9 points give \fs18. The space ends the control
        // word and is not printed.
        return QStringLiteral("\\fs%1 ").arg(qRound(fontPointSize(style, m_out.fontSize) * 2));
    }
    // A text of a form, placed on its line by a tab stop.
    struct Placed {
        QRectF rect;
        Qt::Alignment align;
        TextStyle style;
        QString rtf;
    };
    QString paragraph(const QList<OutputCell> &pieces, TextStyle style, int indent = 0) const;
    QString bandLine(const BandItem &item) const;
    QString templateRtf(const TextTemplate &t) const;
    QString placedLine(QList<Placed> line) const;
    QString section(const OutputRow &row) const;
    QString tableRow(const QList<OutputCell> &cells, int set, bool bold, bool header, bool top,
                     bool bottom) const;
    QString headingRow(int set, bool repeat) const;

    const ReportOutput &m_out;
    const PaginatedReport &m_pages;
    int m_width = 0;
    QList<QList<int>> m_edges;
};

QString RtfWriter::paragraph(const QList<OutputCell> &pieces, TextStyle style, int indent) const
{
    const bool bold = style != TextStyle::Normal && style != TextStyle::Small;
    // \pard and \plain drop the settings of the paragraph before, which would otherwise carry over
    // into this one.
    QString s = QStringLiteral("\\pard\\plain\\f0") + fontSize(style);
    if (indent)
        s += QStringLiteral("\\li%1").arg(indent);
    if (bold)
        s += QStringLiteral("\\b");
    if (pieces.size() == 1) {
        const Qt::Alignment a = pieces.first().align;
        s += a & Qt::AlignRight     ? QStringLiteral("\\qr ")
             : a & Qt::AlignHCenter ? QStringLiteral("\\qc ")
                                    : QStringLiteral("\\ql ");
        return s + rtfEscape(pieces.first().text) + QStringLiteral("\\par\n");
    }
    // Several pieces share the line: a centre and a right tab stop place them.
    s += QStringLiteral("\\tqc\\tx%1\\tqr\\tx%2 ").arg(m_width / 2).arg(m_width);
    // Pieces of the same alignment are joined with a space. Both tabs are written even when a slot
    // is empty, or the right text would stop at the centre.
    QString left, centre, right;
    for (const OutputCell &p : pieces) {
        QString &slot = p.align & Qt::AlignRight     ? right
                        : p.align & Qt::AlignHCenter ? centre
                                                     : left;
        slot += (slot.isEmpty() ? QString() : QStringLiteral(" ")) + rtfEscape(p.text);
    }
    return s + left + QStringLiteral("\\tab ") + centre + QStringLiteral("\\tab ") + right +
           QStringLiteral("\\par\n");
}

// Gives finished RTF that must not be escaped again. The page number and count become fields that
// the word processor works out; the 1 and the count from our own pagination only show until it
// does.
QString RtfWriter::templateRtf(const TextTemplate &t) const
{
    QString text;
    for (const TextTemplate::Segment &seg : t.segments) {
        const QString name = seg.text.toLower();
        if (!seg.placeholder)
            text += rtfEscape(seg.text);
        else if (name == QLatin1String("pagenumber"))
            text += QStringLiteral("{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}");
        else if (name == QLatin1String("pagecount"))
            text += QStringLiteral("{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt %1}}")
                        .arg(m_pages.pages.size());
        else {
            // Resolved as a template of its own, so that the segment's format is still applied.
            TextTemplate one;
            one.segments.append(seg);
            text += rtfEscape(pageValue(m_out, one));
        }
    }
    return text;
}

// One line of a form's texts: each at a tab stop where it stands (left, centre or right by
// its alignment), in its own size and weight.
QString RtfWriter::placedLine(QList<Placed> line) const
{
    std::stable_sort(line.begin(), line.end(),
                     [](const Placed &a, const Placed &b) { return a.rect.x() < b.rect.x(); });
    QString stops;
    QString content;
    const double width = m_width / 20.0;
    for (const Placed &p : std::as_const(line)) {
        // A negative width means that the text reaches to the right margin.
        const double w = p.rect.width() < 0 ? width - p.rect.x() : p.rect.width();
        // The stop stands at the text's left edge, right edge or middle: a text at 100 points and
        // 60 wide gets 2000, 3200 or 2600 twips.
        int at = int(p.rect.x() * 20);
        QString kind;
        if (p.align & Qt::AlignRight) {
            at = int((p.rect.x() + w) * 20);
            kind = QStringLiteral("\\tqr");
        } else if (p.align & Qt::AlignHCenter) {
            at = int((p.rect.x() + w / 2) * 20);
            kind = QStringLiteral("\\tqc");
        }
        // A text at the margin needs no tab; one would push it on to the next stop.
        if (at > 0) {
            stops += kind + QStringLiteral("\\tx%1").arg(at);
            content += QStringLiteral("\\tab ");
        }
        const bool bold = p.style != TextStyle::Normal && p.style != TextStyle::Small;
        // The braces keep the size and weight of this text from reaching the next one.
        content += QLatin1Char('{') + fontSize(p.style) +
                   (bold ? QStringLiteral("\\b ") : QString()) + p.rtf + QLatin1Char('}');
    }
    return QStringLiteral("\\pard\\plain\\f0") + fontSize(TextStyle::Normal) + stops +
           QLatin1Char(' ') + content + QStringLiteral("\\par\n");
}

QString RtfWriter::section(const OutputRow &row) const
{
    QString s;
    for (const QList<const OutputShape *> &line : sectionLines(row.shapes)) {
        QList<Placed> placed;
        // The texts are escaped here because placedLine puts them in as they are.
        for (const OutputShape *shape : line)
            placed.append(
                {shape->rect, shape->cell.align, shape->style, rtfEscape(shape->cell.text)});
        s += placedLine(placed);
    }
    return s;
}

QString RtfWriter::bandLine(const BandItem &item) const
{
    // A negative \sl sets the exact line height, so a gap of 6 points is an empty paragraph of 120
    // twips whatever the font.
    if (item.kind == BandItem::Gap)
        return QStringLiteral("\\pard\\plain\\fs8\\sl-%1\\slmult0\\par\n").arg(int(item.gap * 20));
    if (item.kind == BandItem::Section) {
        // Texts only, a paragraph for each line of them; the page counts stay live.
        QList<OutputShape> shapes;
        for (const ShapeDef &s : item.shapes) {
            if (s.kind != ShapeDef::Text && s.kind != ShapeDef::Barcode)
                continue;
            OutputShape shape;
            shape.rect = s.rect;
            shape.style = s.style;
            shape.cell.align = s.align;
            // The cell carries RTF here, not plain text, just to pass through sectionLines. It
            // goes to placedLine unescaped, since escaping would print the braces of the page
            // fields.
            shape.cell.text = templateRtf(s.text);
            shapes.append(shape);
        }
        QString out;
        for (const QList<const OutputShape *> &line : sectionLines(shapes)) {
            QList<Placed> placed;
            for (const OutputShape *shape : line)
                placed.append({shape->rect, shape->cell.align, shape->style, shape->cell.text});
            out += placedLine(placed);
        }
        return out;
    }
    const bool bold = item.style != TextStyle::Normal && item.style != TextStyle::Small;
    QString left, centre, right;
    for (const TextPiece &p : item.pieces) {
        const QString text = templateRtf(p.text);
        QString &slot = p.align & Qt::AlignRight     ? right
                        : p.align & Qt::AlignHCenter ? centre
                                                     : left;
        slot += (slot.isEmpty() ? QString() : QStringLiteral(" ")) + text;
    }
    return QStringLiteral("\\pard\\plain\\f0") + fontSize(item.style) +
           (bold ? QStringLiteral("\\b") : QString()) +
           QStringLiteral("\\tqc\\tx%1\\tqr\\tx%2 ").arg(m_width / 2).arg(m_width) + left +
           QStringLiteral("\\tab ") + centre + QStringLiteral("\\tab ") + right +
           QStringLiteral("\\par\n");
}

// The borders also tell the kind of row: headings have top and bottom, totals only top, detail
// rows neither. RTF wants all cell definitions ahead of the contents, so the two are gathered in
// separate strings and joined at the end.
QString RtfWriter::tableRow(const QList<OutputCell> &cells, int set, bool bold, bool header,
                            bool top, bool bottom) const
{
    const QList<int> &edges = m_edges.at(set);
    // A ruled table boxes its headings and rows (not its totals).
    const bool ruled = m_out.columnSets.at(set).ruled && (bottom || !top);
    QString def = QStringLiteral("\\trowd\\trgaph40\\trleft0");
    if (header)
        def += QStringLiteral("\\trhdr");
    QString content;
    int c = 0;
    for (const OutputCell &cell : cells) {
        // A span is cut at the last column: with four columns, a cell of span 3 in column 2 ends
        // at column 3. When no column is left the remaining cells are dropped, which keeps the
        // index into the edges valid.
        const int end = qMin(c + cell.span, int(edges.size())) - 1;
        if (end < c)
            break;
        if (top || ruled)
            def += QStringLiteral("\\clbrdrt\\brdrs\\brdrw10");
        if (bottom || ruled)
            def += QStringLiteral("\\clbrdrb\\brdrs\\brdrw10");
        if (ruled)
            def += QStringLiteral("\\clbrdrl\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10");
        // A cell is defined by its right edge alone and starts where the one before it ended, so a
        // spanning cell takes the edge of its last column.
        def += QStringLiteral("\\cellx%1").arg(edges.at(end));
        const QString align = cell.align & Qt::AlignRight     ? QStringLiteral("\\qr")
                              : cell.align & Qt::AlignHCenter ? QStringLiteral("\\qc")
                                                              : QStringLiteral("\\ql");
        content += QStringLiteral("\\pard\\plain\\intbl\\f0") + fontSize(TextStyle::Normal) +
                   (bold ? QStringLiteral("\\b") : QString()) + align + QLatin1Char(' ') +
                   rtfEscape(cell.text) + QStringLiteral("\\cell\n");
        c = end + 1;
    }
    return def + QLatin1Char('\n') + content + QStringLiteral("\\row\n");
}

// With `repeat` the row is marked as a table header, which the word processor prints again at the
// top of each page the table runs on to.
QString RtfWriter::headingRow(int set, bool repeat) const
{
    QList<OutputCell> cells;
    for (const OutputColumn &col : m_out.columnSets.at(set).columns) {
        OutputCell cell;
        cell.text = col.heading;
        cell.align = col.align;
        cells.append(cell);
    }
    return tableRow(cells, set, true, repeat, true, true);
}

QString RtfWriter::write()
{
    const bool landscape = m_pages.pageSize.width() > m_pages.pageSize.height();
    QString s = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
                               "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n");
    s += QStringLiteral("\\paperw%1\\paperh%2\\margl%3\\margr%4\\margt%5\\margb%6%7\n")
             .arg(int(m_pages.pageSize.width() * 20))
             .arg(int(m_pages.pageSize.height() * 20))
             .arg(int(m_out.margins.left() * 20))
             .arg(int(m_out.margins.right() * 20))
             .arg(int(m_out.margins.top() * 20))
             .arg(int(m_out.margins.bottom() * 20))
             .arg(landscape ? QStringLiteral("\\landscape") : QString());
    // Header and footer groups must stand before the body text to hold from the first page on.
    if (!m_out.pageHeader.isEmpty()) {
        s += QStringLiteral("{\\header ");
        for (const BandItem &item : m_out.pageHeader)
            s += bandLine(item);
        s += QStringLiteral("}\n");
    }
    if (!m_out.pageFooter.isEmpty()) {
        s += QStringLiteral("{\\footer ");
        for (const BandItem &item : m_out.pageFooter)
            s += bandLine(item);
        s += QStringLiteral("}\n");
    }
    for (const OutputRow &r : m_out.reportHeader) {
        if (r.kind == OutputRow::Text)
            s += paragraph(r.pieces, r.style);
        else if (r.kind == OutputRow::Section)
            s += section(r);
    }
    bool mainHeadings = false;
    for (const OutputRow &r : m_out.body) {
        // The break sits in a paragraph of one-point type, so that it takes hardly any height.
        if (r.pageBreakBefore)
            s += QStringLiteral("\\pard\\plain\\fs2\\page\\par\n");
        // The same rule as in the workbook: headings come before the first row that asks for them,
        // unless a Headings row of set 0 came first. Only these are marked to repeat on later
        // pages.
        if (!mainHeadings && r.repeatHeadings == 0 && r.kind != OutputRow::Headings) {
            s += headingRow(0, true);
            mainHeadings = true;
        }
        switch (r.kind) {
        case OutputRow::Text:
            s += paragraph(r.pieces, r.style);
            break;
        case OutputRow::Section:
            s += section(r);
            break;
        case OutputRow::GroupHeader:
            // The style is fixed to bold here, whatever the row says, and each group level is
            // indented by 8 points: level 2 gives 320 twips.
            s += paragraph(r.pieces, TextStyle::Bold, r.groupLevel * 160);
            break;
        case OutputRow::Gap:
            s += QStringLiteral("\\pard\\plain\\fs8\\par\n");
            break;
        case OutputRow::Headings:
            s += headingRow(r.columnSet, false);
            mainHeadings = mainHeadings || r.columnSet == 0;
            break;
        case OutputRow::Detail:
            s += tableRow(r.cells, r.columnSet, false, false, false, false);
            break;
        case OutputRow::GroupFooter:
        case OutputRow::Totals:
            s += tableRow(r.cells, r.columnSet, true, false, true, false);
            break;
        }
    }
    // An ordinary paragraph closes the text, so that the document does not end in a table row, and
    // the brace closes the group opened at the start.
    s += QStringLiteral("\\pard\\par\n}\n");
    return s;
}

} // namespace

void exportPdf(Report &report, const QString &path)
{
    // Stands outside the try block below, so an error from the query or the layout keeps its own
    // message instead of being reported as a writing failure.
    const PaginatedReport &pages = report.pages();
    checkFolder(path);
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setTitle(report.name());
    writer.setCreator(QStringLiteral("Zevororoz"));
    try {
        renderReport(pages, writer);
    } catch (const ReportError &) {
        cannotWrite(path, QStringLiteral("the PDF writer refused it."));
    }
    // The constructor of QPdfWriter reports no error, so the file itself is looked for once the
    // pages are painted.
    if (!QFileInfo(path).isFile())
        cannotWrite(path, QStringLiteral("the PDF writer refused it."));
}

namespace
{

// The C library writes the workbook's numbers (cell values, widths, heights) as the thread's
// locale formats them, and the program runs under the workstation's: a German one would give
// "2,14", which no spreadsheet reads as a number. The file format's own form is C's.
class CNumbers
{
public:
    // uselocale() changes the calling thread only, so other threads keep their formats; the object
    // must be destroyed on the thread that made it. If the C locale cannot be had, nothing is
    // switched and nothing is put back.
    CNumbers()
        : m_c(newlocale(LC_ALL_MASK, "C", locale_t(nullptr))),
          m_before(m_c ? uselocale(m_c) : locale_t(nullptr))
    {
    }
    ~CNumbers()
    {
        if (m_c) {
            // The old locale must be back in use before the C one is freed, as a locale still in
            // use may not be freed.
            uselocale(m_before);
            freelocale(m_c);
        }
    }
    CNumbers(const CNumbers &) = delete;
    CNumbers &operator=(const CNumbers &) = delete;

private:
    // Must stay declared before m_before, whose initialiser reads it.
    locale_t m_c;
    locale_t m_before;
};

} // namespace

void exportXlsx(Report &report, const QString &path)
{
    const ReportOutput &out = report.output();
    checkFolder(path);
    // Needs a name to live to the end of the function: it has to cover the closing of the workbook
    // inside write(), and it puts the locale back when write() throws.
    const CNumbers plainNumbers;
    XlsxWriter(out, path).write();
}

void exportRtf(Report &report, const QString &path)
{
    const ReportOutput &out = report.output();
    const PaginatedReport &pages = report.pages();
    checkFolder(path);
    // Writes to a temporary file that takes the target's place only in commit(), so a failed
    // export leaves an earlier file whole. An error in write() is remembered and makes commit()
    // fail, so one test at the end is enough.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        cannotWrite(path, f.errorString());
    f.write(RtfWriter(out, pages).write().toLatin1());
    if (!f.commit())
        cannotWrite(path, f.errorString());
}
