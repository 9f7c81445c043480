// A new user's first day within the rights the administrator gave him: the administrator ticks
// them in the user settings window, the user logs in through the login dialog and finds what he
// may not do unavailable by every way to it, and his work shows in the audit trail under his
// name.

#include "admin/frmaudittrail.h"
#include "admin/frmusersettings.h"
#include "core/modzevororoz.h"
#include "core/programstate.h"
#include "core/session.h"
#include "mainwindow/alertbutton.h"
#include "mainwindow/frminvmain.h"
#include "platform/login/frmlogin.h"
#include "platform/login/passwords.h"
#include "requisitions/frmrivdetails.h"
#include "requisitions/frmrivheader.h"
#include "support/documentwindows.h"
#include "workflowfixture.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeWidget>

using namespace workflow;

namespace
{

const QString kUser = s("NURSE1");
const QString kPassword = s("Ward7");

class RestrictedUserTest : public WorkflowWindowTest
{
protected:
    // The program started afresh at the workstation and the user logged in through its dialog.
    frmInvMain &start(const QString &user, const QString &password)
    {
        WindowRegistry::reset();
        registerProgram();
        resetProgramState();
        when<frmLogin>([user, password](frmLogin &d) {
            d.txtUserID->setText(user);
            d.txtPassword->setText(password);
            d.cmdOK->click();
        });
        Main([this](clsCurrentUser &u) { u.setConnectionSetting(db.setting()); });
        workstation().DefaultLocation = s("1");
        auto *main = qobject_cast<frmInvMain *>(WindowRegistry::existing(s("frmInvMain")));
        EXPECT_NE(main, nullptr);
        EXPECT_EQ(session().employeeCode(), user.toUpper());
        inFront(*main);
        return *main;
    }
    // The user's row of the list made current by a click on it.
    static void selectUser(frmUserSettings &w, const QString &user)
    {
        const int row = rowOf(*w.flexMSH, 0, user);
        ASSERT_GT(row, 0) << user.toStdString();
        clickCell(*w.flexMSH, row, 1);
        ASSERT_EQ(w.selectedUser(), user);
    }
    static QStringList checkedRights(frmUserSettings &w)
    {
        QStringList out;
        for (const auto &[box, column] : w.rightBoxes())
            if (box->isChecked())
                out << column;
        for (size_t i = 0; i < w.chkReports.size(); ++i)
            if (w.chkReports[i]->isChecked())
                out << w.chkReports[i]->text();
        return out;
    }
    static QWidget *existing(const char *name) { return WindowRegistry::existing(s(name)); }
};

} // namespace

TEST_F(RestrictedUserTest, NewUserWorksWithinTheRightsTickedForHim)
{
    // The login system has the new user; this module has given him nothing yet.
    addLoginUser(conn(), {.EmployeeId = kUser,
                          .EmployeeName = s("BAUTISTA, NINA"),
                          .Password = kPassword,
                          .DepartmentID = s("4"),
                          .Right_Code1 = s("U")});
    // A ward's request for the warehouse waits, announced to every user.
    setSwitch("90", true);
    conn().execute(s("INSERT INTO tbInvWithdrawRequest (DocumentNumber, ItemID, LocationID, "
                     "TargetLocationID, TransDate, Quantity, RequestedBy, isReturn, Verifiedby) "
                     "VALUES ('IR-9', '22', '1', '6', GETDATE(), 10, 'E0001', 0, 'SUPER')"));

    // The administrator gives him the warehouse, requisitions he may create but not edit or
    // cancel, and the stock card report.
    {
        frmInvMain &main = start(s("admin"), s("ADMIN"));
        Replies replies;
        when<frmUserSettings>([&](frmUserSettings &w) {
            selectUser(w, kUser);
            EXPECT_TRUE(checkedRights(w).isEmpty());
            for (int i = 0; i < w.lvLocations->topLevelItemCount(); ++i)
                if (w.lvLocations->topLevelItem(i)->text(0) == s("CENTRAL SUPPLY WAREHOUSE"))
                    w.lvLocations->topLevelItem(i)->setCheckState(0, Qt::Checked);
            click(w.cmdAdd);
            ASSERT_EQ(w.lvAdded->topLevelItemCount(), 1);
            w.sstab->setCurrentIndex(1);
            click(w.rightBox(s("chkRIV")));
            click(w.rightBox(s("chkRIVCreate")));
            w.sstab->setCurrentIndex(2);
            click(w.chkReports[0]);
            click(w.cmdSaveRepSet);
            w.reject();
        });
        main.mnuUserSettings->trigger();
        EXPECT_EQ(replies.texts, QStringList{s("Rights successfully saved!")});

        // Reopened, the window shows every right as ticked.
        QStringList shown;
        when<frmUserSettings>([&](frmUserSettings &w) {
            selectUser(w, kUser);
            shown = checkedRights(w);
            w.reject();
        });
        main.mnuUserSettings->trigger();
        EXPECT_EQ(shown, (QStringList{s("isRIV"), s("isRIVCreate"), s("Stock Card")}));

        // The keyboard reaches the menus: the administrator's Ctrl+W opens the withdrawals.
        inFront(main);
        QTest::keyClick(&main, Qt::Key_W, Qt::ControlModifier);
        EXPECT_NE(existing("frmWithdrawHeader"), nullptr);
    }

    frmInvMain &main = start(kUser, kPassword);
    // Menus and toolbar buttons follow his rights.
    struct Item {
        const char *name;
        QAction *action;
        bool available;
    };
    const QList<Item> items{
        {"Purchase Requisition", main.mnuPr, true},
        {"Purchase Order", main.mnuPO, false},
        {"Purchase Recording", main.mnuPurchase, false},
        {"Withdrawal Posting", main.mnuWithdraw, false},
        {"Return to Supplier", main.mnuReturn, false},
        {"Adjust Physical Count", main.mnuCount, false},
        {"Product Table", main.mnuProduct, false},
        {"Supplier Table", main.mnuSupplier, false},
        {"System Settings", main.mnuSetting, false},
        {"requisition button", main.Button(1), true},
        {"order button", main.Button(2), false},
        {"recording button", main.Button(3), false},
        {"withdrawal button", main.Button(4), false},
        {"return button", main.Button(5), false},
        {"count button", main.Button(8), false},
    };
    for (const Item &i : items)
        EXPECT_EQ(i.action->isEnabled(), i.available) << i.name;
    EXPECT_TRUE(main.mnuStockCard->isVisible());
    EXPECT_TRUE(main.Button(7)->isVisible());
    EXPECT_FALSE(main.mnuPriceList->isVisible());
    EXPECT_FALSE(main.mnuMasterInv->isVisible());

    // Their shortcuts do not reach what the menu does not offer.
    inFront(main);
    for (const auto &[key, action] :
         {std::pair{Qt::Key_O, main.mnuPO}, std::pair{Qt::Key_W, main.mnuWithdraw},
          std::pair{Qt::Key_R, main.mnuReturn}, std::pair{Qt::Key_A, main.mnuCount}}) {
        QSignalSpy triggered(action, &QAction::triggered);
        QTest::keyClick(&main, key, Qt::ControlModifier);
        EXPECT_EQ(triggered.count(), 0) << action->objectName().toStdString();
    }
    EXPECT_EQ(existing("frmPOHeader"), nullptr);
    EXPECT_EQ(existing("frmWithdrawHeader"), nullptr);
    // The ward-request alert shows to him too, but does not open the transfers he may not make.
    ASSERT_FALSE(main.cmdZevororozRequest->isHidden());
    click(main.cmdZevororozRequest);
    EXPECT_EQ(existing("frmWithdrawHeader"), nullptr);
    {
        Replies replies;
        main.mnuUserSettings->trigger();
        EXPECT_EQ(replies.texts, QStringList{s("Access denied.")});
        EXPECT_EQ(existing("frmUserSettings"), nullptr);
    }

    // He makes a requisition for the warehouse and posts it; he may not edit or cancel it,
    // neither by the buttons nor from the list.
    main.Button(1)->trigger();
    auto *list = qobject_cast<frmRIVHeader *>(existing("frmRIVHeader"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    EXPECT_TRUE(list->cmdOptions[0]->isEnabled());
    EXPECT_FALSE(list->cmdOptions[4]->isEnabled());
    Replies replies;
    int entries = 0;
    when<frmRIVDetails>([&](frmRIVDetails &w) {
        ++entries;
        w.txtReq->selectAll();
        type(w.txtReq, s("e0001"));
        fill(w.cboLocation, s("CENTRAL SUPPLY WAREHOUSE"));
        EXPECT_EQ(w.cboLocation->BoundText(), s("1"));
        GridEntry &g = *w.geList;
        g.SetFocus();
        QTest::keyClicks(g.editor, s("22"));
        QTest::keyClick(g.editor, Qt::Key_Return);
        QTest::keyClicks(g.editor, s("30"));
        click(w.cmdSave);
    });
    click(list->cmdOptions[0]);
    const Recordset h = conn().query(s("SELECT RecordNumber, RIVNumber FROM tbInvRIVHeader "
                                       "ORDER BY RecordNumber DESC"));
    ASSERT_FALSE(h.isEOF()) << replies.texts.join(u'|').toStdString();
    const QString number = h.text(s("RIVNumber"));
    const int row = rowOf(*list->grdPRList, list->colRecord, h.text(s("RecordNumber")));
    ASSERT_GT(row, 0);
    list->grdPRList->setRow(row);
    EXPECT_FALSE(list->cmdOptions[1]->isEnabled());
    EXPECT_FALSE(list->cmdOptions[4]->isEnabled());
    Q_EMIT list->grdPRList->DblClick();
    QTest::keyClick(list->grdPRList, Qt::Key_Return);
    EXPECT_EQ(entries, 1);
    click(list->cmdOptions[3]);
    EXPECT_EQ(
        value(s("SELECT OrderStatus FROM tbInvRIVHeader WHERE RIVNumber = :n"), {{s("n"), number}})
            .toString(),
        s("P"));
    list->close();

    // The administrator finds his work in the audit trail under his name.
    frmInvMain &admin = start(s("admin"), s("ADMIN"));
    admin.mnuAuditTrail->trigger();
    auto *trail = qobject_cast<frmAuditTrail *>(existing("frmAuditTrail"));
    ASSERT_NE(trail, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(trail));
    type(trail->txtSearch, s("BAUT"));
    ASSERT_EQ(trail->grdUsers->TextMatrix(1, 0), kUser);
    clickCell(*trail->grdUsers, 1, 1);
    QStringList remarks;
    for (int r = 1; r < trail->grdLogs->Rows(); ++r)
        remarks << trail->grdLogs->TextMatrix(r, 1);
    EXPECT_TRUE(remarks.contains(s("Click New RIV"))) << remarks.join(u'|').toStdString();
    EXPECT_TRUE(remarks.contains(s("Posted RIV.  RIVnumber# : ") + number))
        << remarks.join(u'|').toStdString();
    trail->close();
}
