/*
 * An application-wide event filter catches each line box as it is polished and ties its text
 * changes to a cursor move to position 0, skipped while the box has the focus.
 */
#include "platform/forms/textstart.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>

namespace
{

class TextStarts : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Polish)
            return false;
        auto *edit = qobject_cast<QLineEdit *>(watched);
        // A date or number box keeps its own cursor.
        if (!edit || qobject_cast<QAbstractSpinBox *>(edit->parentWidget()) ||
            edit->property("zevTextStart").toBool())
            return false;
        // Polish can come again for the same box; the mark keeps it from being connected twice.
        edit->setProperty("zevTextStart", true);
        const auto home = [edit] {
            if (!edit->hasFocus())
                edit->setCursorPosition(0);
        };
        // Text set before the polish has already sent its signal, so the box is moved once here.
        home();
        QObject::connect(edit, &QLineEdit::textChanged, edit, home);
        // The box still gets its Polish event.
        return false;
    }
};

} // namespace

void showTextStarts()
{
    static TextStarts *filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new TextStarts(qApp);
    qApp->installEventFilter(filter);
}
