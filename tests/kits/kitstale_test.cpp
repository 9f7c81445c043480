// Two workstations on a kit type or on a mother item's child list: the window's save of what it
// loaded is refused once the other workstation saved it, and the other's save stands; reopened,
// the window saves, and saved again unchanged it stores the same rows.
#include "kits/conversion.h"
#include "kits/frmbuildkit.h"
#include "kits/frmchilditems.h"
#include "kits/kitsfixture.h"
#include "masterdata/items/clskit.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/messageservice.h"
#include "support/scriptedmessages.h"
#include "support/storedrows.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

namespace
{

// Builds the text a refused save shows, with the record's name in front: "Kit 1" gives "Kit 1 was
// changed at another workstation since you opened it." and the advice to reopen.
QString refusal(const QString &record)
{
    return record + QStringLiteral(" was changed at another workstation since you opened it. "
                                   "Reopen it and enter your changes again.");
}

class KitStaleSaves : public KitsTest
{
protected:
    // The second workstation: a connection of its own to the same database, opened on first use
    // and kept for the rest of the test. Its saves are therefore made outside the connection that
    // the window under test works on.
    Connection &other()
    {
        if (!m_other)
            m_other = Connection::open(db.setting());
        return *m_other;
    }
    QStringList stored(const char *sql) { return storedRows(conn(), QLatin1String(sql), {}); }

private:
    std::unique_ptr<Connection> m_other;
};

} // namespace

TEST_F(KitStaleSaves, aKitTypeSavedOverAnotherWorkstationsSaveIsRefused)
{
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvKit (KitID, Kit, Active) VALUES ('1', 'DELIVERY SET', 'A')"));
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET KitID = '1' WHERE ItemID = '901'"));
    // The left join keeps a kit type that has no package item in the result, and the item's code
    // shows whether a save disturbed the link.
    const char *const kitRows = "SELECT K.*, M.ItemID FROM tbInvKit K LEFT JOIN tbInvMaster M ON "
                                "M.KitID = K.KitID ORDER BY K.KitID";
    const auto name = [&] {
        return conn()
            .scalar(QStringLiteral("SELECT Kit FROM tbInvKit WHERE KitID = '1'"))
            .toString();
    };
    frmBuildKit w;
    w.setActiveConnection(&conn());
    w.Form_Load();
    // Loads the first listed kit type into the edit page, checking on the way that it is kit 1. A
    // failed ASSERT inside a lambda leaves only the lambda, so the test itself would go on.
    const auto edit = [&] {
        w.cmdOptions_Click(2);
        ASSERT_EQ(w.grdListing->TextMatrix(1, 0), u"1");
        w.grdListing->setRow(1);
        w.cmdOptions_Click(1);
        ASSERT_EQ(w.txtCode->text(), u"1");
    };
    // Clicks Save under a message script. Without a callback the save must show no box at all;
    // with one it must show exactly the one box scripted.
    const auto save = [&](const std::function<void(ScriptedMessages &)> &expect = {}) {
        ScriptedMessages boxes;
        if (expect)
            expect(boxes);
        w.cmdSave->click();
        EXPECT_EQ(boxes.pending(), 0);
        EXPECT_EQ(boxes.shown().size(), expect ? 1 : 0);
    };

    // The window has to load the kit before the other workstation renames it; loaded afterwards,
    // it would hold the new state and the save would be no stale one.
    edit();
    // The other workstation renames the kit type through the same record class.
    clsKit renamed;
    renamed.setActiveConnection(&other());
    renamed.Code = QStringLiteral("1");
    renamed.Description = QStringLiteral("OTHER SET");
    renamed.Status = QStringLiteral("A");
    ASSERT_TRUE(renamed.Update());
    w.txtDescription->setText(QStringLiteral("EDITED SET"));
    save([](ScriptedMessages &boxes) {
        boxes.expect(MsgIcon::Information, refusal(QStringLiteral("Kit 1")), Msg::programTitle());
    });
    EXPECT_EQ(name(), u"OTHER SET");
    // The refused save must leave no transaction open on the window's connection, or later work
    // there would run inside it.
    EXPECT_EQ(conn().transactionDepth(), 0);

    edit();
    // Loading again shows the other workstation's name, which is what makes the next save
    // acceptable.
    EXPECT_EQ(w.txtDescription->text(), u"OTHER SET");
    w.txtDescription->setText(QStringLiteral("EDITED SET"));
    save();
    EXPECT_EQ(name(), u"EDITED SET");
    // The rows are noted after the accepted save, then the kit is loaded and saved without an
    // edit: neither the name, the status nor the package item's link may change.
    const QStringList saved = stored(kitRows);
    edit();
    save();
    expectSameRows(saved, stored(kitRows));
}

TEST_F(KitStaleSaves, aChildListSavedOverAnotherWorkstationsSaveIsRefused)
{
    addItem("904", "COTTON BALL", 1, 0.1);
    addItem("905", "GAUZE STRIP", 1, 0.05);
    // The starting list holds 904 alone. It is saved before any window opens, so the first window
    // loads this state.
    saveChildItems(conn(), QStringLiteral("4"), QStringLiteral("902"), {QStringLiteral("904")});
    const char *const listRows = "SELECT * FROM tbInvChildItems ORDER BY ChildItemID";
    // Lowest and highest child code joined by a slash: a list of 905 alone reads "905/905", one of
    // 904 and 905 reads "904/905".
    const auto kept = [&] {
        return conn()
            .scalar(QStringLiteral("SELECT MIN(ChildItemID) || '/' || MAX(ChildItemID) FROM "
                                   "tbInvChildItems WHERE LocationID = '4' AND MotherItemID = "
                                   "'902'"))
            .toString();
    };
    // The keys and captions are set before Form_Load(), which loads the list for them. Item 903 is
    // only handed to the window as its child item; the checks on kept() show that it does not
    // enter the stored list by itself.
    const auto open = [](frmChildItems &w) {
        w.MotherItemID = QStringLiteral("902");
        w.LocationID = QStringLiteral("4");
        w.LocationName = QStringLiteral("EMERGENCY ROOM");
        w.ChildItemID = QStringLiteral("903");
        w.ChildItemDesc = QStringLiteral("SUTURE(STERILE)");
        w.Form_Load();
    };
    // Two boxes are expected in this order: the question, answered Yes, then the outcome, which is
    // either the refusal or "Done!".
    const auto save = [](frmChildItems &w, const QString &outcome) {
        ScriptedMessages boxes;
        boxes.expect(MsgIcon::Question, QStringLiteral("Save changes?"), Msg::programTitle(),
                     MsgAnswer::Yes);
        boxes.expect(MsgIcon::Information, outcome, Msg::programTitle());
        w.cmdSave->click();
        EXPECT_EQ(boxes.pending(), 0);
    };

    frmChildItems stale;
    open(stale);
    // The other workstation passes the version it has just read, so its save is accepted and
    // replaces 904 by 905. The window opened before still carries the earlier version.
    saveChildItems(other(), QStringLiteral("4"), QStringLiteral("902"), {QStringLiteral("905")},
                   childItemsVersion(other(), QStringLiteral("4"), QStringLiteral("902")));
    // Nothing was edited in this window; the save is refused all the same, because the list
    // underneath has changed.
    save(stale, refusal(QStringLiteral("Child item list of item 902 at EMERGENCY ROOM")));
    EXPECT_EQ(kept(), u"905/905");
    EXPECT_EQ(conn().transactionDepth(), 0);

    // Reopened: it shows the other's list and saves what is added to it.
    frmChildItems reopened;
    open(reopened);
    ASSERT_EQ(reopened.fgGrid->TextMatrix(1, 1), u"905");
    // Three rows are the heading, the 905 already listed and one new line, which takes 904 in
    // column 1.
    reopened.fgGrid->setRows(3);
    reopened.fgGrid->setTextMatrix(2, 1, QStringLiteral("904"));
    save(reopened, QStringLiteral("Done!"));
    EXPECT_EQ(kept(), u"904/905");

    // A third window loads the two-item list and saves it untouched, and the stored rows must come
    // out the same.
    const QStringList saved = stored(listRows);
    frmChildItems again;
    open(again);
    save(again, QStringLiteral("Done!"));
    expectSameRows(saved, stored(listRows));
}
