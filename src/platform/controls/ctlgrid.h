#pragma once

#include "platform/controls/flexgrid.h"

#include <QList>
#include <QWidget>

class QLineEdit;
class QPushButton;

// The editable grid: a flex grid (grdGrid) whose current cell is edited in a text box (txtEntry)
// that floats over it, with a "..." button (cmdEntry) beside the box in browse columns. The
// host sets Cols first, then headings (SetText on row 0), widths and the per-column lock,
// browse, filter and validate-blank settings; it takes part in editing through the events.
//
// Filter codes of a column: 0 accepts everything as typed; 1 turns typed letters to upper case;
// 2 takes "1234567890.+-" and the regional decimal and group separators, with one decimal
// separator at most, and stores a number rounded to two places (halves to even) in the regional
// number format; 3 stores as 2 but takes the keys of number boxes (EntryKeys::numericKeys): the
// digits and the workstation's decimal separator, refusing a minus and the other decimal mark
// with a message, up to EntryKeys::FigureMaximum; 4 takes "1234567890/" and
// stores a date in the regional short date. Space and control characters always pass. A text
// pasted or dropped into a number column goes in whole when its characters could be typed
// there, else it is refused with a message and the entry keeps what it held.
//
// Escape in the editor ends the edit: the editor hides, the cell keeps what it held, and the
// focus goes back to the grid; the window does not see the key.
//
// A row or column outside the grid raises the grid's error; a column outside the per-column
// tables raises 9 "Subscript out of range".
class ctlGrid : public QWidget
{
    Q_OBJECT
public:
    explicit ctlGrid(QWidget *parent = nullptr);
    ~ctlGrid() override;

    FlexGrid *grdGrid = nullptr;
    QLineEdit *txtEntry = nullptr;
    QPushButton *cmdEntry = nullptr;

    // Raises EnterCell (a cancel keeps the editor hidden), then FocusEntry, and shows the editor
    // over the current cell unless its column is locked, with `strShowText` or else the cell's
    // text, all selected. The cell is scrolled into view first.
    void ShowEntry(const QString &strShowText = QString());

    // The column count; setting it resizes the per-column tables, keeping what stays in range.
    int Cols() const;
    void setCols(int cols);
    int Rows() const;
    void setRows(int rows);
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);

    // Column widths in twips (0 hides).
    int GetColWidth(int intCol) const;
    void SetColWidth(int intCol, int intWidth);
    QString GetText(int intRow, int intCol) const;
    // Writes the cell; when the header cell (0, 0) reads "#", a data row also gets its number
    // in column 0.
    void SetText(int intRow, int intCol, const QString &strText);
    // Gives the current cell the back colour; the grid's drawing is left as it was.
    void SetCellBackColor(qint32 color);
    // Gives columns 1 to Cols - 1 of the row the colour, one by one as the current cell; the
    // current cell ends on the row's last column. Row 0 or a row beyond the grid does nothing.
    void SetRowBackColor(int intRow, qint32 intColor);

    // The editor's text; hosts rewrite the entry with it inside ValidateEntry.
    QString TextEntry() const;
    void setTextEntry(const QString &text);

    void SetColumnBrowse(int intCol, bool blnBrowse);
    void SetColumnLock(int intCol, bool blnLock);
    void SetColumnFilter(int intCol, qint32 intFilter);
    void ValidateBlank(int intCol, bool blnAllow);
    // The next move after Enter lands on column Index - 1, or Index (or the first unlocked
    // column after it). Forgotten when the editor next receives the focus.
    void SetPrevColumn(int Index);
    void SetNextColumn(int Index);

    // Removes a row and, with "#" in the header cell, renumbers rows 1 on; the last row is
    // only emptied (columns 1 on), never removed.
    void RemoveRow(int intRow);
    // Inserts an empty row at Index: the texts of columns 1 on move down one row; column 0
    // stays with the row positions.
    void InsertRow(int Index);

    void Refresh();
    qint32 CellHeight() const;
    bool RowIsVisible(int Index) const;
    qint32 ColPos(int Index) const;
    qint32 RowPos(int Index) const;
    QString FormatString() const;
    void setFormatString(const QString &format);
    // The grid's enabled state; QWidget::setEnabled sets grid, editor and button together.
    bool Enabled() const;

Q_SIGNALS:
    // The editor is being left with text (or empty in a validate-blank column); Cancel keeps
    // the focus in the editor and stores nothing.
    void ValidateEntry(bool &Cancel);
    // The "..." button was clicked; the editor is shown again afterwards.
    void Browse();
    // The entry was written into its cell and the editor emptied.
    void AfterValidate();
    // The editor is about to be placed and shown.
    void FocusEntry();
    void KeyDownF1();
    // The B key in the editor, or "B" typed while the grid has the focus.
    void KeyDownCtrl1();
    // The C key in the editor, or "C" typed while the grid has the focus.
    void KeyDownCtrl2();
    // A cell is about to be edited; Cancel keeps the editor hidden (in ShowEntry) or moves on
    // to the following cell (after Enter).
    void EnterCell(bool &Cancel);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class CtlGridEntryBox;

    void MoveToNextCell();
    // Runs the editor's validation as the focus leaves it: true lets the focus go.
    bool leaveEditor();
    void editorKeyPress(class QKeyEvent *event);
    // A text pasted or dropped into a number column: inserted when every character of it could
    // be typed there, else refused whole with a message. True when it went in.
    bool pasteIntoNumber(const QString &pasted);
    // The same without showing why: the message, empty when the text went in.
    QString insertIntoNumber(const QString &pasted);
    void editorGotFocus();
    void editorLostFocus(Qt::FocusReason reason);
    void gridClick();
    void gridGotFocus();
    void gridLostFocus();
    void gridKeyPress(int &keyAscii);
    void browseClicked();
    void hideEditor();
    void setEditorShown(bool shown);
    bool focusInside() const;
    QString storedText(const QString &text, int col) const;
    // The editor declares what the column's cells hold.
    void declareEntry(int col);
    int filterOf(int col) const;
    bool flagOf(const QList<bool> &flags, int col) const;
    static void checkIndex(qsizetype size, int index);

    QList<bool> m_locked;
    QList<bool> m_browse;
    QList<bool> m_validateBlank;
    QList<qint32> m_filter; // empty until Cols is first set
    bool m_advancePending = false;
    bool m_notActivated = true;
    int m_lastKey = 0;
    int m_nextColumn = -1;
    bool m_leaving = false;
};
