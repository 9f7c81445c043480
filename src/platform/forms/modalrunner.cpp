#include "platform/forms/modalrunner.h"

#include "platform/forms/windowregistry.h"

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
    int result;
    {
        const Showing showing(dialog);
        result = g_handler ? g_handler(dialog) : dialog.exec();
    }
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
