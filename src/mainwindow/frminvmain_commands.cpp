/*
 * Turns clicks on the main window's menu items and toolbar buttons into windows that are set up
 * and shown. A table-driven command goes from runMenuCommand, which finds its MenuCommand row, to
 * runCommand, which gets the window, applies the row's settings in order and shows it as child,
 * modeless or modal. Toolbar buttons are forwarded to menu handlers, and the two stock card
 * updates share balanceUpdate. Steps that may fail run inside runEvent with a line number set
 * first, which ties a failure to its step.
 */
#include "mainwindow/frminvmain.h"

#include "core/clsinvswitches.h"
#include "core/errorhandling.h"
#include "core/localsettings.h"
#include "core/reportenginestate.h"
#include "core/session.h"
#include "core/userrights.h"
#include "mainwindow/menucommand.h"
#include "platform/base/apperror.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"
#include "platform/reports/reportprinting.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <optional>

using namespace Qt::StringLiterals;

namespace
{

QString source(QAnyStringView handler)
{
    return u"prjStockroom.frmInvMain."_s + handler.toString();
}

} // namespace

void frmInvMain::connectCommands()
{
#define ZEV_CONNECT_COMMAND(name)                                                                  \
    connect(name, &QAction::triggered, this, [this] { name##_Click(); });
    // The list macro expands to one connect per name, joining the action to the method of that
    // name plus _Click. It reads the action members at once, so buildMenus must have filled them.
    ZEV_MENU_COMMANDS(ZEV_CONNECT_COMMAND)
#undef ZEV_CONNECT_COMMAND
}

// Callers stop on false without reporting anything more, as the user has been told here. They ask
// before entering runEvent, so an unregistered window is a plain message and not an error.
bool frmInvMain::windowAvailable(const QString &window, const QString &what)
{
    if (WindowRegistry::has(window))
        return true;
    Msg::information(u"The window \"%1\" is not available yet."_s.arg(what), u"Zevororoz"_s);
    return false;
}

void frmInvMain::runMenuCommand(QAction *frmInvMain::*item)
{
    QAction *action = this->*item;
    // buildMenus gives the action its member's name as object name, so mnuKit yields the handler
    // name mnuKit_Click.
    const QString handler = action->objectName() + u"_Click"_s;
    if (const MenuCommand *command = menuCommandFor(item)) {
        runCommand(*command, handler, itemPath(action));
        return;
    }
    // Thrown inside runEvent, a missing table row is handled like any other error in a command
    // instead of leaving the click without effect.
    runEvent(source(handler), [&](Proc &p) {
        p.line(100);
        throw AppError(AppError::ErrorBase, source(handler),
                       u"The menu command %1 has no row in the command table."_s.arg(handler));
    });
}

void frmInvMain::runCommand(const MenuCommand &command, const QString &handler, const QString &what)
{
    if (!windowAvailable(command.window, what))
        return;
    runEvent(source(handler), [&](Proc &p) {
        // Each step is one numbered statement, so an error box names the step that failed.
        int line = 100;
        // With two settings the numbers are 100 for getting the window, 102 and 104 for the
        // settings, 106 for showing it and 108 for a step after that.
        const auto next = [&p, &line] {
            p.line(line);
            line += 2;
        };
        next();
        QWidget *w = WindowRegistry::instance(command.window, command.copy);
        std::optional<QPoint> position;
        for (const CommandSetting &s : command.settings) {
            next();
            switch (s.kind) {
            case CommandSetting::Kind::Property:
                WindowRegistry::setProperty(w, s.name, s.value);
                break;
            case CommandSetting::Kind::PropertyIfDeclared:
                WindowRegistry::setPropertyIfDeclared(w, s.name, s.value);
                break;
            case CommandSetting::Kind::DefaultLocation:
                WindowRegistry::setProperty(w, s.name, workstation().DefaultLocation);
                break;
            case CommandSetting::Kind::Connection:
                WindowRegistry::setPropertyIfDeclared(
                    w, "ActiveConnection",
                    QVariant::fromValue(session().CurrentUser->SQLConnection()));
                break;
            case CommandSetting::Kind::Caption:
                w->setWindowTitle(s.text);
                break;
            case CommandSetting::Kind::Visible:
                WindowRegistry::control(w, s.text)->setVisible(s.value.toBool());
                break;
            case CommandSetting::Kind::Enabled:
                WindowRegistry::control(w, s.text)->setEnabled(s.value.toBool());
                break;
            // A switch that is off leaves the control as it was; it does not hide it.
            case CommandSetting::Kind::VisibleBySwitch:
                if (IsSwitchOn(session().connection(), s.value.toString()))
                    WindowRegistry::control(w, s.text)->setVisible(true);
                break;
            case CommandSetting::Kind::Icon:
                w->setWindowIcon(QIcon(ImageList2(s.picture)));
                break;
            case CommandSetting::Kind::Position:
                // The vertical value comes first in args and the horizontal one second. Args of
                // 1500 and 3000 give x = 3000 / 15 = 200 and y = 1500 / 15 = 100. The point is
                // only stored here, since the move depends on how the window is shown.
                position = QPoint(s.args.value(1).toInt() / 15, s.args.value(0).toInt() / 15);
                break;
            case CommandSetting::Kind::Call: {
                QVariantList args = s.args;
                // A picture number other than 0 becomes an icon passed as the last argument, after
                // those listed in the row.
                if (s.picture)
                    args << QIcon(ImageList2(s.picture));
                WindowRegistry::invoke(w, s.name, args);
                break;
            }
            case CommandSetting::Kind::MasterListMode:
                reportEngine().MasterInvListMode = s.value.toInt();
                break;
            }
        }
        next();
        // Focus is a bit added to the show mode, so it is masked out before the mode is compared.
        const int how = command.open & ~MenuCommand::Focus;
        if (how == MenuCommand::Child)
            WindowRegistry::showChild(w);
        else if (how == MenuCommand::Modeless)
            WindowRegistry::showModeless(w);
        // A modal window has to be moved before execModal, which returns only after the dialog has
        // closed. The others are moved once they have been shown.
        if (position) {
            if (how == MenuCommand::Modal)
                w->move(*position);
            else
                WindowRegistry::moveWindow(w, *position);
        }
        if (how == MenuCommand::Modal) {
            WindowRegistry::execModal(w);
            if (command.afterModal) {
                next();
                (this->*command.afterModal)();
            }
        }
        if (command.open & MenuCommand::Focus) {
            next();
            if (QMdiSubWindow *frame = WindowRegistry::childFrame(w))
                mdiArea->setActiveSubWindow(frame);
            w->activateWindow();
            w->setFocus();
        }
    });
}

void frmInvMain::balanceUpdate(const char *handler, const QString &what, const QString &window)
{
    if (!windowAvailable(window, what))
        return;
    runEvent(source(handler), [&](Proc &p) {
        p.line(100);
        if (!Msg::yesNo(u"This procedure may take some time.  Do you still wish to continue?"_s))
            return;
        p.line(102);
        // The window may be destroyed while its dialog runs. QPointer then turns null, and the
        // check after execModal returns before the times are read from a dead object.
        const QPointer<QWidget> w = WindowRegistry::instance(window);
        // The times of the last run stay with the window; a new end time marks a run now.
        const QDateTime lastEnd = WindowRegistry::property(w, "EndTime").toDateTime();
        WindowRegistry::execModal(w);
        p.line(104);
        if (!w)
            return;
        const QDateTime start = WindowRegistry::property(w, "StartTime").toDateTime();
        const QDateTime end = WindowRegistry::property(w, "EndTime").toDateTime();
        // Closed without running (or a run that did not finish): nothing was completed.
        if (!end.isValid() || end == lastEnd)
            return;
        p.line(106);
        Msg::information(u"Stock card balance update has been completed ("_s +
                             elapsedText(start, end) + u")."_s,
                         u"MESSAGE"_s);
    });
}

void frmInvMain::Toolbar1_ButtonClick(QAction *button)
{
    runEvent(source("Toolbar1_ButtonClick"), [&](Proc &p) {
        p.line(100);
        // The key is the action's data, not its caption, so captions can change freely. A null
        // button gives an empty key, which matches no branch.
        const QString key = button ? button->data().toString() : QString();
        p.line(102);
        if (key == u"RIV"_s)
            mnuPr_Click();
        else if (key == u"PurchaseOrder"_s)
            mnuPO_Click();
        else if (key == u"Purchase"_s)
            mnuPurchase_Click();
        else if (key == u"Withdraw"_s)
            mnuWithdraw_Click();
        else if (key == u"Return"_s)
            mnuReturn_Click();
        else if (key == u"StockCard"_s)
            mnuStockCard_Click();
        else if (key == u"Count"_s)
            mnuCount_Click();
    });
}

void frmInvMain::mnuExit_Click()
{
    runEvent(source("mnuExit_Click"), [this](Proc &p) {
        p.line(100);
        close();
    });
}

void frmInvMain::mnuUSCB_Click()
{
    balanceUpdate("mnuUSCB_Click", itemPath(mnuUSCB), u"frmAdjustBalance"_s);
}

void frmInvMain::mnuUpdateStockLocation_Click()
{
    balanceUpdate("mnuUpdateStockLocation_Click", itemPath(mnuUpdateStockLocation),
                  u"frmAdjustBalanceLocation"_s);
}

void frmInvMain::mnuPageSetup_Click()
{
    // Cancelling the printer dialog is no error to report; nothing here is. The printer chosen
    // is the one every later print uses, from a viewer or at once.
    ignoreErrors([this] { ReportPrinting::printerSetup(u"Page Setup"_s, this); });
}

void frmInvMain::mnuUserSettings_Click()
{
    if (!session().CurrentUser->checkusersettings) {
        Msg::information(u"Access denied."_s);
        return;
    }
    if (!windowAvailable(u"frmUserSettings"_s, itemPath(mnuUserSettings)))
        return;
    runEvent(source("mnuUserSettings_Click"), [this](Proc &p) {
        p.line(100);
        WindowRegistry::execModal(WindowRegistry::instance(u"frmUserSettings"_s));
        p.line(102);
        // These steps wait until the dialog has closed, so they see what was changed in it. Both
        // loads come before the two Get calls, and an error in one step skips the rest.
        loadUserRights(session().connection());
        p.line(104);
        LoadReportRights(session().connection());
        p.line(106);
        GetMenuRights();
        p.line(108);
        GetReportRights();
    });
}

// Window --------------------------------------------------------------------------------------

void frmInvMain::mnuWindowCascade_Click()
{
    mdiArea->cascadeSubWindows();
}

namespace
{
// Lays the visible child windows out one under another (rows) or side by side.
void tile(QMdiArea *area, bool rows)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *w : area->subWindowList())
        if (w->isVisible() && !w->isMinimized())
            windows << w;
    if (windows.isEmpty())
        return;
    const QRect r = area->viewport()->rect();
    const int n = int(windows.size());
    // Multiplying before dividing keeps rounding errors from adding up. Three rows in a height of
    // 1000 start at 0, 333 and 666, each 333 high, which leaves one pixel free at the bottom.
    for (int i = 0; i < n; ++i) {
        // A maximized window has to return to its normal state first, or it would not take its
        // place in the layout.
        windows[i]->showNormal();
        if (rows)
            windows[i]->setGeometry(0, r.height() * i / n, r.width(), r.height() / n);
        else
            windows[i]->setGeometry(r.width() * i / n, 0, r.width() / n, r.height());
    }
}
} // namespace

void frmInvMain::mnuWindowTileHorizontal_Click()
{
    tile(mdiArea, true);
}

void frmInvMain::mnuWindowTileVertical_Click()
{
    tile(mdiArea, false);
}
