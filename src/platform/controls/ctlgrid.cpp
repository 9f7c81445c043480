#include "platform/controls/ctlgrid.h"

#include "platform/base/apperror.h"
#include "platform/base/rounding.h"
#include "platform/base/textcase.h"
#include "platform/controls/keycodes.h"
#include "platform/controls/regional.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/wscriptshell.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

namespace
{

constexpr int BrowseButtonPixels = 20;

// What the entry holds apart from a selection that typing replaces.
QString textBesideSelection(const QLineEdit *entry)
{
    QString kept = entry->text();
    if (entry->hasSelectedText())
        kept.remove(entry->selectionStart(), entry->selectedText().size());
    return kept;
}

// The entry's text once `typed` replaces its selection or goes in at its cursor.
QString entryAfter(const QLineEdit *entry, const QString &typed)
{
    QString after = entry->text();
    if (entry->hasSelectedText())
        after.replace(entry->selectionStart(), entry->selectedText().size(), typed);
    else
        after.insert(entry->cursorPosition(), typed);
    return after;
}

// Whether a column of filter 2 or 4 takes the character after `kept`. The entry is stored as the
// workstation reads numbers (storedText), so its decimal separator and digit grouping are typed
// as the workstation writes them; one decimal separator at most.
bool filteredKeyTaken(QChar typed, const QString &kept, int filter)
{
    static const QString accepted[] = {QStringLiteral("1234567890.+-"),
                                       QStringLiteral("1234567890.+"),
                                       QStringLiteral("1234567890/")};
    const QLocale locale;
    const QString point = locale.decimalPoint();
    const bool number = filter != 4;
    const bool separator = number && (typed == point || typed == locale.groupSeparator());
    if (!accepted[filter - 2].contains(typed) && !separator)
        return false;
    return !(number && typed == point && kept.contains(point));
}

} // namespace

// The cell editor: it hands its keys and focus changes to the control, and lets a Tab leave
// only once the control's validation has let it go.
class CtlGridEntryBox : public QLineEdit
{
public:
    CtlGridEntryBox(ctlGrid *owner) : QLineEdit(owner), m_owner(owner) {}

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                const bool enter = m_owner->m_lastKey == KeyCodes::Return;
                m_owner->m_leaving = true;
                const bool leave = m_owner->leaveEditor();
                // After Enter the validation has moved on to the next cell itself; a plain
                // Tab moves the focus on as usual.
                if (leave && !enter)
                    QLineEdit::event(event);
                m_owner->m_leaving = false;
                if (leave && !focusInsideOwner())
                    m_owner->hideEditor();
                return true;
            }
        }
        if (pastedWithoutKeys(event))
            return true;
        return QLineEdit::event(event);
    }

    void keyPressEvent(QKeyEvent *event) override { m_owner->editorKeyPress(event); }

    // Text dropped or pasted with the mouse into a number column is judged as a pasted one.
    bool pastedWithoutKeys(QEvent *event)
    {
        const int filter = m_owner->filterOf(m_owner->grdGrid->Col());
        return (filter == 2 || filter == 3) &&
               EntryKeys::pasteWithoutKeys(this, event, [this](const QString &text) {
                   return m_owner->insertIntoNumber(text);
               });
    }

    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        m_owner->editorGotFocus();
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        QLineEdit::focusOutEvent(event);
        m_owner->editorLostFocus(event->reason());
    }

public:
    void typeKey(QKeyEvent *event) { QLineEdit::keyPressEvent(event); }

private:
    bool focusInsideOwner() const
    {
        const QWidget *focus = QApplication::focusWidget();
        return focus && m_owner->isAncestorOf(focus);
    }

    ctlGrid *m_owner;
};

ctlGrid::ctlGrid(QWidget *parent) : QWidget(parent)
{
    grdGrid = new FlexGrid(this);
    auto *entry = new CtlGridEntryBox(this);
    txtEntry = entry;
    declareEntry(0);
    cmdEntry = new QPushButton(QStringLiteral("..."), this);
    txtEntry->hide();
    cmdEntry->hide();
    // The button is clicked with the mouse only; it must not take the focus from the editor.
    cmdEntry->setFocusPolicy(Qt::NoFocus);
    cmdEntry->resize(BrowseButtonPixels, cmdEntry->height());
    cmdEntry->installEventFilter(this);
    grdGrid->view()->viewport()->installEventFilter(this);
    // Enter belongs to the control even in windows that turn Enter into Tab.
    EntryKeys::setEnterPassThrough(this);
    setFocusProxy(grdGrid);

    // The tables start with the design column count's bound (indexes 0 to 2).
    const int bound = grdGrid->Cols() + 1;
    m_locked = QList<bool>(bound, false);
    m_browse = QList<bool>(bound, false);
    m_validateBlank = QList<bool>(bound, false);

    connect(grdGrid, &FlexGrid::Click, this, &ctlGrid::gridClick);
    connect(grdGrid, &FlexGrid::GotFocus, this, &ctlGrid::gridGotFocus);
    connect(grdGrid, &FlexGrid::LostFocus, this, &ctlGrid::gridLostFocus);
    connect(grdGrid, &FlexGrid::KeyDown, this, [this](int &, int) { gridClick(); });
    connect(grdGrid, &FlexGrid::KeyPress, this, &ctlGrid::gridKeyPress);
    connect(grdGrid, &FlexGrid::Scroll, this, [this] {
        if (txtEntry->isVisible() || cmdEntry->isVisible())
            hideEditor();
    });
    connect(grdGrid, &FlexGrid::MouseMove, this, [this](int, int, double, double) {
        const int row = grdGrid->MouseRow();
        const int col = grdGrid->MouseCol();
        if (row >= 0 && col >= 0 && row < grdGrid->Rows() && col < grdGrid->Cols())
            grdGrid->setToolTip(grdGrid->TextMatrix(row, col));
    });
    connect(cmdEntry, &QPushButton::clicked, this, &ctlGrid::browseClicked);
}

ctlGrid::~ctlGrid()
{
    // The children outlive this object's members: nothing of theirs may call back in.
    disconnect(grdGrid, nullptr, this, nullptr);
    disconnect(cmdEntry, nullptr, this, nullptr);
    grdGrid->view()->viewport()->removeEventFilter(this);
    cmdEntry->removeEventFilter(this);
    delete txtEntry;
    txtEntry = nullptr;
}

void ctlGrid::checkIndex(qsizetype size, int index)
{
    if (index < 0 || index >= size)
        throw AppError(9, QStringLiteral("prjStockroom.ctlGrid"),
                       QStringLiteral("Subscript out of range"));
}

bool ctlGrid::flagOf(const QList<bool> &flags, int col) const
{
    return col >= 0 && col < flags.size() && flags[col];
}

int ctlGrid::filterOf(int col) const
{
    return col >= 0 && col < m_filter.size() ? m_filter[col] : 0;
}

bool ctlGrid::focusInside() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && isAncestorOf(focus);
}

// ---- members that pass to the grid ----

int ctlGrid::Cols() const
{
    return grdGrid->Cols();
}

void ctlGrid::setCols(int cols)
{
    grdGrid->setCols(cols);
    m_locked.resize(cols, false);
    m_browse.resize(cols, false);
    m_validateBlank.resize(cols, false);
    m_filter.resize(cols, 0);
}

int ctlGrid::Rows() const
{
    return grdGrid->Rows();
}

void ctlGrid::setRows(int rows)
{
    grdGrid->setRows(rows);
}

int ctlGrid::Row() const
{
    return grdGrid->Row();
}

void ctlGrid::setRow(int row)
{
    grdGrid->setRow(row);
}

int ctlGrid::Col() const
{
    return grdGrid->Col();
}

void ctlGrid::setCol(int col)
{
    grdGrid->setCol(col);
}

int ctlGrid::GetColWidth(int intCol) const
{
    return grdGrid->ColWidth(intCol);
}

void ctlGrid::SetColWidth(int intCol, int intWidth)
{
    grdGrid->setColWidth(intCol, intWidth);
}

QString ctlGrid::GetText(int intRow, int intCol) const
{
    return grdGrid->TextMatrix(intRow, intCol);
}

void ctlGrid::SetText(int intRow, int intCol, const QString &strText)
{
    grdGrid->setTextMatrix(intRow, intCol, strText);
    if (intRow > 0 && grdGrid->TextMatrix(0, 0) == QLatin1String("#"))
        grdGrid->setTextMatrix(intRow, 0, QString::number(intRow));
}

void ctlGrid::SetCellBackColor(qint32 color)
{
    // Colouring with the drawing held off must not leave it off: the grid would never paint
    // again.
    const bool redraw = grdGrid->Redraw();
    grdGrid->setRedraw(false);
    grdGrid->setCellBackColor(color);
    grdGrid->setRedraw(redraw);
}

void ctlGrid::SetRowBackColor(int intRow, qint32 intColor)
{
    if (intRow == 0 || intRow >= grdGrid->Rows())
        return;
    for (int c = 1; c < grdGrid->Cols(); ++c) {
        grdGrid->setRow(intRow);
        grdGrid->setCol(c);
        grdGrid->setCellBackColor(intColor);
    }
}

QString ctlGrid::TextEntry() const
{
    return txtEntry->text();
}

void ctlGrid::setTextEntry(const QString &text)
{
    txtEntry->setText(text);
}

void ctlGrid::SetColumnBrowse(int intCol, bool blnBrowse)
{
    checkIndex(m_browse.size(), intCol);
    m_browse[intCol] = blnBrowse;
}

void ctlGrid::SetColumnLock(int intCol, bool blnLock)
{
    checkIndex(m_locked.size(), intCol);
    m_locked[intCol] = blnLock;
}

void ctlGrid::SetColumnFilter(int intCol, qint32 intFilter)
{
    checkIndex(m_filter.size(), intCol);
    m_filter[intCol] = intFilter;
    if (intCol == grdGrid->Col())
        declareEntry(intCol);
}

void ctlGrid::declareEntry(int col)
{
    // The column's filter says what its cells hold; a number column rounds what it stores.
    const int filter = filterOf(col);
    EntryKeys::declare(txtEntry, filter == 2 || filter == 3 ? EntryKeys::Holds::Figure
                                 : filter == 4              ? EntryKeys::Holds::Date
                                                            : EntryKeys::Holds::Text);
}

void ctlGrid::ValidateBlank(int intCol, bool blnAllow)
{
    checkIndex(m_validateBlank.size(), intCol);
    m_validateBlank[intCol] = blnAllow;
}

void ctlGrid::SetPrevColumn(int Index)
{
    m_nextColumn = Index - 1;
}

void ctlGrid::SetNextColumn(int Index)
{
    m_nextColumn = Index;
}

void ctlGrid::Refresh()
{
    grdGrid->Refresh();
}

qint32 ctlGrid::CellHeight() const
{
    return grdGrid->CellHeight();
}

bool ctlGrid::RowIsVisible(int Index) const
{
    return grdGrid->RowIsVisible(Index);
}

qint32 ctlGrid::ColPos(int Index) const
{
    return grdGrid->ColPos(Index);
}

qint32 ctlGrid::RowPos(int Index) const
{
    return grdGrid->RowPos(Index);
}

QString ctlGrid::FormatString() const
{
    return grdGrid->FormatString();
}

void ctlGrid::setFormatString(const QString &format)
{
    grdGrid->setFormatString(format);
}

bool ctlGrid::Enabled() const
{
    return grdGrid->isEnabled();
}

// ---- rows ----

void ctlGrid::InsertRow(int Index)
{
    hideEditor();
    grdGrid->setRows(grdGrid->Rows() + 1);
    const int cols = grdGrid->Cols();
    for (int r = grdGrid->Rows() - 2; r >= Index; --r)
        for (int c = 1; c < cols; ++c)
            grdGrid->setTextMatrix(r + 1, c, grdGrid->TextMatrix(r, c));
    for (int c = 1; c < cols; ++c)
        grdGrid->setTextMatrix(Index, c, QString());
}

void ctlGrid::RemoveRow(int intRow)
{
    hideEditor();
    if (intRow == grdGrid->Rows() - 1) {
        for (int c = 1; c < grdGrid->Cols(); ++c)
            grdGrid->setTextMatrix(intRow, c, QString());
        return;
    }
    grdGrid->RemoveItem(intRow);
    if (grdGrid->TextMatrix(0, 0) == QLatin1String("#"))
        for (int r = 1; r < grdGrid->Rows(); ++r)
            grdGrid->setTextMatrix(r, 0, QString::number(r));
}

// ---- the editor ----

void ctlGrid::setEditorShown(bool shown)
{
    txtEntry->setVisible(shown);
    // While the editor is up, a click on the grid first validates the entry (eventFilter); the
    // grid must not take the focus before that has been decided.
    grdGrid->view()->setFocusPolicy(shown ? Qt::TabFocus : Qt::StrongFocus);
}

void ctlGrid::hideEditor()
{
    setEditorShown(false);
    cmdEntry->hide();
}

void ctlGrid::ShowEntry(const QString &strShowText)
{
    bool cancel = false;
    Q_EMIT EnterCell(cancel);
    if (cancel) {
        setEditorShown(false);
        return;
    }
    Q_EMIT FocusEntry();

    cmdEntry->hide();
    const int row = grdGrid->Row();
    const int col = grdGrid->Col();
    if (flagOf(m_locked, col)) {
        setEditorShown(false);
        return;
    }

    // A cell out of view (a row just added below the last one shown) would hide the editor
    // outside the grid.
    if (row < grdGrid->Rows() && col < grdGrid->Cols())
        grdGrid->view()->scrollTo(grdGrid->view()->model()->index(row, col));

    txtEntry->setFont(grdGrid->font());
    declareEntry(col);
    const QRect cell = grdGrid->cellRect(row, col).translated(grdGrid->pos());
    if (flagOf(m_browse, col)) {
        const int buttonWidth = cmdEntry->width();
        txtEntry->setGeometry(cell.x(), cell.y(), std::max(0, cell.width() - buttonWidth),
                              cell.height());
        cmdEntry->setGeometry(cell.x() + txtEntry->width(), cell.y(), buttonWidth, cell.height());
        cmdEntry->show();
        cmdEntry->raise();
    } else {
        txtEntry->setGeometry(cell);
    }
    txtEntry->setText(strShowText.isEmpty() ? grdGrid->TextMatrix(row, col) : strShowText);
    setEditorShown(true);
    txtEntry->raise();
    if (txtEntry->hasFocus())
        editorGotFocus();
    else
        txtEntry->setFocus(Qt::OtherFocusReason);
}

void ctlGrid::editorGotFocus()
{
    m_nextColumn = -1;
    txtEntry->selectAll();
}

bool ctlGrid::leaveEditor()
{
    if (m_notActivated) {
        m_notActivated = false;
        return false;
    }
    const int col = grdGrid->Col();
    if (!txtEntry->text().isEmpty() || flagOf(m_validateBlank, col)) {
        bool cancel = false;
        Q_EMIT ValidateEntry(cancel);
        if (cancel)
            return false;
    }
    grdGrid->setText(storedText(txtEntry->text(), grdGrid->Col()));
    txtEntry->clear();
    Q_EMIT AfterValidate();
    if (m_lastKey == KeyCodes::Return) {
        m_lastKey = 0;
        m_advancePending = true;
        const bool leaving = m_leaving;
        m_leaving = true;
        grdGrid->setFocus(Qt::OtherFocusReason);
        m_leaving = leaving;
    }
    return true;
}

QString ctlGrid::storedText(const QString &text, int col) const
{
    switch (filterOf(col)) {
    case 2:
    case 3: {
        double value = 0;
        if (Regional::isNumber(text, &value))
            return Regional::number(roundHalfEven(value, 2), 2);
        return text;
    }
    case 4: {
        const QDate date = Regional::parseShortDate(text);
        return date.isValid() ? Regional::shortDate(date) : text;
    }
    default:
        return text;
    }
}

void ctlGrid::editorKeyPress(QKeyEvent *event)
{
    auto *box = static_cast<CtlGridEntryBox *>(txtEntry);
    const int code = KeyCodes::keyCode(event);
    if (code == KeyCodes::F1)
        Q_EMIT KeyDownF1();
    else if (code == 'B')
        Q_EMIT KeyDownCtrl1();
    else if (code == 'C')
        Q_EMIT KeyDownCtrl2();

    if (const int filter = filterOf(grdGrid->Col());
        (filter == 2 || filter == 3) && event->matches(QKeySequence::Paste)) {
        pasteIntoNumber(QGuiApplication::clipboard()->text());
        event->accept();
        return;
    }
    const int ascii = KeyCodes::keyAscii(event);
    if (ascii == 0) {
        box->typeKey(event);
        return;
    }
    if (ascii == KeyCodes::Escape) {
        // Escape ends the edit as in any table: the cell keeps what it held and the window,
        // which may close on Escape, never sees the key.
        const bool leaving = m_leaving;
        m_leaving = true;
        grdGrid->setFocus(Qt::OtherFocusReason);
        hideEditor();
        txtEntry->clear();
        m_leaving = leaving;
        event->accept();
        return;
    }
    m_lastKey = ascii;
    if (ascii == KeyCodes::Return) {
        // Enter moves on as Tab does; the Tab runs the validation as the focus leaves.
        WScriptShell().SendKeys(QStringLiteral("{Tab}"));
        event->accept();
        return;
    }
    if (ascii <= KeyCodes::Space) {
        box->typeKey(event);
        return;
    }

    const QChar typed(ascii);
    const int filter = filterOf(grdGrid->Col());
    if (filter == 1) {
        const QString upper = textcase::upper(QString(typed));
        QKeyEvent replaced(event->type(), event->key(), event->modifiers(), upper,
                           event->isAutoRepeat(), event->count());
        box->typeKey(&replaced);
        event->setAccepted(replaced.isAccepted());
        return;
    }
    if (filter == 3) {
        // The keys of number boxes: a mark that is not the workstation's decimal separator
        // would be read as grouping, and a minus dropped unseen would turn -3 into 3.
        QString refusal;
        const QString kept =
            EntryKeys::numericKeys(textBesideSelection(txtEntry), QString(typed), false, &refusal);
        if (kept.isEmpty()) {
            if (!refusal.isEmpty())
                Msg::information(refusal);
            event->accept();
            return;
        }
        if (const QString tooLarge = EntryKeys::figureRefusal(
                entryAfter(txtEntry, kept), EntryKeys::AnyPlaces, EntryKeys::FigureMaximum);
            !tooLarge.isEmpty()) {
            Msg::information(tooLarge);
            event->accept();
            return;
        }
    } else if (filter == 2 || filter == 4) {
        // A point that replaces the selected one is the only point the entry will hold.
        if (!filteredKeyTaken(typed, textBesideSelection(txtEntry), filter)) {
            // A minus dropped unseen would turn -3 into 3.
            if (filter == 3 && typed == QLatin1Char('-'))
                Msg::information(QStringLiteral("Please enter a number that is not negative."));
            event->accept();
            return;
        }
    }
    box->typeKey(event);
}

bool ctlGrid::pasteIntoNumber(const QString &pasted)
{
    const QString refusal = insertIntoNumber(pasted);
    if (!refusal.isEmpty())
        Msg::information(refusal);
    return refusal.isEmpty();
}

QString ctlGrid::insertIntoNumber(const QString &pasted)
{
    const int filter = filterOf(grdGrid->Col());
    // A copied cell brings its line end along; blanks around a figure are no part of it.
    const QString text = pasted.trimmed();
    QString kept = textBesideSelection(txtEntry);
    // Part of a figure would be another figure: the entry keeps what it held.
    if (filter == 3) {
        QString refusal;
        if (EntryKeys::numericKeys(kept, text, false, &refusal) != text)
            refusal = refusal.isEmpty() ? QStringLiteral("Please enter a number.") : refusal;
        else
            refusal = EntryKeys::figureRefusal(entryAfter(txtEntry, text), EntryKeys::AnyPlaces,
                                               EntryKeys::FigureMaximum);
        if (!refusal.isEmpty())
            return refusal;
        txtEntry->insert(text);
        return {};
    }
    for (const QChar c : text) {
        if (!filteredKeyTaken(c, kept, filter))
            return QStringLiteral("Please enter a number.");
        kept += c;
    }
    txtEntry->insert(text);
    return {};
}

void ctlGrid::editorLostFocus(Qt::FocusReason reason)
{
    // Another window coming up (a message box) is no leaving of the field.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    if (m_leaving || !txtEntry->isVisible())
        return;
    if (!leaveEditor()) {
        // The focus cannot be refused from here: it is taken back once the move is over.
        QTimer::singleShot(0, txtEntry, [this] { txtEntry->setFocus(Qt::OtherFocusReason); });
        return;
    }
    if (!focusInside())
        hideEditor();
}

// ---- grid, button and control ----

void ctlGrid::gridClick()
{
    if (m_advancePending) {
        MoveToNextCell();
        m_advancePending = false;
    }
    ShowEntry();
}

void ctlGrid::gridGotFocus()
{
    if (m_notActivated) {
        gridClick();
        m_notActivated = false;
    }
    if (m_advancePending)
        gridClick();
}

void ctlGrid::gridLostFocus()
{
    const QWidget *focus = QApplication::focusWidget();
    if (focus && !isAncestorOf(focus))
        hideEditor();
}

void ctlGrid::gridKeyPress(int &keyAscii)
{
    if (keyAscii == KeyCodes::Return)
        gridClick();
    else if (keyAscii == 'B')
        Q_EMIT KeyDownCtrl1();
    else if (keyAscii == 'C')
        Q_EMIT KeyDownCtrl2();
}

void ctlGrid::browseClicked()
{
    Q_EMIT Browse();
    ShowEntry();
}

void ctlGrid::MoveToNextCell()
{
    const int fixedCols = grdGrid->FixedCols();
    const int lastCol = grdGrid->Cols() - 1;
    bool anyUnlocked = false;
    for (int c = fixedCols; c <= lastCol; ++c)
        anyUnlocked = anyUnlocked || !flagOf(m_locked, c);
    // With every column locked the search would add rows without end.
    if (!anyUnlocked)
        return;

    bool cancel = true;
    while (cancel) {
        int c = grdGrid->Col();
        if (m_nextColumn != -1) {
            c = m_nextColumn - 1;
            m_nextColumn = -1;
        }
        do {
            if (c >= lastCol) {
                if (grdGrid->Row() == grdGrid->Rows() - 1)
                    grdGrid->setRows(grdGrid->Rows() + 1);
                grdGrid->setRow(grdGrid->Row() + 1);
                c = fixedCols;
            } else {
                ++c;
            }
        } while (flagOf(m_locked, c));
        grdGrid->setCol(c);
        cancel = false;
        Q_EMIT EnterCell(cancel);
    }
}

void ctlGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    grdGrid->setGeometry(contentsRect());
}

bool ctlGrid::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, event);
    if (!txtEntry->isVisible() || !txtEntry->hasFocus())
        return QWidget::eventFilter(watched, event);
    // The second press of a double click would move the cell under the editor unchecked.
    if (type == QEvent::MouseButtonDblClick)
        return true;
    // The entry is validated before the click takes effect; a refusal swallows the click.
    m_leaving = true;
    const bool leave = leaveEditor();
    if (leave && watched == grdGrid->view()->viewport() && txtEntry->hasFocus())
        grdGrid->setFocus(Qt::MouseFocusReason);
    m_leaving = false;
    if (!leave)
        return true;
    return QWidget::eventFilter(watched, event);
}
