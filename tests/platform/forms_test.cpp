#include "platform/forms/entrykeys.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/leavecheck.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "support/scriptedmessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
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
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    struct Case {
        const char *name;
        int kind; // 0: text box, 1: decimal, 2: whole numbers, 3: search box
        QString typed;
        QString expected;
        QString message; // the box that says why a decimal mark was not taken
    };
    const Case cases[] = {
        {"apostrophe dropped, letters upper", 0, "o'brien", "OBRIEN", {}},
        {"a search box keeps the apostrophe", 3, "o'brien", "O'BRIEN", {}},
        {"other characters kept", 0, "ab-12/x.y z", "AB-12/X.Y Z", {}},
        {"accented letters upper",
         0,
         QString::fromUtf8("café ñ λ"),
         QString::fromUtf8("CAFÉ Ñ Λ"),
         {}},
        {"a sharp s stays one letter",
         0,
         QString::fromUtf8("straße"),
         QString::fromUtf8("STRAßE"),
         {}},
        {"a search box keeps a sharp s", 3, QString::fromUtf8("ß"), QString::fromUtf8("ß"), {}},
        {"numeric takes one decimal point", 1, "1a2.5.x", "12.5", {}},
        {"numeric refuses plus and apostrophe", 1, "1'0+5", "105", {}},
        {"numeric refuses the minus with a word", 1, "-3.50", "3.50",
         "Please enter a number that is not negative."},
        {"whole numbers refuse the minus with a word", 2, "-3", "3",
         "Please enter a number that is not negative."},
        {"numeric refuses the comma with a word", 1, "1,5", "15",
         "Please use \".\" as the decimal separator."},
        {"whole numbers refuse the point with a word", 2, "12.5", "125",
         "Please enter a whole number."},
    };

    EntryKeys::install(window.get());
    showAndFocus(window.get());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Created after install: the conventions must reach late children too.
        auto *edit = add(new QLineEdit);
        if (c.kind == 1 || c.kind == 2)
            EntryKeys::setNumeric(edit, c.kind == 2);
        else if (c.kind == 3)
            EntryKeys::setSearchText(edit);
        edit->show();
        edit->setFocus();
        ScriptedMessages script;
        if (!c.message.isEmpty())
            script.expect(MsgIcon::Information, c.message, "Zevororoz");
        type(c.typed);
        EXPECT_EQ(edit->text(), c.expected);
        EXPECT_EQ(script.pending(), 0);
    }
    QLocale::setDefault(previous);
}

// Under a locale that writes decimals with a comma, a number box takes the comma, the keypad's
// decimal key enters it whichever mark the layout puts there, the point is refused with a word,
// and a pasted figure in the workstation's form goes in.
TEST_F(EntryWindowTest, NumberBoxesTakeTheWorkstationsDecimalSeparator)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EntryKeys::install(window.get());
    auto *amount = add(new QLineEdit);
    EntryKeys::setNumeric(amount);
    showAndFocus(amount);

    type("12,5");
    EXPECT_EQ(amount->text(), "12,5");
    amount->clear();
    for (const char *mark : {".", ","}) {
        type("3");
        QTest::sendKeyEvent(QTest::Click, static_cast<QWidget *>(nullptr), Qt::Key_Period,
                            QString::fromLatin1(mark), Qt::KeypadModifier);
        type("5");
        EXPECT_EQ(amount->text(), "3,5") << mark;
        amount->clear();
    }
    {
        ScriptedMessages script;
        script.expect(MsgIcon::Information, "Please use \",\" as the decimal separator.",
                      "Zevororoz");
        type("7.");
        EXPECT_EQ(amount->text(), "7");
        EXPECT_EQ(script.pending(), 0);
    }
    amount->clear();
    QGuiApplication::clipboard()->setText("1,5");
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(amount->text(), "1,5");
    QLocale::setDefault(previous);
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

TEST(NumericKeyTest, DecimalBoxesTakeDigitsAndOnePoint)
{
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    struct Case {
        int key;
        const char *text;
        int expected;
    };
    const QList<Case> cases{
        {'5', "", '5'}, {'0', "12", '0'}, {'9', "1.2", '9'}, {8, "1.2", 8},  {'.', "12", '.'},
        {'.', "", '.'}, {'.', "1.2", 0},  {'A', "", 0},      {'a', "12", 0}, {'-', "12", 0},
        {'-', "", 0},   {'+', "", 0},     {',', "12", 0},    {' ', "", 0},   {'!', "", 0},
        {'"', "", 0},   {'%', "", 0},     {'&', "", 0},      {'\'', "", 0},  {'(', "", 0},
        {13, "", 0},    {0x0663, "", 0}, // an Arabic-Indic digit is no digit here
    };
    for (const Case &c : cases)
        EXPECT_EQ(ValidateNumericKey(QLatin1String(c.text), c.key, false), c.expected)
            << "key " << c.key << " after \"" << c.text << '"';
    // Where the comma is the decimal separator it takes the point's place.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ValidateNumericKey(QStringLiteral("12"), ',', false), ',');
    EXPECT_EQ(ValidateNumericKey(QStringLiteral("1,2"), ',', false), 0);
    EXPECT_EQ(ValidateNumericKey(QStringLiteral("12"), '.', false), 0);
    EXPECT_EQ(ValidateNumericKey(QStringLiteral("12"), ',', true), 0);
    QLocale::setDefault(previous);
}

TEST(NumericKeyTest, WholeNumberBoxesTakeNoPoint)
{
    struct Case {
        int key;
        const char *text;
        int expected;
    };
    const QList<Case> cases{{'7', "", '7'}, {'3', "12", '3'}, {8, "12", 8},
                            {'.', "12", 0}, {'.', "", 0},     {'-', "", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(ValidateNumericKey(QLatin1String(c.text), c.key, true), c.expected)
            << "key " << c.key << " after \"" << c.text << '"';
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

namespace
{

// Counts the paints of a window that come while no message box is on the screen.
class PaintsWithoutABox : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            bool boxShown = false;
            for (QWidget *w : QApplication::topLevelWidgets())
                boxShown = boxShown || (qobject_cast<QMessageBox *>(w) && w->isVisible());
            if (!boxShown)
                ++count;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// The answer is handed back only once the box is off the screen and the window under it is
// drawn again: the caller's work may hold the program (a save waiting for the database)
// without the answered box standing on the screen meanwhile.
TEST(MessageServiceTest, AnAnsweredBoxIsGoneBeforeTheCallerGoesOn)
{
    QWidget main;
    main.resize(400, 300);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    MessageResponder *responder = Msg::responder();
    Msg::setResponder(nullptr);
    const auto restore = qScopeGuard([responder] { Msg::setResponder(responder); });
    QTimer::singleShot(0, [] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        box->button(QMessageBox::Yes)->click();
    });
    PaintsWithoutABox paints;
    main.installEventFilter(&paints);
    EXPECT_TRUE(Msg::yesNo(QStringLiteral("Save this count?")));
    EXPECT_GT(paints.count, 0);
    main.removeEventFilter(&paints);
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

// The window a dialog was opened over has the keyboard again when the dialog closes, so its
// shortcuts answer the next key.
TEST(ModalRunnerTest, TheWindowUnderTheDialogIsActiveAgainAfterIt)
{
    QWidget main;
    main.resize(400, 300);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QDialog dialog(&main);
    QTimer::singleShot(0, &dialog, [&] {
        QTest::qWaitForWindowActive(&dialog);
        dialog.accept();
    });
    ModalRunner::exec(dialog);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &main);
}

namespace
{

// A window as the subsystems build them: selector properties, a control a command may hide,
// and its load at the first show.
class ProbeWindow : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString ReportType MEMBER ReportType)
    Q_PROPERTY(QString Result MEMBER Result)
public:
    ProbeWindow()
    {
        ++built;
        setWindowTitle(QStringLiteral("Probe"));
        dtpStart = new QDateEdit(this);
        dtpStart->setObjectName(QStringLiteral("dtpStart"));
    }

    QString ReportType;
    QString Result;
    QDateEdit *dtpStart;
    int loads = 0;
    QString reportTypeAtLoad;
    bool refuseClose = false;
    static inline int built = 0;

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        if (loads++ == 0)
            reportTypeAtLoad = ReportType;
    }
    void closeEvent(QCloseEvent *event) override
    {
        if (refuseClose) {
            event->ignore();
            return;
        }
        // What a window resets while it unloads is what the next opening finds.
        Result.clear();
        QDialog::closeEvent(event);
    }
};

class WindowRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WindowRegistry::reset();
        ProbeWindow::built = 0;
        WindowRegistry::add(QStringLiteral("frmProbe"), [] { return new ProbeWindow; });
    }
    void TearDown() override
    {
        ModalRunner::setHandler({});
        WindowRegistry::reset();
        flushDeletes();
    }
    static ProbeWindow *probe(int copy = 0)
    {
        return qobject_cast<ProbeWindow *>(
            WindowRegistry::instance(QStringLiteral("frmProbe"), copy));
    }
    static ProbeWindow *existingProbe(int copy = 0)
    {
        return qobject_cast<ProbeWindow *>(
            WindowRegistry::existing(QStringLiteral("frmProbe"), copy));
    }
    static void flushDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Shows a main window of that size whose whole room is the work area child windows open in.
    static QMdiArea *workArea(QWidget &main, QSize size)
    {
        main.resize(size);
        auto *area = new QMdiArea(&main);
        area->resize(size);
        WindowRegistry::setMdiArea(area);
        main.show();
        return area;
    }
};

} // namespace

TEST_F(WindowRegistryTest, ClosedWindowIsBuiltAfreshAndKeepsItsProperties)
{
    QPointer<ProbeWindow> first = probe();
    WindowRegistry::setProperty(first, "ReportType", QStringLiteral("3"));
    first->setWindowTitle(QStringLiteral("Price List"));
    WindowRegistry::control(first, QStringLiteral("dtpStart"))->setVisible(false);
    WindowRegistry::showModeless(first);
    EXPECT_EQ(first->reportTypeAtLoad, QStringLiteral("3"));

    // Open, it is only brought forward.
    WindowRegistry::showModeless(probe());
    EXPECT_EQ(probe(), first.data());
    EXPECT_EQ(first->loads, 1);

    ASSERT_TRUE(first->close());
    EXPECT_EQ(existingProbe(), nullptr);
    flushDeletes();
    EXPECT_TRUE(first.isNull());

    ProbeWindow *second = probe();
    EXPECT_EQ(ProbeWindow::built, 2);
    EXPECT_EQ(second->ReportType, QStringLiteral("3"));
    EXPECT_EQ(second->windowTitle(), QStringLiteral("Probe"));
    EXPECT_FALSE(second->dtpStart->isHidden());
    WindowRegistry::showModeless(second);
    EXPECT_EQ(second->loads, 1);
    EXPECT_EQ(second->reportTypeAtLoad, QStringLiteral("3"));
}

TEST_F(WindowRegistryTest, OnlyAnAcceptedCloseUnloads)
{
    QPointer<ProbeWindow> w = probe();
    w->Result = QStringLiteral("R-1");
    WindowRegistry::showModeless(w);

    w->refuseClose = true;
    EXPECT_FALSE(w->close());
    w->hide();
    flushDeletes();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(existingProbe(), w.data());
    EXPECT_EQ(w->Result, QStringLiteral("R-1"));

    w->refuseClose = false;
    WindowRegistry::showModeless(w);
    EXPECT_TRUE(w->close());
    flushDeletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(probe()->Result.isEmpty());
    EXPECT_EQ(ProbeWindow::built, 2);

    // A dialog open modeless closes by its OK too.
    w = probe();
    WindowRegistry::showModeless(w);
    w->accept();
    EXPECT_EQ(existingProbe(), nullptr);
}

TEST_F(WindowRegistryTest, ModalWindowIsUnloadedWhenItsShowReturns)
{
    ModalRunner::setHandler([&](QDialog &dlg) {
        static_cast<ProbeWindow &>(dlg).Result = QStringLiteral("R-2");
        return int(QDialog::Accepted);
    });
    QPointer<ProbeWindow> w = probe();
    w->dtpStart->setVisible(false);
    EXPECT_EQ(WindowRegistry::execModal(w), int(QDialog::Accepted));
    // The caller still reads what the window handed back.
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(WindowRegistry::property(w, "Result"), QVariant(QStringLiteral("R-2")));
    EXPECT_EQ(existingProbe(), nullptr);
    flushDeletes();
    EXPECT_TRUE(w.isNull());

    // The real modal loop, however the window ends it, also where the window runs its own
    // modal show (a ShowDialog of its own).
    ModalRunner::setHandler({});
    const std::function<void(QDialog *)> ends[] = {
        [](QDialog *d) { d->accept(); }, [](QDialog *d) { d->reject(); },
        [](QDialog *d) { d->close(); }, // the close box
    };
    for (const auto &end : ends) {
        w = probe();
        EXPECT_FALSE(w->dtpStart->isHidden());
        EXPECT_EQ(w->Result, QStringLiteral("R-2"));
        QTimer::singleShot(0, w, [&end, d = w.data()] { end(d); });
        ModalRunner::exec(*w);
        ASSERT_FALSE(w.isNull());
        EXPECT_EQ(existingProbe(), nullptr);
        flushDeletes();
        EXPECT_TRUE(w.isNull());
    }
    EXPECT_EQ(ProbeWindow::built, 4);
}

TEST_F(WindowRegistryTest, ChildWindowGoesWithItsFrame)
{
    QWidget main;
    auto *area = new QMdiArea(&main);
    WindowRegistry::setMdiArea(area);
    main.show();

    QPointer<ProbeWindow> w = probe();
    QPointer<QMdiSubWindow> frame = WindowRegistry::showChild(w);
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(WindowRegistry::showChild(probe()), frame.data());

    // Minimized, it is hidden but still open.
    frame->showMinimized();
    frame->showNormal();
    flushDeletes();
    EXPECT_EQ(existingProbe(), w.data());

    WindowRegistry::setProperty(w, "ReportType", QStringLiteral("5"));
    frame->close();
    flushDeletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(area->subWindowList().isEmpty());

    ProbeWindow *again = probe();
    ASSERT_NE(WindowRegistry::showChild(again), nullptr);
    EXPECT_EQ(again->ReportType, QStringLiteral("5"));
    EXPECT_EQ(again->loads, 1);
    EXPECT_EQ(area->subWindowList().size(), 1);
    // A second instance of the same window keeps its own values.
    EXPECT_TRUE(probe(1)->ReportType.isEmpty());

    // Closed by its own code, it takes its frame along too.
    again->close();
    flushDeletes();
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

// A window placed by coordinates, without a layout, opens at the size it was given, not as a
// bare title bar; a window with a layout keeps what the frame makes of its hint.
TEST_F(WindowRegistryTest, ChildWindowWithoutLayoutOpensAtItsOwnSize)
{
    QWidget main;
    QMdiArea *area = workArea(main, QSize(1200, 900));

    auto *placed = new QWidget;
    placed->resize(700, 500);
    ASSERT_NE(WindowRegistry::showChild(placed), nullptr);
    EXPECT_EQ(placed->size(), QSize(700, 500));

    auto *laidOut = new QWidget;
    auto *box = new QVBoxLayout(laidOut);
    box->addWidget(new QLineEdit);
    ASSERT_NE(WindowRegistry::showChild(laidOut), nullptr);
    EXPECT_GE(laidOut->width(), laidOut->sizeHint().width());
    for (QMdiSubWindow *f : area->subWindowList())
        f->close();
    flushDeletes();
}

// A window that places itself when it opens leaves a maximised frame filling the work area;
// back at its own size, it goes where it is put.
TEST_F(WindowRegistryTest, AMaximisedChildWindowStaysWhereTheAreaPutsIt)
{
    QWidget main;
    QMdiArea *area = workArea(main, QSize(800, 600));

    QPointer<ProbeWindow> w = probe();
    QMdiSubWindow *frame = WindowRegistry::showChild(w);
    ASSERT_NE(frame, nullptr);
    frame->showMaximized();
    WindowRegistry::moveWindow(w, QPoint(1, 1));
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(frame->geometry(), area->viewport()->rect());
    frame->showNormal();
    WindowRegistry::moveWindow(w, QPoint(10, 20));
    EXPECT_EQ(frame->pos(), QPoint(10, 20));
    frame->close();
    flushDeletes();
}

#include "forms_test.moc"

// A field checks itself when the focus leaves it for another control of its window (here a
// child window): not for an exit, nor for a control outside; a refusal puts the focus back,
// and the move back checks nothing.
TEST_F(EntryWindowTest, LeavingAFieldChecksItAndARefusalKeepsTheFocusThere)
{
    auto *inner = add(new QWidget);
    auto *innerLayout = new QVBoxLayout(inner);
    const auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    QWidget *field = named(new QLineEdit, "field");
    QWidget *other = named(new QLineEdit, "other");
    QWidget *exit = named(new QPushButton(QStringLiteral("Cancel")), "exit");
    for (QWidget *w : {field, other, exit})
        innerLayout->addWidget(w);
    QWidget *outside = add(named(new QLineEdit, "outside"));
    QStringList checks;
    bool accept = false;
    new LeaveCheck(inner, {exit}, [&](QWidget *left, QWidget *entered) {
        checks << left->objectName() + QLatin1Char('>') + entered->objectName();
        return accept || left != field;
    });
    showAndFocus(field);

    other->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), field);
    for (QWidget *free : {exit, field, outside, field}) {
        free->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), free);
    }
    accept = true;
    other->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), other);
    EXPECT_EQ(checks, (QStringList{"field>other", "exit>field", "field>other"}));
}

// Inside the document area, where every control's window is the main window, the check runs
// however the focus leaves the field: Tab, or a mouse click on a button, whose click is then not
// delivered while the field refuses.
TEST_F(EntryWindowTest, LeaveChecksRunInAChildWindowForTheKeyboardAndTheMouse)
{
    auto *area = add(new QMdiArea);
    window->resize(800, 600);
    auto *child = new QWidget;
    child->setObjectName(QStringLiteral("child"));
    auto *childLayout = new QVBoxLayout(child);
    auto *field = new QLineEdit(child);
    auto *other = new QLineEdit(child);
    auto *save = new QPushButton(QStringLiteral("SAVE"), child);
    for (QWidget *w : {static_cast<QWidget *>(field), static_cast<QWidget *>(other),
                       static_cast<QWidget *>(save)})
        childLayout->addWidget(w);
    area->addSubWindow(child)->show();
    int checks = 0;
    bool accept = false;
    new LeaveCheck(child, {}, [&](QWidget *left, QWidget *) {
        if (left != field)
            return true;
        ++checks;
        return accept;
    });
    int clicks = 0;
    QObject::connect(save, &QPushButton::clicked, [&] { ++clicks; });
    showAndFocus(field);

    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(checks, 3);

    accept = true;
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), save);
    EXPECT_EQ(clicks, 1);
    // A refusal drops one press only: the button answers the next click.
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
}
