#pragma once

#include "platform/controls/flexgrid.h"

#include <QList>
#include <QWidget>

class QLineEdit;
class QToolButton;

// The editable line grid of entry windows: a flex grid with one fixed heading row, a cell
// editor that always sits over the current cell, and optional buttons in the cells of a
// column: a browse button, or an up and a down button that step the cell's number. Rows and
// columns count from 0; row 0 holds the headings.
//
// The editor opens on every cell, locked ones too: a locked column refuses typing, but its
// keys still raise txtKeyDown. Typing writes the cell at once and raises txtChange; EditText
// written by code replaces only what the editor shows. Enter raises txtKeyDown and then, when
// the handler left the current cell where it was, moves to the next shown column of the row.
// Up and Down move between lines, Tab to the next shown column. Escape raises txtKeyDown and
// goes no further: the window never sees it, so a window that closes on Escape stays open. Column
// input kinds: 1 any text, 2 a decimal number, 3 a whole number. Number columns take the keys of
// number boxes (EntryKeys::numericKeys): digits and, in a decimal column, one decimal separator,
// the workstation's, which the keypad's decimal key also enters; a decimal mark they cannot take is
// refused with the boxes' message; a pasted or dropped text goes in whole or, refused with the
// boxes' message, not at all (EntryKeys::pasteNumber). A figure typed
// into a number column is kept as the cell's number beside its text (CellValue).
class GridEntry : public QWidget
{
    Q_OBJECT
public:
    enum ButtonKind { NoButton = 0, CellButton = 1, UpDownButtons = 2 };
    enum InputKind { InputText = 1, InputDecimal = 2, InputWhole = 3 };

    explicit GridEntry(QWidget *parent = nullptr);

    FlexGrid *grid = nullptr;
    QLineEdit *editor = nullptr;
    QToolButton *cellButton = nullptr;
    QToolButton *upButton = nullptr;
    QToolButton *downButton = nullptr;

    int Cols() const;
    void setCols(int cols);
    // Raising appends empty rows; lowering drops rows from the end.
    int Rows() const;
    void setRows(int rows);
    int FixedRows() const;
    void setFixedRows(int rows);
    int FixedCols() const;
    void setFixedCols(int cols);
    // Headings, alignments and widths fitting the headings ("<" left, ">" right, "|" between).
    void setFormatString(const QString &format);
    // Twips; 0 hides the column.
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);
    // Moving the current cell raises EnterCell; its present value raises nothing.
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);
    QString EditText() const;
    void setEditText(const QString &text);
    // Removes the row; the rows after it move up.
    void RemoveRow(int row);
    void SetColumnLock(int col, bool locked);
    void SetColumnButton(int col, int kind);
    void SetColumnInput(int col, int kind);
    void SetColumnMaxLength(int col, int length);
    // The column's text is looked up, not stored (an item code cell that also takes a name): in
    // an entry window its editor takes the apostrophe key (EntryKeys::setSearchText).
    void SetColumnSearch(int col, bool search);
    // The number a cell holds: its value (CellValue), else its text read as a typed figure is;
    // else the number the text starts with, 0 when none.
    double CellNumber(int row, int col) const;
    // The editor's text read as CellNumber reads a cell's text.
    double EditNumber() const;
    bool ColumnLocked(int col) const;
    int ColumnButton(int col) const;
    int ColumnInput(int col) const;
    // The control's width in twips.
    int Width() const;
    // Gives the focus to the cell editor.
    void SetFocus();

Q_SIGNALS:
    // A key went down in the cell editor (forms key codes); a handler may set KeyCode to 0.
    void txtKeyDown(int &KeyCode, int Shift);
    // The user changed the editor's text.
    void txtChange();
    // The button of the current cell was pressed.
    void CmdButtonClick();
    // The up (down) button of the current cell was pressed. When the handler leaves the current
    // cell where it was, the cell's number then goes up (down) by one, not below 0, unless the
    // column is locked, and txtChange follows as for typing.
    void UpClick();
    void DownClick();
    void Click();
    // A double click on the current cell.
    void DblClick();
    void EnterCell();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeEditor();
    void editorTyped(const QString &text);
    void stepPressed(int step);
    bool editorKey(class QKeyEvent *event);
    // What a number column takes of `typed` at the editor's cursor, showing the message that
    // refuses a decimal mark; `typed` itself in a text column.
    QString numberKeys(int col, const QString &typed) const;
    // The next column right of `col` that is shown; -1 when there is none.
    int nextShownColumn(int col) const;
    void growTables();

    QList<bool> m_locked;
    QList<int> m_button;
    QList<int> m_input;
    QList<int> m_maxLength;
    QList<bool> m_search;
};
