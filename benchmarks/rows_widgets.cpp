// Rows that fill windows and pages: the flex grid against a plain table, and a report against
// drawing the same rows with QPainter.
#include "harness.h"

#include "masterdata/itemlocation/frmbuildproductdept.h"
#include "masterdata/itemlocation/itemlocationqueries.h"
#include "platform/controls/flexgrid.h"
#include "platform/db/connection.h"
#include "platform/reports/report.h"
#include "platform/reports/reportexport.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

namespace
{

// Stock-card rows with their item names: dates, texts and numbers, as the windows' lists hold.
const char *const kCardRows =
    "SELECT s.TransDate, s.RefNum, s.SummaryCode, s.LocationID, s.ItemID, m.ItemName, "
    "s.Quantity, s.Balance, s.AverageCost, s.Amount FROM tbInvStockCard s "
    "JOIN tbInvMaster m ON m.ItemID = s.ItemID ORDER BY s.StockCardID LIMIT :n";

// Binds the row count to the query's LIMIT. Since kCardRows sorts by StockCardID, the same count
// gives the same leading rows on an unchanged data set, and a shorter card table simply gives
// fewer.
Recordset cardRows(Connection &conn, int rows)
{
    return conn.query(QLatin1String(kCardRows), {{QStringLiteral("n"), rows}});
}

// Shows the widget and lets it lay out and paint, as a window the user opened would.
void settle(QWidget &w)
{
    // The fixed size gives the grid and its baseline the same area to paint. show() alone may
    // leave layout and painting waiting in the event queue, and the callers' widgets are locals
    // that die right after this call, so without processEvents the timing could end with nothing
    // drawn.
    w.resize(1000, 700);
    w.show();
    QApplication::processEvents();
}

// The rows in a plain table, every third row on `everyThird` when it has a colour.
void bareTable(const Recordset &rs, const QBrush &everyThird)
{
    QTableWidget table;
    table.setColumnCount(int(rs.fields().size()));
    table.setHorizontalHeaderLabels(rs.fields());
    // The rows must exist before the cells are set: QTableWidget does not take an item for a
    // position outside its current size.
    table.setRowCount(rs.RecordCount());
    int r = 0;
    for (const QVariantList &row : rs.rows()) {
        for (int c = 0; c < row.size(); ++c) {
            // The table owns each item once setItem has taken it, so nothing here deletes them.
            auto *item = new QTableWidgetItem(row.at(c).toString());
            // Colours rows 0, 3, 6 and so on. A default QBrush has the style NoBrush, which is how
            // gridFill's empty argument asks for no colour at all.
            if (r % 3 == 0 && everyThird.style() != Qt::NoBrush)
                item->setBackground(everyThird);
            table.setItem(r, c, item);
        }
        ++r;
    }
    settle(table);
}

// The query runs here, once, so only filling and painting are timed. Both lambdas share the
// recordset through a shared pointer because they are called after this function has returned.
Measured gridFill(BenchContext &ctx, int count)
{
    auto rs = std::make_shared<Recordset>(cardRows(ctx.conn, count));
    Measured m;
    m.program = timed([rs] {
        FlexGrid grid;
        grid.setDataSource(*rs);
        settle(grid);
    });
    m.baseline = timed([rs] { bareTable(*rs, {}); });
    return m;
}

// A list coloured cell by cell as the windows do it (current cell moved, its colour set, with
// drawing off), every third row: a hospital location's price list colours tens of thousands.
Measured gridColour(BenchContext &ctx, int count)
{
    auto rs = std::make_shared<Recordset>(cardRows(ctx.conn, count));
    // Read with red in the low byte, the grid's 0xC0C0FF is this same colour: red 255, green 192,
    // blue 192. Change the two together, or the two sides no longer paint alike.
    const QBrush brush(QColor(255, 192, 192));
    Measured m;
    m.program = timed([rs] {
        FlexGrid grid;
        grid.setDataSource(*rs);
        grid.setRedraw(false);
        // Starts below the fixed rows, so with one fixed row r runs 1, 4, 7, which are the data
        // rows 0, 3, 6 that bareTable colours. Keep this step and its r % 3 in accord.
        for (int r = grid.FixedRows(); r < grid.Rows(); r += 3)
            for (int c = grid.FixedCols(); c < grid.Cols(); ++c) {
                grid.setRow(r);
                grid.setCol(c);
                grid.setCellBackColor(0xC0C0FF);
            }
        // The current cell is taken back from the last coloured one while drawing is still off;
        // drawing must be on again before settle, whose paint is part of the measured work.
        grid.setRow(grid.FixedRows());
        grid.setCol(0);
        grid.setRedraw(true);
        settle(grid);
    });
    m.baseline = timed([rs, brush] { bareTable(*rs, brush); });
    return m;
}

// The texts of a table and a background per row, for a plain view.
class PlainModel : public QAbstractTableModel
{
public:
    // The rows and colours run in parallel, one colour per row, with an invalid QColor for a row
    // without one. Each row needs at least as many texts as there are headings, since columnCount
    // comes from the headings.
    PlainModel(QStringList headings, QList<QStringList> rows, QList<QColor> backs)
        : m_headings(std::move(headings)), m_rows(std::move(rows)), m_backs(std::move(backs))
    {
    }
    int rowCount(const QModelIndex & = {}) const override { return int(m_rows.size()); }
    int columnCount(const QModelIndex & = {}) const override { return int(m_headings.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Indexes the lists directly, without a range check, and so relies on the view asking only
        // for cells within rowCount and columnCount.
        if (role == Qt::DisplayRole)
            return m_rows[index.row()][index.column()];
        if (role == Qt::BackgroundRole && m_backs[index.row()].isValid())
            return m_backs[index.row()];
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // Rows get no heading text; value() gives an empty string for a section past the end.
        return o == Qt::Horizontal && role == Qt::DisplayRole ? m_headings.value(section)
                                                              : QVariant();
    }

private:
    QStringList m_headings;
    QList<QStringList> m_rows;
    QList<QColor> m_backs;
};

// The location entry's list of the location with the most items, as its window shows it
// (headings, widths, dates, the rows below their stock level or inactive coloured), against
// the same texts and row colours in a QTableView over a plain model.
Measured locationList(BenchContext &ctx)
{
    LocationListFilter filter;
    // The location with the most rows in tbInvent; on a tie the lowest LocationID wins, so
    // repeated runs measure the same list.
    filter.locationId =
        ctx.conn
            .scalar(QStringLiteral("SELECT LocationID FROM tbInvent GROUP BY LocationID "
                                   "ORDER BY COUNT(*) DESC, LocationID LIMIT 1"))
            .toString();
    filter.sorting = 0;
    auto rs = std::make_shared<Recordset>(ItemLocation::locationItemList(ctx.conn, filter));
    Measured m;
    m.program = timed([rs] {
        // Each run works on its own Recordset object, set to the first row before the list is
        // shown, so a run does not depend on where an earlier one stopped.
        Recordset rows = *rs;
        rows.MoveFirst();
        FlexGrid grid;
        ItemLocation::showItemList(grid, rows);
        settle(grid);
    });
    m.baseline = timed([rs] {
        const int status = rs->indexOf(QStringLiteral("Active Master"));
        const int level = rs->indexOf(QStringLiteral("StockLevel"));
        const int onHand = rs->indexOf(QStringLiteral("OnHand"));
        const int date = rs->indexOf(QStringLiteral("LastOrderDate"));
        QList<QStringList> texts;
        QList<QColor> backs;
        texts.reserve(rs->RecordCount());
        backs.reserve(rs->RecordCount());
        for (const QVariantList &row : rs->rows()) {
            QStringList line;
            line.reserve(row.size());
            // Only the order date is formatted; a null date becomes an invalid QDateTime, whose
            // text is empty.
            for (int c = 0; c < row.size(); ++c)
                line << (c == date ? row[c].toDateTime().toString(QStringLiteral("MM/dd/yyyy"))
                                   : row[c].toString());
            const bool below = row[onHand].toDouble() < row[level].toDouble();
            const bool inactive = row[status].toString() == QLatin1String("Inactive");
            // Being below the stock level wins over being inactive: an inactive item with 3 on
            // hand and a level of 5 gets (255, 255, 192). With 5 on hand it is not below, so it
            // gets (255, 192, 192).
            backs << (below ? QColor(255, 255, 192) : inactive ? QColor(255, 192, 192) : QColor());
            texts << line;
        }
        // The model is declared before the view, so the view is destroyed first and never holds a
        // model that is gone. The lists are moved in, as nothing reads them afterwards.
        PlainModel model(rs->fields(), std::move(texts), std::move(backs));
        QTableView view;
        view.setModel(&model);
        settle(view);
    });
    return m;
}

// The folder is a string literal from the build, joined to the name at compile time, so the report
// file must still be in that source folder when the benchmark runs.
QString reportPath()
{
    return QStringLiteral(ZEV_BENCH_SOURCE_DIR "/reports/BenchStockCard.rpt");
}

// The row count goes in as the value of the report's first parameter; bareCells binds the same
// count to its LIMIT, which keeps the two sides comparable.
std::shared_ptr<Report> openReport(Connection &conn, int rows)
{
    auto report = Report::open(reportPath());
    report->setConnection(&conn);
    report->setReportText(1, QStringLiteral("GENERAL HOSPITAL"));
    report->setReportText(2, QStringLiteral("ADDRESS"));
    report->parameterField(0).addCurrentValue(rows);
    return report;
}

// The report's rows as a bare program would make them: one query, each cell's text.
QList<QStringList> bareCells(BareQuery &query, int rows)
{
    // A fixed locale, so that 1234.5 reads 1,234.50 whatever the machine's settings.
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    QList<QStringList> out;
    double quantity = 0;
    double amount = 0;
    // Cells are taken by position in bareReportSql: 0 is the date, 6 the quantity, 7 the balance
    // and 8 the amount. A change to that SELECT's order must be made here too, and in the headings
    // and widths of barePdf.
    for (const QVariantList &row : query.rows({rows})) {
        const QVariant when = row.at(0);
        // The date may arrive as a QDateTime or as ISO text, depending on the database, and both
        // must end up in the same format.
        const QDateTime at = when.typeId() == QMetaType::QDateTime
                                 ? when.toDateTime()
                                 : QDateTime::fromString(when.toString(), Qt::ISODate);
        quantity += row.at(6).toDouble();
        amount += row.at(8).toDouble();
        out.append({at.toString(QStringLiteral("MM/dd/yyyy")), row.at(1).toString(),
                    row.at(2).toString(), row.at(3).toString(), row.at(4).toString(),
                    row.at(5).toString(), locale.toString(row.at(6).toDouble(), 'f', 2),
                    locale.toString(row.at(7).toDouble(), 'f', 2),
                    locale.toString(row.at(8).toDouble(), 'f', 2)});
    }
    // The empty cells keep the two sums under Quantity and Amount; the balance is not totalled.
    // With no rows this line still comes out, with 0.00 twice.
    out.append({QStringLiteral("TOTAL"),
                {},
                {},
                {},
                {},
                {},
                locale.toString(quantity, 'f', 2),
                {},
                locale.toString(amount, 'f', 2)});
    return out;
}

// Draws the rows in columns on A4 landscape pages with headings and page numbers.
void barePdf(const QList<QStringList> &cells, const QString &path)
{
    // Widths are shares, not points. They add up to 113, and the usable width is 842 - 2 * 36 =
    // 770, so Item Name takes 770 * 30 / 113, about 204 points.
    static const double widths[] = {10, 13, 18, 8, 30, 5, 9, 9, 11};
    static const char *const headings[] = {"Date",      "Reference", "Location",
                                           "Item Code", "Item Name", "Code",
                                           "Quantity",  "Balance",   "Amount"};
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    // With no margins of the writer's own, the origin is the corner of the paper and `margin`
    // below is the only one.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // Declared after the writer, so it is destroyed first and ends the drawing while the writer
    // still exists.
    QPainter painter(&writer);
    // The writer counts 600 units to the inch and a point is 1/72 inch, so after this scaling
    // positions and sizes of the layout are given in points.
    const double scale = 600.0 / 72;
    painter.scale(scale, scale);
    QFont font = painter.font();
    font.setPointSizeF(9);
    painter.setFont(font);
    const QSizeF page(842, 595);
    const double margin = 36;
    const double line = 11;
    const double usable = page.width() - 2 * margin;
    double total = 0;
    for (double w : widths)
        total += w;
    int pageNumber = 1;
    double y = margin;
    // Draws one line of cells at y and moves y down by a line; headings and data both go through
    // it, so y is always where the next line starts. Columns from 6 on are numbers and are
    // right-aligned, and the 2 points taken off each width keep a gap between neighbours.
    const auto drawRow = [&](const QStringList &texts) {
        double x = margin;
        for (int c = 0; c < texts.size(); ++c) {
            const double w = usable * widths[c] / total;
            painter.drawText(QRectF(x, y, w - 2, line),
                             (c >= 6 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                             texts.at(c));
            x += w;
        }
        y += line;
    };
    const auto startPage = [&] {
        QStringList h;
        for (const char *t : headings)
            h << QLatin1String(t);
        drawRow(h);
        painter.drawLine(QPointF(margin, y), QPointF(page.width() - margin, y));
    };
    startPage();
    for (const QStringList &row : cells) {
        // A row must end by 595 - 36 - 11 = 548. The headings take 36 to 47, so data rows start at
        // 47, 58 and so on; the 45th ends at 542 and fits, while the next would end at 553 and
        // opens a new page.
        if (y + line > page.height() - margin - line) {
            // The number goes on the page being left, so it must be drawn before newPage.
            painter.drawText(QRectF(margin, page.height() - margin, usable, line), Qt::AlignRight,
                             QStringLiteral("Page %1").arg(pageNumber++));
            writer.newPage();
            y = margin;
            startPage();
        }
        drawRow(row);
    }
    // The loop numbers a page only when leaving it, so the last one is numbered here; an empty
    // list still gives one page with headings.
    painter.drawText(QRectF(margin, page.height() - margin, usable, line), Qt::AlignRight,
                     QStringLiteral("Page %1").arg(pageNumber));
}

// The column order is that of barePdf's headings, and bareCells reads by it. The inner joins drop
// card rows without a matching item or location.
QString bareReportSql()
{
    return QStringLiteral(
        "SELECT s.TransDate, s.RefNum, l.Location, s.ItemID, m.ItemName, s.SummaryCode, "
        "s.Quantity, s.Balance, s.Amount FROM tbInvStockCard s "
        "JOIN tbInvMaster m ON m.ItemID = s.ItemID "
        "JOIN tbInvLocation l ON l.LocationID = s.LocationID ORDER BY s.StockCardID LIMIT ?");
}

} // namespace

QList<BenchRow> gridRows()
{
    return {
        {QStringLiteral("FlexGrid filled from a recordset, 10,000 rows (vs QTableWidget)"),
         [](BenchContext &ctx) { return gridFill(ctx, 10000); }},
        {QStringLiteral("FlexGrid filled from a recordset, 100,000 rows (vs QTableWidget)"),
         [](BenchContext &ctx) { return gridFill(ctx, 100000); }},
        {QStringLiteral("FlexGrid of 60,000 rows coloured cell by cell (vs QTableWidget)"),
         [](BenchContext &ctx) { return gridColour(ctx, 60000); }},
        {QStringLiteral("location entry list of the largest location (vs QTableView over a plain "
                        "model)"),
         locationList},
        {QStringLiteral("FlexGrid.AddItem, 100,000 rows (vs QTableWidget)"),
         [](BenchContext &ctx) {
             // Query, cell texts and joining are done before the timing, so both sides start from
             // the same finished lines and only splitting, adding and painting count.
             const Recordset rs = cardRows(ctx.conn, 100000);
             auto lines = std::make_shared<QStringList>();
             for (const QVariantList &row : rs.rows()) {
                 QStringList texts;
                 for (const QVariant &v : row)
                     texts << FlexGrid::valueText(v);
                 lines->append(texts.join(QLatin1Char('\t')));
             }
             const int cols = int(rs.fields().size());
             Measured m;
             m.program = timed([lines, cols] {
                 FlexGrid grid;
                 grid.setCols(cols);
                 grid.setRows(1);
                 for (const QString &line : std::as_const(*lines))
                     grid.AddItem(line);
                 settle(grid);
             });
             m.baseline = timed([lines, cols] {
                 QTableWidget table;
                 table.setColumnCount(cols);
                 for (const QString &line : std::as_const(*lines)) {
                     // Grows by one row per line, as AddItem does, rather than setting the count
                     // ahead as bareTable does.
                     const int r = table.rowCount();
                     table.setRowCount(r + 1);
                     const QStringList texts = line.split(QLatin1Char('\t'));
                     for (int c = 0; c < texts.size(); ++c)
                         table.setItem(r, c, new QTableWidgetItem(texts.at(c)));
                 }
                 settle(table);
             });
             return m;
         }},
    };
}

QList<BenchRow> reportRows()
{
    constexpr int kRows = 10000;
    return {
        {QStringLiteral("report of 10,000 rows to PDF (vs QPdfWriter + QPainter)"),
         [](BenchContext &ctx) {
             // Held by both lambdas, so the folder and its PDFs last until the last of them is
             // gone.
             auto dir = std::make_shared<QTemporaryDir>();
             auto bare = std::make_shared<BareQuery>(ctx.conn, bareReportSql());
             Connection *conn = &ctx.conn;
             Measured m;
             m.program = timed([conn, dir] {
                 // Each run opens the report anew, so loading its file and running its query are
                 // part of the figure.
                 auto report = openReport(*conn, kRows);
                 exportPdf(*report, dir->filePath(QStringLiteral("program.pdf")));
             });
             m.baseline = timed([bare, dir] {
                 barePdf(bareCells(*bare, kRows), dir->filePath(QStringLiteral("bare.pdf")));
             });
             return m;
         }},
        {QStringLiteral("report of 10,000 rows, query and cells (vs bare query and texts)"),
         [](BenchContext &ctx) {
             auto bare = std::make_shared<BareQuery>(ctx.conn, bareReportSql());
             Connection *conn = &ctx.conn;
             Measured m;
             // No PDF on either side: the report only builds its output and the baseline only its
             // texts, so set beside the row above this separates the cost of the data from that of
             // drawing.
             m.program = timed([conn] { openReport(*conn, kRows)->output(); });
             m.baseline = timed([bare] { bareCells(*bare, kRows); });
             return m;
         }},
    };
}
