// The server ends the workstation's session: the loss is told once, in its own words, and no
// window opens on the lost connection after it.
#include "core/errorhandling.h"
#include "platform/db/connection.h"
#include "platform/forms/windowregistry.h"
#include "support/loggedin.h"
#include "support/recordedmessages.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace
{

using namespace Qt::StringLiterals;

class LostConnectionTest : public LoggedInTest
{
protected:
    // Another session ends this workstation's, as an administrator or a restart would.
    void endTheSession()
    {
        const qint64 pid = conn().scalar(u"SELECT pg_backend_pid()"_s).toLongLong();
        const std::unique_ptr<Connection> admin = Connection::open(db.setting());
        ASSERT_TRUE(
            admin->scalar(u"SELECT pg_terminate_backend(:p, 10000)"_s, {{u"p"_s, pid}}).toBool());
    }
};

// Whether a window or an open one's event meets the loss first, the user hears once that the
// connection was lost and what it means, never "Application Error"; the windows opened after it
// stay closed and say nothing more.
TEST_F(LostConnectionTest, TheLossIsToldOnceAndNoWindowOpensOnIt)
{
    if (!TestDatabase::onPostgres())
        GTEST_SKIP() << "a SQLite file has no server session to lose";
    const QString told = u"The connection to the database was lost. The work under way was "
                         "stopped and nothing of it was saved; please close the program and "
                         "start it again."_s;
    const QStringList windows{u"frmBuildSupplier"_s, u"frmBuildLocation"_s, u"frmListPO"_s};
    const std::pair<const char *, std::function<void()>> firstToMeetIt[] = {
        {"a window opening", [] {}},
        {"an open window's event",
         [this] {
             runEvent(u"prjStockroom.frmX.cmdRefresh_Click"_s, [this](Proc &p) {
                 p.line(100);
                 conn().scalar(u"SELECT 1"_s);
             });
         }},
    };
    for (const auto &[name, meet] : firstToMeetIt) {
        SCOPED_TRACE(name);
        logIn(u"ADMIN"_s, u"ADMIN"_s);
        endTheSession();
        RecordedMessages shown;
        meet();
        for (const QString &window : windows) {
            QWidget *w = WindowRegistry::instance(window);
            ASSERT_NE(w, nullptr) << window.toStdString();
            WindowRegistry::showChild(w);
            EXPECT_FALSE(w->isVisible()) << window.toStdString();
        }
        ASSERT_EQ(shown.shown().size(), 1);
        EXPECT_EQ(shown.shown().first().text, told);
        EXPECT_EQ(shown.shown().first().icon, MsgIcon::Exclamation);
        EXPECT_EQ(shown.shown().first().title, Msg::programTitle());
        for (const QString &window : windows)
            if (QWidget *w = WindowRegistry::existing(window))
                w->close();
    }
}

} // namespace
