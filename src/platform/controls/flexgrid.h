#pragma once

#include "platform/db/recordset.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

#include <functional>

class QAbstractItemView;
class QTableView;

namespace flexgrid_detail
{
class Table;
class Pane;
class CellModel;
class Delegate;
} // namespace flexgrid_detail

// A grid of text cells with the flex grid's vocabulary. Rows and columns count from 0; the first
// FixedRows rows and FixedCols columns are headings that stay in place while the rest scrolls.
// One cell is current (Row, Col); the selection spans from it to (RowSel, ColSel). Sizes and
// positions are in twips (15 to the pixel), colours are colour numbers (colornumbers.h).
//
// A row, column or value outside the grid raises AppError: 30009 "Invalid Row value", 30010
// "Invalid Column value", 380 "Invalid property value".
//
// Events are signals named as the forms name them. Moving the current cell, by the user or by
// code, raises LeaveCell (Row and Col still the old cell), EnterCell, RowColChange and SelChange;
// setting Row or Col to its present value raises nothing. KeyDown and KeyPress pass their codes
// by reference: a handler that sets the code to 0 swallows the key.
class FlexGrid : public QWidget
{
    Q_OBJECT
public:
    enum Alignment {
        flexAlignLeftTop = 0,
        flexAlignLeftCenter = 1,
        flexAlignLeftBottom = 2,
        flexAlignCenterTop = 3,
        flexAlignCenterCenter = 4,
        flexAlignCenterBottom = 5,
        flexAlignRightTop = 6,
        flexAlignRightCenter = 7,
        flexAlignRightBottom = 8,
        flexAlignGeneral = 9, // numbers to the right, other text to the left
    };
    enum SelectionModeSetting {
        flexSelectionFree = 0,
        flexSelectionByRow = 1,
        flexSelectionByColumn = 2,
    };
    enum FocusRectSetting { flexFocusNone = 0, flexFocusLight = 1, flexFocusHeavy = 2 };

    static constexpr int TwipsPerPixel = 15;
    static constexpr qint32 InvalidRowValue = 30009;
    static constexpr qint32 InvalidColValue = 30010;
    static constexpr qint32 InvalidPropertyValue = 380;

    // A grid of 2 rows and 2 columns, one of each fixed, the current cell (1, 1).
    explicit FlexGrid(QWidget *parent = nullptr);
    ~FlexGrid() override;

    // Row and column counts. Lowering a count below the fixed rows or columns lowers those too;
    // the current cell moves in when it falls outside. A negative count raises.
    int Rows() const;
    void setRows(int rows);
    int Cols() const;
    void setCols(int cols);
    // Fixed rows and columns: at most the count of rows or columns, else raises.
    int FixedRows() const { return m_fixedRows; }
    void setFixedRows(int rows);
    int FixedCols() const { return m_fixedCols; }
    void setFixedCols(int cols);

    // The text of any cell; raises for a cell outside the grid.
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);
    // The text of the current cell.
    QString Text() const;
    void setText(const QString &text);

    // The current cell; code may also make a fixed cell current. Setting either collapses the
    // selection onto the current cell. Code does not scroll the grid (set TopRow for that).
    int Row() const { return m_row; }
    void setRow(int row);
    int Col() const { return m_col; }
    void setCol(int col);
    // The far corner of the selection; the selection spans to it from the current cell.
    int RowSel() const { return m_rowSel; }
    void setRowSel(int row);
    int ColSel() const { return m_colSel; }
    void setColSel(int col);
    // Free, whole rows or whole columns (SelectionModeSetting).
    int SelectionMode() const { return m_selectionMode; }
    void setSelectionMode(int mode);
    // The frame of the current cell (FocusRectSetting). With none, the current cell is drawn
    // as selected.
    int FocusRect() const { return m_focusRect; }
    void setFocusRect(int focusRect);

    // Colours and picture of the current cell. 0 stands for the grid's own colour (both
    // read 0 until set); pass 1 for black.
    qint64 CellBackColor() const;
    void setCellBackColor(qint64 color);
    qint64 CellForeColor() const;
    void setCellForeColor(qint64 color);
    QPixmap CellPicture() const;
    void setCellPicture(const QPixmap &picture);

    // How a cell looks when code gave it no colour or font of its own, decided from the row's
    // data as the cell is shown or read: a long list is styled without walking its rows, and
    // the style follows the texts wherever they are. Colours are colour numbers, 0 for none;
    // CellBackColor and CellForeColor read them too. An empty function styles nothing.
    struct CellStyle {
        qint64 back = 0;
        qint64 fore = 0;
        bool bold = false;
    };
    void setCellStyler(std::function<CellStyle(int row, int col)> styler);

    // Column widths and row heights in twips: 0 hides, -1 restores the default.
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    // Widens a shown column so that the widest text of its rows shows whole; a column already
    // wide enough keeps its width.
    void widenToContents(int col);
    int RowHeight(int row) const;
    void setRowHeight(int row, int twips);
    // Alignment of a column's cells (Alignment); FixedAlignment of its fixed cells.
    int ColAlignment(int col) const;
    void setColAlignment(int col, int alignment);
    int FixedAlignment(int col) const;
    void setFixedAlignment(int col, int alignment);
    // Headings, alignments and widths in one text: sections separated by "|", each an optional
    // "<" (left), "^" (centre) or ">" (right) and the heading, which goes into row 0; each column
    // becomes as wide as its section's text. Text after ";" gives the headings of the rows in
    // column 0. Adds columns and rows as needed, never removes any.
    QString FormatString() const { return m_formatString; }
    void setFormatString(const QString &format);

    // The first scrolling row in view; setting it scrolls (a fixed row gives the first
    // scrolling row).
    int TopRow() const;
    void setTopRow(int row);
    // Whether any part of the row or column is in view.
    bool RowIsVisible(int row) const;
    bool ColIsVisible(int col) const;
    // Left or top of a column or row as shown, from the grid's own corner (twips).
    int ColPos(int col) const;
    int RowPos(int row) const;
    // The current cell's place and size as shown (twips).
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;
    // The cell under the mouse pointer at its last move or click; -1 outside the cells.
    int MouseRow() const { return m_mouseRow; }
    int MouseCol() const { return m_mouseCol; }

    // Drawing: off while many cells change, on again repaints once.
    bool Redraw() const { return m_redraw; }
    void setRedraw(bool redraw);
    void Refresh();

    // Empties every cell, fixed cells included, with its colours and picture; counts stay.
    void Clear();
    // Adds a row at `index` (at the end when -1) whose cells take the tab-separated texts from
    // column 0 on.
    void AddItem(const QString &item, int index = -1);
    // Removes a row.
    void RemoveItem(int index);
    // Shows the rows: one scrolling row per record from row FixedRows, one column per field
    // from column FixedCols, the field names as row 0's headings. Fixed cells of other rows and
    // columns are emptied, widths kept. Values read as the forms show them: dates in the short
    // date pattern, numbers in full, NULL as empty text.
    void setDataSource(const Recordset &rows);
    // Adds one scrolling row per record after the last row, its fields from column FixedCols on,
    // read as setDataSource reads them: the next page of the rows shown.
    void AddRecords(const Recordset &rows);

    // The cell's rectangle as shown, in this widget's pixels (empty for a hidden cell).
    QRect cellRect(int row, int col) const;
    // The view that shows the scrolling cells and takes the focus and the keys; its viewport
    // gets the mouse. For tests and for controls built on the grid.
    QAbstractItemView *view() const;

    // The text a value shows as in a cell (also for binding).
    static QString valueText(const QVariant &value);

Q_SIGNALS:
    void Click();
    void DblClick();
    void EnterCell();
    void LeaveCell();
    void RowColChange();
    void SelChange();
    void Scroll();
    void KeyDown(int &KeyCode, int Shift);
    void KeyPress(int &KeyAscii);
    void KeyUp(int &KeyCode, int Shift);
    // Button 1 left, 2 right, 4 middle; X and Y in twips from the grid's corner.
    void MouseDown(int Button, int Shift, double X, double Y);
    void MouseUp(int Button, int Shift, double X, double Y);
    void MouseMove(int Button, int Shift, double X, double Y);
    void GotFocus();
    void LostFocus();

private:
    friend class flexgrid_detail::Table;
    friend class flexgrid_detail::Pane;
    friend class flexgrid_detail::Delegate;
    friend class flexgrid_detail::CellModel;

    void checkRow(int row) const;
    void checkCol(int col) const;
    static void checkAlignment(int alignment);
    // Raises the grid's error for a cell outside it.
    void checkCell(int row, int col) const;
    qint64 cellColor(int numberRole) const;
    void setCellColor(qint64 color, bool back);
    void storeAlignment(QList<int> &alignments, int col, int alignment);
    // The scrolling view and the panes, which all take the same sizes.
    QList<QTableView *> views() const;
    void moveCurrent(int row, int col);
    void collapseSelection();
    void syncView();
    void clampCurrent();
    void repaintCells();
    void layoutPanes();
    void syncPaneScroll();
    void applyColumnWidth(int col);
    void applyRowHeight(int row, int pixels, bool hidden);
    int bandHeight() const;
    int bandWidth() const;
    int defaultColWidthPixels() const;
    void setMouseCell(const QPoint &viewportPos);
    bool inBand(const QPoint &viewportPos) const;
    int cellAlignment(int row, int col, const QString &text) const;
    bool isSelected(int row, int col) const;
    bool isFixed(int row, int col) const { return row < m_fixedRows || col < m_fixedCols; }
    void emitMouse(int kind, const QPoint &viewportPos, Qt::MouseButtons buttons,
                   Qt::KeyboardModifiers modifiers);

    std::function<CellStyle(int row, int col)> m_styler;
    flexgrid_detail::Table *m_table = nullptr;
    flexgrid_detail::CellModel *m_model = nullptr;
    flexgrid_detail::Delegate *m_delegate = nullptr;
    QList<flexgrid_detail::Pane *> m_panes; // top band, left band, corner
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_row = 1;
    int m_col = 1;
    int m_rowSel = 1;
    int m_colSel = 1;
    int m_selectionMode = flexSelectionFree;
    int m_focusRect = flexFocusLight;
    QList<int> m_colWidth; // twips; -1 the default
    QList<int> m_colAlignment;
    QList<int> m_fixedAlignment;
    QString m_formatString;
    bool m_redraw = true;
    // The view's current index still waits for the moves made while drawing was off.
    bool m_viewBehind = false;
    int m_syncing = 0;
    int m_mouseRow = -1;
    int m_mouseCol = -1;
};
