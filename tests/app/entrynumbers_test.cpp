#include "app/programsetup.h"
#include "core/gridprocedures.h"
#include "core/hospital.h"
#include "orderlines/frmgraphcons.h"
#include "orderlines/frmlistriv.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/ctlgrid.h"
#include "platform/controls/gridentry.h"
#include "platform/controls/lockedbox.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/windowregistry.h"
#include "pricing/frmsocializepricerange.h"
#include "pricing/frmsocializesellingprices.h"
#include "purchasing/frmpodetails.h"
#include "purchasing/poentry.h"
#include "requisitions/frmrivdetails.h"
#include "requisitions/requisition.h"
#include "support/corefixtures.h"
#include "support/localewindows.h"
#include "support/recordedmessages.h"
#include "support/storedrows.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QSignalBlocker>
#include <QTest>
#include <cmath>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// The program's windows under the C locale (decimal point) and under German (Germany), whose
// decimal separator is the comma and whose grouping mark is the point.
class EntryNumbers : public LocaleWindows<CoreDataTest>
{
protected:
    static QString point() { return QLocale().decimalPoint(); }
    // The decimal mark this workstation does not use.
    static QString otherMark() { return point() == u"."_s ? u","_s : u"."_s; }

    // Types into the box as a user would and returns the messages shown. The box's signals are
    // held: its window, never opened here, has no document for its handlers to work on.
    static std::string type(QLineEdit *box, const QString &keys, Qt::KeyboardModifiers mods = {})
    {
        const QSignalBlocker quiet(box);
        return typeKeys(box, keys, mods);
    }
    // As type, the widget's signals let through.
    static std::string typeKeys(QWidget *box, const QString &keys, Qt::KeyboardModifiers mods = {})
    {
        RecordedMessages messages;
        for (const QChar c : keys)
            QTest::keyClick(box, c.toLatin1(), mods);
        QStringList texts;
        for (const MessageRequest &m : messages.shown())
            texts << m.text;
        return texts.join(u'|').toStdString();
    }
    // The case table of figures typed and pasted: the workstation's decimal separator and the
    // other mark, a grouping mark, a minus (hyphen and typographic), letters, and a figure far
    // beyond anything a box holds.
    static QStringList figureCases()
    {
        return {u"1,5"_s,     u"12,5"_s,  u"7.5"_s,
                u"1.234,5"_s, u"1.234"_s, u"-3"_s,
                u"\u22123"_s, u"12abc"_s, u"12345678901234567890"_s};
    }
    // The key of a character as the keyboard sends it; a character no key names (the
    // typographic minus) comes by its text alone.
    static void sendKey(QWidget *target, QChar c, Qt::KeyboardModifiers mods = {})
    {
        int key = Qt::Key_unknown;
        if (c.isDigit())
            key = Qt::Key_0 + c.digitValue();
        else if (c == u'.')
            key = Qt::Key_Period;
        else if (c == u',')
            key = Qt::Key_Comma;
        else if (c == u'-')
            key = Qt::Key_Minus;
        else if (c.unicode() < 128 && c.isLetter())
            key = Qt::Key_A + (c.toUpper().unicode() - u'A');
        QKeyEvent press(QEvent::KeyPress, key, mods, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, QString(c));
        QApplication::sendEvent(target, &release);
    }
    // A figure as this workstation writes it for entry: its decimal separator, no grouping.
    static std::optional<double> workstationFigure(const QString &text)
    {
        QLocale here;
        here.setNumberOptions(QLocale::RejectGroupSeparator);
        bool ok = false;
        const double v = here.toDouble(text, &ok);
        return ok ? std::optional<double>(v) : std::nullopt;
    }
    // Types the case into the box a key at a time, as a user would, stopping at the first key
    // refused with a message; then pastes it whole into the emptied box. `clear` empties the
    // box; `number` reads the figure it holds. Returns what is wrong, empty when nothing is:
    // a key refused must leave the box as it was and say why (a letter aside, which no figure
    // box takes); a paste goes in whole or not at all; what the box takes reads in the
    // workstation's form, within the box's places and maximum, as the figure it holds.
    static QString figureFault(QLineEdit *box, QWidget *target, const QString &keys,
                               const std::function<void()> &clear,
                               const std::function<double()> &number)
    {
        const int places = EntryKeys::places(box);
        const double maximum = EntryKeys::maximum(box);
        const auto wrongFigure = [&](const QString &taken) -> QString {
            if (taken.isEmpty())
                return {};
            const std::optional<double> v = workstationFigure(taken);
            if (!v)
                return u"holds \"%1\", no figure in the workstation's form"_s.arg(taken);
            if (std::fabs(*v) > maximum)
                return u"holds %1, above its maximum %2"_s.arg(taken).arg(maximum, 0, 'f', 0);
            const qsizetype at = taken.indexOf(QLocale().decimalPoint());
            if (at >= 0 && taken.size() - at - 1 > places)
                return u"holds %1, beyond its %2 places"_s.arg(taken).arg(places);
            if (number() != *v)
                return u"shows %1 but holds %2"_s.arg(taken).arg(number(), 0, 'g', 17);
            return {};
        };
        clear();
        {
            RecordedMessages messages;
            QString taken;
            for (const QChar c : keys) {
                const QString before = box->text();
                sendKey(target, c);
                if (!messages.shown().isEmpty()) {
                    if (box->text() != before)
                        return u"typed: took \"%1\" with the message \"%2\""_s.arg(c).arg(
                            messages.shown().first().text);
                    break;
                }
                if (box->text() == before && !c.isLetter())
                    return u"typed: dropped \"%1\" without a word"_s.arg(c);
            }
            if (const QString wrong = wrongFigure(box->text()); !wrong.isEmpty())
                return u"typed: "_s + wrong;
        }
        clear();
        QGuiApplication::clipboard()->setText(keys);
        RecordedMessages messages;
        sendKey(target, u'v', Qt::ControlModifier);
        if (!messages.shown().isEmpty())
            return box->text().isEmpty()
                       ? QString()
                       : u"pasted: refused, yet the box holds \"%1\""_s.arg(box->text());
        if (box->text() != keys)
            return u"pasted: took part of it, \"%1\""_s.arg(box->text());
        if (const QString wrong = wrongFigure(box->text()); !wrong.isEmpty())
            return u"pasted: "_s + wrong;
        return {};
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

// After a key refused with a message a number box keeps what was typed: the message's closing
// gives the box the focus back (as the window becoming active again), and the next key goes on
// after what was typed, not over it ("7", a refused mark, "5" holds 75).
TEST_P(EntryNumbers, NumberBoxesKeepWhatWasTypedAfterARefusedKey)
{
    QStringList faults;
    int boxes = 0;
    for (const QString &name : WindowRegistry::names()) {
        QWidget *w = WindowRegistry::instance(name);
        ASSERT_TRUE(w) << name.toStdString();
        for (QLineEdit *box : w->findChildren<QLineEdit *>()) {
            bool whole = false;
            if (!EntryKeys::isNumeric(box, &whole))
                continue;
            makeTypeable(box, w);
            type(box, u"7"_s);
            if (type(box, whole ? point() : otherMark()).empty())
                continue;
            ++boxes;
            QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(box, &back);
            QCoreApplication::processEvents();
            type(box, u"5"_s);
            if (box->text() != u"75"_s)
                faults << u"%1.%2 holds \"%3\""_s.arg(name, box->objectName(), box->text());
        }
    }
    EXPECT_EQ(faults.join(u'\n').toStdString(), std::string());
    EXPECT_GT(boxes, 20);
}

// A key refused in a number box says which box it is about: the message is titled with the
// box's caption as the window shows it beside the box.
TEST_P(EntryNumbers, RefusalsNameTheirBox)
{
    const struct {
        const char *window, *box, *caption;
    } cases[] = {
        {"frmAdjustCount", "txtManualCount", "Manual Count"},
        {"frmBuildProductDept", "txtMaximumStockLevel", "Maximum Stock Level"},
        {"frmBuildProductDept", "txtMarkupIn", "Inpatient Markup (%)"},
        {"frmReturnToSupplier", "txtDiscount", "Discount(%)"},
        {"frmPurchaseRecording", "txtDiscount", "Discount %"},
    };
    for (const auto &c : cases) {
        const std::string where = std::string(c.window) + '.' + c.box;
        QWidget *w = WindowRegistry::instance(QLatin1String(c.window));
        ASSERT_TRUE(w) << where;
        auto *box = w->findChild<QLineEdit *>(QLatin1String(c.box));
        ASSERT_TRUE(box) << where;
        makeTypeable(box, w);
        RecordedMessages messages;
        {
            const QSignalBlocker quiet(box);
            QTest::keyClick(box, '-');
        }
        ASSERT_EQ(messages.shown().size(), 1) << where;
        EXPECT_EQ(messages.shown().first().text, u"Please enter a number that is not negative."_s)
            << where;
        EXPECT_EQ(messages.shown().first().title, QLatin1String(c.caption)) << where;
    }
}

// A box no one can type into looks locked in every registered window, not white like a box one
// types into; unlocked again, it looks typable.
TEST_P(EntryNumbers, ReadOnlyBoxesLookLocked)
{
    QStringList white;
    int locked = 0;
    for (const QString &name : WindowRegistry::names()) {
        QWidget *w = WindowRegistry::instance(name);
        ASSERT_TRUE(w) << name.toStdString();
        for (QLineEdit *box : w->findChildren<QLineEdit *>()) {
            QWidget *owner = box->parentWidget();
            if (!box->isReadOnly() || qobject_cast<QAbstractSpinBox *>(owner) ||
                qobject_cast<QComboBox *>(owner))
                continue;
            ++locked;
            if (!LockedBox::looksLocked(box))
                white << name + u'.' + box->objectName();
        }
    }
    EXPECT_EQ(white.join(u'\n').toStdString(), std::string());
    EXPECT_GT(locked, 100);
    QLineEdit box;
    box.setReadOnly(true);
    EXPECT_TRUE(LockedBox::looksLocked(&box));
    box.setReadOnly(false);
    EXPECT_EQ(box.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
}

// A rate box (a line's discount or VAT in per cent) takes up to 100 and refuses, with a message,
// the key that would take it beyond: a discount of 1,234,567,890 % is never typed.
TEST_P(EntryNumbers, RateBoxesStayWithinTheWhole)
{
    const struct {
        const char *window, *box;
    } rates[] = {{"frmReturnToSupplier", "txtDiscount"},
                 {"frmReturnToSupplier", "txtVAT"},
                 {"frmPurchaseRecording", "txtDiscount"},
                 {"frmPurchaseRecording", "txtVAT"}};
    const std::string tooLarge = "The number is too large: it can be at most 100.";
    for (const auto &r : rates) {
        const std::string where = std::string(r.window) + '.' + r.box;
        QWidget *w = WindowRegistry::instance(QLatin1String(r.window));
        ASSERT_TRUE(w) << where;
        auto *box = w->findChild<QLineEdit *>(QLatin1String(r.box));
        ASSERT_TRUE(box) << where;
        makeTypeable(box, w);
        EXPECT_EQ(type(box, u"100"_s), std::string()) << where;
        EXPECT_EQ(box->text(), u"100"_s) << where;
        makeTypeable(box, w);
        EXPECT_EQ(type(box, u"1234567890"_s), tooLarge + '|' + tooLarge + '|' + tooLarge + '|' +
                                                  tooLarge + '|' + tooLarge + '|' + tooLarge + '|' +
                                                  tooLarge + '|' + tooLarge)
            << where;
        EXPECT_EQ(box->text(), u"12"_s) << where;
        makeTypeable(box, w);
        EXPECT_EQ(type(box, u"99"_s + point() + u"5"_s), std::string()) << where;
        EXPECT_DOUBLE_EQ(BoxValue::number(box), 99.5) << where;
    }
}

// The number columns of the entry grids, set up as each window sets them up for entry (the
// requisition's quantity and packing are decimal for one client, whole for the others): each
// takes 12.5 as this workstation writes it and holds the number 12.5, or, whole-number column,
// refuses the decimal mark with the boxes' message and keeps 12; the other decimal mark, which
// would scale the figure if it were dropped, is refused with the boxes' message.
TEST_P(EntryNumbers, EveryEntryGridsNumberColumnTakesTheWorkstationsDecimalSeparator)
{
    const QString wrongMark = u"Please use \"%1\" as the decimal separator."_s.arg(point());
    const QString wholeOnly = u"Please enter a whole number."_s;
    const QString client = hospital().ClientName;
    struct Setup {
        const char *window;
        const char *client;
        std::function<void(QWidget *)> prepare;
    };
    const QList<Setup> setups{
        {"frmPODetails", "",
         [](QWidget *w) {
             qobject_cast<frmPODetails *>(w)->initializeGrid();
             qobject_cast<frmPODetails *>(w)->InitializeFreeGoodsGrid();
         }},
        {"frmRIVDetails", "",
         [](QWidget *w) { qobject_cast<frmRIVDetails *>(w)->initializeGrid(); }},
        {"frmRIVDetails", "TQZVW",
         [](QWidget *w) { qobject_cast<frmRIVDetails *>(w)->initializeGrid(); }},
        {"frmListRIV", "", [](QWidget *w) { qobject_cast<frmListRIV *>(w)->InitializeDetails(); }},
        {"frmGraphCons", "",
         [](QWidget *w) { qobject_cast<frmGraphCons *>(w)->InitializeFreeGoods(); }},
        {"frmRREntry", "", [](QWidget *) {}},
    };
    // Window, client, grid, column, whole numbers only.
    const struct {
        const char *window, *client, *grid;
        int col;
        bool whole;
    } columns[] = {
        {"frmPODetails", "", "geList", POColumn::Units, false},
        {"frmPODetails", "", "geList", POColumn::Cost, false},
        {"frmPODetails", "", "geList", POColumn::Discount, false},
        {"frmPODetails", "", "geList", POColumn::AddDiscount, false},
        {"frmPODetails", "", "geFree", FreeColumn::Quantity, false},
        {"frmPODetails", "", "geFree", FreeColumn::UnitCost, false},
        {"frmRIVDetails", "", "geList", RIVCol::Packing, true},
        {"frmRIVDetails", "", "geList", RIVCol::Quantity, true},
        {"frmRIVDetails", "TQZVW", "geList", RIVCol::Packing, false},
        {"frmRIVDetails", "TQZVW", "geList", RIVCol::Quantity, false},
        {"frmListRIV", "", "flexMSHDetails", PickCol::ForOrder, true},
        {"frmListRIV", "", "flexMSHDetails", PickCol::Packing, true},
        {"frmListRIV", "", "flexMSHDetails", PickCol::Percent, false},
        {"frmGraphCons", "", "geFree", 2, false},
        {"frmRREntry", "", "GridEntry1", 2, false},
        {"frmRREntry", "", "GridEntry1", 3, false},
        {"frmRREntry", "", "GridEntry1", 4, false},
        {"frmRREntry", "", "GridEntry1", 6, true},
        {"frmRREntry", "", "GridEntry1", 7, false},
    };
    const auto key = [](const char *window, const char *client, const QString &grid, int col) {
        return u"%1.%2.%3.%4"_s.arg(QLatin1String(window), QLatin1String(client), grid).arg(col);
    };
    QMap<QString, bool> expected;
    for (const auto &c : columns)
        expected.insert(key(c.window, c.client, QLatin1String(c.grid), c.col), c.whole);
    QMap<QString, bool> found;
    for (const Setup &setup : setups) {
        QWidget *w = WindowRegistry::instance(QLatin1String(setup.window));
        ASSERT_TRUE(w) << setup.window;
        hospital().ClientName = QLatin1String(setup.client);
        setup.prepare(w);
        hospital().ClientName = client;
        for (GridEntry *g : w->findChildren<GridEntry *>()) {
            // The window has no document for its handlers to work on.
            const QSignalBlocker quiet(g);
            for (int col = 0; col < g->Cols(); ++col) {
                const int kind = g->ColumnInput(col);
                if (kind == GridEntry::InputText)
                    continue;
                const QString where = key(setup.window, setup.client, g->objectName(), col);
                const bool whole = kind == GridEntry::InputWhole;
                found.insert(where, whole);
                // The cell shown, editable and empty, as the window makes it for entry.
                for (QWidget *p = g; p && p != w; p = p->parentWidget())
                    p->setEnabled(true);
                g->SetColumnLock(col, false);
                if (g->ColWidth(col) == 0)
                    g->setColWidth(col, 1000);
                g->setRows(std::max(g->Rows(), 2));
                g->setRow(1);
                g->setCol(col);
                g->setTextMatrix(1, col, QString());
                ASSERT_EQ(g->Col(), col) << where.toStdString();
                EXPECT_EQ(typeKeys(g->editor, u"ab12"_s), std::string()) << where.toStdString();
                EXPECT_EQ(g->TextMatrix(1, col), u"12"_s) << where.toStdString();
                // The case table, typed and pasted into the emptied cell.
                const auto clear = [g, col] {
                    g->setTextMatrix(1, col, QString());
                    g->setEditText(QString());
                };
                for (const QString &keys : figureCases()) {
                    const QString fault = figureFault(g->editor, g->editor, keys, clear, [g, col] {
                        return CellValue::number(*g->grid, 1, col);
                    });
                    EXPECT_EQ(fault.toStdString(), std::string())
                        << where.toStdString() << " \"" << keys.toStdString() << '"';
                }
                clear();
                EXPECT_EQ(typeKeys(g->editor, u"ab12"_s), std::string()) << where.toStdString();
                if (whole) {
                    EXPECT_EQ(typeKeys(g->editor, point()), wholeOnly.toStdString())
                        << where.toStdString();
                    EXPECT_EQ(g->TextMatrix(1, col), u"12"_s) << where.toStdString();
                    EXPECT_EQ(dataNumber(*g, 1, col), 12) << where.toStdString();
                    continue;
                }
                EXPECT_EQ(typeKeys(g->editor, otherMark()), wrongMark.toStdString())
                    << where.toStdString();
                EXPECT_EQ(typeKeys(g->editor, point() + u"5"_s), std::string())
                    << where.toStdString();
                EXPECT_EQ(g->TextMatrix(1, col), u"12"_s + point() + u"5"_s) << where.toStdString();
                EXPECT_DOUBLE_EQ(dataNumber(*g, 1, col), 12.5) << where.toStdString();
                EXPECT_DOUBLE_EQ(CellValue::number(*g->grid, 1, col), 12.5) << where.toStdString();
            }
        }
    }
    const auto listed = [](const QMap<QString, bool> &columns) {
        QStringList out;
        for (auto it = columns.begin(); it != columns.end(); ++it)
            out << it.key() + (it.value() ? u" whole"_s : u" decimal"_s);
        return out.join(u", "_s).toStdString();
    };
    EXPECT_EQ(listed(found), listed(expected));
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

// Boxes that stored another figure than the one typed: a minus taken into a fixed price, a
// point read as grouping or as the decimal separator by turns, a pasted figure no column holds,
// a key typed after an amount's cents. Each is refused with a message and the box keeps what it
// held; the workstation's own figure goes in.
TEST_P(EntryNumbers, FigureBoxesRefuseWhatWouldStoreAnotherFigure)
{
    const QString p = point();
    const QString twenty = u"12345678901234567890"_s;
    const struct {
        const char *window, *box;
        QString held, typed;
        bool paste;
        QString kept; // what the box holds afterwards; `held` when refused
    } cases[] = {
        {"frmBuildProduct", "txtFixedCharge", {}, u"-3"_s, false, {}},
        {"frmBuildProduct", "txtFixedCharge", {}, u"-3"_s, true, {}},
        {"frmBuildProduct", "txtFixedPrice", {}, u"\u22123"_s, true, {}},
        {"frmBuildProduct",
         "txtFixedCharge",
         {},
         u"3"_s + p + u"25"_s,
         false,
         u"3"_s + p + u"25"_s},
        {"frmBuildProductSupplierOnly",
         "txtListCost",
         {},
         u"1"_s + otherMark() + u"250"_s,
         true,
         {}},
        {"frmBuildProductSupplierOnly",
         "txtListCost",
         {},
         u"1"_s + p + u"25"_s,
         true,
         u"1"_s + p + u"25"_s},
        {"frmBuildProductSupplierOnly", "txtPacking", {}, u"1"_s + otherMark() + u"5"_s, true, {}},
        {"frmBuildPriceRange", "txtMax", {}, twenty, true, {}},
        {"frmPurchaseRecording", "txtWithdraw", {}, twenty, true, {}},
        {"frmPurchaseRecording", "txtWithdraw", u"9999999999"_s, u"9"_s, false, u"9999999999"_s},
        {"frmReqPaymentDetails", "txtAmountDue", u"45"_s + p + u"00"_s, u"45"_s, false,
         u"45"_s + p + u"00"_s},
        {"frmReqPaymentDetails", "txtAmountDue", u"45"_s + p + u"0"_s, u"5"_s, false,
         u"45"_s + p + u"05"_s},
    };
    for (const auto &c : cases) {
        const std::string where = std::string(c.window) + '.' + c.box + " \"" +
                                  c.typed.toStdString() + (c.paste ? "\" pasted" : "\" typed");
        QWidget *w = WindowRegistry::instance(QLatin1String(c.window));
        ASSERT_TRUE(w) << where;
        auto *box = w->findChild<QLineEdit *>(QLatin1String(c.box));
        ASSERT_TRUE(box) << where;
        makeTypeable(box, w);
        const QSignalBlocker quiet(box);
        box->setText(c.held);
        box->end(false);
        RecordedMessages messages;
        if (c.paste) {
            QGuiApplication::clipboard()->setText(c.typed);
            sendKey(box, u'v', Qt::ControlModifier);
        } else {
            // A user told why a key was refused types no further.
            for (const QChar ch : c.typed) {
                sendKey(box, ch);
                if (!messages.shown().isEmpty())
                    break;
            }
        }
        const bool refused = c.kept == c.held;
        EXPECT_EQ(messages.shown().size(), refused ? 1 : 0) << where;
        EXPECT_EQ(box->text(), c.kept) << where;
        if (!refused) {
            EXPECT_EQ(BoxValue::number(box), *workstationFigure(c.kept)) << where;
        }
    }
}

// Every box of every registered window declares what it holds, and every figure box takes the
// case table typed or pasted only as this workstation writes figures: a key or a paste that
// would make another figure is refused whole with a message.
TEST_P(EntryNumbers, EveryBoxDeclaresWhatItHoldsAndFigureBoxesTakeOnlyFigures)
{
    QStringList undeclared;
    QStringList faults;
    int figureBoxes = 0;
    for (const QString &name : WindowRegistry::names()) {
        QWidget *w = WindowRegistry::instance(name);
        ASSERT_TRUE(w) << name.toStdString();
        for (QLineEdit *box : w->findChildren<QLineEdit *>()) {
            const QString where =
                name + u'.' +
                (box->objectName().isEmpty() ? box->parentWidget()->objectName() + u"/(unnamed)"_s
                                             : box->objectName());
            const EntryKeys::Holds holds = EntryKeys::holds(box);
            if (holds == EntryKeys::Holds::Nothing) {
                undeclared << where;
                continue;
            }
            // Grid editors are judged with their columns, spin boxes by their own validators.
            QWidget *owner = box->parentWidget();
            if (qobject_cast<GridEntry *>(owner) || qobject_cast<ctlGrid *>(owner) ||
                qobject_cast<QAbstractSpinBox *>(owner))
                continue;
            if (holds != EntryKeys::Holds::Figure && holds != EntryKeys::Holds::WholeNumber)
                continue;
            ++figureBoxes;
            makeTypeable(box, w);
            const QSignalBlocker quiet(box);
            for (const QString &keys : figureCases()) {
                const QString fault = figureFault(
                    box, box, keys, [box] { box->clear(); },
                    [box] { return BoxValue::number(box); });
                if (!fault.isEmpty())
                    faults << where + u" \""_s + keys + u"\" "_s + fault;
            }
        }
    }
    EXPECT_EQ(undeclared.join(u'\n').toStdString(), std::string()) << "boxes that declare nothing";
    EXPECT_EQ(faults.join(u'\n').toStdString(), std::string());
    EXPECT_GT(figureBoxes, 30);
}

// What a window reads of a figure box is the figure the box took: its value (BoxValue::number),
// or its text read in the workstation's form. A figure box's text read with Val or as a C-form
// number turns "2,5" into 2 under German, so no window's source reads one of the registered
// windows' figure boxes so.
TEST_P(EntryNumbers, NoWindowReadsAFigureBoxsTextAnotherWayThanTheBoxTakesIt)
{
    QSet<QString> figureBoxes;
    for (const QString &name : WindowRegistry::names()) {
        QWidget *w = WindowRegistry::instance(name);
        ASSERT_TRUE(w) << name.toStdString();
        for (QLineEdit *box : w->findChildren<QLineEdit *>()) {
            const EntryKeys::Holds holds = EntryKeys::holds(box);
            if (!box->objectName().isEmpty() &&
                (holds == EntryKeys::Holds::Figure || holds == EntryKeys::Holds::WholeNumber))
                figureBoxes.insert(box->objectName());
        }
    }
    ASSERT_GT(figureBoxes.size(), 30);
    // Val(box->text()), box->text().toDouble() and the like, trimmed or not.
    const QRegularExpression read(
        uR"(\bVal\(\s*(\w+)->text\(\)|(\w+)->text\(\)(?:\.trimmed\(\))?\.to(?:Double|Float|Int|LongLong)\()"_s);
    QStringList faults;
    QDirIterator files(u"" ZEV_SOURCE_DIR "/src"_s, {u"*.cpp"_s}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (int n = 0; n < lines.size(); ++n)
            for (auto it = read.globalMatch(lines[n]); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                const QString box = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
                if (figureBoxes.contains(box))
                    faults << u"%1:%2 %3"_s.arg(path.mid(path.indexOf(u"/src/"_s) + 1))
                                  .arg(n + 1)
                                  .arg(box);
            }
    }
    EXPECT_EQ(faults.join(u'\n').toStdString(), std::string());
}

// The number columns of the editable grids whose cells the windows write in the workstation's
// form take the case table as the figure boxes do.
TEST_P(EntryNumbers, EditableGridsNumberColumnsTakeOnlyFigures)
{
    const struct {
        const char *window;
        std::function<void(QWidget *)> prepare;
    } setups[] = {
        {"frmSocializeSellingPrices",
         [](QWidget *w) { qobject_cast<frmSocializeSellingPrices *>(w)->InitGrdRates(true); }},
        {"frmSocializePriceRange",
         [](QWidget *w) { qobject_cast<frmSocializePriceRange *>(w)->InitGrdRoomRates(); }},
    };
    QStringList faults;
    int columns = 0;
    for (const auto &setup : setups) {
        QWidget *w = WindowRegistry::instance(QLatin1String(setup.window));
        ASSERT_TRUE(w) << setup.window;
        setup.prepare(w);
        for (ctlGrid *g : w->findChildren<ctlGrid *>()) {
            // The window has no document for its handlers to work on.
            const QSignalBlocker quiet(g);
            for (QWidget *p = g; p && p != w; p = p->parentWidget())
                p->setEnabled(true);
            for (int col = 1; col < g->Cols(); ++col) {
                g->setRows(std::max(g->Rows(), 2));
                g->setRow(1);
                g->setCol(col);
                g->ShowEntry();
                if (!g->txtEntry->isVisibleTo(g))
                    continue; // a locked column
                const EntryKeys::Holds holds = EntryKeys::holds(g->txtEntry);
                if (holds != EntryKeys::Holds::Figure)
                    continue;
                ++columns;
                const QString where = u"%1.%2 column %3"_s.arg(QLatin1String(setup.window))
                                          .arg(g->objectName())
                                          .arg(col);
                for (const QString &keys : figureCases()) {
                    const QString fault = figureFault(
                        g->txtEntry, g->txtEntry, keys, [g] { g->txtEntry->clear(); },
                        [g] { return workstationFigure(g->TextEntry()).value_or(0); });
                    if (!fault.isEmpty())
                        faults << where + u" \""_s + keys + u"\" "_s + fault;
                }
            }
        }
    }
    EXPECT_EQ(faults.join(u'\n').toStdString(), std::string());
    EXPECT_EQ(columns, 4);
}

// The boxes whose letters become capitals as typed make one capital of each letter, ß staying
// one letter, and leave the cursor after the letter typed, wherever it was typed.
TEST_P(EntryNumbers, CapitalBoxesTypeOneLetterForOne)
{
    const struct {
        const char *window, *box;
    } cases[] = {
        {"frmBuildProduct", "txtSearch"},     {"frmAuditTrail", "txtSearch"},
        {"frmBuildProductDept", "txtSearch"}, {"frmBuildProductDept", "txtGLCode"},
        {"frmRouteSetup", "txtRoute"},        {"frmDateRangePLXRZW", "txtSupplierCode"},
        {"frmDateRange", "txtSupplierCode"},  {"frmInvQuery", "txtSearch"},
        {"frmPrintMRIS", "txtDocNum"},        {"frmPRQuery", "txtSearch"},
        {"frmGLCode", "txtSearch"},
    };
    QStringList faults;
    for (const auto &c : cases) {
        const QString where = QLatin1String(c.window) + u'.' + QLatin1String(c.box);
        QWidget *w = WindowRegistry::instance(QLatin1String(c.window));
        ASSERT_TRUE(w) << where.toStdString();
        auto *box = w->findChild<QLineEdit *>(QLatin1String(c.box));
        if (!box) {
            faults << where + u": no such box"_s;
            continue;
        }
        makeTypeable(box, w);
        RecordedMessages quiet;
        QTest::keyClicks(box, u"aßb"_s);
        const QString typed = u"%1 %2"_s.arg(box->text()).arg(box->cursorPosition());
        box->setCursorPosition(1);
        QTest::keyClicks(box, u"ß"_s);
        const QString inserted = u"%1 %2"_s.arg(box->text()).arg(box->cursorPosition());
        if (typed != u"AßB 3"_s || inserted != u"AßßB 2"_s)
            faults << where + u": \""_s + typed + u"\" then \""_s + inserted + u'"';
    }
    EXPECT_EQ(faults.join(u'\n').toStdString(), std::string());
}

INSTANTIATE_TEST_SUITE_P(Locales, EntryNumbers, ::testing::Values("C", "de_DE"));

} // namespace
