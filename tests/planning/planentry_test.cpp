/*
 * Drives the plan entry window through its own handlers and compares the panel boxes, the grid and
 * the stored tables with worked figures. A test opens the window with entry(), fills lines with
 * putLine(), which takes a row into the panel and validates it month by month, and then saves,
 * deletes, searches or closes. Message boxes are answered by a ScriptedMessages or PlanReplies
 * object whose scope surrounds the call that asks. Some tests call savePlan() and
 * LocationAvailable() directly to check the storage rules without the window. Steps within a test
 * depend on their order, since later figures build on the grid and tables left by earlier ones.
 */
#include "planfixture.h"

#include "planning/plandocument.h"
#include "support/scriptedmessages.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

namespace
{

// Adds nothing to PlanTest; it gives these tests a suite name of their own.
class PlanEntryTest : public PlanTest
{
};

// The panel check and the save check refuse with the same two texts, so both are compared with
// these constants.
const QString kDecimal = QStringLiteral("Decimal is not allowed.");
const QString kNegative = QStringLiteral("Negative quantity is not allowed.");

} // namespace

// The months drive their quarter, the total quantity and amount, the line and the grand total;
// a fraction or a negative month is refused where it was typed and changes nothing.
TEST_F(PlanEntryTest, MonthsDriveQuartersAndTotalsAndRefuseFractionsAndNegatives)
{
    frmAPPDetails &w = entry();
    FlexGrid &g = *w.grdDetails;
    // The unit cost of 12.5 is the factor behind every amount in the table below: 10 pieces make
    // 125.00 and 62 make 775.00.
    putLine(w, 1, QStringLiteral("1"), QStringLiteral("PARACETAMOL"), QStringLiteral("12.5"));
    struct Case {
        int month;
        const char *typed;
        QString refusal;
        const char *quarter, *total, *amount;
    };
    // The cases run on one line and add up, so their order counts. Months 0 to 2 bring the first
    // quarter to 10 + 20 + 30 = 60. The refused 2.5 and -3 leave that total alone, and "2.0"
    // passes as a whole number and brings it to 62. Text that is no number and an empty box are
    // not refused but count as 0: "abc" leaves its quarter at 2, and the empty month 11 gives its
    // quarter "0".
    for (const Case &c : QList<Case>{
             {0, "10", {}, "10", "10", "125.00"},
             {1, "20", {}, "30", "30", "375.00"},
             {2, "30", {}, "60", "60", "750.00"},
             {2, "2.5", kDecimal, "60", "60", "750.00"},
             {3, "-3", kNegative, "", "60", "750.00"},
             {3, "2.0", {}, "2", "62", "775.00"},
             {4, "abc", {}, "2", "62", "775.00"},
             {11, "", {}, "0", "62", "775.00"},
         }) {
        SCOPED_TRACE(std::to_string(c.month) + " " + c.typed);
        const int q = PlanGrid::quarterOfMonth(c.month);
        // Taken before typing, because a refused entry has to leave the month and quarter cells
        // exactly as they were, whatever earlier cases put there.
        const QString before = g.TextMatrix(1, PlanGrid::monthColumn(c.month));
        const QString quarterBefore = g.TextMatrix(1, PlanGrid::quarterColumn(q));
        ScriptedMessages messages;
        if (!c.refusal.isEmpty())
            messages.expect(MsgIcon::Information, c.refusal, QStringLiteral("Zevororoz"));
        w.txtMonth[c.month]->setText(QLatin1String(c.typed));
        bool cancel = false;
        w.Quantity_Validate(c.month, cancel);
        // The handler reports a refusal through its cancel argument, which must stay false for
        // accepted input.
        EXPECT_EQ(cancel, !c.refusal.isEmpty());
        EXPECT_EQ(w.txtQuarter[q]->text(), QLatin1String(c.quarter));
        EXPECT_EQ(w.txtTotalQuantity->text(), QLatin1String(c.total));
        EXPECT_EQ(w.txtTotalAmount->text(), QLatin1String(c.amount));
        // An accepted month goes into the grid as typed, so "2.0" stays "2.0" in its cell while
        // the quarter computed from it reads "2".
        EXPECT_EQ(g.TextMatrix(1, PlanGrid::monthColumn(c.month)),
                  c.refusal.isEmpty() ? QLatin1String(c.typed) : before);
        EXPECT_EQ(g.TextMatrix(1, PlanGrid::quarterColumn(q)),
                  c.refusal.isEmpty() ? QLatin1String(c.quarter) : quarterBefore);
        EXPECT_EQ(g.TextMatrix(1, PlanGrid::TotalQty), QLatin1String(c.total));
        // Compared as numbers, because the grid may write a cost in another format than the panel:
        // DisplayTotal leaves four decimals and no grouping in the cell.
        EXPECT_EQ(NumVal(g.TextMatrix(1, PlanGrid::TotalCost)), NumVal(QLatin1String(c.amount)));
        EXPECT_EQ(w.txtTotalCounter->text(), QLatin1String(c.amount));
    }

    // A consolidated line comes with quarters and no months: a month entered recomputes only
    // its own quarter.
    g.setRows(3);
    g.setTextMatrix(2, 0, QStringLiteral("2"));
    g.setTextMatrix(2, 19, QStringLiteral("2"));
    for (int q = 0; q < 4; ++q)
        g.setTextMatrix(2, PlanGrid::quarterColumn(q), QStringLiteral("40"));
    // The row has to be current before the click handler runs, since that handler takes the
    // current row into the panel.
    g.setRow(2);
    w.grdDetails_Click();
    w.txtMonth[3]->setText(QStringLiteral("5"));
    bool cancel = false;
    w.Quantity_Validate(3, cancel);
    // Month 3 is the first month of quarter 1. Its 5 replaces the 40 there instead of being added
    // to it, as the quarter is summed anew from its months.
    EXPECT_EQ(g.TextMatrix(2, PlanGrid::quarterColumn(1)), "5");
    EXPECT_EQ(g.TextMatrix(2, PlanGrid::quarterColumn(0)), "40");
    EXPECT_EQ(g.TextMatrix(2, PlanGrid::TotalQty), "125");
    EXPECT_EQ(w.txtTotalCounter->text(), "1,025.00");

    // The save check reads the quarters of every line.
    for (const auto &[quarter, refusal] : QList<std::pair<QString, QString>>{
             {QStringLiteral("1.5"), kDecimal}, {QStringLiteral("-4"), kNegative}}) {
        // Written into the grid behind the panel's back, so Quantity_Validate never sees the value
        // and only the save check can refuse it. It stands on the last line, which a check of the
        // first line alone would miss.
        g.setTextMatrix(2, PlanGrid::quarterColumn(2), quarter);
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, refusal, QStringLiteral("Zevororoz"));
        EXPECT_FALSE(w.ValidateGridQuantity());
    }
    // A blank quarter is acceptable to the save check; only a fraction or a negative number stops
    // it.
    g.setTextMatrix(2, PlanGrid::quarterColumn(2), QString());
    EXPECT_TRUE(w.ValidateGridQuantity());
}

// Before a line is loaded the panel belongs to no line: leaving a list writes nothing into the
// heading row. A line is complete only when every examined column holds text.
TEST_F(PlanEntryTest, PanelWritesOnlyIntoALineAndDeleteAsksOnlyForACompleteLine)
{
    frmAPPDetails &w = entry();
    FlexGrid &g = *w.grdDetails;
    // No row has been clicked yet, so the choice made in the panel has no line to go to. Written
    // to row 0 it would replace the column headings.
    w.cboProcurement->setCurrentIndex(0);
    w.LoadToGrid();
    EXPECT_EQ(g.TextMatrix(0, PlanGrid::Method), "Procurement Method");
    EXPECT_EQ(g.TextMatrix(0, PlanGrid::MethodID), "");

    // All twelve months are filled so that no month or quarter cell of the two lines is left
    // blank, which OKRow would report as incomplete.
    const QStringList months{"1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1"};
    putLine(w, 1, QStringLiteral("1"), QStringLiteral("ONE"), QStringLiteral("2"), months,
            QStringLiteral("1"), QStringLiteral("1"));
    putLine(w, 2, QStringLiteral("2"), QStringLiteral("TWO"), QStringLiteral("3"), months,
            QStringLiteral("2"), QStringLiteral("2"));
    // OKRow answers 0 for a complete line and another number as soon as an examined column is
    // blank.
    EXPECT_EQ(w.OKRow(1), 0);
    // With two lines, the column numbered like the line count is examined too.
    g.setTextMatrix(1, 2, QString());
    EXPECT_EQ(w.OKRow(1), 3);
    EXPECT_EQ(w.OKRow(2), 0);

    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question,
                        QStringLiteral("Are you sure to delete the current row?"),
                        QStringLiteral("MESSAGE"), MsgAnswer::No);
        g.setRow(2);
        w.cmdDelete_Click();
        EXPECT_EQ(g.Rows(), 3);
    }
    {
        ScriptedMessages none;
        g.setRow(1);
        w.cmdDelete_Click();
        EXPECT_EQ(g.Rows(), 2);
        // The second line has moved up into row 1, and the grand total is worked out again without
        // the deleted line: 12 pieces at 3 make 36.00.
        EXPECT_EQ(g.TextMatrix(1, 0), "2");
        EXPECT_EQ(w.txtTotalCounter->text(), "36.00");
    }
}

// A plan saved, reopened and saved again keeps one line per item; the lines carry the method
// and source as chosen (an apostrophe included) and the plan quantity still open for order.
TEST_F(PlanEntryTest, PlanSavedReopenedAndSavedAgainKeepsItsLinesOnce)
{
    // The method is inactive and has an apostrophe in its name. Choosing it by its ID 9 must still
    // give the line its name, and the apostrophe must come through saving and loading unharmed.
    conn().execute(QStringLiteral("INSERT INTO tbInvProcurementMethods (ID, Method, isActive) "
                                  "VALUES (9, 'AGENCY-TO-AGENCY (O''BRIEN RULE)', 0)"));
    frmAPPDetails &w = entry();
    EXPECT_FALSE(w.cmdConsolidate->isVisible());
    chooseLocation(w, QStringLiteral("MAIN PHARMACY"));
    // The combo shows the name; its Tag carries the location ID, which is what the header stores.
    EXPECT_EQ(w.cboLocation->Tag, "2");
    w.dtTransdate->setValue(QDate(2027, 3, 15));
    // 350 pieces at 1.5 cost 525. The second line has 40 at 6.25, which is 250, so the plan's
    // grand total is 775.
    putLine(w, 1, QStringLiteral("1"), QStringLiteral("PARACETAMOL"), QStringLiteral("1.5"),
            {"100", "100", "100", "50"}, QStringLiteral("9"), QStringLiteral("2"));
    putLine(w, 2, QStringLiteral("2"), QStringLiteral("AMOXICILLIN"), QStringLiteral("6.25"),
            {"", "", "", "", "", "", "40"}, QStringLiteral("1"), QStringLiteral("1"));
    w.grdDetails->setRows(4); // a trailing empty line is not stored
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question, QStringLiteral("Print PPMP?"),
                        QStringLiteral("Zevororoz"), MsgAnswer::No);
        w.cmdSave_Click();
    }
    // SetUp put this flag to false, so finding it true shows that the save asked the list to
    // refresh.
    EXPECT_TRUE(handOver().NeedsRefresh);
    // The plan tables were emptied in SetUp, so the first plan stored gets number 1, and the
    // window takes over that number.
    EXPECT_EQ(w.RecordNumber, 1);
    Recordset header = conn().query(QStringLiteral(
        "SELECT LocationID, Transdate, UserID, GrandTotal, isSupplementary, Status FROM "
        "tbInvAPPHeader WHERE RecordNumber = 1"));
    ASSERT_FALSE(header.isEOF());
    EXPECT_EQ(header.text("LocationID"), "2");
    EXPECT_EQ(header.dateTime("Transdate").date(), QDate(2027, 3, 15));
    EXPECT_EQ(header.text("UserID"), "ADMIN");
    EXPECT_DOUBLE_EQ(header.number("GrandTotal"), 775);
    EXPECT_EQ(header.integer("isSupplementary"), 0);
    // A new plan is stored with a NULL status, which is how an unposted plan is told from one
    // marked 'P'.
    EXPECT_TRUE(header.isNull("Status"));
    // Ordering by ItemID puts item 1 first and item 2 after MoveNext, whatever order the rows were
    // written in.
    Recordset lines = conn().query(
        QStringLiteral("SELECT ItemID, ListCost, TotalCost, Quantity, forOrder, First_qty, "
                       "Second_qty, Third_qty, First_Cost, Month4, Month7, ProcMethod, "
                       "SrcofFunding, MethodID, SourceID FROM tbInvAPPDetails "
                       "WHERE RecordNumber = 1 ORDER BY ItemID"));
    ASSERT_EQ(lines.RecordCount(), 2);
    EXPECT_EQ(lines.text("ItemID"), "1");
    EXPECT_DOUBLE_EQ(lines.number("Quantity"), 350);
    // Nothing has been ordered from a new line, so the quantity open for order is the whole
    // quantity.
    EXPECT_DOUBLE_EQ(lines.number("forOrder"), 350);
    // The first three months of 100 fall in quarter one and the 50 of the fourth in quarter two.
    // At 1.5 the first quarter costs 450.
    EXPECT_DOUBLE_EQ(lines.number("First_qty"), 300);
    EXPECT_DOUBLE_EQ(lines.number("Second_qty"), 50);
    EXPECT_DOUBLE_EQ(lines.number("First_Cost"), 450);
    EXPECT_DOUBLE_EQ(lines.number("TotalCost"), 525);
    EXPECT_DOUBLE_EQ(lines.number("Month4"), 50);
    EXPECT_EQ(lines.text("ProcMethod"), "AGENCY-TO-AGENCY (O'BRIEN RULE)");
    EXPECT_EQ(lines.text("SrcofFunding"), "HOSPITAL INCOME");
    EXPECT_EQ(lines.integer("MethodID"), 9);
    lines.MoveNext();
    EXPECT_DOUBLE_EQ(lines.number("Third_qty"), 40);
    EXPECT_DOUBLE_EQ(lines.number("Month7"), 40);
    EXPECT_DOUBLE_EQ(lines.number("ListCost"), 6.25);

    // Reopened from the list: the same header and lines, then one empty line.
    WindowRegistry::reset();
    // The registry was just reset, so the plan windows are registered again before entry() asks
    // for one. The new window has to fill itself from the database and cannot show leftovers of
    // the first.
    registerPlanningWindows();
    frmAPPDetails &again = entry(1, 1);
    EXPECT_EQ(again.cboLocation->currentText(), "MAIN PHARMACY");
    EXPECT_EQ(again.cboLocation->Tag, "2");
    EXPECT_EQ(again.dtTransdate->Value(), QDate(2027, 3, 15));
    EXPECT_EQ(again.txtTotalCounter->text(), "775.00");
    FlexGrid &g = *again.grdDetails;
    // The heading, the two stored lines and one empty line, which is also the current row.
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.TextMatrix(3, 0), "");
    // The order in which stored lines are loaded is not part of this test, so the row of item 1 is
    // looked up.
    const int paracetamol = g.TextMatrix(1, 0) == QLatin1String("1") ? 1 : 2;
    EXPECT_EQ(g.TextMatrix(paracetamol, PlanGrid::ForOrder), "350");
    EXPECT_EQ(g.TextMatrix(paracetamol, PlanGrid::monthColumn(3)), "50");
    EXPECT_EQ(g.TextMatrix(paracetamol, PlanGrid::MethodID), "9");
    EXPECT_EQ(g.TextMatrix(paracetamol, PlanGrid::Method), "AGENCY-TO-AGENCY (O'BRIEN RULE)");
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question, QStringLiteral("Print PPMP?"),
                        QStringLiteral("Zevororoz"), MsgAnswer::No);
        // Nothing was changed before this second save. It must write to record 1 again, neither
        // adding a second plan nor doubling the lines, and the quantity open for order must stay
        // equal to the quantity.
        again.cmdSave_Click();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvAPPHeader")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvAPPDetails WHERE RecordNumber = 1")),
              2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvAPPDetails WHERE RecordNumber = 1 "
                                   "AND forOrder = Quantity")),
              2);
}

// A location has one plan a year unless the further one is supplementary; a plan is never
// stored without a location that passed its check.
TEST_F(PlanEntryTest, OnePlanPerLocationAndYearUnlessSupplementary)
{
    PlanHeader stored;
    stored.LocationID = QStringLiteral("2");
    stored.Transdate = QDateTime(QDate(2027, 1, 4), QTime(9, 0));
    stored.UserID = QStringLiteral("ADMIN");
    // The location's plan for 2027 is stored without the window and without lines; its header
    // alone is enough to take the year.
    ASSERT_EQ(savePlan(conn(), stored, {}).RecordNumber, 1);

    frmAPPDetails &w = entry();
    w.dtTransdate->setValue(QDate(2027, 6, 1));
    putLine(w, 1, QStringLiteral("1"), QStringLiteral("PARACETAMOL"), QStringLiteral("1"), {"5"});
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, QStringLiteral("Please select a location."),
                        QStringLiteral("Zevororoz"));
        // The line is valid but no location was chosen, so the save stops at this message before
        // storing a plan.
        w.cmdSave_Click();
    }
    chooseLocation(w, QStringLiteral("MAIN PHARMACY"));
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::None,
                        QStringLiteral("MAIN PHARMACY's APP for the year 2027 was already made. "
                                       "Please change location or year."),
                        QStringLiteral("Zevororoz"));
        // The check on the date suggests another location or year, while the check on saving below
        // names the location only.
        w.dtTransdate_Validate();
    }
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::None,
                        QStringLiteral("MAIN PHARMACY's APP for the year 2027 was already made. "
                                       "Please change location."),
                        QStringLiteral("Zevororoz"));
        w.cmdSave_Click();
    }
    // Both attempts to save were refused: the table still holds just the plan stored at the start,
    // and the window remains open for a correction.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvAPPHeader")), 1);
    EXPECT_TRUE(w.isVisible());

    // With the same location and year, ticking this box is the only change, and it lets the save
    // through as plan 2.
    w.chkSupplementary->setChecked(true);
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question, QStringLiteral("Print PPMP?"),
                        QStringLiteral("Zevororoz"), MsgAnswer::No);
        w.cmdSave_Click();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvAPPHeader WHERE RecordNumber = 2 "
                                   "AND LocationID = '2' AND isSupplementary = 1")),
              1);
    // Another year of the same location is free.
    EXPECT_TRUE(LocationAvailable(conn(), QStringLiteral("2"), 2028, 0, false));
    // Both stored plans are dated 2027, so the year stays taken whether 0 or 1 is passed as the
    // record number.
    EXPECT_FALSE(LocationAvailable(conn(), QStringLiteral("2"), 2027, 0, false));
    EXPECT_FALSE(LocationAvailable(conn(), QStringLiteral("2"), 2027, 1, false));
}

// A save that fails at its last line stores nothing of itself: the stored plan keeps its lines
// and total, a new plan gets no number, and the window stays open on the plan being edited.
TEST_F(PlanEntryTest, SaveFailingAtItsLastLineLeavesTheStoredPlanAsItWas)
{
    // A trigger makes the database itself refuse one item, so the failure happens in the middle of
    // a real save. PostgreSQL needs a function for it, and its RETURN NEW lets every other line
    // through.
    if (db.onPostgres()) {
        conn().execute(
            QStringLiteral("CREATE FUNCTION zz_refuse_line() RETURNS trigger AS $$ BEGIN "
                           "IF NEW.ItemID = 'BAD' THEN RAISE EXCEPTION 'line refused'; END IF; "
                           "RETURN NEW; END $$ LANGUAGE plpgsql"));
        conn().execute(QStringLiteral("CREATE TRIGGER zz_refuse_line BEFORE INSERT ON "
                                      "tbInvAPPDetails FOR EACH ROW EXECUTE FUNCTION "
                                      "zz_refuse_line()"));
    } else {
        // In SQLite, ABORT undoes only the refused statement and keeps the transaction open, so
        // what the save wrote before it disappears only if the save rolls back.
        conn().execute(QStringLiteral(
            "CREATE TRIGGER zz_refuse_line BEFORE INSERT ON tbInvAPPDetails "
            "WHEN NEW.ItemID = 'BAD' BEGIN SELECT RAISE(ABORT, 'line refused'); END"));
    }
    PlanHeader stored;
    stored.LocationID = QStringLiteral("3");
    stored.Transdate = QDateTime(QDate(2027, 1, 4), QTime(9, 0));
    stored.GrandTotal = 20;
    PlanLine line;
    line.ItemID = QStringLiteral("1");
    line.Quantity = 10;
    line.TotalCost = 20;
    ASSERT_EQ(savePlan(conn(), stored, {line}).RecordNumber, 1);

    // The first pass edits the stored plan 1 and the second enters a new plan, number 0. Both
    // expect the same stored data, so the second would also notice damage left by the first.
    for (const double record : {1.0, 0.0}) {
        SCOPED_TRACE(record);
        WindowRegistry::reset();
        registerPlanningWindows();
        frmAPPDetails &w = entry(record, 1);
        // A new plan needs a location, and one other than location 3, whose 2027 plan is already
        // stored; otherwise the year check would refuse the save before it reached the trigger.
        if (record == 0)
            chooseLocation(w, QStringLiteral("EMERGENCY ROOM"));
        // The date and the quantity of 99 differ from the stored 4 January and 10, so a half-kept
        // save would show in the query below.
        w.dtTransdate->setValue(QDate(2027, 2, 1));
        putLine(w, 1, QStringLiteral("1"), QStringLiteral("PARACETAMOL"), QStringLiteral("2"),
                {"99"});
        putLine(w, 2, QStringLiteral("BAD"), QStringLiteral("REFUSED"), QStringLiteral("1"), {"1"});
        // This responder keeps the texts, as the error's full wording depends on the engine and
        // only parts of it can be compared. Exactly one box also means that no print question
        // followed the failure.
        PlanReplies replies;
        w.cmdSave_Click();
        ASSERT_EQ(replies.texts.size(), 1);
        EXPECT_TRUE(replies.texts[0].contains(QStringLiteral("line refused")));
        EXPECT_TRUE(replies.texts[0].contains(QStringLiteral("frmAPPDetails.SaveData")));
        EXPECT_TRUE(w.isVisible());
        // The window must keep the number it was opened with; a new plan stays at 0, so another
        // attempt still counts as new.
        EXPECT_EQ(w.RecordNumber, record);
        EXPECT_EQ(w.grdDetails->TextMatrix(2, 0), "BAD");
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvAPPHeader")), 1);
        Recordset rs = conn().query(QStringLiteral(
            "SELECT h.GrandTotal, h.Transdate, d.Quantity FROM tbInvAPPHeader h JOIN "
            "tbInvAPPDetails d ON d.RecordNumber = h.RecordNumber"));
        ASSERT_EQ(rs.RecordCount(), 1);
        EXPECT_DOUBLE_EQ(rs.number("GrandTotal"), 20);
        EXPECT_DOUBLE_EQ(rs.number("Quantity"), 10);
        EXPECT_EQ(rs.dateTime("Transdate").date(), QDate(2027, 1, 4));
        // A transaction left open would hold back later writes on this connection, so the failed
        // save has to close its own.
        EXPECT_EQ(conn().transactionDepth(), 0);
    }
}

// What is left to order is kept by a line saved again with its quantity, follows a changed
// quantity by the change (never below 0), and is the whole quantity of a new line.
TEST_F(PlanEntryTest, SaveMovesWhatIsLeftToOrderByTheChangeOfQuantity)
{
    PlanHeader h;
    h.LocationID = QStringLiteral("3");
    h.Transdate = QDateTime(QDate(2027, 1, 4), QTime(9, 0));
    const auto line = [](const char *item, double quantity) {
        PlanLine l;
        l.ItemID = QString::fromLatin1(item);
        l.Quantity = quantity;
        return l;
    };
    const PlanSaveResult first =
        savePlan(conn(), h, {line("1", 100), line("2", 50), line("2", 30), line("4", 5)});
    ASSERT_EQ(first.outcome, PlanSaveOutcome::Saved);
    // Acts as if 25 pieces had been ordered from these lines, leaving 75 of item 1 and 25 and 5 of
    // the two lines of item 2.
    conn().execute(QStringLiteral("UPDATE tbInvAPPDetails SET forOrder = Quantity - 25 WHERE "
                                  "ItemID IN ('1', '2')"));
    // The number and version returned by the first save go back in, so that the second one updates
    // the same plan.
    h.RecordNumber = first.RecordNumber;
    h.LoadedVersion = first.savedVersion;
    // Item 1 grows by 30, so 75 becomes 105. Item 2 has two lines before and after; since both
    // stored lines are 25 short, either pairing leaves 5 for the 30 and -5, held at 0, for the 20.
    // Item 3 is new and fully open, and item 4 is dropped.
    ASSERT_EQ(
        savePlan(conn(), h, {line("1", 130), line("2", 30), line("2", 20), line("3", 7)}).outcome,
        PlanSaveOutcome::Saved);
    // Sorting by quantity as well fixes the order of the two lines of item 2, on which the joined
    // text depends.
    Recordset rs = conn().query(QStringLiteral(
        "SELECT ItemID, Quantity, forOrder FROM tbInvAPPDetails ORDER BY ItemID, Quantity"));
    QStringList lines;
    for (; !rs.isEOF(); rs.MoveNext())
        lines << QStringLiteral("%1:%2/%3")
                     .arg(rs.text("ItemID"))
                     .arg(rs.number("Quantity"))
                     .arg(rs.number("forOrder"));
    EXPECT_EQ(lines.join(QLatin1Char(' ')).toStdString(), "1:130/105 2:20/0 2:30/5 3:7/7");
}

// Money is stored at its columns' scale: a cost times a quantity keeps no binary noise
// (1.15 x 3 is 3.4499999999999997 as a double), on either engine.
TEST_F(PlanEntryTest, MoneyIsStoredAtItsColumnsScale)
{
    PlanHeader h;
    h.LocationID = QStringLiteral("3");
    h.Transdate = QDateTime(QDate(2027, 1, 4), QTime(9, 0));
    PlanLine l;
    l.ItemID = QStringLiteral("1");
    l.ListCost = 1.15;
    // The quarters add up to 10.1. At 1.15 they cost 3.45, 8.05, 0.115 and 0, together 11.615. The
    // fractional quantity makes a cost with three decimals, which must not be cut to two.
    l.Quarters = {3, 7, 0.1, 0};
    l.Quantity = 10.1;
    l.TotalCost = l.ListCost * l.Quantity;
    h.GrandTotal = l.TotalCost;
    ASSERT_EQ(savePlan(conn(), h, {l}).outcome, PlanSaveOutcome::Saved);
    const Recordset rs = conn().query(
        QStringLiteral("SELECT h.GrandTotal, d.TotalCost, d.First_Cost, d.Second_Cost, "
                       "d.Third_Cost, d.Fourth_Cost FROM tbInvAPPDetails d JOIN tbInvAPPHeader h "
                       "ON h.RecordNumber = d.RecordNumber"));
    const std::pair<const char *, double> stored[] = {{"GrandTotal", 11.615}, {"TotalCost", 11.615},
                                                      {"First_Cost", 3.45},   {"Second_Cost", 8.05},
                                                      {"Third_Cost", 0.115},  {"Fourth_Cost", 0}};
    // Compared exactly on purpose: EXPECT_DOUBLE_EQ allows a few units in the last place and would
    // accept 3.4499999999999997 for 3.45.
    for (const auto &[column, expected] : stored)
        EXPECT_EQ(rs.number(column), expected) << column;
}

// Closing asks unless the plan was just saved; No keeps the window open.
TEST_F(PlanEntryTest, ClosingWithoutSavingAsks)
{
    frmAPPDetails &w = entry();
    {
        // Two questions are scripted because the exit button and the window's own close each ask
        // once, and No must stop both.
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question,
                        QStringLiteral("Are you sure you want to exit without saving?"),
                        QStringLiteral("Zevororoz"), MsgAnswer::No);
        messages.expect(MsgIcon::Question,
                        QStringLiteral("Are you sure you want to exit without saving?"),
                        QStringLiteral("Zevororoz"), MsgAnswer::No);
        w.cmdExit_Click();
        EXPECT_TRUE(w.isVisible());
        w.close();
        EXPECT_TRUE(w.isVisible());
    }
    ScriptedMessages messages;
    messages.expect(MsgIcon::Question,
                    QStringLiteral("Are you sure you want to exit without saving?"),
                    QStringLiteral("Zevororoz"), MsgAnswer::Yes);
    w.cmdExit_Click();
    EXPECT_FALSE(w.isVisible());
}

// Enter in the search box selects the first line whose code is the number typed or whose
// description holds the text in any case, apostrophes aside, and marks it; no match changes
// nothing. The grand total reads grouped costs and passes over blank and non-numeric ones.
TEST_F(PlanEntryTest, SearchFindsTheFirstMatchingLineAndTheGrandTotalReadsGroupedCosts)
{
    frmAPPDetails &w = entry();
    FlexGrid &g = *w.grdDetails;
    g.setRows(7);
    // Code 12 stands in row 2, but row 1 has "B12" in its description, and row 4 is blank, so the
    // cases can tell the first match from a better one further down.
    const QStringList codes{"5", "12", "3", "", "7", "8"};
    const QStringList descriptions{"VITAMIN B12 TABLET", "Abc Syrup",  "CEFUROXIME VIAL", "",
                                   "O'BRIEN GAUZE",      "OBRIEN TAPE"};
    for (int r = 1; r <= 6; ++r) {
        g.setTextMatrix(r, 0, codes[r - 1]);
        g.setTextMatrix(r, 1, descriptions[r - 1]);
    }
    struct Case {
        const char *text;
        int row;
    };
    // Each search starts with the row the previous one selected: "nothing like it" expects row 3
    // because "vial" left it there. "12" stops at row 1, whose description comes before the exact
    // code in row 2. Empty text is contained in any description and selects row 1. The last two
    // drop the apostrophe from the stored and from the typed text in turn.
    for (const Case &c : QList<Case>{{"aBC", 2},
                                     {"3", 3},
                                     {"12", 1},
                                     {"vial", 3},
                                     {"nothing like it", 3},
                                     {"", 1},
                                     {"obrien g", 5},
                                     {"o'brien t", 6}}) {
        SCOPED_TRACE(c.text);
        w.txtSearch->setText(QLatin1String(c.text));
        w.searchLines();
        EXPECT_EQ(g.Row(), c.row);
        g.setCol(4);
        // CellBackColor speaks of the current cell. Column 4 took no part in the search, so its
        // highlight shows that the mark reaches beyond the matching text.
        EXPECT_EQ(g.CellBackColor(), ColorNumber::Highlight);
    }

    // 1,234.50 + 0.5 = 1,235.00; "abc" and the blank costs add nothing. DisplayTotal also rewrites
    // the grouped cost as plain 1234.5000 but leaves the unreadable one untouched.
    g.setTextMatrix(1, PlanGrid::TotalCost, QStringLiteral("1,234.50"));
    g.setTextMatrix(2, PlanGrid::TotalCost, QStringLiteral("abc"));
    g.setTextMatrix(3, PlanGrid::TotalCost, QStringLiteral("0.5"));
    w.DisplayTotal();
    EXPECT_EQ(w.txtTotalCounter->text(), "1,235.00");
    EXPECT_EQ(g.TextMatrix(1, PlanGrid::TotalCost), "1234.5000");
    EXPECT_EQ(g.TextMatrix(2, PlanGrid::TotalCost), "abc");
}

// A line taken into the panel shows whole in it: its figures, also a total of millions, and the
// start of a description longer than its box.
TEST_F(PlanEntryTest, PanelShowsTheLinesWholeFiguresAndTheStartOfItsDescription)
{
    frmAPPDetails &w = entry();
    // The box widths measured below are only settled once the window has been laid out and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QString description = QStringLiteral("GAUZE PAD STERILE 4X4 GAUZE PAD STERILE 4 X 4 "
                                               "INCHES 12 PLY, 10S PER PACK, 50 PACKS PER CASE");
    putLine(w, 1, QStringLiteral("22"), description, QStringLiteral("1234.5"), {"1000"});
    EXPECT_EQ(NumVal(w.txtTotalAmount->text()), 1234500);
    for (QLineEdit *box : {w.txtTotalQuantity, w.txtUnitCost, w.txtTotalAmount}) {
        SCOPED_TRACE(box->objectName().toStdString());
        // The text's width in the box's own font, plus 8 pixels to spare, has to fit into the box;
        // a longer figure would be cut off.
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()) + 8, box->width())
            << box->text().toStdString();
    }
    EXPECT_EQ(w.txtItemDesc->text(), description);
    // QLineEdit scrolls to its cursor, and setText leaves that at the end, so a long description
    // shows its beginning only with the cursor at 0.
    EXPECT_EQ(w.txtItemDesc->cursorPosition(), 0);
}
