#pragma once

#include <QObject>

#include <functional>
#include <initializer_list>

class QKeyEvent;
class QLineEdit;
class QWidget;

// The keyboard conventions of entry windows, switched on per window:
// - Enter in an entry field (line edit, combo box, spin or date box, check box, radio button)
//   moves the focus to the next field, as Tab does; Enter on a push button clicks it.
//   Widgets inside item views (grid editors) and pass-through widgets keep their own Enter.
// - The apostrophe key is ignored, except in boxes whose text is searched for (setSearchText):
//   a name like O'BRIEN is found only as it is written.
// - Typed letters become upper case, except while a button has the focus.
// - Numeric boxes take only digits and one decimal separator, the workstation's, which the
//   keypad's decimal key also enters. A decimal mark they cannot take (in a whole-number box, or
//   the mark that is not the workstation's) is refused with a message rather than dropped
//   unseen, since dropping it changes the figure; so is a minus sign, as no number box takes a
//   negative. A key that would take the figure beyond the box's places, its maximum or its length
//   is refused with a message too. A text pasted or dropped into a number box (keys, context menu,
//   middle click, drag and drop) is judged whole: taken as it is or refused with the message, the
//   box keeping what it held, since keeping part of it would make another figure.
// The conventions cover every widget below the window, including those created later, and the
// popups of its fields (completer and combo lists), but not dialogs opened from it.
class EntryKeys : public QObject
{
    Q_OBJECT
public:
    // Switches the conventions on for the window and everything in it. Needs a QApplication.
    static void install(QWidget *window);
    // True when the conventions apply to the widget (it or an ancestor has them installed). A
    // number box takes only figures in any window, its keys filtered whether or not its window
    // has the conventions.
    static bool isActive(const QWidget *widget);
    // Enter reaches the widget (and its children) unchanged: search boxes, multi-line editors.
    static void setEnterPassThrough(QWidget *widget, bool passThrough = true);
    // Every key reaches the widget (and its children) as typed, Enter, apostrophes and lower
    // case included: remarks kept as the user wrote them.
    static void setFreeText(QWidget *widget);
    // The widget's (and its children's) text is searched for, not stored: a search box, or a
    // code box that looks up the name typed into it. The apostrophe key reaches it; Enter and
    // upper case stay the window's.
    static void setSearchText(QWidget *widget, bool search = true);
    // What a box or a grid's cell editor holds, as its window declares it. A box that declares
    // nothing is a fault the program's tests look for: a figure typed into a text box reaches a
    // save unread.
    enum class Holds { Nothing, Text, Figure, WholeNumber, Date };
    // Decimals a figure box takes unless it says otherwise: as many as a stored figure keeps.
    static constexpr int AnyPlaces = 10;
    // The largest figure a box takes unless it says otherwise: above any price, cost or quantity
    // the trade knows, and exact in a double with its places.
    static constexpr double FigureMaximum = 9999999999.0;
    // The largest whole number a box takes: what a whole-number column holds.
    static constexpr double WholeMaximum = 2147483647.0;

    // Marks a numeric box: its keys pass ValidateNumericKey, and it declares a figure (any
    // places) or a whole number, within the maximum.
    static void setNumeric(QLineEdit *edit, bool wholeNumbers = false);
    // A numeric box of a figure with at most `places` decimals (0: a whole number).
    static void setFigure(QLineEdit *edit, int places, double maximum = FigureMaximum);
    // Declares a box that holds a text (a code, a name, remarks) or a date.
    static void setText(QLineEdit *edit);
    static void setDate(QLineEdit *edit);
    // Declares what a box holds without filtering its keys: a grid's cell editor, whose grid
    // filters them itself, carries its column's kind this way.
    static void declare(QLineEdit *edit, Holds holds, int places = AnyPlaces,
                        double maximum = FigureMaximum);
    // Declares the boxes of `window` of these object names: figures and whole numbers become
    // number boxes (setNumeric), texts and dates are marked as such.
    static void declareBoxes(QWidget *window, Holds holds,
                             std::initializer_list<const char *> names);
    // What the box holds: as declared; a spin or date box's own box as its owner; a combo box's
    // box a text.
    static Holds holds(const QLineEdit *edit);
    // A figure box's places and maximum.
    static int places(const QLineEdit *edit);
    static double maximum(const QLineEdit *edit);
    // Why a number box's `text` (its keys' digits and decimal separator) is no figure the box
    // takes: more decimals than `places`, or above `maximum`; empty when it is taken.
    static QString figureRefusal(const QString &text, int places, double maximum);
    // True for a box marked numeric; `wholeNumbers` tells whether it takes whole numbers only.
    static bool isNumeric(const QLineEdit *edit, bool *wholeNumbers = nullptr);
    // The characters of `typed` that a numeric box takes, each passing ValidateNumericKey after
    // `present` (what the box holds apart from a selection the typing replaces) and those kept
    // before it. When a decimal mark is not taken that way (any in a whole-number box, the one
    // that is not the workstation's in a decimal box), or a minus sign is typed, `refusal`
    // receives the message to show.
    static QString numericKeys(const QString &present, const QString &typed, bool wholeNumbers,
                               QString *refusal = nullptr);
    // The text a key writes into a numeric box: the workstation's decimal separator for the
    // keypad's decimal key, else the key's own text.
    static QString numericKeyText(const QKeyEvent *event);
    // Inserts a pasted or dropped text into a number box at its cursor (over its selection) when
    // the box's keys would take every character of it, blanks around it aside, and the box's text
    // then stays within `maxLength` characters (the box's own limit when 0); otherwise shows why
    // and leaves the box as it was. True when it went in.
    static bool pasteNumber(QLineEdit *edit, const QString &pasted, bool wholeNumbers,
                            int maxLength = 0, const QString &place = QStringLiteral("box"));
    // The same without showing why: the message, empty when the text went in.
    static QString insertNumber(QLineEdit *edit, const QString &pasted, bool wholeNumbers,
                                int maxLength = 0, const QString &place = QStringLiteral("box"));
    // Why a figure longer than its box's (or column's: `place`) `length` is refused.
    static QString tooLongMessage(int length, const QString &place);
    // The ways text reaches a box without keys (a drop from elsewhere, the context menu's Paste,
    // the middle button's paste of the selection) made to go through `insert`, which inserts the
    // text or gives why not. Why not is shown once the event is over, the box keeping what it
    // held; the context menu's Paste waits until its menu has gone. True when the event was
    // handled here and must go no further.
    static bool pasteWithoutKeys(QLineEdit *edit, QEvent *event,
                                 const std::function<QString(const QString &)> &insert);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit EntryKeys(QObject *parent);
};

// The numeric boxes' one rule for a typed key: the key code to keep, or 0 to drop the key.
// Backspace (8) and the digits pass; the workstation's decimal separator passes when `text`
// (what the box holds apart from a selection the key replaces) has none yet and whole numbers
// are not asked; every other key, signs and grouping marks included, is dropped.
int ValidateNumericKey(const QString &text, int keyCode, bool wholeNumbers);
