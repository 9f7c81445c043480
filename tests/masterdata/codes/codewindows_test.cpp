/*
 * Checks the rules in which single code windows differ: the order of their checks, their messages,
 * sorting, numbering and extra fields. A test usually prepares rows by SQL, opens the window,
 * works its controls with clicks and keys, then reads the grid or the table. In cmdOptions, index
 * 0 is New, 1 is Edit and 3 is Print. Expected messages are queued before the click that raises
 * them, and a refused save leaves the entry open, so several refusals can be tried in one go.
 */
#include "codewindowtest.h"
#include "masterdata/codes/frmbuildantibioticclassification.h"
#include "masterdata/codes/frmbuildclassification.h"
#include "masterdata/codes/frmbuilddivision.h"
#include "masterdata/codes/frmbuildfile.h"
#include "masterdata/codes/frmbuildterms.h"
#include "masterdata/codes/plaincodewindows.h"

namespace
{

using CodeWindowsTest = CodeWindowTest;

QVariant value(Connection &c, const QString &sql)
{
    return c.scalar(sql);
}

} // namespace

// A new classification is refused when any row has its name, inactive ones too; the name is
// checked before the blank-name rule; a new class starts active and stock.
TEST_F(CodeWindowsTest, ClassificationChecksInOrder)
{
    // The inactive row 10 holds the name to be refused and a NULL flag for the later load; B2
    // brings in a code that is not a number.
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvClassification (ItemClassificationID, ItemClassificationName, Status, "
        "isFixedAsset) VALUES ('10', 'DENTAL SUPPLIES', 'I', NULL), ('B2', 'LETTERED', 'A', 0)"));
    auto &w = open<frmBuildClassification>("frmBuildClassification");
    w.optSorting[0]->click();
    // Numeric codes come first and B2 last. Code 10 is missing because it is inactive.
    EXPECT_EQ(listed(*w.grdListing), (QStringList{"1", "2", "3", "4", "5", "6", "B2"}));

    QTest::mouseClick(w.cmdOptions[0], Qt::LeftButton);
    EXPECT_TRUE(w.optStatus[0]->isChecked());
    EXPECT_TRUE(w.optStockType[0]->isChecked());
    const QString exists = QStringLiteral(
        "Item classification already exists. Check item classification is active or inactive.");
    {
        ScriptedMessages boxes;
        boxes.expect(MsgIcon::Information, exists, QStringLiteral("Zevororoz"));
        // The leading blank and the lower case must not hide the match with DENTAL SUPPLIES.
        w.txtDescription->setText(QStringLiteral(" dental supplies"));
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        boxes.expect(MsgIcon::Information, QStringLiteral("Description is required."),
                     QStringLiteral("Zevororoz"));
        // A name of blanks matches no stored row, so it passes the first check and reaches the
        // second.
        w.txtDescription->setText(QStringLiteral("   "));
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        EXPECT_EQ(boxes.pending(), 0);
    }
    w.txtDescription->setText(QStringLiteral("DENTAL INSTRUMENTS"));
    w.optType[0]->setChecked(true);
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    // The new code is 11, one above the highest numeric code 10, with B2 left out of the count. D
    // comes from optType[0], and 0 from the stock option that New selected.
    EXPECT_EQ(value(conn(), QStringLiteral("SELECT ClassificationType || '/' || "
                                           "CAST(isFixedAsset AS TEXT) FROM tbInvClassification "
                                           "WHERE ItemClassificationID = '11'"))
                  .toString(),
              QStringLiteral("D/0"));

    // Renaming an existing class is not checked; a class without the flag loads as non-stock.
    w.chkActive->click();
    // The list now shows inactive rows, and Edit takes its current one, code 10.
    QTest::mouseClick(w.cmdOptions[1], Qt::LeftButton);
    EXPECT_EQ(w.txtCode->text(), QStringLiteral("10"));
    EXPECT_TRUE(w.optStockType[1]->isChecked());
    // This name already belongs to B2, which would be refused for a new row.
    w.txtDescription->setText(QStringLiteral("LETTERED"));
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    // The NULL flag was loaded as the non-stock option, so saving writes it as 1.
    EXPECT_EQ(value(conn(), QStringLiteral("SELECT isFixedAsset FROM tbInvClassification "
                                           "WHERE ItemClassificationID = '10'"))
                  .toInt(),
              1);
}

// Sub-classes: a new name that exists is refused; the blank rule is the frame's.
TEST_F(CodeWindowsTest, SubClassRefusesAnExistingName)
{
    auto &w = open<frmBuildSubClass>("frmBuildSubClass");
    QTest::mouseClick(w.cmdOptions[0], Qt::LeftButton);
    ScriptedMessages boxes;
    boxes.expect(MsgIcon::Information,
                 QStringLiteral("Sub Classification name exists. Check if it is active or "
                                "inactive."),
                 Msg::programTitle());
    // The lower case and the trailing blank must still match the stored name.
    w.txtDescription->setText(QStringLiteral("cardiovascular "));
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    boxes.expect(MsgIcon::Critical, QStringLiteral("Invalid Description..."), Msg::programTitle());
    w.txtDescription->setText(QStringLiteral(" "));
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    EXPECT_EQ(boxes.pending(), 0);
    // Neither refused save has added a row.
    EXPECT_EQ(value(conn(), QStringLiteral("SELECT COUNT(*) FROM tbInvSubClass")).toInt(), 16);
}

// Divisions: listed under "Division", codes in text order, names saved without outer blanks.
TEST_F(CodeWindowsTest, DivisionTrimsItsName)
{
    // Two-digit codes are needed here, because text order and number order agree while all codes
    // have one digit.
    for (int i = 5; i <= 12; ++i)
        conn().execute(QStringLiteral("INSERT INTO tbInvDivision (DivisionID, DivisionName, "
                                      "Status) VALUES (:c, :n, 'A')"),
                       {{"c", QString::number(i)}, {"n", QStringLiteral("DIVISION %1").arg(i)}});
    conn().execute(QStringLiteral("UPDATE tbInvDivision SET Status = NULL WHERE DivisionID = '3'"));
    auto &w = open<frmBuildDivision>("frmBuildDivision");
    EXPECT_EQ(headings(*w.grdListing), (QStringList{"Code", "Division", "Status"}));
    w.optSorting[0]->click();
    // In text order 10, 11 and 12 come before 2; number order would give 1, 2, 3, 4.
    EXPECT_EQ(listed(*w.grdListing).mid(0, 4), (QStringList{"1", "10", "11", "12"}));
    // A NULL status is listed as Active. The position of code 3 in the code column picks its entry
    // from the status column.
    EXPECT_EQ(listed(*w.grdListing, 2).at(listed(*w.grdListing).indexOf("3")),
              QStringLiteral("Active"));

    QTest::mouseClick(w.cmdOptions[0], Qt::LeftButton);
    w.txtDescription->setText(QStringLiteral("  PHARMACY SERVICES  "));
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    // The next code is 13, so numbering goes by value even though the list sorts as text, where 9
    // would come last.
    EXPECT_EQ(value(conn(), QStringLiteral("SELECT DivisionName FROM tbInvDivision "
                                           "WHERE DivisionID = '13'"))
                  .toString(),
              QStringLiteral("PHARMACY SERVICES"));
}

// Payment terms: the name is checked before the days; the days must be a number; a term without
// days shows 0.
TEST_F(CodeWindowsTest, TermsCheckNameThenDays)
{
    conn().execute(QStringLiteral("UPDATE tbInvTerms SET NoDays = NULL WHERE TermsID = 1"));
    auto &w = open<frmBuildTerms>("frmBuildTerms");
    EXPECT_EQ(headings(*w.grdListing), (QStringList{"Code", "Description", "Days", "Status"}));

    QTest::mouseClick(w.cmdOptions[0], Qt::LeftButton);
    EXPECT_EQ(w.txtNoDays->text(), QStringLiteral("0"));
    ScriptedMessages boxes;
    // Now both the name and the days are wrong, so the message that appears shows which is checked
    // first.
    w.txtNoDays->clear();
    boxes.expect(MsgIcon::Critical, QStringLiteral("Invalid Description..."), Msg::programTitle());
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    boxes.expect(MsgIcon::Critical, QStringLiteral("Invalid Number of Days..."),
                 Msg::programTitle());
    w.txtDescription->setText(QStringLiteral("45 DAYS"));
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    EXPECT_EQ(boxes.pending(), 0);
    // Focus moves to the refused field, which is still empty for the typing that follows.
    EXPECT_EQ(QApplication::focusWidget(), w.txtNoDays);
    // The letter is dropped as it is typed, leaving 45.
    QTest::keyClicks(w.txtNoDays, QStringLiteral("4x5"));
    EXPECT_EQ(w.txtNoDays->text(), QStringLiteral("45"));
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    EXPECT_EQ(
        value(conn(), QStringLiteral("SELECT NoDays FROM tbInvTerms WHERE TermsID = 6")).toInt(),
        45);

    // Sorting by code brings term 1, whose days were set to NULL, to grid row 1, the first below
    // the headings.
    w.optSorting[0]->click();
    w.grdListing->setRow(1);
    QTest::mouseClick(w.cmdOptions[1], Qt::LeftButton);
    EXPECT_EQ(w.txtCode->text(), QStringLiteral("1"));
    EXPECT_EQ(w.txtNoDays->text(), QStringLiteral("0"));

    // After a search the focus stays in the search box.
    QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    w.txtSearch->setFocus();
    QTest::keyClicks(w.txtSearch, QStringLiteral("3"));
    QTest::keyClick(w.txtSearch, Qt::Key_Return);
    EXPECT_EQ(listed(*w.grdListing), QStringList{"3"});
    // The category window differs here: there the focus moves to the grid after a search.
    EXPECT_EQ(QApplication::focusWidget(), w.txtSearch);
}

// Group types: Print stays available when a search finds nothing; typed letters keep their case.
TEST_F(CodeWindowsTest, GroupTypesPrintWhateverTheListHolds)
{
    auto &w = open<frmGroupType>("frmGroupType");
    w.txtSearch->setFocus();
    QTest::keyClicks(w.txtSearch, QStringLiteral("zz"));
    EXPECT_EQ(w.txtSearch->text(), QStringLiteral("zz"));
    QTest::keyClick(w.txtSearch, Qt::Key_Return);
    // A disabled grid is the sign that the search found nothing.
    EXPECT_FALSE(w.grdListing->isEnabled());
    // Going to the edit page and back makes the window set its list buttons again, with the list
    // still empty. Print must survive that while Edit stays off.
    QTest::mouseClick(w.cmdOptions[0], Qt::LeftButton);
    QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    EXPECT_TRUE(w.cmdOptions[3]->isEnabled());
    EXPECT_FALSE(w.cmdOptions[1]->isEnabled());
}

// The plan tables: the window serves the table the command names, finds names holding the text
// anywhere (and keeps that filter), shows the next code on New, and a new row takes the next
// free code when it is saved even if another workstation took the one shown.
TEST_F(CodeWindowsTest, PlanTablesKeepTheirSearchAndNumberOnSave)
{
    // In these tables a NULL flag counts as inactive, unlike a division's NULL status, so row 4 is
    // missing from the first list and appears among the inactive ones later.
    conn().execute(
        QStringLiteral("UPDATE tbInvProcurementMethods SET isActive = NULL WHERE ID = 4"));
    bool ran = false;
    // The steps run inside the modal dialog, so they are set up before execModal is called below.
    ModalScript script([&](QDialog &dlg) {
        auto &w = dynamic_cast<frmBuildFile &>(dlg);
        ran = true;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Procurement Methods"));
        EXPECT_EQ(headings(*w.grdListing), (QStringList{"ID", "Method", "isActive"}));
        EXPECT_EQ(listed(*w.grdListing), (QStringList{"1", "2", "3", "5"}));

        w.txtSearch->setText(QStringLiteral("ing"));
        QTest::keyClick(w.txtSearch, Qt::Key_Return);
        EXPECT_EQ(listed(*w.grdListing), (QStringList{"1", "2"}));

        QTest::mouseClick(w.cmdOptions[0], Qt::LeftButton);
        EXPECT_EQ(w.txtCode->text(), QStringLiteral("6"));
        // Stands in for the other workstation: it takes code 6 after the window has shown it but
        // before the save.
        conn().execute(
            QStringLiteral("INSERT INTO tbInvProcurementMethods (ID, Method, isActive) VALUES "
                           "(6, 'TAKEN ELSEWHERE', 1)"));
        {
            ScriptedMessages boxes;
            boxes.expect(MsgIcon::Critical, QStringLiteral("Description is required."),
                         Msg::programTitle());
            QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        }
        w.txtDescription->setText(QStringLiteral("LIMITED SOURCE BIDDING"));
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        // The save numbers the row again: 6 is taken, so it becomes 7. The "ing" filter still
        // holds, so BIDDING is listed and TAKEN ELSEWHERE, row 6, is not.
        EXPECT_EQ(listed(*w.grdListing), (QStringList{"1", "2", "7"}));

        w.chkActive->click();
        QTest::mouseClick(w.cmdOptions[1], Qt::LeftButton);
        EXPECT_EQ(w.txtCode->text(), QStringLiteral("4"));
        EXPECT_TRUE(w.optStatus[1]->isChecked());
        // Closing the dialog lets execModal return to the checks at the end.
        w.close();
    });
    QWidget *w = WindowRegistry::instance(QStringLiteral("frmBuildFile"));
    // The table is chosen by this property, so it is set before the window is shown.
    WindowRegistry::setProperty(w, "BuildFileType", QStringLiteral("Procurement Methods"));
    WindowRegistry::execModal(w);
    EXPECT_TRUE(ran);
    // The other workstation's row must still be there, not overwritten by the save.
    EXPECT_EQ(value(conn(), QStringLiteral("SELECT Method FROM tbInvProcurementMethods "
                                           "WHERE ID = 6"))
                  .toString(),
              QStringLiteral("TAKEN ELSEWHERE"));
    EXPECT_EQ(value(conn(), QStringLiteral("SELECT isActive FROM tbInvProcurementMethods "
                                           "WHERE ID = 7"))
                  .toInt(),
              1);
}

// With switch 108 the return policy is shown, loaded and saved; unticking it sets the days to 0.
TEST_F(CodeWindowsTest, AntibioticReturnPolicy)
{
    setSwitch("108", true);
    auto &w = open<frmBuildAntibioticClassification>("frmBuildAntibioticClassification");
    // isHidden reports whether the frame itself was hidden, whatever the state of its parents;
    // isVisible would depend on them as well.
    EXPECT_FALSE(w.frmTagging->isHidden());
    w.optSorting[1]->click();
    // The row is looked up by code so that the test does not rely on the sort order. One is added
    // for the heading row: index 0 is grid row 1.
    const int row = int(listed(*w.grdListing).indexOf(QStringLiteral("2"))) + 1;
    w.grdListing->setRow(row);
    QTest::mouseClick(w.cmdOptions[1], Qt::LeftButton);
    EXPECT_TRUE(w.chkReturnPolicy->isChecked());
    EXPECT_EQ(w.txtDaysReturnPolicy->text(), QStringLiteral("7"));
    // One click must do both: reset the 7 days to 0 and lock the field.
    w.chkReturnPolicy->click();
    EXPECT_EQ(w.txtDaysReturnPolicy->text(), QStringLiteral("0"));
    EXPECT_FALSE(w.txtDaysReturnPolicy->isEnabled());
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    EXPECT_EQ(value(conn(), QStringLiteral("SELECT WithReturnPolicy FROM tbInvAntibioticClass "
                                           "WHERE AntibioticClassID = '2'"))
                  .toInt(),
              0);
    // The first window is closed before the switch changes, and the window is then opened again to
    // show its effect.
    w.close();

    setSwitch("108", false);
    auto &off = open<frmBuildAntibioticClassification>("frmBuildAntibioticClassification");
    EXPECT_TRUE(off.frmTagging->isHidden());
}
