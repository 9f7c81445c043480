#include "platform/forms/datetyping.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace DateTyping
{

namespace
{

// The part being typed into, counted from 1 (0 or unset: none yet), and whether the box moved on by
// itself after the last digit, kept on the box.
constexpr char kTyping[] = "zevDateTypingPart";
constexpr char kAdvanced[] = "zevDateTypingAdvanced";

void forget(QObject *box)
{
    box->setProperty(kTyping, 0);
    box->setProperty(kAdvanced, false);
}

// Selects the whole part (section) of the box that holds the text position, or the first part
// after it when it stands on a separator; false when the selection was that part already.
bool selectPartAt(QDateTimeEdit *box, QLineEdit *edit, int position)
{
    const int wasStart = edit->selectionStart();
    const int wasLength = int(edit->selectedText().size());
    int chosen = -1;
    for (int i = 0; i < box->sectionCount(); ++i) {
        box->setSelectedSection(box->sectionAt(i));
        const int start = edit->selectionStart();
        const int end = start + int(edit->selectedText().size());
        // Parts come in order: the first that holds the position or lies after it.
        if (position < end || start >= position) {
            chosen = i;
            break;
        }
    }
    if (chosen < 0)
        chosen = box->sectionCount() - 1;
    box->setCurrentSectionIndex(chosen);
    box->setSelectedSection(box->sectionAt(chosen));
    return edit->selectionStart() != wasStart || int(edit->selectedText().size()) != wasLength;
}

class Filter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QDateTimeEdit *>(watched);
        if (!box || m_sending)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::MouseButtonPress:
            forget(box);
            return false;
        case QEvent::KeyPress:
            return keyPressed(box, static_cast<QKeyEvent *>(event));
        default:
            return false;
        }
    }

private:
    bool keyPressed(QDateTimeEdit *box, QKeyEvent *key)
    {
        const QString text = key->text();
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (box->isReadOnly() || !plain || text.size() != 1) {
            forget(box);
            return false;
        }
        const QChar c = text.front();
        if (c.isDigit()) {
            auto *edit = box->findChild<QLineEdit *>();
            if (edit && edit->hasSelectedText()) {
                // Typing over a selection of several parts (Ctrl+A, Shift+End) or of part of
                // one starts at the part where the selection starts, as a fresh part: the box
                // would otherwise take the digit into whichever part it was in and keep the
                // rest of what it showed.
                if (selectPartAt(box, edit, edit->selectionStart()))
                    box->setProperty(kTyping, 0);
            }
            const int part = box->currentSectionIndex();
            if (edit && !edit->hasSelectedText() && box->property(kTyping).toInt() != part + 1)
                box->setSelectedSection(box->currentSection());
            m_sending = true;
            QCoreApplication::sendEvent(box, key);
            m_sending = false;
            const int now = box->currentSectionIndex();
            box->setProperty(kTyping, now == part ? part + 1 : 0);
            box->setProperty(kAdvanced, now != part);
            return true;
        }
        if (!c.isLetter() && box->property(kAdvanced).toBool()) {
            // The box is at the part this separator leads to already.
            forget(box);
            return true;
        }
        forget(box);
        return false;
    }

    bool m_sending = false;
};

} // namespace

void install()
{
    static QPointer<Filter> filter;
    if (filter)
        return;
    filter = new Filter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace DateTyping
