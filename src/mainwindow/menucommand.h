#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class QAction;
class frmInvMain;

// One thing a menu command hands its window before showing it. Each is one numbered statement
// of the command, so an error box names the setting that failed.
struct CommandSetting {
    enum class Kind {
        // A selector property the window class declares (`name` = `value`).
        Property,
        // A value the window keeps but never reads; a window that does not declare it goes
        // without.
        PropertyIfDeclared,
        // A selector property set to the workstation's default location.
        DefaultLocation,
        // ActiveConnection, where the window declares it: the one connection of the program.
        Connection,
        // The window's title (`text`).
        Caption,
        // Control `text` shown (`value` true) or hidden.
        Visible,
        // Control `text` enabled (`value` true) or disabled.
        Enabled,
        // Control `text` shown when switch `value` is on; left alone when it is off.
        VisibleBySwitch,
        // Picture `picture` of the main window's picture list as the window's icon.
        Icon,
        // Where the window stands, `args` top and left in twips; applied when it is shown.
        Position,
        // The operation `name` with `args` (and picture `picture` as an icon after them, when
        // set), which shows the window itself.
        Call,
        // The program-wide mode of the formulary master list (`value`).
        MasterListMode,
    };
    Kind kind;
    const char *name = nullptr;
    QString text;
    QVariant value;
    QVariantList args;
    int picture = 0;
};

// A menu command that only opens a window: which window, how, and what it hands it first.
struct MenuCommand {
    // How the window is shown; Focus may be added to give it the keyboard afterwards.
    enum Open : int {
        // Modeless inside the main window.
        Child = 1,
        // Modeless as a window of its own.
        Modeless = 2,
        Modal = 3,
        // A Call setting shows it.
        ByCall = 4,
        Focus = 8,
    };

    QAction *frmInvMain::*item = nullptr;
    // The registered window; empty when none is named for the command, which then says that
    // its window is not available.
    QString window;
    int open = Modal;
    QList<CommandSetting> settings;
    // Further shared instances of the window class are 1, 2, ...
    int copy = 0;
    // A variant of the command that applies only while this holds.
    bool (*applies)() = nullptr;
    // What the main window does again once its modal window has closed.
    void (frmInvMain::*afterModal)() = nullptr;
};

// Every menu command that only opens a window, variants included, in table order.
const QList<MenuCommand> &menuCommands();
// The row that runs for the menu item now: of the item's rows, in table order, the first
// whose condition holds or that has none. Null when the table has no row for the item.
const MenuCommand *menuCommandFor(QAction *frmInvMain::*item);
