#include "platform/forms/modalrunner.h"

#include "platform/forms/windowregistry.h"

#include <QApplication>
#include <QList>
#include <QPointer>

namespace
{
ModalRunner::Handler g_handler;
QList<const QDialog *> g_showing;

// Marks the dialog as shown modally for as long as it lives, however the show ends.
class Showing
{
public:
    explicit Showing(const QDialog &dialog) : m_dialog(&dialog) { g_showing.append(m_dialog); }
    ~Showing() { g_showing.removeOne(m_dialog); }
    Showing(const Showing &) = delete;
    Showing &operator=(const Showing &) = delete;

private:
    const QDialog *m_dialog;
};
} // namespace

namespace ModalRunner
{

int exec(QDialog &dialog)
{
    const QPointer<QDialog> guard(&dialog);
    const QPointer<QWidget> before = QApplication::activeWindow();
    int result;
    {
        const Showing showing(dialog);
        WindowRegistry::fitOnDesktop(dialog);
        result = g_handler ? g_handler(dialog) : dialog.exec();
    }
    // The window the dialog was opened over takes the keyboard back: without a window manager
    // nothing else gives it back, and its shortcuts would do nothing until a click.
    const QWidget *active = QApplication::activeWindow();
    if (before && before != guard.data() && before->isVisible() && !before->isMinimized() &&
        (!active || !active->isVisible()))
        before->activateWindow();
    if (guard)
        WindowRegistry::modalShowReturned(*guard);
    return result;
}

void setHandler(Handler handler)
{
    g_handler = std::move(handler);
}

bool isShowing(const QDialog &dialog)
{
    return g_showing.contains(&dialog);
}

} // namespace ModalRunner
