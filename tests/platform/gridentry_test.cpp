#include "platform/controls/cellvalue.h"
#include "platform/controls/gridentry.h"
#include "platform/controls/keycodes.h"
#include "platform/forms/entrykeys.h"
#include "support/menupaste.h"
#include "support/recordedmessages.h"
#include "support/scriptedmessages.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

// A line grid of five columns: code (locked, Enter looks it up), quantity (whole numbers),
// price (decimal, max 6), a hidden column and remarks (free text, with a cell button).
class GridEntryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid = std::make_unique<GridEntry>();
        grid->resize(700, 200);
        grid->setCols(5);
        grid->setRows(3);
        grid->setFormatString(QStringLiteral("<Code|>Qty|>Price|Hidden|<Remarks"));
        grid->setColWidth(3, 0);
        grid->SetColumnLock(0, true);
        grid->SetColumnInput(1, GridEntry::InputWhole);
        grid->SetColumnInput(2, GridEntry::InputDecimal);
        grid->SetColumnMaxLength(2, 6);
        grid->SetColumnButton(4, GridEntry::CellButton);
        QObject::connect(grid.get(), &GridEntry::EnterCell, [this] { ++entries; });
        QObject::connect(grid.get(), &GridEntry::txtChange, [this] { ++changes; });
        QObject::connect(grid.get(), &GridEntry::CmdButtonClick, [this] { ++buttons; });
        QObject::connect(grid.get(), &GridEntry::txtKeyDown,
                         [this](int &key, int) { keys << key; });
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        grid->setRow(1);
        grid->setCol(0);
        grid->SetFocus();
        entries = 0;
    }

    void type(const QString &text) { QTest::keyClicks(grid->editor, text); }
    void enter() { QTest::keyClick(grid->editor, Qt::Key_Return); }

    std::unique_ptr<GridEntry> grid;
    int entries = 0;
    int changes = 0;
    int buttons = 0;
    QList<int> keys;
};

TEST_F(GridEntryTest, EnterWalksTheShownColumnsAndRaisesKeyDownFirst)
{
    enter();
    EXPECT_EQ(grid->Col(), 1);
    type(QStringLiteral("12"));
    enter();
    EXPECT_EQ(grid->Col(), 2);
    enter();
    // The hidden column is passed over.
    EXPECT_EQ(grid->Col(), 4);
    EXPECT_EQ(keys, (QList<int>{KeyCodes::Return, '1', '2', KeyCodes::Return, KeyCodes::Return}));
    EXPECT_EQ(entries, 3);
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("12"));
}

TEST_F(GridEntryTest, AHandlerThatMovesTheCellKeepsItsMove)
{
    QObject::connect(grid.get(), &GridEntry::txtKeyDown, [this](int &key, int) {
        if (key == KeyCodes::Return && grid->Col() == 0) {
            grid->setRow(2);
            grid->setCol(4);
        }
    });
    enter();
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Col(), 4);
}

TEST_F(GridEntryTest, LockedColumnsRefuseTypingButRaiseTheirKeys)
{
    type(QStringLiteral("ab"));
    EXPECT_EQ(grid->TextMatrix(1, 0), QString());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(keys.size(), 2);
}

// The editor over a locked cell shows the start of a text longer than the cell, as the grid
// would.
// An entry window may close on Escape; the key in a cell must not reach it, or the typed
// lines are lost.
TEST_F(GridEntryTest, EscapeInACellStaysInTheGrid)
{
    QDialog window;
    auto *layout = new QVBoxLayout(&window);
    grid->setParent(&window);
    layout->addWidget(grid.get());
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    grid->setRow(1);
    grid->setCol(1);
    grid->SetFocus();
    type(QStringLiteral("12"));
    QTest::keyClick(grid->editor, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("12"));
    EXPECT_EQ(keys.last(), KeyCodes::Escape);
    grid->setParent(nullptr);
}

TEST_F(GridEntryTest, ALockedCellShowsTheStartOfItsText)
{
    const QString description =
        QStringLiteral("PARACETAMOL 500MG TABLET, BOX OF 100, FOR ORAL USE ONLY, KEEP DRY");
    grid->setTextMatrix(2, 0, description);
    grid->setRow(2);
    grid->setCol(0);
    EXPECT_EQ(grid->editor->text(), description);
    EXPECT_EQ(grid->editor->cursorPosition(), 0);
}

// Number columns take the keys of number boxes under the C locale and under German (Germany),
// whose decimal separator is the comma: digits and the workstation's separator (the keypad's
// decimal key, whatever mark it carries, enters it), letters ignored, a second separator
// dropped; the other mark, and any mark in a whole-number column, refused with the boxes'
// message rather than dropped unseen. The figure typed is held as the cell's number.
class GridEntryNumbers : public GridEntryTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
        GridEntryTest::SetUp();
    }
    void TearDown() override
    {
        GridEntryTest::TearDown();
        QLocale::setDefault(m_previous);
    }

    // Types into the current cell as a user would and gives the messages shown.
    QString typeKeys(const QString &keys, Qt::KeyboardModifiers mods = {})
    {
        RecordedMessages messages;
        for (const QChar c : keys)
            QTest::keyClick(grid->editor, c.toLatin1(), mods);
        QStringList texts;
        for (const MessageRequest &m : messages.shown())
            texts << m.text;
        return texts.join(QLatin1Char('|'));
    }

private:
    QLocale m_previous;
};

TEST_P(GridEntryNumbers, NumberColumnsTakeTheWorkstationsDecimalSeparator)
{
    const QString p = QLocale().decimalPoint();
    const QString o = p == QStringLiteral(".") ? QStringLiteral(",") : QStringLiteral(".");
    const QString wrongMark = QStringLiteral("Please use \"%1\" as the decimal separator.").arg(p);
    const QString wholeOnly = QStringLiteral("Please enter a whole number.");
    const QString notNegative = QStringLiteral("Please enter a number that is not negative.");
    struct Case {
        int col;
        QString keys;
        Qt::KeyboardModifiers mods;
        QString message;
        QString kept;
    };
    // Each case types on after the one before it in the same cell; a column starts empty.
    const QList<Case> cases{
        {1, QStringLiteral("1a2"), {}, QString(), QStringLiteral("12")},
        {1, p, {}, wholeOnly, QStringLiteral("12")},
        {1, o, {}, wholeOnly, QStringLiteral("12")},
        {1, QStringLiteral("-"), {}, notNegative, QStringLiteral("12")},
        {2, QStringLiteral("1x2"), {}, QString(), QStringLiteral("12")},
        {2, o, {}, wrongMark, QStringLiteral("12")},
        {2,
         p + QStringLiteral("5") + p,
         {},
         QString(),
         QStringLiteral("12") + p + QStringLiteral("5")},
        {4, QStringLiteral("Any 1.5, text"), {}, QString(), QStringLiteral("Any 1.5, text")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys.toStdString());
        grid->setCol(c.col);
        EXPECT_EQ(typeKeys(c.keys, c.mods), c.message);
        EXPECT_EQ(grid->TextMatrix(1, c.col), c.kept);
    }
    EXPECT_DOUBLE_EQ(grid->CellNumber(1, 1), 12);
    EXPECT_DOUBLE_EQ(grid->CellNumber(1, 2), 12.5);
    EXPECT_EQ(CellValue::value(*grid->grid, 1, 2).typeId(), QMetaType::Double);
    // The keypad's decimal key, whichever mark the keyboard layout puts on it.
    grid->setCol(2);
    for (const QString &keypadMark : {QStringLiteral("."), QStringLiteral(",")}) {
        grid->setTextMatrix(1, 2, QString());
        typeKeys(QStringLiteral("12"));
        EXPECT_EQ(typeKeys(keypadMark + QStringLiteral("5"), Qt::KeypadModifier), QString());
        EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("12") + p + QStringLiteral("5"));
        EXPECT_DOUBLE_EQ(grid->CellNumber(1, 2), 12.5) << keypadMark.toStdString();
    }
    EXPECT_GT(changes, 0);
}

// The step buttons read and write the cell's number in the workstation's form.
// A text pasted or dropped into a number box or a number cell goes in whole, or is refused whole
// with the message typing would give and the box keeps what it held: keeping part of "7,5"
// would make 75 of it. Keys, the context menu and a drop all take that way, and a box's
// message never ends the program under the menu it came from.
TEST_P(GridEntryNumbers, PastedFiguresGoInWholeOrNotAtAll)
{
    const QString p = QLocale().decimalPoint();
    const QString o = p == QStringLiteral(".") ? QStringLiteral(",") : QStringLiteral(".");
    const QString wholeOnly = QStringLiteral("Please enter a whole number.");
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *decimalBox = new QLineEdit;
    auto *wholeBox = new QLineEdit;
    layout->addWidget(decimalBox);
    layout->addWidget(wholeBox);
    EntryKeys::install(&window);
    EntryKeys::setNumeric(decimalBox);
    EntryKeys::setNumeric(wholeBox, true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    struct Target {
        const char *name;
        bool whole;
        std::function<QLineEdit *()> open; // the box or cell editor, holding "3"
        std::function<QString()> held;     // what the box or cell holds after the paste
    };
    const auto cell = [this](int col) {
        return [this, col] {
            grid->setTextMatrix(1, col, QStringLiteral("3"));
            grid->setCol(col);
            grid->SetFocus();
            return grid->editor;
        };
    };
    const auto box = [](QLineEdit *b) {
        return [b] {
            b->setText(QStringLiteral("3"));
            b->setFocus();
            return b;
        };
    };
    const Target targets[] = {
        {"decimal box", false, box(decimalBox), [decimalBox] { return decimalBox->text(); }},
        {"whole box", true, box(wholeBox), [wholeBox] { return wholeBox->text(); }},
        {"decimal cell", false, cell(2), [this] { return grid->TextMatrix(1, 2); }},
        {"whole cell", true, cell(1), [this] { return grid->TextMatrix(1, 1); }},
    };
    // What goes in (empty: the text is refused) and the message, in a decimal and a whole box.
    struct Pasted {
        QString text;
        QString decimalTaken, decimalMessage, wholeTaken, wholeMessage;
    };
    const QString seven = QStringLiteral("7") + p + QStringLiteral("5");
    const QString notNegative = QStringLiteral("Please enter a number that is not negative.");
    const Pasted pastes[] = {
        {seven, seven, {}, {}, wholeOnly},
        {QStringLiteral("7") + o + QStringLiteral("5"),
         {},
         QStringLiteral("Please use \"%1\" as the decimal separator.").arg(p),
         {},
         wholeOnly},
        {QStringLiteral("12x"), {}, QStringLiteral("Please enter a number."), {}, wholeOnly},
        {QStringLiteral("-4"), {}, notNegative, {}, notNegative},
        // A copied cell's line end is no part of the figure.
        {QStringLiteral(" 42\n"), QStringLiteral("42"), {}, QStringLiteral("42"), {}},
    };
    const auto texts = [](const RecordedMessages &messages) {
        QStringList shown;
        for (const MessageRequest &m : messages.shown())
            shown << m.text;
        return shown;
    };
    const auto keys = [texts](QLineEdit *edit, const QString &text) {
        RecordedMessages messages;
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        return texts(messages);
    };
    // Through the menu itself, with the real boxes: a box runs the event loop under the menu.
    const auto contextMenu = [](QLineEdit *edit, const QString &text) {
        const MenuPaste pasted = pasteThroughContextMenu(edit, text);
        EXPECT_TRUE(pasted.menuOpened);
        EXPECT_TRUE(pasted.menuOutlivedItsClick);
        return pasted.shown;
    };
    const auto drop = [texts](QLineEdit *edit, const QString &text) {
        RecordedMessages messages;
        QMimeData data;
        data.setText(text);
        const QPoint end(edit->width() - 2, 2);
        QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        QDropEvent event(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &event);
        // The refusal is told once the drop is over.
        QCoreApplication::processEvents();
        return texts(messages);
    };
    const std::pair<const char *, std::function<QStringList(QLineEdit *, const QString &)>> ways[] =
        {{"Ctrl+V", keys}, {"context menu", contextMenu}, {"drop", drop}};
    for (const auto &[way, paste] : ways) {
        for (const Target &t : targets) {
            for (const Pasted &c : pastes) {
                SCOPED_TRACE(std::string(way) + ", " + t.name + ": " + c.text.toStdString());
                QLineEdit *edit = t.open();
                edit->selectAll();
                const QStringList shown = paste(edit, c.text);
                const QString taken = t.whole ? c.wholeTaken : c.decimalTaken;
                // A paste replaces the selection; a drop goes in where it falls, at the end.
                const QString dropped = QStringLiteral("3") + taken;
                EXPECT_EQ(t.held(), taken.isEmpty()              ? QStringLiteral("3")
                                    : std::string(way) == "drop" ? dropped
                                                                 : taken);
                EXPECT_EQ(shown.join(QLatin1Char('|')),
                          t.whole ? c.wholeMessage : c.decimalMessage);
                EXPECT_EQ(edit->text(), t.held());
            }
        }
    }
    EXPECT_DOUBLE_EQ(grid->CellNumber(1, 2), 342);
}

// A paste that would make the figure longer than its box or column takes is refused whole:
// keeping what fits would turn 12 into 121, or 45 pasted in front into 412.
TEST_P(GridEntryNumbers, APasteLongerThanTheBoxTakesIsRefusedWhole)
{
    QWidget window;
    auto *days = new QLineEdit(&window);
    days->setMaxLength(3);
    EntryKeys::install(&window);
    EntryKeys::setNumeric(days, true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto box = [days](const QString &held, int at) {
        days->setText(held);
        days->setFocus();
        days->setCursorPosition(at);
        return days;
    };
    const auto cell = [this](const QString &held, int at) {
        grid->setTextMatrix(1, 2, held);
        grid->setCol(2);
        grid->SetFocus();
        grid->editor->setCursorPosition(at);
        return grid->editor;
    };
    const QString boxFull =
        QStringLiteral("The number is too large: this box takes at most 3 characters.");
    const QString cellFull =
        QStringLiteral("The number is too large: this column takes at most 6 characters.");
    struct Case {
        const char *name;
        std::function<QLineEdit *(const QString &, int)> open;
        QString held;
        int at;
        QString pasted, after, message;
    };
    const Case cases[] = {
        {"box, after", box, QStringLiteral("12"), 2, QStringLiteral("1000"), QStringLiteral("12"),
         boxFull},
        {"box, in front", box, QStringLiteral("12"), 0, QStringLiteral("45"), QStringLiteral("12"),
         boxFull},
        {"box, fits", box, QStringLiteral("12"), 0, QStringLiteral("4"), QStringLiteral("412"), {}},
        {"cell, after", cell, QStringLiteral("1234"), 4, QStringLiteral("567"),
         QStringLiteral("1234"), cellFull},
        {"cell, fits",
         cell,
         QStringLiteral("1234"),
         4,
         QStringLiteral("56"),
         QStringLiteral("123456"),
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit *edit = c.open(c.held, c.at);
        QGuiApplication::clipboard()->setText(c.pasted);
        RecordedMessages messages;
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), c.after);
        QStringList shown;
        for (const MessageRequest &m : messages.shown())
            shown << m.text;
        EXPECT_EQ(shown.join(QLatin1Char('|')), c.message);
    }
}

TEST_P(GridEntryNumbers, StepButtonsKeepTheFigure)
{
    const QString p = QLocale().decimalPoint();
    grid->SetColumnButton(2, GridEntry::UpDownButtons);
    grid->setCol(2);
    typeKeys(QStringLiteral("2") + p + QStringLiteral("5"));
    QTest::mouseClick(grid->upButton, Qt::LeftButton);
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("3") + p + QStringLiteral("5"));
    EXPECT_EQ(grid->EditText(), grid->TextMatrix(1, 2));
    EXPECT_DOUBLE_EQ(grid->CellNumber(1, 2), 3.5);
}

INSTANTIATE_TEST_SUITE_P(Locales, GridEntryNumbers, ::testing::Values("C", "de_DE"));

TEST_F(GridEntryTest, EditTextByCodeShowsWithoutWritingTheCell)
{
    grid->setCol(1);
    grid->setEditText(QStringLiteral("7"));
    EXPECT_EQ(grid->EditText(), QStringLiteral("7"));
    EXPECT_EQ(grid->TextMatrix(1, 1), QString());
    EXPECT_EQ(changes, 0);
}

TEST_F(GridEntryTest, TheCellButtonShowsOnlyInItsColumnAndRaisesItsEvent)
{
    EXPECT_FALSE(grid->cellButton->isVisible());
    grid->setCol(4);
    ASSERT_TRUE(grid->cellButton->isVisible());
    QTest::mouseClick(grid->cellButton, Qt::LeftButton);
    EXPECT_EQ(buttons, 1);
}

// Up and down buttons raise their events; the number steps only when the handler left the cell.
TEST_F(GridEntryTest, UpDownButtonsStepTheNumberUnlessTheHandlerMoved)
{
    grid->SetColumnButton(1, GridEntry::UpDownButtons);
    grid->SetColumnButton(2, GridEntry::UpDownButtons);
    QStringList raised;
    QObject::connect(grid.get(), &GridEntry::UpClick, [&] { raised << QStringLiteral("up"); });
    QObject::connect(grid.get(), &GridEntry::DownClick, [&] {
        raised << QStringLiteral("down");
        // A line without a code: the handler sends the user elsewhere.
        if (grid->TextMatrix(grid->Row(), 4).isEmpty())
            grid->setCol(4);
    });
    EXPECT_FALSE(grid->upButton->isVisible());
    grid->setCol(1);
    ASSERT_TRUE(grid->upButton->isVisible());
    ASSERT_TRUE(grid->downButton->isVisible());
    EXPECT_FALSE(grid->cellButton->isVisible());
    struct Case {
        int col;
        const char *before;
        QToolButton *GridEntry::*button;
        const char *after;
        const char *remarks;
    };
    const QList<Case> cases{
        {1, "", &GridEntry::upButton, "1", "x"},
        {1, "9", &GridEntry::upButton, "10", "x"},
        {2, "2.5", &GridEntry::upButton, "3.5", "x"},
        {2, "12.00abc", &GridEntry::downButton, "11", "x"},
        {2, "0.5", &GridEntry::downButton, "0", "x"},
        {1, "3", &GridEntry::downButton, "3", ""},
        // Max length 6.
        {2, "999999", &GridEntry::upButton, "999999", "x"},
    };
    for (const Case &c : cases) {
        grid->setCol(c.col);
        grid->setTextMatrix(1, 4, QLatin1String(c.remarks));
        grid->setTextMatrix(1, c.col, QLatin1String(c.before));
        changes = 0;
        QTest::mouseClick(grid.get()->*c.button, Qt::LeftButton);
        EXPECT_EQ(grid->TextMatrix(1, c.col), QLatin1String(c.after)) << c.before;
        const bool stepped = QLatin1String(c.before) != QLatin1String(c.after);
        EXPECT_EQ(changes, stepped ? 1 : 0) << c.before;
        if (stepped)
            EXPECT_EQ(grid->EditText(), QLatin1String(c.after));
        EXPECT_EQ(grid->Col(), *c.remarks ? c.col : 4) << c.before;
    }
    EXPECT_EQ(raised.size(), cases.size());
    EXPECT_EQ(raised.first(), QStringLiteral("up"));
    // A locked column does not step.
    grid->SetColumnLock(2, true);
    grid->setCol(2);
    grid->setTextMatrix(1, 2, QStringLiteral("4"));
    QTest::mouseClick(grid->upButton, Qt::LeftButton);
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("4"));
}

TEST_F(GridEntryTest, RowsGrowShrinkAndRemove)
{
    grid->setTextMatrix(1, 4, QStringLiteral("one"));
    grid->setTextMatrix(2, 4, QStringLiteral("two"));
    grid->setRows(4);
    EXPECT_EQ(grid->TextMatrix(3, 4), QString());
    grid->RemoveRow(1);
    EXPECT_EQ(grid->Rows(), 3);
    EXPECT_EQ(grid->TextMatrix(1, 4), QStringLiteral("two"));
    // Setting the current cell to where it is raises nothing.
    const int before = entries;
    grid->setCol(grid->Col());
    EXPECT_EQ(entries, before);
}

TEST_F(GridEntryTest, UpAndDownMoveBetweenLines)
{
    QTest::keyClick(grid->editor, Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 2);
    QTest::keyClick(grid->editor, Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 2);
    QTest::keyClick(grid->editor, Qt::Key_Up);
    QTest::keyClick(grid->editor, Qt::Key_Up);
    EXPECT_EQ(grid->Row(), 1);
}

// A number longer than its column takes is refused with a message, typed or pasted, instead
// of being cut short to another number; text columns are not numbers.
TEST_F(GridEntryTest, ANumberTooLongForItsColumnIsRefusedNotCut)
{
    grid->setCol(2);
    type(QStringLiteral("123456"));
    {
        ScriptedMessages refused;
        refused.expect(MsgIcon::Information,
                       QStringLiteral("The number is too large: this column takes at most 6 "
                                      "characters."),
                       QStringLiteral("Zevororoz"));
        type(QStringLiteral("7"));
    }
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("123456"));
    {
        ScriptedMessages refused;
        refused.expect(MsgIcon::Information,
                       QStringLiteral("The number is too large: this column takes at most 6 "
                                      "characters."),
                       QStringLiteral("Zevororoz"));
        grid->editor->selectAll();
        grid->editor->insert(QStringLiteral("10000000000"));
    }
    EXPECT_EQ(grid->TextMatrix(1, 2), QStringLiteral("123456"));
    EXPECT_EQ(grid->editor->text(), QStringLiteral("123456"));
}

} // namespace
