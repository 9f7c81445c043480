/*
 * Keeps a search box in capitals and steers it from a lookup's grid. The two functions share no
 * state: text the grid handler sets bypasses the capitals handler, which hears only the user's own
 * edits.
 */
#include "platform/controls/searchbox.h"

#include "platform/base/textcase.h"
#include "platform/controls/keycodes.h"

#include <QAbstractButton>
#include <QLineEdit>

void typeInCapitals(QLineEdit *box, std::function<bool()> when)
{
    QObject::connect(box, &QLineEdit::textEdited, box,
                     [box, when = std::move(when)](const QString &text) {
                         // One capital for one letter: ß stays ß, as the searches fold it.
                         const QString upper = textcase::upper(text);
                         if ((when && !when()) || text == upper)
                             return;
                         // setText moves the cursor to the end, so a letter typed mid-text would
                         // otherwise lose its place.
                         const int cursor = box->cursorPosition();
                         // setText emits no textEdited, so this handler does not run again.
                         box->setText(upper);
                         box->setCursorPosition(cursor);
                     });
}

void lookupGridKeyDown(int &KeyCode, QLineEdit *search, QAbstractButton *select)
{
    if (KeyCode == KeyCodes::Return) {
        KeyCode = 0;
        select->click();
        return;
    }
    if (KeyCode == KeyCodes::Back) {
        KeyCode = 0;
        const int length = int(search->text().trimmed().size());
        if (length > 0)
            search->setText(search->text().left(length - 1));
        return;
    }
    const QChar c = QChar(KeyCode).toUpper();
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
        KeyCode = 0;
        // With the focus moved, the next letters typed go into the box after this one.
        search->setFocus();
        search->setText(c);
        search->setCursorPosition(1);
    }
}
