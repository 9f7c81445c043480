#include "platform/controls/textlimit.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace TextLimit
{

void limit(QPlainTextEdit *edit, int maxChars)
{
    // Where the last change put its characters; the excess is cut from their end once the
    // change is complete, so the characters before and after it keep their places.
    struct Change {
        int end = 0;
        int added = 0;
    };
    auto change = std::make_shared<Change>();
    QTextDocument *doc = edit->document();
    QObject::connect(doc, &QTextDocument::contentsChange, edit,
                     [change](int position, int, int added) {
                         change->end = position + added;
                         change->added = added;
                     });
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maxChars, change] {
        QTextDocument *doc = edit->document();
        // The document counts the paragraph mark that ends it.
        const int excess = doc->characterCount() - 1 - maxChars;
        if (excess <= 0 || change->added <= 0)
            return;
        const int cut = std::min(excess, change->added);
        const int end = std::min(change->end, doc->characterCount() - 1);
        change->added = 0;
        QTextCursor c(doc);
        c.setPosition(end - cut);
        c.setPosition(end, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    });
}

} // namespace TextLimit
