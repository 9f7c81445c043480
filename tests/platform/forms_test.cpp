#include "platform/forms/entrykeys.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/modalrunner.h"
#include "support/scriptedmessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

// A shown, active top-level window whose keys go to the focused widget, as a user's would.
class EntryWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        layout = new QVBoxLayout(window.get());
    }

    template <typename W> W *add(W *w)
    {
        layout->addWidget(w);
        return w;
    }

    void showAndFocus(QWidget *w)
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        w->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), w);
    }

    // Keys go through the active window, as a user's do: to the focus widget, or to an open
    // popup. Unlike QTest::keyClicks, any letter can be typed, not only ASCII.
    static void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, static_cast<QWidget *>(nullptr),
                                Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
    static void press(Qt::Key key) { QTest::keyClick(static_cast<QWidget *>(nullptr), key); }

    std::unique_ptr<QWidget> window;
    QVBoxLayout *layout = nullptr;
};

class KeyRecordingButton : public QPushButton
{
public:
    using QPushButton::QPushButton;
    QString typed;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        typed += e->text();
        QPushButton::keyPressEvent(e);
    }
};

} // namespace

TEST_F(EntryWindowTest, EnterMovesThroughEveryKindOfEntryField)
{
    EntryKeys::install(window.get());
    auto *first = add(new QLineEdit);
    auto *combo = add(new QComboBox);
    combo->addItems({"A", "B"});
    auto *editableCombo = add(new QComboBox);
    editableCombo->setEditable(true);
    auto *check = add(new QCheckBox("Active"));
    auto *date = add(new QDateEdit);
    auto *last = add(new QLineEdit);
    showAndFocus(first);

    const QList<QWidget *> chain{combo, editableCombo, check, date, last};
    for (QWidget *expected : chain) {
        SCOPED_TRACE(expected->metaObject()->className());
        press(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), expected);
    }
    press(Qt::Key_Enter); // the keypad's Enter too
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_FALSE(check->isChecked());
}

TEST_F(EntryWindowTest, EnterOnAPushButtonClicksItOnce)
{
    EntryKeys::install(window.get());
    auto *edit = add(new QLineEdit);
    auto *button = add(new QPushButton("Save"));
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    showAndFocus(edit);

    press(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), button);
    press(Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(QApplication::focusWidget(), button);

    button->setEnabled(false);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EntryWindowTest, EnterOnAnAutoDefaultDialogButtonClicksItOnce)
{
    QDialog dialog;
    EntryKeys::install(&dialog);
    auto *button = new QPushButton("OK", &dialog);
    ASSERT_TRUE(button->autoDefault());
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    button->setFocus();

    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EntryWindowTest, PassThroughWidgetsTextEditorsAndGridEditorsKeepEnter)
{
    EntryKeys::install(window.get());
    auto *search = add(new QLineEdit);
    EntryKeys::setEnterPassThrough(search);
    auto *notes = add(new QPlainTextEdit);
    auto *grid = add(new QTableWidget(2, 1));
    add(new QLineEdit);
    int searches = 0;
    QObject::connect(search, &QLineEdit::returnPressed, [&] { ++searches; });
    showAndFocus(search);

    press(Qt::Key_Return);
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(QApplication::focusWidget(), search);

    notes->setFocus();
    type("ab");
    press(Qt::Key_Return);
    type("c");
    EXPECT_EQ(notes->toPlainText(), "AB\nC");
    EXPECT_EQ(QApplication::focusWidget(), notes);

    // Enter in a cell editor commits the cell and leaves the focus in the grid.
    grid->setItem(0, 0, new QTableWidgetItem);
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    grid->editItem(grid->item(0, 0));
    ASSERT_TRUE(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    type("x");
    press(Qt::Key_Return);
    EXPECT_EQ(grid->item(0, 0)->text(), "X");
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(QApplication::focusWidget(), grid);
}

TEST_F(EntryWindowTest, TypedTextIsFilteredPerBox)
{
    struct Case {
        const char *name;
        int numeric; // 0: text box, 1: decimal, 2: whole numbers
        QString typed;
        QString expected;
    };
    const Case cases[] = {
        {"apostrophe dropped, letters upper", 0, "o'brien", "OBRIEN"},
        {"other characters kept", 0, "ab-12/x.y z", "AB-12/X.Y Z"},
        {"accented letters upper", 0, QString::fromUtf8("café ñ λ"), QString::fromUtf8("CAFÉ Ñ Λ")},
        {"numeric takes one decimal point", 1, "1a2.5.x", "12.5"},
        {"numeric refuses signs and apostrophe", 1, "-1'0+,5", "105"},
        {"whole numbers refuse the point", 2, "12.5", "125"},
    };

    EntryKeys::install(window.get());
    showAndFocus(window.get());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Created after install: the conventions must reach late children too.
        auto *edit = add(new QLineEdit);
        if (c.numeric)
            EntryKeys::setNumeric(edit, c.numeric == 2);
        edit->show();
        edit->setFocus();
        type(c.typed);
        EXPECT_EQ(edit->text(), c.expected);
    }
}

TEST_F(EntryWindowTest, CompleterPopupGetsUpperCaseAndKeepsEnter)
{
    EntryKeys::install(window.get());
    auto *edit = add(new QLineEdit);
    auto *completer = new QCompleter(QStringList{"APPLE", "APRICOT"}, edit);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    edit->setCompleter(completer);
    auto *next = add(new QLineEdit);
    showAndFocus(edit);

    type("ap");
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    type("r'");
    EXPECT_EQ(edit->text(), "APR");
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(edit->text(), "APRICOT");
    EXPECT_EQ(QApplication::focusWidget(), edit);
    // The offscreen platform leaves window focus on the closed popup, so aim at the field.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), next);
}

TEST_F(EntryWindowTest, NumericBoxKeepsEditingKeys)
{
    EntryKeys::install(window.get());
    auto *amount = add(new QLineEdit);
    EntryKeys::setNumeric(amount);
    auto *next = add(new QLineEdit);
    showAndFocus(amount);

    type("12.5");
    press(Qt::Key_Backspace);
    type("3");
    press(Qt::Key_Home);
    type("9");
    press(Qt::Key_End);
    press(Qt::Key_Left);
    press(Qt::Key_Delete);
    EXPECT_EQ(amount->text(), "912.");

    // Typing over a selection that holds the point may bring a new one.
    amount->selectAll();
    type("7.5");
    EXPECT_EQ(amount->text(), "7.5");

    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next);
}

TEST_F(EntryWindowTest, ButtonsGetTypedKeysUnchangedButNoApostrophe)
{
    EntryKeys::install(window.get());
    auto *button = add(new KeyRecordingButton("Save"));
    showAndFocus(button);

    type("a'b");
    EXPECT_EQ(button->typed, "ab");
}

TEST_F(EntryWindowTest, InputMethodTextIsFilteredToo)
{
    EntryKeys::install(window.get());
    auto *edit = add(new QLineEdit);
    auto *amount = add(new QLineEdit);
    EntryKeys::setNumeric(amount);
    showAndFocus(edit);

    const auto commit = [](QWidget *w, const QString &text) {
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(w, &e);
    };
    commit(edit, QString::fromUtf8("d'é"));
    EXPECT_EQ(edit->text(), QString::fromUtf8("DÉ"));
    amount->setFocus();
    commit(amount, "1.2.x3");
    EXPECT_EQ(amount->text(), "1.23");
}

TEST_F(EntryWindowTest, OtherWindowsKeepTheirKeyboard)
{
    QWidget entryWindow; // the conventions are on somewhere, just not in this window
    EntryKeys::install(&entryWindow);
    auto *plain = add(new QLineEdit);
    add(new QLineEdit);
    showAndFocus(plain);
    type("o'b");
    press(Qt::Key_Return);
    EXPECT_EQ(plain->text(), "o'b");
    EXPECT_EQ(QApplication::focusWidget(), plain);

    // A dialog opened from an entry window is a window of its own.
    EntryKeys::install(window.get());
    QDialog dialog(window.get());
    auto *dialogEdit = new QLineEdit(&dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialogEdit->setFocus();
    QTest::keyClicks(dialogEdit, "x'y");
    EXPECT_EQ(dialogEdit->text(), "x'y");
    EXPECT_TRUE(EntryKeys::isActive(plain));
    EXPECT_FALSE(EntryKeys::isActive(dialogEdit));
}

TEST(HourglassTest, ShowsTheBusyCursorWhileAnyGuardLives)
{
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        Hourglass outer;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            Hourglass inner;
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(MessageServiceTest, BoxesCarryTheirIconAndTheProgramTitleWhenNoneIsGiven)
{
    struct Case {
        MsgIcon icon;
        std::function<void(const QString &, const QString &)> show;
    };
    const Case cases[] = {
        {MsgIcon::Information, Msg::information},
        {MsgIcon::Exclamation, Msg::exclamation},
        {MsgIcon::Critical, Msg::critical},
        {MsgIcon::None, Msg::plain},
    };
    for (const Case &c : cases) {
        ScriptedMessages script;
        script.expect(c.icon, "Record saved.", "Zevororoz");
        script.expect(c.icon, "Record saved.", "Items");
        c.show("Record saved.", QString());
        c.show("Record saved.", "Items");
    }
}

TEST(MessageServiceTest, YesNoReturnsTheAnswer)
{
    ScriptedMessages script;
    script.expect(MsgIcon::Question, "Delete this line?", "Zevororoz", MsgAnswer::Yes);
    script.expect(MsgIcon::Exclamation, "Post now?", "Receiving", MsgAnswer::No);
    EXPECT_TRUE(Msg::yesNo("Delete this line?"));
    EXPECT_FALSE(Msg::yesNo("Post now?", "Receiving", MsgIcon::Exclamation));
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_EQ(script.shown().at(0).buttons, MsgButtons::YesNo);
}

TEST(ModalRunnerTest, HandlerReplacesTheModalLoopUntilRemoved)
{
    QDialog dialog;
    QDialog *seen = nullptr;
    ModalRunner::setHandler([&](QDialog &d) {
        seen = &d;
        return 7;
    });
    const int handled = ModalRunner::exec(dialog);
    ModalRunner::setHandler({});
    EXPECT_EQ(handled, 7);
    EXPECT_EQ(seen, &dialog);

    // Without a handler the dialog really runs; it closes itself as soon as its loop starts.
    QTimer::singleShot(0, &dialog, &QDialog::accept);
    EXPECT_EQ(ModalRunner::exec(dialog), QDialog::Accepted);
}
