#include "platform/forms/entrykeys.h"
#include "platform/base/textcase.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

#include "platform/forms/messageservice.h"

// Flags live in dynamic properties so they vanish with their widget and need no bookkeeping.
namespace
{

const char *const kInstalled = "zevEntryKeys";
const char *const kPassThrough = "zevEnterPassThrough";
const char *const kFreeText = "zevFreeText";
const char *const kSearchText = "zevSearchText";
const char *const kNumeric = "zevNumeric"; // 1: decimal, 2: whole numbers
const char *const kHolds = "zevHolds";
const char *const kPlaces = "zevPlaces";
const char *const kMaximum = "zevMaximum";

struct Scope {
    bool active = false;
    bool enterPassThrough = false;
    bool freeText = false;
    bool searchText = false;
};

// The window's conventions reach down through child widgets and MDI sub-windows, but stop at
// other top-level windows (dialogs) so those keep their own keyboard. A popup (a combo box's
// list, a completer's list) belongs to the field that opened it; it keeps its own Enter.
Scope scopeOf(const QWidget *widget)
{
    Scope s;
    const QWidget *p = widget;
    while (p) {
        if (p->property(kPassThrough).toBool() || qobject_cast<const QAbstractItemView *>(p))
            s.enterPassThrough = true;
        if (p->property(kFreeText).toBool())
            s.freeText = true;
        if (p->property(kSearchText).toBool())
            s.searchText = true;
        if (p->property(kInstalled).toBool()) {
            s.active = true;
            break;
        }
        if (!p->isWindow()) {
            p = p->parentWidget();
        } else if (p->windowType() == Qt::Popup) {
            // A completer's popup has no parent; its focus proxy is the field it completes.
            p = p->parentWidget() ? p->parentWidget() : p->focusProxy();
        } else {
            break;
        }
    }
    return s;
}

bool isEntryField(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QCheckBox *>(w) ||
           qobject_cast<const QRadioButton *>(w);
}

bool isButton(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) != nullptr;
}

bool isEnter(const QKeyEvent *ke)
{
    return (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) &&
           !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// The workstation's decimal separator: the one a number box takes.
QChar decimalPoint()
{
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 ? point.at(0) : QLatin1Char('.');
}

bool isDecimalMark(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char(',') || c == decimalPoint();
}

// The hyphen and the typographic minus a pasted figure may bring.
bool isMinus(QChar c)
{
    return c == QLatin1Char('-') || c == QChar(0x2212);
}

// The box's text once `typed` replaces its selection or goes in at its cursor.
QString textAfterTyping(const QLineEdit *edit, const QString &typed)
{
    QString after = edit->text();
    if (edit->hasSelectedText())
        after.replace(edit->selectionStart(), edit->selectedText().size(), typed);
    else
        after.insert(edit->cursorPosition(), typed);
    return after;
}

// What the widget should receive in place of the typed text.
QString filteredText(QWidget *w, const Scope &scope, const QString &typed,
                     QString *refusal = nullptr)
{
    QString text = typed;
    if (!scope.searchText)
        text.remove(QLatin1Char('\''));
    // One capital for one letter: ß stays ß, as the searches fold it.
    if (!isButton(w))
        text = textcase::upper(text);

    auto *edit = qobject_cast<QLineEdit *>(w);
    const int numeric = edit ? edit->property(kNumeric).toInt() : 0;
    if (numeric == 0)
        return text;

    // The decimal point already present counts unless the typing replaces it.
    QString remaining = edit->text();
    if (edit->hasSelectedText())
        remaining.remove(edit->selectionStart(), edit->selectedText().size());
    return EntryKeys::numericKeys(remaining, text, numeric == 2, refusal);
}

// The Paste entry of a line edit's standard context menu: named so from Qt 6.5, known by its
// caption before.
QAction *pasteActionOf(const QMenu *menu)
{
    if (auto *named = menu->findChild<QAction *>(QStringLiteral("edit-paste")))
        return named;
    const QString caption = QLineEdit::tr("&Paste");
    for (QAction *action : menu->actions())
        if (action->text().section(QLatin1Char('\t'), 0, 0) == caption)
            return action;
    return nullptr;
}

// The layout, `layout` or one inside it, that holds the widget directly, and its place there.
QLayout *holdingLayout(QLayout *layout, const QWidget *widget, int *index)
{
    if (!layout)
        return nullptr;
    const int at = layout->indexOf(widget);
    if (at >= 0) {
        *index = at;
        return layout;
    }
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout *inner = holdingLayout(layout->itemAt(i)->layout(), widget, index))
            return inner;
    return nullptr;
}

QString captionText(QString text)
{
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

// What the user knows a box by: its accessible name, the label that names it as its buddy, or
// the label just before it in its row or form.
QString boxCaption(const QWidget *box)
{
    if (!box)
        return {};
    if (!box->accessibleName().isEmpty())
        return box->accessibleName();
    const QWidget *field = box;
    // A spin or date box's own line edit stands for its owner.
    if (qobject_cast<const QAbstractSpinBox *>(box->parentWidget()))
        field = box->parentWidget();
    for (const QLabel *label : field->window()->findChildren<QLabel *>())
        if (label->buddy() == field)
            return captionText(label->text());
    const QWidget *parent = field->parentWidget();
    int index = -1;
    QLayout *layout = parent ? holdingLayout(parent->layout(), field, &index) : nullptr;
    if (auto *form = qobject_cast<QFormLayout *>(layout))
        if (auto *label = qobject_cast<QLabel *>(form->labelForField(const_cast<QWidget *>(field))))
            return captionText(label->text());
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        for (int c = column - 1; c >= 0; --c) {
            QLayoutItem *item = grid->itemAtPosition(row, c);
            if (!item || !item->widget())
                continue;
            if (auto *label = qobject_cast<QLabel *>(item->widget()))
                return captionText(label->text());
            break;
        }
    }
    if (auto *line = qobject_cast<QBoxLayout *>(layout); line && index > 0)
        if (auto *label = qobject_cast<QLabel *>(line->itemAt(index - 1)->widget()))
            return captionText(label->text());
    return {};
}

// Shows why a key was not taken, once the key's handling is over, the message box named after
// the box the key was typed into.
void refuse(const QWidget *box, const QString &refusal)
{
    if (!refusal.isEmpty())
        Msg::information(refusal, boxCaption(box));
}

// Inserts a text that came without keys, or says why not once the event that brought it is
// over: a message box runs the event loop, which would delete a closing menu or end a drag
// under the handler that is still using it. The box is the guard: gone, nothing is said.
bool takeWithoutKeys(QLineEdit *edit, const QString &text,
                     const std::function<QString(const QString &)> &insert)
{
    const QString refusal = insert(text);
    if (refusal.isEmpty())
        return true;
    QMetaObject::invokeMethod(
        edit, [edit, refusal] { refuse(edit, refusal); }, Qt::QueuedConnection);
    return false;
}

bool handleKeyPress(QWidget *w, QKeyEvent *ke, const Scope &scope)
{
    if (isEnter(ke)) {
        if (scope.enterPassThrough)
            return false;
        if (isEntryField(w)) {
            // Tab goes to the parent: a date box would take it for a move to its next section,
            // while the parent moves on from the focus widget like Tab in a plain field.
            QWidget *mover = w->isWindow() ? w : w->parentWidget();
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
            QCoreApplication::sendEvent(mover, &tab);
            return true;
        }
        // Qt clicks a focused push button on Enter only inside dialogs; entry windows always do.
        // A held-down Enter must not save twice.
        if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            if (!ke->isAutoRepeat() && button->isEnabled())
                button->click();
            return true;
        }
        return false;
    }

    auto *edit = qobject_cast<QLineEdit *>(w);
    const bool numeric = edit && edit->property(kNumeric).toInt() != 0;
    if (numeric && ke->matches(QKeySequence::Paste)) {
        if (!edit->isReadOnly())
            EntryKeys::pasteNumber(edit, QGuiApplication::clipboard()->text(),
                                   edit->property(kNumeric).toInt() == 2);
        return true;
    }

    QString typed = ke->text();
    if (typed.isEmpty() || !typed.at(0).isPrint())
        return false;
    // Shortcuts such as Ctrl+C must reach a numeric box; Ctrl+Alt stays text (AltGr on Windows).
    const Qt::KeyboardModifiers mods = ke->modifiers();
    const bool shortcut =
        (mods & Qt::MetaModifier) || ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier));
    if (shortcut)
        return false;
    if (numeric)
        typed = EntryKeys::numericKeyText(ke);

    QString refusal;
    const QString text = filteredText(w, scope, typed, &refusal);
    if (numeric && !text.isEmpty()) {
        // A digit the box's length would drop unseen makes another figure.
        const QString after = textAfterTyping(edit, text);
        QString figure = after.size() > edit->maxLength()
                             ? EntryKeys::tooLongMessage(edit->maxLength(), QStringLiteral("box"))
                             : EntryKeys::figureRefusal(after, EntryKeys::places(edit),
                                                        EntryKeys::maximum(edit));
        if (!figure.isEmpty()) {
            refuse(w, figure);
            return true;
        }
    }
    if (text == typed && text == ke->text())
        return false;
    if (text.isEmpty()) {
        refuse(w, refusal);
        return true;
    }
    // Re-sent through notify so that an unused key still travels up to the parents; the new
    // text is a fixed point of filteredText, so the filter lets it through.
    QKeyEvent replaced(ke->type(), ke->key(), mods, ke->nativeScanCode(), ke->nativeVirtualKey(),
                       ke->nativeModifiers(), text, ke->isAutoRepeat(), ke->count(), ke->device());
    QCoreApplication::sendEvent(w, &replaced);
    ke->setAccepted(replaced.isAccepted());
    refuse(w, refusal);
    return true;
}

} // namespace

EntryKeys::EntryKeys(QObject *parent) : QObject(parent) {}

void EntryKeys::install(QWidget *window)
{
    Q_ASSERT(qApp);
    // One application-wide filter sees widgets created after install, which per-widget filters
    // would miss.
    static QPointer<EntryKeys> filter;
    if (!filter) {
        filter = new EntryKeys(qApp);
        qApp->installEventFilter(filter);
    }
    window->setProperty(kInstalled, true);
}

bool EntryKeys::isActive(const QWidget *widget)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget);
        edit && edit->property(kNumeric).toInt() != 0)
        return true;
    return widget && scopeOf(widget).active;
}

void EntryKeys::setEnterPassThrough(QWidget *widget, bool passThrough)
{
    widget->setProperty(kPassThrough, passThrough);
}

void EntryKeys::setFreeText(QWidget *widget)
{
    widget->setProperty(kFreeText, true);
}

void EntryKeys::setSearchText(QWidget *widget, bool search)
{
    widget->setProperty(kSearchText, search);
}

void EntryKeys::setNumeric(QLineEdit *edit, bool wholeNumbers)
{
    setFigure(edit, wholeNumbers ? 0 : AnyPlaces, wholeNumbers ? WholeMaximum : FigureMaximum);
}

void EntryKeys::setFigure(QLineEdit *edit, int places, double maximum)
{
    edit->setProperty(kNumeric, places == 0 ? 2 : 1);
    declare(edit, places == 0 ? Holds::WholeNumber : Holds::Figure, places, maximum);
}

void EntryKeys::setText(QLineEdit *edit)
{
    declare(edit, Holds::Text);
}

void EntryKeys::setDate(QLineEdit *edit)
{
    declare(edit, Holds::Date);
}

void EntryKeys::declare(QLineEdit *edit, Holds holds, int places, double maximum)
{
    edit->setProperty(kHolds, int(holds));
    if (holds == Holds::WholeNumber) {
        places = 0;
        maximum = std::min(maximum, WholeMaximum);
    }
    edit->setProperty(kPlaces, places);
    edit->setProperty(kMaximum, maximum);
}

void EntryKeys::declareBoxes(QWidget *window, Holds holds,
                             std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        for (QLineEdit *box : window->findChildren<QLineEdit *>(QLatin1String(name))) {
            switch (holds) {
            case Holds::Figure:
                setNumeric(box);
                break;
            case Holds::WholeNumber:
                setNumeric(box, true);
                break;
            case Holds::Nothing:
                break;
            default:
                declare(box, holds);
                break;
            }
        }
    }
}

EntryKeys::Holds EntryKeys::holds(const QLineEdit *edit)
{
    if (const QVariant declared = edit->property(kHolds); declared.isValid())
        return Holds(declared.toInt());
    const QWidget *owner = edit->parentWidget();
    if (qobject_cast<const QDateTimeEdit *>(owner))
        return Holds::Date;
    if (qobject_cast<const QDoubleSpinBox *>(owner))
        return Holds::Figure;
    if (qobject_cast<const QAbstractSpinBox *>(owner))
        return Holds::WholeNumber;
    if (qobject_cast<const QComboBox *>(owner))
        return Holds::Text;
    // A box searched for, or kept as typed, holds its text.
    if (edit->property(kSearchText).toBool() || edit->property(kFreeText).toBool())
        return Holds::Text;
    return Holds::Nothing;
}

int EntryKeys::places(const QLineEdit *edit)
{
    const QVariant places = edit->property(kPlaces);
    return places.isValid() ? places.toInt() : AnyPlaces;
}

double EntryKeys::maximum(const QLineEdit *edit)
{
    const QVariant maximum = edit->property(kMaximum);
    return maximum.isValid() ? maximum.toDouble() : FigureMaximum;
}

QString EntryKeys::figureRefusal(const QString &text, int places, double maximum)
{
    const QChar point = decimalPoint();
    const qsizetype at = text.indexOf(point);
    const qsizetype decimals = at < 0 ? 0 : text.size() - at - 1;
    if (decimals > places) {
        if (places == 0)
            return QStringLiteral("Please enter a whole number.");
        return places == 1
                   ? QStringLiteral("Please enter a figure with at most 1 decimal.")
                   : QStringLiteral("Please enter a figure with at most %1 decimals.").arg(places);
    }
    QString plain = text;
    plain.replace(point, QLatin1Char('.'));
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (ok && std::fabs(value) > maximum) {
        QLocale here;
        return QStringLiteral("The number is too large: it can be at most %1.")
            .arg(here.toString(maximum, 'f', 0));
    }
    return {};
}

QString EntryKeys::numericKeys(const QString &present, const QString &typed, bool wholeNumbers,
                               QString *refusal)
{
    QString kept;
    const QChar point = decimalPoint();
    for (const QChar c : typed) {
        if (ValidateNumericKey(present + kept, c.unicode(), wholeNumbers) != 0) {
            kept.append(c);
        } else if (refusal && refusal->isEmpty() && isMinus(c)) {
            // No number box takes a negative; a minus dropped unseen would turn -3 into 3.
            *refusal = QStringLiteral("Please enter a number that is not negative.");
        } else if (refusal && refusal->isEmpty() && isDecimalMark(c)) {
            if (wholeNumbers)
                *refusal = QStringLiteral("Please enter a whole number.");
            else if (c != point)
                *refusal = QStringLiteral("Please use \"%1\" as the decimal separator.").arg(point);
        }
    }
    return kept;
}

QString EntryKeys::numericKeyText(const QKeyEvent *event)
{
    // The keypad's decimal key writes the workstation's decimal separator, whatever the
    // keyboard layout puts on it.
    const QString typed = event->text();
    if ((event->modifiers() & Qt::KeypadModifier) && typed.size() == 1 &&
        isDecimalMark(typed.at(0)))
        return decimalPoint();
    return typed;
}

int ValidateNumericKey(const QString &text, int keyCode, bool wholeNumbers)
{
    if (keyCode == 8 || (keyCode >= '0' && keyCode <= '9'))
        return keyCode;
    const QChar point = decimalPoint();
    if (keyCode == point.unicode() && !wholeNumbers && !text.contains(point))
        return keyCode;
    return 0;
}

bool EntryKeys::pasteNumber(QLineEdit *edit, const QString &pasted, bool wholeNumbers,
                            int maxLength, const QString &place)
{
    const QString refusal = insertNumber(edit, pasted, wholeNumbers, maxLength, place);
    refuse(edit, refusal);
    return refusal.isEmpty();
}

QString EntryKeys::insertNumber(QLineEdit *edit, const QString &pasted, bool wholeNumbers,
                                int maxLength, const QString &place)
{
    // A copied cell brings its line end along; blanks around a figure are no part of it.
    const QString text = pasted.trimmed();
    QString present = edit->text();
    if (edit->hasSelectedText())
        present.remove(edit->selectionStart(), edit->selectedText().size());
    QString refusal;
    if (numericKeys(present, text, wholeNumbers, &refusal) != text) {
        if (refusal.isEmpty())
            refusal = wholeNumbers ? QStringLiteral("Please enter a whole number.")
                                   : QStringLiteral("Please enter a number.");
        return refusal;
    }
    // QLineEdit::insert would keep what fits and drop the rest: another figure.
    const int length = maxLength > 0 ? maxLength : edit->maxLength();
    if (present.size() + text.size() > length)
        return tooLongMessage(length, place);
    if (QString figure = figureRefusal(textAfterTyping(edit, text), places(edit), maximum(edit));
        !figure.isEmpty())
        return figure;
    edit->insert(text);
    return {};
}

QString EntryKeys::tooLongMessage(int length, const QString &place)
{
    return QStringLiteral("The number is too large: this %1 takes at most %2 characters.")
        .arg(place)
        .arg(length);
}

bool EntryKeys::pasteWithoutKeys(QLineEdit *edit, QEvent *event,
                                 const std::function<QString(const QString &)> &insert)
{
    switch (event->type()) {
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // Text moved within the box is the box's own.
        if (drop->source() == edit || edit->isReadOnly() || !drop->mimeData()->hasText())
            return false;
        const int at = edit->cursorPositionAt(drop->position().toPoint());
        edit->deselect();
        edit->setCursorPosition(at);
        if (takeWithoutKeys(edit, drop->mimeData()->text(), insert))
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    case QEvent::ContextMenu: {
        QMenu *menu = edit->createStandardContextMenu();
        if (!menu)
            return false;
        if (QAction *pasteAction = pasteActionOf(menu)) {
            QObject::disconnect(pasteAction, &QAction::triggered, nullptr, nullptr);
            // The menu is closing while its action runs and goes once the event loop turns: the
            // paste, its message and whatever the window does on the text it changes wait till
            // then.
            QObject::connect(
                pasteAction, &QAction::triggered, edit,
                [edit, insert] { refuse(edit, insert(QGuiApplication::clipboard()->text())); },
                Qt::QueuedConnection);
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // The middle button pastes the selection where the system keeps one (X11).
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::MiddleButton || edit->isReadOnly() ||
            !QGuiApplication::clipboard()->supportsSelection())
            return false;
        edit->deselect();
        edit->setCursorPosition(edit->cursorPositionAt(mouse->position().toPoint()));
        takeWithoutKeys(edit, QGuiApplication::clipboard()->text(QClipboard::Selection), insert);
        return true;
    }
    default:
        return false;
    }
}

bool EntryKeys::isNumeric(const QLineEdit *edit, bool *wholeNumbers)
{
    const int numeric = edit->property(kNumeric).toInt();
    if (wholeNumbers)
        *wholeNumbers = numeric == 2;
    return numeric != 0;
}

bool EntryKeys::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool insertion =
        type == QEvent::Drop || type == QEvent::ContextMenu || type == QEvent::MouseButtonRelease;
    if (type != QEvent::KeyPress && type != QEvent::InputMethod && !insertion)
        return false;
    if (!watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    auto *numberBox = qobject_cast<QLineEdit *>(w);
    const int numeric = numberBox ? numberBox->property(kNumeric).toInt() : 0;
    if (insertion && numeric == 0)
        return false;
    Scope scope = scopeOf(w);
    if (!scope.active || scope.freeText) {
        if (numeric == 0)
            return false;
        // A number box takes only figures in any window; the window's other conventions stay
        // its own.
        scope = Scope{true, true, false, true};
    }
    if (insertion)
        return pasteWithoutKeys(numberBox, event, [numberBox, numeric](const QString &text) {
            return insertNumber(numberBox, text, numeric == 2);
        });

    if (type == QEvent::KeyPress)
        return handleKeyPress(w, static_cast<QKeyEvent *>(event), scope);

    // Text composed through an input method (dead keys, compose) arrives here, not as a key.
    auto *im = static_cast<QInputMethodEvent *>(event);
    const QString commit = im->commitString();
    if (!commit.isEmpty()) {
        QString refusal;
        const QString text = filteredText(w, scope, commit, &refusal);
        if (text != commit)
            im->setCommitString(text, im->replacementStart(), im->replacementLength());
        refuse(w, refusal);
    }
    return false;
}
