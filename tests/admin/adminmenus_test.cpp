#include "admin/frmaudittrail.h"
#include "admin/frmusersettings.h"
#include "admin/registration.h"
#include "mainwindow/mainwindowtest.h"
#include "platform/controls/flexgrid.h"
#include "support/scriptedmessages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>

namespace
{

class AdminMenusTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        registerAdminWindows();
        baseline();
    }
};

} // namespace

// The administrator takes away their own purchase order and stock card rights in the window;
// closing it applies them to the main window's menus and toolbar at once.
TEST_F(AdminMenusTest, OwnRightsTakeEffectWhenTheWindowCloses)
{
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    ASSERT_TRUE(w->mnuPO->isEnabled());
    ASSERT_TRUE(w->mnuStockCard->isVisible());

    int shown = 0;
    ModalRunner::setHandler([&](QDialog &dialog) {
        ++shown;
        auto *settings = qobject_cast<frmUserSettings *>(&dialog);
        EXPECT_NE(settings, nullptr);
        if (!settings)
            return 0;
        settings->Form_Load();
        for (int r = 1; r < settings->flexMSH->Rows(); ++r)
            if (settings->flexMSH->TextMatrix(r, 0) == QLatin1String("ADMIN"))
                settings->flexMSH->setRow(r);
        EXPECT_EQ(settings->selectedUser(), "ADMIN");
        settings->rightBox(QStringLiteral("chkPOTransaction"))->setChecked(false);
        settings->chkReports[0]->setChecked(false);
        msgs.expect(MsgIcon::Information, QStringLiteral("Rights successfully saved!"),
                    QStringLiteral("MESSAGE"));
        settings->cmdSaveRepSet_Click();
        return 0;
    });
    w->mnuUserSettings_Click();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(rights().isPOTransaction);
    EXPECT_FALSE(rights().isPODelete);
    EXPECT_FALSE(w->mnuPO->isEnabled());
    EXPECT_FALSE(w->mnuStockCard->isVisible());
    EXPECT_TRUE(w->mnuPr->isEnabled());
}

// The activity log opens as a window of its own, without any right, and a second click brings
// the same window to the front as it was.
TEST_F(AdminMenusTest, AuditTrailOpensBesideTheMainWindow)
{
    ScriptedMessages msgs;
    setRights(0);
    frmInvMain *w = loadMain();
    w->mnuAuditTrail_Click();
    auto *log =
        qobject_cast<frmAuditTrail *>(WindowRegistry::existing(QStringLiteral("frmAuditTrail")));
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isVisible());
    EXPECT_TRUE(log->isWindow());
    EXPECT_EQ(WindowRegistry::childFrame(log), nullptr);
    log->txtSearch->setText(QStringLiteral("ADM"));
    w->mnuAuditTrail_Click();
    EXPECT_EQ(WindowRegistry::existing(QStringLiteral("frmAuditTrail")), log);
    EXPECT_EQ(log->txtSearch->text(), "ADM");
    log->close();
}
