// Writes pictures of the program's windows, loaded on a fresh demo database as the demo
// administrator, for a person to look at: screenshots/<window>.png beside this program, or in
// the folder given as the first argument. Message boxes are answered OK and listed on stderr.

#include "core/corewindows.h"
#include "core/databasesetup.h"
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
#include "masterdata/itemlookups/registration.h"
#include "masterdata/locations/procedures.h"
#include "masterdata/locations/registration.h"
#include "platform/forms/windowregistry.h"
#include "platform/settings/settingsstore.h"
#include "reporting/engine/procedures.h"
#include "reporting/engine/registration.h"
#include "support/recordedmessages.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace
{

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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ZevororozScreenshots"));
    QApplication::setApplicationName(QStringLiteral("ZevororozScreenshots"));
    QTemporaryDir work;
    SettingsStore::useFile(work.filePath(QStringLiteral("settings.ini")));
    const QDir folder(
        argc > 1
            ? QString::fromLocal8Bit(argv[1])
            : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots")));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(folder.path()));
        return 1;
    }

    TestDatabase::prepareWith(prepareDatabase);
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
    frmInvMain::setCopyLockFile(work.filePath(QStringLiteral("copy.lock")));

    RecordedMessages boxes;
    bool ok = true;
    {
        TestDatabase db;
        Session &s = session();
        s.CurrentUser = std::make_unique<clsCurrentUser>();
        s.CurrentUser->setConnectionSetting(db.setting());
        s.CurrentUser->PasswordDeptCode = QStringLiteral("4");
        if (!s.CurrentUser->Login(QStringLiteral("ADMIN"), QStringLiteral("ADMIN"))) {
            std::fprintf(stderr, "the demo administrator cannot log in\n");
            return 1;
        }
        loadHospitalInfo(s.connection());
        loadUserRights(s.connection());
        LoadReportRights(s.connection());

        // The main window as loaded, its alert buttons lit.
        auto main = std::make_unique<frmInvMain>();
        main->MDIForm_Load();
        main->tmrPromptForOrder_Timer();
        ok = save(*main, folder);
        main.reset();

        // The code tables' windows as their menu commands open them.
        QList<const char *> names = codesWindowNames();
        names += locationsWindowNames();
        for (const char *name : names) {
            QWidget *w = WindowRegistry::instance(QLatin1String(name));
            WindowRegistry::setPropertyIfDeclared(w, "ActiveConnection",
                                                  QVariant::fromValue(&s.connection()));
            WindowRegistry::setPropertyIfDeclared(w, "BuildFileType", QStringLiteral("Sections"));
            ok = save(*w, folder) && ok;
            // The edit page of a maintenance window, as New shows it.
            if (auto *table = qobject_cast<CodeTableWindow *>(w)) {
                table->cmdOptions_Click(0);
                table->setObjectName(table->objectName() + QStringLiteral("-edit"));
                ok = save(*table, folder) && ok;
            }
            w->close();
        }
        // The lookups as their callers load them: suppliers by a part of the name, every
        // item; the packing and description dialogs over a purchase order line.
        for (const char *name : itemLookupsWindowNames()) {
            QWidget *w = WindowRegistry::instance(QLatin1String(name));
            WindowRegistry::setPropertyIfDeclared(w, "LookupType", 1);
            WindowRegistry::setPropertyIfDeclared(w, "SearchString", QString());
            WindowRegistry::setPropertyIfDeclared(w, "Packing", QStringLiteral("10"));
            WindowRegistry::setPropertyIfDeclared(w, "Quantity", QStringLiteral("5"));
            WindowRegistry::setPropertyIfDeclared(w, "UnitCost", QStringLiteral("100"));
            WindowRegistry::setPropertyIfDeclared(w, "Description",
                                                  QStringLiteral("PARACETAMOL 500MG TABLET"));
            ok = save(*w, folder) && ok;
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
        resetProgramState();
    }
    for (const MessageRequest &box : boxes.shown())
        std::fprintf(stderr, "message \"%s\": %s\n", qPrintable(box.title), qPrintable(box.text));
    return ok ? 0 : 1;
}
