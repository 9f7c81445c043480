#pragma once

#include "core/hospital.h"
#include "core/modzevororoz.h"
#include "core/session.h"
#include "core/userrights.h"
#include "mainwindow/frminvmain.h"
#include "mainwindow/registration.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "platform/settings/settingsstore.h"
#include "support/loggedin.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWindow>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>

// The demo administrator logged in with the program-wide state loaded as the start does, the
// main window's windows registered, and helpers to shape the database before the main window
// loads.
class MainWindowTest : public LoggedInTest
{
protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        WindowRegistry::reset();
        registerMainWindows();
        frmInvMain::setCopyLockFile(lockDir.filePath(QStringLiteral("copy.lock")));
        frmInvMain::EndProgram = [this] { ++programEnded; };
        session().CurrentUser->PasswordDeptCode = QStringLiteral("4");
        SettingsStore::setValue(QStringLiteral("DefaultLocation"), QString());
    }
    void TearDown() override
    {
        ModalRunner::setHandler({});
        for (const QPointer<frmInvMain> &w : std::as_const(windows))
            delete w.data();
        WindowRegistry::reset();
        frmInvMain::EndProgram = {};
        LoggedInTest::TearDown();
    }

    // What Main loads after the login.
    void startProgram()
    {
        loadHospitalInfo(conn());
        loadUserRights(conn());
        LoadReportRights(conn());
    }

    // A new main window after the start, loaded; owned by the registry.
    frmInvMain *loadMain()
    {
        startProgram();
        auto *w = new frmInvMain;
        w->MDIForm_Load();
        windows.append(w);
        return w;
    }

    // A main window as the user first sees it: loaded, shown, painted, and its first alert
    // checks (which wait for the paint) done.
    frmInvMain *openMain()
    {
        frmInvMain *w = loadMain();
        w->show();
        QDeadlineTimer deadline(10000);
        while (!(w->windowHandle() && w->windowHandle()->isExposed()) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents();
        return w;
    }

    void setSwitch(int key, int value)
    {
        conn().execute(QStringLiteral("DELETE FROM tbInvSwitch WHERE IDKey = :k"),
                       {{QStringLiteral("k"), QString::number(key)}});
        conn().execute(QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES (:k, :v)"),
                       {{QStringLiteral("k"), QString::number(key)}, {QStringLiteral("v"), value}});
    }
    void setHospital(const QString &column, const QVariant &value)
    {
        conn().execute(QStringLiteral("UPDATE tbHospitalInfo SET ") + column +
                           QStringLiteral(" = :v"),
                       {{QStringLiteral("v"), value}});
    }
    // Sets every right of the administrator's rows to the value, then the listed ones to 1.
    void setRights(int all, const QStringList &granted = {})
    {
        for (const char *table : {"tbInvUserSettings", "tbInvUserSettingsReport"}) {
            const QString t = QLatin1String(table);
            for (const QString &column : conn().columns(t)) {
                if (column.compare(QLatin1String("UserID"), Qt::CaseInsensitive) == 0 ||
                    column.compare(QLatin1String("POSuffix"), Qt::CaseInsensitive) == 0)
                    continue;
                const int value = granted.contains(column, Qt::CaseInsensitive) ? 1 : all;
                conn().execute(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + column +
                                   QStringLiteral(" = :v WHERE UserID = 'ADMIN'"),
                               {{QStringLiteral("v"), value}});
            }
        }
    }
    void setRight(const QString &column, int value)
    {
        const bool report = conn().columnExists(QStringLiteral("tbInvUserSettingsReport"), column);
        conn().execute(QStringLiteral("UPDATE ") +
                           (report ? QStringLiteral("tbInvUserSettingsReport")
                                   : QStringLiteral("tbInvUserSettings")) +
                           QStringLiteral(" SET ") + column +
                           QStringLiteral(" = :v WHERE UserID = 'ADMIN'"),
                       {{QStringLiteral("v"), value}});
    }
    // The demo installation as it ships: its three switch rows, client DEMO, every right.
    void baseline()
    {
        conn().execute(QStringLiteral("DELETE FROM tbInvSwitch"));
        setSwitch(13, 1);
        setSwitch(55, 1);
        setSwitch(62, 0);
        setHospital(QStringLiteral("ClientName"), QStringLiteral("DEMO"));
        setHospital(QStringLiteral("IsCanConvert"), 1);
        setHospital(QStringLiteral("IsAllowMultiPO"), 0);
        setHospital(QStringLiteral("IsLoadProgram"), 0);
        conn().execute(QStringLiteral("UPDATE PATIENT_DATA.tbHospitalInfo SET IsGovernment = 'N'"));
        setRights(1);
        hospital().InvSwitches = clsInvSwitches();
        rights() = UserRights();
    }
    int logLines(const QString &remarks)
    {
        return conn()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLog WHERE EmployeeCode = "
                                   "'ADMIN' AND Remarks = :r"),
                    {{QStringLiteral("r"), remarks}})
            .toInt();
    }

    // Whether the user can reach the item: it and every submenu above it are visible.
    static bool reachable(const QAction *item)
    {
        while (item) {
            if (!item->isVisible())
                return false;
            const QMenu *menu = nullptr;
            for (QObject *o : item->associatedObjects())
                if (auto *m = qobject_cast<QMenu *>(o))
                    menu = m;
            item = menu ? menu->menuAction() : nullptr;
        }
        return true;
    }

    QTemporaryDir lockDir;
    int programEnded = 0;
    QList<QPointer<frmInvMain>> windows;
};
