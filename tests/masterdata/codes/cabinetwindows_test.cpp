/*
 * Drives the cabinet and cabinet line windows as a user would, with mouse clicks and typed text,
 * and then reads the tables to see what was stored. A new record starts from the first command
 * button, is typed and saved, and gets its code during the save. The first test runs its window as
 * a modal dialog, so its steps sit in a script that runs while the dialog is up; the other two
 * open theirs directly. Expected codes and counts build on the four cabinets already in the demo
 * data.
 */
#include "codewindowtest.h"
#include "masterdata/codes/frmbuildcabinet.h"

namespace
{

using CabinetWindowsTest = CodeWindowTest;

// Sorting by length before text puts whole-number codes in numeric order, so 10 comes after 9 and
// a newly numbered cabinet is the last row.
QStringList cabinets(Connection &c)
{
    QStringList out;
    Recordset rs = c.query(QStringLiteral("SELECT CabinetID, CabinetName, Status FROM tbInvCabinet "
                                          "ORDER BY LENGTH(CabinetID), CabinetID"));
    for (; !rs.isEOF(); rs.MoveNext())
        out << rs.text("CabinetID") + QLatin1Char('|') + rs.text("CabinetName") + QLatin1Char('|') +
                   rs.text("Status");
    return out;
}

} // namespace

// The cabinet window opens modally from its menu command; a new cabinet takes the next code with
// its name trimmed and in upper case, and saving it again from the edit page updates it.
TEST_F(CabinetWindowsTest, NewCabinetIsNumberedAndSavedOnce)
{
    // Set inside the script, because checks in a script that was not run could not fail and the
    // test would pass without testing the window.
    bool ran = false;
    ModalScript script([&](QDialog &dlg) {
        auto &w = dynamic_cast<frmBuildCabinet &>(dlg);
        ran = true;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Build Cabinet"));
        EXPECT_EQ(headings(*w.grdListing), (QStringList{"Code", "Cabinet Name", "Status"}));
        EXPECT_EQ(w.grdListing->ColWidth(1), 3000);

        QTest::mouseClick(w.cmdOptions[0], Qt::LeftButton);
        EXPECT_EQ(w.txtCode->text(), QStringLiteral("NEW"));
        {
            ScriptedMessages boxes;
            boxes.expect(MsgIcon::Critical,
                         QStringLiteral("Unable to proceed without description..!"),
                         QStringLiteral("Information"));
            type(&w, QStringLiteral("    "));
            QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        }
        // The refused blanks are still in the box, and the next typed text would be added to them.
        w.txtDescription->clear();
        type(&w, QStringLiteral("  cold room shelf  "));
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        EXPECT_EQ(w.tabBuildFile->currentIndex(), 0);

        // The save went back to the list page, but the record is still held: its page shows code 5
        // in place of NEW, so the next save goes to the same row.
        w.tabBuildFile->setCurrentIndex(1);
        EXPECT_EQ(w.txtCode->text(), QStringLiteral("5"));
        EXPECT_EQ(w.txtDescription->text(), QStringLiteral("COLD ROOM SHELF"));
        w.optStatus[1]->setChecked(true);
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        QTest::mouseClick(w.cmdOptions[4], Qt::LeftButton);
    });
    WindowRegistry::execModal(WindowRegistry::instance(QStringLiteral("frmBuildCabinet")));
    EXPECT_TRUE(ran);
    EXPECT_EQ(cabinets(conn()).mid(4), QStringList{"5|COLD ROOM SHELF|I"});
    EXPECT_EQ(cabinets(conn()).size(), 5);
}

// Cabinet lines are a list of their own: the same codes may stand in both, and codes sort as
// text.
TEST_F(CabinetWindowsTest, CabinetLinesAreAnIndependentList)
{
    // Ten codes are needed to tell text order from number order. They also test the numbering: the
    // highest code as text is 9, which would give the taken code 10, while the highest number
    // gives 11.
    clear({"tbInvCabinet_Line"});
    for (int i = 1; i <= 10; ++i)
        conn().execute(QStringLiteral("INSERT INTO tbInvCabinet_Line (Code, CabinetLineName, "
                                      "Status) VALUES (:c, :n, 'A')"),
                       {{"c", QString::number(i)}, {"n", QStringLiteral("LINE %1").arg(i)}});
    auto &w = open<frmBuildCabinetLine>("frmBuildCabinetLine");
    EXPECT_EQ(headings(*w.grdListing), (QStringList{"Code", "Cabinet Line Name", "Status"}));
    w.optSorting[0]->click();
    EXPECT_EQ(listed(*w.grdListing).mid(0, 3), (QStringList{"1", "10", "2"}));

    QTest::mouseClick(w.cmdOptions[0], Qt::LeftButton);
    type(&w, QStringLiteral("bin"));
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT CabinetLineName FROM tbInvCabinet_Line "
                                         "WHERE Code = '11'"))
                  .toString(),
              QStringLiteral("BIN"));
    EXPECT_EQ(cabinets(conn()).size(), 4);
}

// A failing save is reported in the error box of the window's procedure, and the window stays.
TEST_F(CabinetWindowsTest, FailureNamesTheWindowsProcedure)
{
    auto &w = open<frmBuildCabinet>("frmBuildCabinet");
    QTest::mouseClick(w.cmdOptions[0], Qt::LeftButton);
    type(&w, QStringLiteral("SHELF"));
    // Dropped only after the window is open and the name is typed, so that the save is the step
    // that fails.
    conn().execute(QStringLiteral("DROP TABLE tbInvCabinet"));
    RecordedMessages boxes;
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    // Stops the test here if there is no box, since the checks below read the first one.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Application Error"));
    EXPECT_TRUE(boxes.shown()[0].text.endsWith(
        QStringLiteral("in prjStockroom.frmBuildCabinet.cmdSave_Click at line 118")))
        << boxes.shown()[0].text.toStdString();
    EXPECT_EQ(w.tabBuildFile->currentIndex(), 1);
    EXPECT_EQ(w.txtDescription->text(), QStringLiteral("SHELF"));
}
