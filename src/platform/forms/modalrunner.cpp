#include "platform/forms/modalrunner.h"

namespace
{
ModalRunner::Handler g_handler;
}

namespace ModalRunner
{

int exec(QDialog &dialog)
{
    if (g_handler)
        return g_handler(dialog);
    return dialog.exec();
}

void setHandler(Handler handler)
{
    g_handler = std::move(handler);
}

} // namespace ModalRunner
