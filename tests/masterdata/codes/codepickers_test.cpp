/*
 * Tests the route and rounds windows, which edit a code table, and the division and section
 * pickers, which hand a chosen code to someone else. The editing tests go through the widgets and
 * then read the table, checking both the stored text and that a second save adds no row. The
 * division picker answers through a callback tied to the object that asked, while the section
 * picker leaves its answer in its own fields for the caller to read after the dialog closes. Rows
 * are added or made inactive first, so that the filters have something to leave out.
 */
#include "codewindowtest.h"
#include "masterdata/codes/frmdivision.h"
#include "masterdata/codes/frmroutesetup.h"
#include "masterdata/codes/frmsectionlookup.h"
#include "masterdata/codes/procedures.h"

#include <memory>

namespace
{

using RouteWindowsTest = CodeWindowTest;
using CodePickersTest = CodeWindowTest;

// Gives name and status as one text, such as "NASAL|0", and an empty string when the code has no
// row, so a missing route fails the comparison.
QString route(Connection &c, const QString &code)
{
    Recordset rs = c.query(QStringLiteral("SELECT RouteName, Status FROM tbInvRoute "
                                          "WHERE IDKey = :c"),
                           {{QStringLiteral("c"), code}});
    return rs.isEOF() ? QString() : rs.text("RouteName") + QLatin1Char('|') + rs.text("Status");
}

} // namespace

// A route is named in upper case and saved trimmed under the next whole-number code; a name of
// blanks is refused; an edited row keeps its code; after a save the active rows are listed.
TEST_F(RouteWindowsTest, RoutesAddEditAndRetire)
{
    // A code that begins with a number but is not one. It is listed as the seventh row, yet the
    // numbering must pass over it: read as 7, it would push the new route to 8.
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvRoute (IDKey, RouteName, Status) VALUES ('7X', 'RECTAL', '1')"));
    auto &w = open<frmRouteSetup>("frmRouteSetup");
    EXPECT_EQ(w.txtCode->text(), QStringLiteral("NEW"));
    EXPECT_TRUE(w.chkActive->isChecked());
    EXPECT_TRUE(w.chkInactive->isHidden());
    EXPECT_TRUE(w.txtCode->isReadOnly());
    EXPECT_EQ(listed(*w.grdRoute).size(), 7);

    {
        ScriptedMessages boxes;
        boxes.expect(MsgIcon::None, QStringLiteral("Cannot Save Empty Route Description"),
                     Msg::programTitle());
        QTest::keyClicks(w.txtRoute, QStringLiteral("   "));
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    }
    w.txtRoute->clear();
    QTest::keyClicks(w.txtRoute, QStringLiteral(" nasal "));
    // The text turns to upper case while it is typed, but the blanks around it stay until the
    // save. The cursor is at 7, the full length of the text, so the change of case does not move
    // it.
    EXPECT_EQ(w.txtRoute->text(), QStringLiteral(" NASAL "));
    EXPECT_EQ(w.txtRoute->cursorPosition(), 7);
    w.chkActive->click(); // unchecked: saved as retired
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    EXPECT_EQ(route(conn(), QStringLiteral("7")), QStringLiteral("NASAL|0"));
    EXPECT_TRUE(w.cboShowActive->isChecked());
    EXPECT_EQ(w.txtCode->text(), QStringLiteral("NEW"));

    // The save went back to the active list, where the retired route does not appear, so the
    // inactive list has to be chosen before the row can be opened.
    w.optShowInact->click();
    ASSERT_EQ(listed(*w.grdRoute), QStringList{"7"});
    Q_EMIT w.grdRoute->DblClick();
    EXPECT_FALSE(w.chkInactive->isHidden());
    EXPECT_TRUE(w.chkInactive->isChecked());
    EXPECT_EQ(w.txtCode->text(), QStringLiteral("7"));
    // The two boxes exclude each other: ticking active clears inactive, and the save then stores
    // status 1.
    w.chkActive->click();
    EXPECT_FALSE(w.chkInactive->isChecked());
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    EXPECT_EQ(route(conn(), QStringLiteral("7")), QStringLiteral("NASAL|1"));
    // Six demo routes, the lettered one and the new one make 8; a second save that added a row
    // would give 9.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvRoute")).toInt(), 8);
}

// The rounds: the same window over the rounds table; the code box cannot be typed into, so a
// save never lands on another round.
TEST_F(RouteWindowsTest, RoundsCannotBeSavedOverAnotherRound)
{
    auto &w = open<frmRounds>("frmRounds");
    EXPECT_FALSE(w.chkInactive->isHidden());
    EXPECT_TRUE(w.txtCode->isReadOnly());
    EXPECT_EQ(headings(*w.grdRounds), (QStringList{"RoundID", "RoundName", "Status"}));
    // Row 0 holds the headings, so this is the second round. Its code is taken from the box
    // afterwards and used to find the row at the end.
    w.grdRounds->setRow(2);
    Q_EMIT w.grdRounds->DblClick();
    const QString code = w.txtCode->text();
    // The box must ignore this key, because the save writes to the round whose code the box shows.
    QTest::keyClicks(w.txtCode, QStringLiteral("1"));
    EXPECT_EQ(w.txtCode->text(), code);
    {
        ScriptedMessages boxes;
        boxes.expect(MsgIcon::None, QStringLiteral("Cannot Save Empty Round Description"),
                     Msg::programTitle());
        w.txtRound->setText(QStringLiteral(" "));
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    }
    w.txtRound->setText(QStringLiteral("noon delivery"));
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    // Still two rounds, so the save changed the opened one and added none.
    EXPECT_EQ(loadRounds(conn(), true).RecordCount(), 2);
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT RoundDescription FROM tbinvRounds "
                                         "WHERE RoundID = :c"),
                          {{"c", code}})
                  .toString(),
              QStringLiteral("NOON DELIVERY"));
}

// The division picker lists active divisions by the beginning of the name or by exact code,
// and hands the choice to the window that asked, or to nobody once that window is gone.
TEST_F(CodePickersTest, DivisionPickerAnswersTheWindowThatAsked)
{
    // Both names begin with the text searched for below, but only 12 is active, so 13 must stay
    // out of the list.
    conn().execute(QStringLiteral("INSERT INTO tbInvDivision (DivisionID, DivisionName, Status) "
                                  "VALUES ('12', 'NURSING EAST', 'A'), "
                                  "('13', 'NURSING WEST', 'I')"));
    auto &picker =
        *qobject_cast<frmDivision *>(WindowRegistry::instance(QStringLiteral("frmDivision")));
    // Held by a pointer so that the test can destroy the asker while the picker lives on.
    auto asker = std::make_unique<QObject>();
    QStringList delivered;
    picker.ask(asker.get(), [&](const QString &code, const QString &name) {
        delivered << code + QLatin1Char('|') + name;
    });
    // Mode 1 searches by the beginning of the name and ignores letter case; mode 2, used below,
    // wants the exact code, so "1" finds division 1 and not 12.
    picker.txtSearch->setText(QStringLiteral("nurs"));
    picker.RefreshList(1);
    EXPECT_EQ(listed(*picker.grdListing), (QStringList{"12", "2"}));
    picker.txtSearch->setText(QStringLiteral("1"));
    picker.RefreshList(2);
    EXPECT_EQ(listed(*picker.grdListing), QStringList{"1"});
    picker.txtSearch->setText(QStringLiteral("12"));
    picker.RefreshList(2);
    ASSERT_TRUE(picker.DivisionChoose());
    EXPECT_EQ(delivered, QStringList{"12|NURSING EAST"});

    // An inactive code finds nothing and chooses nothing.
    picker.txtSearch->setText(QStringLiteral("13"));
    picker.RefreshList(2);
    EXPECT_FALSE(picker.DivisionChoose());

    picker.txtSearch->setText(QStringLiteral("3"));
    picker.RefreshList(2);
    // The asker goes away between the search and the choice. The picker still takes the choice and
    // keeps the code, but the callback is not called, so the earlier delivery remains the only
    // one.
    asker.reset();
    EXPECT_TRUE(picker.DivisionChoose());
    EXPECT_EQ(picker.DivisionID, QStringLiteral("3"));
    EXPECT_EQ(delivered.size(), 1);
}

// The section picker takes an active section by code at once, lists the active ones otherwise,
// and hands back nothing when nothing was chosen.
TEST_F(CodePickersTest, SectionPickerHandsBackOnlyAChoice)
{
    conn().execute(QStringLiteral("UPDATE tbInvSection SET isActive = 0 WHERE ID = 5"));
    auto &picker = *qobject_cast<frmSectionLookUp *>(
        WindowRegistry::instance(QStringLiteral("frmSectionLookUp")));
    picker.strSearch = QStringLiteral("002");
    EXPECT_TRUE(picker.preSearch());
    EXPECT_EQ(picker.SectionName, QStringLiteral("SUPPLY SECTION"));
    // Section 5 was made inactive above. The failed search must also clear the section found just
    // before, or the caller would read an old ID.
    picker.strSearch = QStringLiteral("5");
    EXPECT_FALSE(picker.preSearch());
    EXPECT_EQ(picker.SectionID, QString());

    int shown = 0;
    // Holds the steps for the next dialog, so that a single script can serve all the picks below.
    std::function<void(frmSectionLookUp &)> act;
    ModalScript script([&](QDialog &dlg) {
        ++shown;
        act(dynamic_cast<frmSectionLookUp &>(dlg));
    });
    // The steps are stored before execModal because the dialog runs them before that call returns.
    // The result is read from the picker afterwards: "OK" or "-", then the ID and the name.
    const auto pick = [&](const QString &search, std::function<void(frmSectionLookUp &)> a) {
        act = std::move(a);
        auto *w = qobject_cast<frmSectionLookUp *>(
            WindowRegistry::instance(QStringLiteral("frmSectionLookUp")));
        w->strSearch = search;
        WindowRegistry::execModal(w);
        return QStringList{w->isOK ? "OK" : "-", w->SectionID, w->SectionName};
    };

    // Matches the beginning of the name only: PHARMACY SECTION also contains an S but is not
    // listed.
    EXPECT_EQ(pick(QStringLiteral("s"),
                   [](frmSectionLookUp &d) {
                       EXPECT_EQ(listed(*d.fgGrid, 1), (QStringList{"2"}));
                       d.cmdOptions[1]->click();
                   }),
              (QStringList{"OK", "2", "SUPPLY SECTION"}));
    // Nothing matches, so the choose button is disabled and clicking it has no effect; the dialog
    // is left by the other button with nothing handed back.
    EXPECT_EQ(pick(QStringLiteral("surg"),
                   [](frmSectionLookUp &d) {
                       EXPECT_FALSE(d.cmdOptions[1]->isEnabled());
                       d.cmdOptions[1]->click();
                       d.cmdOptions[0]->click();
                   }),
              (QStringList{"-", "", ""}));
    // The quote and the percent sign must be taken as plain text: they neither break the query nor
    // match every name. An empty result shows as one blank row.
    EXPECT_EQ(pick(QStringLiteral("o'b 100%"),
                   [](frmSectionLookUp &d) {
                       EXPECT_EQ(listed(*d.fgGrid, 1), QStringList{""});
                       d.cmdOptions[0]->click();
                   }),
              (QStringList{"-", "", ""}));
    EXPECT_EQ(shown, 3);
}
