#pragma once

// The assembled program driven through its windows: every subsystem registered as the program
// registers it, modal windows handed to scripts, and the input a clerk gives (keys and clicks).

#include "adjustments/frmadjustcount.h"
#include "app/programsetup.h"
#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/modzevororoz.h"
#include "core/userrights.h"
#include "payables/frmreqpaymentdetails.h"
#include "payables/frmreqpaymentinvoice.h"
#include "platform/base/clock.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/gridentry.h"
#include "platform/db/connection.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "poregister/forpo.h"
#include "receiving/procedures.h"
#include "receiving/receivingdocument.h"
#include "support/documentwindows.h"
#include "support/scripteddialogs.h"
#include "transfers/frmtransferinout.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace workflow
{

inline QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// Logged in on the demo database, the login's day today; every modal window the
// program opens is shown and handed to the script registered for its class (the item lookup
// chooses `pickItem`, a modal report viewer records its report); any other fails the step.
class WorkflowWindowTest : public DocumentWindowTest, protected ScriptedDialogs
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        session().ZevororozTypeRights = s("A");
        session().LoginDate = Clock::now();
        // The hospital's settings, as the program reads them at its start.
        loadHospitalInfo(conn());
        hospital().InvSwitches.load(conn());
        loadUserRights(conn());
        // The workstation stands in the warehouse.
        workstation().DefaultLocation = s("1");
        ModalRunner::setHandler([this](QDialog &dlg) {
            if (int result = 0; pickOrPrint(dlg, result))
                return result;
            dlg.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
            const QByteArray name = dlg.metaObject()->className();
            const auto script = scripts.find(name);
            if (script == scripts.end()) {
                ADD_FAILURE() << "unexpected window " << name.constData();
                dlg.reject();
            } else {
                script->second(dlg);
            }
            return dlg.result();
        });
    }
    void TearDown() override
    {
        ForPOItems().clear();
        // Every window made by this test goes; the next test finds the program's registrations.
        WindowRegistry::reset();
        registerProgram();
        DocumentWindowTest::TearDown();
    }

    // What the user does in a window of that class when it opens.
    template <typename W> void when(std::function<void(W &)> script)
    {
        scripts[W::staticMetaObject.className()] = [script](QDialog &d) {
            script(*qobject_cast<W *>(&d));
        };
    }
    template <typename W> W &window(const char *name)
    {
        auto *w = qobject_cast<W *>(WindowRegistry::instance(QLatin1String(name)));
        EXPECT_TRUE(w) << name;
        return *w;
    }

    // Typing into a box and Enter, as a user does.
    static void type(QWidget *box, const QString &text)
    {
        box->setFocus();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    static void press(QWidget *button)
    {
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
    }
    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4)); }
    // A count as a clerk types it: the product, left by Tab (the caller looks at what the window
    // then shows) ...
    static void typeCountItem(frmAdjustCount &count, const QString &item)
    {
        count.txtProdCode->setFocus();
        QTest::keyClicks(count.txtProdCode, item);
        QTest::keyClick(count.txtProdCode, Qt::Key_Tab);
    }
    // ... then the quantity counted, the document number and the remarks; saved.
    static void saveCount(frmAdjustCount &count, const QString &counted, const QString &document,
                          const QString &remarks)
    {
        count.txtManualCount->setFocus();
        count.txtManualCount->selectAll();
        QTest::keyClicks(count.txtManualCount, counted);
        type(count.txtDocNum, document);
        count.txtRemarks->setFocus();
        QTest::keyClicks(count.txtRemarks, remarks);
        Replies replies;
        click(count.cmdOption[0]);
        EXPECT_EQ(replies.texts, QStringList{QStringLiteral("Adjustment successful.")});
    }
    // One line typed into the transfer entry as a clerk does, by Enter from box to box: the
    // document number, the source location as it stands, the target chosen by its first
    // letter, the item and its quantity; the line is accepted, not yet saved.
    static void typeOneLineTransfer(frmTransferInOut &w, const QString &document,
                                    const QString &targetKey, const QString &targetId,
                                    const QString &item, const QString &quantity)
    {
        const auto here = [] { return QApplication::focusWidget(); };
        const auto enterHere = [&] { QTest::keyClick(here(), Qt::Key_Return); };
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.txtDocNum->setFocus();
        QTest::keyClicks(here(), document);
        enterHere();
        EXPECT_TRUE(w.cboLocation->isAncestorOf(here()));
        enterHere();
        EXPECT_TRUE(w.cboTargetLocation->isAncestorOf(here()));
        QTest::keyClicks(here(), targetKey);
        enterHere();
        EXPECT_EQ(w.cboTargetLocation->Tag, targetId);
        EXPECT_EQ(here(), w.txtProdCode);
        QTest::keyClicks(here(), item);
        enterHere();
        EXPECT_EQ(here(), w.txtWithdraw);
        QTest::keyClicks(here(), quantity);
        for (int i = 0; i < 10 && here() != w.cmdOK; ++i)
            enterHere();
        ASSERT_EQ(here(), w.cmdOK);
        enterHere();
    }
    // A box clicked into, its text typed over and left by Tab.
    static void fill(QWidget *box, const QString &text)
    {
        click(box);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    // A mouse click on a grid's cell.
    static void clickCell(FlexGrid &g, int row, int col)
    {
        const QPoint p = g.cellRect(row, col).center();
        QWidget *target = g.childAt(p);
        if (!target)
            target = &g;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&g, p));
    }
    static void tabTo(GridEntry &g, int col)
    {
        for (int i = 0; i < 40 && g.Col() != col; ++i)
            QTest::keyClick(g.editor, Qt::Key_Tab);
        ASSERT_EQ(g.Col(), col);
    }
    static void typeOver(GridEntry &g, const QString &text)
    {
        QTest::keyClick(g.editor, Qt::Key_End);
        while (!g.editor->text().isEmpty())
            QTest::keyClick(g.editor, Qt::Key_Backspace);
        QTest::keyClicks(g.editor, text);
    }
    static int rowOf(const FlexGrid &g, int col, const QString &text)
    {
        for (int r = 1; r < g.Rows(); ++r)
            if (g.TextMatrix(r, col).trimmed() == text)
                return r;
        return -1;
    }

    // A receiving report saved and posted as the receiving windows do it; returns its record
    // number.
    qint64 savedAndPosted(ReceivingDocument d)
    {
        ReceivingSaveSettings st;
        st.EmployeeCode = s("E0001");
        const qint64 record = saveReceiving(conn(), d, st);
        EXPECT_EQ(postReceiving(conn(), record, ReceivingPostSettings()),
                  ReceivingPostResult::Posted);
        return record;
    }
    // A window shown and in front, as when opened from the menu.
    static void inFront(QWidget &w)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    // Accounts' request for supplier 1's payment of the receipts with these RR numbers, each
    // picked through the request's invoice picker, saved and its form not printed; returns the
    // request's record number (0 when it was not saved).
    double requestPayment(const QStringList &rrNumbers)
    {
        QString picking;
        when<frmReqPaymentInvoice>([&](frmReqPaymentInvoice &picker) {
            FlexGrid &g = *picker.flexMSHInvoice;
            const int row = rowOf(g, 3, picking);
            ASSERT_GT(row, 0) << picking.toStdString();
            g.setRow(row);
            click(picker.cmdSelect);
        });
        frmReqPaymentDetails pay;
        pay.gSupplierID = s("1");
        pay.gSupplierName = s("LUZON PHARMA DISTRIBUTORS, INC.");
        pay.setgFlexRow(s("1"));
        pay.RecordNumber = 0;
        pay.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&pay));
        for (const QString &rr : rrNumbers) {
            picking = rr;
            click(pay.cmdInvoice);
        }
        fill(pay.txtReqByID, s("E0001"));
        click(pay.cmdReq);
        EXPECT_EQ(pay.txtReqBy->text(), s("REYES, ANA LIM"));
        Replies replies;
        click(pay.cmdProcess);
        EXPECT_EQ(replies.texts.value(0),
                  s("Successfully saved. Do you want to print payment form?"));
        return pay.RecordNumber;
    }

    QVariant value(const QString &sql, const Params &p = {}) { return conn().scalar(sql, p); }
    // Another workstation on the same database.
    std::unique_ptr<Connection> otherWorkstation() { return Connection::open(db.setting()); }

    std::map<QByteArray, std::function<void(QDialog &)>> scripts;
};

} // namespace workflow
