// Writes pictures of the program's windows, loaded on a fresh demo database as the demo
// administrator, for a person to look at: screenshots/<window>.png beside this program, or in
// the folder given as the first argument. Message boxes are answered OK and listed on stderr.

#include "admin/frmaudittrail.h"
#include "admin/frmusersettings.h"
#include "admin/procedures.h"
#include "admin/registration.h"
#include "core/corewindows.h"
#include "core/databasesetup.h"
#include "core/localsettings.h"
#include "core/modzevororoz.h"
#include "core/procedures.h"
#include "core/programstate.h"
#include "core/session.h"
#include "core/userrights.h"
#include "mainwindow/frminvmain.h"
#include "mainwindow/procedures.h"
#include "mainwindow/registration.h"
#include "masterdata/codes/codetablewindow.h"
#include "masterdata/codes/procedures.h"
#include "masterdata/codes/registration.h"
#include "masterdata/itemlocation/procedures.h"
#include "masterdata/itemlocation/registration.h"
#include "masterdata/itemlookups/registration.h"
#include "masterdata/locations/procedures.h"
#include "masterdata/locations/registration.h"
#include "planning/plandocument.h"
#include "planning/procedures.h"
#include "planning/registration.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/lockedlook.h"
#include "platform/forms/windowregistry.h"
#include "platform/settings/settingsstore.h"
#include "reporting/engine/procedures.h"
#include "reporting/engine/registration.h"
#include "stock/card/frmadjustbalance.h"
#include "stock/card/ledgerprocedures.h"
#include "stock/card/ledgerregistration.h"
#include "support/recordedmessages.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>

namespace
{

// Shows the window and runs the pending events, so that layout and loading are done before the
// picture is taken. The file is named after the window's object name, so a caller who wants a
// second picture of the same window must rename it first; otherwise the first is overwritten.
// Gives false when the file cannot be written.
bool save(QWidget &window, const QDir &folder)
{
    window.show();
    QCoreApplication::processEvents();
    const QString file = folder.filePath(window.objectName() + QStringLiteral(".png"));
    if (!window.grab().save(file, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt chooses its platform when the application object is made, so this has to come before it.
    // The windows are then drawn in memory and no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Boxes look as the program shows them.
    LockedLook::install();
    QApplication::setOrganizationName(QStringLiteral("ZevororozScreenshots"));
    QApplication::setApplicationName(QStringLiteral("ZevororozScreenshots"));
    // The folder is deleted with its contents when main ends. It holds the settings and the lock
    // file, so a run neither reads nor changes those of an installed program.
    QTemporaryDir work;
    SettingsStore::useFile(work.filePath(QStringLiteral("settings.ini")));
    // The default needs the application object, which knows the program's folder. An argument is
    // read in the system's local encoding.
    const QDir folder(
        argc > 1
            ? QString::fromLocal8Bit(argv[1])
            : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots")));
    // Makes the folder itself together with missing parents, and succeeds when it is already
    // there.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(folder.path()));
        return 1;
    }

    // Has to be set before the first TestDatabase is made below.
    TestDatabase::prepareWith(prepareDatabase);
    // Procedures and windows are registered before anything is opened, because the windows below
    // are asked for by name.
    registerCoreProcedures();
    registerMainWindowProcedures();
    registerReportEngineProcedures();
    registerCoreWindows();
    registerReportEngineWindows();
    registerMainWindows();
    registerCodesProcedures();
    registerCodesWindows();
    registerLocationsProcedures();
    registerLocationsWindows();
    registerItemLookupsWindows();
    registerItemLocationProcedures();
    registerItemLocationWindows();
    registerPlanningProcedures();
    registerPlanningWindows();
    registerAdminProcedures();
    registerAdminWindows();
    registerStockLedgerProcedures();
    registerStockLedgerWindows();
    frmInvMain::setCopyLockFile(work.filePath(QStringLiteral("copy.lock")));

    // Declared outside the block below, so the boxes collected while the windows are open can
    // still be listed after the database is gone.
    RecordedMessages boxes;
    bool ok = true;
    {
        // The database lives as long as this block, and the session's connection points at it.
        // Everything that uses the connection has to be finished before the closing brace.
        TestDatabase db;
        Session &s = session();
        s.CurrentUser = std::make_unique<clsCurrentUser>();
        // The connection setting and the department code have to be in place before Login uses
        // them.
        s.CurrentUser->setConnectionSetting(db.setting());
        s.CurrentUser->PasswordDeptCode = QStringLiteral("4");
        if (!s.CurrentUser->Login(QStringLiteral("ADMIN"), QStringLiteral("ADMIN"))) {
            std::fprintf(stderr, "the demo administrator cannot log in\n");
            return 1;
        }
        // Hospital data and rights are read after the login and before the first window is opened.
        loadHospitalInfo(s.connection());
        loadUserRights(s.connection());
        LoadReportRights(s.connection());

        // The main window as loaded, its alert buttons lit.
        auto main = std::make_unique<frmInvMain>();
        // The load and timer handlers are called directly, so the picture does not depend on a
        // timer running out.
        main->MDIForm_Load();
        main->tmrPromptForOrder_Timer();
        ok = save(*main, folder);
        main.reset();

        // The code tables' windows as their menu commands open them.
        QList<const char *> names = codesWindowNames();
        names += locationsWindowNames();
        names += itemLocationWindowNames();
        for (const char *name : names) {
            QWidget *w = WindowRegistry::instance(QLatin1String(name));
            // The windows declare different properties, so each value is set only where the window
            // has a property of that name. This lets one loop serve them all.
            WindowRegistry::setPropertyIfDeclared(w, "ActiveConnection",
                                                  QVariant::fromValue(&s.connection()));
            WindowRegistry::setPropertyIfDeclared(w, "BuildFileType", QStringLiteral("Sections"));
            // save stands to the left of ok so that it still runs after an earlier failure; with
            // the order turned round, one failed picture would stop all that follow.
            ok = save(*w, folder) && ok;
            // The edit page of a maintenance window, as New shows it.
            if (auto *table = qobject_cast<CodeTableWindow *>(w)) {
                table->cmdOptions_Click(0);
                table->setObjectName(table->objectName() + QStringLiteral("-edit"));
                ok = save(*table, folder) && ok;
                // And with the first listed row, as Edit shows it.
                table->cmdCancel_Click();
                // An empty table has no row to edit, so it gets no third picture.
                if (table->hasRecords()) {
                    table->cmdOptions_Click(1);
                    // The suffix is added to the name already changed above: a window named X
                    // leaves X.png, X-edit.png and X-edit-record.png.
                    table->setObjectName(table->objectName() + QStringLiteral("-record"));
                    ok = save(*table, folder) && ok;
                }
            }
            w->close();
        }
        // The lookups as their callers load them: suppliers by a part of the name, every
        // item; the packing and description dialogs over a purchase order line.
        for (const char *name : itemLookupsWindowNames()) {
            // The same values are offered to every lookup, and each takes those it declares. They
            // must be set before save shows the window.
            QWidget *w = WindowRegistry::instance(QLatin1String(name));
            WindowRegistry::setPropertyIfDeclared(w, "LookupType", 1);
            WindowRegistry::setPropertyIfDeclared(w, "SearchString", QString());
            WindowRegistry::setPropertyIfDeclared(w, "Packing", QStringLiteral("10"));
            WindowRegistry::setPropertyIfDeclared(w, "Quantity", QStringLiteral("5"));
            WindowRegistry::setPropertyIfDeclared(w, "UnitCost", QStringLiteral("100"));
            WindowRegistry::setPropertyIfDeclared(w, "Description",
                                                  QStringLiteral("PARACETAMOL 500MG TABLET"));
            WindowRegistry::setPropertyIfDeclared(w, "SupplierOnly", true);
            ok = save(*w, folder) && ok;
            // The item supplier window's details page, as EDIT shows the first item.
            if (w->objectName() == QLatin1String("frmBuildProductSupplierOnly")) {
                // click runs the button's handler before returning, so the details page is open
                // when the picture is taken. The button must exist under this name, since the
                // result of the cast is used without a check.
                qobject_cast<QPushButton *>(
                    WindowRegistry::control(w, QStringLiteral("cmdOptions_1")))
                    ->click();
                w->setObjectName(w->objectName() + QStringLiteral("-edit"));
                ok = save(*w, folder) && ok;
            }
            w->close();
        }
        // The report engine's windows: the monitoring window as the monitoring opens it and the
        // two report menus.
        for (const char *name : {"frmMonitor", "frmReports", "frmOtherReports"}) {
            QWidget *w = WindowRegistry::instance(QLatin1String(name));
            WindowRegistry::setPropertyIfDeclared(w, "WhatReport", 1);
            ok = save(*w, folder) && ok;
            w->close();
        }
        // The plan list and a plan of the main pharmacy, with the item picker over its items.
        const QDate planDate(2027, 1, 15);
        // On the fresh database these two plans become records 1 and 2; the status update and the
        // entry window below rely on those numbers.
        for (const char *location : {"2", "3"}) {
            PlanHeader plan;
            plan.LocationID = QLatin1String(location);
            plan.Transdate = QDateTime(planDate, QTime(9, 0));
            plan.UserID = QStringLiteral("ADMIN");
            QList<PlanLine> lines;
            for (const auto &[item, cost] :
                 QList<std::pair<QString, double>>{{QStringLiteral("1"), 1.2},
                                                   {QStringLiteral("2"), 3.5},
                                                   {QStringLiteral("3"), 95},
                                                   {QStringLiteral("4"), 68}}) {
                PlanLine line;
                line.ItemID = item;
                line.ListCost = cost;
                // The months repeat 10, 20, 30, so each quarter is 60 and the year 240. The three
                // sets of figures are written separately and have to be changed together.
                for (int m = 0; m < 12; ++m)
                    line.Months[m] = 10 * (1 + m % 3);
                for (int q = 0; q < 4; ++q)
                    line.Quarters[q] = 60;
                line.Quantity = 240;
                line.TotalCost = 240 * cost;
                line.ProcMethod = QStringLiteral("PUBLIC BIDDING");
                line.MethodID = 1;
                line.SrcofFunding = QStringLiteral("REGULAR BUDGET");
                line.SourceID = 1;
                // The header total is the sum of the line totals: 288, 840, 22800 and 16320 make
                // 40248 for each plan.
                plan.GrandTotal += line.TotalCost;
                lines << line;
            }
            savePlan(s.connection(), plan, lines);
        }
        // Only the second plan is changed; the first keeps the status it was saved with and is the
        // one opened for entry below.
        s.connection().execute(
            QStringLiteral("UPDATE tbInvAPPHeader SET Status = 'P' WHERE RecordNumber = 2"));
        {
            QWidget *list = WindowRegistry::instance(QStringLiteral("frmAPPHeader"));
            list->resize(1000, 520);
            list->show();
            // The plans are dated 2027, so the year box is set to their date instead of being left
            // at its own value.
            list->findChild<DateBox *>(QStringLiteral("dtYear"))->setValue(planDate);
            ok = save(*list, folder) && ok;
            QWidget *entry = WindowRegistry::instance(QStringLiteral("frmAPPDetails"));
            // These are set before the window is first shown. Record 1 is the plan of location 2,
            // the location the picker is given as well.
            WindowRegistry::setProperty(entry, "RecordNumber", 1.0);
            WindowRegistry::setProperty(entry, "Options", 1);
            entry->resize(1280, 760);
            ok = save(*entry, folder) && ok;
            QWidget *picker = WindowRegistry::instance(QStringLiteral("frmAPPItems"));
            WindowRegistry::setProperty(picker, "LocationID", QStringLiteral("2"));
            ok = save(*picker, folder) && ok;
            picker->close();
            // Closing asks about the unsaved plan; the picture is all that is wanted of it.
            entry->hide();
            list->close();
        }
        // User administration on the stock clerk, one picture per page.
        {
            auto *w = qobject_cast<frmUserSettings *>(
                WindowRegistry::instance(QStringLiteral("frmUserSettings")));
            // The window is shown and its events are run before the grid is searched for the
            // clerk's row.
            w->show();
            QCoreApplication::processEvents();
            // Starts at 1 to pass over the heading row. If no row matches, the selection stays
            // where it was.
            for (int r = 1; r < w->flexMSH->Rows(); ++r)
                if (w->flexMSH->TextMatrix(r, 0) == QLatin1String("CLERK"))
                    w->flexMSH->setRow(r);
            // The plain name is kept so that each page's suffix replaces the one before: pages
            // become -1, -2 and so on instead of piling up.
            const QString name = w->objectName();
            for (int page = 0; page < w->sstab->count(); ++page) {
                w->sstab->setCurrentIndex(page);
                w->setObjectName(name + QStringLiteral("-") + QString::number(page + 1));
                ok = save(*w, folder) && ok;
            }
            w->close();
        }
        // The activity log of the administrator's own session.
        {
            // The entries are written before the log window is opened, so its search has something
            // to find.
            saveUserLogEntry(s.connection(),
                             {.EmployeeCode = QStringLiteral("ADMIN"),
                              .Module = QStringLiteral("Zevororoz"),
                              .Remarks = QStringLiteral("Login User : ADMINISTRATOR, SYSTEM")});
            saveUserLogEntry(s.connection(),
                             {.EmployeeCode = QStringLiteral("ADMIN"),
                              .Module = QStringLiteral("Zevororoz"),
                              .Remarks = QStringLiteral(
                                  "Added Location in Location Table. Location Name :  WARD 3")});
            auto *w = qobject_cast<frmAuditTrail *>(
                WindowRegistry::instance(QStringLiteral("frmAuditTrail")));
            w->show();
            QCoreApplication::processEvents();
            w->txtSearch->setText(QStringLiteral("A"));
            // Setting the text presses no key, so the handler is called with 13, the code of the
            // Enter key, to start the search.
            int enter = 13;
            w->txtSearch_KeyPress(enter);
            w->grdUsers_Click();
            ok = save(*w, folder) && ok;
            w->close();
        }
        // The balance windows: the per-location batch before and after its run, and the
        // location recomputation.
        {
            // Location and rights are set before the window is created, so it finds them when it
            // loads.
            workstation().DefaultLocation = QStringLiteral("2");
            s.ZevororozTypeRights = QStringLiteral("A");
            auto *w = qobject_cast<frmAdjustBalanceLocation *>(
                WindowRegistry::instance(QStringLiteral("frmAdjustBalanceLocation")));
            ok = save(*w, folder) && ok;
            w->cmdProceed_Click();
            // Renamed so that the picture after the run does not overwrite the one taken before
            // it.
            w->setObjectName(QStringLiteral("frmAdjustBalanceLocation-run"));
            ok = save(*w, folder) && ok;
            w->close();
            QWidget *r = WindowRegistry::instance(QStringLiteral("frmRecompute"));
            ok = save(*r, folder) && ok;
            r->close();
        }
        // The program's shared state is cleared while the database still exists, because the
        // session holds a connection to it.
        resetProgramState();
    }
    for (const MessageRequest &box : boxes.shown())
        std::fprintf(stderr, "message \"%s\": %s\n", qPrintable(box.title), qPrintable(box.text));
    // A single failed picture makes the exit code 1, although the other pictures have been
    // written.
    return ok ? 0 : 1;
}
