// Two workstations on one row of a code table: the edit page's save of what it loaded is refused
// once the other workstation saved the row, whose save stands; reopened, the page saves.
#include "codewindowtest.h"
#include "masterdata/codes/frmroutesetup.h"
#include "support/storedrows.h"

#include <memory>

namespace
{

// One test parameter: the registered name that opens the window, the table whose row the tests
// save and read behind it, and the wording its refusal starts with.
struct GuardedWindow {
    const char *window;
    const CodeTable *table;
    // Put before the row's code in the expected message, as in "Card type 7 was changed at another
    // workstation", so it has to match the window's own wording letter for letter.
    const char *kind;
    // The status of an active row as the table keeps it.
    QVariant active;
};

// Each entry runs through both TEST_P bodies below, so the fourteen entries make 28 tests and a
// line added here adds two. The window name also becomes the end of the test's name, so an entry
// needs a name of its own.
const GuardedWindow kWindows[] = {
    {"frmBuildTerms", &CodeTables::Terms, "Terms of payment", QStringLiteral("A")},
    {"frmGroupType", &CodeTables::GroupType, "Group type", QStringLiteral("A")},
    {"frmBuildDivision", &CodeTables::Division, "Division", QStringLiteral("A")},
    {"frmBuildCategory", &CodeTables::Category, "Category", QStringLiteral("A")},
    {"frmBuildBusinessType", &CodeTables::BusinessType, "Business type", QStringLiteral("A")},
    {"frmBuildUnitOfMeasure", &CodeTables::UnitOfMeasure, "Unit of measure", QStringLiteral("A")},
    {"frmCardType", &CodeTables::CardType, "Card type", QStringLiteral("A")},
    {"frmBuildCabinet", &CodeTables::Cabinet, "Cabinet", QStringLiteral("A")},
    {"frmBuildAntibioticClassification", &CodeTables::AntibioticClass, "Antibiotic classification",
     QStringLiteral("A")},
    {"frmBuildLocationType", &CodeTables::LocationType, "Location type", QStringLiteral("A")},
    {"frmBuildPrescription", &CodeTables::Prescription, "Type of prescription",
     QStringLiteral("A")},
    {"frmBuildClassification", &CodeTables::Classification, "Classification",
     QStringLiteral("A")},
    {"frmBuildSubClass", &CodeTables::SubClass, "Sub classification", QStringLiteral("A")},
    {"frmBuildCabinetLine", &CodeTables::CabinetLine, "Cabinet line", QStringLiteral("A")},
};

class StaleCodeEntries : public CodeWindowTest, public ::testing::WithParamInterface<GuardedWindow>
{
protected:
    // Reads the name stored in the table and not what the page shows, so a test can tell whose
    // save stands.
    QString name(const QString &code)
    {
        const CodeTable &t = *GetParam().table;
        // Table and column names cannot be bound as values, so they are put into the text; the
        // code is bound, as a number for a numeric key and as text otherwise.
        return conn()
            .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :c")
                        .arg(QLatin1String(t.name), QLatin1String(t.table), QLatin1String(t.key)),
                    {{QStringLiteral("c"), t.keyKind == CodeTable::Key::Number
                                               ? QVariant(code.toLongLong())
                                               : QVariant(code)}})
            .toString();
    }
    // Opens the edit page on the row of `code`, as Edit on the list does.
    static void edit(CodeTableWindow &w, const QString &code)
    {
        // Comes before the search, so the row found below is a row of the grid as this option
        // leaves it.
        w.cmdOptions_Click(2);
        FlexGrid &g = *w.grdListing;
        // Starts below the heading rows. If no row has the code, the current row stays where it
        // was, which the check after the loop catches.
        for (int r = g.FixedRows(); r < g.Rows(); ++r)
            if (g.TextMatrix(r, 0).trimmed() == code)
                g.setRow(r);
        // Without this the next option could open whichever row happened to be current. A failed
        // ASSERT leaves only this helper; the calling test goes on after it.
        ASSERT_EQ(g.TextMatrix(g.Row(), 0).trimmed(), code);
        w.cmdOptions_Click(1);
        // Page 1 is the edit page, and the code in its box shows that the wanted row was loaded.
        ASSERT_EQ(w.tabBuildFile->currentIndex(), 1);
        ASSERT_EQ(w.txtCode->text().trimmed(), code);
    }
};

} // namespace

// The order carries the test: the page loads FIRST ROW, the other connection stores OTHER ROW, and
// only then does the page save EDITED ROW. Were the page opened after the other save, it would
// hold the current row and its save would rightly go through. The three names tell afterwards
// which write came last.
TEST_P(StaleCodeEntries, aSaveOverAnotherWorkstationsSaveIsRefused)
{
    const GuardedWindow &p = GetParam();
    // The code is passed empty and the call answers the one the row is stored under, which the
    // rest of the test goes by.
    const QString code =
        saveCodeRow(conn(), *p.table, {QString(), QStringLiteral("FIRST ROW"), p.active});
    auto &w = open<CodeTableWindow>(p.window);
    edit(w, code);

    // A second connection with the same settings plays the other workstation. It stays open until
    // the test ends.
    const std::unique_ptr<Connection> other = Connection::open(db.setting());
    saveCodeRow(*other, *p.table, {code, QStringLiteral("OTHER ROW"), p.active});
    // Changes the page after the other save, so a save that got through would be seen in the table
    // as EDITED ROW.
    w.txtDescription->setText(QStringLiteral("EDITED ROW"));
    {
        // The expected box is set up before the click, because it comes up while the save is still
        // running. The block ends the script before the later saves, which are to go through.
        ScriptedMessages boxes;
        boxes.expect(MsgIcon::Information,
                     QLatin1String(p.kind) + QLatin1Char(' ') + code +
                         QStringLiteral(" was changed at another workstation since you opened "
                                        "it. Reopen it and enter your changes again."),
                     Msg::programTitle());
        w.cmdSave_Click();
        // Nothing left pending means the refusal was really shown; a silent refusal would fail
        // here.
        EXPECT_EQ(boxes.pending(), 0);
    }
    // FIRST ROW here would mean the other save was lost, EDITED ROW that the page wrote over it.
    EXPECT_EQ(name(code), QStringLiteral("OTHER ROW"));
    // A refused save must end its transaction too: the saves below use the same connection.
    EXPECT_EQ(conn().transactionDepth(), 0);

    // Reopened, the row is saved; saved again unchanged, it stays as it is.
    edit(w, code);
    w.txtDescription->setText(QStringLiteral("EDITED ROW"));
    w.cmdSave_Click();
    EXPECT_EQ(name(code), QStringLiteral("EDITED ROW"));
    // Loads the row as the page's own save left it, so the next save is held against that state
    // and not against the one before it.
    edit(w, code);
    w.cmdSave_Click();
    EXPECT_EQ(name(code), QStringLiteral("EDITED ROW"));
    w.close();
}

// A row deleted at another workstation while the edit page shows it is not written back by the
// page's save.
TEST_P(StaleCodeEntries, aSaveOfARowDeletedElsewhereIsRefused)
{
    const GuardedWindow &p = GetParam();
    const CodeTable &t = *p.table;
    const QString code =
        saveCodeRow(conn(), t, {QString(), QStringLiteral("FIRST ROW"), p.active});
    auto &w = open<CodeTableWindow>(p.window);
    edit(w, code);

    // The row goes while the page still shows it, so the save finds nothing to compare with or to
    // update.
    const std::unique_ptr<Connection> other = Connection::open(db.setting());
    // Deletes by plain SQL, with the key bound by the table's key kind as in name().
    other->execute(QStringLiteral("DELETE FROM %1 WHERE %2 = :c")
                       .arg(QLatin1String(t.table), QLatin1String(t.key)),
                   {{QStringLiteral("c"), t.keyKind == CodeTable::Key::Number
                                              ? QVariant(code.toLongLong())
                                              : QVariant(code)}});
    w.txtDescription->setText(QStringLiteral("EDITED ROW"));
    {
        ScriptedMessages boxes;
        // A deleted row is reported in the same words as a changed one.
        boxes.expect(MsgIcon::Information,
                     QLatin1String(p.kind) + QLatin1Char(' ') + code +
                         QStringLiteral(" was changed at another workstation since you opened "
                                        "it. Reopen it and enter your changes again."),
                     Msg::programTitle());
        w.cmdSave_Click();
        EXPECT_EQ(boxes.pending(), 0);
    }
    // Counts by name and not by code, so a row put back under a new code would be found as well.
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'EDITED ROW'")
                              .arg(QLatin1String(t.table), QLatin1String(t.name)))
                  .toInt(),
              0);
    EXPECT_EQ(conn().transactionDepth(), 0);
    w.close();
}

// Makes tests named like
// Windows/StaleCodeEntries.aSaveOfARowDeletedElsewhereIsRefused/frmCardType, so one window can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(Windows, StaleCodeEntries, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<GuardedWindow> &info) {
                             // GoogleTest takes only letters, digits and underscores here, and no
                             // name twice; the window names keep to both.
                             return std::string(info.param.window);
                         });

namespace
{

// These windows are a RouteWindow and not a CodeTableWindow, and open a row by double click, so
// they have a plain fixture and one test that loops over the two tables.
class StaleRouteEntries : public CodeWindowTest
{
};

} // namespace

// Routes and rounds list their rows once and edit the row double-clicked: it is read again
// then, so what another workstation saved after the list was read shows, and a save over a
// save made after the double click is refused.
TEST_F(StaleRouteEntries, aDoubleClickedRowIsReadAgainAndASaveOverAnotherIsRefused)
{
    const struct {
        const char *window;
        const CodeTable *table;
        const char *kind;
    } cases[] = {{"frmRouteSetup", &CodeTables::Route, "Route"},
                 {"frmRounds", &CodeTables::Rounds, "Round"}};
    for (const auto &c : cases) {
        // Both windows run through the same lines; this adds the window's name to a failure.
        SCOPED_TRACE(c.window);
        const CodeTable &t = *c.table;
        // The status is "1" for active here, where the tables above keep "A"; "0" further down is
        // inactive.
        const QString code =
            saveCodeRow(conn(), t, {QString(), QStringLiteral("FIRST ROW"), QStringLiteral("1")});
        // The whole row, for comparing every column before and after a save that should change
        // nothing.
        const auto stored = [&] {
            return storedRows(conn(),
                              QStringLiteral("SELECT * FROM %1 WHERE %2 = :c")
                                  .arg(QLatin1String(t.table), QLatin1String(t.key)),
                              {{QStringLiteral("c"), code}});
        };
        const auto name = [&] {
            return conn()
                .scalar(
                    QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :c")
                        .arg(QLatin1String(t.name), QLatin1String(t.table), QLatin1String(t.key)),
                    {{QStringLiteral("c"), code}})
                .toString();
        };
        // Opened while the table still holds FIRST ROW, so the list is already out of date when
        // the other connection saves.
        auto &w = open<RouteWindow>(c.window);
        const auto reopen = [&] {
            // The position counts from the first data row, so the heading rows are added to get
            // the grid's row: with one heading row, position 3 is grid row 4. A code that is not
            // listed gives -1 and stops at the check.
            const int row = int(listed(*w.grdRoute).indexOf(code));
            ASSERT_GE(row, 0);
            w.grdRoute->setRow(row + w.grdRoute->FixedRows());
            // The signal is sent without a mouse event, so the row to edit is the current one and
            // has to be set first.
            Q_EMIT w.grdRoute->DblClick();
            ASSERT_EQ(w.txtCode->text(), code);
        };
        // Answers the messages the save showed; an empty list stands for a save that went through
        // without a word.
        const auto save = [&] {
            RecordedMessages messages;
            w.cmdSave->click();
            return messages.shown();
        };

        const std::unique_ptr<Connection> other = Connection::open(db.setting());
        // Saved after the list was read and with the status turned to inactive, so both the name
        // and the check boxes can show whether the double click reads the row again.
        saveCodeRow(*other, t, {code, QStringLiteral("OTHER ROW"), QStringLiteral("0")});
        reopen();
        EXPECT_EQ(w.txtRoute->text(), QStringLiteral("OTHER ROW"));
        EXPECT_TRUE(w.chkInactive->isChecked());
        EXPECT_FALSE(w.chkActive->isChecked());

        // This save comes after the double click, so the page now holds OTHER ROW while the table
        // holds THIRD ROW.
        saveCodeRow(*other, t, {code, QStringLiteral("THIRD ROW"), QStringLiteral("1")});
        w.txtRoute->setText(QStringLiteral("EDITED ROW"));
        {
            ScriptedMessages boxes;
            boxes.expect(MsgIcon::Information,
                         QLatin1String(c.kind) + QLatin1Char(' ') + code +
                             QStringLiteral(" was changed at another workstation since you "
                                            "opened it. Reopen it and enter your changes again."),
                         Msg::programTitle());
            w.cmdSave->click();
            EXPECT_EQ(boxes.pending(), 0);
        }
        EXPECT_EQ(name(), QStringLiteral("THIRD ROW"));
        EXPECT_EQ(conn().transactionDepth(), 0);

        // Reopened, the row is saved; saved again unchanged, it stays as it is.
        w.cmdRefresh->click();
        // Loads THIRD ROW as it now stands, which is what lets the next save through.
        reopen();
        w.txtRoute->setText(QStringLiteral("EDITED ROW"));
        EXPECT_TRUE(save().isEmpty());
        EXPECT_EQ(name(), QStringLiteral("EDITED ROW"));
        // Taken after the changing save, as the state that the unchanged save below has to leave
        // alone. The name by itself would not show a status or another column being altered.
        const QStringList saved = stored();
        reopen();
        EXPECT_TRUE(save().isEmpty());
        expectSameRows(saved, stored());
        w.close();
    }
}
