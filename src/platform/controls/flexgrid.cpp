/*
 * Shows a grid of text cells through a Qt table view, while the current cell, the selection, the
 * fixed bands and the twip widths are the grid's own. CellModel holds the cells, Table scrolls
 * them and turns keys and mouse into signals, three Panes over its edges show the fixed cells, and
 * one Delegate paints by the grid's state. Moves go through moveCurrent, which raises the cell
 * events and has syncView mirror the cell into the view; m_syncing is raised meanwhile so that the
 * view's change does not echo back. After a change of the counts, syncView and layoutPanes bring
 * the views in line.
 */
#include "platform/controls/flexgrid.h"

#include "platform/base/apperror.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/colornumbers.h"
#include "platform/controls/keycodes.h"
#include "platform/controls/regional.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

const QString ErrorSource = QStringLiteral("FlexGrid");
constexpr int BackNumberRole = Qt::UserRole + 1;
constexpr int ForeNumberRole = Qt::UserRole + 2;
// Counted on both sides of a text: one 50 pixels wide asks for a cell of 58.
constexpr int CellMarginPixels = 4;

// Rounds to the nearest pixel, so a small size above zero can come out as 0. Callers raise the
// result to 1, because zero twips is the setting that hides a row or column.
int toPixels(int twips)
{
    return qRound(double(twips) / FlexGrid::TwipsPerPixel);
}

// How wide a cell must be to show its whole text, each line of it.
int textWidthPixels(const QFont &gridFont, const QString &text, const QVariant &font)
{
    // An empty text asks for no room, not even the margins, so a blank heading does not widen its
    // column.
    if (text.isEmpty())
        return 0;
    // A cell's own font, such as the bold one a styler asks for, is measured in place of the
    // grid's.
    const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : gridFont);
    int width = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        width = std::max(width, metrics.horizontalAdvance(line));
    return width + 2 * CellMarginPixels;
}

// Throws to the caller of the grid. The methods here run their checks before they store anything,
// so a refused call leaves the grid as it was.
[[noreturn]] void fail(qint32 number, const char *text)
{
    throw AppError(number, ErrorSource, QString::fromLatin1(text));
}

// The number counts down the three vertical places within each horizontal one: 4 gives 4 / 3 = 1
// and 4 % 3 = 1, centred both ways, and 7 gives 2 and 1, right and centred vertically.
// flexAlignGeneral has no place in this scheme; cellAlignment replaces it first.
Qt::Alignment toQtAlignment(int alignment)
{
    Qt::Alignment a;
    switch (alignment / 3) {
    case 0:
        a = Qt::AlignLeft;
        break;
    case 1:
        a = Qt::AlignHCenter;
        break;
    default:
        a = Qt::AlignRight;
        break;
    }
    switch (alignment % 3) {
    case 0:
        return a | Qt::AlignTop;
    case 1:
        return a | Qt::AlignVCenter;
    default:
        return a | Qt::AlignBottom;
    }
}

// One bit for each button: left 1, right 2, middle 4, so left and right together give 3. Other
// buttons add nothing.
int mouseButton(Qt::MouseButtons buttons)
{
    int b = 0;
    if (buttons & Qt::LeftButton)
        b |= 1;
    if (buttons & Qt::RightButton)
        b |= 2;
    if (buttons & Qt::MiddleButton)
        b |= 4;
    return b;
}

// Shared set-up of the view that scrolls and of the panes that hold the fixed cells.
void setUpView(QTableView *view, int rowPixels, int colPixels)
{
    // The headers are hidden but still hold the size and the hidden state of each row and column.
    // Table and panes line up because they start from the same defaults here and get later sizes
    // together.
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    // Qt's own minimum would hold narrow columns open; with 1 a size worked out from twips is
    // taken as it is.
    view->horizontalHeader()->setMinimumSectionSize(1);
    view->verticalHeader()->setMinimumSectionSize(1);
    view->horizontalHeader()->setDefaultSectionSize(colPixels);
    view->verticalHeader()->setDefaultSectionSize(rowPixels);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideNone);
    // The scroll bars must count in pixels: scrollAxis and setTopRow work out pixel offsets, and
    // syncPaneScroll copies bar values from the table to the panes.
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setCornerButtonEnabled(false);
}

// The digits from `from` as a number, or -1 when any of them is not an ASCII digit.
int digitsAt(const QChar *s, int from, int count)
{
    // The caller has checked that the text is long enough. For "2024" n runs through 2, 20, 202
    // and 2024; the longest part asked for is a fraction of six digits, which an int holds.
    int n = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// Reads the ISO text a database gives a date as: "yyyy-MM-dd", then optionally " HH:mm" (or
// "T"), ":ss" and a fraction of one to six digits. The shape is checked by hand and the parts
// read without a time zone, so the wall-clock time shows as stored. As Recordset::date reads
// such texts, an hour or minute out of range leaves the date alone, seconds out of range leave
// the minutes, and a fraction counts (to the millisecond) only with three digits or more.
bool readIsoDateText(const QString &text, QDate *date, QTime *time)
{
    // The length tells which parts are there: 10 for the date, 16 with minutes, 19 with seconds,
    // 21 to 26 with a point and one to six digits. A length of 20 would be a point with nothing
    // after it.
    const int n = int(text.size());
    if (n != 10 && n != 16 && n != 19 && (n < 21 || n > 26))
        return false;
    const QChar *s = text.constData();
    if (s[4] != u'-' || s[7] != u'-')
        return false;
    const int year = digitsAt(s, 0, 4);
    const int month = digitsAt(s, 5, 2);
    const int day = digitsAt(s, 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return false;
    int hour = 0;
    int minute = 0;
    // Stays -1 when the text has no seconds, and the time then stops at the minutes.
    int second = -1;
    int msec = 0;
    if (n >= 16) {
        if ((s[10] != u' ' && s[10] != u'T') || s[13] != u':')
            return false;
        hour = digitsAt(s, 11, 2);
        minute = digitsAt(s, 14, 2);
        if (hour < 0 || minute < 0)
            return false;
    }
    if (n >= 19) {
        if (s[16] != u':')
            return false;
        second = digitsAt(s, 17, 2);
        if (second < 0)
            return false;
    }
    if (n >= 21) {
        // The whole fraction must be digits although three of them are used: ".345678" gives 345
        // milliseconds, ".34" gives none.
        if (s[19] != u'.' || digitsAt(s, 20, n - 20) < 0)
            return false;
        if (n >= 23)
            msec = digitsAt(s, 20, 3);
    }
    *date = QDate(year, month, day);
    // QDate refuses days the calendar lacks, such as 2023-02-30. The date has been written to the
    // caller's variable by then, so callers may use it only after a true result.
    if (!date->isValid())
        return false;
    *time = QTime(0, 0);
    if (hour < 24 && minute < 60) {
        *time = QTime(hour, minute);
        if (second >= 0 && second < 60)
            *time = QTime(hour, minute, second, msec);
    }
    return true;
}

// Values from the database as cells keep them: SQLite hands dates over as ISO text.
QVariant cellValue(const QVariant &value)
{
    // Numbers, booleans and values that are dates already keep their type; a string is the one
    // kind tested for the ISO shape.
    if (value.typeId() != QMetaType::QString)
        return value;
    QDate date;
    QTime time;
    if (!readIsoDateText(value.toString(), &date, &time))
        return value;
    // Midnight counts as no time of day: "2024-03-05 00:00:00" becomes a plain date, "2024-03-05
    // 08:30" a date with its time.
    if (!time.isValid() || time == QTime(0, 0))
        return date;
    return QDateTime(date, time);
}

} // namespace

namespace flexgrid_detail
{

// The grid's cells. A hospital list fills hundreds of thousands of them, so a row keeps its
// texts side by side, the roles few cells have (colours, fonts, pictures, values code set) only
// where set, and the record a data source filled it from shared, not copied: a cell's value
// and value text are read from that record when asked for.
class CellModel : public QAbstractTableModel
{
public:
    explicit CellModel(FlexGrid *grid, QObject *parent) : QAbstractTableModel(parent), m_grid(grid)
    {
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_cols;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // Every cell is called editable, yet clicks and keys open no editor, because setUpView
        // switches the edit triggers off.
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable |
               Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        return cellData(index.row(), index.column(), role);
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid())
            return false;
        setCellData(index.row(), index.column(), role, value);
        // True says that the cell exists; it is returned as well when the value was there already
        // and no view was told.
        return true;
    }

    QString text(int row, int col) const
    {
        // A row's texts come from its record until the first different text is written, and from
        // its own list after that. Either may end before the grid's last column, and a column
        // beyond the end reads as empty. The row must exist: nothing here checks it, the grid's
        // public methods do.
        const Row &r = m_rows[row];
        if (r.textsFromSource)
            return r.inSource(col) ? FlexGrid::valueText(r.source[col - r.sourceFrom]) : QString();
        return col < r.texts.size() ? r.texts[col] : QString();
    }

    QVariant cellData(int row, int col, int role) const
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            // An empty text answers as no value at all, so a cell that was emptied and one never
            // written look alike to the views.
            const QString t = text(row, col);
            return t.isEmpty() ? QVariant() : QVariant(t);
        }
        // What was stored for the role itself comes first, before colours, styler and record. A
        // stored empty value ends the search too, which is how it hides the record's value.
        const Row &r = m_rows[row];
        if (col < r.roles.size())
            for (const Role &stored : r.roles[col])
                if (stored.role == role)
                    return stored.value;
        // A column beyond the end of the row's colour list has no colour of its own.
        const Colours own = col < r.colours.size() ? r.colours[col] : Colours{};
        // Called in the branches that need it, so a cell with its own colour does not ask the
        // styler for that colour. Painting one cell asks for several roles and can run the styler
        // several times; its answers are not kept, so it should be quick.
        const auto styled = [&] {
            return m_grid->m_styler ? m_grid->m_styler(row, col) : FlexGrid::CellStyle{};
        };
        // The brush is made anew at each request, with the palette the grid has at that moment.
        // Number 0 gives no brush, which leaves the cell its ordinary look.
        const auto brush = [this](qint64 number) {
            return number == 0 ? QVariant()
                               : QVariant(QBrush(ColorNumber::toColor(number, m_grid->palette())));
        };
        switch (role) {
        // Back and fore are settled apart: a cell with a back colour of its own and no fore colour
        // still takes the fore colour of the styler.
        case BackNumberRole: {
            const qint64 n = own.hasBack ? qint64(own.back) : styled().back;
            return n == 0 ? QVariant() : QVariant(n);
        }
        case ForeNumberRole: {
            const qint64 n = own.hasFore ? qint64(own.fore) : styled().fore;
            return n == 0 ? QVariant() : QVariant(n);
        }
        case Qt::BackgroundRole:
            return brush(own.hasBack ? qint64(own.back) : styled().back);
        case Qt::ForegroundRole:
            return brush(own.hasFore ? qint64(own.fore) : styled().fore);
        case Qt::FontRole:
            if (styled().bold) {
                QFont bold = m_grid->font();
                bold.setBold(true);
                return bold;
            }
            return {};
        default:
            break;
        }
        // Reached when nothing is stored for the role. ValueRole gives the record's value with its
        // type, an ISO text turned into a date, while ValueTextRole gives the text the cell would
        // show.
        if ((role == CellValue::ValueRole || role == CellValue::ValueTextRole) && r.inSource(col)) {
            const QVariant &v = r.source[col - r.sourceFrom];
            const QString t = FlexGrid::valueText(v);
            if (t.isEmpty())
                return {};
            return role == CellValue::ValueRole ? cellValue(v) : QVariant(t);
        }
        return {};
    }

    // Either write tells the views of the cell, unless drawing is off.
    void setText(int row, int col, const QString &text)
    {
        // Writing the text the cell already shows leaves the row sharing its record. A different
        // text first copies the whole row, since textsFromSource holds for all its columns at
        // once.
        if (m_rows[row].textsFromSource) {
            if (text == this->text(row, col))
                return;
            ownTexts(m_rows[row]);
        }
        // Taken after ownTexts, which puts a new list in the row.
        QList<QString> &texts = m_rows[row].texts;
        // The list grows no further than the column written: with texts in columns 0 to 2, a text
        // for column 5 makes it six long, with 3 and 4 empty. An empty text beyond the end needs
        // no growth.
        if (col >= texts.size()) {
            if (text.isEmpty())
                return;
            texts.resize(col + 1);
        } else if (texts[col] == text) {
            return;
        }
        texts[col] = text;
        changed(row, col);
    }

    void setCellData(int row, int col, int role, const QVariant &value)
    {
        // Texts live in lists of their own, so a write to either text role must go there; cellData
        // would not look for them among the roles.
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            setText(row, col, value.toString());
            return;
        }
        Row &r = m_rows[row];
        // A value or value text set to nothing must hide the record's, so it is kept.
        const bool keepEmpty = role == CellValue::ValueRole || role == CellValue::ValueTextRole;
        // As with the texts, the list reaches just as far as the last column that needed an entry.
        if (col >= r.roles.size()) {
            if (!value.isValid() && !keepEmpty)
                return;
            r.roles.resize(col + 1);
        }
        QList<Role> &roles = r.roles[col];
        auto it = std::find_if(roles.begin(), roles.end(),
                               [role](const Role &stored) { return stored.role == role; });
        if (it == roles.end()) {
            if (!value.isValid() && !keepEmpty)
                return;
            roles.append({role, value});
        } else if (it->value == value && it->value.isValid() == value.isValid()) {
            return;
        } else if (!value.isValid() && !keepEmpty) {
            // Clearing a role removes its entry, and cellData falls through again to the cell's
            // colour or the styler.
            roles.erase(it);
        } else {
            it->value = value;
        }
        changed(row, col);
    }

    // A cell's back or fore colour as a colour number, 0 for none; its brush is made from the
    // number when the cell is shown. The number and the brush both change, and each is told.
    void setColour(int row, int col, bool back, qint64 number)
    {
        Row &r = m_rows[row];
        const int brushRole = back ? Qt::BackgroundRole : Qt::ForegroundRole;
        const int numberRole = back ? BackNumberRole : ForeNumberRole;
        // A brush set on the cell directly gives way to the colour.
        bool brushGone = false;
        if (col < r.roles.size()) {
            QList<Role> &roles = r.roles[col];
            brushGone = roles.removeIf([brushRole](const Role &x) { return x.role == brushRole; });
        }
        // A row gets its colour list with its first colour, for the full width at once, and 0 on a
        // row without one has nothing to store. After setCols has added columns the list can be
        // too short and is lengthened here.
        if (col >= r.colours.size()) {
            if (number == 0) {
                if (brushGone)
                    changed(row, col, brushRole);
                return;
            }
            r.colours.resize(m_cols);
        }
        Colours &c = r.colours[col];
        bool &has = back ? c.hasBack : c.hasFore;
        quint32 &stored = back ? c.back : c.fore;
        // Compared in normalised form, so two numbers that normalise alike count as no change.
        const quint32 n = quint32(ColorNumber::normalized(number));
        if (number == 0 ? !has : has && stored == n) {
            if (brushGone)
                changed(row, col, brushRole);
            return;
        }
        // The flag, not the number, tells cellData whether to ask the styler: setting 0 hands the
        // cell back to it.
        has = number != 0;
        stored = number == 0 ? 0 : n;
        changed(row, col, numberRole);
        changed(row, col, brushRole);
    }

    void resizeRows(int count)
    {
        // Rows are added and lost at the end. Qt needs the begin and end calls around the change.
        // A view may pick another current index when its row goes, so the callers hold m_syncing
        // raised.
        const int old = int(m_rows.size());
        if (count > old) {
            beginInsertRows({}, old, count - 1);
            m_rows.resize(count);
            endInsertRows();
        } else if (count < old) {
            beginRemoveRows({}, count, old - 1);
            m_rows.resize(count);
            endRemoveRows();
        }
    }

    void resizeCols(int count)
    {
        const int old = m_cols;
        if (count > old) {
            // The rows need no change when the grid grows, since lists shorter than its width read
            // as empty.
            beginInsertColumns({}, old, count - 1);
            m_cols = count;
            endInsertColumns();
        } else if (count < old) {
            beginRemoveColumns({}, count, old - 1);
            m_cols = count;
            // Cut off here, or the old texts and colours would come back when the grid is widened
            // again.
            for (Row &r : m_rows) {
                if (r.texts.size() > count)
                    r.texts.resize(count);
                if (r.roles.size() > count)
                    r.roles.resize(count);
                if (r.colours.size() > count)
                    r.colours.resize(count);
                // The record stays whole and fewer of its fields count: with a first field in
                // column 1 and 5 fields, cutting the grid to 4 columns leaves 3. Cutting below the
                // first field leaves 0.
                r.sourceCount = std::clamp(count - r.sourceFrom, 0, r.sourceCount);
            }
            endRemoveColumns();
        }
    }

    // A new row with texts from column 0 on; the views repaint it once.
    void insertRowAt(int row, QList<QString> texts)
    {
        // Texts beyond the last column are dropped; a new row does not widen the grid.
        if (texts.size() > m_cols)
            texts.resize(m_cols);
        beginInsertRows({}, row, row);
        Row added;
        added.texts = std::move(texts);
        m_rows.insert(row, std::move(added));
        endInsertRows();
    }

    void removeRowAt(int row)
    {
        beginRemoveRows({}, row, row);
        m_rows.remove(row);
        endRemoveRows();
    }

    // Empties every cell, its roles too, without telling the views of each.
    void clearCells()
    {
        // The row lets go of its record as well. The number of rows and columns stays, and so do
        // their sizes.
        for (Row &r : m_rows)
            r = Row{};
    }

    // The records from `fromRow` on, their fields from `fromCol` on, told to the views by
    // the caller's repaint. Their texts are made when read: the views read the cells in sight.
    void fill(int fromRow, int fromCol, const Recordset &records)
    {
        // Fields that find no column are left out: a record of 8 fields from column 1 on, in a
        // grid of 6 columns, shows 5.
        const int fields = std::min(int(records.fields().size()), m_cols - fromCol);
        const QList<QVariantList> &data = records.rows();
        for (int i = 0; i < data.size() && fromRow + i < int(m_rows.size()); ++i) {
            const QVariantList &record = data[i];
            const int count = std::min(fields, int(record.size()));
            Row &r = m_rows[fromRow + i];
            // Colours and other roles of the row are left alone. They are gone already in both
            // uses: setDataSource clears the cells first, and AddRecords fills rows it has just
            // added.
            r.texts.clear();
            r.textsFromSource = true;
            // Qt's lists share their data until one side changes it, so this takes no copy of the
            // fields and keeps them alive after the recordset is gone.
            r.source = record;
            r.sourceFrom = fromCol;
            r.sourceCount = count;
        }
    }

private:
    struct Role {
        int role;
        QVariant value;
    };
    struct Colours {
        quint32 back = 0;
        quint32 fore = 0;
        bool hasBack = false;
        bool hasFore = false;
    };
    struct Row {
        QList<QString> texts;     // up to the last column with one
        QList<Colours> colours;   // by column, once any cell of the row has one
        QList<QList<Role>> roles; // by column, up to the last column with any
        QVariantList source;      // the record the row was filled from
        int sourceFrom = 0;       // the column of its first field
        int sourceCount = 0;
        bool textsFromSource = false; // until a text is written, the record's give the texts

        // Also the guard for reading the record: where it is true, col - sourceFrom is a position
        // within source.
        bool inSource(int col) const { return col >= sourceFrom && col < sourceFrom + sourceCount; }
    };

    // Writes out the text of each field so that the row can differ from its record; columns before
    // the first field become empty texts. The record is kept, and the value roles go on reading
    // it.
    static void ownTexts(Row &r)
    {
        QList<QString> texts(r.sourceFrom + r.sourceCount);
        for (int f = 0; f < r.sourceCount; ++f)
            texts[r.sourceFrom + f] = FlexGrid::valueText(r.source[f]);
        r.texts = std::move(texts);
        r.textsFromSource = false;
    }

    // Without a role the list is empty, which Qt takes as every role changed. With drawing off
    // nothing is told; setRedraw repaints everything when drawing resumes.
    void changed(int row, int col, int role = -1)
    {
        if (m_grid->m_redraw) {
            const QModelIndex i = index(row, col);
            Q_EMIT dataChanged(i, i, role < 0 ? QList<int>() : QList<int>{role});
        }
    }

    FlexGrid *m_grid;
    QList<Row> m_rows;
    int m_cols = 0;
};

} // namespace flexgrid_detail

namespace flexgrid_detail
{

// One instance serves the table and the three panes. It goes by the grid's own current cell and
// selection, so what the views themselves hold as current or selected does not show.
class Delegate : public QStyledItemDelegate
{
public:
    explicit Delegate(FlexGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    bool framed(const QModelIndex &index) const;
    FlexGrid *m_grid;
};

// The view of the scrolling cells. Its viewport lies under the panes, which show the fixed
// cells where the viewport's own top rows and left columns would be.
class Table : public QTableView
{
public:
    explicit Table(FlexGrid *grid) : QTableView(grid), m_grid(grid) {}

    void ensureLayout()
    {
        // Qt puts off its layout after a change until events are handled. Positions and row hits
        // read before that would be stale, so the grid's geometry methods call this first;
        // updateGeometries also sets the panes again.
        executeDelayedItemsLayout();
        updateGeometries();
    }

    // Keeps the cell clear of the fixed bands, which cover the viewport's edges.
    void scrollTo(const QModelIndex &index, ScrollHint hint) override
    {
        if (!index.isValid())
            return;
        const int row = index.row();
        const int col = index.column();
        const QSize vp = viewport()->size();
        // Each direction is settled for itself: a fixed or hidden row needs no vertical scrolling,
        // but its column may still have to be brought into view.
        if (row >= m_grid->m_fixedRows && !isRowHidden(row))
            scrollAxis(verticalScrollBar(), rowViewportPosition(row), rowHeight(row),
                       m_grid->bandHeight(), vp.height(), hint);
        // Top and bottom speak of rows. Sideways they mean no more than bringing the column into
        // view, while a centre hint holds for both directions.
        if (col >= m_grid->m_fixedCols && !isColumnHidden(col))
            scrollAxis(horizontalScrollBar(), columnViewportPosition(col), columnWidth(col),
                       m_grid->bandWidth(), vp.width(),
                       hint == PositionAtTop || hint == PositionAtBottom ? EnsureVisible : hint);
    }

protected:
    void updateGeometries() override
    {
        // The base call comes first, as it may show or hide scroll bars and so resize the viewport
        // the panes are laid over.
        QTableView::updateGeometries();
        m_grid->layoutPanes();
    }

    void scrollContentsBy(int dx, int dy) override
    {
        // The panes follow before Scroll is raised, so a handler that places something over a cell
        // finds the fixed bands in step.
        QTableView::scrollContentsBy(dx, dy);
        m_grid->syncPaneScroll();
        Q_EMIT m_grid->Scroll();
    }

    // The keyboard never lands on a fixed cell.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        // Qt moves from the view's current index, which syncView keeps on the grid's cell. With
        // one fixed row, Up from row 1 leads to row 0 and is brought back to the first shown row
        // from 1 on.
        const QModelIndex next = QTableView::moveCursor(action, modifiers);
        if (!next.isValid())
            return next;
        int row = next.row();
        int col = next.column();
        if (row < m_grid->m_fixedRows)
            row = firstShown(m_grid->m_fixedRows, model()->rowCount(), true);
        if (col < m_grid->m_fixedCols)
            col = firstShown(m_grid->m_fixedCols, model()->columnCount(), false);
        // No shown row or column lies outside the fixed ones, so the cursor stays where it is.
        if (row < 0 || col < 0)
            return currentIndex();
        return model()->index(row, col);
    }

    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        QTableView::currentChanged(current, previous);
        // With m_syncing raised the change came from the grid's own work and must not return as a
        // move. Otherwise Qt moved the index itself, and the grid follows with its events.
        if (!m_grid->m_syncing && current.isValid())
            m_grid->moveCurrent(current.row(), current.column());
    }

    // Typing does not search the cells as Qt's views do.
    void keyboardSearch(const QString &) override {}

    void keyPressEvent(QKeyEvent *event) override
    {
        // Handlers get the code by reference and set it to 0 to use the key up. KeyDown comes
        // first; when it swallows the key, neither KeyPress nor the cursor move follows.
        int code = KeyCodes::keyCode(event);
        if (code != 0) {
            Q_EMIT m_grid->KeyDown(code, KeyCodes::shiftState(event->modifiers()));
            if (code == 0) {
                event->accept();
                return;
            }
        }
        int ascii = KeyCodes::keyAscii(event);
        if (ascii != 0) {
            Q_EMIT m_grid->KeyPress(ascii);
            if (ascii == 0) {
                event->accept();
                return;
            }
        }
        // A handler that took the focus elsewhere has used the key up.
        if (!hasFocus()) {
            event->accept();
            return;
        }
        // The cursor keys go through moveCurrent even when the cell stays the same, which still
        // collapses a wider selection. Keys without an action here are left to Qt.
        CursorAction action;
        switch (event->key()) {
        case Qt::Key_Up:
            action = MoveUp;
            break;
        case Qt::Key_Down:
            action = MoveDown;
            break;
        case Qt::Key_Left:
            action = MoveLeft;
            break;
        case Qt::Key_Right:
            action = MoveRight;
            break;
        case Qt::Key_Home:
            action = MoveHome;
            break;
        case Qt::Key_End:
            action = MoveEnd;
            break;
        case Qt::Key_PageUp:
            action = MovePageUp;
            break;
        case Qt::Key_PageDown:
            action = MovePageDown;
            break;
        default:
            QTableView::keyPressEvent(event);
            return;
        }
        const QModelIndex next = moveCursor(action, event->modifiers());
        if (next.isValid())
            m_grid->moveCurrent(next.row(), next.column());
        // The grid's cell is read again rather than taken from next, because a handler of the cell
        // events may have moved it or changed the counts. In an empty grid the cell 0, 0 does not
        // exist, hence the bounds.
        if (m_grid->m_row < model()->rowCount() && m_grid->m_col < model()->columnCount())
            scrollTo(model()->index(m_grid->m_row, m_grid->m_col), EnsureVisible);
        event->accept();
    }

    void keyReleaseEvent(QKeyEvent *event) override
    {
        int code = KeyCodes::keyCode(event);
        if (code != 0)
            Q_EMIT m_grid->KeyUp(code, KeyCodes::shiftState(event->modifiers()));
        QTableView::keyReleaseEvent(event);
    }

    void focusInEvent(QFocusEvent *event) override
    {
        // Qt's views make their first cell current on focus; the grid keeps its own.
        ++m_grid->m_syncing;
        QTableView::focusInEvent(event);
        --m_grid->m_syncing;
        // Puts the view back on the grid's cell, which Qt may have left while m_syncing was
        // raised, before the handlers of GotFocus run.
        m_grid->syncView();
        Q_EMIT m_grid->GotFocus();
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        QTableView::focusOutEvent(event);
        // The focus frame is painted while the table has the focus, so the cells must be drawn
        // once more without it.
        m_grid->repaintCells();
        Q_EMIT m_grid->LostFocus();
    }

    // The grid keeps the current cell and the selection itself: Qt's views would select (and
    // paint) cells of their own.
    void mousePressEvent(QMouseEvent *event) override
    {
        const QPoint pos = event->position().toPoint();
        // Set before the signal, so a MouseDown handler can already ask which cell is under the
        // mouse. The current cell is still the old one at that point.
        m_grid->setMouseCell(pos);
        m_grid->emitMouse(0, pos, event->buttons(), event->modifiers());
        // Click is raised by a release that follows a press, whichever button it was and even
        // beside the cells.
        m_pressed = true;
        event->accept();
        // A fixed cell is shown, never made current by the mouse.
        if (event->button() != Qt::LeftButton || m_grid->inBand(pos))
            return;
        // A press below the last row or right of the last column hits no cell and leaves the
        // current one.
        const QModelIndex index = indexAt(pos);
        if (index.isValid())
            m_grid->moveCurrent(index.row(), index.column());
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // On a release buttons() no longer holds the button let go, so the single button is
        // passed.
        m_grid->emitMouse(1, event->position().toPoint(), event->button(), event->modifiers());
        event->accept();
        if (m_pressed) {
            m_pressed = false;
            Q_EMIT m_grid->Click();
        }
    }

    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        // The second press of a double click comes as this event alone.
        m_grid->setMouseCell(event->position().toPoint());
        event->accept();
        // The release still to come must not count as another Click. A double click thus gives
        // MouseDown, MouseUp, Click, DblClick, MouseUp.
        m_pressed = false;
        Q_EMIT m_grid->DblClick();
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        m_grid->setMouseCell(event->position().toPoint());
        m_grid->emitMouse(2, event->position().toPoint(), event->buttons(), event->modifiers());
        event->accept();
    }

private:
    // The first row or column from the given one on that is not hidden, or -1 when there is none.
    int firstShown(int from, int count, bool rows) const
    {
        for (int i = from; i < count; ++i)
            if (rows ? !isRowHidden(i) : !isColumnHidden(i))
                return i;
        return -1;
    }

    void scrollAxis(QScrollBar *bar, int pos, int size, int band, int extent, ScrollHint hint)
    {
        // pos is measured from the viewport's edge, but its first band pixels lie under the fixed
        // cells, so a cell has the rest as room. In a viewport of 220 with a band of 20 that is
        // 200.
        const int room = extent - band;
        int delta = 0;
        switch (hint) {
        case PositionAtTop:
            delta = pos - band;
            break;
        case PositionAtBottom:
            delta = pos + size - extent;
            break;
        case PositionAtCenter:
            delta = pos - band - (room - size) / 2;
            break;
        default:
            // With band 20 and extent 220, a cell of 20 at 210 ends at 230 and scrolls by 10, and
            // one at 5 scrolls by -15. A cell larger than the room is lined up with the band, so
            // that its start shows.
            if (pos < band || size > room)
                delta = pos - band;
            else if (pos + size > extent)
                delta = pos + size - extent;
            break;
        }
        // The bar keeps the sum within its range, so a cell near either end may stop short of the
        // place asked for.
        if (delta != 0)
            bar->setValue(bar->value() + delta);
    }

    FlexGrid *m_grid;
    bool m_pressed = false;
};

// A band of fixed cells over the edge of the scrolling view: it shows the same cells, follows
// the view's scrolling along the band and lets the mouse through to the view.
class Pane : public QTableView
{
public:
    // The table must have its model and its set-up before a pane is made, as both are taken from
    // it here. The cells are shared, but the headers are the pane's own: later sizes and hidden
    // states reach it by way of views().
    Pane(Table *table, Delegate *delegate) : QTableView(table)
    {
        setModel(table->model());
        setItemDelegate(delegate);
        setUpView(this, table->verticalHeader()->defaultSectionSize(),
                  table->horizontalHeader()->defaultSectionSize());
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFocusPolicy(Qt::NoFocus);
        setSelectionMode(QAbstractItemView::NoSelection);
        setFrameShape(QFrame::NoFrame);
        // Presses on a fixed cell arrive at the table's viewport beneath, where inBand and
        // setMouseCell sort them out.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
};

bool Delegate::framed(const QModelIndex &index) const
{
    // With flexFocusNone there is no frame, and initStyleOption then paints the current cell as
    // selected like the others.
    return index.row() == m_grid->m_row && index.column() == m_grid->m_col &&
           m_grid->m_focusRect != FlexGrid::flexFocusNone;
}

void Delegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const int row = index.row();
    const int col = index.column();
    const bool fixed = m_grid->isFixed(row, col);
    // Needs the text the base call has just filled in, because a general alignment depends on
    // whether it is a number.
    option->displayAlignment = toQtAlignment(m_grid->cellAlignment(row, col, option->text));
    option->features &= ~QStyleOptionViewItem::WrapText;
    option->textElideMode = Qt::ElideNone;
    // The style would draw a focus mark of its own for the view's index; paint draws the grid's
    // frame instead.
    option->state.setFlag(QStyle::State_HasFocus, false);
    // The framed cell keeps its ordinary colours so that it stands out within a selected range,
    // and fixed cells do not show as selected.
    option->state.setFlag(QStyle::State_Selected,
                          !fixed && !framed(index) && m_grid->isSelected(row, col));
    if (fixed) {
        // Fixed cells look like buttons unless a colour was given. Back and fore are asked
        // separately, so setting one keeps the default of the other.
        if (!index.data(Qt::BackgroundRole).isValid())
            option->backgroundBrush = option->palette.brush(QPalette::Button);
        if (!index.data(Qt::ForegroundRole).isValid())
            option->palette.setColor(QPalette::Text, option->palette.color(QPalette::ButtonText));
    }
}

void Delegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                     const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!framed(index) || m_grid->isFixed(index.row(), index.column()) ||
        !m_grid->m_table->hasFocus())
        return;
    painter->save();
    const bool heavy = m_grid->m_focusRect == FlexGrid::flexFocusHeavy;
    QPen pen(option.palette.color(QPalette::Text), heavy ? 2 : 1,
             heavy ? Qt::SolidLine : Qt::DotLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(heavy ? QRectF(option.rect).adjusted(1, 1, -1, -1)
                            : QRectF(option.rect).adjusted(0.5, 0.5, -1.5, -1.5));
    painter->restore();
}

} // namespace flexgrid_detail

using flexgrid_detail::CellModel;
using flexgrid_detail::Delegate;
using flexgrid_detail::Pane;
using flexgrid_detail::Table;

FlexGrid::FlexGrid(QWidget *parent) : QWidget(parent)
{
    m_table = new Table(this);
    // A child of the table, so it goes when the destructor deletes the table.
    m_model = new CellModel(this, m_table);
    m_table->setModel(m_model);
    m_delegate = new Delegate(this);
    const int rowPixels = m_table->fontMetrics().height() + 4;
    // Comes after setModel and before the panes are made, which copy these default sizes.
    setUpView(m_table, rowPixels, 64);
    m_table->setItemDelegate(m_delegate);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    // Tab leaves the grid instead of walking through its cells.
    m_table->setTabKeyNavigation(false);
    // Moves are reported with no button held too, which MouseMove and the cell under the mouse
    // rely on.
    m_table->setMouseTracking(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    // The grid itself takes no keys: giving it the focus gives it to the table.
    setFocusProxy(m_table);

    for (int i = 0; i < 3; ++i) {
        auto *pane = new Pane(m_table, m_delegate);
        m_panes.append(pane);
        // A bar cuts a value to its present range, and a pane's range may grow after the table's
        // value was copied. Copying again on each change of range brings the pane into step.
        connect(pane->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
                [this] { syncPaneScroll(); });
        connect(pane->verticalScrollBar(), &QScrollBar::rangeChanged, this,
                [this] { syncPaneScroll(); });
    }

    // The first cells come without cell events, since the view's index changes are not passed on.
    ++m_syncing;
    m_model->resizeRows(2);
    m_model->resizeCols(2);
    --m_syncing;
    // These three lists must be as long as Cols; setCols keeps them so. A width of -1 stands for
    // the default.
    m_colWidth = {-1, -1};
    m_colAlignment = {flexAlignGeneral, flexAlignGeneral};
    m_fixedAlignment = {flexAlignLeftCenter, flexAlignLeftCenter};
    syncView();
}

FlexGrid::~FlexGrid()
{
    // The views go first, while the grid they call back into is still whole.
    m_panes.clear();
    // The panes and the model are children of the table and go with it. With the list of panes
    // emptied first, layoutPanes and syncPaneScroll return at once if the table still calls them.
    delete m_table;
    m_table = nullptr;
}

QAbstractItemView *FlexGrid::view() const
{
    return m_table;
}

// ---- checks and cells ----

void FlexGrid::checkRow(int row) const
{
    if (row < 0 || row >= Rows())
        fail(InvalidRowValue, "Invalid Row value");
}

// In a grid without columns even 0 is refused, so methods that use the current cell raise the
// error there.
void FlexGrid::checkCol(int col) const
{
    if (col < 0 || col >= Cols())
        fail(InvalidColValue, "Invalid Column value");
}

void FlexGrid::checkAlignment(int alignment)
{
    if (alignment < flexAlignLeftTop || alignment > flexAlignGeneral)
        fail(InvalidPropertyValue, "Invalid property value");
}

void FlexGrid::checkCell(int row, int col) const
{
    checkRow(row);
    checkCol(col);
}

// ---- counts ----

int FlexGrid::Rows() const
{
    return m_model->rowCount();
}

void FlexGrid::setRows(int rows)
{
    if (rows < 0)
        fail(InvalidRowValue, "Invalid Row value");
    // Qt moves the view's index off a removed row; with m_syncing raised the grid does not take
    // that for a move of the user.
    ++m_syncing;
    m_model->resizeRows(rows);
    --m_syncing;
    // Fixed rows cannot outnumber the rows. Neither this nor the clamping raises LeaveCell or
    // EnterCell, even when the current cell had to move.
    m_fixedRows = std::min(m_fixedRows, rows);
    clampCurrent();
    syncView();
    layoutPanes();
}

int FlexGrid::Cols() const
{
    return m_model->columnCount();
}

void FlexGrid::setCols(int cols)
{
    if (cols < 0)
        fail(InvalidColValue, "Invalid Column value");
    ++m_syncing;
    m_model->resizeCols(cols);
    --m_syncing;
    // Read before the lists change length, to know which columns are new. Columns that stay keep
    // their width and alignment.
    const int old = int(m_colWidth.size());
    m_colWidth.resize(cols);
    m_colAlignment.resize(cols);
    m_fixedAlignment.resize(cols);
    // New entries arrive as 0, and a width of 0 would hide the column, so each gets its defaults.
    for (int c = old; c < cols; ++c) {
        m_colWidth[c] = -1;
        m_colAlignment[c] = flexAlignGeneral;
        m_fixedAlignment[c] = flexAlignLeftCenter;
    }
    m_fixedCols = std::min(m_fixedCols, cols);
    clampCurrent();
    syncView();
    layoutPanes();
}

void FlexGrid::setFixedRows(int rows)
{
    if (rows < 0 || rows > Rows())
        fail(InvalidPropertyValue, "Invalid property value");
    m_fixedRows = rows;
    // The current cell is moved out of the fixed rows without events. When every row is fixed
    // there is nowhere to go and it stays.
    if (m_row < rows && rows < Rows())
        m_row = m_rowSel = rows;
    syncView();
    layoutPanes();
}

void FlexGrid::setFixedCols(int cols)
{
    if (cols < 0 || cols > Cols())
        fail(InvalidPropertyValue, "Invalid property value");
    m_fixedCols = cols;
    if (m_col < cols && cols < Cols())
        m_col = m_colSel = cols;
    syncView();
    layoutPanes();
}

// ---- texts ----

QString FlexGrid::TextMatrix(int row, int col) const
{
    checkCell(row, col);
    return m_model->text(row, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    checkCell(row, col);
    m_model->setText(row, col, text);
    // A heading may need more room than the column has. The width is worked out again from the one
    // given, so a shorter heading also lets the column shrink back. Texts below the fixed rows do
    // not change it.
    if (row < m_fixedRows && !m_table->isColumnHidden(col))
        applyColumnWidth(col);
}

QString FlexGrid::Text() const
{
    return TextMatrix(m_row, m_col);
}

void FlexGrid::setText(const QString &text)
{
    setTextMatrix(m_row, m_col, text);
}

// ---- current cell and selection ----

void FlexGrid::setRow(int row)
{
    // The program may put the current cell on a fixed row this way; keyboard and mouse do not.
    checkRow(row);
    moveCurrent(row, m_col);
}

void FlexGrid::setCol(int col)
{
    checkCol(col);
    moveCurrent(m_row, col);
}

// The one way to another cell that raises the cell events. LeaveCell runs while Row and Col still
// name the old cell, the other three after the new one is set and mirrored. A move to the same
// cell raises none of them, but collapses the selection.
void FlexGrid::moveCurrent(int row, int col)
{
    if (row == m_row && col == m_col) {
        collapseSelection();
        syncView();
        return;
    }
    Q_EMIT LeaveCell();
    m_row = row;
    m_col = col;
    collapseSelection();
    syncView();
    Q_EMIT EnterCell();
    Q_EMIT RowColChange();
    Q_EMIT SelChange();
}

void FlexGrid::collapseSelection()
{
    m_rowSel = m_row;
    m_colSel = m_col;
}

void FlexGrid::setRowSel(int row)
{
    checkRow(row);
    // The current cell stays as the other end of the range, so with Row 5 a RowSel of 2 selects
    // rows 2 to 5.
    m_rowSel = row;
    repaintCells();
    Q_EMIT SelChange();
}

void FlexGrid::setColSel(int col)
{
    checkCol(col);
    m_colSel = col;
    repaintCells();
    Q_EMIT SelChange();
}

void FlexGrid::setSelectionMode(int mode)
{
    if (mode < flexSelectionFree || mode > flexSelectionByColumn)
        fail(InvalidPropertyValue, "Invalid property value");
    m_selectionMode = mode;
    repaintCells();
}

void FlexGrid::setFocusRect(int focusRect)
{
    if (focusRect < flexFocusNone || focusRect > flexFocusHeavy)
        fail(InvalidPropertyValue, "Invalid property value");
    m_focusRect = focusRect;
    repaintCells();
}

bool FlexGrid::isSelected(int row, int col) const
{
    // Either end may be the smaller one, hence the sorting: the end of the selection can lie above
    // or left of the current cell.
    int r1 = std::min(m_row, m_rowSel);
    int r2 = std::max(m_row, m_rowSel);
    int c1 = std::min(m_col, m_colSel);
    int c2 = std::max(m_col, m_colSel);
    // By row the columns are those after the fixed ones, whatever ColSel says; by column the rows
    // likewise.
    if (m_selectionMode == flexSelectionByRow) {
        c1 = m_fixedCols;
        c2 = Cols() - 1;
    } else if (m_selectionMode == flexSelectionByColumn) {
        r1 = m_fixedRows;
        r2 = Rows() - 1;
    }
    return row >= r1 && row <= r2 && col >= c1 && col <= c2;
}

void FlexGrid::clampCurrent()
{
    // In a grid without rows or columns the position becomes 0, which names no cell. Code that
    // uses the current cell therefore still checks it.
    const int lastRow = std::max(0, Rows() - 1);
    const int lastCol = std::max(0, Cols() - 1);
    m_row = std::clamp(m_row, 0, lastRow);
    m_rowSel = std::clamp(m_rowSel, 0, lastRow);
    m_col = std::clamp(m_col, 0, lastCol);
    m_colSel = std::clamp(m_colSel, 0, lastCol);
}

// Mirrors the current cell into the view (the start of its keyboard moves), without scrolling
// and without selecting: the delegate paints the grid's own selection.
void FlexGrid::syncView()
{
    // A loop that walks the cells with drawing off (to colour them) would otherwise move the
    // view's current index at every step; it catches up when drawing resumes.
    if (!m_redraw) {
        m_viewBehind = true;
        return;
    }
    m_viewBehind = false;
    // A counter rather than a flag, so that a nested use does not end the outer one early.
    ++m_syncing;
    QItemSelectionModel *selection = m_table->selectionModel();
    // Qt scrolls to a new current index while auto-scroll is on, and a program that merely sets
    // Row must not move the view.
    const bool autoScroll = m_table->hasAutoScroll();
    m_table->setAutoScroll(false);
    selection->clearSelection();
    // NoUpdate moves the index without selecting. An empty grid gets an invalid index.
    selection->setCurrentIndex(
        m_row < Rows() && m_col < Cols() ? m_table->model()->index(m_row, m_col) : QModelIndex(),
        QItemSelectionModel::NoUpdate);
    m_table->setAutoScroll(autoScroll);
    --m_syncing;
    repaintCells();
}

// ---- cell formatting ----

qint64 FlexGrid::CellBackColor() const
{
    return cellColor(BackNumberRole);
}

void FlexGrid::setCellBackColor(qint64 color)
{
    setCellColor(color, true);
}

qint64 FlexGrid::CellForeColor() const
{
    return cellColor(ForeNumberRole);
}

void FlexGrid::setCellForeColor(qint64 color)
{
    setCellColor(color, false);
}

// A cell keeps the colour number, not a brush: a brush cannot give back a system colour number,
// and 0 (no colour of its own) must read back as 0.
qint64 FlexGrid::cellColor(int numberRole) const
{
    checkCell(m_row, m_col);
    // A cell without its own colour answers with the styler's, and with 0 when that gives none
    // either.
    return m_model->cellData(m_row, m_col, numberRole).toLongLong();
}

void FlexGrid::setCellColor(qint64 color, bool back)
{
    checkCell(m_row, m_col);
    m_model->setColour(m_row, m_col, back, color);
}

void FlexGrid::setCellStyler(std::function<CellStyle(int row, int col)> styler)
{
    // The styler is asked again at each painting, and nothing it says is stored. When what it goes
    // by changes, the cells must be repainted, for instance with Refresh.
    m_styler = std::move(styler);
    repaintCells();
}

QPixmap FlexGrid::CellPicture() const
{
    checkCell(m_row, m_col);
    return m_model->cellData(m_row, m_col, Qt::DecorationRole).value<QPixmap>();
}

void FlexGrid::setCellPicture(const QPixmap &picture)
{
    checkCell(m_row, m_col);
    // A null picture removes the stored one.
    m_model->setCellData(m_row, m_col, Qt::DecorationRole,
                         picture.isNull() ? QVariant() : QVariant(picture));
}

// ---- widths, heights, alignment ----

int FlexGrid::defaultColWidthPixels() const
{
    return m_table->horizontalHeader()->defaultSectionSize();
}

int FlexGrid::ColWidth(int col) const
{
    checkCol(col);
    // The width as it was given, -1 read as the default. A column that shows wider because of its
    // heading still answers with the given width.
    const int twips = m_colWidth[col];
    return twips < 0 ? defaultColWidthPixels() * TwipsPerPixel : twips;
}

void FlexGrid::setColWidth(int col, int twips)
{
    checkCol(col);
    if (twips < -1)
        fail(InvalidPropertyValue, "Invalid property value");
    m_colWidth[col] = twips;
    applyColumnWidth(col);
    // A fixed column may have changed the width of the band.
    layoutPanes();
}

void FlexGrid::widenToContents(int col)
{
    checkCol(col);
    // A hidden column stays hidden; widening it would show it.
    if (m_colWidth[col] == 0)
        return;
    // Longest texts first; a text can be no wider than its length in the font's widest
    // character, so a long list is measured in a few of its rows.
    struct Text {
        qsizetype length;
        int row;
    };
    QList<Text> texts;
    for (int r = 0; r < Rows(); ++r)
        if (const qsizetype length = m_model->text(r, col).size(); length > 0)
            texts.append({length, r});
    std::sort(texts.begin(), texts.end(),
              [](const Text &a, const Text &b) { return a.length > b.length; });
    const int widest = QFontMetrics(m_table->font()).maxWidth();
    int pixels = 0;
    for (const Text &t : texts) {
        const QVariant font = m_model->cellData(t.row, col, Qt::FontRole);
        // With a widest character of 20 pixels and 300 reached, a text of 14 characters needs at
        // most 14 * 20 + 8 = 288, and the shorter ones after it less, so the search ends. A text
        // in a font of its own does not end it, because that limit is for the grid's font.
        if (t.length * widest + 2 * CellMarginPixels <= pixels && !font.isValid())
            break;
        pixels =
            std::max(pixels, textWidthPixels(m_table->font(), m_model->text(t.row, col), font));
    }
    // Columns are widened here, not narrowed. The new width is stored through setColWidth, so
    // ColWidth answers with it afterwards.
    if (pixels > m_table->columnWidth(col))
        setColWidth(col, pixels * TwipsPerPixel);
}

QList<QTableView *> FlexGrid::views() const
{
    // Each view has its own headers, so a size or hidden state must be set in every one of these,
    // or the fixed cells would no longer line up with the rest.
    QList<QTableView *> all{m_table};
    for (Pane *p : m_panes)
        all.append(p);
    return all;
}

void FlexGrid::applyColumnWidth(int col)
{
    const int twips = m_colWidth[col];
    const bool hidden = twips == 0;
    // A width above 0 keeps at least one pixel, however small it is in twips.
    int pixels = twips < 0 ? defaultColWidthPixels() : std::max(1, toPixels(twips));
    // A column shows at least its whole headings; ColWidth still reads the width it was given.
    for (int r = 0; r < m_fixedRows && r < Rows() && !hidden; ++r)
        pixels = std::max(pixels, textWidthPixels(m_table->font(), m_model->text(r, col),
                                                  m_model->cellData(r, col, Qt::FontRole)));
    for (QTableView *v : views()) {
        v->setColumnHidden(col, hidden);
        if (!hidden)
            v->setColumnWidth(col, pixels);
    }
}

int FlexGrid::RowHeight(int row) const
{
    checkRow(row);
    // Read from the view, as row heights are not kept in a list like the column widths: the answer
    // is in whole pixels turned back into twips, not always the number given.
    return m_table->isRowHidden(row) ? 0 : m_table->rowHeight(row) * TwipsPerPixel;
}

void FlexGrid::setRowHeight(int row, int twips)
{
    checkRow(row);
    if (twips < -1)
        fail(InvalidPropertyValue, "Invalid property value");
    // -1 goes back to the default height, 0 hides the row and anything above 0 shows at least one
    // pixel of it.
    const int pixels =
        twips < 0 ? m_table->verticalHeader()->defaultSectionSize() : std::max(1, toPixels(twips));
    applyRowHeight(row, pixels, twips == 0);
    // Other rows do not change the height of the band.
    if (row < m_fixedRows)
        layoutPanes();
}

void FlexGrid::applyRowHeight(int row, int pixels, bool hidden)
{
    for (QTableView *v : views()) {
        v->setRowHidden(row, hidden);
        if (!hidden)
            v->setRowHeight(row, pixels);
    }
}

int FlexGrid::ColAlignment(int col) const
{
    checkCol(col);
    return m_colAlignment[col];
}

void FlexGrid::setColAlignment(int col, int alignment)
{
    storeAlignment(m_colAlignment, col, alignment);
}

int FlexGrid::FixedAlignment(int col) const
{
    checkCol(col);
    return m_fixedAlignment[col];
}

void FlexGrid::setFixedAlignment(int col, int alignment)
{
    storeAlignment(m_fixedAlignment, col, alignment);
}

void FlexGrid::storeAlignment(QList<int> &alignments, int col, int alignment)
{
    // Both checks come before the write, so a wrong alignment leaves the old one in place.
    checkCol(col);
    checkAlignment(alignment);
    alignments[col] = alignment;
    repaintCells();
}

int FlexGrid::cellAlignment(int row, int col, const QString &text) const
{
    // setCols changes the model before it lengthens the alignment lists, so for a moment a new
    // column can be without an entry.
    if (col < 0 || col >= int(m_colAlignment.size()))
        return flexAlignLeftCenter;
    int alignment = isFixed(row, col) ? m_fixedAlignment[col] : m_colAlignment[col];
    // General is settled cell by cell from the text shown: numbers in the regional format go
    // right, other texts left.
    if (alignment == flexAlignGeneral)
        alignment = Regional::isNumber(text) ? flexAlignRightCenter : flexAlignLeftCenter;
    return alignment;
}

void FlexGrid::setFormatString(const QString &format)
{
    m_formatString = format;
    // Columns stand before the semicolon, rows after it. "<Name|>Age;|A|B" heads column 0 with
    // Name, left, and column 1 with Age, right, and puts A and B in column 0 of rows 1 and 2.
    const qsizetype semicolon = format.indexOf(QLatin1Char(';'));
    const QString columnPart = semicolon < 0 ? format : format.left(semicolon);
    const QString rowPart = semicolon < 0 ? QString() : format.mid(semicolon + 1);

    if (!columnPart.isEmpty()) {
        const QStringList sections = columnPart.split(QLatin1Char('|'));
        // Columns are added for extra sections, but none are taken away when there are fewer.
        if (sections.size() > Cols())
            setCols(int(sections.size()));
        const QFontMetrics metrics(m_table->font());
        for (int c = 0; c < sections.size(); ++c) {
            QString heading = sections[c];
            // Stays -1 for a section without a sign, and the column then keeps its alignments.
            int alignment = -1;
            if (heading.startsWith(QLatin1Char('<')))
                alignment = flexAlignLeftCenter;
            else if (heading.startsWith(QLatin1Char('^')))
                alignment = flexAlignCenterCenter;
            else if (heading.startsWith(QLatin1Char('>')))
                alignment = flexAlignRightCenter;
            if (alignment >= 0) {
                heading.remove(0, 1);
                m_colAlignment[c] = alignment;
                m_fixedAlignment[c] = alignment;
            }
            // Without a fixed row the heading has no place and row 0 belongs to the data, but the
            // heading still sets the column's width.
            if (m_fixedRows > 0)
                setTextMatrix(0, c, heading);
            // Replaces a width set before, so widths of the host's own have to be set after the
            // format string.
            m_colWidth[c] =
                (metrics.horizontalAdvance(heading) + 2 * CellMarginPixels) * TwipsPerPixel;
            applyColumnWidth(c);
        }
    }
    if (!rowPart.isEmpty() && Cols() > 0) {
        // The first section stands over column 0 (the corner); the others head rows 1 on.
        const QStringList sections = rowPart.split(QLatin1Char('|'));
        if (sections.size() > Rows())
            setRows(int(sections.size()));
        for (int r = 1; r < sections.size(); ++r)
            setTextMatrix(r, 0, sections[r]);
    }
    layoutPanes();
    repaintCells();
}

// ---- scrolling and geometry ----

int FlexGrid::bandHeight() const
{
    int height = 0;
    // Bounded by Rows() too, because setRows shrinks the model before it lowers m_fixedRows.
    for (int r = 0; r < m_fixedRows && r < Rows(); ++r)
        height += m_table->isRowHidden(r) ? 0 : m_table->rowHeight(r);
    return height;
}

int FlexGrid::bandWidth() const
{
    int width = 0;
    for (int c = 0; c < m_fixedCols && c < Cols(); ++c)
        width += m_table->isColumnHidden(c) ? 0 : m_table->columnWidth(c);
    return width;
}

int FlexGrid::TopRow() const
{
    m_table->ensureLayout();
    // Asks for the row at the first pixel below the band. A row partly hidden under the band
    // counts as the top one.
    const int row = m_table->rowAt(bandHeight());
    if (row >= m_fixedRows)
        return row;
    // No row lies at that point, or the view is not filled: the first scrolling row stands in, or
    // 0 when every row is fixed.
    return Rows() > m_fixedRows ? m_fixedRows : 0;
}

void FlexGrid::setTopRow(int row)
{
    checkRow(row);
    // A fixed row is in sight at all times; asking for one brings the first scrolling row to the
    // top.
    row = std::max(row, m_fixedRows);
    if (row >= Rows())
        return;
    m_table->ensureLayout();
    const QHeaderView *header = m_table->verticalHeader();
    // With rows of 20 pixels and one of them fixed, row 10 starts at 200 and the bar goes to 180,
    // which puts the row right below the band. Near the end the bar stops at its limit and the row
    // stays lower.
    m_table->verticalScrollBar()->setValue(header->sectionPosition(row) - bandHeight());
}

void FlexGrid::AddRecords(const Recordset &rows)
{
    const int first = Rows();
    ++m_syncing;
    m_model->resizeRows(first + rows.RecordCount());
    // The fields go from the first scrolling column on, as in setDataSource, but no columns are
    // added for them. The current cell and the scroll position are kept.
    m_model->fill(first, m_fixedCols, rows);
    --m_syncing;
    syncView();
    layoutPanes();
}

QRect FlexGrid::cellRect(int row, int col) const
{
    // Unlike the other position methods, a cell outside the grid gives an empty rectangle here,
    // not an error, and so does a hidden one.
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols())
        return {};
    m_table->ensureLayout();
    if (m_table->isRowHidden(row) || m_table->isColumnHidden(col))
        return {};
    // A fixed cell stands still, so its place is its distance from the first cell; a scrolling one
    // is asked for with the scroll offset taken in.
    const int x = col < m_fixedCols ? m_table->horizontalHeader()->sectionPosition(col)
                                    : m_table->columnViewportPosition(col);
    const int y = row < m_fixedRows ? m_table->verticalHeader()->sectionPosition(row)
                                    : m_table->rowViewportPosition(row);
    // The viewport may sit inside the table's frame, so the place is carried over to the grid's
    // own coordinates. A cell scrolled out of sight still has a rectangle, outside the visible
    // area.
    const QPoint origin = m_table->viewport()->mapTo(this, QPoint(0, 0));
    return QRect(origin + QPoint(x, y), QSize(m_table->columnWidth(col), m_table->rowHeight(row)));
}

bool FlexGrid::RowIsVisible(int row) const
{
    checkRow(row);
    m_table->ensureLayout();
    if (m_table->isRowHidden(row))
        return false;
    const int extent = m_table->viewport()->height();
    if (row < m_fixedRows)
        return m_table->verticalHeader()->sectionPosition(row) < extent;
    const int y = m_table->rowViewportPosition(row);
    // Partly visible is enough. With a band of 20, a row 20 high at 5 ends at 25 and counts; at 0
    // it ends at 20, wholly covered, and does not.
    return y + m_table->rowHeight(row) > bandHeight() && y < extent;
}

bool FlexGrid::ColIsVisible(int col) const
{
    checkCol(col);
    m_table->ensureLayout();
    if (m_table->isColumnHidden(col))
        return false;
    const int extent = m_table->viewport()->width();
    if (col < m_fixedCols)
        return m_table->horizontalHeader()->sectionPosition(col) < extent;
    const int x = m_table->columnViewportPosition(col);
    return x + m_table->columnWidth(col) > bandWidth() && x < extent;
}

int FlexGrid::ColPos(int col) const
{
    checkCol(col);
    m_table->ensureLayout();
    const int x = col < m_fixedCols ? m_table->horizontalHeader()->sectionPosition(col)
                                    : m_table->columnViewportPosition(col);
    // In twips from the grid's left edge. It is negative for a column scrolled far enough to the
    // left.
    return (m_table->viewport()->mapTo(this, QPoint(0, 0)).x() + x) * TwipsPerPixel;
}

int FlexGrid::RowPos(int row) const
{
    checkRow(row);
    m_table->ensureLayout();
    const int y = row < m_fixedRows ? m_table->verticalHeader()->sectionPosition(row)
                                    : m_table->rowViewportPosition(row);
    return (m_table->viewport()->mapTo(this, QPoint(0, 0)).y() + y) * TwipsPerPixel;
}

int FlexGrid::CellLeft() const
{
    return ColPos(m_col);
}

int FlexGrid::CellTop() const
{
    return RowPos(m_row);
}

int FlexGrid::CellWidth() const
{
    checkCol(m_col);
    // The width on the screen, which a long heading can make larger than ColWidth.
    return m_table->isColumnHidden(m_col) ? 0 : m_table->columnWidth(m_col) * TwipsPerPixel;
}

int FlexGrid::CellHeight() const
{
    return RowHeight(m_row);
}

bool FlexGrid::inBand(const QPoint &pos) const
{
    return (m_fixedRows > 0 && pos.y() < bandHeight()) ||
           (m_fixedCols > 0 && pos.x() < bandWidth());
}

void FlexGrid::setMouseCell(const QPoint &pos)
{
    // Qt's headers add the scroll offset to the position they are asked for, so inside a band it
    // is taken off first: at offset 300 a mouse at 10 asks for -290 and is found at 10. Row and
    // column are settled apart, and either is -1 beyond the last cell.
    const QHeaderView *rows = m_table->verticalHeader();
    const QHeaderView *cols = m_table->horizontalHeader();
    // Inside a band the cells stand still: look them up without the scroll offset.
    m_mouseRow = pos.y() < bandHeight() ? rows->logicalIndexAt(pos.y() - rows->offset())
                                        : rows->logicalIndexAt(pos.y());
    m_mouseCol = pos.x() < bandWidth() ? cols->logicalIndexAt(pos.x() - cols->offset())
                                       : cols->logicalIndexAt(pos.x());
}

void FlexGrid::emitMouse(int kind, const QPoint &viewportPos, Qt::MouseButtons buttons,
                         Qt::KeyboardModifiers modifiers)
{
    // Handlers get twips from the grid's corner, while the table reports pixels within its
    // viewport.
    const QPoint p = m_table->viewport()->mapTo(this, viewportPos);
    const int button = mouseButton(buttons);
    const int shift = KeyCodes::shiftState(modifiers);
    const double x = p.x() * TwipsPerPixel;
    const double y = p.y() * TwipsPerPixel;
    // The kinds are the table's: 0 for a press, 1 for a release, 2 for a move.
    switch (kind) {
    case 0:
        Q_EMIT MouseDown(button, shift, x, y);
        break;
    case 1:
        Q_EMIT MouseUp(button, shift, x, y);
        break;
    default:
        Q_EMIT MouseMove(button, shift, x, y);
        break;
    }
}

void FlexGrid::layoutPanes()
{
    // The table lays itself out before the constructor has made all three panes and while the
    // destructor takes them down, and this is called then too.
    if (!m_table || m_panes.size() != 3)
        return;
    const QRect vp = m_table->viewport()->geometry();
    // Fixed cells larger than the viewport are cut at its edge, so that a pane does not cover the
    // scroll bars.
    const int height = std::min(bandHeight(), vp.height());
    const int width = std::min(bandWidth(), vp.width());
    Pane *top = m_panes[0];
    Pane *left = m_panes[1];
    Pane *corner = m_panes[2];
    top->setVisible(height > 0);
    top->setGeometry(vp.x(), vp.y(), vp.width(), height);
    left->setVisible(width > 0);
    left->setGeometry(vp.x(), vp.y(), width, vp.height());
    corner->setVisible(height > 0 && width > 0);
    corner->setGeometry(vp.x(), vp.y(), width, height);
    // The order matters: top and left both span the corner, and each shows it scrolled in its own
    // direction. The corner pane must lie above them.
    top->raise();
    left->raise();
    corner->raise();
    syncPaneScroll();
}

void FlexGrid::syncPaneScroll()
{
    if (!m_table || m_panes.size() != 3)
        return;
    // The top band follows sideways, the left band up and down, and the corner not at all. The
    // other direction is held at 0 so that the first rows or columns stay in place.
    m_panes[0]->horizontalScrollBar()->setValue(m_table->horizontalScrollBar()->value());
    m_panes[0]->verticalScrollBar()->setValue(0);
    m_panes[1]->verticalScrollBar()->setValue(m_table->verticalScrollBar()->value());
    m_panes[1]->horizontalScrollBar()->setValue(0);
    m_panes[2]->horizontalScrollBar()->setValue(0);
    m_panes[2]->verticalScrollBar()->setValue(0);
}

// ---- drawing ----

void FlexGrid::setRedraw(bool redraw)
{
    if (redraw == m_redraw)
        return;
    m_redraw = redraw;
    // Also stops Qt from painting, beyond the change notices and the mirroring that m_redraw holds
    // back.
    setUpdatesEnabled(redraw);
    // syncView ends with a repaint of its own, so one of the two branches is enough. The repaint
    // is needed, since cells changed meanwhile were not announced.
    if (redraw && m_viewBehind)
        syncView();
    else if (redraw)
        repaintCells();
}

void FlexGrid::Refresh()
{
    repaintCells();
}

void FlexGrid::repaintCells()
{
    if (!m_redraw)
        return;
    m_table->viewport()->update();
    for (Pane *p : m_panes)
        p->viewport()->update();
}

// ---- rows in bulk ----

void FlexGrid::Clear()
{
    // Headings in the fixed rows go as well. The model tells the views nothing, hence the repaint.
    m_model->clearCells();
    repaintCells();
}

void FlexGrid::AddItem(const QString &item, int index)
{
    // A negative index appends, and so does one equal to Rows(); anything larger would leave a gap
    // and is refused.
    const int row = index < 0 ? Rows() : index;
    if (row > Rows())
        fail(InvalidRowValue, "Invalid Row value");
    ++m_syncing;
    // Texts are separated by tabs and begin in column 0, a fixed column included.
    m_model->insertRowAt(row, item.split(QLatin1Char('\t')));
    --m_syncing;
    // The current row keeps its number, not its contents: after an insert above it, it names the
    // row that was before it. No cell events are raised.
    syncView();
    layoutPanes();
}

void FlexGrid::RemoveItem(int index)
{
    checkRow(index);
    ++m_syncing;
    m_model->removeRowAt(index);
    --m_syncing;
    // Removing a row can leave fewer rows than were fixed. The current row keeps its number unless
    // it was past the new end.
    m_fixedRows = std::min(m_fixedRows, Rows());
    clampCurrent();
    syncView();
    layoutPanes();
}

QString FlexGrid::valueText(const QVariant &value)
{
    // A database null shows as an empty cell.
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return Regional::shortDate(value.toDate());
    case QMetaType::QDateTime:
        return Regional::dateTimeText(value.toDateTime());
    case QMetaType::Double:
    case QMetaType::Float: {
        // Fifteen significant digits, never in exponent form: a total of 10^15 shows whole.
        QString s = QString::number(value.toDouble(), 'g', 15);
        // Very small numbers get an exponent as well: 0.00001 is first written as "1e-05" and then
        // as "0.00001". The rounded text is read back, so no digits beyond the fifteen return.
        if (s.contains(QLatin1Char('e')))
            s = QString::number(s.toDouble(), 'f', QLocale::FloatingPointShortest);
        // QString::number writes a point in every locale, so it is replaced here; group separators
        // are not added.
        return s.replace(QLatin1Char('.'), QLocale().decimalPoint());
    }
    default:
        break;
    }
    // Whole numbers come through here too, and fail the ISO test at its dashes or its length.
    const QString text = value.toString();
    // SQLite hands dates over as ISO text; they show as the same dates do on PostgreSQL.
    QDate date;
    QTime time;
    if (readIsoDateText(text, &date, &time))
        return Regional::dateTimeText(date, time);
    return text;
}

void FlexGrid::setDataSource(const Recordset &rows)
{
    const int records = rows.RecordCount();
    const QStringList &fields = rows.fields();
    // Widths and alignments of columns that remain outlive a new binding, so a host need not set
    // them again for a list read anew.
    setCols(m_fixedCols + int(fields.size()));
    setRows(m_fixedRows + records);
    // fill replaces a row's texts and record but not its colours, pictures or stored values, which
    // would otherwise show on the new records.
    Clear();
    // The names go straight into the model. setTextMatrix would work out the column's width at
    // each one; that is done below, after the records are in.
    if (m_fixedRows > 0)
        for (int f = 0; f < fields.size(); ++f)
            m_model->setCellData(0, m_fixedCols + f, Qt::DisplayRole, fields[f]);
    m_model->fill(m_fixedRows, m_fixedCols, rows);
    // Headings may need wider columns. Hidden columns are passed over and stay hidden.
    if (m_fixedRows > 0)
        for (int f = 0; f < fields.size(); ++f)
            if (!m_table->isColumnHidden(m_fixedCols + f))
                applyColumnWidth(m_fixedCols + f);
    // The first scrolling cell becomes current without raising cell events. With no records or no
    // fields there is none, and the clamped position stays.
    if (Rows() > m_fixedRows && Cols() > m_fixedCols) {
        m_row = m_rowSel = m_fixedRows;
        m_col = m_colSel = m_fixedCols;
    }
    syncView();
    // A grid bound anew shows its rows from the top left: a list read again after the user had
    // scrolled to the end of the last one would otherwise open at its last row.
    m_table->verticalScrollBar()->setValue(0);
    m_table->horizontalScrollBar()->setValue(0);
}
