#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>

class QDialog;
class QMdiArea;
class QMdiSubWindow;

// Windows by name: each subsystem registers the windows it builds, and others open them
// without depending on that subsystem. Every window has one shared instance at a time, created
// on first use.
//
// What an opener hands a window it does not know by class:
// - selector values are Qt properties of the window class (Q_PROPERTY), set before the window
//   is shown; a window reads them when it is shown, so values set before the show are the ones
//   its opening sees;
// - controls are found by object name; element n of a control array is named "<array>_<n>"
//   (element 3 of Label1 is "Label1_3");
// - operations such as ShowForm or ShowDialog are Q_INVOKABLE methods taking values.
//
// Closing a window unloads it: once its close is accepted (its own close handling has run), or
// a dialog's accept or reject has hidden it, the instance is forgotten and deleted, and the
// next use builds a new one, with its controls and caption as designed and its load run again
// at its first show. A dialog shown modally (through the modal runner) is unloaded when its
// show returns, however it ended. The properties that the window's own classes declare outlive
// the instance: the registry keeps their values when the window closes and puts them on the
// next instance before anything else touches it. A window therefore runs its load when it is
// first shown, not in its constructor, and resets in its close handling a property that must
// not carry over. A window that is only hidden stays loaded.
namespace WindowRegistry
{

using Factory = std::function<QWidget *()>;

enum class Lifetime {
    // Unloaded when it closes, as above.
    UntilClosed,
    // One instance for the whole run, never unloaded: for the few windows whose callers hold
    // them by reference and which start afresh at every show by themselves.
    Run,
};

void add(const QString &name, Factory factory, Lifetime lifetime = Lifetime::UntilClosed);
// The names added while a window of that name was registered already (until the next reset):
// two subsystems making one window two ways, where the last to register would silently win.
QStringList addedAgain();
bool has(const QString &name);
// Every registered name, in lower case (names compare without regard to case), sorted.
QStringList names();
// The shared instance, created on first use (with the properties kept from the last one);
// null when no window of that name is registered. `copy` 1, 2, ... names further shared
// instances of the same window class (two lists of one kind side by side), each created on its
// first use and keeping its own properties.
QWidget *instance(const QString &name, int copy = 0);
// The shared instance if it exists and has not been closed, without creating it.
QWidget *existing(const QString &name, int copy = 0);
// Shows the shared instance modeless as a top-level window and brings it to the front; null
// when not registered.
QWidget *show(const QString &name);
// Forgets every instance (deleting them), every kept property and every factory; for tests.
void reset();

// The multiple-document area child windows open in; the main window sets it, and it is
// forgotten when the area goes.
void setMdiArea(QMdiArea *area);
QMdiArea *mdiArea();

// Asked before showChild, showModeless, show and execModal show a window: false keeps it from
// showing (the guard says why). The program keeps windows from opening on a lost database
// connection.
void setShowGuard(std::function<bool()> guard);

// Shows a window modeless inside the multiple-document area (its frame is made on the first
// show and goes with the window; a borderless window gets a borderless frame), brings it to the
// front and activates it. Without an area it opens as a top-level window. Returns the frame, or
// null.
QMdiSubWindow *showChild(QWidget *window);
// The frame of a child window; null when it has none.
QMdiSubWindow *childFrame(QWidget *window);
// Shows a window modeless as a top-level window and brings it to the front.
void showModeless(QWidget *window);
// Before a window of its own shows: no larger than the screen's room for windows leaves it with
// its frame and title bar, placed (centred over the window it opens over, unless it was placed
// already) so that the whole of it, its title bar too, lies within that room.
void fitOnDesktop(QWidget &window);
// Moves a window (its frame when it is a child window) to a position in pixels; a maximised
// child window stays where it is.
void moveWindow(QWidget *window, const QPoint &pos);
// Shows a dialog modally through the modal runner and returns its result. A shared instance is
// unloaded when the show returns; it is deleted only once control is back in the event loop,
// so the caller can still read its results. A dialog open modeless is brought to the front
// instead (result -1). Throws AppError when the window is not a dialog,
// since only dialogs can be modal.
int execModal(QWidget *window);
// Called by the modal runner when a modal show has returned: a shared instance that is no
// longer visible is unloaded.
void modalShowReturned(QDialog &dialog);

// Sets a Qt property the window class declares. Throws AppError naming the window and the
// property when the class has no such property or refuses the value.
void setProperty(QWidget *window, const char *property, const QVariant &value);
// Sets the property only when the class declares it; false when it does not.
bool setPropertyIfDeclared(QWidget *window, const char *property, const QVariant &value);
// Reads a declared property; throws AppError when the class has none of that name.
QVariant property(QWidget *window, const char *property);
// The child widget of that object name. Throws AppError when the window has none.
QWidget *control(QWidget *window, const QString &objectName);
// Calls a Q_INVOKABLE method (or slot) by name with values converted to its parameter types,
// and returns its result (invalid for void). Throws AppError when the window has no method of
// that name taking that many arguments, or a value does not convert.
QVariant invoke(QWidget *window, const char *method, const QVariantList &args = {});

} // namespace WindowRegistry
