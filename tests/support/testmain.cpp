#include "support/testmain.h"

#include "support/booksaudit.h"

#include "platform/forms/databasewait.h"
#include "platform/forms/datetyping.h"
#include "platform/forms/lockedlook.h"
#include "platform/settings/settingsstore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
QString g_machineTemp;
}

QString machineTempPath()
{
    return g_machineTemp;
}

int runTests(int argc, char **argv, const std::function<void()> &setUp)
{
    // Offscreen always; a test may give it a screen of its own.
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A temp folder of the process's own: what the program keeps in the machine's temp folder
    // (the lock of a running copy) is then not shared with tests run beside it, nor with
    // another checkout's or a user's running program.
    g_machineTemp = QDir::tempPath();
    QTemporaryDir ownTemp;
    if (ownTemp.isValid())
        qputenv("TMPDIR", QFile::encodeName(ownTemp.path()));
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ZevororozTests"));
    QApplication::setApplicationName(QStringLiteral("ZevororozTests"));
    QTemporaryDir settingsDir;
    SettingsStore::useFile(settingsDir.filePath(QStringLiteral("settings.ini")));
    // The program watches its main thread's waits from its start, which on PostgreSQL changes
    // how each statement is run: the tests run them so too.
    DatabaseWait::showWaits();
    DateTyping::install();
    LockedLook::install();
    // Every transaction of every test keeps the books, whatever the test is about.
    booksaudit::watch();
    if (setUp)
        setUp();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
