#include "app/programsetup.h"
#include "platform/controls/boxvalue.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/windowregistry.h"
#include "support/corefixtures.h"
#include "support/recordedmessages.h"
#include "support/storedrows.h"

#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// The program's windows under the C locale (decimal point) and under German (Germany), whose
// decimal separator is the comma and whose grouping mark is the point.
class EntryNumbers : public CoreDataTest, public LocaleTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        setLocale();
        if (!WindowRegistry::has(u"frmAPPDetails"_s))
            registerProgram();
    }
    void TearDown() override
    {
        WindowRegistry::reset();
        restoreLocale();
        CoreDataTest::TearDown();
    }

    static QString point() { return QLocale().decimalPoint(); }
    // The decimal mark this workstation does not use.
    static QString otherMark() { return point() == u"."_s ? u","_s : u"."_s; }

    // Types into the box as a user would and returns the messages shown. The box's signals are
    // held: its window, never opened here, has no document for its handlers to work on.
    static std::string type(QLineEdit *box, const QString &keys, Qt::KeyboardModifiers mods = {})
    {
        const QSignalBlocker quiet(box);
        RecordedMessages messages;
        for (const QChar c : keys)
            QTest::keyClick(box, c.toLatin1(), mods);
        QStringList texts;
        for (const MessageRequest &m : messages.shown())
            texts << m.text;
        return texts.join(u'|').toStdString();
    }
    // The box and the frames around it enabled and editable, as the window makes them for
    // entry; the box empty.
    static void makeTypeable(QLineEdit *box, QWidget *window)
    {
        for (QWidget *w = box; w && w != window; w = w->parentWidget())
            w->setEnabled(true);
        box->setReadOnly(false);
        const QSignalBlocker quiet(box);
        box->clear();
    }
};

// Every number box of every registered window takes 12.5 as this workstation writes it, its
// keypad's decimal key included, and holds 12.5; a whole-number box refuses the decimal mark
// with a message and keeps 12. No box takes letters, and the other decimal mark, which would
// silently scale the figure if it were dropped, is refused with a message.
TEST_P(EntryNumbers, EveryNumberBoxTakesTheWorkstationsDecimalSeparator)
{
    const QString wrongMark = u"Please use \"%1\" as the decimal separator."_s.arg(point());
    const QString wholeOnly = u"Please enter a whole number."_s;
    int decimalBoxes = 0;
    int wholeBoxes = 0;
    for (const QString &name : WindowRegistry::names()) {
        QWidget *w = WindowRegistry::instance(name);
        ASSERT_TRUE(w) << name.toStdString();
        for (QLineEdit *box : w->findChildren<QLineEdit *>()) {
            bool whole = false;
            if (!EntryKeys::isNumeric(box, &whole))
                continue;
            const std::string where = (name + u'.' + box->objectName()).toStdString();
            SCOPED_TRACE(where);
            EXPECT_TRUE(EntryKeys::isActive(box)) << where << ": its keys are not filtered";
            makeTypeable(box, w);
            // Letters are ignored without a word, as in the count and receiving windows.
            EXPECT_EQ(type(box, u"ab12"_s), std::string()) << where;
            EXPECT_EQ(box->text(), u"12"_s) << where;
            if (whole) {
                ++wholeBoxes;
                EXPECT_EQ(type(box, point()), wholeOnly.toStdString()) << where;
                EXPECT_EQ(box->text(), u"12"_s) << where;
                EXPECT_EQ(BoxValue::number(box), 12) << where;
                continue;
            }
            ++decimalBoxes;
            EXPECT_EQ(type(box, otherMark()), wrongMark.toStdString()) << where;
            EXPECT_EQ(type(box, point() + u"5"_s), std::string()) << where;
            EXPECT_EQ(box->text(), u"12"_s + point() + u"5"_s) << where;
            EXPECT_DOUBLE_EQ(BoxValue::number(box), 12.5) << where;
            // The keypad's decimal key, whichever mark the keyboard layout puts on it.
            for (const QString &keypadMark : {u"."_s, u","_s}) {
                makeTypeable(box, w);
                type(box, u"12"_s);
                EXPECT_EQ(type(box, keypadMark + u"5"_s, Qt::KeypadModifier), std::string())
                    << where;
                EXPECT_DOUBLE_EQ(BoxValue::number(box), 12.5)
                    << where << " keypad " << keypadMark.toStdString();
            }
        }
    }
    // The sweep reaches the windows' number boxes of both kinds.
    EXPECT_GT(decimalBoxes, 20);
    EXPECT_GT(wholeBoxes, 3);
}

// Number boxes whose windows would save letters as 0 are number boxes.
TEST_P(EntryNumbers, BoxesThatHoldNumbersAreNumberBoxes)
{
    const struct {
        const char *window, *box;
    } cases[] = {
        {"frmBuildSupplier", "txtDelivery"},    {"frmBuildSupplier", "txtSSL"},
        {"frmBuildSupplier", "txtDTdays"},      {"frmBuildLocation", "txtMarkup"},
        {"frmBuildLocation", "txtCeilingDays"}, {"frmBuildLocation", "txtFloorDays"},
        {"frmBuildLocation", "txtLTDays"},      {"frmOptions", "txtNumofMonth"},
        {"frmOptions", "txtForOrderRounding"},
    };
    for (const auto &c : cases) {
        const std::string where = std::string(c.window) + '.' + c.box;
        QWidget *w = WindowRegistry::instance(QLatin1String(c.window));
        ASSERT_TRUE(w) << where;
        auto *box = w->findChild<QLineEdit *>(QLatin1String(c.box));
        ASSERT_TRUE(box) << where;
        EXPECT_TRUE(EntryKeys::isNumeric(box)) << where;
    }
}

// Text typed into any multi-line box stays in the order it was typed; a box with a limit stops
// taking characters at it, with the typing before the limit kept.
TEST_P(EntryNumbers, MultiLineBoxesKeepTypedTextInOrderUpToTheirLimit)
{
    QString typed;
    for (int i = 0; typed.size() < 300; ++i)
        typed += QString::number(i % 10) + QChar(u'A' + i % 26);
    typed.truncate(300);
    // The count's justification, which the credit memo shares, the return's remarks and the
    // order's footer.
    const QMap<QString, int> limits{{u"frmadjustcount.txtremarks"_s, 255},
                                    {u"frmadjustcreditmemo.txtremarks"_s, 255},
                                    {u"frmreturntosupplier.txtremarks"_s, 255},
                                    {u"frmpodetails.txtfooter"_s, 254}};
    int limited = 0;
    for (const QString &name : WindowRegistry::names()) {
        QWidget *w = WindowRegistry::instance(name);
        ASSERT_TRUE(w) << name.toStdString();
        for (QPlainTextEdit *box : w->findChildren<QPlainTextEdit *>()) {
            const QString where = name + u'.' + box->objectName();
            for (QWidget *p = box; p && p != w; p = p->parentWidget())
                p->setEnabled(true);
            box->setReadOnly(false);
            box->clear();
            RecordedMessages messages;
            QTest::keyClicks(box, typed.toLower());
            const QString text = box->toPlainText();
            // Typed letters may become upper case; nothing else changes.
            const int limit = limits.value(where.toLower(), -1);
            if (limit >= 0) {
                ++limited;
                EXPECT_EQ(text.toUpper(), typed.left(limit).toUpper()) << where.toStdString();
                // A longer text given to the box keeps its start.
                box->setPlainText(typed);
                EXPECT_EQ(box->toPlainText(), typed.left(limit)) << where.toStdString();
            } else {
                EXPECT_EQ(text.toUpper(), typed.toUpper()) << where.toStdString();
            }
        }
    }
    EXPECT_EQ(limited, limits.size());
}

INSTANTIATE_TEST_SUITE_P(Locales, EntryNumbers, ::testing::Values("C", "de_DE"));

} // namespace
