/*
 * Exercises the functions that read and change a grid: cutting out data rows, removing a line,
 * finding a column by its heading, setting a width, formatting numbers, colouring the current cell
 * and looking for a duplicate key. Row 0 holds the headings, so data starts at row 1. A test
 * builds a small grid in memory, calls the function and reads the cells back. The tests that go by
 * heading share a fixture with five named columns, and its helpers write and read one column below
 * the heading.
 */
#include "core/gridprocedures.h"
#include "platform/base/apperror.h"
#include "platform/controls/colornumbers.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/gridentry.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <memory>

// ---- ClearSingleGridRow ----

namespace
{

// Each cell's text is its own starting position, "row.col", so after a removal the texts tell
// which line went and which moved up.
std::unique_ptr<FlexGrid> gridOfRows(int rows, int cols = 3)
{
    auto g = std::make_unique<FlexGrid>();
    g->setRows(rows);
    g->setCols(cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            g->setTextMatrix(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
    return g;
}

// Starts at row 0, so a comparison with the expected list checks the row count and the heading row
// as well as the data.
QStringList columnOne(const FlexGrid &g)
{
    QStringList texts;
    for (int r = 0; r < g.Rows(); ++r)
        texts << g.TextMatrix(r, 1);
    return texts;
}

} // namespace

// The data rows below the heading row, each cut to the columns asked for.
TEST(DataRowsTest, RowsBelowTheHeadingCutToTheColumnsAsked)
{
    GridEntry grid;
    grid.setCols(3);
    grid.setRows(3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            grid.setTextMatrix(r, c, QStringLiteral("%1%2").arg(r).arg(c));
    EXPECT_EQ(dataRows(grid, 2), (QList<QStringList>{{"10", "11"}, {"20", "21"}}));
    // With the heading row alone left there is no data, and the result is an empty list.
    grid.setRows(1);
    EXPECT_TRUE(dataRows(grid, 3).isEmpty());
}

TEST(ClearSingleGridRowTest, TakesTheLineOutOrEmptiesTheOnlyOne)
{
    struct Case {
        const char *what;
        int rows;
        int row;
        QStringList expected; // column 1 afterwards
    };
    // Removing row 2 of five brings "3.1" up to row 2 and leaves four rows. The only data line is
    // emptied instead, so the grid keeps its two rows. The heading row, row 5 of a grid whose last
    // row is 4, and -1 leave everything as it was.
    const QList<Case> cases{
        {"middle of five", 5, 2, {"0.1", "1.1", "3.1", "4.1"}},
        {"last of five", 5, 4, {"0.1", "1.1", "2.1", "3.1"}},
        {"only line", 2, 1, {"0.1", ""}},
        {"heading row", 5, 0, {"0.1", "1.1", "2.1", "3.1", "4.1"}},
        {"beyond the grid", 5, 5, {"0.1", "1.1", "2.1", "3.1", "4.1"}},
        {"negative", 5, -1, {"0.1", "1.1", "2.1", "3.1", "4.1"}},
    };
    for (const Case &c : cases) {
        auto g = gridOfRows(c.rows);
        ClearSingleGridRow(*g, c.row);
        EXPECT_EQ(columnOne(*g), c.expected) << c.what;
    }

    auto g = gridOfRows(2);
    ClearSingleGridRow(*g, 1);
    EXPECT_EQ(g->TextMatrix(1, 0), QString()); // every cell, column 0 included
}

// ---- grid procedures ----

namespace
{

class GridProceduresTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The expected texts, such as "1,234.50", need a point for decimals and a comma for
        // thousands. The default locale holds for the whole process, so TearDown puts the system's
        // back for the tests that follow.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        grid.setCols(5);
        grid.setRows(5);
        const QStringList headings{QStringLiteral("Code"), QStringLiteral("Description"),
                                   QStringLiteral("Quantity"), QStringLiteral("Unit Cost"),
                                   QStringLiteral("Amount")};
        for (int c = 0; c < headings.size(); ++c)
            grid.setTextMatrix(0, c, headings[c]);
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // The first text goes to row 1, which keeps the heading. Rows beyond the list keep their old
    // text.
    void setColumn(int col, const QStringList &texts)
    {
        for (int r = 0; r < texts.size(); ++r)
            grid.setTextMatrix(r + 1, col, texts[r]);
    }
    QStringList column(int col) const
    {
        QStringList texts;
        for (int r = 1; r < grid.Rows(); ++r)
            texts << grid.TextMatrix(r, col);
        return texts;
    }

    FlexGrid grid;
};

} // namespace

TEST_F(GridProceduresTest, GetColumnComparesHeadingsWithoutCaseFromColumnOne)
{
    struct Case {
        const char *header;
        int expected;
    };
    // Case is ignored but blanks are not: "UNIT COST " finds nothing. "Code" stands in column 0,
    // which the search skips, so it gives -1 like a missing heading.
    const QList<Case> cases{{"UNIT COST", 3}, {"unit cost", 3}, {"UNIT COST ", -1},
                            {"Code", -1},     {"Amount", 4},    {"", -1}};
    for (const Case &c : cases)
        EXPECT_EQ(GetColumn(grid, QLatin1String(c.header)), c.expected) << c.header;

    // Without rows there is no heading row to read, and the call raises an error that names the
    // procedure instead of answering -1.
    FlexGrid empty;
    empty.setRows(0);
    try {
        GetColumn(empty, QStringLiteral("Code"));
        ADD_FAILURE() << "a grid without rows has no headings to read";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), AppError::ReraiseNumber);
        EXPECT_TRUE(e.text().contains(QStringLiteral("in prjStockroom.modTools.GetColumn ")));
    }
}

TEST_F(GridProceduresTest, SetColWidthChangesOnlyAFoundColumnWithAWidth)
{
    const int before = grid.ColWidth(3);
    // A negative width and an unknown heading both leave the columns alone, while 0 further down
    // is a valid width and is set.
    SetColWidth(grid, QStringLiteral("unit cost"), -1);
    SetColWidth(grid, QStringLiteral("Missing"), 2000);
    EXPECT_EQ(grid.ColWidth(3), before);
    SetColWidth(grid, QStringLiteral("unit cost"), 2000);
    EXPECT_EQ(grid.ColWidth(3), 2000);
    SetColWidth(grid, QStringLiteral("Unit Cost"), 0);
    EXPECT_EQ(grid.ColWidth(3), 0);
}

TEST_F(GridProceduresTest, NumbersOfAColumnAreRewrittenAndOtherTextsKept)
{
    // Numbers get two decimals, so 2.344 becomes 2.34 and 7.006 becomes 7.01. A text that is no
    // number stays as typed.
    setColumn(3, {QStringLiteral("5"), QStringLiteral("2.344"), QStringLiteral("7.006"),
                  QStringLiteral("n/a")});
    FormatNumbersInGrid(grid, QStringLiteral("UNIT COST"));
    EXPECT_EQ(column(3), QStringList({QStringLiteral("5.00"), QStringLiteral("2.34"),
                                      QStringLiteral("7.01"), QStringLiteral("n/a")}));
    EXPECT_EQ(grid.TextMatrix(0, 3), QStringLiteral("Unit Cost"));

    // Unlike the rewriting above, the display format groups thousands. An empty cell stays empty
    // and does not turn into 0.00.
    setColumn(4,
              {QStringLiteral("1234.5"), QStringLiteral("-3"), QString(), QStringLiteral("abc")});
    FormatDisplayAmount(grid, QStringLiteral("amount"));
    EXPECT_EQ(column(4), QStringList({QStringLiteral("1,234.50"), QStringLiteral("-3.00"),
                                      QString(), QStringLiteral("abc")}));

    FormatNumbersInGrid(grid, QStringLiteral("Missing")); // nothing to do, nothing raised
}

TEST_F(GridProceduresTest, SelectionColoursMarkTheCurrentCellByFocus)
{
    grid.setRow(2);
    grid.setCol(1);
    SetGridSelectionColors(grid, true);
    EXPECT_EQ(grid.CellBackColor(), ColorNumber::InfoBackground);
    EXPECT_EQ(grid.CellForeColor(), ColorNumber::WindowText);
    SetGridSelectionColors(grid, false);
    EXPECT_EQ(grid.CellBackColor(), ColorNumber::Window);

    // A grid without rows has no current cell to colour, and the call must pass over it quietly.
    FlexGrid empty;
    empty.setRows(0);
    EXPECT_NO_THROW(SetGridSelectionColors(empty, true));
}

TEST(IsDuplicateInGridTest, MatchesTrimmedKeysOutsideTheCurrentRow)
{
    FlexGrid grid;
    // Column 20 is the last one read, so the grid needs 21 columns.
    grid.setCols(21);
    grid.setRows(5);
    // Key in column 0, lot in column 10, the deleted mark in column 20.
    const QList<QStringList> rows{
        {"AMX", "L1", ""}, {" AMX ", "L2", "X"}, {"PCM", "L1", ""}, {"amx", "L3", ""}};
    for (int r = 0; r < rows.size(); ++r) {
        grid.setTextMatrix(r + 1, 0, rows[r][0]);
        grid.setTextMatrix(r + 1, 10, rows[r][1]);
        grid.setTextMatrix(r + 1, 20, rows[r][2]);
    }
    struct Case {
        const char *what;
        int current;
        const char *key;
        int firstRow;
        QVariant second;
        bool ignoreMark;
        bool expected;
    };
    // Row 2 holds " AMX " and is marked X. With row 1 current and the search starting at row 2, it
    // counts only when the mark is ignored, since "amx" in row 4 differs by case. Once a second
    // key is given the mark no longer matters: " L2" finds row 2 although ignoreMark is false. A
    // null second key is not compared at all; taken as an empty lot it would match no row.
    const QList<Case> cases{
        {"another line holds the key", 4, "AMX", 1, QVariant(), false, true},
        {"the current line does not count", 1, "AMX", 1, QVariant(), false, false},
        {"a line marked X does not count", 1, "AMX", 2, QVariant(), false, false},
        {"unless the mark is ignored", 1, "AMX", 2, QVariant(), true, true},
        {"case counts", 3, "Amx", 1, QVariant(), true, false},
        {"blanks around the key do not", 3, " PCM  ", 1, QVariant(), false, false},
        {"blanks around the key do not (other row)", 1, " PCM  ", 1, QVariant(), false, true},
        {"both keys", 4, "AMX", 1, QStringLiteral(" L2"), false, true},
        {"both keys, second differs", 4, "AMX", 1, QStringLiteral("L9"), false, false},
        {"both keys ignore the mark", 4, "PCM", 1, QStringLiteral("L1"), false, true},
        {"a null second key is none", 4, "AMX", 1, QVariant(QMetaType(QMetaType::QString)), false,
         true},
    };
    for (const Case &c : cases) {
        grid.setRow(c.current);
        EXPECT_EQ(IsDuplicateInGrid(grid, QLatin1String(c.key), c.firstRow, 0, c.second, 10,
                                    c.ignoreMark),
                  c.expected)
            << c.what;
    }

    grid.setCols(5); // column 20 is read: the grid must have it
    EXPECT_THROW(IsDuplicateInGrid(grid, QStringLiteral("AMX"), 1, 0, QVariant(), 0, false),
                 AppError);
}
