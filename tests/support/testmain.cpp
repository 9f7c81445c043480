#include "core/corewindows.h"
#include "core/procedures.h"
#include "mainwindow/procedures.h"
#include "platform/settings/settingsstore.h"
#include "reporting/engine/procedures.h"
#include "reporting/engine/registration.h"

#include <QTemporaryDir>

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ZevororozTests"));
    QApplication::setApplicationName(QStringLiteral("ZevororozTests"));
    // Tests never read or write the user's own settings.
    QTemporaryDir settingsDir;
    SettingsStore::useFile(settingsDir.filePath(QStringLiteral("settings.ini")));
    registerCoreProcedures();
    registerMainWindowProcedures();
    registerReportEngineProcedures();
    registerCoreWindows();
    registerReportEngineWindows();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
