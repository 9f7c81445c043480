#include "app/programsetup.h"
#include "core/gridprocedures.h"
#include "core/hospital.h"
#include "orderlines/frmgraphcons.h"
#include "orderlines/frmlistriv.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/gridentry.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/windowregistry.h"
#include "purchasing/frmpodetails.h"
#include "purchasing/poentry.h"
#include "requisitions/frmrivdetails.h"
#include "requisitions/requisition.h"
#include "support/corefixtures.h"
#include "support/localewindows.h"
#include "support/recordedmessages.h"
#include "support/storedrows.h"

#include <QLineEdit>

#include <QLocale>
#include <QMap>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTest>
#include <functional>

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

INSTANTIATE_TEST_SUITE_P(Locales, EntryNumbers, ::testing::Values("C", "de_DE"));

} // namespace
