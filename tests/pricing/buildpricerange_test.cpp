/*
 * Drives the price range form through its click handlers against a test database, then reads the
 * pharmacy table back to see what was stored. Each test starts from the same seeded ranges with
 * the form already loaded for pharmacy. Saves made through the form go through one helper that
 * scripts the expected message, fills in the bounds and clicks. Bounds count as inclusive, so
 * ranges that only touch at an end still clash. The later tests bring in a second connection to
 * check stale edits and simultaneous adds.
 */
#include "core/session.h"
#include "platform/controls/flexgrid.h"
#include "platform/db/connection.h"
#include "platform/forms/messageservice.h"
#include "pricing/frmbuildpricerange.h"
#include "pricing/pricetables.h"
#include "support/corefixtures.h"
#include "support/scriptedmessages.h"
#include "support/secondsession.h"

#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

const QString exists =
    QStringLiteral("Price range already exists! Please change Min and Max value. ");
const QString upsideDown = QStringLiteral("Min must not be greater than Max! ");
const QString done = QStringLiteral("DONE.");

// Pharmacy ranges 0 to 100 and 200 to 300; central supply one wide range over both.
class BuildPriceRangeTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        // The tables are emptied and refilled before Form_Load, so the grid already lists the
        // seeded ranges when a test begins.
        clear({"tbInvPriceRangeRate", "tbInvPriceRangeRatePH", "tbinvPriceRange",
               "tbinvPriceRangePH"});
        addRange("tbinvPriceRangePH", 0, 100);
        addRange("tbinvPriceRangePH", 200, 300);
        addRange("tbinvPriceRange", 0, 1000);
        // The kind must be set before Form_Load, which picks the caption and the table to list
        // from it.
        w.PriceTableKind = 1;
        w.Form_Load();
    }
    void addRange(const char *table, double min, double max)
    {
        // A table name cannot be a bound parameter, so it is put into the text; the bounds are
        // bound.
        conn().execute(
            QStringLiteral("INSERT INTO %1 (Min, Max) VALUES (:a, :b)").arg(QLatin1String(table)),
            {{QStringLiteral("a"), min}, {QStringLiteral("b"), max}});
    }
    // The pharmacy ranges as "min-max", in order of Min.
    QStringList ranges()
    {
        QStringList out;
        Recordset rs =
            conn().query(QStringLiteral("SELECT Min, Max FROM tbinvPriceRangePH ORDER BY Min"));
        for (; !rs.isEOF(); rs.MoveNext())
            out << QString::number(rs.value(0).toDouble()) + u'-' +
                       QString::number(rs.value(1).toDouble());
        return out;
    }
    // Saves into whatever range the form has open, so the caller must first choose new or edit.
    // The message is scripted before the click, and none left pending proves that it was shown.
    void save(const QString &min, const QString &max, const QString &message)
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, message, QStringLiteral("Zevororoz"));
        w.txtMin->setText(min);
        w.txtMax->setText(max);
        w.cmdSave_Click();
        EXPECT_EQ(messages.pending(), 0);
    }
    frmBuildPriceRange w;
};

TEST_F(BuildPriceRangeTest, NewRangeIsRefusedWhenItSharesACostWithAnother)
{
    struct Case {
        const char *min, *max;
        // Held by reference so that the address still tells which constant a case uses; a copy
        // would make the comparison with done below fail for every case.
        const QString &message;
    };
    const Case cases[] = {
        {"100", "150", exists},     // its minimum on another's maximum
        {"150", "200", exists},     // its maximum on another's minimum
        {"150", "350", exists},     // encloses 200 to 300
        {"", "", exists},           // 0 to 0, inside the first range
        {"150", "120", upsideDown}, // holds no cost
        {"100.01", "199.99", done}, // fills the gap
        {"400", "500", done},       // the central-supply range over it is another set
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.min) + " to " + c.max);
        w.cmdOptions_Click(0);
        EXPECT_EQ(w.txtID->text(), u"NEW");
        const QString min = QLatin1String(c.min), max = QLatin1String(c.max);
        const bool accepted = &c.message == &done;
        save(min, max, c.message);
        // Formatted the same way as ranges() does, so the texts can be compared. Empty text
        // converts to 0, which makes that case "0-0".
        const QString added =
            QString::number(min.toDouble()) + u'-' + QString::number(max.toDouble());
        EXPECT_EQ(ranges().size(), accepted ? 3 : 2);
        EXPECT_EQ(ranges().contains(added), accepted);
        // An accepted save returns to the list tab; a refused one stays on the entry tab.
        EXPECT_EQ(w.tabRange->currentIndex(), accepted ? 0 : 1);
        // Puts the two seeded ranges back, otherwise 100.01 to 199.99 would remain and the 400 to
        // 500 case would count four ranges, not three.
        if (accepted) {
            clear({"tbinvPriceRangePH"});
            addRange("tbinvPriceRangePH", 0, 100);
            addRange("tbinvPriceRangePH", 200, 300);
        }
    }
}

TEST_F(BuildPriceRangeTest, EditMovesTheChosenRangeAndLeavesItOutOfTheTest)
{
    FlexGrid &g = *w.grdListing;
    // One heading row and the two pharmacy ranges.
    ASSERT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(1, 1), u"0.00");
    EXPECT_EQ(g.TextMatrix(2, 2), u"300.00");
    g.setRow(1);
    w.grdListing_DblClick();
    EXPECT_EQ(w.tabRange->currentIndex(), 1);
    EXPECT_NE(w.txtID->text(), u"NEW");
    EXPECT_EQ(w.txtMax->text(), u"100.00");

    // Passes only if the range's own stored row is left out of the overlap test, since 0 to 100
    // would otherwise clash with itself.
    save(u"0.00"_qs, u"100.00"_qs, done); // unchanged bounds
    w.cmdOptions_Click(1);
    save(u"0"_qs, u"250"_qs, exists); // into the next range
    save(u"0"_qs, u"350"_qs, exists); // over the next range
    // Saved without reopening, so the two refusals before it must have left the range open for
    // editing.
    save(u"50"_qs, u"150"_qs, done);
    EXPECT_EQ(ranges(), (QStringList{u"50-150"_qs, u"200-300"_qs}));
    QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.grab().save(QStringLiteral(ZEV_RENDERED_DIR "/frmBuildPriceRange.png"));
}

// Bounds another workstation moved after this one opened the range are not overwritten: the
// save is refused and theirs stand; opened again, the range saves.
TEST_F(BuildPriceRangeTest, SaveOfBoundsMovedAtAnotherWorkstationIsRefused)
{
    w.grdListing->setRow(1);
    w.cmdOptions_Click(1);
    const QString id = w.txtID->text();
    const std::unique_ptr<Connection> other = Connection::open(db.setting());
    // The new maximum of 150 stays clear of 200 to 300, as does the 120 tried next, so the refusal
    // can come only from the changed row and not from an overlap.
    other->execute(u"UPDATE tbinvPriceRangePH SET Max = 150, RowVersion = RowVersion + 1 "
                   "WHERE PriceID = :id"_s,
                   {{u"id"_s, id}});
    save(u"0"_s, u"120"_s,
         u"Price range "_s + id +
             u" was changed at another workstation since you opened it. Reopen it and enter "
             "your changes again."_s);
    EXPECT_EQ(ranges(), (QStringList{u"0-150"_s, u"200-300"_s}));

    w.cmdOptions_Click(2);
    w.grdListing->setRow(1);
    w.cmdOptions_Click(1);
    save(u"0"_s, u"120"_s, done);
    EXPECT_EQ(ranges(), (QStringList{u"0-120"_s, u"200-300"_s}));
}

// Two workstations adding overlapping ranges at the same moment: the second waits for the
// first and then finds its range in the way.
TEST_F(BuildPriceRangeTest, OverlappingRangesAddedAtOnceStoreOnlyTheFirst)
{
    // Starts true so that the final check fails if the second save never runs.
    bool second = true;
    {
        Transaction tx(conn());
        ASSERT_TRUE(savePriceRange(conn(), 1, 0, 400, 500, 0));
        // The second save runs on its own connection while 400 to 500 is still uncommitted; the
        // other callback commits it. The two ranges share 450 to 500, so the second must return
        // false.
        whileHeldElsewhere(
            db.setting(), [&](Connection &c) { second = savePriceRange(c, 1, 0, 450, 550, 0); },
            [&] { tx.commit(); });
    }
    EXPECT_FALSE(second);
    EXPECT_EQ(ranges(), (QStringList{u"0-100"_s, u"200-300"_s, u"400-500"_s}));
}

TEST_F(BuildPriceRangeTest, EditWithoutARangeDoesNothingAndCaptionNamesTheKind)
{
    EXPECT_EQ(w.windowTitle(), u"Build Price Ranges - Pharmacy");
    clear({"tbinvPriceRangePH"});
    w.cmdOptions_Click(2);
    w.cmdOptions_Click(1);
    EXPECT_EQ(w.tabRange->currentIndex(), 0);
    // The pharmacy table is empty by now, so the 1000.00 in the grid can come only from the
    // central supply range.
    w.PriceTableKind = 2;
    w.Form_Load();
    EXPECT_EQ(w.windowTitle(), u"Build Price Ranges - CSR");
    EXPECT_EQ(w.grdListing->TextMatrix(1, 2), u"1000.00");
}

} // namespace
