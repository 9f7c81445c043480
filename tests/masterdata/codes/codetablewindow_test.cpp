#include "codewindowtest.h"
#include "masterdata/codes/plaincodewindows.h"

namespace
{

using CodeTableWindowTest = CodeWindowTest;

QString categoryName(Connection &c, const QString &code)
{
    return c
        .scalar(QStringLiteral("SELECT Category FROM tbInvCategory WHERE CategoryID = :c"),
                {{QStringLiteral("c"), code}})
        .toString();
}

} // namespace

// A user at the keyboard adds a category, renames it, saves it twice and retires it.
TEST_F(CodeTableWindowTest, KeyboardAddEditAndRetire)
{
    auto &w = open<frmBuildCategory>("frmBuildCategory");
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Build File (Category)"));
    EXPECT_EQ(listed(*w.grdListing, 1),
              (QStringList{"LABORATORY SUPPLIES", "MEDICAL-SURGICAL SUPPLIES",
                           "NON-MEDICAL SUPPLIES", "PHARMACEUTICALS"}));
    EXPECT_EQ(headings(*w.grdListing), (QStringList{"Code", "Description", "Status"}));

    // New: the edit page for a new row; typed letters are upper case, apostrophes dropped.
    pressKey(&w, Qt::Key_N, Qt::AltModifier);
    ASSERT_EQ(w.tabBuildFile->currentIndex(), 1);
    EXPECT_EQ(w.txtCode->text(), QStringLiteral("New"));
    EXPECT_TRUE(w.optStatus[0]->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), w.txtDescription);
    EXPECT_FALSE(w.cmdOptions[0]->isEnabled());
    EXPECT_FALSE(w.grdListing->isEnabled());
    {
        ScriptedMessages boxes;
        boxes.expect(MsgIcon::Critical, QStringLiteral("Invalid Description..."),
                     Msg::programTitle());
        type(&w, QStringLiteral("   "));
        pressKey(&w, Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(boxes.pending(), 0);
        EXPECT_EQ(w.tabBuildFile->currentIndex(), 1);
    }
    w.txtDescription->clear();
    type(&w, QStringLiteral("x-ray film's"));
    EXPECT_EQ(w.txtDescription->text(), QStringLiteral("X-RAY FILMS"));
    pressKey(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.optStatus[0]); // Enter moves on
    pressKey(&w, Qt::Key_S, Qt::AltModifier);

    // Saved under the next code and listed; that row is the current one.
    EXPECT_EQ(w.tabBuildFile->currentIndex(), 0);
    EXPECT_EQ(categoryName(conn(), QStringLiteral("5")), QStringLiteral("X-RAY FILMS"));
    EXPECT_EQ(listed(*w.grdListing).size(), 5);
    EXPECT_EQ(w.grdListing->TextMatrix(w.grdListing->Row(), 0), QStringLiteral("5"));
    EXPECT_TRUE(w.cmdOptions[1]->isEnabled());

    // The edit tab shows the row just added, and saving it again updates it.
    w.tabBuildFile->setCurrentIndex(1); // as a click on the tab does
    EXPECT_EQ(w.txtCode->text(), QStringLiteral("5"));
    pressKey(&w, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvCategory")).toInt(), 5);

    // Enter on the grid edits the current row.
    w.grdListing->view()->setFocus();
    pressKey(w.grdListing->view(), Qt::Key_Return);
    ASSERT_EQ(w.tabBuildFile->currentIndex(), 1);
    EXPECT_EQ(w.txtCode->text(), QStringLiteral("5"));
    w.txtDescription->selectAll();
    type(&w, QStringLiteral("x-ray supplies"));
    pressKey(&w, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvCategory")).toInt(), 5);
    EXPECT_EQ(categoryName(conn(), QStringLiteral("5")), QStringLiteral("X-RAY SUPPLIES"));

    // Retire: Inactive chosen with the arrow key; the row leaves the active list.
    w.grdListing->view()->setFocus();
    pressKey(w.grdListing->view(), Qt::Key_Return);
    pressKey(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.optStatus[0]);
    pressKey(w.optStatus[0], Qt::Key_Right);
    EXPECT_TRUE(w.optStatus[1]->isChecked());
    pressKey(&w, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT Active FROM tbInvCategory "
                                         "WHERE CategoryID = '5'"))
                  .toString(),
              QStringLiteral("I"));
    EXPECT_EQ(listed(*w.grdListing).size(), 4);
    w.chkActive->click();
    EXPECT_EQ(listed(*w.grdListing), QStringList{"5"});
    EXPECT_EQ(w.grdListing->TextMatrix(1, 2), QStringLiteral("Inactive"));
}

// The search box takes any text, runs on Enter for that one list, and a letter typed on the grid
// starts a new search.
TEST_F(CodeTableWindowTest, SearchFindsWhatWasTypedForOneList)
{
    conn().execute(
        QStringLiteral("INSERT INTO tbInvCategory (CategoryID, Category, Active) "
                       "VALUES ('5', 'O''BRIEN 100%', 'A'), ('6', 'O''BRIEN 1000', 'A')"));
    auto &w = open<frmBuildCategory>("frmBuildCategory");
    w.txtSearch->setFocus();
    type(&w, QStringLiteral("o'brien 100%"));
    EXPECT_EQ(w.txtSearch->text(), QStringLiteral("O'BRIEN 100%"));
    pressKey(w.txtSearch, Qt::Key_Return);
    EXPECT_EQ(listed(*w.grdListing), QStringList{"5"});
    EXPECT_EQ(QApplication::focusWidget(), w.grdListing->view());

    QTest::mouseClick(w.cmdOptions[2], Qt::LeftButton); // Refresh: every row again
    EXPECT_EQ(listed(*w.grdListing).size(), 6);
    EXPECT_EQ(w.txtSearch->text(), QStringLiteral("O'BRIEN 100%"));

    w.grdListing->view()->setFocus();
    pressKey(w.grdListing->view(), Qt::Key_M);
    EXPECT_EQ(w.txtSearch->text(), QStringLiteral("M"));
    EXPECT_EQ(QApplication::focusWidget(), w.txtSearch);
    pressKey(w.txtSearch, Qt::Key_Return);
    EXPECT_EQ(listed(*w.grdListing), QStringList{"2"});

    QTest::mouseClick(w.optSorting[0], Qt::LeftButton); // by code, numerically
    EXPECT_EQ(listed(*w.grdListing), (QStringList{"1", "2", "3", "4", "5", "6"}));
}

// An empty list: New still opens the edit page, Edit says there is nothing to edit, and the
// list's commands follow once the list page is back.
TEST_F(CodeTableWindowTest, EmptyListKeepsOnlyNew)
{
    clear({"tbInvCategory"});
    auto &w = open<frmBuildCategory>("frmBuildCategory");
    EXPECT_FALSE(w.grdListing->isEnabled());
    {
        ScriptedMessages boxes;
        boxes.expect(MsgIcon::Information, QStringLiteral("There is no record to edit."),
                     Msg::programTitle());
        QTest::mouseClick(w.cmdOptions[1], Qt::LeftButton);
        EXPECT_EQ(w.tabBuildFile->currentIndex(), 0);
    }
    QTest::mouseClick(w.cmdOptions[0], Qt::LeftButton);
    EXPECT_EQ(w.tabBuildFile->currentIndex(), 1);
    EXPECT_EQ(w.txtCode->text(), QStringLiteral("New"));
    QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    EXPECT_EQ(w.tabBuildFile->currentIndex(), 0);
    for (int i : {1, 2, 3})
        EXPECT_FALSE(w.cmdOptions[i]->isEnabled()) << i;
    EXPECT_TRUE(w.cmdOptions[0]->isEnabled());
    EXPECT_FALSE(w.tabBuildFile->tabBar()->isTabEnabled(1));

    QTest::mouseClick(w.cmdOptions[0], Qt::LeftButton);
    EXPECT_EQ(w.tabBuildFile->currentIndex(), 1);
    EXPECT_TRUE(w.fraEdit->isEnabled());
    w.txtDescription->setText(QStringLiteral("FIRST"));
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    EXPECT_EQ(listed(*w.grdListing), QStringList{"1"});
    EXPECT_TRUE(w.tabBuildFile->tabBar()->isTabEnabled(1));
}
