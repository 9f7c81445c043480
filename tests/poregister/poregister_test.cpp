/*
 * Drives the purchase order register against a test database: its list queries, windows, pickers,
 * order object and reports. The tests insert orders through the fixture, fetch windows by name
 * from a shared registry, press their commands in code and compare grids, recorded messages and
 * table rows. Modal dialogs and printing are answered by handlers, which must be set before the
 * command that needs them. The session, rights, locale, picked-lines list and current report
 * outlive a window, so several tests set, clear or restore them around their checks.
 */
#include "purchasing/pofixture.h"
#include "support/apostrophenames.h"

#include "core/handover.h"
#include "core/hospital.h"
#include "core/reportenginestate.h"
#include "core/session.h"
#include "core/statuschecks.h"
#include "core/userrights.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/reports/report.h"
#include "platform/reports/reportexport.h"
#include "platform/reports/reportprinting.h"
#include "poregister/clspurchaseorder.h"
#include "poregister/forpo.h"
#include "poregister/frmlistmultipo.h"
#include "poregister/frmlistpo.h"
#include "poregister/frmpoheader.h"
#include "poregister/frmpotrash.h"
#include "poregister/frmprquery.h"
#include "poregister/poreports.h"
#include "poregister/procedures.h"
#include "poregister/registration.h"
#include "support/recordedmessages.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace
{

// Joins the non-empty text items page by page, one to a line, so that a test can search the whole
// report with one contains(). A phrase the report lays out as two items has a line break inside it
// here and is not found as one.
QString allTexts(Report &report)
{
    QStringList out;
    for (const ReportPage &page : report.pages().pages)
        for (const PageItem &item : page.items)
            if (item.kind == PageItem::Text && !item.text.isEmpty())
                out << item.text;
    return out.join(QLatin1Char('\n'));
}

// What the window looks like, for a person to check.
void snapshot(QWidget &w, const QString &name)
{
    // ZEV_RENDERED_DIR has to be a string literal, because the next line joins it to "/" while
    // compiling. mkpath also makes missing parent directories and succeeds when the directory is
    // there already.
    QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
    w.grab().save(QStringLiteral(ZEV_RENDERED_DIR "/") + name + QStringLiteral(".png"));
}

// Puts the report beside the window pictures as a PDF for a person to look at. No test reads the
// file back, so a change of layout alone fails nothing here.
void render(Report &report, const QString &name)
{
    QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
    exportPdf(report, QStringLiteral(ZEV_RENDERED_DIR "/") + name + QStringLiteral(".pdf"));
}

// Fixture for the tests that need a database: it adds empty receiving reports, registered windows
// and a fixed login date to what POTest prepares. Its helpers insert orders, read grids and look
// up rows.
class Register : public POTest
{
protected:
    void SetUp() override
    {
        // The base class is set up first here and torn down last below, so that what this fixture
        // adds lives inside what the base provides.
        POTest::SetUp();
        // A left-over receiving report could name one of the new orders: such a row makes Delete
        // refuse the order and keeps it out of the list in frmPOTrash.
        clear({"tbInvRRDetails", "tbInvRRHeader"});
        // The registry outlives a test, so it is reset before the two registrations and not after
        // them. The tests look their windows up in it by name.
        WindowRegistry::reset();
        registerPurchasingWindows();
        registerPORegisterWindows();
        // A fixed date keeps the tests independent of the day they run. Orders default to 2 March,
        // eight days earlier; the requisition test moves the login date to its own request's day.
        session().LoginDate = QDateTime(QDate(2026, 3, 10), QTime(9, 0));
    }
    void TearDown() override
    {
        // The print handler may be a lambda holding references to a finished test's locals, as in
        // ReportWindowsPrint, so it must not outlast the test.
        ReportPrinting::setHandler({});
        POTest::TearDown();
    }

    // An order of supplier 1 at location 2 with one line of item 1 (10 at 2.50) and one free
    // good; `backOrder` leaves 4 of the line on back order.
    qint64 order(const QString &number, const QString &status, int level = 0,
                 bool backOrder = false, const QDate &date = QDate(2026, 3, 2))
    {
        // The generated RecordNumber ties lines and free goods to the header, and callers use it
        // to reach the order in SQL. The number is bound twice, as n and n2, because it is used in
        // two places: order "A-U" gets the remark "REMARK A-U". Level 0 is stored as NULL, meaning
        // no level at all.
        const qint64 rec = conn().insertReturningKey(
            QStringLiteral("INSERT INTO tbInvPOHeader (PONumber, SupplierID, LocationID, "
                           "OrderDate, OrderStatus, POLevelID, TotalCost, Remarks, TermsID, isEP) "
                           "VALUES (:n, '1', '2', :d, :s, :l, 25, 'REMARK ' || :n2, 3, 0)"),
            {{QStringLiteral("n"), number},
             {QStringLiteral("n2"), number},
             {QStringLiteral("d"), QDateTime(date, QTime(8, 30))},
             {QStringLiteral("s"), status},
             {QStringLiteral("l"), level == 0 ? QVariant() : QVariant(level)}},
            QStringLiteral("RecordNumber"));
        // The line costs 10 x 2.5 = 25, the same as the header's total. With backOrder the line
        // has status "B", 6 received and 4 outstanding, whatever status the header was given;
        // without it the line takes the header's status and both figures are 0.
        conn().execute(
            QStringLiteral("INSERT INTO tbInvPODetails (RecordNumber, PONumber, ItemID, "
                           "OrderStatus, Quantity, Packing, UnitCost, TotalCost, NetAmount, "
                           "QuantityRecv, BackOrder, UnitOfMeasureID, Discount, AddDiscount, "
                           "WithVAT, Free) VALUES (:r, :n, '1', :s, 10, 1, 2.5, 25, 25, :q, :b, "
                           "1, 0, 0, 'N', 0)"),
            {{QStringLiteral("r"), rec},
             {QStringLiteral("n"), number},
             {QStringLiteral("s"), backOrder ? QStringLiteral("B") : status},
             {QStringLiteral("q"), backOrder ? 6 : 0},
             {QStringLiteral("b"), backOrder ? 4 : 0}});
        // Free goods point to the order by PORecordNumber, not RecordNumber as the lines do. SQL
        // that follows an order through its tables has to allow for this.
        conn().execute(QStringLiteral("INSERT INTO tbInvPOFree (PORecordNumber, PONumber, ItemID, "
                                      "Quantity, Amount) VALUES (:r, :n, '2', 1, 0)"),
                       {{QStringLiteral("r"), rec}, {QStringLiteral("n"), number}});
        return rec;
    }
    // Collects the order numbers of a list query and sorts them, so that a comparison says which
    // orders were selected and nothing about their sequence. An empty result gives an empty list.
    QStringList numbers(const Recordset &rs)
    {
        QStringList out;
        // Stepping through the rows moves the cursor, which the const argument does not allow, so
        // the walk is made on a copy.
        Recordset r = rs;
        for (r.MoveFirst(); !r.isEOF(); r.MoveNext())
            out << r.text(QStringLiteral("P.O. #"));
        out.sort();
        return out;
    }
    // The counterpart of numbers() for the window: it reads what the grid shows, with the order
    // number in column 4, and sorts it in the same way.
    QStringList listed(frmPOHeader &w)
    {
        QStringList out;
        for (int i = 0; i < w.grdPOList->topLevelItemCount(); ++i)
            out << w.grdPOList->topLevelItem(i)->text(4);
        out.sort();
        return out;
    }
    // Returns the registry's window, shown. Callers close it but do not delete it.
    // WindowViewsAndReloads relies on the list being loaded by the time this returns.
    frmPOHeader &openRegister()
    {
        auto *w =
            qobject_cast<frmPOHeader *>(WindowRegistry::instance(QStringLiteral("frmPOHeader")));
        w->show();
        return *w;
    }
    // Makes the row with this number the current one, on which the window's commands act. A number
    // that is not listed leaves the current row as it was, so the list must show the order first
    // or the next command acts on another one.
    void select(frmPOHeader &w, const QString &number)
    {
        for (int i = 0; i < w.grdPOList->topLevelItemCount(); ++i)
            if (w.grdPOList->topLevelItem(i)->text(4) == number)
                w.grdPOList->setCurrentItem(w.grdPOList->topLevelItem(i));
    }
    // A second workstation on the same database.
    std::unique_ptr<Connection> other() { return Connection::open(db.setting()); }
    // Reads the status from the table and not from the grid, which may still show an older one.
    QString status(qint64 rec)
    {
        return value(
                   QStringLiteral("SELECT OrderStatus FROM tbInvPOHeader WHERE RecordNumber = :r"),
                   {{QStringLiteral("r"), rec}})
            .toString();
    }
};

// Which orders each list procedure selects: open views, searches (an order number holding the
// text anywhere, as "00001" finds "2026-00001"), the level boxes and the re-order view.
TEST_F(Register, ViewsSelectTheirOrders)
{
    // The letter after the dash is the order's status. Levels 1, 2 and 3 match the isPO, isJO and
    // isAPR values set below, and the orders without a level must show whichever boxes are ticked.
    // A-X alone has level 2, so it alone goes when isJO is cleared.
    order(QStringLiteral("A-U"), QStringLiteral("U"), 1);
    order(QStringLiteral("A-X"), QStringLiteral("X"), 2);
    order(QStringLiteral("B-B"), QStringLiteral("B"), 0, true);
    order(QStringLiteral("B-P"), QStringLiteral("P"));
    order(QStringLiteral("C-C"), QStringLiteral("C"), 3);
    order(QStringLiteral("C-K"), QStringLiteral("K"));
    POListFilter all;
    // A field holds its box's level as text, and an empty field stands for an unticked box, as the
    // noJO case uses it.
    all.isPO = QStringLiteral("1");
    all.isJO = QStringLiteral("2");
    all.isAPR = QStringLiteral("3");
    all.isCons = QStringLiteral("4");
    // View 5 searches whatever the status, view 6 only open orders, which are those with U, X or
    // C. So "b-" finds B-B and B-P in view 5, in spite of the lower case, and nothing in view 6.
    // Type 1 compares the text with supplier names; "LUZON" belongs to the one supplier all six
    // orders share.
    struct Case {
        const char *name;
        int view;
        QString search;
        int type;
        bool noJO;
        QStringList expected;
    } cases[] = {
        {"all", 1, {}, 0, false, {"A-U", "A-X", "B-B", "B-P", "C-C", "C-K"}},
        {"open (7)", 7, {}, 0, false, {"A-U", "A-X", "C-C"}},
        {"open (2)", 2, {}, 0, false, {"A-U", "A-X", "C-C"}},
        {"re-order", 3, {}, 0, false, {"B-B"}},
        {"search number", 5, "b-", 0, false, {"B-B", "B-P"}},
        {"search inside number", 5, "-p", 0, false, {"B-P"}},
        {"search open", 6, "b-", 0, false, {}},
        {"search supplier", 5, "LUZON", 1, false, {"A-U", "A-X", "B-B", "B-P", "C-C", "C-K"}},
        {"JO unticked", 1, {}, 0, true, {"A-U", "B-B", "B-P", "C-C", "C-K"}},
    };
    for (const Case &c : cases) {
        POListFilter f = all;
        f.PONumber = c.search;
        f.SearchType = c.type;
        if (c.noJO)
            f.isJO.clear();
        EXPECT_EQ(numbers(listPOHeader(conn(), c.view, f)), c.expected) << c.name;
    }
    // The re-order view's rows read "R", so that editing one makes the re-order.
    const Recordset re = listPOHeader(conn(), 3, all);
    EXPECT_EQ(re.text(QStringLiteral("OrderStatus")), QStringLiteral("R"));
    // An item name finds the orders that hold it.
    const QString itemName =
        value(QStringLiteral("SELECT ItemName FROM tbInvMaster WHERE ItemID = '1'")).toString();
    POListFilter byItem = all;
    // PONumber carries the start of an item name here, as one search field serves both. Each of
    // the six orders has a single line of item 1, so six rows are due, one for an order.
    byItem.PONumber = itemName.left(5);
    EXPECT_EQ(numbers(listPOHeader(conn(), 5, byItem)).size(), 6);
}

// The register's searches by an item's or a supplier's name find it whether the typed text or
// the stored name holds an apostrophe: order A-U holds item 1 of supplier 1, B-U item 2 of
// supplier 2, and each has its purchase request.
TEST_F(Register, NameSearchesTakeApostrophesAside)
{
    using namespace apostrophenames;
    const auto run = [this](const char *sql, const Params &p) {
        conn().execute(QLatin1String(sql), p);
    };
    // order() writes supplier 1 and item 1, so the second order is moved to supplier 2 and item 2
    // afterwards. Both orders keep item 2 as a free good, which the expectations leave aside: an
    // order counts as holding the item on its line.
    const qint64 second = order(QStringLiteral("B-U"), QStringLiteral("U"));
    run("UPDATE tbInvPOHeader SET SupplierID = '2' WHERE RecordNumber = :r", {{"r", second}});
    run("UPDATE tbInvPODetails SET ItemID = '2' WHERE RecordNumber = :r", {{"r", second}});
    order(QStringLiteral("A-U"), QStringLiteral("U"));
    for (const char *id : {"1", "2"}) {
        // The item and the supplier with the same id get the same name, so that one table of cases
        // serves the searches by item, by supplier and by request.
        const QString name = QLatin1String(id) == QLatin1String("1") ? kWith : kWithout;
        run("UPDATE tbInvMaster SET ItemName = :n WHERE ItemID = :i", {{"n", name}, {"i", id}});
        run("UPDATE tbInvSupplier SET SupplierName = :n WHERE SupplierID = :i",
            {{"n", name}, {"i", id}});
        // Gives 701 and 702. The number is chosen here and not generated, because header and
        // details must carry the same one.
        const qint64 riv = 700 + QByteArray(id).toInt();
        run("INSERT INTO tbInvRIVHeader (RecordNumber, RIVNumber, RIVDate, LocationID) VALUES "
            "(:r, :n, :d, '2')",
            {{"r", riv},
             {"n", QStringLiteral("PR-") + QLatin1String(id)},
             {"d", QDateTime(QDate(2026, 3, 1), QTime(10, 0))}});
        run("INSERT INTO tbInvRIVDetails (RecordNumber, ItemID, Qty, UnitCost) VALUES "
            "(:r, :i, 10, 12.5)",
            {{"r", riv}, {"i", id}});
    }
    POListFilter all;
    all.isPO = QStringLiteral("1");
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.typed);
        // The case says which of the two names the typed text finds: the name with the apostrophe
        // stands for A-U and PR-1, the other for B-U and PR-2. If it finds neither, both lists
        // stay empty and the searches must return no rows.
        QStringList orders, requests;
        if (c.findsWith)
            orders << QStringLiteral("A-U"), requests << QStringLiteral("PR-1");
        if (c.findsWithout)
            orders << QStringLiteral("B-U"), requests << QStringLiteral("PR-2");
        POListFilter f = all;
        f.PONumber = QLatin1String(c.typed);
        EXPECT_EQ(numbers(listPOHeader(conn(), 5, f)), orders) << "by item";
        f.SearchType = 1;
        EXPECT_EQ(numbers(listPOHeader(conn(), 5, f)), orders) << "by supplier";
        EXPECT_EQ(numbers(listPOSearch(conn(), QLatin1String(c.typed))), orders);
        // Unlike the order numbers, these are not sorted before the comparison, so the query
        // itself has to return PR-1 before PR-2.
        QStringList found;
        // Both ends of the range are 1 March while the requests are timed 10:00, so the end date
        // has to take in its whole day.
        for (Recordset rs = prQuery(conn(), QStringLiteral("2"), QDate(2026, 3, 1),
                                    QDate(2026, 3, 1), QLatin1String(c.typed));
             !rs.isEOF(); rs.MoveNext())
            found << rs.text(QStringLiteral("PR #"));
        EXPECT_EQ(found, requests);
    }
}

// The window's views: opening, the view boxes, Enter in the search box and the reload after a
// command, with the columns as shown.
TEST_F(Register, WindowViewsAndReloads)
{
    // Records the message texts. The check further down that the list is still empty proves that
    // no change of view raised a message.
    POReplies replies;
    order(QStringLiteral("A-U"), QStringLiteral("U"));
    order(QStringLiteral("B-B"), QStringLiteral("B"), 0, true);
    order(QStringLiteral("B-P"), QStringLiteral("P"));
    // Two edge values for the grid: an amount exactly halfway between two cents, and a remark of
    // 600 characters, of which the grid shows the first 500.
    conn().execute(QStringLiteral("UPDATE tbInvPOHeader SET TotalCost = 2.125, Remarks = :r "
                                  "WHERE PONumber = 'A-U'"),
                   {{QStringLiteral("r"), QString(600, QLatin1Char('R'))}});
    frmPOHeader &w = openRegister();
    // The window opens with this box ticked, which limits the list to open orders. Of the statuses
    // U, B and P only U is open.
    EXPECT_TRUE(w.chkClear->isChecked());
    EXPECT_EQ(listed(w), QStringList{QStringLiteral("A-U")});
    EXPECT_FALSE(w.cmdOptions[3]->isVisible());
    QTreeWidgetItem *row = w.grdPOList->topLevelItem(0);
    // 2.125 lies exactly between 2.12 and 2.13 and goes to the even digit. Rounding halves upwards
    // would show 2.13.
    EXPECT_EQ(row->text(6), QStringLiteral("2.12"));
    EXPECT_EQ(row->text(9).size(), 500);
    EXPECT_EQ(row->text(5), QStringLiteral("2026-03-02 08:30"));
    // The row keeps a word for its status in the user data of column 0, apart from the text shown.
    // Status "U" is kept as "unprocessed".
    EXPECT_EQ(row->data(0, Qt::UserRole).toString(), QStringLiteral("unprocessed"));

    // Refresh lets chkRePO win over chkClear, so with both ticked only the back order B-B is
    // listed. Enter goes by chkClear alone: in the last case chkRePO is ticked, yet an empty text
    // lists all three orders.
    struct Case {
        const char *name;
        bool clear;
        bool rePO;
        QString search;
        bool enter; // Enter in the search box, else the Refresh command
        QStringList expected;
    } cases[] = {
        {"refresh, all", false, false, {}, false, {"A-U", "B-B", "B-P"}},
        {"refresh, open", true, false, {}, false, {"A-U"}},
        {"refresh, re-order wins", true, true, {}, false, {"B-B"}},
        {"enter, search all", false, false, "B-", true, {"B-B", "B-P"}},
        {"enter, search open", true, false, "A-", true, {"A-U"}},
        {"enter, empty, all", false, true, {}, true, {"A-U", "B-B", "B-P"}},
    };
    for (const Case &c : cases) {
        // The boxes are set before the text, so that nothing a box does to the search field can
        // wipe the text of the case.
        w.chkClear->setChecked(c.clear);
        w.chkRePO->setChecked(c.rePO);
        w.txtSearchPO->setText(c.search);
        if (c.enter)
            Q_EMIT w.txtSearchPO->returnPressed();
        else
            w.cmdOptions_Click(5);
        EXPECT_EQ(listed(w), c.expected) << c.name;
    }
    // A view box empties the search box first.
    w.txtSearchPO->setText(QStringLiteral("ZZZ"));
    w.chkRePO->setChecked(false);
    // The last case left chkClear unticked, so this click ticks it and the list narrows to the
    // open order. If "ZZZ" were still searched for, the list would be empty.
    w.chkClear->click();
    EXPECT_TRUE(w.txtSearchPO->text().isEmpty());
    EXPECT_EQ(listed(w), QStringList{QStringLiteral("A-U")});
    EXPECT_TRUE(replies.texts.isEmpty()) << replies.texts.join(u'|').toStdString();
    w.resize(1100, 600);
    w.cmdOptions_Click(5);
    snapshot(w, QStringLiteral("frmPOHeader"));
    // Sorting: the first click descends, the next ascends; "Total Cost" does not sort.
    w.grdPOList_ColumnClick(3);
    EXPECT_EQ(w.sortIcon(3), QStringLiteral("desc"));
    w.grdPOList_ColumnClick(3);
    EXPECT_EQ(w.sortIcon(3), QStringLiteral("asc"));
    w.grdPOList_ColumnClick(6);
    EXPECT_TRUE(w.sortIcon(6).isEmpty());
    // Multiple printing shows a check box on every row and unticks them all.
    w.cmdPrintMultiple_Click();
    EXPECT_EQ(w.cmdPrintMultiple->text(), QStringLiteral("Disable Multiple PO Printing"));
    // Unchecked is also what a row without a box answers, so this line proves that nothing is
    // ticked, not that a box is drawn.
    EXPECT_EQ(w.grdPOList->topLevelItem(0)->checkState(0), Qt::Unchecked);
    w.close();
}

// Double-click and Enter on the list open an order only when the user may edit: they act as
// the Edit button, which the edit right disables.
TEST_F(Register, DoubleClickAndEnterHonourTheEditRight)
{
    POReplies replies;
    order(QStringLiteral("A-U"), QStringLiteral("U"));
    QStringList opened;
    // Takes the place of running the dialog: it notes the dialog's name and answers Rejected at
    // once. The size of the list is then the number of times an order was opened, and nothing gets
    // edited.
    ModalRunner::setHandler([&](QDialog &dlg) {
        opened << dlg.objectName();
        return int(QDialog::Rejected);
    });
    // The hospital settings and the rights are shared by the process, so both are kept here and
    // put back at the end. With IsPOAllRights on, isPOEdit decides whether the Edit button is
    // enabled.
    const bool allRights = hospital().IsPOAllRights;
    const UserRights held = rights();
    hospital().IsPOAllRights = true;
    for (const bool mayEdit : {false, true}) {
        SCOPED_TRACE(mayEdit);
        // Set before the window is fetched and refreshed, so that the button is judged after the
        // window has had the chance to read the new right.
        rights().isPOEdit = mayEdit;
        opened.clear();
        frmPOHeader &w = openRegister();
        w.cmdOptions_Click(5);
        select(w, QStringLiteral("A-U"));
        EXPECT_EQ(w.cmdOptions[1]->isEnabled(), mayEdit);
        // The signal is emitted and the key event sent straight to the grid, without a mouse or
        // window focus. Each way opens the order once, hence 2 dialogs with the right and 0
        // without it.
        Q_EMIT w.grdPOList->itemDoubleClicked(w.grdPOList->currentItem(), 1);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w.grdPOList, &enter);
        EXPECT_EQ(opened.size(), mayEdit ? 2 : 0) << opened.join(u',').toStdString();
        w.close();
    }
    hospital().IsPOAllRights = allRights;
    rights() = held;
}

// Each command on each status, with its exact message, and with the status changed on another
// workstation after the list was loaded.
TEST_F(Register, LifecycleCommandsReadTheStatusAgain)
{
    setSwitch("219", true);
    POReplies replies;
    // Each order has its part: A-U is edited and finally deleted, B-B is closed, A-X cannot be
    // edited, A-S is completed behind the window's back, and A-T stays "U" although a receiving
    // report names it.
    const qint64 u = order(QStringLiteral("A-U"), QStringLiteral("U"));
    const qint64 b = order(QStringLiteral("B-B"), QStringLiteral("B"), 0, true);
    const qint64 x = order(QStringLiteral("A-X"), QStringLiteral("X"));
    const qint64 stale = order(QStringLiteral("A-S"), QStringLiteral("U"));
    const qint64 taken = order(QStringLiteral("A-T"), QStringLiteral("U"));
    // Only this row tells that A-T has been taken up, as its own status is left at "U". Delete
    // therefore cannot go by the status alone.
    conn().execute(QStringLiteral("INSERT INTO tbInvRRHeader (RecordNumber, SummaryCode, "
                                  "PORecordNumber, PONumber) VALUES (900, 'PU', :r, 'A-T')"),
                   {{QStringLiteral("r"), taken}});
    QStringList opened;
    ModalRunner::setHandler([&](QDialog &dlg) {
        opened << dlg.objectName();
        return int(QDialog::Rejected);
    });
    frmPOHeader &w = openRegister();
    // With the box ticked only open orders are listed, and select() would not find B-B. Unticking
    // it and refreshing brings in the other statuses.
    w.chkClear->setChecked(false);
    w.cmdOptions_Click(5);
    // Empties the recorded messages before pressing the command, so that the checks after it see
    // that command's messages and no earlier ones. The commands used are 1 for edit, 4 for delete
    // and 7 for close; 5 refreshes the list and is called directly.
    auto run = [&](const QString &number, int command) {
        replies.texts.clear();
        replies.titles.clear();
        select(w, number);
        w.cmdOptions_Click(command);
    };
    // This text and the next end in a blank, which belongs to the message because the comparisons
    // are exact.
    const QString complete =
        QStringLiteral("Purchase Orders with Complete status cannot be edited. ");
    const QString backorder = QStringLiteral("Purchase Orders with Backorder cannot be edited. ");
    const QString unposted = QStringLiteral("Editing the Purchase Order is not allowed because the "
                                            "RR for this PO has not yet been posted.");
    const QString refused =
        QStringLiteral("P.O. can not be cancelled because it has been processed.");
    const QString changed = QStringLiteral("This purchase order was changed on another "
                                           "workstation. Refreshing List...");

    run(QStringLiteral("B-B"), 1);
    EXPECT_EQ(replies.texts, QStringList{backorder});
    run(QStringLiteral("A-X"), 1);
    EXPECT_EQ(replies.texts, QStringList{unposted});
    run(QStringLiteral("A-U"), 1);
    EXPECT_TRUE(replies.texts.isEmpty());
    EXPECT_EQ(opened, QStringList{QStringLiteral("frmPODetails")});
    // "E" is left in this field when the details window is opened to edit an order.
    EXPECT_EQ(w.txtidentifier->text(), QStringLiteral("E"));
    // Another workstation completes the order the list still shows unprocessed.
    other()->execute(QStringLiteral("UPDATE tbInvPOHeader SET OrderStatus = 'P' WHERE "
                                    "RecordNumber = :r"),
                     {{QStringLiteral("r"), stale}});
    // The grid still says "U", so the refusal can only come from reading the table again. The
    // count of opened dialogs stays at 1, the one from A-U.
    run(QStringLiteral("A-S"), 1);
    EXPECT_EQ(replies.texts, QStringList{complete});
    EXPECT_EQ(opened.size(), 1);

    // Delete: confirmed first, then refused on any status but "U".
    run(QStringLiteral("B-B"), 4);
    EXPECT_EQ(replies.texts, (QStringList{QStringLiteral("Are you sure you want to delete this "
                                                         "record?"),
                                          refused}));
    EXPECT_EQ(replies.titles.last(), QStringLiteral("MESSAGE"));
    // Listed "U" but held by a receiving report on another workstation: refused, nothing gone.
    other()->execute(QStringLiteral("UPDATE tbInvPOHeader SET OrderStatus = 'X' WHERE "
                                    "RecordNumber = :r"),
                     {{QStringLiteral("r"), u}});
    run(QStringLiteral("A-U"), 4);
    EXPECT_EQ(replies.texts.last(), refused);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvPODetails WHERE RecordNumber = :r"),
                    {{QStringLiteral("r"), u}}),
              1);
    // A-T reads "U" in the grid and in the table, so here it is the receiving report that stops
    // the deletion. The order keeps its status.
    run(QStringLiteral("A-T"), 4);
    EXPECT_EQ(replies.texts.last(), refused);
    EXPECT_EQ(status(taken), QStringLiteral("U"));
    // An unprocessed order goes with its lines and free goods.
    other()->execute(QStringLiteral("UPDATE tbInvPOHeader SET OrderStatus = 'U' WHERE "
                                    "RecordNumber = :r"),
                     {{QStringLiteral("r"), u}});
    w.cmdOptions_Click(5);
    run(QStringLiteral("A-U"), 4);
    // Each entry is a table with the column that names the order, and the loop adds " = :r" to it.
    // The free goods need a column of their own, PORecordNumber. A table left out here could keep
    // orphaned rows unnoticed.
    for (const char *table : {"tbInvPOHeader WHERE RecordNumber",
                              "tbInvPODetails WHERE "
                              "RecordNumber",
                              "tbInvPOFree WHERE PORecordNumber"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table) +
                            QStringLiteral(" = :r"),
                        {{QStringLiteral("r"), u}}),
                  0)
            << table;
    EXPECT_FALSE(listed(w).contains(QStringLiteral("A-U")));

    // Close: only "B", asked before it writes, the print question after.
    run(QStringLiteral("A-X"), 7);
    EXPECT_TRUE(replies.texts.isEmpty());
    // Says yes to everything but the print question, so the order is closed and no form is
    // printed.
    replies.ask = [](const QString &text) { return !text.contains(QStringLiteral("print")); };
    run(QStringLiteral("B-B"), 7);
    EXPECT_EQ(replies.texts, (QStringList{QStringLiteral("Are you sure you want to close this PO?"),
                                          QStringLiteral("Do you want to print the Closed PO "
                                                         "Form?")}));
    // A closed order ends with status "P", like a completed one. What sets it apart is killUserID,
    // which receives the employee code of whoever closed it.
    EXPECT_EQ(status(b), QStringLiteral("P"));
    EXPECT_EQ(value(QStringLiteral("SELECT killUserID FROM tbInvPOHeader WHERE RecordNumber = :r"),
                    {{QStringLiteral("r"), b}})
                  .toString(),
              session().employeeCode());
    // A "B" order another workstation closed meanwhile is not closed again.
    const qint64 b2 = order(QStringLiteral("B-2"), QStringLiteral("B"), 0, true);
    // The refresh must come before the other workstation's change, so that the grid holds B-2 as
    // "B" while the table already says "K".
    w.cmdOptions_Click(5);
    other()->execute(QStringLiteral("UPDATE tbInvPOHeader SET OrderStatus = 'K', killUserID = "
                                    "'OTHER' WHERE RecordNumber = :r"),
                     {{QStringLiteral("r"), b2}});
    run(QStringLiteral("B-2"), 7);
    // Only the last message is compared, as other messages may come before this one. The "K"
    // written by the other workstation has to survive.
    EXPECT_EQ(replies.texts.last(), changed);
    EXPECT_EQ(status(b2), QStringLiteral("K"));
    Q_UNUSED(x);
    w.close();
}

// The hidden posting: built, never shown, one transaction that reads the posted flag again.
TEST_F(Register, HiddenPostReadsThePostedFlagAgain)
{
    POReplies replies;
    const qint64 rec = order(QStringLiteral("A-U"), QStringLiteral("U"));
    // The line starts with the order number "NEW" and a link to request order RO-1. Posting has to
    // put the header's number, A-U, on the line and take the request from "A" to "P"; both are
    // checked below.
    conn().execute(QStringLiteral("UPDATE tbInvPODetails SET PONumber = 'NEW', RONumber = 'RO-1' "
                                  "WHERE RecordNumber = :r"),
                   {{QStringLiteral("r"), rec}});
    conn().execute(QStringLiteral("INSERT INTO tbInvRequestOrder (DocumentNumber, ItemID, status) "
                                  "VALUES ('RO-1', '1', 'A')"));
    frmPOHeader &w = openRegister();
    select(w, QStringLiteral("A-U"));
    // The first attempt is answered with no, which must leave isPosted unset.
    replies.ask = [](const QString &) { return false; };
    w.cmdOptions_Click(3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvPOHeader WHERE isPosted = 1")), 0);
    // An empty function goes back to the default reply, which lets the posting through.
    replies.ask = {};
    w.cmdOptions_Click(3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvPOHeader WHERE isPosted = 1")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT status FROM tbInvRequestOrder")).toString(),
              QStringLiteral("P"));
    EXPECT_EQ(value(QStringLiteral("SELECT PONumber FROM tbInvPODetails")).toString(),
              QStringLiteral("A-U"));
    // Posts the same record over a second connection, as another workstation would. The flag is
    // already set in the table, so the answer is AlreadyPosted and not a second posting.
    EXPECT_EQ(postPO(*other(), rec), POCommandOutcome::AlreadyPosted);
    replies.texts.clear();
    select(w, QStringLiteral("A-U"));
    // The command is called directly because its button stays hidden, as the check below confirms.
    // The order is selected again first, since posting may have changed the current row.
    w.cmdOptions_Click(3);
    EXPECT_EQ(replies.texts, QStringList{QStringLiteral("PO already posted.")});
    EXPECT_FALSE(w.cmdOptions[3]->isVisible());
    w.close();
}

// The orders no receiving report has taken up; the window only shows them.
TEST_F(Register, OrdersWithoutReceiving)
{
    // Fetches and shows the window. It is used twice, once with no orders and once with four, to
    // see the button follow the content of the list.
    auto open = [] {
        auto *w =
            qobject_cast<frmPOTrash *>(WindowRegistry::instance(QStringLiteral("frmPOTrash")));
        w->show();
        return w;
    };
    frmPOTrash *w = open();
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    w->close();
    order(QStringLiteral("A-1"), QStringLiteral("U"));
    order(QStringLiteral("A-2"), QStringLiteral("B"), 0, true);
    order(QStringLiteral("A-3"), QStringLiteral("C"));
    // A-4 is the order that a receiving report has taken up, by way of the row inserted next.
    const qint64 taken = order(QStringLiteral("A-4"), QStringLiteral("X"));
    conn().execute(QStringLiteral("INSERT INTO tbInvRRHeader (RecordNumber, SummaryCode, "
                                  "PORecordNumber) VALUES (901, 'PU', :r)"),
                   {{QStringLiteral("r"), taken}});
    w = open();
    EXPECT_TRUE(w->cmdDelete->isEnabled());
    // Rows() counts the heading, so 3 means two orders, A-1 and A-2. A-4 is missing because of its
    // report, and A-3 is missing too: it has no report, but its status is "C". The assertion
    // guards the reads of rows 1 and 2.
    ASSERT_EQ(w->grdPOLists->Rows(), 3);
    EXPECT_EQ(w->grdPOLists->TextMatrix(1, 3), QStringLiteral("A-1"));
    EXPECT_EQ(w->grdPOLists->TextMatrix(2, 3), QStringLiteral("A-2"));
    // Column 0 is in the grid with a width of 0, so the visible columns start at 1.
    EXPECT_EQ(w->grdPOLists->ColWidth(0), 0);
    EXPECT_EQ(w->grdPOLists->TextMatrix(0, 2), QStringLiteral("Supplier"));
    EXPECT_EQ(w->grdPOLists->TextMatrix(0, 5), QStringLiteral("Remarks"));
    snapshot(*w, QStringLiteral("frmPOTrash"));
    w->cmdDelete->click();
    // The button was enabled and clicked, yet all four orders must still be there.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvPOHeader")), 4);
    w->close();
}

// The single-order picker: order mode hands back the order and its first line; Close hands
// back nothing.
TEST_F(Register, SingleOrderPicker)
{
    const qint64 rec = order(QStringLiteral("A-U"), QStringLiteral("U"));
    order(QStringLiteral("A-P"), QStringLiteral("P"));
    auto *picker = qobject_cast<frmListPO *>(WindowRegistry::instance(QStringLiteral("frmListPO")));
    bool choose = true;
    // Acts as the user while the dialog is up: it checks the headings, then presses OK or Close.
    // It refers to choose and picker themselves, so changing them between runs changes what it
    // does.
    ModalRunner::setHandler([&](QDialog &dlg) {
        dlg.show();
        snapshot(dlg, QStringLiteral("frmListPO"));
        // The headings as written, on a server that folds unquoted names too.
        QStringList headings;
        for (int c = 0; c < picker->flexMSHList->Cols(); ++c)
            headings << picker->flexMSHList->TextMatrix(0, c);
        EXPECT_EQ(headings.join(QLatin1Char('|')),
                  QStringLiteral("P.O. #|P.O. Date|Total|R.I.V #|R.I.V Date|RecordNumber|"
                                 "Invoice #|Remarks"));
        if (choose)
            picker->cmdOK_Click();
        else
            picker->cmdCancel->click();
        return dlg.result();
    });
    // The picker is told what to list before it runs: the supplier and location that order()
    // writes, and AllItems false for order mode.
    picker->SupplierID = QStringLiteral("1");
    picker->LocationID = QStringLiteral("2");
    picker->AllItems = false;
    ModalRunner::exec(*picker);
    // The results are read after the dialog has closed, from the window the registry hands out by
    // then, so the checks do not depend on the old pointer.
    picker = qobject_cast<frmListPO *>(WindowRegistry::instance(QStringLiteral("frmListPO")));
    EXPECT_EQ(picker->InvoiceNumber, QStringLiteral("A-U"));
    EXPECT_EQ(picker->RecordNumber, double(rec));
    EXPECT_EQ(picker->ItemID, QStringLiteral("1"));
    EXPECT_EQ(picker->Packing, 1);
    // The database numbers the line itself, so the test can only ask for a positive value.
    EXPECT_GT(picker->SequenceNumber, 0);
    // The earlier pick left values in the result fields. Closing the second run must empty them,
    // or the caller would take the old order for a new choice. AllItems is input and stays as set.
    choose = false;
    picker->AllItems = true;
    ModalRunner::exec(*picker);
    picker = qobject_cast<frmListPO *>(WindowRegistry::instance(QStringLiteral("frmListPO")));
    EXPECT_TRUE(picker->InvoiceNumber.isEmpty());
    EXPECT_EQ(picker->RecordNumber, 0);
    EXPECT_TRUE(picker->ItemID.isEmpty());
    EXPECT_TRUE(picker->AllItems);
    // The search text is bound, apostrophes and all.
    EXPECT_EQ(POExists(conn(), QStringLiteral("a-u")), QStringLiteral("A-U"));
    // No order has this number, so the typed text itself comes back. "a-u" above was found and
    // came back as stored, "A-U".
    EXPECT_EQ(POExists(conn(), QStringLiteral("O'BRIEN")), QStringLiteral("O'BRIEN"));
    EXPECT_EQ(listPOSearch(conn(), QStringLiteral("O'B")).RecordCount(), 0);
    // Any part of an order number finds it.
    EXPECT_EQ(listPOSearch(conn(), QStringLiteral("-u")).RecordCount(), 1);
}

// The multi-order picker's hand-over: ticked lines in grid order, the unit cost from amount and
// quantity (0 for a quantity of 0); Close and an order without lines hand over nothing.
TEST_F(Register, MultiOrderPickerHandsOverTickedLines)
{
    // A-U gets a second line that differs from the first in every figure checked later. Its amount
    // is 4 x 25 = 100, and the net is 100 - 10 - 5 = 85. Applying the discounts one upon the other
    // as percentages would give 85.5.
    const qint64 rec = order(QStringLiteral("A-U"), QStringLiteral("U"));
    conn().execute(QStringLiteral("INSERT INTO tbInvPODetails (RecordNumber, PONumber, ItemID, "
                                  "OrderStatus, Quantity, Packing, UnitCost, Discount, "
                                  "AddDiscount, Free, WithVAT) VALUES (:r, 'A-U', '2', 'U', 4, 10, "
                                  "25, 10, 5, 1, 'Y')"),
                   {{QStringLiteral("r"), rec}});
    ForPOItems().clear();
    // An entry from an earlier pick. The count of 1 after the next pick shows that OK replaces the
    // list and does not add to it.
    ForPOItems().Add(QStringLiteral("OLD"), QStringLiteral("9"), 1, 1, QStringLiteral("X"), 1, 0, 0,
                     0, 0, 0, 0, QString(), 0, 0);
    // One handler serves the whole test and runs whatever script holds at that moment. The script
    // has to be set before open(), and it must end the dialog itself.
    std::function<void(frmListMultiPO &)> script;
    ModalRunner::setHandler([&](QDialog &dlg) {
        dlg.show();
        script(static_cast<frmListMultiPO &>(dlg));
        return dlg.result();
    });
    // Runs the picker for the orders of supplier 1 at location 2 and returns the window as it
    // stands after closing, with its results.
    auto open = [&]() -> frmListMultiPO & {
        auto *p = qobject_cast<frmListMultiPO *>(
            WindowRegistry::instance(QStringLiteral("frmListMultiPO")));
        p->SupplierID = QStringLiteral("1");
        p->LocationID = QStringLiteral("2");
        ModalRunner::exec(*p);
        return *qobject_cast<frmListMultiPO *>(
            WindowRegistry::instance(QStringLiteral("frmListMultiPO")));
    };
    // Untick the first line, keep the second.
    script = [](frmListMultiPO &p) {
        snapshot(p, QStringLiteral("frmListMultiPO"));
        // The heading and two lines. ASSERT macros leave the function with a plain return, so they
        // fit in this lambda only because it returns nothing.
        ASSERT_EQ(p.flexMSHDetails->Rows(), 3);
        // A double-click acts on the current cell, so row and column are set first. The lines
        // start ticked, and this one in column 0 takes the tick off the first.
        p.flexMSHDetails->setRow(1);
        p.flexMSHDetails->setCol(0);
        p.flexMSHDetails_DblClick();
        p.cmdOK_Click();
    };
    frmListMultiPO &picked = open();
    EXPECT_TRUE(picked.TheresEntry);
    EXPECT_EQ(picked.InvoiceNumber, QStringLiteral("A-U"));
    EXPECT_EQ(picked.RecordNumber, double(rec));
    // One entry: the second line. The unticked line and "OLD" are both gone.
    ASSERT_EQ(ForPOItems().Count(), 1);
    const forPO &line = ForPOItems().Item(1);
    EXPECT_EQ(line.ItemID, QStringLiteral("2"));
    EXPECT_EQ(line.POQty, 4);
    EXPECT_EQ(line.TotalCost, 100);
    EXPECT_EQ(line.UnitCost, 25);
    EXPECT_EQ(line.Packing, 10);
    EXPECT_EQ(line.Discount, 10);
    EXPECT_EQ(line.addDiscount, 5);
    // Deal1 takes the line's quantity and Deal2 its Free figure, 4 and 1 here. The "Y" in WithVAT
    // arrives as the number 1.
    EXPECT_EQ(line.Deal1, 4);
    EXPECT_EQ(line.Deal2, 1);
    EXPECT_EQ(line.VatInclusive, 1);
    EXPECT_EQ(line.TotalNetCost, 85);
    EXPECT_EQ(line.PONumber, QStringLiteral("A-U"));
    // Close after a pick: nothing handed over, the list as the pick left it.
    script = [](frmListMultiPO &p) { p.cmdCancel->click(); };
    frmListMultiPO &closed = open();
    EXPECT_FALSE(closed.TheresEntry);
    EXPECT_TRUE(closed.InvoiceNumber.isEmpty());
    EXPECT_EQ(closed.RecordNumber, 0);
    EXPECT_EQ(ForPOItems().Count(), 1);
    // A zero quantity gives a unit cost of 0; a packing that is no number refuses the pick.
    script = [](frmListMultiPO &p) {
        // The quantity is changed in the grid alone, to reach the division of amount by quantity
        // with a divisor of 0. Both lines are ticked again in this run, hence two entries
        // afterwards.
        p.flexMSHDetails->setTextMatrix(1, frmListMultiPO::ColQty, QStringLiteral("0"));
        p.cmdOK_Click();
    };
    open();
    ASSERT_EQ(ForPOItems().Count(), 2);
    EXPECT_EQ(ForPOItems().Item(1).UnitCost, 0);
    POReplies replies;
    script = [](frmListMultiPO &p) {
        // The bad packing is in the second line, but the first must not be handed over either: one
        // message appears and the list keeps its two entries from before. OK leaves the dialog
        // open, so the script closes it.
        p.flexMSHDetails->setTextMatrix(2, frmListMultiPO::ColPacking, QStringLiteral("10 BX"));
        p.cmdOK_Click();
        p.cmdCancel->click();
    };
    EXPECT_FALSE(open().TheresEntry);
    EXPECT_EQ(replies.texts.size(), 1);
    EXPECT_EQ(ForPOItems().Count(), 2);
    // An order without lines to receive: Select does nothing.
    conn().execute(QStringLiteral("UPDATE tbInvPODetails SET QuantityRecv = Quantity"));
    script = [](frmListMultiPO &p) {
        EXPECT_TRUE(p.FrameProcessing->isVisible());
        // Ticks and unticks everything in a grid that has no lines. OK then does nothing, and
        // Close is what ends the dialog.
        p.chkCheckAll->click();
        p.chkCheckAll->click();
        p.cmdOK_Click();
        p.cmdCancel->click();
    };
    EXPECT_FALSE(open().TheresEntry);
    EXPECT_EQ(ForPOItems().Count(), 2);
}

// Both order pickers show an order line's amount in the workstation's form, and the
// multi-order picker hands over the figure it shows, not a reading of its text.
TEST_F(Register, PickersShowAndHandOverAmountsInTheWorkstationsForm)
{
    const qint64 rec = order(QStringLiteral("A-U"), QStringLiteral("U"));
    // With a quantity of 1 the amount and the unit cost are the same 34.38, so one figure serves
    // the grid text and both numbers handed over.
    conn().execute(QStringLiteral("UPDATE tbInvPODetails SET UnitCost = 34.38, TotalCost = 34.38, "
                                  "NetAmount = 34.38, Quantity = 1 WHERE RecordNumber = :r"),
                   {{QStringLiteral("r"), rec}});
    // A default-constructed QLocale copies the present default. The guard puts it back even when
    // an ASSERT leaves the test early, and it removes the handler, which refers to locals of this
    // test.
    const QLocale before;
    const auto restore = qScopeGuard([&] {
        QLocale::setDefault(before);
        ModalRunner::setHandler({});
    });
    const struct {
        const char *locale;
        const char *amount;
    } cases[] = {{"C", "34.38"}, {"de_DE", "34,38"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        // Set before the windows are fetched and filled, so that the amounts are written with this
        // locale's decimal separator.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        QString shown;
        auto *single =
            qobject_cast<frmListPO *>(WindowRegistry::instance(QStringLiteral("frmListPO")));
        ModalRunner::setHandler([&](QDialog &dlg) {
            dlg.show();
            auto &p = static_cast<frmListPO &>(dlg);
            // If the order list brought no line, shown stays empty and the comparison after the
            // run fails, where reading a missing row would crash.
            if (QTreeWidgetItem *line = p.flexMSHDetails->topLevelItem(0))
                shown = line->text(2);
            p.cmdCancel->click();
            return dlg.result();
        });
        single->SupplierID = QStringLiteral("1");
        single->LocationID = QStringLiteral("2");
        ModalRunner::exec(*single);
        EXPECT_EQ(shown, QLatin1String(c.amount));

        // Emptied so that the text from the first picker cannot pass for the second one's. The
        // picked-lines list is cleared for the same reason.
        shown.clear();
        ForPOItems().clear();
        auto *multi = qobject_cast<frmListMultiPO *>(
            WindowRegistry::instance(QStringLiteral("frmListMultiPO")));
        ModalRunner::setHandler([&](QDialog &dlg) {
            dlg.show();
            auto &p = static_cast<frmListMultiPO &>(dlg);
            shown = p.flexMSHDetails->TextMatrix(1, frmListMultiPO::ColAmount);
            p.cmdOK_Click();
            return dlg.result();
        });
        multi->SupplierID = QStringLiteral("1");
        multi->LocationID = QStringLiteral("2");
        ModalRunner::exec(*multi);
        EXPECT_EQ(shown, QLatin1String(c.amount));
        ASSERT_EQ(ForPOItems().Count(), 1);
        // Under de_DE the grid says "34,38", which a reading by C rules would not turn into 34.38.
        // The exact figure here shows that the number came from elsewhere than that text.
        EXPECT_DOUBLE_EQ(ForPOItems().Item(1).TotalCost, 34.38);
        EXPECT_DOUBLE_EQ(ForPOItems().Item(1).UnitCost, 34.38);
    }
}

// The picked-lines list: keys, positions and removal.
TEST(ForPOCollection, KeysAndPositions)
{
    // The figures rise from 3 to 11 so that swapped arguments show: 4 and 5 must arrive as Deal1
    // and Deal2, 6 and 7 as Discount and addDiscount. The thirteenth argument is the key. A and C
    // leave it empty and do not clash, so an empty key means none.
    clsForPOCollection c;
    c.Add(QStringLiteral("A"), QStringLiteral("1"), 1, 2, QStringLiteral("P"), 3, 4, 5, 6, 7, 8, 9,
          QString(), 10, 11);
    c.Add(QStringLiteral("B"), QStringLiteral("2"), 1, 2, QStringLiteral("P"), 3, 4, 5, 6, 7, 8, 9,
          QStringLiteral("K"), 10, 11);
    c.Add(QStringLiteral("C"), QStringLiteral("3"), 1, 2, QStringLiteral("P"), 3, 4, 5, 6, 7, 8, 9,
          QString(), 10, 11);
    // The entry was added under "K", so keys are compared without regard to case.
    EXPECT_EQ(c.Item(QStringLiteral("k")).ItemName, QStringLiteral("B"));
    // A key already in use is refused with an exception, and the count of 3 below shows that the
    // refused entry was not added.
    EXPECT_THROW(
        c.Add(QStringLiteral("D"), {}, 0, 0, {}, 0, 0, 0, 0, 0, 0, 0, QStringLiteral("K"), 0, 0),
        AppError);
    EXPECT_EQ(c.Count(), 3);
    const forPO &first = c.Item(1);
    EXPECT_EQ(first.Discount, 6);
    EXPECT_EQ(first.addDiscount, 7);
    EXPECT_EQ(first.Deal1, 4);
    EXPECT_EQ(first.Deal2, 5);
    // Positions start at 1 and close up after a removal: B moves from 2 to 1 and C from 3 to 2,
    // which makes 3 out of range. The reference first named the removed entry and must not be used
    // from here on.
    c.Remove(1);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.Item(1).ItemName, QStringLiteral("B"));
    EXPECT_THROW(c.Item(3), AppError);
    EXPECT_THROW(c.Item(0), AppError);
}

// The order object: loads by number and location, all lines at the order's own location, and
// writes back in one transaction.
TEST_F(Register, PurchaseOrderObject)
{
    const qint64 rec = order(QStringLiteral("2026-00001"), QStringLiteral("U"));
    // A line with another order number and an item the location does not stock. Only RecordNumber
    // ties it to the order, so loading lines by number, or through the stock, would miss it.
    conn().execute(QStringLiteral("INSERT INTO tbInvPODetails (RecordNumber, PONumber, ItemID, "
                                  "Quantity) VALUES (:r, 'NEW', 'NOT-STOCKED', 3)"),
                   {{QStringLiteral("r"), rec}});
    clsPurchaseOrder po;
    // The object works on the connection it is given, so this comes before the first load.
    po.setActiveConnection(&conn());
    EXPECT_FALSE(po.LoadPurchaseOrder(QString(), QStringLiteral("2")));
    EXPECT_FALSE(po.LoadPurchaseOrder(QStringLiteral("2026-00001"), QStringLiteral("9")));
    // Both loads above failed, one for an empty number and one for a location the order does not
    // belong to. "U" is therefore what the object holds without a loaded order.
    EXPECT_EQ(po.OrderStatus, QStringLiteral("U"));
    EXPECT_TRUE(po.LoadPurchaseOrder(QStringLiteral("2026-00001"), QStringLiteral("2")));
    EXPECT_EQ(po.RecordNumber, double(rec));
    EXPECT_EQ(po.TotalAmount, 25);
    EXPECT_EQ(po.Notes, QStringLiteral("REMARK 2026-00001"));
    EXPECT_EQ(po.Supplier().SupplierID, QStringLiteral("1"));
    EXPECT_EQ(po.Location().Code, QStringLiteral("2"));
    EXPECT_EQ(po.Terms().Code, 3);
    // Every line, the one whose item the location does not stock too.
    ASSERT_EQ(po.Orders().Count(), 2);
    EXPECT_EQ(po.Orders().Item(2).Item().ItemID, QStringLiteral("NOT-STOCKED"));
    EXPECT_EQ(po.Orders().Item(1).UnitCost, 2.5);
    po.Notes = QStringLiteral("O'BRIEN");
    // One change in the header and one in a line, saved by a single Update(). The apostrophe in
    // the note checks that the text reaches the table unharmed.
    po.Orders().Item(1).QtyReceived = 4;
    EXPECT_TRUE(po.Update());
    EXPECT_EQ(value(QStringLiteral("SELECT Remarks FROM tbInvPOHeader")).toString(),
              QStringLiteral("O'BRIEN"));
    EXPECT_EQ(value(QStringLiteral("SELECT QuantityRecv FROM tbInvPODetails WHERE ItemID = '1'"))
                  .toDouble(),
              4);
}

// The requisition query's colours, and the columns the procedure gives them from.
TEST_F(Register, RequisitionQueryColours)
{
    const qint64 none = -1;
    // The colours have red in the lowest byte and blue in the highest. 0xFFFF00 is therefore full
    // blue and green, which is cyan, and 0xC0C0FF is a pale red. The value -1 stands for no
    // colour.
    const qint64 green = 0xC0FFC0, cyan = 0xFFFF00, red = 0xC0C0FF, pink = 0xFF80FF;
    // The colour goes by column position: the order number is cell 5, the requested quantity 7,
    // the received mark 8 and the received quantity 10. Received 10 of 10 is red, 6 of 10 cyan,
    // and an empty quantity counts as part. The cancelled column is passed by index, and -1 makes
    // a "Y" there count for nothing. With qzkwj set, cells 6 and 9 decide instead, and a filled
    // cell 6 wins.
    struct Case {
        const char *name;
        QStringList cells;
        int cancelled;
        bool qzkwj;
        qint64 colour;
    } cases[] = {
        {"no order", {"", "", "", "", "", "", "", "10", "", "", ""}, 11, false, none},
        {"on an order", {"", "", "", "", "", "PO", "", "10", "", "", ""}, 11, false, green},
        {"received in full", {"", "", "", "", "", "PO", "", "10", "Y", "", "10"}, 11, false, red},
        {"received in part", {"", "", "", "", "", "PO", "", "10", "Y", "", "6"}, 11, false, cyan},
        {"received, empty qty", {"", "", "", "", "", "PO", "", "10", "Y", "", ""}, 11, false, cyan},
        {"cancelled", {"", "", "", "", "", "PO", "", "10", "Y", "", "10", "Y"}, 11, false, pink},
        {"no cancelled column",
         {"", "", "", "", "", "PO", "", "10", "", "", "", "Y"},
         -1,
         false,
         green},
        {"client, both", {"", "", "", "", "", "", "PO", "", "", "Y"}, -1, true, green},
        {"client, complete", {"", "", "", "", "", "", "", "", "", "Y"}, -1, true, red},
    };
    for (const Case &c : cases)
        EXPECT_EQ(prRowColour(c.cells, c.cancelled, c.qzkwj), c.colour) << c.name;

    const qint64 riv = 700;
    conn().execute(QStringLiteral("INSERT INTO tbInvRIVHeader (RecordNumber, RIVNumber, RIVDate, "
                                  "LocationID) VALUES (:r, 'PR-1', :d, '2')"),
                   {{QStringLiteral("r"), riv},
                    {QStringLiteral("d"), QDateTime(QDate(2026, 3, 1), QTime(10, 0))}});
    conn().execute(QStringLiteral("INSERT INTO tbInvRIVDetails (RecordNumber, ItemID, Qty, "
                                  "UnitCost) VALUES (:r, '1', 10, 12.5)"),
                   {{QStringLiteral("r"), riv}});
    // The order's line has 6 of 10 received. Once it is linked to the request below, the request
    // row must come out as received in part, which is cyan.
    const qint64 rec = order(QStringLiteral("A-U"), QStringLiteral("B"), 0, true);
    conn().execute(QStringLiteral("UPDATE tbInvPODetails SET RIVRecordNumber = :v WHERE "
                                  "RecordNumber = :r"),
                   {{QStringLiteral("v"), riv}, {QStringLiteral("r"), rec}});
    // The apostrophe has to be searched for as text. PR-1 does not contain "PR'", so no row is
    // due, and no SQL error either.
    const Recordset rs = prQuery(conn(), QStringLiteral("2"), QDate(2026, 3, 1), QDate(2026, 3, 1),
                                 QStringLiteral("PR'"));
    EXPECT_EQ(rs.RecordCount(), 0);
    const Recordset found =
        prQuery(conn(), QStringLiteral("2"), QDate(2026, 3, 1), QDate(2026, 3, 1), QString());
    ASSERT_EQ(found.RecordCount(), 1);
    // Turns the row into text with the grid's own conversion, so that prRowColour() sees the cells
    // as the window would pass them. The cancelled column is looked up by name here, as its place
    // is not the 11 used in the cases above.
    QStringList cells;
    for (int c = 0; c < found.fields().size(); ++c)
        cells << FlexGrid::valueText(found.value(c));
    EXPECT_EQ(prRowColour(cells, found.indexOf(QStringLiteral("Cancelled")), false), cyan);

    auto *w = qobject_cast<frmPRQuery *>(WindowRegistry::instance(QStringLiteral("frmPRQuery")));
    // The test sets no dates in the window, so the login date is moved to the day of the request
    // before the window is shown. Otherwise the search could miss PR-1.
    session().LoginDate = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
    w->show();
    // The location's code is put straight into the Tag, without choosing an entry from the list.
    w->cboLocation->Tag = QStringLiteral("2");
    w->cmdSearch_Click();
    ASSERT_EQ(w->grdDetails->Rows(), 2);
    // Column 11 is ListCost. The request's unit cost of 12.5 is shown with four decimals.
    EXPECT_EQ(w->grdDetails->TextMatrix(1, 11), QStringLiteral("12.5000"));
    QStringList headings;
    for (int c = 0; c < w->grdDetails->Cols(); ++c)
        headings << w->grdDetails->TextMatrix(0, c);
    EXPECT_EQ(headings.join(QLatin1Char('|')),
              QStringLiteral("PR #|Item Description|PR Date|Code|Unit|PO #|PO Date|PR Qty|"
                             "Received|Supplier|Qty Received|ListCost|POCost|Cancelled"));
    // CellBackColor() answers for the current cell, so row and column have to be set first.
    w->grdDetails->setRow(1);
    w->grdDetails->setCol(3);
    EXPECT_EQ(w->grdDetails->CellBackColor(), cyan);
    snapshot(*w, QStringLiteral("frmPRQuery"));
    // Printed once with a text that finds nothing, to see it reach parameter 3 unchanged, and once
    // with an empty text, so that the report has PR-1 to show.
    w->txtSearch->setText(QStringLiteral("PR'"));
    w->cmdPrint_Click();
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(CurrentReport->name(), QStringLiteral("PRQueryReport"));
    EXPECT_EQ(CurrentReport->parameterField(0).currentValue().toString(), QStringLiteral("2"));
    EXPECT_EQ(CurrentReport->parameterField(3).currentValue().toString(), QStringLiteral("PR'"));
    EXPECT_EQ(CurrentReport->parameterField(4).currentValue().toString(),
              w->cboLocation->currentText());
    w->txtSearch->clear();
    w->cmdPrint_Click();
    EXPECT_TRUE(allTexts(*CurrentReport).contains(QStringLiteral("PR-1")));
    render(*CurrentReport, QStringLiteral("PRQueryReport"));
    closeReportViewers();
    w->close();
}

// The report windows: each file with its parameters, rendered; an unknown type says so; the
// undelivered report asks about its export once and leaves the engine's switch alone; multiple
// printing skips numbers without an order.
TEST_F(Register, ReportWindowsPrint)
{
    POReplies replies;
    // 1001 is complete, 1003 has a back order and 1004 is closed, which its killUserID records.
    // The number 1002 is left out on purpose for the multiple printing at the end.
    order(QStringLiteral("1001"), QStringLiteral("P"));
    order(QStringLiteral("1003"), QStringLiteral("B"), 0, true);
    const qint64 closed = order(QStringLiteral("1004"), QStringLiteral("P"));
    conn().execute(QStringLiteral("UPDATE tbInvPOHeader SET killUserID = 'ADMIN' WHERE "
                                  "RecordNumber = :r"),
                   {{QStringLiteral("r"), closed}});
    // Present must occur in the report's text and absent must not. An empty string is contained in
    // any text, so for the logbook only the title and the missing 1003 are really tested.
    const struct {
        const char *type;
        const char *file;
        const char *title;
        const char *present;
        const char *absent;
    } lists[] = {
        {"1", "PO_PrintALL", "LIST OF PURCHASE ORDERS", "1003", "none"},
        {"3", "PO_PrintCompleted", "LIST OF COMPLETED PURCHASE ORDERS", "1004", "1003"},
        {"5", "PO_PrintBackOrder", "LIST OF PURCHASE ORDERS WITH BACK ORDER", "1003", "1004"},
        {"6", "RTPLogbook", "REQUISITION TO PURCHASE LOGBOOK", "", "1003"}};
    for (const auto &l : lists) {
        auto *w =
            qobject_cast<frmPOReport *>(WindowRegistry::instance(QStringLiteral("frmPOReport")));
        // The window chooses its report by this property, so it is set before the window is shown
        // and the command pressed.
        w->setProperty("ReportType", QLatin1String(l.type));
        w->show();
        // All the orders date from 2 March at 8:30, the last day of the range, so the reports must
        // count that day in full.
        w->dtpReportDate->setValue(QDate(2026, 3, 1));
        w->dtEndDate->setValue(QDate(2026, 3, 2));
        snapshot(*w, QStringLiteral("frmPOReport"));
        w->cmdOptions_Click(0);
        ASSERT_TRUE(CurrentReport) << l.file;
        EXPECT_EQ(CurrentReport->name(), QLatin1String(l.file));
        EXPECT_EQ(CurrentReport->parameterField(0).currentValue().toString(),
                  session().employeeCode());
        EXPECT_EQ(CurrentReport->parameterField(1).currentValue().toDate(), QDate(2026, 3, 1));
        EXPECT_EQ(CurrentReport->parameterField(2).currentValue().toDate(), QDate(2026, 3, 2));
        const QString texts = allTexts(*CurrentReport);
        EXPECT_TRUE(texts.contains(QLatin1String(l.title))) << l.file;
        EXPECT_TRUE(texts.contains(QLatin1String(l.present))) << l.file;
        EXPECT_FALSE(texts.contains(QLatin1String(l.absent))) << l.file;
        render(*CurrentReport, QLatin1String(l.file));
        closeReportViewers();
    }
    auto *w = qobject_cast<frmPOReport *>(WindowRegistry::instance(QStringLiteral("frmPOReport")));
    w->setProperty("ReportType", QStringLiteral("9"));
    w->show();
    // Emptied first, so that the check below can tell that an unknown type opened no report. The
    // one from the loop could otherwise still be there.
    CurrentReport.reset();
    w->cmdOptions_Click(0);
    EXPECT_EQ(replies.texts.last(), QStringLiteral("Unknown report type: 9"));
    EXPECT_FALSE(CurrentReport);
    w->close();

    // The closed order form.
    OpenMainReport(GetReportPath(QStringLiteral("rptKillPO.rpt")), {double(closed)});
    EXPECT_TRUE(allTexts(*CurrentReport).contains(QStringLiteral("CLOSED PURCHASE ORDER")));
    render(*CurrentReport, QStringLiteral("rptKillPO"));

    // Undelivered orders: one export question, asked by the window; the switch stays off.
    replies.texts.clear();
    // The export question is answered with no, so the report only opens on the screen.
    replies.ask = [](const QString &) { return false; };
    auto *u = qobject_cast<frmUndeliveredPO *>(
        WindowRegistry::instance(QStringLiteral("frmUndeliveredPO")));
    u->show();
    u->cboLocation->setBoundText(QStringLiteral("2"));
    // The second sorting choice leads to the report file POreport2, whose name is checked below.
    u->optSorting[1]->setChecked(true);
    snapshot(*u, QStringLiteral("frmUndeliveredPO"));
    u->cmdOptions_Click(0);
    EXPECT_EQ(replies.texts, QStringList{QStringLiteral("Do you wish to export the report?")});
    EXPECT_FALSE(reportEngine().ExportReport);
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(CurrentReport->name(), QStringLiteral("POreport2"));
    EXPECT_TRUE(allTexts(*CurrentReport).contains(QStringLiteral("1003")));
    render(*CurrentReport, QStringLiteral("POreport2"));
    closeReportViewers();
    // The date goes between name and extension as month, day, year: 9 March 2026 gives 03092026.
    // The extension .rpt becomes .xlsx and the directory stays.
    EXPECT_EQ(undeliveredExportFile(QStringLiteral("/r/POreport.rpt"), QDate(2026, 3, 9)),
              QStringLiteral("/r/POreport03092026.xlsx"));

    // The summary of orders and requisitions: no location chosen passes "0".
    auto *s = qobject_cast<frmSumofPoandPr *>(
        WindowRegistry::instance(QStringLiteral("frmSumofPoandPr")));
    s->show();
    s->cmdOptions_Click(0);
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(CurrentReport->name(), QStringLiteral("PoandPRreport"));
    EXPECT_EQ(CurrentReport->parameterField(0).currentValue().toString(), QStringLiteral("0"));
    render(*CurrentReport, QStringLiteral("PoandPRreport"));
    closeReportViewers();

    // Multiple printing: 1001 to 1004 prints the three orders there are.
    QStringList printed;
    // Takes the place of the printer: it notes the report and answers true for printed. The check
    // on askUser shows that the batch goes through without asking for a printer at each order.
    ReportPrinting::setHandler([&](Report &report, bool askUser) {
        EXPECT_FALSE(askUser);
        printed << report.name();
        return true;
    });
    auto *m = qobject_cast<frmMultiplePrinting *>(
        WindowRegistry::instance(QStringLiteral("frmMultiplePrinting")));
    m->show();
    m->txtFrom->setText(QStringLiteral("1001"));
    m->txtTo->setText(QStringLiteral("1004"));
    m->CmdPrint_Click();
    // The range covers four numbers, but 1002 has no order, which leaves 1001, 1003 and 1004.
    EXPECT_EQ(printed.size(), 3);
    // Fetched by name again and shown, to see that the window can be opened once more after a
    // printing run.
    m = qobject_cast<frmMultiplePrinting *>(
        WindowRegistry::instance(QStringLiteral("frmMultiplePrinting")));
    m->show();
    m->close();
}

// The order numbers of Multiple Printing are whole-number boxes in the workstation's form: what
// they cannot take is refused where it is typed or pasted, with the typing message, and the box
// keeps what it held rather than emptying.
TEST_F(Register, MultiplePrintingTakesOnlyWholeOrderNumbers)
{
    auto *m = qobject_cast<frmMultiplePrinting *>(
        WindowRegistry::instance(QStringLiteral("frmMultiplePrinting")));
    m->show();
    const QLocale before;
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    // Typing goes key by key: a refused key is dropped and the rest stays, so "10A1" leaves "101"
    // and "1.5" leaves "15". The letter goes without a message, while the separator and the minus
    // sign bring one each. A paste is taken or refused as a whole, so "1.5" and "1 001" leave the
    // 7 that was in the box.
    struct Case {
        const char *keys; // "." stands for the workstation's decimal separator
        bool pasted;
        const char *kept;
        int messages;
    };
    const Case cases[] = {
        {"1001", false, "1001", 0}, {"10A1", false, "101", 0}, {"1.5", false, "15", 1},
        {"-3", false, "3", 1},      {"1.5", true, "7", 1},     {"1 001", true, "7", 1},
        {"1001", true, "1001", 0},
    };
    for (const char *name : {"C", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        // Cases are written with a point and get the locale's own separator, so under de_DE "1.5"
        // is typed as "1,5".
        const QString point = QLocale().decimalPoint();
        for (QLineEdit *box : {m->txtFrom, m->txtTo}) {
            for (const Case &c : cases) {
                const QString keys = QString::fromLatin1(c.keys).replace(u'.', point);
                SCOPED_TRACE(std::string(name) + " " + box->objectName().toStdString() + ": " +
                             keys.toStdString());
                // A paste starts from a selected "7": an accepted text replaces it, as "1001"
                // does, and a refused one leaves it standing. Typing starts from an empty box.
                box->setText(c.pasted ? QStringLiteral("7") : QString());
                box->setFocus();
                box->selectAll();
                // Created anew for each case and after the box has been filled, so that it counts
                // only the messages raised by the keys or the paste.
                RecordedMessages messages;
                if (c.pasted) {
                    // The text goes through the clipboard and Ctrl+V, so that the box handles it
                    // as a user's paste and not as a setText() from code.
                    QGuiApplication::clipboard()->setText(keys);
                    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                } else {
                    // Sent one character at a time, so that the box judges each key on what it
                    // holds at that moment.
                    for (const QChar k : keys)
                        QTest::keyClicks(box, QString(k));
                }
                EXPECT_EQ(box->text(), QString::fromLatin1(c.kept));
                EXPECT_EQ(messages.shown().size(), c.messages);
            }
        }
    }
    snapshot(*m, QStringLiteral("frmMultiplePrinting"));
    m->close();
}

} // namespace
