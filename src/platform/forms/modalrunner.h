#pragma once

#include <QDialog>
#include <functional>

// Every modal dialog is shown through here, so tests can drive it instead of a user.
namespace ModalRunner
{

using Handler = std::function<int(QDialog &)>;

// Shows the dialog modally (or hands it to the installed handler) and returns its result.
int exec(QDialog &dialog);
// Replaces the modal loop; an empty handler restores it.
void setHandler(Handler handler);

} // namespace ModalRunner
