/*
 * Checks the plan list window, the item picker and the consolidated plan against the test
 * database. Plans are put there by addPlan() with plain SQL, so a test can pick number, status,
 * year and location freely; list() then opens the window on a year, and rows() and status() read
 * back what the grid shows and what is stored. Dialogs that the windows run modally are handled by
 * a callback set up beforehand, which looks at the dialog and ends it. Report tests read the texts
 * of CurrentReport and also write it out as a PDF.
 */
#include "planfixture.h"

#include "core/userrights.h"
#include "planning/colgenericppmp.h"
#include "planning/frmappheader.h"
#include "planning/frmappitems.h"
#include "planning/procedures.h"
#include "platform/reports/reportexport.h"
#include "support/apostrophenames.h"
#include "support/scriptedmessages.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace
{

// Every text of every page, in order.
QStringList allTexts(Report &report)
{
    QStringList out;
    // Other kinds of page items and empty texts are passed over. Callers join the result with line
    // breaks, so a string they look for has to stand within a single text item.
    for (const ReportPage &page : report.pages().pages)
        for (const PageItem &item : page.items)
            if (item.kind == PageItem::Text && !item.text.isEmpty())
                out << item.text;
    return out;
}

void renderPdf(Report &report, const QString &name)
{
    // The folder may be missing on a first run; mkpath also succeeds if it already exists. The PDF
    // is written but not read back by these tests.
    QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
    exportPdf(report, QStringLiteral(ZEV_RENDERED_DIR "/") + name + QStringLiteral(".pdf"));
}

// Adds the means to store finished plans, open the list on a year, and read grid and status back.
class PlanListTest : public PlanTest
{
protected:
    // A plan with one line per item: {item, quarter 1 to 4 quantities, unit cost}.
    struct Line {
        const char *item;
        double q1, q2, q3, q4, cost;
    };
    // Stores a plan without going through savePlan(), so every derived value is worked out here:
    // {"1", 1, 1, 1, 1, 2.5} gives quantity 4 and total 10. A null status is stored as NULL, an
    // unposted plan. The caller must choose a free number.
    void addPlan(int number, const char *location, const QDate &date, const char *status,
                 bool supplementary, const QList<Line> &lines)
    {
        double total = 0;
        for (const Line &l : lines) {
            const double quantity = l.q1 + l.q2 + l.q3 + l.q4;
            total += quantity * l.cost;
            // Each quarter's quantity is put whole on the quarter's first month, that is months 1,
            // 4, 7 and 10, so months and quarters agree. The other months are not set. The full
            // quantity is left open for order.
            Params p{{QStringLiteral("n"), number},
                     {QStringLiteral("item"), QLatin1String(l.item)},
                     {QStringLiteral("cost"), l.cost},
                     {QStringLiteral("total"), quantity * l.cost},
                     {QStringLiteral("qty"), quantity},
                     {QStringLiteral("q1"), l.q1},
                     {QStringLiteral("q2"), l.q2},
                     {QStringLiteral("q3"), l.q3},
                     {QStringLiteral("q4"), l.q4},
                     {QStringLiteral("c1"), l.q1 * l.cost},
                     {QStringLiteral("c2"), l.q2 * l.cost},
                     {QStringLiteral("c3"), l.q3 * l.cost},
                     {QStringLiteral("c4"), l.q4 * l.cost},
                     {QStringLiteral("m1"), l.q1},
                     {QStringLiteral("m4"), l.q2},
                     {QStringLiteral("m7"), l.q3},
                     {QStringLiteral("m10"), l.q4}};
            conn().execute(
                QStringLiteral(
                    "INSERT INTO tbInvAPPDetails (RecordNumber, ItemID, ListCost, TotalCost, "
                    "Quantity, forOrder, First_qty, Second_qty, Third_qty, Fourth_qty, "
                    "First_Cost, Second_Cost, Third_Cost, Fourth_Cost, ProcMethod, SrcofFunding, "
                    "MethodID, SourceID, Month1, Month4, Month7, Month10) VALUES (:n, :item, "
                    ":cost, :total, :qty, :qty, :q1, :q2, :q3, :q4, :c1, :c2, :c3, :c4, 'PUBLIC "
                    "BIDDING', 'REGULAR BUDGET', 1, 1, :m1, "
                    ":m4, :m7, :m10)"),
                p);
        }
        // The header comes after the lines because its grand total is summed while they are
        // written; a plan without lines gets 0.
        conn().execute(
            QStringLiteral("INSERT INTO tbInvAPPHeader (RecordNumber, LocationID, Transdate, "
                           "UserID, GrandTotal, isSupplementary, Status) VALUES (:n, :loc, :d, "
                           "'ADMIN', :total, :supp, :status)"),
            {{QStringLiteral("n"), number},
             {QStringLiteral("loc"), QLatin1String(location)},
             {QStringLiteral("d"), QDateTime(date, QTime(8, 30))},
             {QStringLiteral("total"), total},
             {QStringLiteral("supp"), supplementary ? 1 : 0},
             {QStringLiteral("status"), status ? QVariant(QLatin1String(status)) : QVariant()}});
    }
    frmAPPHeader &list(int year)
    {
        QWidget *w = WindowRegistry::instance(QStringLiteral("frmAPPHeader"));
        w->show();
        auto &header = *qobject_cast<frmAPPHeader *>(w);
        // The day within the year makes no difference to the list, which shows plans from January
        // to December alike.
        header.dtYear->setValue(QDate(year, 6, 30));
        return header;
    }
    // Each row: record number, location, total, supplementary, status; and the colour of the
    // supplementary and status cells.
    static QStringList rows(frmAPPHeader &w)
    {
        FlexGrid &g = *w.grdHeader;
        QStringList out;
        for (int r = 1; r < g.Rows(); ++r) {
            // Rows without a record number hold no plan and are left out, so an empty list gives
            // an empty result.
            if (g.TextMatrix(r, 1).isEmpty())
                continue;
            // CellBackColor tells the colour of the current cell, so the row and column have to be
            // moved before each reading. The current row ends up on the last plan listed, which is
            // why tests select their record again after calling this.
            g.setRow(r);
            g.setCol(5);
            const qint64 supplementary = g.CellBackColor();
            g.setCol(6);
            const qint64 status = g.CellBackColor();
            out << QStringList{g.TextMatrix(r, 1),     g.TextMatrix(r, 2),
                               g.TextMatrix(r, 3),     g.TextMatrix(r, 5),
                               g.TextMatrix(r, 6),     QString::number(supplementary),
                               QString::number(status)}
                       .join(QLatin1Char('|'));
        }
        return out;
    }
    // Makes the record's row current, as the buttons act on the current row. If the record is not
    // listed, the current row stays where it was.
    static void selectRecord(frmAPPHeader &w, const QString &record)
    {
        for (int r = 1; r < w.grdHeader->Rows(); ++r)
            if (w.grdHeader->TextMatrix(r, 1) == record)
                w.grdHeader->setRow(r);
    }
    QVariant status(int record)
    {
        // A NULL status comes back as "<null>", which lets a test tell an unposted plan from one
        // holding an empty text.
        return conn().scalar(QStringLiteral("SELECT Status FROM tbInvAPPHeader WHERE "
                                            "RecordNumber = :n"),
                             {{QStringLiteral("n"), record}}, QStringLiteral("<null>"));
    }
};

} // namespace

// The list shows the plans dated in its year at the user's own locations, marks supplementary
// and posted plans, and follows its sort and "Clear Posted".
TEST_F(PlanListTest, ListShowsTheYearsPlansAtTheUsersLocations)
{
    // Plans 1 to 3 belong in the list for 2027. Plan 3 is dated on the year's last day and plan 4
    // on the last day of the year before, to test the boundary; plan 5 is left out through its
    // location, whose right is taken away below.
    addPlan(1, "3", QDate(2027, 1, 10), nullptr, false, {{"1", 1, 1, 1, 1, 2.5}});
    addPlan(2, "2", QDate(2027, 2, 1), "P", false, {{"1", 1, 1, 1, 1, 1}});
    addPlan(3, "2", QDate(2027, 12, 31), nullptr, true, {});
    addPlan(4, "2", QDate(2026, 12, 31), nullptr, false, {});
    addPlan(5, "6", QDate(2027, 3, 1), nullptr, false, {});
    // Done before the window opens, so that its first load already sees the reduced set of
    // locations.
    conn().execute(QStringLiteral("DELETE FROM tbInvUserLocation WHERE UserID = 'ADMIN' AND "
                                  "LocationID = '6'"));
    frmAPPHeader &w = list(2027);
    EXPECT_TRUE(w.optSort[2]->isChecked());
    // Sorted by location name, so MAIN comes before OPD. The last two fields are colours: 65280
    // marks a posted status, 33023 a supplementary plan, and 0 is an unmarked cell.
    EXPECT_EQ(rows(w), QStringList({"2|MAIN PHARMACY|4.00|False|P|0|65280",
                                    "3|MAIN PHARMACY|0.00|True||33023|0",
                                    "1|OPD PHARMACY|10.00|False||0|0"}));
    // This order puts plan 1 first although its location name comes last.
    w.optSort[1]->setChecked(true);
    EXPECT_EQ(rows(w).size(), 3);
    EXPECT_TRUE(rows(w).first().startsWith(QLatin1String("1|")));
    // Hides the posted plan 2 and keeps the order chosen before.
    w.chkClearPosted->setChecked(true);
    EXPECT_EQ(rows(w), QStringList({"1|OPD PHARMACY|10.00|False||0|0",
                                    "3|MAIN PHARMACY|0.00|True||33023|0"}));
    // No plan is dated in 2025, so the list must empty itself and not keep the rows of 2027.
    w.dtYear->setValue(QDate(2025, 1, 1));
    EXPECT_TRUE(rows(w).isEmpty());
}

// Post and unpost follow the rights and read the status again inside their write, so a plan
// posted by another workstation meanwhile is neither posted twice nor deleted.
TEST_F(PlanListTest, PostUnpostAndDeleteFollowRightsAndTheStoredStatus)
{
    addPlan(1, "2", QDate(2027, 1, 10), nullptr, false, {{"1", 1, 1, 1, 1, 2.5}});
    addPlan(2, "3", QDate(2027, 1, 10), nullptr, false, {{"2", 1, 0, 0, 0, 1}});
    // A second connection to the same database plays the other workstation.
    std::unique_ptr<Connection> other = Connection::open(db.setting());
    // The user may post but not take a posting back. The two rights are separate, and the button
    // must tell them apart.
    rights().PPMPPosting = true;
    rights().PPMPUnpost = false;
    frmAPPHeader &w = list(2027);
    EXPECT_TRUE(w.cmdOptions[3]->isEnabled());

    selectRecord(w, QStringLiteral("1"));
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question, QStringLiteral("Are you sure you want to post PPMP?"),
                        QStringLiteral("Zevororoz"), MsgAnswer::Yes);
        messages.expect(MsgIcon::None, QStringLiteral("Posted."), QStringLiteral("Zevororoz"));
        // Of the list's buttons, 3 posts or unposts, 4 deletes, 5 loads the list again and 1
        // edits.
        w.cmdOptions_Click(3);
    }
    EXPECT_EQ(status(1).toString(), "P");
    // Reading the rows moved the current row, so the record has to be selected again before the
    // next click.
    EXPECT_TRUE(rows(w).contains(QStringLiteral("1|MAIN PHARMACY|10.00|False|P|0|65280")));
    // Without the right to unpost, a posted plan stays posted.
    selectRecord(w, QStringLiteral("1"));
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::None, QStringLiteral("PPMP already posted. Refreshing list..."),
                        QStringLiteral("Zevororoz"));
        // The same button meets a posted plan. Without the right to unpost there is no question,
        // only this message, and the status stays 'P'.
        w.cmdOptions_Click(3);
    }
    EXPECT_EQ(status(1).toString(), "P");
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information,
                        QStringLiteral("Deleting is not allowed becase PPMP is already posted."),
                        QStringLiteral("Zevororoz"));
        // A posted plan is refused outright, before any question about deleting; its line is still
        // there below.
        w.cmdOptions_Click(4);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvAPPDetails WHERE RecordNumber = 1")),
              1);
    // Granted while the window is open, and the next click already follows it.
    rights().PPMPUnpost = true;
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question,
                        QStringLiteral("PPMP already posted. Do you want to unpost?"),
                        QStringLiteral("Zevororoz"), MsgAnswer::Yes);
        w.cmdOptions_Click(3);
    }
    EXPECT_EQ(status(1).toString(), "<null>");

    // Another workstation posts plan 2 while its question is open.
    selectRecord(w, QStringLiteral("2"));
    {
        PlanReplies replies;
        // The callback runs while the question is on screen, so the other workstation's write
        // lands after the list was loaded but before this window writes. A status remembered from
        // before the question would be out of date by then.
        replies.ask = [&](const QString &) {
            other->execute(
                QStringLiteral("UPDATE tbInvAPPHeader SET Status = 'P' WHERE RecordNumber = 2"));
            return MsgAnswer::Yes;
        };
        w.cmdOptions_Click(3);
        // After Yes the window finds the plan already posted and reports that instead of
        // "Posted.", so nothing is posted a second time.
        EXPECT_EQ(replies.texts, QStringList({"Are you sure you want to post PPMP?",
                                              "PPMP already posted. Refreshing list..."}));
        // Takes the posting back and loads the list again, so the delete below starts from a plan
        // that looks unposted. The callback is still in place and posts it anew during the delete
        // question.
        other->execute(
            QStringLiteral("UPDATE tbInvAPPHeader SET Status = NULL WHERE RecordNumber = 2"));
        w.cmdOptions_Click(5);
        selectRecord(w, QStringLiteral("2"));
        // Emptied so that the next comparison sees the boxes of the delete alone.
        replies.texts.clear();
        w.cmdOptions_Click(4);
        EXPECT_EQ(replies.texts,
                  QStringList({"Are you sure you want to delete this record?",
                               "Deleting is not allowed becase PPMP is already posted."}));
    }
    // The delete gave way to the late posting: neither the header nor the line of plan 2 may be
    // missing.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvAPPHeader WHERE RecordNumber = 2")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvAPPDetails WHERE RecordNumber = 2")),
              1);

    // An unposted plan goes with its lines; No keeps it.
    selectRecord(w, QStringLiteral("1"));
    {
        // Plan 1 was unposted above. The two answers serve two clicks in turn: No leaves the
        // header in place, Yes removes it.
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question,
                        QStringLiteral("Are you sure you want to delete this record?"),
                        QStringLiteral("Zevororoz"), MsgAnswer::No);
        messages.expect(MsgIcon::Question,
                        QStringLiteral("Are you sure you want to delete this record?"),
                        QStringLiteral("Zevororoz"), MsgAnswer::Yes);
        w.cmdOptions_Click(4);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvAPPHeader WHERE RecordNumber "
                                       "= 1")),
                  1);
        selectRecord(w, QStringLiteral("1"));
        w.cmdOptions_Click(4);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvAPPHeader WHERE RecordNumber = 1")),
              0);
    // The lines must go together with their header, as they would otherwise remain without a plan.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvAPPDetails WHERE RecordNumber = 1")),
              0);
    EXPECT_EQ(rows(w).size(), 1);

    // A user without the right to post finds the button unavailable.
    WindowRegistry::reset();
    registerPlanningWindows();
    // Set before the window is opened again, because the button's state is looked at right after
    // opening.
    rights().PPMPPosting = false;
    EXPECT_FALSE(list(2027).cmdOptions[3]->isEnabled());
}

// Edit opens the current plan; a posted one opens without the means to change it.
TEST_F(PlanListTest, EditOpensAPostedPlanForViewingOnly)
{
    addPlan(1, "2", QDate(2027, 1, 10), "P", false, {{"1", 1, 1, 1, 1, 2.5}});
    addPlan(2, "3", QDate(2027, 1, 10), nullptr, false, {{"2", 1, 0, 0, 0, 1}});
    frmAPPHeader &w = list(2027);
    QList<QStringList> seen;
    // The list runs the entry window modally, so it can be examined only from inside this
    // callback, while the click handler is still waiting.
    ModalScript script([&](QDialog &dlg) {
        auto &entry = static_cast<frmAPPDetails &>(dlg);
        // The record number and the item of row 1 show that the selected plan was loaded; the
        // other three tell whether the buttons, the header fields and the consolidate button can
        // be used.
        seen << QStringList{QString::number(entry.RecordNumber), entry.grdDetails->TextMatrix(1, 0),
                            entry.fraButton1->isEnabled() ? "open" : "closed",
                            entry.fraTransaction->isEnabled() ? "open" : "closed",
                            entry.cmdConsolidate->isEnabled() ? "open" : "closed"};
        // Ends the modal run. Without it cmdOptions_Click would not return.
        dlg.done(QDialog::Rejected);
    });
    for (const char *record : {"1", "2"}) {
        selectRecord(w, QLatin1String(record));
        w.cmdOptions_Click(1);
    }
    // Both plans show their content. Only the posted plan 1 has its controls closed; plan 2, being
    // unposted, keeps all three open.
    EXPECT_EQ(seen, QList<QStringList>({{"1", "1", "closed", "closed", "closed"},
                                        {"2", "2", "open", "open", "open"}}));
}

// The picker lists the location's items; the ticked ones become plan lines once each, with
// their code, name and cost; Close hands over nothing.
// The item picker finds an item by its name's beginning, and its search box by any part of the
// name, whether the typed text or the stored name holds an apostrophe.
TEST_F(PlanListTest, ItemPickerTakesApostrophesAside)
{
    using namespace apostrophenames;
    // Items 1 and 2 get names that differ in holding an apostrophe, so each case can say which of
    // the two it has to find.
    for (const auto &[id, name] : {std::pair{"1", kWith}, std::pair{"2", kWithout}})
        conn().execute(QStringLiteral("UPDATE tbInvMaster SET ItemName = :n WHERE ItemID = :i"),
                       {{QStringLiteral("n"), name}, {QStringLiteral("i"), QLatin1String(id)}});
    for (const Case &c : kCases) {
        QStringList codes;
        // Here the typed text is matched by the query itself; the picker's search further down
        // walks rows already loaded. The same cases go through both ways.
        for (Recordset rs = listItems(conn(), QLatin1String(c.typed), QStringLiteral("2"));
             !rs.isEOF(); rs.MoveNext())
            codes << rs.text("ItemID");
        QStringList expected;
        if (c.findsWith)
            expected << QStringLiteral("1");
        if (c.findsWithout)
            expected << QStringLiteral("2");
        EXPECT_EQ(codes, expected) << c.typed;
    }
    frmAPPItems picker;
    // Set before loading, because the picker lists the items of this location.
    picker.LocationID = QStringLiteral("2");
    picker.loadList();
    FlexGrid &g = *picker.flexMSHList;
    for (const Case &c : kCases) {
        // Goes back to the top, so that a row selected by the previous case cannot pass for a
        // match.
        g.setRow(1);
        picker.search(QLatin1String(c.typed));
        // If both names match, item 1 is expected, as its row is the first to match.
        EXPECT_EQ(g.TextMatrix(g.Row(), 1), QLatin1String(c.findsWith ? "1" : "2")) << c.typed;
    }
}

// One script serves three openings of the picker, steered by tickAll and close: two rows ticked by
// mouse and accepted, all rows ticked but closed, and all rows ticked and accepted. Items already
// in the plan must not be added a second time in any of them.
TEST_F(PlanListTest, ItemPickerHandsItemsOverOnce)
{
    Recordset items = listItems(conn(), QString(), QStringLiteral("2"));
    // The mouse steps below use the first three rows.
    ASSERT_GE(items.RecordCount(), 3);
    frmAPPDetails &w = entry();
    chooseLocation(w, QStringLiteral("MAIN PHARMACY"));
    // The first item is in the plan before the picker opens, so ticking it again has to be
    // ignored. Its 5 pieces in month 0 give it a first quarter, which leaves the added line as the
    // one to be opened for entry.
    putLine(w, 1, items.text("ItemID"), items.text("ItemName"), QStringLiteral("9"), {"5"});
    items.MoveNext();
    const QString second = items.text("ItemID");
    const QString secondName = items.text("ItemName");
    const double secondCost = items.number("ListCost");

    // Filled inside the callback and compared after it, since the picker can be examined only
    // while it is open.
    QStringList listed;
    bool tickAll = false;
    bool close = false;
    ModalScript script([&](QDialog &dlg) {
        auto &picker = static_cast<frmAPPItems &>(dlg);
        EXPECT_EQ(picker.LocationID, "2");
        FlexGrid &g = *picker.flexMSHList;
        listed.clear();
        for (int r = 1; r < g.Rows(); ++r)
            listed << g.TextMatrix(r, 1);
        // The search walks the loaded rows: a code typed in full, else a part of a name in
        // any case.
        for (int r = 1; r < g.Rows(); ++r) {
            const QString code = g.TextMatrix(r, 1);
            // Works out the expected row separately from the picker: the first whose code equals
            // the text or whose name contains it. The loop needs no end check, because the row
            // that supplied the code always matches.
            int first = 1;
            while (g.TextMatrix(first, 1) != code &&
                   !g.TextMatrix(first, 2).contains(code, Qt::CaseInsensitive))
                ++first;
            picker.search(code);
            EXPECT_EQ(g.Row(), first) << code.toStdString();
        }
        // Five characters from inside the second item's name, in lower case, show that the search
        // is not tied to the beginning or to capitals.
        picker.search(secondName.mid(2, 5).toLower());
        EXPECT_EQ(g.TextMatrix(g.Row(), 1), second);
        g.setRow(1);
        if (tickAll) {
            // setChecked does not emit clicked(), so the click handler is called by hand.
            picker.chkAll->setChecked(true);
            picker.chkAll_Click();
        } else {
            // The first two rows by mouse: a click on the first one's tick box, a double click
            // on the second one's name, then its box clicked twice over; a double click on the
            // third one's box ticks it once, as its first click does, and a click unticks it.
            g.setTopRow(1);
            // Mouse events go to the viewport, while cellRect gives positions within the grid, so
            // every point is mapped from one to the other.
            QWidget *vp = g.view()->viewport();
            const auto at = [&](int row, int col) {
                return vp->mapFrom(&g, g.cellRect(row, col).center());
            };
            // A double click as a user makes it: a click, then the second press.
            const auto doubleClick = [&](QPoint p) {
                QTest::mouseClick(vp, Qt::LeftButton, {}, p);
                QTest::mouseDClick(vp, Qt::LeftButton, {}, p);
            };
            QTest::mouseClick(vp, Qt::LeftButton, {}, at(1, 0));
            // The double click ticks row 2; the two clicks on its box then take the tick away and
            // set it again, so the row ends up ticked.
            doubleClick(at(2, 2));
            QTest::mouseClick(vp, Qt::LeftButton, {}, at(2, 0));
            QTest::mouseClick(vp, Qt::LeftButton, {}, at(2, 0));
            doubleClick(at(3, 0));
            // A dot in column 0 is the tick. Had the double click counted as two clicks, the box
            // would be empty here.
            EXPECT_EQ(g.TextMatrix(3, 0), QStringLiteral("."));
            QTest::mouseClick(vp, Qt::LeftButton, {}, at(3, 0));
            EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("."));
            EXPECT_EQ(g.TextMatrix(3, 0), QString());
        }
        if (close)
            picker.cmdCancel_Click();
        else
            picker.cmdOK_Click();
    });
    // Returns only after the script has closed the picker, so the collected list and the
    // handed-over items can be read directly afterwards.
    w.cmdAdd_Click();
    EXPECT_EQ(listed.size(), items.RecordCount());
    // Both ticked items are handed over, but the grid grows by one line only, as the first is
    // already in it.
    EXPECT_EQ(PPMPItems().Count(), 2);
    FlexGrid &g = *w.grdDetails;
    ASSERT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(2, 0), second);
    EXPECT_EQ(g.TextMatrix(2, 1), secondName);
    EXPECT_EQ(NumVal(g.TextMatrix(2, 19)), secondCost);
    // The first line without a first quarter is opened for entry.
    EXPECT_EQ(w.PanelRow, 2);
    EXPECT_EQ(w.txtItemID->text(), second);

    // Everything is ticked and then the picker is closed. The handed-over items must be empty,
    // without leftovers of the first round, and the grid must not change.
    close = true;
    tickAll = true;
    w.cmdAdd_Click();
    EXPECT_EQ(PPMPItems().Count(), 0);
    EXPECT_EQ(g.Rows(), 3);

    close = false;
    w.cmdAdd_Click();
    // The heading and one row per item of the location, including the two that were there before.
    EXPECT_EQ(g.Rows(), 1 + items.RecordCount());
    QStringList codes;
    for (int r = 1; r < g.Rows(); ++r)
        codes << g.TextMatrix(r, 0);
    // removeDuplicates returns how many entries it took out, so 0 means that each code stands in
    // the grid once.
    EXPECT_EQ(codes.removeDuplicates(), 0);
}

// The consolidated plan sums, per item, the posted plans of the year of every other location;
// the consolidating location fills its plan from it (asking before unsaved lines go) and the
// list prints it.
TEST_F(PlanListTest, ConsolidatedPlanOfTwoLocations)
{
    // Marks location 1 as the one that consolidates, which the entry window needs to show its
    // consolidate button.
    conn().execute(
        QStringLiteral("UPDATE tbInvLocation SET isConsolidatePPMP = 1 WHERE LocationID = '1'"));
    addPlan(1, "3", QDate(2027, 1, 10), "P", false,
            {{"1", 10, 20, 0, 0, 2}, {"2", 5, 5, 5, 5, 10}});
    addPlan(2, "4", QDate(2027, 3, 1), "P", true, {{"1", 30, 0, 0, 10, 3}});
    // Plans 3, 4 and 5 must stay out: one is not posted, one is of another year, and one belongs
    // to the consolidating location. Each has 1000 pieces, so counting one by mistake would show
    // at once.
    addPlan(3, "5", QDate(2027, 3, 1), nullptr, false, {{"1", 1000, 0, 0, 0, 1}});
    addPlan(4, "4", QDate(2026, 3, 1), "P", false, {{"1", 1000, 0, 0, 0, 1}});
    addPlan(5, "1", QDate(2027, 3, 1), "P", false, {{"1", 1000, 0, 0, 0, 1}});

    Recordset sums = appConsolidated(conn(), QStringLiteral("2027"), QStringLiteral("1"));
    QStringList got;
    for (; !sums.isEOF(); sums.MoveNext())
        got << QStringList{sums.text("ItemID"),
                           QString::number(sums.number("First_QTY")),
                           QString::number(sums.number("Second_QTY")),
                           QString::number(sums.number("Fourth_QTY")),
                           QString::number(sums.number("Quantity")),
                           QString::number(sums.number("ListCost"), 'f', 4),
                           QString::number(sums.number("TotalCost")),
                           QString::number(sums.number("ForOrder"))}
                   .join(QLatin1Char('|'));
    // The order of the summed rows is left open, so they are sorted before comparing.
    got.sort();
    // Item 1: 30 at 2 and 40 at 3 make 70 for 180, a unit cost of 2.5714.
    EXPECT_EQ(got, QStringList({"1|40|20|10|70|2.5714|180|70", "2|5|5|5|20|10.0000|200|20"}));
    // A year that is no number gives an empty result instead of an error.
    EXPECT_EQ(appConsolidated(conn(), QStringLiteral("two"), QString()).RecordCount(), 0);

    frmAPPDetails &w = entry();
    chooseLocation(w, QStringLiteral("OPD PHARMACY"));
    bool cancel = false;
    // The button follows the location only when this check runs, so it is called after each
    // choice.
    w.cboLocation_Validate(cancel);
    EXPECT_TRUE(w.cmdConsolidate->isHidden());
    chooseLocation(w, QStringLiteral("CENTRAL SUPPLY WAREHOUSE"));
    w.cboLocation_Validate(cancel);
    EXPECT_FALSE(cancel);
    EXPECT_FALSE(w.cmdConsolidate->isHidden());
    w.dtTransdate->setValue(QDate(2027, 5, 5));
    // A line that was typed but not saved, so that filling the plan has something to lose and must
    // ask.
    putLine(w, 1, QStringLiteral("9"), QStringLiteral("TYPED"), QStringLiteral("1"), {"3"});
    const QString question = QStringLiteral(
        "The lines on screen were not saved. Replace them with the consolidated plan?");
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question, question, QStringLiteral("Zevororoz"), MsgAnswer::No);
        w.cmdConsolidate_Click();
        // After No the typed line is still in place; only the second click, answered with Yes,
        // replaces it.
        EXPECT_EQ(w.grdDetails->TextMatrix(1, 0), "9");
        messages.expect(MsgIcon::Question, question, QStringLiteral("Zevororoz"), MsgAnswer::Yes);
        w.cmdConsolidate_Click();
    }
    FlexGrid &g = *w.grdDetails;
    // The heading, items 1 and 2, and an empty line at the end, which is the current row.
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.Row(), 3);
    const int one = g.TextMatrix(1, 0) == QLatin1String("1") ? 1 : 2;
    EXPECT_EQ(g.TextMatrix(one, PlanGrid::quarterColumn(0)), "40");
    EXPECT_EQ(g.TextMatrix(one, PlanGrid::TotalQty), "70");
    EXPECT_EQ(g.TextMatrix(one, PlanGrid::ForOrder), "70");
    // The sums are kept by quarter, so the months stay blank, and no procurement method is taken
    // over from the summed plans.
    EXPECT_EQ(g.TextMatrix(one, PlanGrid::monthColumn(0)), "");
    EXPECT_EQ(g.TextMatrix(one, PlanGrid::Method), "");
    // Item 1 costs 180 and item 2 costs 200.
    EXPECT_EQ(w.txtTotalCounter->text(), "380.00");

    // Saved as the consolidating location's own plan.
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::None,
                        QStringLiteral("CENTRAL SUPPLY WAREHOUSE's APP for the year 2027 was "
                                       "already made. Please change location."),
                        QStringLiteral("Zevororoz"));
        // Plan 5 already takes the year 2027 for this location, so the first attempt is refused.
        w.cmdSave_Click();
    }
    // Removing the header is enough to free the year for the save that follows.
    conn().execute(QStringLiteral("DELETE FROM tbInvAPPHeader WHERE RecordNumber = 5"));
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question, QStringLiteral("Print PPMP?"),
                        QStringLiteral("Zevororoz"), MsgAnswer::No);
        w.cmdSave_Click();
    }
    // The two items are stored and the empty line at the end is not.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvAPPDetails d JOIN tbInvAPPHeader h "
                                   "ON h.RecordNumber = d.RecordNumber WHERE h.LocationID = '1'")),
              2);

    // The year's consolidated print leaves the list usable.
    frmAPPHeader &header = list(2027);
    // The print sums the posted plans of the other locations again, so it shows the same 380.00 as
    // the entry window; the unit cost of 2.5714 appears as 2.57.
    header.cmdConsolidate_Click();
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(CurrentReport->name(), "APP_Consolidated");
    const QString all = allTexts(*CurrentReport).join(QLatin1Char('\n'));
    for (const char *expected : {"CONSOLIDATED ANNUAL PROCUREMENT PLAN 2027",
                                 "ST. AGATHA GENERAL HOSPITAL", "2.57", "180.00", "380.00"})
        EXPECT_TRUE(all.contains(QLatin1String(expected))) << expected;
    EXPECT_TRUE(header.isEnabled());
    renderPdf(*CurrentReport, QStringLiteral("APP_Consolidated"));
}

// The list prints the current plan in its monthly or quarterly layout, posted or not.
TEST_F(PlanListTest, MonthlyAndQuarterlyPrintsOfTheCurrentPlan)
{
    // 1200 pieces at 1.5 make 1,800 and 480 at 6.25 make 3,000, which gives the 4,800.00 looked
    // for in the print.
    addPlan(7, "2", QDate(2027, 1, 10), "P", false,
            {{"1", 300, 300, 300, 300, 1.5}, {"2", 120, 120, 120, 120, 6.25}});
    frmAPPHeader &w = list(2027);
    QStringList shown;
    std::shared_ptr<Report> last;
    // Takes the place of showing the report window. The report is caught here, while it is
    // current, and the shared pointer keeps it alive for reading after the click has returned.
    ModalRunner::setHandler([&](QDialog &) {
        last = CurrentReport;
        shown << (CurrentReport ? CurrentReport->name() : QStringLiteral("<none>"));
        return int(QDialog::Rejected);
    });
    selectRecord(w, QStringLiteral("7"));
    w.mnuMonthly_Click();
    ASSERT_TRUE(last);
    const QString monthly = allTexts(*last).join(QLatin1Char('\n'));
    renderPdf(*last, QStringLiteral("rptAPP_report_monthly_plan"));
    w.mnuQuarterly_Click();
    renderPdf(*last, QStringLiteral("rptAPP_report_quarterly_plan"));
    // Each menu item must show its own layout, once and in the order clicked.
    EXPECT_EQ(shown, QStringList({"rptAPP_report_monthly", "rptAPP_report_quarterly"}));
    for (const char *expected : {"MAIN PHARMACY", "PARACETAMOL", "4,800.00"})
        EXPECT_TRUE(monthly.contains(QLatin1String(expected))) << expected;
}
