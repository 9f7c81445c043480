#include "platform/forms/escapekey.h"

#include <QDialog>
#include <QKeyEvent>

namespace
{

// Escape that no control of the dialog took reaches the dialog itself last; only there is it
// stopped, so that a field or popup using Escape keeps it.
class EscapeFilter : public QObject
{
public:
    explicit EscapeFilter(QDialog *dialog) : QObject(dialog), m_dialog(dialog) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_dialog && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                key->accept();
                return true;
            }
        }
        return false;
    }

private:
    QDialog *m_dialog;
};

} // namespace

void EscapeKey::keepOpen(QDialog *dialog)
{
    dialog->installEventFilter(new EscapeFilter(dialog));
}
