/*
 * Puts a row with code 5 straight into each code table, opens the matching window, and compares
 * the whole stored row before and after saving through that window. The first test drives the
 * windows that share one list and edit page, and the second drives the two route windows. Both run
 * the same path: delete and insert by SQL, snapshot the row, open it from the list, save, snapshot
 * again. The window is never asked what it saved; the database is.
 */
#include "codewindowtest.h"
#include "masterdata/codes/frmroutesetup.h"
#include "support/storedrows.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace
{

// A code row with every column set, reopened in its window and saved unchanged, stores what it
// stored before whatever the workstation's regional formats: names with apostrophes and
// non-ASCII letters in mixed case, the extra figures and flags, a NULL kept NULL. A changed name is stored and shows when reopened; the rest stays.
class CodeReopenSave : public CodeWindowTest, public LocaleTest
{
protected:
    // The base fixture is set up before the locale is changed, and TearDown undoes the two in
    // reverse order.
    void SetUp() override
    {
        CodeWindowTest::SetUp();
        setLocale();
    }
    void TearDown() override
    {
        restoreLocale();
        CodeWindowTest::TearDown();
    }
    // Selects every column, so one that the window never shows is compared too. Table and key
    // names go in as text because SQL cannot bind identifiers.
    QStringList stored(const char *table, const char *key)
    {
        return storedRows(
            conn(),
            u"SELECT * FROM %1 WHERE %2 = '5'"_s.arg(QLatin1String(table), QLatin1String(key)), {});
    }
};

struct CodeCase {
    const char *window;
    const char *buildFileType; // the plan tables' window serves three tables
    const char *table;
    const char *key;
    const char *nameColumn;
    const char *values; // the row's columns after the key, as SQL
    // Starts with the name column, whose value is bound separately; the remaining columns must
    // stand in the same order as the entries in values.
    const char *columns;
};

// These are UTF-8 bytes, so read them with QString::fromUtf8; QLatin1String, used here for the
// ASCII identifiers, would split each non-ASCII letter into several characters.
const char *const kName = "Ward O'Brien — Müller ñ";

// Selects the listed row of code 5 and opens it, as Edit does.
void edit(CodeTableWindow &w)
{
    // The index counts data rows only, while setRow also counts the fixed heading rows. With one
    // heading row, index 4 becomes grid row 5.
    const int row = int(listed(*w.grdListing).indexOf(u"5"_s));
    ASSERT_GE(row, 0) << "code 5 not listed";
    w.grdListing->setRow(row + w.grdListing->FixedRows());
    w.cmdOptions_Click(1);
    ASSERT_EQ(w.txtCode->text(), u"5"_s);
}

void save(CodeTableWindow &w)
{
    // Recording must start before the click. Any message at all during the save counts as a
    // failure, and its title and text are reported.
    RecordedMessages messages;
    w.cmdSave_Click();
    for (const MessageRequest &m : messages.shown())
        ADD_FAILURE() << m.title.toStdString() << ": " << m.text.toStdString();
}

TEST_P(CodeReopenSave, CodeRowsSavedUnchangedKeepEveryColumn)
{
    // With this switch on, the antibiotic window loads and saves its return policy columns, which
    // that case fills.
    setSwitch("108", true);
    // The 1234.5678 days have both thousands and a fraction, so a regional format that swaps the
    // point and the comma would change the number if it leaked into loading or saving.
    const CodeCase cases[] = {
        {"frmBuildClassification", nullptr, "tbInvClassification", "ItemClassificationID",
         "ItemClassificationName", "'A', 'D', 1, 1",
         "ItemClassificationName, Status, ClassificationType, isFixedAsset, Starter"},
        {"frmBuildSubClass", nullptr, "tbInvSubClass", "SubClassID", "SubClassDesc", "'A'",
         "SubClassDesc, Status"},
        {"frmBuildTerms", nullptr, "tbInvTerms", "TermsID", "Terms", "45, 'A'",
         "Terms, NoDays, Status"},
        {"frmBuildUnitOfMeasure", nullptr, "tbInvUnitOfMeasure", "UnitOfMeasureID", "UnitOfMeasure",
         "'A'", "UnitOfMeasure, Status"},
        {"frmBuildCategory", nullptr, "tbInvCategory", "CategoryID", "Category", "'A'",
         "Category, Active"},
        {"frmBuildBusinessType", nullptr, "tbInvBusinessType", "BusinessTypeID", "BusinessType",
         "'A'", "BusinessType, Status"},
        {"frmBuildLocationType", nullptr, "tbInvLocationType", "LocationTypeID", "LocationType",
         "'A'", "LocationType, Status"},
        {"frmBuildPrescription", nullptr, "tbInvPrescriptionInMaster", "PrescriptionID",
         "Prescription", "'A'", "Prescription, Status"},
        {"frmCardType", nullptr, "tbPharmaCardType", "CardTypeID", "CardTypeName", "'A'",
         "CardTypeName, Status"},
        {"frmGroupType", nullptr, "tbInvGroupType", "GroupCode", "GroupDescription", "'A'",
         "GroupDescription, Status"},
        {"frmBuildAntibioticClassification", nullptr, "tbInvAntibioticClass", "AntibioticClassID",
         "AntibioticClass", "'A', 1, 1234.5678",
         "AntibioticClass, Status, WithReturnPolicy, ReturnDays"},
        {"frmBuildDivision", nullptr, "tbInvDivision", "DivisionID", "DivisionName", "'A'",
         "DivisionName, Status"},
        {"frmBuildCabinet", nullptr, "tbInvCabinet", "CabinetID", "CabinetName", "'A'",
         "CabinetName, Status"},
        {"frmBuildCabinetLine", nullptr, "tbInvCabinet_Line", "Code", "CabinetLineName", "'A'",
         "CabinetLineName, Status"},
        {"frmBuildFile", "Procurement Methods", "tbInvProcurementMethods", "ID", "Method", "1",
         "Method, isActive"},
        {"frmBuildFile", "Source of Fundings", "tbInvSourceOfFundings", "ID", "SourceName", "1",
         "SourceName, isActive"},
        {"frmBuildFile", "Sections", "tbInvSection", "ID", "SectionName", "1",
         "SectionName, isActive"},
    };
    for (const CodeCase &c : cases) {
        // Three cases share one window name, so the file type labels them where there is one.
        SCOPED_TRACE(c.buildFileType ? c.buildFileType : c.window);
        conn().execute(
            u"DELETE FROM %1 WHERE %2 = '5'"_s.arg(QLatin1String(c.table), QLatin1String(c.key)));
        // For the terms case this becomes INSERT INTO tbInvTerms (TermsID, Terms, NoDays, Status)
        // VALUES ('5', :name, 45, 'A'). The name is bound because its apostrophe would end an SQL
        // literal.
        conn().execute(u"INSERT INTO %1 (%2, %3) VALUES ('5', :name, %4)"_s.arg(
                           QLatin1String(c.table), QLatin1String(c.key), QLatin1String(c.columns),
                           QLatin1String(c.values)),
                       {{u"name"_s, QString::fromUtf8(kName)}});
        const QStringList before = stored(c.table, c.key);
        // Exactly one row must exist, since the expected result below is built from element 0.
        ASSERT_EQ(before.size(), 1);
        // The expected row after renaming is the original with just the name text replaced, so a
        // change in any other column still shows as a difference.
        QStringList changed = before;
        changed[0].replace(QString::fromUtf8(kName), u"RENAMED O'NEIL"_s);

        // Kept as one function because it runs either on a plain window or inside a modal dialog.
        // It captures locals by reference, so it must finish within this pass of the loop.
        const std::function<void(CodeTableWindow &)> scenario = [&](CodeTableWindow &w) {
            edit(w);
            EXPECT_EQ(w.txtDescription->text(), QString::fromUtf8(kName));
            save(w);
            expectSameRows(before, stored(c.table, c.key));

            edit(w);
            w.txtDescription->setText(u"RENAMED O'NEIL"_s);
            save(w);
            // Opening the row once more checks that the new name is loaded again, not merely left
            // in the text box.
            edit(w);
            EXPECT_EQ(w.txtDescription->text(), u"RENAMED O'NEIL"_s);
            expectSameRows(changed, stored(c.table, c.key));
            w.close();
        };
        if (c.buildFileType) {
            bool ran = false;
            // The script has to exist before execModal, which does not return until the dialog is
            // closed; the scenario's last step closes it.
            ModalScript script([&](QDialog &dlg) {
                ran = true;
                scenario(dynamic_cast<CodeTableWindow &>(dlg));
            });
            QWidget *w = WindowRegistry::instance(QLatin1String(c.window));
            WindowRegistry::setProperty(w, "BuildFileType", QLatin1String(c.buildFileType));
            WindowRegistry::execModal(w);
            // Without this check, a dialog that never reached the script would pass with nothing
            // tested.
            EXPECT_TRUE(ran);
        } else {
            scenario(open<CodeTableWindow>(c.window));
        }
    }
}

// Routes and rounds keep their own list and entry: the same through a double click on the row.
TEST_P(CodeReopenSave, RoutesAndRoundsSavedUnchangedKeepEveryColumn)
{
    const struct {
        const char *window, *table, *key, *nameColumn;
    } cases[] = {{"frmRouteSetup", "tbInvRoute", "IDKey", "RouteName"},
                 {"frmRounds", "tbinvRounds", "RoundID", "RoundDescription"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        conn().execute(
            u"DELETE FROM %1 WHERE %2 = '5'"_s.arg(QLatin1String(c.table), QLatin1String(c.key)));
        conn().execute(
            u"INSERT INTO %1 (%2, %3, Status) VALUES ('5', :name, '1')"_s.arg(
                QLatin1String(c.table), QLatin1String(c.key), QLatin1String(c.nameColumn)),
            {{u"name"_s, u"NASAL O'BRIEN — Ñ"_s}});
        const QStringList before = stored(c.table, c.key);
        auto &w = open<RouteWindow>(c.window);
        // Returns nothing because ASSERT macros need a void function. It emits the grid's
        // double-click signal directly, so no mouse position has to be worked out.
        const auto reopen = [&] {
            const int row = int(listed(*w.grdRoute).indexOf(u"5"_s));
            ASSERT_GE(row, 0);
            w.grdRoute->setRow(row + w.grdRoute->FixedRows());
            Q_EMIT w.grdRoute->DblClick();
            ASSERT_EQ(w.txtCode->text(), u"5"_s);
        };
        reopen();
        EXPECT_EQ(w.txtRoute->text(), u"NASAL O'BRIEN — Ñ"_s);
        {
            RecordedMessages messages;
            QTest::mouseClick(w.cmdSave, Qt::LeftButton);
            EXPECT_TRUE(messages.shown().isEmpty());
        }
        expectSameRows(before, stored(c.table, c.key));
        w.close();
    }
}

// Each test above runs once for every entry in kTestLocales.
INSTANTIATE_TEST_SUITE_P(Locales, CodeReopenSave, ::testing::ValuesIn(kTestLocales));

} // namespace
