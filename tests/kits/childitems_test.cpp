/*
 * Runs the child item window and saveChildItems against the test database. The fixture prepares
 * items and stock, then each test stores a list, opens the window on it and works it through its
 * own event methods, with the expected message boxes scripted beforehand. Results are read on two
 * sides, from the window's grid and from tbInvChildItems, because an edit in the grid reaches the
 * table only with a save.
 */
#include "kits/conversion.h"
#include "kits/frmchilditems.h"
#include "kits/kitsfixture.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/messageservice.h"
#include "support/scriptedmessages.h"

#include <QDir>
#include <QLineEdit>

namespace
{

const QString kTitle = QStringLiteral("Zevororoz");

// Gauze pads (902) at the emergency room convert into the suture (903, the main child) and two
// listed children.
class ChildItemsTest : public KitsTest
{
protected:
    void SetUp() override
    {
        KitsTest::SetUp();
        addItem("904", "COTTON BALL", 1, 0.1);
        addItem("905", "GAUZE STRIP", 1, 0.05);
        addItem("906", "OLD STRIP", 1, 0.05);
        // Must follow addItem, which creates the row this update marks inactive.
        conn().execute(
            QStringLiteral("UPDATE tbInvMaster SET ItemStatus = 1 WHERE ItemID = '906'"));
        for (const char *item : {"902", "903", "904", "905", "906"})
            stock("4", item, 10);
        // Location 2 gets stock of 904 only, yet its list is expected to show 905: a child needs
        // no stock added there to be listed.
        stock("2", "904", 10);
    }
    // Stores the list without the window, so it can hold what the window would not show, such as
    // the inactive 906. The list given replaces the one stored for that location.
    void keep(const char *location, const QStringList &children)
    {
        saveChildItems(conn(), QLatin1String(location), QStringLiteral("902"), children);
    }
    // Reads the table without the item master, so inactive children are included. The sort makes
    // the result independent of the order of saving.
    QStringList kept(const char *location)
    {
        QStringList out;
        Recordset rs = conn().query(QStringLiteral("SELECT ChildItemID FROM tbInvChildItems "
                                                   "WHERE LocationID = :l AND MotherItemID = '902' "
                                                   "ORDER BY ChildItemID"),
                                    {{"l", QLatin1String(location)}});
        for (; !rs.isEOF(); rs.MoveNext())
            out << rs.text("ChildItemID");
        return out;
    }
    // The mother item and location have to be set before Form_Load, which fills the grid for them.
    void open(frmChildItems &w, const char *location)
    {
        w.MotherItemID = QStringLiteral("902");
        w.LocationID = QLatin1String(location);
        w.LocationName = location == QLatin1String("4") ? QStringLiteral("EMERGENCY ROOM")
                                                        : QStringLiteral("MAIN PHARMACY");
        w.ChildItemID = QStringLiteral("903");
        w.ChildItemDesc = QStringLiteral("SUTURE(STERILE)");
        w.Form_Load();
    }
    // Row 0 is the heading, so an empty grid gives an empty list. A row reads like "904|COTTON
    // BALLSTERILE|1".
    QStringList grid(const FlexGrid &g)
    {
        QStringList out;
        for (int r = 1; r < g.Rows(); ++r)
            out << g.TextMatrix(r, 1) + u'|' + g.TextMatrix(r, 2) + u'|' + g.TextMatrix(r, 3);
        return out;
    }
    // Types one code into a new row. Without a message none is scripted; with one, the check at
    // the end fails if it never appeared.
    void enter(frmChildItems &w, const char *code, MsgIcon icon = MsgIcon::None,
               const QString &message = {})
    {
        ScriptedMessages messages;
        if (!message.isEmpty())
            messages.expect(icon, message, kTitle);
        // No exact match opens the item lookup, which the user leaves without a choice.
        ModalRunner::setHandler([](QDialog &) { return int(QDialog::Rejected); });
        w.cmdAdd_Click();
        w.txtEntry->setText(QLatin1String(code));
        w.txtEntry_Enter();
        // The handler outlives this call, so it is cleared to keep it from answering later
        // dialogs.
        ModalRunner::setHandler({});
        EXPECT_EQ(messages.pending(), 0);
    }
};

} // namespace

// Each location keeps its own list; children inactive in the item master are not shown.
TEST_F(ChildItemsTest, ListIsPerLocationAndShowsActiveChildrenOnly)
{
    keep("4", {"904", "906"});
    keep("2", {"905"});
    frmChildItems w;
    open(w, "4");
    EXPECT_EQ(w.txtItemID->text(), u"902");
    EXPECT_EQ(w.txtItemDesc->text(), u"GAUZE PAD STERILE");
    EXPECT_EQ(grid(*w.fgGrid), (QStringList{"904|COTTON BALLSTERILE|1"}));
    frmChildItems other;
    open(other, "2");
    EXPECT_EQ(grid(*other.fgGrid), (QStringList{"905|GAUZE STRIPSTERILE|1"}));
}

TEST_F(ChildItemsTest, EntryRefusesTheMotherTheMainChildAndRepeats)
{
    // 906 is inactive: not shown, and the next save removes it.
    keep("4", {"904", "906"});
    frmChildItems w;
    open(w, "4");
    enter(w, "902", MsgIcon::Information,
          QStringLiteral("Mother item should not be equal to child item."));
    enter(w, "903", MsgIcon::Exclamation, QStringLiteral("Item already in list!"));
    enter(w, "904", MsgIcon::Exclamation, QStringLiteral("Item already in list!"));
    enter(w, "ZZ9", MsgIcon::None, QStringLiteral("Item not found..."));
    // Nothing of the refusals went in; the empty row they used is taken by the next child.
    enter(w, "905");
    // A loaded row has STERILE run on to its description, while a row just typed has the
    // description alone.
    EXPECT_EQ(grid(*w.fgGrid), (QStringList{"904|COTTON BALLSTERILE|1", "905|GAUZE STRIP|1"}));

    // Delete, then save: the stored list is the grid's.
    w.fgGrid->setRow(1);
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question, QStringLiteral("Delete item?"), kTitle, MsgAnswer::Yes);
        w.cmdDelete_Click();
    }
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question, QStringLiteral("Save changes?"), kTitle, MsgAnswer::Yes);
        messages.expect(MsgIcon::Information, QStringLiteral("Done!"), kTitle);
        w.cmdSave_Click();
        EXPECT_EQ(messages.pending(), 0);
    }
    // 904 went by the delete and 906 was never in the grid, so {904, 906} becomes {905}.
    EXPECT_EQ(kept("4"), (QStringList{"905"}));
}

TEST_F(ChildItemsTest, AnEmptyListIsNotSavedAndAFailedSaveKeepsTheOldList)
{
    keep("4", {"904"});
    frmChildItems w;
    open(w, "4");
    w.fgGrid->setRow(1);
    {
        // With the grid empty, the save stops at its notice and never asks "Save changes?".
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question, QStringLiteral("Delete item?"), kTitle, MsgAnswer::Yes);
        messages.expect(MsgIcon::Information, QStringLiteral("No items on the list."), kTitle);
        w.cmdDelete_Click();
        w.cmdSave_Click();
        EXPECT_EQ(messages.pending(), 0);
    }
    EXPECT_EQ(kept("4"), (QStringList{"904"}));

    // A row that cannot be written after the old list was deleted: the old list stays.
    conn().execute(QStringLiteral("CREATE UNIQUE INDEX ix_test_child ON tbInvChildItems "
                                  "(LocationID, MotherItemID, ChildItemID)"));
    // The first 905 goes in after 904 is deleted, and the second breaks the unique index. Only
    // undoing the whole save brings 904 back.
    EXPECT_THROW(keep("4", {"905", "905"}), DbError);
    conn().execute(QStringLiteral("DROP INDEX ix_test_child"));
    EXPECT_EQ(kept("4"), (QStringList{"904"}));

    // Saving a picture does not create its folder, so the folder is made first.
    QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
    frmChildItems shown;
    open(shown, "4");
    shown.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&shown));
    shown.grab().save(QStringLiteral(ZEV_RENDERED_DIR "/frmChildItems.png"));
}
