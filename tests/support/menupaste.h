#pragma once

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>

// What a paste through a box's context menu came to.
struct MenuPaste {
    bool menuOpened = false;
    // The menu still there when the click on its Paste was handled: one deleted under its own
    // mouse handler takes the program down.
    bool menuOutlivedItsClick = false;
    // The message boxes shown, answered as a user would.
    QStringList shown;
};

// Puts `text` on the clipboard, opens the box's context menu and clicks its Paste with the
// mouse, as a user does. Boxes are the real ones (no responder installed): a real box runs the
// event loop, which is what the menu has to survive.
inline MenuPaste pasteThroughContextMenu(QLineEdit *edit, const QString &text)
{
    MenuPaste result;
    QApplication::clipboard()->setText(text);
    QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(edit, &open);
    QPointer<QMenu> menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return result;
    result.menuOpened = true;
    QAction *paste = nullptr;
    for (QAction *action : menu->actions())
        if (action->text().startsWith(QLineEdit::tr("&Paste")))
            paste = action;
    if (!paste) {
        menu->close();
        return result;
    }
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&result] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            result.shown << box->text();
            box->accept();
        }
    });
    answer.start(10);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
    result.menuOutlivedItsClick = !menu.isNull();
    // The menu goes, and what waited for it happens, once the event loop turns.
    QTest::qWaitFor([&menu] { return menu.isNull(); }, 2000);
    QCoreApplication::processEvents();
    // The window system gives the window back its activation once a box closes; offscreen
    // does not.
    edit->window()->activateWindow();
    QTest::qWaitForWindowActive(edit->window());
    return result;
}
