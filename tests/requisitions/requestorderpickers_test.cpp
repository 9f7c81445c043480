/*
 * Drives the request order windows as a user would, then checks the grids, the messages and the
 * database. The fixture adds order lines and installs one handler for modal dialogs, which shows a
 * dialog and passes it to the onPicker, onLocations or onEntry step. Steps nest: clicking cmdAddRO
 * inside onEntry opens the picker, so onPicker runs before that click returns. A test therefore
 * sets its steps before it opens a window. The parameterised tests at the end repeat the quantity
 * checks under two locales.
 */
#include "rivfixture.h"

#include "core/numbers.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/gridentry.h"
#include "platform/db/connection.h"
#include "requisitions/frmrivdetails.h"
#include "requisitions/frmrivheader.h"
#include "requisitions/frmropickers.h"
#include "requisitions/procedures.h"
#include "support/apostrophenames.h"
#include "support/storedrows.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

// Request orders addressed to the central supply warehouse (1) by the operating room (5) and
// the emergency room, in request-order mode.
class RequestOrderPickers : public RivTest
{
protected:
    void SetUp() override
    {
        RivTest::SetUp();
        requestOrderMode();
        // These three lines are the open ones the tests count on: item 1 twice (30 and 8) and item
        // 2 once (5), spread over two documents.
        addRequestOrder(QStringLiteral("RO-A"), QStringLiteral("1"), 30);
        addRequestOrder(QStringLiteral("RO-A"), QStringLiteral("2"), 5);
        addRequestOrder(QStringLiteral("RO-B"), QStringLiteral("1"), 8, QStringLiteral("1"),
                        QStringLiteral("4"));
        // Consignment orders, order forms and unposted ones are never offered.
        addRequestOrder(QStringLiteral("RO-C"), QStringLiteral("3"), 8, QStringLiteral("1"),
                        QStringLiteral("5"), 1);
        addRequestOrder(QStringLiteral("RO-D"), QStringLiteral("3"), 8, QStringLiteral("2"),
                        QStringLiteral("5"), 3);
        addRequestOrder(QStringLiteral("RO-E"), QStringLiteral("3"), 8, QStringLiteral("2"),
                        QStringLiteral("5"), 0, QDate(2026, 12, 1), 0);
        conn().execute(QStringLiteral(
            "UPDATE tbInvRequestOrder SET Remarks = 'FOR THE OR' WHERE DocumentNumber = 'RO-A'"));
        // Stands in for the modal loop: the step works the dialog synchronously and has to close
        // it itself, and the dialog's result is then handed back. A dialog whose step is not set
        // is shown and returns its result untouched.
        ModalRunner::setHandler([this](QDialog &dlg) {
            dlg.show();
            // The steps check isVisible() on buttons, which is true only once the window holding
            // them is shown.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
            if (auto *d = qobject_cast<frmRODetails *>(&dlg); d && onPicker)
                onPicker(*d);
            else if (auto *l = qobject_cast<frmROLocations *>(&dlg); l && onLocations)
                onLocations(*l);
            else if (auto *e = qobject_cast<frmRIVDetails *>(&dlg); e && onEntry)
                onEntry(*e);
            return dlg.result();
        });
    }
    // Reads one column as text from row 1 down, because row 0 holds the headings.
    static QStringList column(const FlexGrid &g, int col)
    {
        QStringList out;
        for (int r = 1; r < g.Rows(); ++r)
            out << g.TextMatrix(r, col);
        return out;
    }
    // Double-clicks the line with this document and item. It toggles, so a second call takes the
    // mark off again; when no line matches, nothing happens.
    static void mark(frmRODetails &d, const QString &doc, const QString &item)
    {
        FlexGrid &g = *d.fgRODetails;
        for (int r = 1; r < g.Rows(); ++r)
            if (g.TextMatrix(r, 1) == doc && g.TextMatrix(r, 2) == item) {
                // The signal carries no row, so the current row has to be set before it is
                // emitted.
                g.setRow(r);
                Q_EMIT g.DblClick();
            }
    }
    // A new requisition in its entry window, which onEntry works and saves.
    static void enterNewRequisition()
    {
        // The properties go in before execModal, since the handler works the window through to its
        // close inside that call.
        QWidget *entry = WindowRegistry::instance(QStringLiteral("frmRIVDetails"));
        WindowRegistry::setProperty(entry, "Options", 1);
        WindowRegistry::setProperty(entry, "RecordNumber", 0.0);
        WindowRegistry::execModal(entry);
    }
    // Steps are members of the fixture, so each test starts with all three empty. They often
    // capture the test's locals by reference and must not run after the test body ends.
    std::function<void(frmRODetails &)> onPicker;
    std::function<void(frmROLocations &)> onLocations;
    std::function<void(frmRIVDetails &)> onEntry;
};

// The picker lists the open lines; the plan decides what may be marked; OK hands back the
// marked lines, closing hands back nothing; the lines come into the requisition with their
// request order, and again only once.
TEST_F(RequestOrderPickers, MarkedLinesComeIntoTheRequisition)
{
    Replies replies;
    // Captured by reference, so that onEntry can switch the picker step from OK to closing before
    // the third opening.
    bool close = false;
    onPicker = [&](frmRODetails &d) {
        FlexGrid &g = *d.fgRODetails;
        EXPECT_EQ(column(g, 1), (QStringList{"RO-A", "RO-A", "RO-B"}));
        EXPECT_EQ(column(g, 5), (QStringList{"CONS", "CONS", "CONS"}));
        if (close) {
            // A line is marked before closing, to show that the mark itself hands nothing over
            // without OK.
            mark(d, QStringLiteral("RO-A"), QStringLiteral("1"));
            d.reject();
            return;
        }
        mark(d, QStringLiteral("RO-A"), QStringLiteral("1"));
        mark(d, QStringLiteral("RO-B"), QStringLiteral("1"));
        mark(d, QStringLiteral("RO-A"), QStringLiteral("2"));
        // A second double-click unmarks.
        mark(d, QStringLiteral("RO-A"), QStringLiteral("2"));
        // Row 1 is item 2 of RO-A, toggled twice and so blank again. Rows 2 and 3 are item 1 of
        // RO-A and of RO-B, each toggled once.
        EXPECT_EQ(column(g, 0), (QStringList{"", ".", "."}));
        d.cmdOK->click();
    };
    onEntry = [&](frmRIVDetails &w) {
        EXPECT_TRUE(w.cmdAddRO->isVisible());
        EXPECT_EQ(w.geList->Cols(), 28);
        w.cboLocation->setBoundText(QStringLiteral("1"));
        w.cmdAddRO->click();
        GridEntry &g = *w.geList;
        // Three rows are the heading and the two marked lines. A failed ASSERT leaves only this
        // lambda, and the test goes on after enterNewRequisition().
        ASSERT_EQ(g.Rows(), 3);
        EXPECT_EQ(g.TextMatrix(1, RIVCol::ItemCode), QStringLiteral("1"));
        EXPECT_EQ(g.TextMatrix(1, RIVCol::Quantity), QStringLiteral("30"));
        EXPECT_EQ(g.TextMatrix(1, RIVCol::DocNum), QStringLiteral("RO-A"));
        EXPECT_EQ(g.TextMatrix(1, RIVCol::TLocID), QStringLiteral("5"));
        EXPECT_EQ(g.TextMatrix(2, RIVCol::DocNum), QStringLiteral("RO-B"));
        EXPECT_EQ(g.TextMatrix(2, RIVCol::TLocID), QStringLiteral("4"));
        // The cursor waits on the quantity of the last line added, and the requesting location
        // below follows that same line, RO-B from location 4.
        EXPECT_EQ(g.Row(), 2);
        EXPECT_EQ(g.Col(), RIVCol::Quantity);
        EXPECT_EQ(w.cboReqLocation->Tag, QStringLiteral("4"));
        // The same lines again add nothing; a picker closed without OK adds nothing either.
        w.cmdAddRO->click();
        EXPECT_EQ(g.Rows(), 3);
        close = true;
        w.cmdAddRO->click();
        EXPECT_EQ(g.Rows(), 3);
        for (int r = 1; r < 3; ++r)
            g.setTextMatrix(r, RIVCol::Packing, QStringLiteral("100"));
        w.cmdSave->click();
    };
    enterNewRequisition();
    const Recordset d = searchRIVDetails(conn(), 1);
    ASSERT_EQ(d.RecordCount(), 2);
    EXPECT_EQ(d.text(QStringLiteral("Docnum")), QStringLiteral("RO-A"));
    // What the requisition took is no longer open.
    RODetailsQuery q;
    q.LocationID = QStringLiteral("1");
    const Recordset open = loadRODetails(conn(), q);
    // RO-A item 1 and RO-B went into the saved requisition, so of three open lines only the
    // unmarked RO-A item 2 is left.
    ASSERT_EQ(open.RecordCount(), 1);
    EXPECT_EQ(open.text(QStringLiteral("ItemID")), QStringLiteral("2"));
}

// The picker's search finds a line by any part of its item's name, whether the typed text or the
// stored name holds an apostrophe: item 1 is asked for twice, item 2 once.
TEST_F(RequestOrderPickers, SearchTakesApostrophesAside)
{
    using namespace apostrophenames;
    // Item 1 gets the name with an apostrophe and item 2 the one without, so the item codes found
    // tell which of the names matched.
    for (const auto &[id, name] : {std::pair{"1", kWith}, std::pair{"2", kWithout}})
        conn().execute(QStringLiteral("UPDATE tbInvMaster SET ItemName = :n WHERE ItemID = :i"),
                       {{QStringLiteral("n"), name}, {QStringLiteral("i"), QLatin1String(id)}});
    for (const Case &c : kCases) {
        RODetailsQuery q;
        q.LocationID = QStringLiteral("1");
        q.Search = QLatin1String(c.typed);
        QStringList items;
        for (Recordset rs = loadRODetails(conn(), q); !rs.isEOF(); rs.MoveNext())
            items << rs.text(QStringLiteral("ItemID"));
        // Sorting makes the comparison independent of the query's order. A text that finds both
        // names gives 1, 1, 2, which is the order expected is built in.
        items.sort();
        QStringList expected;
        if (c.findsWith)
            expected << QStringLiteral("1") << QStringLiteral("1");
        if (c.findsWithout)
            expected << QStringLiteral("2");
        // The typed text is added to the message to tell which case failed.
        EXPECT_EQ(items, expected) << c.typed;
    }
}

// Without a plan that covers it, a line cannot be marked; single pick follows the same rule.
TEST_F(RequestOrderPickers, ThePlanDecides)
{
    // With the flag off, column 5 shows a planned quantity instead of CONS. No plan has been
    // entered here, so it is 0 for all three lines.
    conn().execute(
        QStringLiteral("UPDATE tbInvLocation SET isConsolidatePPMP = 0 WHERE LocationID = '1'"));
    Replies replies;
    onPicker = [&](frmRODetails &d) {
        EXPECT_EQ(column(*d.fgRODetails, 5), (QStringList{"0", "0", "0"}));
        mark(d, QStringLiteral("RO-A"), QStringLiteral("1"));
        EXPECT_EQ(column(*d.fgRODetails, 0), (QStringList{"", "", ""}));
        d.cmdOK->click();
    };
    // Opens the picker directly, without an entry window around it, so the location has to be set
    // by hand.
    QWidget *picker = WindowRegistry::instance(QStringLiteral("frmRODetails"));
    WindowRegistry::setProperty(picker, "LocationID", QStringLiteral("1"));
    WindowRegistry::execModal(picker);
    // Exactly one message is expected: the refused mark gives it, and OK with nothing marked adds
    // none.
    EXPECT_EQ(replies.texts, QStringList{QStringLiteral("Not enough PPMP!")});
    EXPECT_TRUE(RequestOrderItems().isEmpty());
}

// The location picker counts items, and a location picked opens a new requisition for it.
TEST_F(RequestOrderPickers, RequestOrderButtonOpensANewRequisitionForTheLocation)
{
    onLocations = [&](frmROLocations &l) {
        FlexGrid &g = *l.fgROLocations;
        // One heading row and one location: all the open lines are addressed to warehouse 1.
        ASSERT_EQ(g.Rows(), 2);
        EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("1"));
        // Items are counted once however many orders ask for them: three open lines, but only
        // items 1 and 2.
        EXPECT_EQ(g.TextMatrix(1, 3), QStringLiteral("2"));
        g.setRow(1);
        Q_EMIT g.DblClick();
    };
    QString opened;
    // Notes the location the new requisition was opened with and closes without saving, so the
    // order lines stay open for the second click below.
    onEntry = [&](frmRIVDetails &w) {
        opened = w.cboLocation->Tag;
        w.cmdClose->click();
    };
    auto *list =
        qobject_cast<frmRIVHeader *>(WindowRegistry::instance(QStringLiteral("frmRIVHeader")));
    list->show();
    ASSERT_TRUE(list->cmdRequestOrder->isVisible());
    list->cmdRequestOrder->click();
    EXPECT_EQ(opened, QStringLiteral("1"));
    // Closed without a pick: nothing opens.
    opened.clear();
    // onEntry is still set, so a requisition opened by mistake would fill opened again and fail
    // the last check.
    onLocations = [](frmROLocations &l) { l.reject(); };
    list->cmdRequestOrder->click();
    EXPECT_TRUE(opened.isEmpty());
}

// The alert blinks while lines wait; a look that fails is no alert.
TEST_F(RequestOrderPickers, AlertBlinksOnlyForOpenLines)
{
    auto *list =
        qobject_cast<frmRIVHeader *>(WindowRegistry::instance(QStringLiteral("frmRIVHeader")));
    list->show();
    // Showing the list starts the regular look but not the blinking. The test then calls the
    // timer's slot itself rather than waiting for the interval to pass.
    EXPECT_TRUE(list->tmrRequestOrder->isActive());
    EXPECT_FALSE(list->tmrBlinkRO->isActive());
    // Renaming the table makes the look's query fail. It is renamed back before the next look,
    // which has to find the lines again.
    conn().execute(
        QStringLiteral("ALTER TABLE tbInvRequestOrder RENAME TO tbInvRequestOrder_Away"));
    list->tmrRequestOrder_Timer();
    EXPECT_FALSE(list->tmrBlinkRO->isActive());
    conn().execute(
        QStringLiteral("ALTER TABLE tbInvRequestOrder_Away RENAME TO tbInvRequestOrder"));
    list->tmrRequestOrder_Timer();
    EXPECT_TRUE(list->tmrBlinkRO->isActive());
    // With every order at status P no line is open, and the next look has to stop the blinking
    // already under way.
    conn().execute(QStringLiteral("UPDATE tbInvRequestOrder SET Status = 'P'"));
    list->tmrRequestOrder_Timer();
    EXPECT_FALSE(list->tmrBlinkRO->isActive());
}

// A request order's quantity with a fraction is handed to the requisition whole, whatever the
// workstation's decimal separator: the line orders and costs all of it, and the plan is
// weighed against all of it.
class RequestOrderFractions : public RequestOrderPickers, public LocaleTest
{
protected:
    void SetUp() override
    {
        // The base rows are added before the locale changes, and TearDown goes in reverse, putting
        // the locale back before the base cleans up.
        RequestOrderPickers::SetUp();
        setLocale();
        // Replaces RO-B's quantity of 8 with 12.5, at 10 apiece for a total of 125. The half is
        // what a misread separator would lose or shift.
        conn().execute(QStringLiteral("UPDATE tbInvRequestOrder SET Qty = 12.5, TotalCost = 125 "
                                      "WHERE DocumentNumber = 'RO-B'"));
    }
    void TearDown() override
    {
        restoreLocale();
        RequestOrderPickers::TearDown();
    }
};

TEST_P(RequestOrderFractions, QuantityComesWhole)
{
    Replies replies;
    onPicker = [&](frmRODetails &d) {
        mark(d, QStringLiteral("RO-B"), QStringLiteral("1"));
        d.cmdOK->click();
    };
    onEntry = [&](frmRIVDetails &w) {
        w.cboLocation->setBoundText(QStringLiteral("1"));
        w.cmdAddRO->click();
        GridEntry &g = *w.geList;
        ASSERT_EQ(g.Rows(), 2);
        // Reads the cell as a number, so the check holds whether the locale writes 12.5 or 12,5.
        // The value is exact in binary, which allows EXPECT_EQ; the total is a product and gets a
        // tolerance.
        EXPECT_EQ(CellValue::number(*g.grid, 1, RIVCol::Quantity), 12.5);
        EXPECT_DOUBLE_EQ(CellValue::number(*g.grid, 1, RIVCol::Total),
                         12.5 * CellValue::number(*g.grid, 1, RIVCol::UnitCost));
        g.setTextMatrix(1, RIVCol::Packing, QStringLiteral("100"));
        w.cmdSave->click();
    };
    enterNewRequisition();
    const Recordset d = searchRIVDetails(conn(), 1);
    ASSERT_EQ(d.RecordCount(), 1);
    // Checks the stored quantity too, since saving takes it from the grid back to the database.
    EXPECT_EQ(d.number(QStringLiteral("Qty")), 12.5);
}

TEST_P(RequestOrderFractions, PlanBelowTheFractionRefuses)
{
    // Location 1 has to leave the consolidated plan first, otherwise its lines show CONS and the
    // plan entered below would not be what decides.
    conn().execute(
        QStringLiteral("UPDATE tbInvLocation SET isConsolidatePPMP = 0 WHERE LocationID = '1'"));
    conn().execute(QStringLiteral("INSERT INTO tbInvAPPHeader (RecordNumber, LocationID, "
                                  "Transdate, Status) VALUES (1, '1', :d, 'P')"),
                   {{QStringLiteral("d"), QDateTime(QDate::currentDate(), QTime(0, 0))}});
    // The plan allows 12 and the order asks for 12.5. Cut to a whole number the order would fit
    // exactly, so the refusal shows that the fraction was counted.
    conn().execute(QStringLiteral("INSERT INTO tbInvAPPDetails (RecordNumber, ItemID, forOrder) "
                                  "VALUES (1, '1', 12)"));
    Replies replies;
    onPicker = [&](frmRODetails &d) {
        mark(d, QStringLiteral("RO-B"), QStringLiteral("1"));
        d.cmdOK->click();
    };
    QWidget *picker = WindowRegistry::instance(QStringLiteral("frmRODetails"));
    WindowRegistry::setProperty(picker, "LocationID", QStringLiteral("1"));
    WindowRegistry::execModal(picker);
    EXPECT_EQ(replies.texts, QStringList{QStringLiteral("Not enough PPMP!")});
    EXPECT_TRUE(RequestOrderItems().isEmpty());
}

// Runs both tests once with a decimal point and once with a decimal comma, four runs in all.
INSTANTIATE_TEST_SUITE_P(Locales, RequestOrderFractions, ::testing::Values("C", "de_DE"));

} // namespace
