/*
 * Lays a line editor, and buttons where the column has them, over the current cell of a FlexGrid
 * so that cells are typed into in place. Moving the cell raises the grid's EnterCell, and
 * placeEditor then loads the cell's text and the column's settings into the one editor. Keys pass
 * eventFilter and editorKey first; an edit that gets through raises textEdited, and editorTyped
 * stores it in the cell and raises txtChange. The cell therefore holds what was typed at each key,
 * and the editor can be reloaded from it at any time. The per-column lists are sized by
 * growTables, which has to run after the grid's column count changes.
 */
#include "platform/controls/gridentry.h"

#include "platform/controls/boxvalue.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/keycodes.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/messageservice.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

GridEntry::GridEntry(QWidget *parent) : QWidget(parent)
{
    grid = new FlexGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setFixedCols(0);
    grid->setFixedRows(1);
    editor = new QLineEdit(this);
    editor->setObjectName(QStringLiteral("editor"));
    editor->setFrame(false);
    // The filter sees the editor's events before the editor does, which is what lets editorKey
    // refuse a key before it changes the text.
    editor->installEventFilter(this);
    cellButton = new QToolButton(this);
    cellButton->setObjectName(QStringLiteral("cellButton"));
    cellButton->setText(QStringLiteral("..."));
    // Without focus of its own the button leaves the keyboard in the editor when it is pressed;
    // the arrow buttons do the same.
    cellButton->setFocusPolicy(Qt::NoFocus);
    cellButton->hide();
    const auto arrowButton = [this](const char *name, Qt::ArrowType arrow) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setArrowType(arrow);
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
        return b;
    };
    upButton = arrowButton("upButton", Qt::UpArrow);
    downButton = arrowButton("downButton", Qt::DownArrow);
    growTables();

    // The editor is placed before the signal goes on, so a handler that reads EditText gets the
    // new cell's text and not the old one's.
    connect(grid, &FlexGrid::EnterCell, this, [this] {
        placeEditor();
        Q_EMIT EnterCell();
    });
    // A click on the cell that is already current raises no EnterCell, so the editor is placed
    // here too. Focus is taken last, after the handlers, so that typing goes into the editor and
    // not the grid.
    connect(grid, &FlexGrid::Click, this, [this] {
        placeEditor();
        Q_EMIT Click();
        editor->setFocus();
    });
    connect(grid, &FlexGrid::Scroll, this, &GridEntry::placeEditor);
    connect(editor, &QLineEdit::textEdited, this, &GridEntry::editorTyped);
    connect(cellButton, &QToolButton::clicked, this, [this] { Q_EMIT CmdButtonClick(); });
    connect(upButton, &QToolButton::clicked, this, [this] { stepPressed(1); });
    connect(downButton, &QToolButton::clicked, this, [this] { stepPressed(-1); });
    placeEditor();
}

// Resizing keeps the settings of columns that remain and gives new ones the defaults: going from 2
// to 5 columns adds three that are unlocked, without buttons, of text, with no length limit (0)
// and no search. Settings of removed columns are lost, even if the columns are added again later.
void GridEntry::growTables()
{
    const int cols = grid->Cols();
    m_locked.resize(cols, false);
    m_button.resize(cols, NoButton);
    m_input.resize(cols, InputText);
    m_maxLength.resize(cols, 0);
    m_search.resize(cols, false);
}

int GridEntry::Cols() const
{
    return grid->Cols();
}

void GridEntry::setCols(int cols)
{
    // The grid changes first because growTables takes its size from the grid's count.
    grid->setCols(cols);
    growTables();
    placeEditor();
}

int GridEntry::Rows() const
{
    return grid->Rows();
}

void GridEntry::setRows(int rows)
{
    grid->setRows(rows);
    placeEditor();
}

int GridEntry::FixedRows() const
{
    return grid->FixedRows();
}
void GridEntry::setFixedRows(int rows)
{
    grid->setFixedRows(rows);
}
int GridEntry::FixedCols() const
{
    return grid->FixedCols();
}
void GridEntry::setFixedCols(int cols)
{
    grid->setFixedCols(cols);
}

void GridEntry::setFormatString(const QString &format)
{
    grid->setFormatString(format);
    // A format text can add columns, and these need their settings before a SetColumn call names
    // them.
    growTables();
    placeEditor();
}

int GridEntry::ColWidth(int col) const
{
    return grid->ColWidth(col);
}

void GridEntry::setColWidth(int col, int twips)
{
    grid->setColWidth(col, twips);
    placeEditor();
}

QString GridEntry::TextMatrix(int row, int col) const
{
    return grid->TextMatrix(row, col);
}

void GridEntry::setTextMatrix(int row, int col, const QString &text)
{
    grid->setTextMatrix(row, col, text);
    // The editor shows a copy of the current cell, so the copy is renewed with it. Signals are
    // blocked because this is not an edit by the user.
    if (row == grid->Row() && col == grid->Col()) {
        const QSignalBlocker block(editor);
        editor->setText(text);
    }
}

int GridEntry::Row() const
{
    return grid->Row();
}
// No placeEditor here or in setCol: a real move raises the grid's EnterCell, which places the
// editor, and setting the present value changes nothing.
void GridEntry::setRow(int row)
{
    grid->setRow(row);
}
int GridEntry::Col() const
{
    return grid->Col();
}
void GridEntry::setCol(int col)
{
    grid->setCol(col);
}

QString GridEntry::EditText() const
{
    return editor->text();
}

// Changes only what the editor shows. The cell keeps its own text, and the next placeEditor puts
// that text back.
void GridEntry::setEditText(const QString &text)
{
    const QSignalBlocker block(editor);
    editor->setText(text);
}

void GridEntry::RemoveRow(int row)
{
    grid->RemoveItem(row);
    // Another row may now lie under the editor, so its text is loaded again.
    placeEditor();
}

// The SetColumn methods index their lists directly, so `col` must be from 0 to Cols() - 1. Each
// places the editor again, as the column may be the current one.
void GridEntry::SetColumnLock(int col, bool locked)
{
    m_locked[col] = locked;
    placeEditor();
}

void GridEntry::SetColumnButton(int col, int kind)
{
    m_button[col] = kind;
    placeEditor();
}

void GridEntry::SetColumnInput(int col, int kind)
{
    m_input[col] = kind;
    placeEditor();
}

void GridEntry::SetColumnSearch(int col, bool search)
{
    m_search[col] = search;
    placeEditor();
}

void GridEntry::SetColumnMaxLength(int col, int length)
{
    m_maxLength[col] = length;
    placeEditor();
}

// A column the lists do not hold reads as the default, here unlocked, instead of failing as an
// index would.
bool GridEntry::ColumnLocked(int col) const
{
    return m_locked.value(col, false);
}
int GridEntry::ColumnButton(int col) const
{
    return m_button.value(col, NoButton);
}
int GridEntry::ColumnInput(int col) const
{
    return m_input.value(col, InputText);
}

int GridEntry::Width() const
{
    return width() * FlexGrid::TwipsPerPixel;
}

void GridEntry::SetFocus()
{
    editor->setFocus();
}

void GridEntry::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    grid->setGeometry(contentsRect());
    placeEditor();
}

// Safe to repeat after any change of cell, size, scroll position or column setting, since it works
// everything out anew. Setting the text also moves the cursor to its end and drops the selection.
void GridEntry::placeEditor()
{
    const int row = grid->Row();
    const int col = grid->Col();
    // The editor holds what its column holds.
    const int input = m_input.value(col, InputText);
    EntryKeys::declare(editor, input == InputText    ? EntryKeys::Holds::Text
                               : input == InputWhole ? EntryKeys::Holds::WholeNumber
                                                     : EntryKeys::Holds::Figure);
    // Heading rows get an empty rectangle and so no editor. cellRect counts from the grid's
    // corner; the translation turns it into this widget's pixels.
    const QRect cell = row >= grid->FixedRows() && row < grid->Rows() && col < grid->Cols()
                           ? grid->cellRect(row, col).translated(grid->pos())
                           : QRect();
    if (cell.isEmpty()) {
        editor->hide();
        for (QToolButton *b : {cellButton, upButton, downButton})
            b->hide();
        return;
    }
    {
        const QSignalBlocker block(editor);
        editor->setText(grid->TextMatrix(row, col));
    }
    editor->setReadOnly(ColumnLocked(col));
    EntryKeys::setSearchText(editor, m_search.value(col, false));
    // Numbers are not cut short quietly: refuseLongNumber speaks for their columns.
    const bool number = input != InputText;
    // 32767 is QLineEdit's own default; setting it lifts the limit left by the column the editor
    // stood on before.
    editor->setMaxLength(m_maxLength.value(col) > 0 && !number ? m_maxLength.value(col) : 32767);
    // A locked cell is read, not typed into: a text longer than the cell shows its start.
    if (ColumnLocked(col))
        editor->setCursorPosition(0);
    const int kind = ColumnButton(col);
    // A button is about square but takes at most half the cell: at 20 pixels high it is 22 wide in
    // a cell of 100, and 15 in a cell of 30.
    const int buttonWidth = kind != NoButton ? std::min(cell.height() + 2, cell.width() / 2) : 0;
    editor->setGeometry(cell.x(), cell.y(), cell.width() - buttonWidth, cell.height());
    editor->show();
    editor->raise();
    // QRect::right() is the last pixel inside, hence the 1. A cell at x 10, 100 wide, with a
    // button of 22 gives 109 + 1 - 22 = 88, just where the editor ends.
    const int left = cell.right() + 1 - buttonWidth;
    cellButton->setVisible(kind == CellButton);
    upButton->setVisible(kind == UpDownButtons);
    downButton->setVisible(kind == UpDownButtons);
    if (kind == CellButton) {
        cellButton->setGeometry(left, cell.y(), buttonWidth, cell.height());
        cellButton->raise();
    } else if (kind == UpDownButtons) {
        // The lower button takes the odd pixel: a height of 21 splits into 10 and 11.
        const int upper = cell.height() / 2;
        upButton->setGeometry(left, cell.y(), buttonWidth, upper);
        downButton->setGeometry(left, cell.y() + upper, buttonWidth, cell.height() - upper);
        upButton->raise();
        downButton->raise();
    }
}

namespace
{

// The number a cell's text starts with (sign, digits, one decimal separator: the workstation's,
// as the column's keys type it, or a point); 0 when it starts with none.
double leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    const QString separator = QLocale().decimalPoint();
    const QChar mark = separator.size() == 1 ? separator.at(0) : QLatin1Char('.');
    qsizetype end = 0;
    if (end < t.size() && (t.at(end) == QLatin1Char('-') || t.at(end) == QLatin1Char('+')))
        ++end;
    bool point = false;
    // Only the first decimal mark counts, whichever of the two it is. With a comma as separator
    // "12,5 kg" stops at the space and gives 12.5, while "1.234,5" stops at the comma and gives
    // 1.234.
    for (; end < t.size(); ++end) {
        if ((t.at(end) == mark || t.at(end) == QLatin1Char('.')) && !point)
            point = true;
        else if (!t.at(end).isDigit())
            break;
    }
    return t.left(end).replace(mark, QLatin1Char('.')).toDouble();
}

// A number column's text as its editor types it: in the workstation's form (or the C form, as
// number boxes read theirs); else the number it starts with.
double textNumber(const QString &text)
{
    return BoxValue::typed(text).value_or(leadingNumber(text));
}

// Numbers are refused with a message when longer than their column takes: cut short, they
// would be other numbers. Texts are cut short as the editor's length has it. True: refused.
bool refuseLongNumber(int inputKind, int length, const QString &text)
{
    // A length of 0 or less sets no limit, and a text of exactly the limit passes: with 5, "12345"
    // is taken and "123456" refused.
    if (inputKind == GridEntry::InputText || length <= 0 || text.size() <= length)
        return false;
    Msg::information(EntryKeys::tooLongMessage(length, QStringLiteral("column")));
    return true;
}

} // namespace

// The signal goes out first, even for a locked column, so that a handler can answer the press
// itself. The cell is stepped only if the current cell is still the same, unlocked and no heading.
void GridEntry::stepPressed(int step)
{
    const int row = grid->Row();
    const int col = grid->Col();
    if (step > 0)
        Q_EMIT UpClick();
    else
        Q_EMIT DownClick();
    // A handler that moved to another cell has answered the press itself.
    if (grid->Row() != row || grid->Col() != col || row < grid->FixedRows() || ColumnLocked(col))
        return;
    // Stepping never goes below 0: 7 steps down to 6, but 0.5 steps down to 0.
    const double value = std::max(0.0, CellNumber(row, col) + step);
    const QString text = BoxValue::editableText(value);
    // A result too long for the column is dropped without a message: 999 stays when the limit is
    // 3.
    if (m_maxLength.value(col) > 0 && text.size() > m_maxLength.value(col))
        return;
    CellValue::set(*grid, row, col, value, text);
    {
        const QSignalBlocker block(editor);
        editor->setText(text);
    }
    // setText does not raise textEdited, so editorTyped does not run for a step and the change is
    // announced here.
    Q_EMIT txtChange();
}

void GridEntry::editorTyped(const QString &text)
{
    const int row = grid->Row();
    const int col = grid->Col();
    if (row < grid->FixedRows() || ColumnLocked(col))
        return;
    // The cell still holds the last text accepted, so loading it into the editor undoes the
    // refused edit.
    if (refuseLongNumber(m_input.value(col, InputText), m_maxLength.value(col), text)) {
        const QSignalBlocker block(editor);
        editor->setText(grid->TextMatrix(row, col));
        return;
    }
    // The figure typed is the cell's number: readers take it as typed, never parsing the text
    // back in another form.
    const std::optional<double> typed =
        m_input.value(col, InputText) == InputText ? std::nullopt : BoxValue::typed(text);
    if (typed)
        CellValue::set(*grid, row, col, *typed, text);
    else
        grid->setTextMatrix(row, col, text);
    Q_EMIT txtChange();
}

// A cell's value may be a text or a number. Only a text is parsed; a number is returned as stored,
// without a detour through its shown form.
double GridEntry::CellNumber(int row, int col) const
{
    const QVariant value = CellValue::value(*grid, row, col);
    if (value.typeId() == QMetaType::QString)
        return textNumber(value.toString());
    return value.toDouble();
}

double GridEntry::EditNumber() const
{
    return textNumber(editor->text());
}

// Returns the part of `typed` the column accepts, after showing any refusal. With "12.5" in the
// editor and ".5" selected, a new point is judged against "12".
QString GridEntry::numberKeys(int col, const QString &typed) const
{
    const int kind = m_input.value(col, InputText);
    if (kind == InputText)
        return typed;
    // A decimal mark already there counts unless the typing replaces it.
    QString present = editor->text();
    if (editor->hasSelectedText())
        present.remove(editor->selectionStart(), editor->selectedText().size());
    QString refusal;
    const QString kept = EntryKeys::numericKeys(present, typed, kind == InputWhole, &refusal);
    if (!refusal.isEmpty())
        Msg::information(refusal);
    return kept;
}

// Skips columns of width 0, but not locked ones; -1 when no shown column follows.
int GridEntry::nextShownColumn(int col) const
{
    for (int c = col + 1; c < grid->Cols(); ++c)
        if (grid->ColWidth(c) != 0)
            return c;
    return -1;
}

// True means the key ends here and the editor never sees it. Handlers of txtKeyDown come before
// the grid's own moves, and the checks on typed text come last.
bool GridEntry::editorKey(QKeyEvent *event)
{
    // In a number column the keypad's decimal key goes again as the workstation's separator,
    // raising its key down then.
    if (m_input.value(grid->Col(), InputText) != InputText) {
        const QString text = EntryKeys::numericKeyText(event);
        if (text != event->text()) {
            QKeyEvent replaced(event->type(), event->key(), event->modifiers(),
                               event->nativeScanCode(), event->nativeVirtualKey(),
                               event->nativeModifiers(), text, event->isAutoRepeat(),
                               event->count(), event->device());
            // The replaced key passes the event filter and this method again before sendEvent
            // returns; the true below keeps the first one from being typed as well.
            QCoreApplication::sendEvent(editor, &replaced);
            return true;
        }
    }
    int code = KeyCodes::keyCode(event);
    const int row = grid->Row();
    const int col = grid->Col();
    if (code != 0) {
        // The code goes by reference: 0 swallows the key, and another code is the one the switch
        // below acts on.
        Q_EMIT txtKeyDown(code, KeyCodes::shiftState(event->modifiers()));
        if (code == 0)
            return true;
    }
    // A handler that moved the current cell has already answered the key, so the moving keys then
    // end without a second move.
    const bool moved = grid->Row() != row || grid->Col() != col;
    switch (code) {
    case KeyCodes::Return:
    case KeyCodes::Tab:
        if (!moved) {
            // Moves right within the row; on the last shown column the cell stays and the key
            // still ends here.
            const int next = nextShownColumn(grid->Col());
            if (next >= 0)
                grid->setCol(next);
        }
        return true;
    case KeyCodes::Up:
        if (!moved && grid->Row() > grid->FixedRows())
            grid->setRow(grid->Row() - 1);
        return true;
    case KeyCodes::Down:
        if (!moved && grid->Row() + 1 < grid->Rows())
            grid->setRow(grid->Row() + 1);
        return true;
    case KeyCodes::Escape:
        // The cell already holds what was typed; the key ends here so that a window closing on
        // Escape does not close over the lines being entered.
        return true;
    default:
        break;
    }
    // Read again, since the handler may have changed the column and the checks below must use the
    // new one's settings.
    const int current = grid->Col();
    // A pasted text goes into a number column whole, or not at all.
    if (m_input.value(current, InputText) != InputText && event->matches(QKeySequence::Paste)) {
        if (!ColumnLocked(current))
            EntryKeys::pasteNumber(editor, QGuiApplication::clipboard()->text(),
                                   m_input.value(current) == InputWhole, m_maxLength.value(current),
                                   QStringLiteral("column"));
        return true;
    }
    const QString typed = event->text();
    // Keys without printable text, such as Backspace or Left, are left to the editor.
    if (typed.isEmpty() || !typed.at(0).isPrint())
        return false;
    if (ColumnLocked(current))
        return true;
    if (numberKeys(current, typed) != typed)
        return true;
    // The text as it would stand after the key, so that a refusal leaves the editor untouched.
    // Typing 9 over the selected "25" of "1250" gives "190"; with nothing selected the key goes in
    // at the cursor.
    QString after = editor->text();
    after.replace(editor->selectionStart() < 0 ? editor->cursorPosition()
                                               : editor->selectionStart(),
                  editor->selectedText().size(), typed);
    if (refuseLongNumber(m_input.value(current, InputText), m_maxLength.value(current), after))
        return true;
    if (m_input.value(current, InputText) == InputText)
        return false;
    const QString refusal =
        EntryKeys::figureRefusal(after, EntryKeys::places(editor), EntryKeys::maximum(editor));
    if (refusal.isEmpty())
        return false;
    Msg::information(refusal);
    return true;
}

bool GridEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editor && event->type() == QEvent::KeyPress)
        return editorKey(static_cast<QKeyEvent *>(event));
    const int input = m_input.value(grid->Col(), InputText);
    if (watched == editor && input != InputText && !ColumnLocked(grid->Col()) &&
        EntryKeys::pasteWithoutKeys(editor, event, [this, input](const QString &text) {
            return EntryKeys::insertNumber(editor, text, input == InputWhole,
                                           m_maxLength.value(grid->Col()),
                                           QStringLiteral("column"));
        }))
        return true;
    // The editor covers the current cell, so a double click on the cell lands on it.
    if (watched == editor && event->type() == QEvent::MouseButtonDblClick)
        Q_EMIT DblClick();
    // A double click is announced but not held back, so the editor handles it too.
    return QWidget::eventFilter(watched, event);
}
