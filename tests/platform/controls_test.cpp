#include "platform/base/apperror.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/colornumbers.h"
#include "platform/controls/datebox.h"
#include "platform/controls/fieldscroller.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/keycodes.h"
#include "platform/controls/maskedbox.h"
#include "platform/controls/regional.h"
#include "platform/controls/textlimit.h"
#include "support/fixedclock.h"
#include "support/scriptedmessages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

// Regional formats as on an English (United States) workstation.
class UsLocale : public ::testing::Test
{
protected:
    // A default-constructed QLocale copies the process-wide default at that moment, so this has to
    // be set before the code under test formats or parses anything.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // This goes back to the system's locale, not to whatever was the default before SetUp, so a
    // test cannot hand a locale on to the next one.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

// A shown grid in an active window, so that keys and clicks reach it as a user's would.
class GridTest : public UsLocale
{
protected:
    // The locale is set first, so the grid is already built under the United States formats.
    void SetUp() override
    {
        // GoogleTest calls the most derived SetUp alone, so the base one must be called by hand.
        // TearDown is not overridden here, so the base's runs by itself.
        UsLocale::SetUp();
        grid = std::make_unique<FlexGrid>();
        grid->resize(400, 200);
    }

    // ASSERT_TRUE returns from this helper, not from the test that called it. If the window never
    // becomes active, the test goes on without the focus, and its later key checks may fail as
    // well.
    void showGrid()
    {
        grid->show();
        grid->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
        grid->setFocus();
    }

    // A grid of `rows` rows and `cols` columns, cell (r, c) holding "r.c".
    void fill(int rows, int cols)
    {
        // The counts come first because a write past the last row or column raises an error. The
        // fixed row and column are filled too, so the headings read "0.1", "0.2" and so on.
        grid->setRows(rows);
        grid->setCols(cols);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                grid->setTextMatrix(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
    }

    // cellRect() answers in the grid's coordinates while the event goes to the viewport, so the
    // cell's centre is mapped from one to the other before the click.
    void click(int row, int col)
    {
        QWidget *vp = grid->view()->viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {},
                          vp->mapFrom(grid.get(), grid->cellRect(row, col).center()));
    }

    // Gives 0 when nothing is thrown, so an error that fails to appear shows up as a mismatch with
    // the expected number. An exception of another type passes through to GoogleTest and fails the
    // test there.
    static qint32 errorOf(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const AppError &e) {
            return e.number();
        }
        return 0;
    }

    // GoogleTest builds a new fixture object for each test, so no grid state carries over. The
    // grid is destroyed with the fixture, after TearDown has already reset the locale.
    std::unique_ptr<FlexGrid> grid;
};

} // namespace

// A plain colour number holds blue in the high byte, green in the middle and red in the low one:
// 0xC0C0FF is blue 192, green 192, red 255. Numbers from 0x80000000 up name a system colour,
// looked up in the palette passed in.
TEST(ColorNumberTest, ReadsBlueGreenRedAndSystemColours)
{
    QPalette palette;
    // The three roles get distinct colours unlike usual defaults, so a lookup in the wrong role
    // cannot pass by chance.
    palette.setColor(QPalette::ToolTipBase, QColor(1, 2, 3));
    palette.setColor(QPalette::Base, QColor(4, 5, 6));
    palette.setColor(QPalette::Text, QColor(7, 8, 9));
    struct Case {
        // Sixty-four bits hold both spellings of a system colour. 0x80000018 is 2147483672, too
        // large for a signed 32-bit number; less 2^32 it is -2147483624, the form listed beside
        // it.
        qint64 number;
        QColor expected;
    };
    const QList<Case> cases{
        {0x0000FF, QColor(255, 0, 0)},
        {0xFF0000, QColor(0, 0, 255)},
        {0xC0C0FF, QColor(255, 192, 192)}, // the light red of marked rows
        {0x80000018, QColor(1, 2, 3)},
        {-2147483624, QColor(1, 2, 3)}, // the same, as a 32-bit long
        {0x80000005, QColor(4, 5, 6)},
        {0x80000008, QColor(7, 8, 9)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ColorNumber::toColor(c.number, palette), c.expected) << c.number;
    EXPECT_EQ(ColorNumber::fromColor(QColor(255, 255, 192)), ColorNumber::rgb(255, 255, 192));
    // Blue 192 is 0xC0 and lands in the top byte, with green and red at 0xFF below it.
    EXPECT_EQ(ColorNumber::rgb(255, 255, 192), 0xC0FFFF);
}

// Two numbers are taken from one key event: the key code from the key itself, so "b" and "B" both
// give 66, and the character code from what was typed, so they give 98 and 66.
TEST(KeyCodesTest, LettersGiveTheUpperCaseCodeWhateverIsTyped)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString text;
        int code;
        int ascii;
    };
    // Ctrl+C carries the control character 3 as its text, yet its character code is expected to be
    // 0, while Return and Backspace keep theirs, 13 and 8. The main and the keypad Enter keys must
    // not be told apart.
    const QList<Case> cases{
        {Qt::Key_B, Qt::NoModifier, QStringLiteral("b"), 66, 'b'},
        {Qt::Key_B, Qt::ShiftModifier, QStringLiteral("B"), 66, 'B'},
        {Qt::Key_C, Qt::ControlModifier, QString(QChar(3)), 67, 0},
        {Qt::Key_F1, Qt::NoModifier, QString(), 112, 0},
        {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), 13, 13},
        {Qt::Key_Enter, Qt::NoModifier, QStringLiteral("\r"), 13, 13},
        {Qt::Key_Down, Qt::NoModifier, QString(), 40, 0},
        {Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"), 8, 8},
    };
    for (const Case &c : cases) {
        const QKeyEvent e(QEvent::KeyPress, c.key, c.mods, c.text);
        EXPECT_EQ(KeyCodes::keyCode(&e), c.code) << c.key;
        EXPECT_EQ(KeyCodes::keyAscii(&e), c.ascii) << c.key;
    }
    EXPECT_EQ(KeyCodes::shiftState(Qt::ShiftModifier | Qt::AltModifier), 5);
}

// A date without its time keeps the workstation's order of day, month and year, each day and
// month in two digits.
TEST(RegionalDates, DateOnlyPatternFollowsTheWorkstationInOneWidth)
{
    // The third of February shows both properties at once: its one-digit day and month reveal
    // missing padding, and since they differ, a swapped order shows too.
    const struct {
        QLocale locale;
        const char *format, *text;
    } cases[] = {
        {QLocale::c(), "MM/dd/yyyy", "02/03/2010"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "MM/dd/yyyy", "02/03/2010"},
        {QLocale(QLocale::German, QLocale::Germany), "dd.MM.yyyy", "03.02.2010"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "dd/MM/yyyy", "03/02/2010"},
    };
    for (const auto &c : cases) {
        // The pattern must follow the default locale at the time of the call; one remembered from
        // an earlier pass would fail the next case.
        QLocale::setDefault(c.locale);
        EXPECT_EQ(Regional::dateFormat(), QLatin1String(c.format)) << c.format;
        EXPECT_EQ(Regional::dateText(QDate(2010, 2, 3)), QLatin1String(c.text)) << c.format;
    }
    // This test has no fixture to reset the locale. The checks above are EXPECTs, which do not
    // leave the function, so a failed case still gets here.
    QLocale::setDefault(QLocale::system());
}

TEST_F(UsLocale, RegionalFormatsKeepTheCenturyAndGroupDigits)
{
    // There are two date forms: the short one leaves day and month unpadded, while dateFormat()
    // pads them to two digits. Both show the year in four digits.
    EXPECT_EQ(Regional::shortDateFormat(), QStringLiteral("M/d/yyyy"));
    EXPECT_EQ(Regional::shortDate(QDate(2010, 2, 3)), QStringLiteral("2/3/2010"));
    EXPECT_EQ(Regional::dateFormat(), QStringLiteral("MM/dd/yyyy"));
    EXPECT_EQ(Regional::dateText(QDate(2010, 2, 3)), QStringLiteral("02/03/2010"));
    // An invalid date, the form an empty date takes, gives an empty text.
    EXPECT_EQ(Regional::dateText(QDate()), QString());
    EXPECT_EQ(Regional::dateTimeText(QDateTime(QDate(2010, 2, 3), QTime(13, 5))),
              QStringLiteral("2/3/2010 1:05:00 PM"));
    // A time of exactly midnight is left out, so a moment at 0:00 reads the same as a plain date.
    EXPECT_EQ(Regional::dateTimeText(QDateTime(QDate(2010, 2, 3), QTime(0, 0))),
              QStringLiteral("2/3/2010"));
    EXPECT_EQ(Regional::number(1234.5), QStringLiteral("1,234.50"));
    EXPECT_EQ(Regional::number(-1234.5), QStringLiteral("-1,234.50"));
    EXPECT_EQ(Regional::number(0.5), QStringLiteral("0.50"));
    // Rounding to two decimals gives zero here, and the minus sign must go with the lost digits
    // instead of showing "-0.00".
    EXPECT_EQ(Regional::number(-0.001), QStringLiteral("0.00"));

    struct DateCase {
        const char *text;
        QDate expected;
    };
    // A two-digit year is placed in a century: 10 becomes 2010 but 45 becomes 1945. Month 13 is
    // not retried as a day, and 30 February is refused instead of rolling over into March;
    // refusals come back as an invalid QDate.
    const QList<DateCase> dates{
        {"2/3/2010", QDate(2010, 2, 3)},
        {"02/03/2010", QDate(2010, 2, 3)},
        {"2/3/10", QDate(2010, 2, 3)},
        {"2/3/45", QDate(1945, 2, 3)},
        {"13/1/2010", QDate()},
        {"2/30/2010", QDate()},
        {"abc", QDate()},
        {"", QDate()},
    };
    for (const DateCase &c : dates)
        EXPECT_EQ(Regional::parseShortDate(QLatin1String(c.text)), c.expected) << c.text;

    struct NumberCase {
        const char *text;
        bool numeric;
        double value;
    };
    // Group separators, surrounding blanks and an exponent are accepted. A lone minus sign, a
    // second decimal point and an empty text are not numbers, and an empty text does not count as
    // zero.
    const QList<NumberCase> numbers{
        {"1,234.5", true, 1234.5}, {" 12 ", true, 12}, {"-3.25", true, -3.25},
        {"1e3", true, 1000},       {"-", false, 0},    {"12.3.4", false, 0},
        {"n/a", false, 0},         {"", false, 0},
    };
    for (const NumberCase &c : numbers) {
        double value = 0;
        EXPECT_EQ(Regional::isNumber(QLatin1String(c.text), &value), c.numeric) << c.text;
        // The value is compared for accepted texts alone, so what isNumber() leaves in it after a
        // refusal is not fixed by this test.
        if (c.numeric) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

// Row and column numbers count from 0 and include the fixed ones, so the current cell starts at
// (1,1), the first cell that is not a heading.
TEST_F(GridTest, StartsAsTwoByTwoWithOneFixedRowAndColumn)
{
    EXPECT_EQ(grid->Rows(), 2);
    EXPECT_EQ(grid->Cols(), 2);
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->FixedCols(), 1);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->TextMatrix(1, 1), QString());
}

TEST_F(GridTest, OutOfRangeAccessRaisesTheGridErrors)
{
    // With three rows and three columns, index 3 is the first one past the end.
    fill(3, 3);
    struct Case {
        const char *what;
        std::function<void()> call;
        qint32 number;
    };
    // The calls share one grid and run in list order. The last one removes the rows, so it has to
    // stay last: the earlier cases count on three rows being there. A bad count, width or
    // alignment gives the property error, while a bad index gives the row or column error.
    const QList<Case> cases{
        {"row below 0", [&] { grid->TextMatrix(-1, 0); }, FlexGrid::InvalidRowValue},
        {"row past the end", [&] { grid->setTextMatrix(3, 0, QStringLiteral("x")); },
         FlexGrid::InvalidRowValue},
        {"column past the end", [&] { grid->TextMatrix(0, 3); }, FlexGrid::InvalidColValue},
        {"current row", [&] { grid->setRow(3); }, FlexGrid::InvalidRowValue},
        {"fixed rows beyond the rows", [&] { grid->setFixedRows(4); },
         FlexGrid::InvalidPropertyValue},
        {"width below -1", [&] { grid->setColWidth(0, -2); }, FlexGrid::InvalidPropertyValue},
        {"alignment 10", [&] { grid->setColAlignment(0, 10); }, FlexGrid::InvalidPropertyValue},
        {"remove past the end", [&] { grid->RemoveItem(3); }, FlexGrid::InvalidRowValue},
        {"colour of a cell outside",
         [&] {
             // Without rows there is no current cell, so colouring it must raise the row error.
             grid->setRows(0);
             grid->setCellBackColor(0xFF);
         },
         FlexGrid::InvalidRowValue},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorOf(c.call), c.number) << c.what;
}

TEST_F(GridTest, CountsShrinkFixedPartsAndTheCurrentCellWithThem)
{
    fill(5, 4);
    grid->setRow(4);
    grid->setCol(3);
    // The current cell at (4,3) falls outside once three rows and two columns remain, and moves to
    // the last cell left, (2,1). The text there is untouched.
    grid->setRows(3);
    grid->setCols(2);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->TextMatrix(2, 1), QStringLiteral("2.1"));
    // The fixed row goes too, since there cannot be more fixed rows than rows.
    grid->setRows(0);
    EXPECT_EQ(grid->FixedRows(), 0);
    grid->setRows(2);
    EXPECT_EQ(grid->TextMatrix(1, 1), QString()); // rows that come back are empty
}

// The bar separates columns, and a leading <, ^ or > aligns a column left, centre or right and is
// not part of the heading. Trailing blanks are, hence "Code " with its space. Four parts make the
// starting two columns grow to four.
TEST_F(GridTest, FormatStringSetsHeadingsAlignmentsAndWidthsAndOnlyAddsColumns)
{
    grid->setFormatString(QStringLiteral("<Code |^Mid|>Amount Paid |No mark"));
    ASSERT_EQ(grid->Cols(), 4);
    EXPECT_EQ(grid->TextMatrix(0, 0), QStringLiteral("Code "));
    EXPECT_EQ(grid->TextMatrix(0, 1), QStringLiteral("Mid"));
    EXPECT_EQ(grid->TextMatrix(0, 2), QStringLiteral("Amount Paid "));
    EXPECT_EQ(grid->TextMatrix(0, 3), QStringLiteral("No mark"));
    EXPECT_EQ(grid->ColAlignment(0), FlexGrid::flexAlignLeftCenter);
    EXPECT_EQ(grid->ColAlignment(1), FlexGrid::flexAlignCenterCenter);
    EXPECT_EQ(grid->ColAlignment(2), FlexGrid::flexAlignRightCenter);
    EXPECT_EQ(grid->ColAlignment(3), FlexGrid::flexAlignGeneral);
    EXPECT_GT(grid->ColWidth(2), grid->ColWidth(1)); // as wide as the heading's text
    EXPECT_EQ(grid->FormatString(), QStringLiteral("<Code |^Mid|>Amount Paid |No mark"));

    // A format naming two columns must not take the six back down to two.
    grid->setCols(6);
    // The part after the semicolon fills the first column downwards. The empty piece before its
    // first bar belongs to row 0, so First, Second and Third land in rows 1 to 3, and the grid
    // grows from two rows to four.
    grid->setFormatString(QStringLiteral("<A|<B;|First|Second|Third"));
    EXPECT_EQ(grid->Cols(), 6);
    EXPECT_EQ(grid->Rows(), 4);
    EXPECT_EQ(grid->TextMatrix(0, 1), QStringLiteral("B"));
    EXPECT_EQ(grid->TextMatrix(3, 0), QStringLiteral("Third"));
}

TEST_F(GridTest, CodeMovingTheCurrentCellRaisesTheCellEventsInOrder)
{
    fill(4, 3);
    QStringList events;
    // Makes a slot that notes the grid's current cell at the moment its signal fires, which shows
    // whether the move has already happened. The name is captured by copy because the parameter is
    // gone by the time the slot runs.
    const auto record = [&](const char *name) {
        return [&, name] {
            events << QStringLiteral("%1 %2,%3")
                          .arg(QLatin1String(name))
                          .arg(grid->Row())
                          .arg(grid->Col());
        };
    };
    QObject::connect(grid.get(), &FlexGrid::LeaveCell, record("Leave"));
    QObject::connect(grid.get(), &FlexGrid::EnterCell, record("Enter"));
    QObject::connect(grid.get(), &FlexGrid::RowColChange, record("RowCol"));

    grid->setRow(3);
    // Setting the row it already has is no move and must raise nothing.
    grid->setRow(3);
    grid->setCol(2);
    // LeaveCell still sees the old cell, while EnterCell and RowColChange see the new one. Two
    // real moves with three signals make the six entries.
    EXPECT_EQ(events, QStringList({QStringLiteral("Leave 1,1"), QStringLiteral("Enter 3,1"),
                                   QStringLiteral("RowCol 3,1"), QStringLiteral("Leave 3,1"),
                                   QStringLiteral("Enter 3,2"), QStringLiteral("RowCol 3,2")}));
}

TEST_F(GridTest, SelectionSpansFromTheCurrentCellAndCollapsesWhenItMoves)
{
    fill(5, 4);
    grid->setRow(1);
    grid->setCol(1);
    // The selection is the block between the current cell and (RowSel, ColSel), here (1,1) to
    // (3,2). Setting its far corner does not move the current cell.
    grid->setRowSel(3);
    grid->setColSel(2);
    EXPECT_EQ(grid->RowSel(), 3);
    EXPECT_EQ(grid->ColSel(), 2);
    // Moving one coordinate collapses both: ColSel falls back from 2 to the current column 1,
    // although the column itself was not set.
    grid->setRow(2);
    EXPECT_EQ(grid->RowSel(), 2);
    EXPECT_EQ(grid->ColSel(), 1);
}

TEST_F(GridTest, KeysAndClicksMoveOnlyAmongTheScrollingCells)
{
    fill(4, 3);
    showGrid();
    int clicks = 0;
    QObject::connect(grid.get(), &FlexGrid::Click, [&] { ++clicks; });

    QTest::keyClick(grid->view(), Qt::Key_Up); // from row 1: the heading row is not entered
    EXPECT_EQ(grid->Row(), 1);
    QTest::keyClick(grid->view(), Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 2);
    // Ctrl+Home goes to the first scrolling cell, (1,1), not to the corner heading at (0,0).
    QTest::keyClick(grid->view(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 1);

    click(3, 2);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 2);
    click(0, 1); // a heading: clicked, never current
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 2);
    // The click on the heading counts like the one on the cell, and MouseRow and MouseCol report
    // it, though Row and Col stay at (3,2). Handlers can thus tell a heading click by its MouseRow
    // of 0.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(grid->MouseRow(), 0);
    EXPECT_EQ(grid->MouseCol(), 1);
}

TEST_F(GridTest, AKeyDownHandlerThatClearsTheCodeSwallowsTheKey)
{
    fill(4, 3);
    showGrid();
    QList<int> typed;
    // The code arrives by reference, so setting it to 0 reaches back into the grid, which then
    // skips its own handling of the key. The row must therefore stay at 1.
    QObject::connect(grid.get(), &FlexGrid::KeyDown, [](int &code, int) {
        if (code == KeyCodes::Down)
            code = 0;
    });
    QObject::connect(grid.get(), &FlexGrid::KeyPress, [&](int &ascii) { typed << ascii; });
    QTest::keyClick(grid->view(), Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 1);
    QTest::keyClick(grid->view(), Qt::Key_A);
    QTest::keyClick(grid->view(), Qt::Key_Return);
    // KeyPress carries characters, so Return reports its code 13 and the swallowed arrow leaves no
    // entry.
    EXPECT_EQ(typed, QList<int>({'a', 13}));
}

TEST_F(GridTest, CellColoursReadBackAsSetAndZeroMeansTheGridsOwn)
{
    fill(3, 3);
    EXPECT_EQ(grid->CellBackColor(), 0);
    grid->setCellBackColor(0xC0C0FF);
    // The negative number reads back as its unsigned twin: -2147483640 plus 2^32 is 0x80000008.
    grid->setCellForeColor(-2147483640); // window text, as a 32-bit long
    EXPECT_EQ(grid->CellBackColor(), 0xC0C0FF);
    EXPECT_EQ(grid->CellForeColor(), 0x80000008);
    // The view's model counts the fixed row and column too, so its (1,1) is the grid's (1,1).
    const QModelIndex cell = grid->view()->model()->index(1, 1);
    EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 192, 192));

    grid->setRow(2); // colours belong to their cell
    EXPECT_EQ(grid->CellBackColor(), 0);
    grid->setRow(1);
    // Zero takes the cell's own colour away instead of painting it black: the model then gives no
    // background at all, and the text remains.
    grid->setCellBackColor(0);
    EXPECT_EQ(grid->CellBackColor(), 0);
    EXPECT_FALSE(cell.data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("1.1"));
}

TEST_F(GridTest, WidthsAndHeightsAreTwipsAndZeroHides)
{
    fill(3, 3);
    // At 15 twips to a pixel, 1500 twips are drawn as 100 pixels.
    grid->setColWidth(1, 1500);
    EXPECT_EQ(grid->ColWidth(1), 1500);
    EXPECT_EQ(grid->cellRect(1, 1).width(), 100);
    grid->setColWidth(2, 0);
    EXPECT_EQ(grid->ColWidth(2), 0);
    EXPECT_TRUE(qobject_cast<QTableView *>(grid->view())->isColumnHidden(2));
    EXPECT_FALSE(grid->ColIsVisible(2));
    // A width of -1 means the default one and also brings a hidden column back. Column 0 was never
    // given a width, so it serves as the measure.
    grid->setColWidth(2, -1);
    EXPECT_FALSE(qobject_cast<QTableView *>(grid->view())->isColumnHidden(2));
    EXPECT_EQ(grid->ColWidth(2), grid->ColWidth(0)); // the default width again

    grid->setRowHeight(2, 0);
    EXPECT_EQ(grid->RowHeight(2), 0);
    EXPECT_FALSE(grid->RowIsVisible(2));
    // 450 twips make exactly 30 pixels, so nothing is lost to rounding when the height is read
    // back. Setting it also shows the row hidden above.
    grid->setRowHeight(2, 450);
    EXPECT_EQ(grid->RowHeight(2), 450);
}

// Widths are the windows' own, but a column never shows less than its headings, however they
// came (typed into the fixed row or a bound field's name); ColWidth still reads the width given.
TEST_F(GridTest, AColumnShowsItsWholeHeadings)
{
    fill(3, 4);
    const QFontMetrics metrics = grid->view()->fontMetrics();
    // A one-character heading needs less than the 20 pixels that 300 twips give, so the width set
    // is the width drawn.
    grid->setTextMatrix(0, 1, QStringLiteral("#"));
    grid->setColWidth(1, 300);
    EXPECT_EQ(grid->cellRect(1, 1).width(), 20);
    grid->setTextMatrix(0, 1, QStringLiteral("Transaction Description"));
    EXPECT_GE(grid->cellRect(1, 1).width(),
              metrics.horizontalAdvance(QStringLiteral("Transaction Description")));
    EXPECT_EQ(grid->ColWidth(1), 300);
    // The extra width belongs to the heading, not to the column: a shorter heading takes the
    // column back to its 20 pixels.
    grid->setTextMatrix(0, 1, QStringLiteral("#"));
    EXPECT_EQ(grid->cellRect(1, 1).width(), 20);

    // Binding writes the field names into the fixed row from column 1 on, so AverageCost heads
    // column 2 and Hidden heads column 3. The first must be widened for its name; the second has
    // width 0 and must stay hidden whatever its name needs.
    grid->setColWidth(2, 300);
    grid->setColWidth(3, 0);
    grid->setDataSource(
        Recordset({QStringLiteral("Code"), QStringLiteral("AverageCost"), QStringLiteral("Hidden")},
                  {{QStringLiteral("A"), 1.0, 2.0}}));
    EXPECT_GE(grid->cellRect(1, 2).width(),
              metrics.horizontalAdvance(QStringLiteral("AverageCost")));
    EXPECT_EQ(grid->ColWidth(2), 300);
    EXPECT_TRUE(qobject_cast<QTableView *>(grid->view())->isColumnHidden(3));
}

// Widening to the contents finds the widest text, which need not be the longest; a column
// already wide enough, or hidden, keeps its width.
TEST_F(GridTest, AColumnWidensToItsWidestText)
{
    fill(4, 4);
    const QFontMetrics metrics = grid->view()->fontMetrics();
    const QString wide = QStringLiteral("WWWWWWWWWWWWWWWWWWWW");
    // This text has more characters than the row of W's but draws narrower in a proportional font,
    // so choosing by length would leave the W's cut off.
    grid->setTextMatrix(1, 1, QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiiii"));
    grid->setTextMatrix(2, 1, wide);
    grid->setColWidth(1, 300);
    grid->widenToContents(1);
    EXPECT_GE(grid->cellRect(1, 1).width(), metrics.horizontalAdvance(wide));
    // Unlike the widening for headings, this one changes the stored width, so ColWidth reads more
    // than the 300 given.
    EXPECT_GE(grid->ColWidth(1), metrics.horizontalAdvance(wide) * FlexGrid::TwipsPerPixel);

    // A bound number of sixteen digits and more shows every digit.
    grid->setDataSource(
        Recordset({QStringLiteral("A"), QStringLiteral("B")}, {{1e15, 25e15}, {0.1 + 0.2, 1e-7}}));
    // Numbers are written out without an exponent, be they large (1e15) or small (1e-7). The
    // rounding noise of 0.1 + 0.2, which is not exactly 0.3 in binary, must not show.
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("1000000000000000"));
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("25000000000000000"));
    EXPECT_EQ(grid->TextMatrix(2, 1), QStringLiteral("0.3"));
    EXPECT_EQ(grid->TextMatrix(2, 2), QStringLiteral("0.0000001"));
    // Binding left two data rows and two fields, a grid of three by three, so it is filled again
    // to have a column 3.
    fill(4, 4);
    grid->setTextMatrix(1, 2, QStringLiteral("1"));
    grid->setColWidth(2, 3000);
    grid->widenToContents(2);
    EXPECT_EQ(grid->ColWidth(2), 3000);
    grid->setTextMatrix(1, 3, wide);
    grid->setColWidth(3, 0);
    grid->widenToContents(3);
    EXPECT_EQ(grid->ColWidth(3), 0);
}

TEST_F(GridTest, HeadingsStayInPlaceWhileTheRowsScroll)
{
    grid->setCols(3);
    grid->setRows(1001);
    for (int r = 1; r <= 1000; ++r)
        grid->setTextMatrix(r, 1, QString::number(r));
    showGrid();
    // Taken before scrolling, to compare with the heading's place afterwards.
    const QRect heading = grid->cellRect(0, 1);
    EXPECT_EQ(grid->TopRow(), 1);

    grid->setTopRow(500);
    EXPECT_EQ(grid->TopRow(), 500);
    EXPECT_EQ(grid->cellRect(0, 1), heading);
    // QRect's bottom() is the last pixel row inside the rectangle, so one more is where the next
    // row starts: row 500 lies directly under the heading.
    EXPECT_EQ(grid->cellRect(500, 1).top(), heading.bottom() + 1);
    EXPECT_TRUE(grid->RowIsVisible(0));
    EXPECT_TRUE(grid->RowIsVisible(500));
    EXPECT_FALSE(grid->RowIsVisible(499)); // scrolled under the headings
    EXPECT_FALSE(grid->RowIsVisible(1));

    // Row 700 becomes current while the view stays at 500. The arrow key then moves on from 700,
    // not from a cell in sight, and scrolls to its target.
    grid->setRow(700); // code does not scroll
    EXPECT_EQ(grid->TopRow(), 500);
    QTest::keyClick(grid->view(), Qt::Key_Down); // the keyboard brings the cell into view
    EXPECT_EQ(grid->Row(), 701);
    EXPECT_TRUE(grid->RowIsVisible(701));
}

TEST_F(GridTest, CellsWrittenWithDrawingOffReadBackAndShowOnceItIsOn)
{
    fill(3, 3);
    // Turning drawing off holds back the painting, not the data: both the grid and the view's
    // model must give the new text at once.
    grid->setRedraw(false);
    grid->setTextMatrix(2, 2, QStringLiteral("new"));
    grid->setCellBackColor(0xFF);
    EXPECT_FALSE(grid->Redraw());
    EXPECT_EQ(grid->TextMatrix(2, 2), QStringLiteral("new"));
    EXPECT_EQ(grid->view()->model()->index(2, 2).data().toString(), QStringLiteral("new"));
    grid->setRedraw(true);
    EXPECT_TRUE(grid->Redraw());
    EXPECT_TRUE(grid->updatesEnabled());
}

// The cells a loop walked over with drawing off (to colour them) are not each mirrored into
// the view; once drawing resumes the keyboard starts from the grid's current cell.
TEST_F(GridTest, MovesMadeWithDrawingOffReachTheKeyboardOnceItIsOn)
{
    fill(5, 5);
    showGrid();
    grid->setRedraw(false);
    for (int r = 1; r < 5; ++r)
        for (int c = 1; c < 5; ++c) {
            grid->setRow(r);
            grid->setCol(c);
            grid->setCellBackColor(0xFF);
        }
    // The loop ended on (4,4), so the cell set here differs from the one last visited. Were the
    // view left on another cell, the arrow key below would set out from there and not reach (4,2).
    grid->setRow(3);
    grid->setCol(2);
    grid->setRedraw(true);
    EXPECT_EQ(grid->view()->currentIndex(), grid->view()->model()->index(3, 2));
    QTest::keyClick(grid->view(), Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 4);
    EXPECT_EQ(grid->Col(), 2);
}

// A cell written after the grid was filled tells the views, with drawing on, so it repaints.
TEST_F(GridTest, ACellChangedAfterTheFillTellsTheViews)
{
    fill(3, 3);
    QAbstractItemModel *model = grid->view()->model();
    QList<QModelIndex> changed;
    // Connected after the fill, so the fill's own notifications are not in the list. The first
    // corner of each changed range is what gets noted.
    QObject::connect(model, &QAbstractItemModel::dataChanged,
                     [&changed](const QModelIndex &from, const QModelIndex &) { changed << from; });
    grid->setTextMatrix(2, 1, QStringLiteral("new"));
    grid->setRow(1);
    grid->setCol(2);
    grid->setCellBackColor(0xFF);
    grid->setTextMatrix(2, 1, QStringLiteral("new"));
    // Cell (2,1) is listed once although it was written twice: writing the text a cell already has
    // tells the views nothing.
    EXPECT_EQ(changed,
              (QList<QModelIndex>{model->index(2, 1), model->index(1, 2), model->index(1, 2)}));
    EXPECT_EQ(model->index(2, 1).data().toString(), QStringLiteral("new"));
    EXPECT_EQ(model->index(2, 1).data(Qt::EditRole).toString(), QStringLiteral("new"));
    EXPECT_TRUE(model->index(1, 2).data(Qt::BackgroundRole).isValid());
}

TEST_F(GridTest, ClearEmptiesEveryCellButKeepsTheCounts)
{
    fill(3, 3);
    grid->setCellBackColor(0xFF);
    // Headings, the fixed column and cell colours are cleared along with the ordinary cells, as
    // the loop from row 0 and the colour check show.
    grid->Clear();
    EXPECT_EQ(grid->Rows(), 3);
    EXPECT_EQ(grid->Cols(), 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(grid->TextMatrix(r, c), QString()) << r << "," << c;
    EXPECT_EQ(grid->CellBackColor(), 0);
}

TEST_F(GridTest, AddItemSplitsAtTabsAndRemoveItemTakesTheRowOut)
{
    fill(3, 3);
    // Pieces go in from column 0, fixed column included. A fourth piece does not add a column to a
    // grid of three; it is dropped.
    grid->AddItem(QStringLiteral("a\tb\tc\textra"));
    // With an index the row is inserted there and the later ones move down: the old row 1 becomes
    // row 2, and the row added before it ends up at 4. Columns without a piece stay empty.
    grid->AddItem(QStringLiteral("x\ty"), 1);
    ASSERT_EQ(grid->Rows(), 5);
    EXPECT_EQ(grid->TextMatrix(1, 0), QStringLiteral("x"));
    EXPECT_EQ(grid->TextMatrix(1, 2), QString());
    EXPECT_EQ(grid->TextMatrix(2, 0), QStringLiteral("1.0"));
    EXPECT_EQ(grid->TextMatrix(4, 2), QStringLiteral("c"));

    grid->setRow(4);
    // The current row was 4, which no longer exists once four rows remain, so it becomes 3.
    grid->RemoveItem(1);
    EXPECT_EQ(grid->Rows(), 4);
    EXPECT_EQ(grid->TextMatrix(1, 0), QStringLiteral("1.0"));
    EXPECT_EQ(grid->Row(), 3);
}

TEST_F(GridTest, BindingShowsFieldsAfterTheFixedColumnAndKeepsWidths)
{
    // Far more columns than the five fields need, to show that binding sets the count to fit: one
    // fixed column and five fields make six.
    grid->setCols(10);
    grid->setColWidth(1, 3000);
    // The rows mix the kinds of value a query can give: text, number, date, null, true and false,
    // and a date held as ISO text.
    Recordset rows({QStringLiteral("Code"), QStringLiteral("Amount"), QStringLiteral("Due"),
                    QStringLiteral("Note"), QStringLiteral("Done")},
                   {{QStringLiteral("A1"), 1234.5, QDate(2010, 2, 3), QVariant(), true},
                    {QStringLiteral("B'2"), 10.0, QStringLiteral("2010-02-03 13:05:00"),
                     QStringLiteral("x"), false}});
    grid->setDataSource(rows);

    EXPECT_EQ(grid->Cols(), 6);
    EXPECT_EQ(grid->Rows(), 3);
    EXPECT_EQ(grid->ColWidth(1), 3000);
    EXPECT_EQ(grid->TextMatrix(0, 0), QString());
    EXPECT_EQ(grid->TextMatrix(0, 1), QStringLiteral("Code"));
    EXPECT_EQ(grid->TextMatrix(0, 5), QStringLiteral("Done"));
    EXPECT_EQ(grid->TextMatrix(1, 0), QString());
    // Null shows as nothing, true and false as words, a whole number without decimals, and the ISO
    // text as a regional date and time. Numbers get no group separators here, unlike
    // Regional::number().
    const QStringList first{QStringLiteral("A1"), QStringLiteral("1234.5"),
                            QStringLiteral("2/3/2010"), QString(), QStringLiteral("True")};
    const QStringList second{QStringLiteral("B'2"), QStringLiteral("10"),
                             QStringLiteral("2/3/2010 1:05:00 PM"), QStringLiteral("x"),
                             QStringLiteral("False")};
    // Field f stands in column f + 1, after the fixed column.
    for (int f = 0; f < 5; ++f) {
        EXPECT_EQ(grid->TextMatrix(1, f + 1), first[f]) << f;
        EXPECT_EQ(grid->TextMatrix(2, f + 1), second[f]) << f;
    }
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 1);

    // A result without rows still replaces the old one: the old data rows go and the heading with
    // the new field name stays.
    grid->setDataSource(Recordset({QStringLiteral("Code")}));
    EXPECT_EQ(grid->Rows(), 1); // the heading row alone
    EXPECT_EQ(grid->Cols(), 2);
}

TEST_F(UsLocale, GridShowsIsoTextsAsDatesOnlyWhenTheyAreDates)
{
    // A text counts as a date when it has four, two and two digits and names a real day. A bad
    // part of the time costs that part alone, while a stray ending or a seventh decimal of a
    // second leaves the text as it was. Up to six decimals are accepted and not shown.
    const struct {
        QVariant value;
        const char *shown;
    } cases[] = {
        {QStringLiteral("2010-02-03"), "2/3/2010"},
        {QStringLiteral("2010-02-03 00:00:00"), "2/3/2010"},
        {QStringLiteral("2010-02-03T13:05"), "2/3/2010 1:05:00 PM"},
        {QStringLiteral("2010-02-03 13:05:09.123456"), "2/3/2010 1:05:09 PM"},
        {QStringLiteral("2010-02-03 25:00:00"), "2/3/2010"},            // no such hour: the date
        {QStringLiteral("2010-02-03 13:05:61"), "2/3/2010 1:05:00 PM"}, // no such second
        {QStringLiteral("2010-02-30"), "2010-02-30"},                   // no such day: the text
        {QStringLiteral("0000-01-01"), "0000-01-01"},
        {QStringLiteral("2010-2-3"), "2010-2-3"},
        {QStringLiteral("2010-02-03 13:05:"), "2010-02-03 13:05:"},
        {QStringLiteral("2010-02-03x"), "2010-02-03x"},
        {QStringLiteral("2010-02-03 13:05:09.1234567"), "2010-02-03 13:05:09.1234567"},
        {QString::fromUtf8("\u0662\u0660\u0661\u0660-\u0660\u0662-\u0660\u0663"),
         "\u0662\u0660\u0661\u0660-\u0660\u0662-\u0660\u0663"}, // other digits stay text
        {QVariant(), ""},
        {QVariant(QMetaType(QMetaType::QString)), ""},
        {QDateTime(QDate(2010, 2, 3), QTime(13, 5)), "2/3/2010 1:05:00 PM"},
        {QDate(2010, 2, 3), "2/3/2010"},
        {-1234.5, "-1234.5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FlexGrid::valueText(c.value), QString::fromUtf8(c.shown)) << c.shown;

    // The patterns follow the workstation's locale when it changes.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FlexGrid::valueText(QStringLiteral("2010-02-03 13:05")),
              QStringLiteral("03.02.2010 13:05:00"));
    // Switching back again shows that the patterns follow a second change as well, not just the
    // first.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(FlexGrid::valueText(QStringLiteral("2010-02-03 13:05")),
              QStringLiteral("2/3/2010 1:05:00 PM"));
}

TEST_F(GridTest, BindsTenThousandRowsAndReachesTheLast)
{
    QList<QVariantList> data;
    for (int r = 0; r < 10000; ++r)
        data.append({QStringLiteral("ITEM%1").arg(r), r * 1.5, QStringLiteral("n")});
    // Without a fixed column the fields start at column 0, so Code is read there below.
    grid->setFixedCols(0);
    showGrid();
    grid->setDataSource(
        Recordset({QStringLiteral("Code"), QStringLiteral("Cost"), QStringLiteral("Note")}, data));
    // The heading adds one to the 10000 records, so the last record, number 9999, sits in row
    // 10000 and its cost is 9999 * 1.5 = 14998.5.
    ASSERT_EQ(grid->Rows(), 10001);
    grid->setTopRow(10000);
    EXPECT_TRUE(grid->RowIsVisible(10000));
    EXPECT_EQ(grid->TextMatrix(10000, 0), QStringLiteral("ITEM9999"));
    EXPECT_EQ(grid->TextMatrix(10000, 1), QStringLiteral("14998.5"));
}

TEST_F(UsLocale, DateBoxShowsTheShortDateOrItsOwnPatternAndKeepsItsRange)
{
    // The clock is set before the box is built, because the box starts out on the clock's current
    // date. One second before midnight, that must still be the fourteenth.
    const FixedClock clock(QDateTime(QDate(2026, 3, 14), QTime(23, 59, 59)));
    DateBox box;
    EXPECT_EQ(box.Value(), QDate(2026, 3, 14));
    int changes = 0;
    QObject::connect(&box, &DateBox::Change, [&] { ++changes; });
    box.setValue(QDate(2010, 2, 3));
    EXPECT_EQ(box.text(), QStringLiteral("2/3/2010"));
    box.setCustomFormat(QStringLiteral("MM/yyyy"));
    EXPECT_EQ(box.text(), QStringLiteral("02/2010"));
    // A value below the new minimum is moved up to it, not refused. That is the second change
    // counted; the pattern set in between alters the text but not the value.
    box.setMinDate(QDate(2011, 1, 1));
    EXPECT_EQ(box.Value(), QDate(2011, 1, 1));
    EXPECT_EQ(changes, 2);
}

TEST(MaskedBoxTest, PlacesTakeTheirCharactersAndLiteralsAreSkipped)
{
    MaskedBox box;
    box.setMask(QStringLiteral("##/##/####"));
    EXPECT_EQ(box.Text(), QStringLiteral("__/__/____"));
    // The letter is refused at a digit place and takes no room, and the cursor steps over the
    // slashes: five of the six keys fill 12, 03 and 1.
    QTest::keyClicks(&box, QStringLiteral("1a2031"));
    EXPECT_EQ(box.Text(), QStringLiteral("12/03/1___"));
    // ClipText leaves out both the literals and the prompts of places not yet filled.
    EXPECT_EQ(box.ClipText(), QStringLiteral("12031"));

    box.setMask(QStringLiteral(">?"
                               "?-#"));
    box.clear();
    QTest::keyClicks(&box, QStringLiteral("ab7"));
    EXPECT_EQ(box.Text(), QStringLiteral("AB-7"));
    EXPECT_EQ(box.ClipText(), QStringLiteral("AB7"));
}

// A cell keeps the value code put there beside the text it shows, under any regional format,
// until its text changes; bound rows keep their values too.
TEST_F(GridTest, CellsKeepTheirValuesBesideTheirTexts)
{
    // German writes decimals with a comma and days before months, so a value read back through its
    // shown text would be likely to come out wrong.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    grid->setRows(4);
    grid->setCols(3);
    // The text is deliberately in another order than the locale's. The date must come from the
    // stored value, not from parsing that text.
    CellValue::set(*grid, 1, 1, QDate(2028, 6, 30), QStringLiteral("06/30/2028"));
    CellValue::set(*grid, 1, 2, 1234.5678);
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("1234,5678"));
    EXPECT_EQ(CellValue::date(*grid, 1, 1), QDate(2028, 6, 30));
    EXPECT_EQ(CellValue::number(*grid, 1, 2), 1234.5678);
    // A changed text is the cell's value from then on.
    grid->setTextMatrix(1, 2, QStringLiteral("2.5"));
    // The earlier 1234.5678 is gone and the text itself is the value. It reads as 2.5 with a
    // decimal point, even under a locale that uses a comma.
    EXPECT_EQ(CellValue::value(*grid, 1, 2), QVariant(QStringLiteral("2.5")));
    EXPECT_EQ(CellValue::number(*grid, 1, 2), 2.5);
    // There is no month 13, so the read fails; it must not fall back to the date stored before.
    grid->setTextMatrix(1, 1, QStringLiteral("13/45/2099"));
    EXPECT_FALSE(CellValue::date(*grid, 1, 1, QStringLiteral("MM/dd/yyyy")).isValid());
    // A cell nobody wrote to counts as zero.
    EXPECT_EQ(CellValue::number(*grid, 2, 2), 0.0);

    Recordset rows({QStringLiteral("Expiry"), QStringLiteral("Cost")},
                   {{QStringLiteral("2028-06-30"), 0.125}});
    grid->setDataSource(rows);
    EXPECT_EQ(CellValue::date(*grid, 1, 1), QDate(2028, 6, 30));
    EXPECT_EQ(CellValue::number(*grid, 1, 2), 0.125);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Bound rows keep their texts and values through writes to other cells, row moves and column
// counts that drop and bring back cells.
TEST_F(GridTest, BoundRowsKeepTheirCellsThroughEditsAndCountChanges)
{
    // With the fixed column first, Code is column 1, Expiry column 2 and Cost column 3.
    grid->setDataSource(
        Recordset({QStringLiteral("Code"), QStringLiteral("Expiry"), QStringLiteral("Cost")},
                  {{QStringLiteral("A"), QStringLiteral("2028-06-30"), 0.5},
                   {QStringLiteral("B"), QStringLiteral("2029-01-31"), 2.0}}));
    // One cell of a bound row gets a new text; its neighbours must still give the date and the
    // number they were bound with.
    grid->setTextMatrix(1, 1, QStringLiteral("A2"));
    grid->setRow(1);
    grid->setCol(3);
    grid->setCellBackColor(0xFF);
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("A2"));
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("6/30/2028"));
    EXPECT_EQ(CellValue::value(*grid, 1, 1), QVariant(QStringLiteral("A2")));
    EXPECT_EQ(CellValue::date(*grid, 1, 2), QDate(2028, 6, 30));
    EXPECT_EQ(CellValue::number(*grid, 1, 3), 0.5);

    // The leading tab leaves the fixed column empty and puts "new" in column 1. Both bound rows
    // move down by one, so B's cost is now found in row 3.
    grid->AddItem(QStringLiteral("\tnew"), 1);
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("new"));
    // A cell of the added row without a piece holds an empty string, not a null value.
    EXPECT_EQ(CellValue::value(*grid, 1, 2), QVariant(QString()));
    EXPECT_EQ(grid->TextMatrix(2, 1), QStringLiteral("A2"));
    EXPECT_EQ(CellValue::number(*grid, 3, 3), 2.0);
    grid->RemoveItem(1);
    // The current column is still 3, so this is the coloured cell again, back in row 1 with its
    // colour after being moved down and up.
    grid->setRow(1);
    EXPECT_EQ(grid->CellBackColor(), 0xFF);

    grid->setCols(3); // Cost goes, with its value and colour
    grid->setCols(4);
    for (int r = 1; r <= 2; ++r) {
        EXPECT_EQ(grid->TextMatrix(r, 3), QString()) << r;
        EXPECT_EQ(CellValue::value(*grid, r, 3), QVariant(QString())) << r;
    }
    // Dropping column 3 moved the current cell off it, so it is selected again before its colour
    // is read.
    grid->setCol(3);
    EXPECT_EQ(grid->CellBackColor(), 0);
    EXPECT_EQ(CellValue::date(*grid, 2, 2), QDate(2029, 1, 31));
}

// A date box shows and gives its date in its own pattern; leaving it while it holds something
// that is no date is refused with a message, and the focus stays; an exit is never held up.
TEST(MaskedBoxTest, DateBoxRefusesWhatIsNoDateWhereItIsTyped)
{
    QWidget window;
    auto *box = new MaskedBox(&window);
    // With a blank as the prompt, places not filled look empty in the text, which is also how they
    // appear in the expected message.
    box->setPromptChar(QLatin1Char(' '));
    box->setDateFormat(QStringLiteral("MM/dd/yyyy"));
    auto *next = new QLineEdit(&window);
    auto *exit = new QPushButton(&window);
    // The exit button is given its name before any focus moves. The last block expects a move to
    // it to go through.
    exit->setObjectName(QStringLiteral("cmdExit"));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    box->setDate(QDate(2028, 6, 30));
    EXPECT_EQ(box->Text(), QStringLiteral("06/30/2028"));
    EXPECT_EQ(box->Date(), QDate(2028, 6, 30));
    box->setDate({});
    EXPECT_FALSE(box->holdsInvalidDate()) << "an empty box holds no date and nothing wrong";

    // Month 13, figures that are no date at all, and a date typed halfway: an incomplete entry is
    // refused like a wrong one.
    for (const char *typed : {"13452099", "99999999", "0630"}) {
        box->setFocus();
        box->clear();
        // Typing goes in where the cursor stands, so it is put back to the first place before each
        // pass.
        box->home(false);
        QTest::keyClicks(box, QString::fromLatin1(typed));
        // The message is scripted before the focus moves, since that move is what brings it up.
        // Each pass has its own script, so the message is expected anew for each typed text.
        ScriptedMessages refused;
        refused.expect(MsgIcon::Information,
                       QStringLiteral("\"%1\" is not a valid date. Please enter the date as "
                                      "mm/dd/yyyy.")
                           .arg(box->Text()),
                       QStringLiteral("Zevororoz"));
        next->setFocus();
        // Events are processed before the check, so that anything the refused exit has queued,
        // such as taking the focus back, is done.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), box) << typed;
        EXPECT_FALSE(box->Date().isValid());
    }
    {
        // The box still holds the unfinished "0630" from the last pass, yet nothing is scripted
        // here: moving to the exit button asks no question and takes the focus.
        ScriptedMessages none;
        exit->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), exit);
    }
}

// A box keeps the number code put there; a typed text reads in the C form numeric boxes take.
TEST(BoxValueTest, BoxGivesTheNumberPutThereOrTheTypedOne)
{
    // Remembers the default in force at this point, which the last line restores; there is no
    // fixture to do it.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QLineEdit box;
    BoxValue::setNumber(&box, 1234.5678, QStringLiteral("1.234,57"));
    // The box shows two decimals, but the number comes back with all four: reading the shown text
    // would give 1234.57.
    EXPECT_EQ(BoxValue::number(&box), 1234.5678);
    // Read the German way this would be 1234. A changed text drops the number put there and is
    // tried in the C form first, where the point is the decimal sign.
    box.setText(QStringLiteral("1.234"));
    EXPECT_EQ(BoxValue::number(&box), 1.234) << "typed as numeric boxes take it";
    // With both a point and a comma the C form does not fit, so the text is read by the locale: a
    // grouping point and a decimal comma.
    box.setText(QStringLiteral("1.234,5"));
    EXPECT_EQ(BoxValue::number(&box), 1234.5);
    box.setText(QStringLiteral("abc"));
    EXPECT_EQ(BoxValue::number(&box), 0.0);
    QLocale::setDefault(before);
}

// An entry page lower than its fields: they scroll up and down, never sideways, while the
// command below them stays in sight; the field the focus moves to comes into view, and a field
// shown later widens the page.
TEST(FieldScrollerTest, FieldsScrollUpAndDownBesideTheCommandsAndFollowTheFocus)
{
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    auto *scroller = new FieldScroller;
    auto *fields = new QWidget;
    auto *rows = new QVBoxLayout(fields);
    QList<QLineEdit *> boxes;
    // Thirty boxes are far taller than the page's 200 pixels, and their minimum width of 400 fixes
    // how narrow the page may become.
    for (int i = 0; i < 30; ++i) {
        boxes << new QLineEdit;
        boxes.last()->setMinimumWidth(400);
        rows->addWidget(boxes.last());
    }
    auto *later = new QLineEdit;
    later->setMinimumWidth(700);
    // A hidden widget takes no room in its layout, so its 700 pixels do not count until it is
    // shown at the end.
    later->hide();
    rows->addWidget(later);
    scroller->setWidget(fields);
    layout->addWidget(scroller, 1);
    auto *save = new QPushButton(QStringLiteral("SAVE"));
    // The button is in the page's layout, not among the scrolled fields, which is what keeps it in
    // sight.
    layout->addWidget(save);

    // It asks for the fields' whole height, yet lets the page be far lower.
    EXPECT_GE(scroller->sizeHint().height(), fields->sizeHint().height());
    EXPECT_LT(page.minimumSizeHint().height(), fields->minimumSizeHint().height() / 2);
    // The narrowest width allowed is the hardest case for sideways scrolling: it has to leave room
    // for the fields and the vertical bar together.
    page.resize(page.minimumSizeHint().width(), 200);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    QApplication::processEvents();
    QScrollBar *bar = scroller->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
    // The fields get at least their minimum width and no more than the viewport has, so nothing is
    // cut off at the side.
    EXPECT_GE(fields->width(), fields->minimumSizeHint().width());
    EXPECT_LE(fields->width(), scroller->viewport()->width());
    EXPECT_TRUE(page.rect().contains(QRect(save->mapTo(&page, QPoint(0, 0)), save->size())));

    boxes[28]->setFocus();
    // A real Tab press moves the focus, as a user would, from a field near the end to the last
    // one, which has to scroll into view.
    QTest::keyClick(boxes[28], Qt::Key_Tab);
    ASSERT_TRUE(boxes[29]->hasFocus());
    const QRect shown(boxes[29]->mapTo(scroller->viewport(), QPoint(0, 0)), boxes[29]->size());
    EXPECT_TRUE(scroller->viewport()->rect().contains(shown));
    EXPECT_EQ(save->focusPolicy(), Qt::StrongFocus);
    // The scroller itself takes no focus, so Tab goes from field to field without stopping on it.
    EXPECT_EQ(scroller->focusPolicy(), Qt::NoFocus);

    later->show();
    QApplication::processEvents();
    // The page's minimum must grow by itself, with room for the scroll bar beside the widest
    // field.
    EXPECT_GE(page.minimumSizeHint().width(), 700 + bar->sizeHint().width());
}

// A limited multi-line box takes characters until it is full, wherever the cursor stands, and
// keeps its text in order; what would pass the limit is not taken.
TEST(TextLimitTest, FullBoxTakesNoMoreAndKeepsItsOrder)
{
    QPlainTextEdit box;
    TextLimit::limit(&box, 5);
    QTest::keyClicks(&box, "abcdefg");
    EXPECT_EQ(box.toPlainText(), "abcde");
    // The two refused characters must not move the cursor past the fifth place.
    EXPECT_EQ(box.textCursor().position(), 5);

    // Typing in the middle of a full box changes nothing; after a deletion it fills the gap.
    QTextCursor c = box.textCursor();
    c.setPosition(2);
    box.setTextCursor(c);
    // The new character is refused; it must neither overwrite the next one nor push the last one
    // out.
    QTest::keyClicks(&box, "X");
    EXPECT_EQ(box.toPlainText(), "abcde");
    // Delete takes out the "c" after the cursor and leaves "abde", room for one. X goes in where
    // the c was, and Y is refused again.
    QTest::keyClick(&box, Qt::Key_Delete);
    QTest::keyClicks(&box, "XY");
    EXPECT_EQ(box.toPlainText(), "abXde");
    EXPECT_EQ(box.textCursor().position(), 3);

    // A pasted text keeps what fits, at the cursor.
    box.clear();
    QTest::keyClicks(&box, "12");
    // Two characters are there already, so three of the seven fit.
    box.insertPlainText("3456789");
    EXPECT_EQ(box.toPlainText(), "12345");
    // Text set by code is cut to the limit too, keeping its beginning.
    box.setPlainText("0123456789");
    EXPECT_EQ(box.toPlainText(), "01234");
}
