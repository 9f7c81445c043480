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

namespace
{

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

QString pageValue(const ReportOutput &out, const TextTemplate &t)
{
    return resolveTemplate(t, [&](const QString &name) { return out.pageValues.value(name); });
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
                       bool bottomBorder, TextStyle style = TextStyle::Normal);
    void writeText(const OutputRow &row);
    void writeHeadings(int set);
    void writeCells(const OutputRow &row, bool bold, bool topBorder);
    void writeString(int col, const QString &text, lxw_format *f)
    {
        const QByteArray utf8 = text.toUtf8();
        worksheet_write_string(m_ws, m_row, lxw_col_t(col), utf8.constData(), f);
    }

    const ReportOutput &m_out;
    QString m_path;
    lxw_workbook *m_wb = nullptr;
    lxw_worksheet *m_ws = nullptr;
    QHash<QString, lxw_format *> m_formats;
    int m_cols = 1;
    lxw_row_t m_row = 0;
};

lxw_format *XlsxWriter::format(bool bold, Qt::Alignment align, const QString &numFormat,
                               bool topBorder, bool bottomBorder, TextStyle style)
{
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                            .arg(bold)
                            .arg(int(align))
                            .arg(numFormat)
                            .arg(topBorder)
                            .arg(bottomBorder)
                            .arg(int(style));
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
    if (row.pieces.size() == 1 && m_cols > 1 && row.kind == OutputRow::Text) {
        const OutputCell &p = row.pieces.first();
        const QByteArray utf8 = p.text.toUtf8();
        worksheet_merge_range(m_ws, m_row, 0, m_row, lxw_col_t(m_cols - 1), utf8.constData(),
                              format(bold, p.align, QString(), false, false, row.style));
    } else {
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
        const QString numFormat =
            cell.kind == ColumnKind::Date
                ? toSpreadsheetFormat(isDateFormat(cell.format) ? cell.format
                                                                : QStringLiteral("mm/dd/yyyy"))
                : (cell.kind == ColumnKind::Number ? toSpreadsheetFormat(cell.format) : QString());
        lxw_format *f = format(bold, cell.align, numFormat, topBorder, false);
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
                lxw_datetime when{
                    dt.date().year(),   dt.date().month(),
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
        c += cell.span;
    }
    ++m_row;
}

void XlsxWriter::write()
{
    for (const OutputColumnSet &cs : m_out.columnSets)
        m_cols = qMax(m_cols, int(cs.columns.size()));

    const QByteArray file = QFile::encodeName(m_path);
    m_wb = workbook_new(file.constData());
    if (!m_wb)
        cannotWrite(m_path, QStringLiteral("the workbook cannot be made."));
    QString sheet = m_out.title;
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
        for (int c = 0; c < main.columns.size(); ++c)
            worksheet_set_column(m_ws, lxw_col_t(c), lxw_col_t(c),
                                 qMax(8.0, main.columns.at(c).width / total * 110.0), nullptr);
    }

    for (const OutputRow &r : m_out.reportHeader) {
        if (r.kind == OutputRow::Text)
            writeText(r);
    }
    for (const BandItem &item : m_out.pageHeader) {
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
        case OutputRow::Gap:
            ++m_row;
            break;
        case OutputRow::Headings:
            writeHeadings(r.columnSet);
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
        return QStringLiteral("\\fs%1 ").arg(qRound(fontPointSize(style, m_out.fontSize) * 2));
    }
    QString paragraph(const QList<OutputCell> &pieces, TextStyle style, int indent = 0) const;
    QString bandLine(const BandItem &item) const;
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

QString RtfWriter::bandLine(const BandItem &item) const
{
    if (item.kind == BandItem::Gap)
        return QStringLiteral("\\pard\\plain\\fs8\\sl-%1\\slmult0\\par\n").arg(int(item.gap * 20));
    const bool bold = item.style != TextStyle::Normal && item.style != TextStyle::Small;
    QString left, centre, right;
    for (const TextPiece &p : item.pieces) {
        QString text;
        for (const TextTemplate::Segment &seg : p.text.segments) {
            const QString name = seg.text.toLower();
            if (!seg.placeholder)
                text += rtfEscape(seg.text);
            else if (name == QLatin1String("pagenumber"))
                text += QStringLiteral("{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}");
            else if (name == QLatin1String("pagecount"))
                text += QStringLiteral("{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt %1}}")
                            .arg(m_pages.pages.size());
            else {
                TextTemplate one;
                one.segments.append(seg);
                text += rtfEscape(pageValue(m_out, one));
            }
        }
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

QString RtfWriter::tableRow(const QList<OutputCell> &cells, int set, bool bold, bool header,
                            bool top, bool bottom) const
{
    const QList<int> &edges = m_edges.at(set);
    QString def = QStringLiteral("\\trowd\\trgaph40\\trleft0");
    if (header)
        def += QStringLiteral("\\trhdr");
    QString content;
    int c = 0;
    for (const OutputCell &cell : cells) {
        const int end = qMin(c + cell.span, int(edges.size())) - 1;
        if (end < c)
            break;
        if (top)
            def += QStringLiteral("\\clbrdrt\\brdrs\\brdrw10");
        if (bottom)
            def += QStringLiteral("\\clbrdrb\\brdrs\\brdrw10");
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
    }
    bool mainHeadings = false;
    for (const OutputRow &r : m_out.body) {
        if (!mainHeadings && r.repeatHeadings == 0 && r.kind != OutputRow::Headings) {
            s += headingRow(0, true);
            mainHeadings = true;
        }
        switch (r.kind) {
        case OutputRow::Text:
            s += paragraph(r.pieces, r.style);
            break;
        case OutputRow::GroupHeader:
            s += paragraph(r.pieces, TextStyle::Bold, r.groupLevel * 160);
            break;
        case OutputRow::Gap:
            s += QStringLiteral("\\pard\\plain\\fs8\\par\n");
            break;
        case OutputRow::Headings:
            s += headingRow(r.columnSet, false);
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
    s += QStringLiteral("\\pard\\par\n}\n");
    return s;
}

} // namespace

void exportPdf(Report &report, const QString &path)
{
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
    if (!QFileInfo(path).isFile())
        cannotWrite(path, QStringLiteral("the PDF writer refused it."));
}

void exportXlsx(Report &report, const QString &path)
{
    const ReportOutput &out = report.output();
    checkFolder(path);
    XlsxWriter(out, path).write();
}

void exportRtf(Report &report, const QString &path)
{
    const ReportOutput &out = report.output();
    const PaginatedReport &pages = report.pages();
    checkFolder(path);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        cannotWrite(path, f.errorString());
    f.write(RtfWriter(out, pages).write().toLatin1());
    if (!f.commit())
        cannotWrite(path, f.errorString());
}
