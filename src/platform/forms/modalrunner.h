#pragma once

#include <QDialog>
#include <functional>

// Every modal dialog is shown through here, so tests can drive it instead of a user.
namespace ModalRunner
{

using Handler = std::function<int(QDialog &)>;

// Shows the dialog modally (or hands it to the installed handler) and returns its result.
// A shared window of the window registry that is closed when the show returns is unloaded then.
int exec(QDialog &dialog);
// Replaces the modal loop; an empty handler restores it.
void setHandler(Handler handler);
// True while the dialog is being shown modally through here.
bool isShowing(const QDialog &dialog);

} // namespace ModalRunner
