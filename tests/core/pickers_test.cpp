/*
 * Exercises the employee list query, the employee picker, the location selector and the progress
 * window, mostly by operating the real windows. For a modal dialog, a script is set up first, then
 * the dialog is run, and the script types, clicks and finally closes it. The results are read from
 * the dialog's public fields after it returns. Both pickers are reached through instance(), so
 * values set on them can last from one run to the next, and the tests reset or overwrite what
 * matters.
 */
#include "core/clsemployee.h"
#include "core/frmanimate.h"
#include "core/frmdispenser.h"
#include "core/frmlocationselector.h"
#include "core/windowqueries.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/modalrunner.h"
#include "support/corefixtures.h"
#include "support/recordedmessages.h"

#include <QAbstractItemView>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace
{

// Reads the first column of each row. MoveFirst() makes the result independent of where the
// recordset was left.
QStringList codes(Recordset rs)
{
    QStringList out;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
        out << rs.value(0).toString();
    return out;
}

// The demo's employees: E0001 REYES, E0002 GARCIA, E0003 MENDOZA, E0004 O'BRIEN and the
// inactive E0005 TORRES.
using EmployeeListTest = LoggedInTest;

} // namespace

TEST_F(EmployeeListTest, TheProceduresFindCodesAndNamesByAnyPart)
{
    // Name order puts GARCIA, MENDOZA and O'BRIEN before REYES, hence E0001 comes fourth; TORRES
    // joins at the end only when everyone is asked for. The apostrophe in "o'b" must reach the
    // query as plain text. If "%" or "_" worked as wildcards, they would match employees instead
    // of none.
    const struct {
        const char *search;
        bool everyone;
        QStringList expected;
    } cases[] = {
        {"", false, {"E0002", "E0003", "E0004", "E0001"}}, // by name
        {"", true, {"E0002", "E0003", "E0004", "E0001", "E0005"}},
        {"o'b", false, {"E0004"}},
        {"0003", false, {"E0003"}},
        {"reyes, ana", false, {"E0001"}},
        {"RAMON", false, {}},
        {"RAMON", true, {"E0005"}},
        {"%", false, {}}, // taken literally
        {"_", false, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(codes(listEmployees(conn(), QString::fromUtf8(c.search), c.everyone)), c.expected)
            << c.search << (c.everyone ? " (everyone)" : "");
}

namespace
{

class EmployeePickerTest : public LoggedInTest
{
protected:
    // ListEveryone is static and the picker is shared, so both settings would carry over into the
    // next test. A test may also leave a callback that refers to its own local variable, which no
    // longer exists once the test has ended.
    void TearDown() override
    {
        frmDispenser::ListEveryone = {};
        picker.SearchString.clear();
        LoggedInTest::TearDown();
    }
    // The list's codes as shown, below the heading row.
    QStringList listed() const
    {
        QStringList out;
        const FlexGrid &grid = *picker.flexMSHList;
        // A disabled grid is how the picker shows that nothing matched, so it counts as an empty
        // list whatever its rows contain.
        if (!grid.isEnabled())
            return out;
        for (int r = 1; r < grid.Rows(); ++r)
            out << grid.TextMatrix(r, 0);
        return out;
    }
    // The script has to exist before exec(), which does not return until the dialog closes, so
    // each script must end by closing the picker. Code is read only after that.
    QString pick(std::function<void(QDialog &)> script)
    {
        ModalScript s(std::move(script));
        ModalRunner::exec(picker);
        return picker.Code;
    }

    frmDispenser &picker = frmDispenser::instance();
};

} // namespace

TEST_F(EmployeePickerTest, TheCallersTextIsSearchedInUpperCaseAndTypingSearchesAgain)
{
    // Set before the picker opens; the lower-case text must arrive in the box as "GAR" and already
    // have narrowed the list to one row.
    picker.SearchString = QStringLiteral("gar");
    const QString code = pick([&](QDialog &) {
        EXPECT_EQ(picker.txtSearch->text(), QStringLiteral("GAR"));
        EXPECT_EQ(listed(), QStringList{QStringLiteral("E0002")});
        EXPECT_EQ(picker.flexMSHList->TextMatrix(0, 1), QStringLiteral("Name"));

        // Emptying the box searches again and brings back the four active employees.
        picker.txtSearch->selectAll();
        QTest::keyClick(picker.txtSearch, Qt::Key_Backspace);
        EXPECT_EQ(listed().size(), 4);

        QTest::keyClicks(picker.txtSearch, QStringLiteral("zz"));
        EXPECT_EQ(picker.txtSearch->text(), QStringLiteral("ZZ"));
        EXPECT_FALSE(picker.flexMSHList->isEnabled());
        EXPECT_FALSE(picker.cmdOK->isEnabled());
        // Nothing to pick: a double-click on the window does nothing.
        QTest::mouseDClick(&picker, Qt::LeftButton);
        EXPECT_TRUE(picker.isVisible());

        // One Backspace for each Z, so that "men" is typed into an empty box.
        QTest::keyClick(picker.txtSearch, Qt::Key_Backspace);
        QTest::keyClick(picker.txtSearch, Qt::Key_Backspace);
        QTest::keyClicks(picker.txtSearch, QStringLiteral("men"));
        // Down moves the focus from the box into the list at its first row, here the only match,
        // MENDOZA. Return then picks it and closes the picker, which ends the script.
        QTest::keyClick(picker.txtSearch, Qt::Key_Down);
        QAbstractItemView *view = picker.flexMSHList->view();
        EXPECT_TRUE(view->hasFocus());
        QTest::keyClick(view, Qt::Key_Return);
    });
    EXPECT_EQ(code, QStringLiteral("E0003"));
}

TEST_F(EmployeePickerTest, UpFromTheFirstRowReturnsToTheSearchBox)
{
    // No search text is set, so four employees are listed and there is a second row to move to.
    pick([&](QDialog &) {
        QAbstractItemView *view = picker.flexMSHList->view();
        // Entered at the first row: one Up leaves the list.
        QTest::keyClick(picker.txtSearch, Qt::Key_Down);
        ASSERT_TRUE(view->hasFocus());
        QTest::keyClick(view, Qt::Key_Up);
        EXPECT_TRUE(picker.txtSearch->hasFocus());
        // Reached from below: the first Up stops at the first row, the second leaves.
        QTest::keyClick(picker.txtSearch, Qt::Key_Down);
        // Row 0 is the heading, so Down from the first employee gives row 2. The first Up returns
        // to row 1 and keeps the focus in the list; only an Up pressed on row 1 goes back to the
        // box.
        QTest::keyClick(view, Qt::Key_Down);
        EXPECT_EQ(picker.flexMSHList->Row(), 2);
        QTest::keyClick(view, Qt::Key_Up);
        EXPECT_EQ(picker.flexMSHList->Row(), 1);
        QTest::keyClick(view, Qt::Key_Up);
        EXPECT_TRUE(view->hasFocus());
        QTest::keyClick(view, Qt::Key_Up);
        EXPECT_TRUE(picker.txtSearch->hasFocus());
        picker.cmdCancel->click();
    });
}

TEST_F(EmployeePickerTest, EveryWayOfClosingWithoutPickingReturnsNothing)
{
    // Each entry closes the open picker in a different way, and all of them must give an empty
    // code.
    const std::function<void()> closes[] = {
        [this] { picker.cmdCancel->click(); },
        [this] { picker.close(); }, // the window's close box
        [this] { QTest::keyClick(picker.txtSearch, Qt::Key_Escape); },
    };
    for (const auto &close : closes) {
        // A successful pick comes first in each round, so Code holds E0002 beforehand. Without it,
        // an empty result could simply be left over from the round before. OK with no row chosen
        // by hand takes the first one, GARCIA.
        ASSERT_EQ(pick([&](QDialog &) { picker.cmdOK->click(); }), QStringLiteral("E0002"));
        EXPECT_TRUE(pick([&](QDialog &) { close(); }).isEmpty());
    }
}

// The receiving entry's answer counts at each loading, also while the picker is open.
TEST_F(EmployeePickerTest, TheReceivingEntrysAllBoxListsInactiveEmployeesWhileItIsOpen)
{
    // The callback holds this variable by reference, so changing it while the picker is open
    // changes the answer at the next loading.
    bool everyone = true;
    frmDispenser::ListEveryone = [&everyone] { return everyone; };
    picker.SearchString = QStringLiteral("TORRES");
    pick([&](QDialog &) {
        EXPECT_EQ(listed(), QStringList{QStringLiteral("E0005")});
        everyone = false;
        // Changing the text forces a new loading. "TORRE" would still match TORRES, so the empty
        // list can only come from the changed answer.
        picker.txtSearch->setText(QStringLiteral("TORRE"));
        EXPECT_EQ(listed(), QStringList());
        picker.cmdCancel->click();
    });

    frmDispenser::ListEveryone = {}; // the receiving entry is closed
    // With no callback set, only active employees are listed. The search text must still apply at
    // this second opening, or the four active employees would appear.
    pick([&](QDialog &) {
        EXPECT_EQ(listed(), QStringList());
        picker.cmdCancel->click();
    });
}

// A field's pick: the employee chosen, found and shown; nothing chosen, the field emptied; a
// choice that is no employee, said so and nothing shown.
TEST_F(EmployeePickerTest, PickingAnEmployeeForAField)
{
    // chosen is the expected return value of pickEmployee(), and shown has one entry for each call
    // of its callback. {"|"} therefore means one call with an empty code and name, which empties
    // the field, while {} means no call, so the field keeps its content.
    struct Case {
        const char *name;
        std::function<void(frmDispenser &)> user;
        bool chosen;
        QStringList shown;
        int boxes;
    };
    const QList<Case> cases{
        {"chosen",
         [](frmDispenser &d) { d.cmdOK->click(); },
         true,
         {"E0002|GARCIA, PEDRO SANTOS"},
         0},
        {"nobody", [](frmDispenser &d) { d.cmdCancel->click(); }, false, {"|"}, 0},
        {"no employee",
         [](frmDispenser &d) {
             // The list offers only existing employees, so the script sets an unknown code itself
             // and accepts the dialog directly.
             d.Code = QStringLiteral("E9999");
             d.accept();
         },
         false,
         {},
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so the count of boxes starts at zero.
        RecordedMessages msgs;
        clsEmployee employee;
        // Only the script is set up here, because pickEmployee() opens the picker itself. The cast
        // relies on that dialog being the frmDispenser.
        ModalScript script([&](QDialog &dlg) {
            EXPECT_EQ(static_cast<frmDispenser &>(dlg).txtSearch->text(), QStringLiteral("GAR"));
            c.user(static_cast<frmDispenser &>(dlg));
        });
        QStringList shown;
        EXPECT_EQ(pickEmployee(employee, QStringLiteral("gar"),
                               [&](const QString &code, const QString &name) {
                                   shown << code + QLatin1Char('|') + name;
                               }),
                  c.chosen);
        EXPECT_EQ(shown, c.shown);
        // Must stop the test on a wrong count, since the next check reads the first message.
        ASSERT_EQ(msgs.shown().size(), c.boxes);
        if (c.boxes)
            EXPECT_EQ(msgs.shown()[0].text, QStringLiteral("Employee not found!"));
    }
}

// --- Location selector --------------------------------------------------------------------------

namespace
{

// One item carried at locations of every kind: an ordinary ward, a store with a code longer
// than ten characters, an inactive ward, a location that is both warehouse and dispensing
// area, and a ward where the item is inactive.
class LocationSelectorTest : public LoggedInTest
{
protected:
    // The base class sets up first, because the inserts need its connection. ITM-1 is active in
    // the master and ITM-2 is not.
    void SetUp() override
    {
        LoggedInTest::SetUp();
        conn().execute(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemStatus) VALUES "
                                      "('ITM-1', 0), ('ITM-2', 1)"));
        addLocation("LW1", "ALPHA WARD", "A", 1, 0, 0);
        addLocation("STORE-000123", "BETA STORE", "A", 0, 1, 0);
        addLocation("LW3", "GAMMA WARD", "I", 1, 0, 0);
        addLocation("LW4", "DELTA DEPOT", "A", 1, 1, 0);
        addLocation("LW5", "EPSILON WARD", "A", 1, 0, 1);
        // A location without a status counts as active: LW6 is expected in the list.
        addLocation("LW6", "ZETA WARD", nullptr, 1, 0, 0);
        // ITM-2 is active at LW1, an otherwise suitable location, so only its status in the master
        // can keep it out of the list.
        conn().execute(QStringLiteral("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus) "
                                      "VALUES ('LW1', 'ITM-2', 0)"));
    }
    // Adds the location together with its stock row for ITM-1. A null status is stored as NULL,
    // not as empty text.
    void addLocation(const char *code, const char *name, const char *status, int warehouse,
                     int dispensing, int itemStatus)
    {
        conn().execute(
            QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location, Status, "
                           "isWarehouse, isDispensingArea) VALUES (:c, :n, :s, :w, :d)"),
            {{QStringLiteral("c"), QLatin1String(code)},
             {QStringLiteral("n"), QLatin1String(name)},
             {QStringLiteral("s"), status ? QVariant(QLatin1String(status)) : QVariant()},
             {QStringLiteral("w"), warehouse},
             {QStringLiteral("d"), dispensing}});
        conn().execute(
            QStringLiteral("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus) "
                           "VALUES (:c, 'ITM-1', :st)"),
            {{QStringLiteral("c"), QLatin1String(code)}, {QStringLiteral("st"), itemStatus}});
    }
    // Transcode must be set before the dialog runs, since it decides which locations are offered.
    // The user step has to close the dialog; the dialog's result code is returned.
    int runSelector(const QString &item, std::function<void()> user)
    {
        selector.Transcode = item;
        ModalScript s([&](QDialog &) { user(); });
        return ModalRunner::exec(selector);
    }

    frmLocationSelector &selector = frmLocationSelector::instance();
    // The padding between name and code in each entry. The expected texts are built with it, so
    // its length must match what the query produces.
    const QString blanks = QString(100, QLatin1Char(' '));
};

} // namespace

TEST_F(LocationSelectorTest, ListsOnlyTheLocationsThatMayTakeTheItem)
{
    // The item is stored as ITM-1, so the lower-case code also checks that case does not matter.
    // Of the six locations three drop out: LW3 is inactive, LW4 is both warehouse and dispensing
    // area, and at LW5 the item itself is inactive.
    const Recordset rs = itemTransferLocations(conn(), QStringLiteral("itm-1"));
    QStringList entries;
    for (const QVariantList &row : rs.rows())
        entries << row.value(0).toString();
    EXPECT_EQ(entries,
              (QStringList{QStringLiteral("ALPHA WARD") + blanks + QStringLiteral("LW1"),
                           QStringLiteral("BETA STORE") + blanks + QStringLiteral("STORE-000123"),
                           QStringLiteral("ZETA WARD") + blanks + QStringLiteral("LW6")}));
    // An item inactive in the master is nowhere.
    EXPECT_EQ(itemTransferLocations(conn(), QStringLiteral("ITM-2")).RecordCount(), 0);
}

TEST_F(LocationSelectorTest, OkReturnsTheWholeCodeAndTheEntryShown)
{
    const int result = runSelector(QStringLiteral("ITM-1"), [&] {
        EXPECT_EQ(selector.cboLocation->count(), 3);
        // Index 1 is BETA STORE. Its code has twelve characters, so a code cut to ten would come
        // back as "STORE-0001" and fail the check below.
        selector.cboLocation->setCurrentIndex(1);
        selector.Command1->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(selector.TargetLocationID, QStringLiteral("STORE-000123"));
    // The name returned is the complete entry, including the blanks and the code, not just "BETA
    // STORE".
    EXPECT_EQ(selector.TargetLocationName,
              QStringLiteral("BETA STORE") + blanks + QStringLiteral("STORE-000123"));
}

TEST_F(LocationSelectorTest, ClosingWithoutChoosingReturnsNothing)
{
    // Choosing LW1 first fills both target fields, so the later checks prove that they are emptied
    // and were not just blank from the start.
    runSelector(QStringLiteral("ITM-1"), [&] {
        selector.cboLocation->setCurrentIndex(0);
        selector.Command1->click();
    });
    ASSERT_EQ(selector.TargetLocationID, QStringLiteral("LW1"));

    EXPECT_EQ(runSelector(QStringLiteral("ITM-1"), [&] { selector.close(); }), QDialog::Rejected);
    EXPECT_TRUE(selector.TargetLocationID.isEmpty());
    EXPECT_TRUE(selector.TargetLocationName.isEmpty());

    // An item no location may take: an empty list, and OK accepts with nothing chosen.
    EXPECT_EQ(runSelector(QStringLiteral("ITM-2"),
                          [&] {
                              EXPECT_EQ(selector.cboLocation->count(), 0);
                              selector.Command1->click();
                          }),
              QDialog::Accepted);
    EXPECT_TRUE(selector.TargetLocationID.isEmpty());
    EXPECT_TRUE(selector.TargetLocationName.isEmpty());
}

// --- Progress window ----------------------------------------------------------------------------

TEST(ProgressWindowTest, PlaysOnlyBetweenTheCallersPlayAndStop)
{
    // Created with new because the window deletes itself on closing; a local variable would then
    // be destroyed twice.
    auto *w = new frmAnimate;
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Generating report..."));
    // Switched off before show(), so that showing the window does not start the animation and only
    // Play() does.
    w->Animation1->AutoPlay = false;
    w->show();
    EXPECT_FALSE(w->Animation1->isPlaying());
    w->Animation1->Play();
    EXPECT_TRUE(w->Animation1->isPlaying());
    w->Animation1->Stop();
    EXPECT_FALSE(w->Animation1->isPlaying());
    // A QPointer turns null when its object is destroyed, so it can be tested after the window is
    // gone, while w must not be used any more.
    QPointer<frmAnimate> guard(w);
    w->close();
    // The deletion is only posted by close(), and no event loop is running here to carry it out,
    // so the pending deletions are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull()); // closing unloads it
}
