#include "support/testmain.h"

#include "platform/settings/settingsstore.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int runTests(int argc, char **argv, const std::function<void()> &setUp)
{
    // Offscreen always; a test may give it a screen of its own.
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ZevororozTests"));
    QApplication::setApplicationName(QStringLiteral("ZevororozTests"));
    QTemporaryDir settingsDir;
    SettingsStore::useFile(settingsDir.filePath(QStringLiteral("settings.ini")));
    if (setUp)
        setUp();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
