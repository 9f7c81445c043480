/*
 * Drives a ctlGrid with simulated keys and mouse clicks and checks what its entry editor accepts,
 * stores, refuses and moves to. The fixture builds a fresh window for each test, and the control's
 * signals come back through counters and optional hooks, with which a test plays the host. Keys go
 * to the focused widget, so tests that type first show and activate the window, which opens the
 * editor. Expected number and date texts rest on the US English default locale set up beforehand.
 * The last test does without the fixture, because it needs a control whose column count was never
 * set.
 */
#include "platform/base/apperror.h"
#include "platform/controls/ctlgrid.h"
#include "platform/controls/flexgrid.h"
#include "support/menupaste.h"
#include "support/recordedmessages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

// The values are the grid's column indexes and must keep the order of the headings in SetUp. The
// enum is unscoped so that they pass as plain ints.
enum Column { Number, Code, Description, Quantity, UnitCost, TotalCost };

// The free-goods grid of the order entry window, in a window with one more field after it.
class CtlGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stored forms such as "1,234.50" and "2/3/2010" depend on the default locale, so it is
        // fixed before the control exists.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        // Created without a parent: adding it to the layout makes the window its owner, as with
        // the field after it.
        grid = new ctlGrid;
        grid->setMinimumSize(600, 160);
        after = new QLineEdit;
        layout->addWidget(grid);
        layout->addWidget(after);

        // Must come before the per-column settings: until the count is set, the column tables do
        // not reach index 5, and setting TotalCost would raise error 9.
        grid->setCols(6);
        const QStringList headings{QStringLiteral("#"),           QStringLiteral("Code"),
                                   QStringLiteral("Description"), QStringLiteral("Quantity"),
                                   QStringLiteral("Unit Cost"),   QStringLiteral("Total Cost")};
        for (int c = 0; c < headings.size(); ++c)
            grid->SetText(0, c, headings[c]);
        // Filter 1 turns letters into capitals; filter 2 takes numbers and stores them with two
        // decimals. Quantity gets no filter, so its text is stored as typed.
        grid->SetColumnFilter(Code, 1);
        grid->SetColumnFilter(UnitCost, 2);
        grid->SetColumnFilter(TotalCost, 2);
        grid->SetColumnLock(Description, true);
        grid->SetColumnLock(TotalCost, true);
        grid->SetColWidth(Number, 300);
        grid->SetColWidth(Description, 2500);

        // The count goes up before the hook runs, so a validation that the hook cancels is counted
        // as well. The hook writes its answer through the reference, which the control reads after
        // the signal returns.
        QObject::connect(grid, &ctlGrid::ValidateEntry, [this](bool &cancel) {
            ++validations;
            if (onValidate)
                onValidate(cancel);
        });
        QObject::connect(grid, &ctlGrid::AfterValidate, [this] {
            ++afterValidates;
            if (onAfterValidate)
                onAfterValidate();
        });
        QObject::connect(grid, &ctlGrid::EnterCell, [this](bool &cancel) {
            if (onEnterCell)
                onEnterCell(cancel);
        });
    }

    void TearDown() override
    {
        // Deletes the grid and the second field with the window, so both raw pointers dangle from
        // here on. The default locale is process-wide and has to be put back for other tests.
        window.reset();
        QLocale::setDefault(QLocale::system());
    }

    // A failed ASSERT leaves just this helper, not the test that called it, and it requires a void
    // return type.
    void showWindow()
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Shows the window, whose first field is the grid: its first focus opens the editor on
    // the current cell.
    void startEditing()
    {
        // If the window does not become active, the test still runs on from here; the check of the
        // editor then reports the failure too.
        showWindow();
        ASSERT_TRUE(editorIsOpen());
    }

    // Both conditions matter: a visible editor without the focus would not receive the keys that
    // the helpers send.
    bool editorIsOpen() const { return grid->txtEntry->isVisible() && grid->txtEntry->hasFocus(); }

    // Keys go to whatever has the focus at the time, as a user's do.
    static void type(const QString &text)
    {
        // The focus is looked up again for every character, since a key may open the editor and
        // move the focus there. The key code comes from the capital and the text stays as given:
        // "a" is sent as Key_A with the text "a" and no Shift.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(),
                                Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
    // Some widget must have the focus, or there is nothing to send the key to.
    static void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, mods);
    }

    // cellRect is in the grid's coordinates while the click goes to the view's viewport, so the
    // centre is mapped from one to the other first.
    void clickCell(int row, int col)
    {
        QWidget *vp = grid->grdGrid->view()->viewport();
        const QPoint at = vp->mapFrom(grid->grdGrid, grid->grdGrid->cellRect(row, col).center());
        QTest::mouseClick(vp, Qt::LeftButton, {}, at);
    }

    // The editor's place in the grid's coordinates.
    QRect editorRect() const
    {
        // geometry() is relative to the parent, so taking off the grid's position gives a
        // rectangle comparable with cellRect. An editor at x 60 over a grid at x 10 comes out at
        // 50. It holds as long as both have the same parent.
        return grid->txtEntry->geometry().translated(-grid->grdGrid->pos());
    }

    // Owns the two widgets below through Qt's parent-child tree; they are not to be deleted
    // separately.
    std::unique_ptr<QWidget> window;
    ctlGrid *grid = nullptr;
    QLineEdit *after = nullptr;
    int validations = 0;
    int afterValidates = 0;
    // Hooks for playing the host. They are empty by default and tested before each call, so a test
    // sets just those it needs.
    std::function<void(bool &)> onValidate;
    std::function<void()> onAfterValidate;
    std::function<void(bool &)> onEnterCell;
};

} // namespace

TEST_F(CtlGridTest, EnterWalksTheUnlockedCellsAndOpensANewRowAfterTheLast)
{
    startEditing();
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 1);

    // The Code column has filter 1, so this is stored as AMX1.
    type(QStringLiteral("amx1"));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->Col(), Quantity); // the description is locked
    type(QStringLiteral("12"));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->Col(), UnitCost);
    type(QStringLiteral("1234.5"));
    press(Qt::Key_Return);

    EXPECT_EQ(grid->GetText(1, Code), QStringLiteral("AMX1"));
    EXPECT_EQ(grid->GetText(1, Quantity), QStringLiteral("12"));
    EXPECT_EQ(grid->GetText(1, UnitCost), QStringLiteral("1,234.50"));
    // Three non-empty entries were confirmed with Return, and each raised one validation and one
    // store.
    EXPECT_EQ(validations, 3);
    EXPECT_EQ(afterValidates, 3);

    // The total cost is locked and the row was the last: a new row, at its first open cell.
    EXPECT_EQ(grid->Rows(), 3);
    // The row count includes the heading row: it went from 2 to 3, and the new row has index 2.
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Col(), Code);
    ASSERT_TRUE(editorIsOpen());
    // Without a browse button in this column the editor covers the whole cell.
    EXPECT_EQ(editorRect(), grid->grdGrid->cellRect(2, Code));
    EXPECT_EQ(grid->TextEntry(), QString());
}

TEST_F(CtlGridTest, FiltersRefuseCharactersAndStoreTheEntryInItsColumnsForm)
{
    // One entry typed into the Code column: the filter in force, the keys sent, what the editor
    // then shows and what the cell holds after Return.
    struct Case {
        qint32 filter;
        const char *typed;
        const char *shown;
        const char *stored;
        QString message = {}; // why a key was not taken
    };
    const QString notNegative = QStringLiteral("Please enter a number that is not negative.");
    // Refused characters are dropped and typing goes on: in "12.3.4" the second point is lost and
    // the 4 still lands, giving 12.34. Text that passes the filter without being a number, such as
    // "-" or "1 2", is stored unchanged. With filter 4, "2-3.2010" loses its dash and point, and
    // the remaining 232010 is no date, so it too stays as it is.
    const QList<Case> cases{
        {0, "ab c", "ab c", "ab c"},
        {1, "ab c", "AB C", "AB C"},
        {2, "12.3.4", "12.34", "12.34"},
        {2, "1234.5", "1234.5", "1,234.50"},
        {2, "0.125", "0.125", "0.12"}, // a half goes to the even neighbour
        {2, "0.375", "0.375", "0.38"},
        {2, "-", "-", "-"},
        {2, "1a+2", "1+2", "1+2"},
        {2, "1 2", "1 2", "1 2"}, // the space passes every filter
        {3, "-5.5", "5.5", "5.50", notNegative},
        {4, "02/03/2010", "02/03/2010", "2/3/2010"},
        {4, "2-3.2010", "232010", "232010"},
    };
    startEditing();
    for (const Case &c : cases) {
        // The same column is reused under each filter. Return has moved the editor on by the next
        // pass, so the click brings it back to this cell.
        grid->SetColumnFilter(Code, c.filter);
        clickCell(1, Code);
        ASSERT_TRUE(editorIsOpen()) << c.typed;
        press(Qt::Key_Backspace); // the cell's old text is selected
        // Made anew for each case, so messages from an earlier one cannot count. The list is read
        // before Return, which limits it to what the typing caused.
        RecordedMessages messages;
        type(QLatin1String(c.typed));
        QStringList shown;
        for (const MessageRequest &m : messages.shown())
            shown << m.text;
        // Joining checks number and wording at once: no message gives an empty text, which equals
        // the default, and two would show up with a bar between them.
        EXPECT_EQ(shown.join(QLatin1Char('|')), c.message) << c.filter << " " << c.typed;
        EXPECT_EQ(grid->TextEntry(), QLatin1String(c.shown)) << c.filter << " " << c.typed;
        press(Qt::Key_Return);
        EXPECT_EQ(grid->GetText(1, Code), QLatin1String(c.stored)) << c.filter << " " << c.typed;
    }
}

// A text pasted into a number column goes in whole when its characters could be typed there;
// otherwise it is refused with a message and the entry keeps what it held.
TEST_F(CtlGridTest, APastedTextGoesIntoANumberColumnWholeOrNotAtAll)
{
    // The second field is the editor's text after the paste: the new number, or the 3 that was
    // there before.
    struct Case {
        const char *pasted;
        const char *entry;
        QString message;
    };
    // White space around a number is trimmed, so " 42\n" goes in as 42. One character that does
    // not fit refuses the whole text: "12x" does not leave 12 behind.
    const QList<Case> cases{
        {"7.5", "7.5"},
        {" 42\n", "42"},
        {"12x", "3", QStringLiteral("Please enter a number.")},
        {"1.2.3", "3", QStringLiteral("Please enter a number.")},
        {"-4", "3", QStringLiteral("Please enter a number that is not negative.")},
    };
    startEditing();
    grid->SetColumnFilter(Code, 3);
    for (const Case &c : cases) {
        clickCell(1, Code);
        ASSERT_TRUE(editorIsOpen()) << c.pasted;
        // The 3 is selected in full, so an accepted paste replaces it. A refused one must not
        // delete the selection either.
        grid->txtEntry->setText(QStringLiteral("3"));
        grid->txtEntry->selectAll();
        QGuiApplication::clipboard()->setText(QLatin1String(c.pasted));
        RecordedMessages messages;
        press(Qt::Key_V, Qt::ControlModifier);
        QStringList shown;
        for (const MessageRequest &m : messages.shown())
            shown << m.text;
        EXPECT_EQ(shown.join(QLatin1Char('|')), c.message) << c.pasted;
        EXPECT_EQ(grid->TextEntry(), QLatin1String(c.entry)) << c.pasted;
        // Ends the edit without storing, so that no case leaves its text in the cell for the next.
        press(Qt::Key_Escape);
    }
}

// The same through the entry's context menu: the entry keeps what it held, the menu is not
// deleted under its own click, and the message comes once it is gone.
TEST_F(CtlGridTest, ARefusedPasteThroughTheContextMenuLeavesTheEntryAndTheMenu)
{
    struct Case {
        int filter;
        const char *pasted;
        QString message;
    };
    // The comma gets its own message, which names the point as separator because of the US locale.
    const Case cases[] = {
        {3, "-4", QStringLiteral("Please enter a number that is not negative.")},
        {3, "7,5", QStringLiteral("Please use \".\" as the decimal separator.")},
        {2, "12x", QStringLiteral("Please enter a number.")},
    };
    startEditing();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pasted);
        grid->SetColumnFilter(Code, c.filter);
        clickCell(1, Code);
        ASSERT_TRUE(editorIsOpen());
        grid->txtEntry->setText(QStringLiteral("3"));
        grid->txtEntry->selectAll();
        const MenuPaste pasted = pasteThroughContextMenu(grid->txtEntry, QLatin1String(c.pasted));
        // Without an open menu the other results would mean nothing, so the test stops here.
        ASSERT_TRUE(pasted.menuOpened);
        EXPECT_TRUE(pasted.menuOutlivedItsClick);
        // A list of exactly one element: a message shown twice would fail as well.
        EXPECT_EQ(pasted.shown, QStringList{c.message});
        EXPECT_EQ(grid->TextEntry(), QStringLiteral("3"));
        press(Qt::Key_Escape);
    }
}

TEST_F(CtlGridTest, APointReplacingTheSelectedEntryIsAccepted)
{
    startEditing();
    grid->SetText(1, UnitCost, QStringLiteral("1.50"));
    clickCell(1, UnitCost);
    // The cell's 1.50 is selected when the editor opens. The point it contains is about to be
    // replaced, so it must not make the typed one count as a second.
    type(QStringLiteral(".5"));
    EXPECT_EQ(grid->TextEntry(), QStringLiteral(".5"));
}

TEST_F(CtlGridTest, EmptyEntriesValidateOnlyInValidateBlankColumnsButAreAlwaysStored)
{
    startEditing();
    grid->SetText(1, Quantity, QStringLiteral("7"));
    clickCell(1, Quantity); // leaves the empty first cell: stored, not validated
    EXPECT_EQ(validations, 0);
    EXPECT_EQ(afterValidates, 1);
    // Deletes the 7, which is selected as the editor opens, so Return confirms an empty entry.
    press(Qt::Key_Backspace);
    press(Qt::Key_Return);
    EXPECT_EQ(validations, 0);
    EXPECT_EQ(afterValidates, 2);
    EXPECT_EQ(grid->GetText(1, Quantity), QString());

    // From here an empty Quantity is validated too. The click below leaves the empty UnitCost
    // cell, which still adds no validation, so the count ends at 1.
    grid->ValidateBlank(Quantity, true);
    clickCell(1, Quantity);
    press(Qt::Key_Return);
    EXPECT_EQ(validations, 1);
}

TEST_F(CtlGridTest, ACancelledValidationKeepsTheEditorAndARewriteIsStored)
{
    onValidate = [this](bool &cancel) {
        // Compared in capitals because filter 1 has already changed the typed "bad".
        if (grid->TextEntry() == QLatin1String("BAD"))
            cancel = true;
        else
            grid->setTextEntry(grid->TextEntry() + QStringLiteral("-OK"));
    };
    startEditing();
    type(QStringLiteral("bad"));
    press(Qt::Key_Return);
    EXPECT_TRUE(editorIsOpen());
    EXPECT_EQ(grid->Col(), Code);
    EXPECT_EQ(grid->GetText(1, Code), QString());
    // A refused entry is not stored, so the signal that follows storing must not come either.
    EXPECT_EQ(afterValidates, 0);

    press(Qt::Key_Tab); // no way out while the entry is refused
    EXPECT_TRUE(editorIsOpen());

    // Selects the refused BAD so that the next typing replaces it.
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("a1"));
    press(Qt::Key_Return);
    // The control reads the entry after the handler has run: A1 was typed, the handler appended
    // -OK, and that text is stored.
    EXPECT_EQ(grid->GetText(1, Code), QStringLiteral("A1-OK"));
    EXPECT_EQ(grid->Col(), Quantity);
}

TEST_F(CtlGridTest, TheMoveSkipsCellsTheHostRefusesAndHonoursTheNextColumn)
{
    // The control has already moved to the candidate cell when it asks, so Col() names the cell
    // being refused. Quantity is turned down and the move goes on to UnitCost.
    onEnterCell = [this](bool &cancel) { cancel = grid->Col() == Quantity; };
    startEditing();
    type(QStringLiteral("x"));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->Col(), UnitCost);

    onEnterCell = nullptr;
    // Runs after the entry is stored and before the move, so the override steers this same Return:
    // from UnitCost back to Quantity instead of on to a new row. The hook then clears itself,
    // leaving later moves alone.
    onAfterValidate = [this] {
        grid->SetNextColumn(Quantity);
        onAfterValidate = nullptr;
    };
    type(QStringLiteral("5"));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), Quantity);

    // The override is forgotten once the editor takes the focus again.
    grid->SetNextColumn(Code);
    clickCell(1, Code);
    press(Qt::Key_Return);
    EXPECT_EQ(grid->Col(), Quantity);

    // UnitCost is column 4, so the move ends on 3, which is Quantity, the column it started from.
    grid->SetPrevColumn(UnitCost); // lands on the column before
    press(Qt::Key_Return);
    EXPECT_EQ(grid->Col(), Quantity);
}

TEST_F(CtlGridTest, TheFirstValidationBeforeTheGridHadTheFocusIsRefusedOnce)
{
    // The other field comes first, so the grid has not had the focus when the host opens
    // the editor.
    QWidget::setTabOrder(after, grid);
    // Set before the window is shown, so that this field and not the grid gets the focus on
    // activation.
    after->setFocus();
    showWindow();
    ASSERT_TRUE(after->hasFocus());
    grid->ShowEntry();
    ASSERT_TRUE(editorIsOpen());
    type(QStringLiteral("a"));
    press(Qt::Key_Return);
    EXPECT_TRUE(editorIsOpen());
    EXPECT_EQ(grid->GetText(1, Code), QString());
    // The entry was kept, so the same key again now stores it and moves on.
    press(Qt::Key_Return);
    EXPECT_EQ(grid->GetText(1, Code), QStringLiteral("A"));
    EXPECT_EQ(grid->Col(), Quantity);
}

TEST_F(CtlGridTest, LettersBAndCRaiseTheirEventsAndStillType)
{
    int f1 = 0;
    int ctrl1 = 0;
    int ctrl2 = 0;
    QObject::connect(grid, &ctlGrid::KeyDownF1, [&] { ++f1; });
    QObject::connect(grid, &ctlGrid::KeyDownCtrl1, [&] { ++ctrl1; });
    QObject::connect(grid, &ctlGrid::KeyDownCtrl2, [&] { ++ctrl2; });
    // Without the capitals of filter 1, the check below can see that both letters arrive exactly
    // as typed.
    grid->SetColumnFilter(Code, 0);
    startEditing();
    type(QStringLiteral("bc"));
    press(Qt::Key_F1);
    EXPECT_EQ(grid->TextEntry(), QStringLiteral("bc"));
    EXPECT_EQ(f1, 1);
    EXPECT_EQ(ctrl1, 1);
    EXPECT_EQ(ctrl2, 1);

    // On the grid itself, the typed capital raises its event (the key also opens the editor).
    grid->grdGrid->setFocus();
    // Sent to the inner view directly and with Shift, which type() never adds.
    QTest::sendKeyEvent(QTest::Click, grid->grdGrid->view(), Qt::Key_B, QStringLiteral("B"),
                        Qt::ShiftModifier);
    EXPECT_EQ(ctrl1, 2);
    EXPECT_TRUE(editorIsOpen());
    EXPECT_EQ(grid->TextEntry(), QStringLiteral("bc")); // the key opened it; it typed nothing
}

TEST_F(CtlGridTest, TabLeavesWithTheEntryStoredAndTheEditorHidden)
{
    startEditing();
    type(QStringLiteral("z9"));
    // Unlike Return, Tab does not walk the cells: it stores the entry and goes to the next field
    // of the window.
    press(Qt::Key_Tab);
    EXPECT_EQ(grid->GetText(1, Code), QStringLiteral("Z9"));
    EXPECT_TRUE(after->hasFocus());
    EXPECT_FALSE(grid->txtEntry->isVisible());
    EXPECT_FALSE(grid->cmdEntry->isVisible());
}

// A window may close on Escape; in the editor the key only ends the edit.
TEST_F(CtlGridTest, EscapeEndsTheEditWithTheCellAsItWasAndGoesNoFurther)
{
    // Counts the Escape presses that reach the window, that is, those no child widget has
    // accepted. It returns false so that the window still handles every event as usual.
    struct EscapeCounter : QObject {
        int escapes = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress &&
                static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
                ++escapes;
            return false;
        }
    } windowKeys;
    window->installEventFilter(&windowKeys);
    grid->SetText(1, Code, QStringLiteral("OLD"));
    startEditing();
    type(QStringLiteral("z9"));
    press(Qt::Key_Escape);
    EXPECT_EQ(windowKeys.escapes, 0);
    EXPECT_EQ(grid->GetText(1, Code), QStringLiteral("OLD"));
    EXPECT_FALSE(grid->txtEntry->isVisible());
    EXPECT_EQ(validations, 0);
    // isAncestorOf is false for the widget itself, so the grid having the focus directly needs its
    // own test.
    EXPECT_TRUE(grid->grdGrid->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == grid->grdGrid);
    // The next key opens the editor again on the same cell.
    type(QStringLiteral("a"));
    EXPECT_TRUE(editorIsOpen());
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), Code);
}

TEST_F(CtlGridTest, TheBrowseButtonSitsBesideTheEditorAndReopensItWithTheHostsText)
{
    grid->SetColumnBrowse(Code, true);
    // Plays the host's selection window: it writes the chosen text into the current cell, not into
    // the editor.
    QObject::connect(grid, &ctlGrid::Browse,
                     [this] { grid->SetText(grid->Row(), grid->Col(), QStringLiteral("PICKED")); });
    startEditing();
    const QRect cell = grid->grdGrid->cellRect(1, Code);
    ASSERT_TRUE(grid->cmdEntry->isVisible());
    EXPECT_EQ(grid->cmdEntry->text(), QStringLiteral("..."));
    EXPECT_EQ(editorRect().left(), cell.left());
    // Editor and button share the width of the cell, so the button covers nothing of the
    // neighbouring column.
    EXPECT_EQ(editorRect().width() + grid->cmdEntry->width(), cell.width());
    // QRect::right() is the last pixel inside, left + width - 1. An editor at 10 with width 50
    // ends at 59, and the button starts at 60.
    EXPECT_EQ(grid->cmdEntry->geometry().left(), grid->txtEntry->geometry().right() + 1);

    QTest::mouseClick(grid->cmdEntry, Qt::LeftButton);
    EXPECT_TRUE(editorIsOpen());
    // The reopened editor takes its text from the cell, where the handler has just put it.
    EXPECT_EQ(grid->TextEntry(), QStringLiteral("PICKED"));
}

TEST_F(CtlGridTest, ClickingAnotherCellStoresTheEntryFirstOrStaysWhenItIsRefused)
{
    onValidate = [this](bool &cancel) { cancel = grid->TextEntry() == QLatin1String("NO"); };
    startEditing();
    type(QStringLiteral("ok"));
    clickCell(1, Quantity);
    EXPECT_EQ(grid->GetText(1, Code), QStringLiteral("OK"));
    EXPECT_EQ(grid->Col(), Quantity);
    EXPECT_TRUE(editorIsOpen());

    // Quantity has no filter by default. With filter 1 the typed "no" becomes the NO that the hook
    // refuses.
    grid->SetColumnFilter(Quantity, 1);
    type(QStringLiteral("no"));
    clickCell(1, Code);
    EXPECT_EQ(grid->Col(), Quantity);
    EXPECT_TRUE(editorIsOpen());
    EXPECT_EQ(grid->GetText(1, Quantity), QString());
}

TEST_F(CtlGridTest, RemoveRowRenumbersAndNeverRemovesTheLastRow)
{
    // One heading row and three data rows, 1 to 3.
    grid->setRows(4);
    for (int r = 1; r <= 3; ++r)
        grid->SetText(r, Code, QStringLiteral("C%1").arg(r));
    // The control numbers the rows itself, because the heading of column 0 is "#".
    EXPECT_EQ(grid->GetText(3, Number), QStringLiteral("3"));

    grid->RemoveRow(1);
    ASSERT_EQ(grid->Rows(), 3);
    EXPECT_EQ(grid->GetText(1, Code), QStringLiteral("C2"));
    EXPECT_EQ(grid->GetText(1, Number), QStringLiteral("1"));
    EXPECT_EQ(grid->GetText(2, Number), QStringLiteral("2"));

    // Row 2 is now the last one: its texts are cleared while the row and its number stay.
    grid->RemoveRow(2);
    EXPECT_EQ(grid->Rows(), 3);
    EXPECT_EQ(grid->GetText(2, Code), QString());
    EXPECT_EQ(grid->GetText(2, Number), QStringLiteral("2"));

    // Changes the "#" that turns on the numbering, so the row moving up keeps its old 2 in column
    // 0.
    grid->SetText(0, Number, QStringLiteral("No."));
    grid->SetText(2, Code, QStringLiteral("X"));
    grid->RemoveRow(1);
    EXPECT_EQ(grid->GetText(1, Code), QStringLiteral("X"));
    EXPECT_EQ(grid->GetText(1, Number), QStringLiteral("2")); // without "#" column 0 is the host's
}

TEST_F(CtlGridTest, InsertRowMovesTheTextsDownAndLeavesColumnZero)
{
    grid->setRows(4);
    for (int r = 1; r <= 3; ++r)
        grid->SetText(r, Code, QStringLiteral("C%1").arg(r));
    // C1 to C3 move from rows 1 to 3 down to 2 to 4. Column 0 does not move with them, so row 1
    // keeps its number and the added bottom row has none.
    grid->InsertRow(1);
    ASSERT_EQ(grid->Rows(), 5);
    EXPECT_EQ(grid->GetText(1, Code), QString());
    EXPECT_EQ(grid->GetText(2, Code), QStringLiteral("C1"));
    EXPECT_EQ(grid->GetText(4, Code), QStringLiteral("C3"));
    EXPECT_EQ(grid->GetText(1, Number), QStringLiteral("1"));
    EXPECT_EQ(grid->GetText(4, Number), QString());
}

TEST_F(CtlGridTest, ColouringACellLeavesTheGridDrawing)
{
    grid->setRow(1);
    grid->setCol(Code);
    grid->SetCellBackColor(0xC0C0FF);
    EXPECT_EQ(grid->grdGrid->CellBackColor(), 0xC0C0FF);
    // Redraw must come back as it was before the call, on or off, and not simply be switched on.
    EXPECT_TRUE(grid->grdGrid->Redraw());
    grid->grdGrid->setRedraw(false);
    grid->SetCellBackColor(0xFF);
    EXPECT_FALSE(grid->grdGrid->Redraw()); // a host's own hold stays its own

    grid->grdGrid->setRedraw(true);
    grid->setRows(3);
    grid->SetRowBackColor(2, 0xC0FFFF);
    EXPECT_EQ(grid->Row(), 2);
    // Colouring a row moves the current cell along it and leaves it in the last column.
    EXPECT_EQ(grid->Col(), TotalCost);
    for (int c = 1; c < grid->Cols(); ++c) {
        // CellBackColor reads the current cell, so each column has to be made current first.
        grid->setCol(c);
        EXPECT_EQ(grid->grdGrid->CellBackColor(), 0xC0FFFF) << c;
    }
    grid->setCol(Number);
    EXPECT_EQ(grid->grdGrid->CellBackColor(), 0);
    grid->SetRowBackColor(0, 0xFF); // the heading row is never coloured
    grid->SetRowBackColor(3, 0xFF); // nor a row beyond the grid
    // With three rows, 0 to 2, neither call may do anything, and so the current row has not moved.
    EXPECT_EQ(grid->Row(), 2);
}

TEST(CtlGridTables, PerColumnTablesCoverTheDesignColumnsUntilColsIsSet)
{
    ctlGrid grid;
    // Returns the number of the AppError that the call raises, or 0 if it raises none. Both
    // returns must have the same type for the lambda's result to be deduced.
    const auto error = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const AppError &e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(error([&] { grid.SetColumnLock(2, true); }), 0);
    // Before setCols the tables end at column 2, so 3 raises error 9. Column 0 has no entry in
    // them at any time.
    EXPECT_EQ(error([&] { grid.SetColumnLock(3, true); }), 9);
    EXPECT_EQ(error([&] { grid.SetColumnFilter(0, 1); }), 9);
    // The tables now cover columns 1 to 5, so 5 is accepted and 6 is refused.
    grid.setCols(6);
    EXPECT_EQ(error([&] { grid.SetColumnFilter(5, 1); }), 0);
    EXPECT_EQ(error([&] { grid.ValidateBlank(6, true); }), 9);
    // A row out of range raises the inner grid's own error instead of 9: a new control has rows 0
    // and 1.
    EXPECT_EQ(error([&] { grid.GetText(2, 0); }), FlexGrid::InvalidRowValue);
}
