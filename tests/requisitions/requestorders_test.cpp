/*
 * Covers request orders on two levels: the functions that list, post, delete and save rows of
 * tbInvRequestOrder, and the list and details windows built on the same table. The plain fixture
 * works straight on the test connection. The window fixture adds a modal handler, so a click that
 * opens the details runs onDetails within that click, and a print lands in printed and last. A
 * window test therefore stores its orders, opens the list, selects a row, sets onDetails where it
 * needs the dialog, clicks, and then reads replies, prints and the table. The last fixture repeats
 * a reopen and save under each entry of kTestLocales.
 */
#include "rivfixture.h"

#include "core/numbers.h"
#include "core/userrights.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/db/connection.h"
#include "platform/reports/report.h"
#include "platform/reports/reportexport.h"
#include "requisitions/frmrequestorderdetails.h"
#include "requisitions/frmrequestorderheader.h"
#include "requisitions/requestorders.h"
#include "support/apostrophenames.h"
#include "support/storedrows.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// Helpers that need no window; the window fixtures below derive from this class and add theirs to
// it.
class RequestOrders : public RivTest
{
protected:
    // Reduces a month's list to its document numbers, column 0 of the query, in the order the
    // query returns them, so a comparison checks the sorting as well as the membership.
    QStringList listed(const QDate &month, const QString &search = {})
    {
        QStringList out;
        const Recordset rs = listRequestOrders(conn(), month, search);
        for (const QVariantList &r : rs.rows())
            out << r.at(0).toString();
        return out;
    }
    // Writes the status by SQL on each line of the document, so a test can set up a state without
    // calling the functions it checks.
    void setStatus(const QString &doc, const QString &status)
    {
        conn().execute(
            QStringLiteral("UPDATE tbInvRequestOrder SET Status = :s WHERE DocumentNumber = :d"),
            {{QStringLiteral("s"), status}, {QStringLiteral("d"), doc}});
    }
};

// A month runs from its first midnight up to, not including, the next month's; deleted orders
// are gone, taken ones stay; the search finds the text anywhere in the number.
TEST_F(RequestOrders, MonthRangeAndSearch)
{
    // addRequestOrder is given only the date here, so a second statement writes the time of day.
    // The month boundary cases depend on that time.
    auto at = [this](const char *doc, const QDateTime &when) {
        addRequestOrder(QLatin1String(doc), QStringLiteral("1"), 1, QStringLiteral("1"),
                        QStringLiteral("5"), 0, when.date(), 0);
        conn().execute(
            QStringLiteral("UPDATE tbInvRequestOrder SET TransDate = :t WHERE DocumentNumber = :d"),
            {{QStringLiteral("t"), when}, {QStringLiteral("d"), QLatin1String(doc)}});
    };
    // Four of the rows sit around two month boundaries: one second before December, its first
    // midnight, its middle, and the midnight that already belongs to January.
    at("RO-NOV-LAST", QDateTime(QDate(2026, 11, 30), QTime(23, 59, 59)));
    at("RO-DEC-FIRST", QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
    at("RO-DEC-MID", QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    at("RO-JAN-FIRST", QDateTime(QDate(2027, 1, 1), QTime(0, 0)));
    at("RO-DEC-GONE", QDateTime(QDate(2026, 12, 2), QTime(0, 0)));
    at("RO-DEC-TAKEN", QDateTime(QDate(2026, 12, 3), QTime(0, 0)));
    // Both rows lie inside December, so only the status can explain why D leaves the list and P
    // stays in it.
    setStatus(QStringLiteral("RO-DEC-GONE"), QStringLiteral("D"));
    setStatus(QStringLiteral("RO-DEC-TAKEN"), QStringLiteral("P"));
    // Any day stands for its whole month: the 20th of November finds an order of the 30th, and the
    // 31st of December finds one of the 1st.
    EXPECT_EQ(listed(QDate(2026, 11, 20)), QStringList{QStringLiteral("RO-NOV-LAST")});
    EXPECT_EQ(listed(QDate(2026, 12, 31)),
              (QStringList{QStringLiteral("RO-DEC-FIRST"), QStringLiteral("RO-DEC-MID"),
                           QStringLiteral("RO-DEC-TAKEN")}));
    EXPECT_EQ(listed(QDate(2027, 1, 1)), QStringList{QStringLiteral("RO-JAN-FIRST")});
    // The search text is trimmed and matched regardless of case: " c-mi " becomes c-mi, which is
    // found across the hyphen in RO-DEC-MID.
    EXPECT_EQ(listed(QDate(2026, 12, 1), QStringLiteral(" c-mi ")),
              QStringList{QStringLiteral("RO-DEC-MID")});
    EXPECT_TRUE(listed(QDate(2026, 10, 1)).isEmpty());
}

// The posted check compares the number as text: leading zeros are kept.
TEST_F(RequestOrders, PostedCheckKeepsLeadingZeros)
{
    // Number 00012 has two lines. The second is written with the same trailing arguments as the
    // line of 12, which reads as not posted, so it is the first line, left at the helper's
    // defaults, that makes 00012 count as posted.
    addRequestOrder(QStringLiteral("00012"), QStringLiteral("1"), 1);
    addRequestOrder(QStringLiteral("00012"), QStringLiteral("2"), 1, QStringLiteral("1"),
                    QStringLiteral("5"), 0, QDate(2026, 12, 1), 0);
    addRequestOrder(QStringLiteral("12"), QStringLiteral("1"), 1, QStringLiteral("1"),
                    QStringLiteral("5"), 0, QDate(2026, 12, 1), 0);
    EXPECT_TRUE(isRequestOrderPosted(conn(), QStringLiteral("00012")));
    EXPECT_FALSE(isRequestOrderPosted(conn(), QStringLiteral("12")));
    const Recordset rows = listRequestOrders(conn(), QDate(2026, 12, 1), QString());
    // Three stored lines give two entries, because the list holds one row per document. Column 4
    // is the posted flag: 1 for 00012, which sorts first, and 0 for 12.
    ASSERT_EQ(rows.RecordCount(), 2);
    EXPECT_EQ(NumVal(rows.rows().at(0).at(4)), 1);
    EXPECT_EQ(NumVal(rows.rows().at(1).at(4)), 0);
    // A change of state another workstation made first is refused.
    EXPECT_EQ(setRequestOrderPosted(conn(), QStringLiteral("00012"), true), ROChange::Posted);
    EXPECT_EQ(deleteRequestOrder(conn(), QStringLiteral("00012"), QStringLiteral("ADMIN")),
              ROChange::Posted);
    // Order matters from here: 12 is still open, so unposting it is refused; the next call posts
    // it, and the save of lines after that meets the posted state.
    EXPECT_EQ(setRequestOrderPosted(conn(), QStringLiteral("12"), false), ROChange::NotPosted);
    EXPECT_EQ(setRequestOrderPosted(conn(), QStringLiteral("12"), true), ROChange::Done);
    EXPECT_EQ(saveRequestOrderLines(conn(), QStringLiteral("12"), {{QStringLiteral("1"), 9, 90}}),
              ROChange::Posted);
    // The quantity is still the 1 it was created with, so the refused save changed nothing.
    EXPECT_EQ(
        conn()
            .scalar(QStringLiteral("SELECT Qty FROM tbInvRequestOrder WHERE DocumentNumber = '12'"))
            .toDouble(),
        1);
}

// Runs the windows without a user. The handler set in SetUp takes over each modal dialog, and the
// tests steer the details dialog through onDetails.
class RequestOrderWindows : public RequestOrders
{
protected:
    void SetUp() override
    {
        RequestOrders::SetUp();
        // The handler captures this, so it sees the onDetails that is set when a dialog opens; a
        // test can replace it between two clicks.
        ModalRunner::setHandler([this](QDialog &dlg) {
            // The report viewer is recognised by its class name and is not shown; the report is
            // only noted, and Rejected is returned as if the viewer had been closed.
            if (dlg.inherits("frmReportViewerModal")) {
                printed << (CurrentReport ? CurrentReport->name() : QStringLiteral("<none>"));
                // Holding the shared pointer keeps the report alive after the viewer is done, so a
                // test can still export it.
                last = CurrentReport;
                return int(QDialog::Rejected);
            }
            // The dialog has to be on the screen before onDetails runs, since the tests ask for
            // isVisible() and send keys to its fields.
            dlg.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
            // Another kind of dialog, or a test that sets no onDetails, gets the dialog shown and
            // its result returned as it stands.
            if (onDetails)
                if (auto *d = qobject_cast<frmRequestOrderDetails *>(&dlg))
                    onDetails(*d);
            return dlg.result();
        });
    }
    // Opens the list window and moves it to the given month. The tests read the grid right after
    // this call without a reload of their own, so their orders must be stored first.
    frmRequestOrderHeader &list(const QDate &month)
    {
        auto *w = qobject_cast<frmRequestOrderHeader *>(
            WindowRegistry::instance(QStringLiteral("frmRequestOrderHeader")));
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        w->dpDate->setValue(month);
        return *w;
    }
    // Makes the row of a document current, as the buttons act on the current row. Row 0 is the
    // heading, hence the start at 1, and the number is in grid column 1. False means the order is
    // not listed, which the delete test uses as its proof.
    static bool select(frmRequestOrderHeader &w, const QString &doc)
    {
        for (int r = 1; r < w.flexMSHHeader->Rows(); ++r)
            if (w.flexMSHHeader->TextMatrix(r, 1) == doc) {
                w.flexMSHHeader->setRow(r);
                return true;
            }
        return false;
    }
    // Report names in the order they were printed. The handler only appends, so a test that prints
    // repeatedly clears the list itself.
    QStringList printed;
    std::shared_ptr<Report> last;
    // Called while the click that opened the dialog is still running, so lambdas may capture the
    // test's locals by reference as long as the clicks happen within that test.
    std::function<void(frmRequestOrderDetails &)> onDetails;
};

// A resize keeps the designed width (wider for two clients); the height follows the user.
TEST_F(RequestOrderWindows, ResizeKeepsTheWidth)
{
    // An empty client name makes *client the terminating zero, which is false and picks the narrow
    // width.
    for (const char *client : {"", "XRTV"}) {
        hospital().ClientName = QLatin1String(client);
        frmRequestOrderHeader &w = list(QDate(2026, 12, 1));
        // Integer division turns the designed sizes into pixels: 11700 / 15 is 780 and 15700 / 15
        // is 1046, the remainder dropped. The grid follows in the same way with 679 and 945.
        const int width = *client ? 15700 / 15 : 11700 / 15;
        EXPECT_EQ(w.width(), width) << client;
        // Asks for 300 pixels too many; pending events are then processed so that a correction
        // made through the event loop has happened before the width is read.
        w.resize(width + 300, 600);
        QCoreApplication::processEvents();
        EXPECT_EQ(w.width(), width) << client;
        EXPECT_EQ(w.height(), 600) << client;
        EXPECT_EQ(w.flexMSHHeader->width(), (*client ? 14185 : 10185) / 15) << client;
        w.close();
    }
}

// Delete reloads the list; post and unpost follow the rights.
TEST_F(RequestOrderWindows, DeletePostAndUnpost)
{
    addRequestOrder(QStringLiteral("RO1"), QStringLiteral("1"), 10, QStringLiteral("1"),
                    QStringLiteral("5"), 0, QDate(2026, 12, 1), 0);
    addRequestOrder(QStringLiteral("RO2"), QStringLiteral("1"), 10, QStringLiteral("1"),
                    QStringLiteral("5"), 0, QDate(2026, 12, 1), 0);
    frmRequestOrderHeader &w = list(QDate(2026, 12, 1));
    // Two orders and the heading row.
    ASSERT_EQ(w.flexMSHHeader->Rows(), 3);
    Replies replies;
    ASSERT_TRUE(select(w, QStringLiteral("RO1")));
    // Button 4 deletes. No answer function is set on replies, and the order is gone after the
    // question, so the default answer is yes.
    w.cmdOptions[4]->click();
    EXPECT_EQ(replies.texts,
              QStringList{QStringLiteral("Are you sure you want to delete request order?")});
    EXPECT_FALSE(select(w, QStringLiteral("RO1")));
    // Deleting keeps the row in the table and records the user in ProcessBy; only the list leaves
    // it out.
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral(
                      "SELECT ProcessBy FROM tbInvRequestOrder WHERE DocumentNumber = 'RO1'"))
                  .toString(),
              QStringLiteral("ADMIN"));

    // Without the right to post, the click does nothing: no message and no change of state.
    rights().isROPost = false;
    ASSERT_TRUE(select(w, QStringLiteral("RO2")));
    replies.texts.clear();
    w.cmdOptions[3]->click();
    EXPECT_TRUE(replies.texts.isEmpty());
    EXPECT_FALSE(isRequestOrderPosted(conn(), QStringLiteral("RO2")));
    // The right is read at the click, so the same window with the same row selected now posts.
    rights().isROPost = true;
    w.cmdOptions[3]->click();
    EXPECT_TRUE(isRequestOrderPosted(conn(), QStringLiteral("RO2")));
    // The grid was reloaded after posting: RO2 is the only order left, so it stands in row 1, with
    // the posted flag in column 5.
    EXPECT_EQ(w.flexMSHHeader->TextMatrix(1, 5), QStringLiteral("1"));
    // Button 3 also serves posted orders, but without the right to unpost it reports the state and
    // refreshes instead of changing it.
    rights().isROUnPost = false;
    replies.texts.clear();
    select(w, QStringLiteral("RO2"));
    w.cmdOptions[3]->click();
    EXPECT_EQ(replies.texts,
              QStringList{QStringLiteral("Request order already posted. Refreshing list...")});
    replies.texts.clear();
    // The refusal comes before the question: the texts hold the refusal alone, without "Are you
    // sure".
    w.cmdOptions[4]->click();
    EXPECT_EQ(replies.texts,
              QStringList{QStringLiteral("Deletion is not allowed because RO is already posted.")});
}

// Double-click and Enter on the list open an order only where the Edit button would.
TEST_F(RequestOrderWindows, DoubleClickAndEnterHonourTheEditButton)
{
    addRequestOrder(QStringLiteral("RO3"), QStringLiteral("1"), 10, QStringLiteral("1"),
                    QStringLiteral("5"), 0, QDate(2026, 12, 1), 0);
    int opened = 0;
    // Counts the openings and closes the dialog at once, so that the click or key that opened it
    // can return.
    onDetails = [&](frmRequestOrderDetails &d) {
        ++opened;
        d.close();
    };
    frmRequestOrderHeader &w = list(QDate(2026, 12, 1));
    // Each pass sends one double-click and one Enter, so an enabled button gives two openings and
    // a disabled one none.
    for (const bool mayEdit : {false, true}) {
        SCOPED_TRACE(mayEdit);
        opened = 0;
        w.cmdOptions[1]->setEnabled(mayEdit);
        ASSERT_TRUE(select(w, QStringLiteral("RO3")));
        Q_EMIT w.flexMSHHeader->DblClick();
        // 13 is the character code of the Enter key, the carriage return.
        int enter = 13;
        Q_EMIT w.flexMSHHeader->KeyPress(enter);
        EXPECT_EQ(opened, mayEdit ? 2 : 0);
    }
    w.close();
}

// Quantities are typed into the lines; each line's amount and the grand total follow, and Save
// writes them. A request order posted meanwhile is not written.
TEST_F(RequestOrderWindows, EditingQuantities)
{
    addRequestOrder(QStringLiteral("RO7"), QStringLiteral("1"), 10, QStringLiteral("1"),
                    QStringLiteral("5"), 0, QDate(2026, 12, 1), 0);
    addRequestOrder(QStringLiteral("RO7"), QStringLiteral("2"), 4, QStringLiteral("1"),
                    QStringLiteral("5"), 0, QDate(2026, 12, 1), 0);
    // Gives item 2 its own unit cost, so that the two lines contribute different amounts per unit
    // to the grand total.
    conn().execute(
        QStringLiteral("UPDATE tbInvRequestOrder SET UnitCost = 12.5 WHERE ItemID = '2'"));
    frmRequestOrderHeader &w = list(QDate(2026, 12, 1));
    Replies replies;
    // Answers each question with yes; that is why the save goes on to print.
    replies.ask = [](const QString &) { return true; };
    // An ASSERT that fails in here leaves only this lambda; the click and the rest of the test
    // still run.
    onDetails = [&](frmRequestOrderDetails &d) {
        EXPECT_EQ(d.txtRONum->text(), QStringLiteral("RO7"));
        FlexGrid &g = *d.grdDetails;
        ASSERT_EQ(g.Rows(), 3);
        // Amoxicillin sorts before paracetamol.
        EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("2"));
        // The Click signal carries no position, so row and column are set first; column 2 is the
        // quantity, where the entry box opens.
        g.setRow(1);
        g.setCol(2);
        Q_EMIT g.Click();
        ASSERT_TRUE(d.txtEntry->isVisible());
        QTest::keyClicks(d.txtEntry, QStringLiteral("3a-"));
        EXPECT_EQ(d.txtEntry->text(), QStringLiteral("3"));
        // Return stores the quantity, recalculates the amount in column 4, here 3 × 12.5 = 37.5,
        // and moves to the next line with the box ready for typing.
        QTest::keyClick(d.txtEntry, Qt::Key_Return);
        EXPECT_EQ(g.TextMatrix(1, 4), QStringLiteral("37.5"));
        EXPECT_EQ(g.Row(), 2);
        // The typed 8 takes the place of the old 10 rather than being added behind it. At a unit
        // cost of 10 the line comes to 80, and 37.5 + 80 gives the 117.5 expected below.
        QTest::keyClicks(d.txtEntry, QStringLiteral("8"));
        QTest::keyClick(d.txtEntry, Qt::Key_Return);
        // On the last line the box opens again there.
        EXPECT_EQ(g.Row(), 2);
        EXPECT_EQ(d.txtGrandTotal->text(), QStringLiteral("117.5"));
        d.cmdSave->click();
    };
    ASSERT_TRUE(select(w, QStringLiteral("RO7")));
    w.cmdOptions[1]->click();
    // The letter is dropped; the minus is refused with a word, as no quantity is negative.
    EXPECT_EQ(replies.texts,
              (QStringList{QStringLiteral("Please enter a number that is not negative."),
                           QStringLiteral("Saved!"), QStringLiteral("Print request order?")}));
    EXPECT_EQ(printed, QStringList{QStringLiteral("RequestOrder")});
    EXPECT_EQ(
        conn().scalar(QStringLiteral("SELECT SUM(TotalCost) FROM tbInvRequestOrder")).toDouble(),
        117.5);
    // Checked before the dereference below; a null pointer ends the test here.
    ASSERT_TRUE(last);
    QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
    exportPdf(*last, QStringLiteral(ZEV_RENDERED_DIR "/RequestOrder.pdf"));

    // Posted while the dialog was open: nothing is written.
    replies.texts.clear();
    // Posts the order behind the open dialog's back, then changes a quantity and saves, so the
    // state read when the dialog opened is out of date.
    onDetails = [&](frmRequestOrderDetails &d) {
        setRequestOrderPosted(conn(), QStringLiteral("RO7"), true);
        d.grdDetails->setTextMatrix(1, 2, QStringLiteral("99"));
        d.cmdSave->click();
    };
    select(w, QStringLiteral("RO7"));
    w.cmdOptions[1]->click();
    EXPECT_EQ(replies.texts, QStringList{QStringLiteral(
                                 "Request order was posted meanwhile. Nothing was saved.")});
    // The 3 and 8 of the first save are still there; had the 99 been written, the sum would be
    // 107.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SUM(Qty) FROM tbInvRequestOrder")).toDouble(),
              11);

    // Posted: read-only.
    onDetails = [&](frmRequestOrderDetails &d) {
        // The same click on the quantity cell that opened the entry box before must leave it
        // hidden now, and Save is disabled.
        EXPECT_FALSE(d.cmdSave->isEnabled());
        d.grdDetails->setRow(1);
        d.grdDetails->setCol(2);
        Q_EMIT d.grdDetails->Click();
        EXPECT_FALSE(d.txtEntry->isVisible());
        d.cmdCancel->click();
    };
    select(w, QStringLiteral("RO7"));
    w.cmdOptions[1]->click();
}

// The details' search goes to the first line whose code or name holds the text, whether the
// typed text or the stored name holds an apostrophe.
TEST_F(RequestOrderWindows, SearchTakesApostrophesAside)
{
    using namespace apostrophenames;
    // Item 2 gets the name with the apostrophe and item 1 the one without; both become lines of
    // the same order.
    for (const auto &[id, name] : {std::pair{"2", kWith}, std::pair{"1", kWithout}}) {
        conn().execute(QStringLiteral("UPDATE tbInvMaster SET ItemName = :n WHERE ItemID = :i"),
                       {{QStringLiteral("n"), name}, {QStringLiteral("i"), QLatin1String(id)}});
        addRequestOrder(QStringLiteral("RO7"), QLatin1String(id), 10, QStringLiteral("1"),
                        QStringLiteral("5"), 0, QDate(2026, 12, 1), 0);
    }
    frmRequestOrderHeader &w = list(QDate(2026, 12, 1));
    onDetails = [&](frmRequestOrderDetails &d) {
        FlexGrid &g = *d.grdDetails;
        ASSERT_EQ(g.Rows(), 3);
        // The expected rows below rest on this sorting: the name with the apostrophe in row 1, the
        // other in row 2.
        ASSERT_EQ(g.TextMatrix(1, 0), QStringLiteral("2"));
        for (const Case &c : kCases) {
            const int row = c.findsWith ? 1 : 2;
            // Starts on the other line, 3 - 1 = 2 or 3 - 2 = 1, so a search that finds nothing
            // cannot pass by staying where it is.
            g.setRow(3 - row);
            d.txtSearch->setText(QLatin1String(c.typed));
            d.txtSearch_Enter();
            EXPECT_EQ(g.Row(), row) << c.typed;
        }
        d.cmdCancel->click();
    };
    ASSERT_TRUE(select(w, QStringLiteral("RO7")));
    w.cmdOptions[1]->click();
}

// Each request type prints on its own form; another type prints nothing.
TEST_F(RequestOrderWindows, PrintsByType)
{
    // Pairs each request type with the report it prints; the empty name marks type 4, for which
    // nothing may be printed.
    const QList<std::pair<int, QString>> types{{0, QStringLiteral("RequestOrder")},
                                               {1, QStringLiteral("RequestOrder_ConsignmentOrder")},
                                               {2, QStringLiteral("RequestOrder_WUKTZ")},
                                               {3, QStringLiteral("RequestOrder_OrderForm")},
                                               {4, QString()}};
    // No date is passed, so the helper's default date must fall in December 2026, or the select
    // below would not find these orders.
    for (const auto &[type, name] : types)
        addRequestOrder(QStringLiteral("RO-T%1").arg(type), QStringLiteral("1"), 2,
                        QStringLiteral("1"), QStringLiteral("5"), type);
    frmRequestOrderHeader &w = list(QDate(2026, 12, 1));
    QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
    for (const auto &[type, name] : types) {
        printed.clear();
        ASSERT_TRUE(select(w, QStringLiteral("RO-T%1").arg(type)));
        w.cmdOptions[2]->click();
        if (name.isEmpty()) {
            EXPECT_TRUE(printed.isEmpty());
            continue;
        }
        // The list was cleared at the start of this pass, so one matching name also proves that
        // last points to this pass's report and not to an earlier one.
        ASSERT_EQ(printed, QStringList{name});
        Report &report = *last;
        // Gathers the text of each item on each page. Joining with line breaks keeps two
        // neighbouring items from forming the searched word together.
        QStringList texts;
        for (const ReportPage &page : report.pages().pages)
            for (const PageItem &item : page.items)
                texts << item.text;
        EXPECT_TRUE(texts.join(QLatin1Char('\n')).contains(QStringLiteral("PARACETAMOL")))
            << name.toStdString();
        exportPdf(report, QStringLiteral(ZEV_RENDERED_DIR "/") + name + QStringLiteral(".pdf"));
    }
}

// A request order reopened in its window and saved unchanged stores what it stored before,
// whatever the workstation's regional formats: quantities and costs with all their decimals.
class RequestOrderReopenSave : public RequestOrderWindows, public LocaleTest
{
protected:
    // The locale changes after the base has set up the database and the handler, and TearDown
    // undoes the two in reverse order.
    void SetUp() override
    {
        RequestOrderWindows::SetUp();
        setLocale();
    }
    void TearDown() override
    {
        restoreLocale();
        RequestOrderWindows::TearDown();
    }
    // Reads each column with SELECT *, also those the window does not show, and sorts by item so
    // that the two snapshots can be compared row by row.
    QStringList stored()
    {
        return storedRows(conn(),
                          QStringLiteral("SELECT * FROM tbInvRequestOrder WHERE DocumentNumber = "
                                         "'RO-8' ORDER BY ItemID"),
                          {});
    }
};

TEST_P(RequestOrderReopenSave, RequestOrderSavedUnchangedKeepsEveryColumn)
{
    // Inserts a line with values of its own for costs, time and remarks. :qty and :date are each
    // used twice, so ApprovedQty starts equal to Qty and ProcessDate equal to TransDate.
    const auto line = [&](const char *item, double qty, double cost, double total) {
        conn().execute(
            QStringLiteral(
                "INSERT INTO tbInvRequestOrder (DocumentNumber, ItemID, LocationID, "
                "TargetLocationID, Qty, UnitCost, TotalCost, TransDate, isPosted, Status, "
                "ProcessDate, ProcessBy, ReqType, Remarks, ApprovedQty) VALUES ('RO-8', :item, "
                "'1', '5', :qty, :cost, :total, :date, 0, 'U', :date, 'ADMIN', 1, :remarks, "
                ":qty)"),
            {{QStringLiteral("item"), QString::fromLatin1(item)},
             {QStringLiteral("qty"), qty},
             {QStringLiteral("cost"), cost},
             {QStringLiteral("total"), total},
             {QStringLiteral("date"), QDateTime(QDate(2026, 12, 1), QTime(9, 30, 15))},
             {QStringLiteral("remarks"), QString::fromUtf8("O'BRIEN's ward — Müller")}});
    };
    // The totals are stored with four decimals: 2.5 × 12.345678 = 30.864195 is held as 30.8642,
    // and 1234.125 × 0.0625 = 77.1328125 as 77.1328. A save that cut or misread decimals would
    // show up in these columns.
    line("1", 2.5, 12.345678, 30.8642);
    line("2", 1234.125, 0.0625, 77.1328);
    const QStringList before = stored();
    // Makes sure there is something to compare; two empty snapshots would also be equal.
    ASSERT_EQ(before.size(), 2);
    frmRequestOrderHeader &w = list(QDate(2026, 12, 1));
    Replies replies;
    // Answers no, so the question about printing ends there.
    replies.ask = [](const QString &) { return false; };
    // Without this flag the test could pass although the dialog did not open, since untouched rows
    // are unchanged too.
    bool opened = false;
    onDetails = [&](frmRequestOrderDetails &d) {
        opened = true;
        EXPECT_EQ(d.grdDetails->Rows(), 3);
        d.cmdSave->click();
    };
    ASSERT_TRUE(select(w, QStringLiteral("RO-8")));
    w.cmdOptions[1]->click();
    EXPECT_TRUE(opened);
    EXPECT_EQ(replies.texts,
              (QStringList{QStringLiteral("Saved!"), QStringLiteral("Print request order?")}));
    expectSameRows(before, stored());
}

INSTANTIATE_TEST_SUITE_P(Locales, RequestOrderReopenSave, ::testing::ValuesIn(kTestLocales));

} // namespace
