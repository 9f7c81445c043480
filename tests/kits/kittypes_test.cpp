/*
 * Checks how kit types are created, changed, listed and searched, first through clsKit and
 * listKitTypes() and then through the window that uses them. A kit type is a row in tbInvKit, and
 * its package item points to it by the KitID in tbInvMaster, so most tests look at both tables.
 * The fixture's helpers add kit rows directly, which lets a test choose codes, names and states
 * before the code under test runs. The last test goes the whole way in the window: refused saves,
 * the package search, the save, the list and the printed report.
 */
#include "kits/frmbuildkit.h"
#include "kits/kits.h"
#include "kits/kitsfixture.h"
#include "masterdata/items/clskit.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/messageservice.h"
#include "support/scriptedmessages.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace
{

class KitTypesTest : public KitsTest
{
protected:
    // The name is read as UTF-8, so accented letters arrive intact. An invalid QVariant for the
    // state stores NULL, which the list has to treat as active.
    void addKit(const char *code, const char *name, const QVariant &active = "A")
    {
        conn().execute(
            QStringLiteral("INSERT INTO tbInvKit (KitID, Kit, Active) VALUES (:c, :n, :a)"),
            {{"c", QLatin1String(code)}, {"n", QString::fromUtf8(name)}, {"a", active}});
    }
    // The code of the kit type the item is the package of, or an empty string where it has none.
    QString kitOf(const char *item)
    {
        return conn()
            .scalar(QStringLiteral("SELECT KitID FROM tbInvMaster WHERE ItemID = :i"),
                    {{"i", QLatin1String(item)}})
            .toString();
    }
    // Code "0" asks Update() for a new kit type. The object still says "0" afterwards, so the code
    // given out is read back from the package item's link; an empty result would mean that the
    // link was not written.
    QString create(const QString &name, const QString &item)
    {
        clsKit kit;
        kit.setActiveConnection(&conn());
        kit.Code = QStringLiteral("0");
        kit.Description = name;
        kit.Status = QStringLiteral("A");
        kit.PackageItemID = item;
        EXPECT_TRUE(kit.Update());
        EXPECT_EQ(kit.Code, u"0");
        return kitOf(item.toLatin1().constData());
    }
};

} // namespace

// A new kit type takes the highest whole-number code plus one, with no 16-bit limit, and its
// package item carries that code; both are written in one transaction.
TEST_F(KitTypesTest, NewKitTypeTakesTheNextCodeAndLinksItsPackageItem)
{
    // The third case goes past the largest signed 16-bit number, 32767. The last one shows that
    // codes count as numbers and that "X" is passed over: 9 gives 10.
    const struct {
        const char *name;
        QStringList codes;
        const char *expected;
    } cases[] = {
        {"empty table", {}, "1"},
        {"after 7", {"2", "7"}, "8"},
        {"past 32767", {"32767"}, "32768"},
        {"ten after nine", {"9", "X"}, "10"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the kit table is cleared. Item 901 still carries the code of the case before, and
        // the new creation has to write over it: after the first case it holds 1, after the second
        // 8.
        clear({"tbInvKit"});
        for (const QString &code : c.codes)
            addKit(code.toLatin1().constData(), "OLD");
        // The apostrophe in the name must reach the table unchanged, which the query below
        // confirms.
        EXPECT_EQ(create(QStringLiteral("O'BRIEN DELIVERY SET"), QStringLiteral("901")),
                  QLatin1String(c.expected));
        EXPECT_EQ(conn()
                      .scalar(QStringLiteral("SELECT Kit FROM tbInvKit WHERE KitID = :c"),
                              {{"c", QLatin1String(c.expected)}})
                      .toString(),
                  u"O'BRIEN DELIVERY SET");
    }
}

// Shows that the kit row and the link stand or fall together, by making the second of the two
// writes fail.
TEST_F(KitTypesTest, FailedCreationLeavesNeitherKitRowNorLink)
{
    addKit("4", "OLD");
    // The package item's table cannot be written: the link fails after the kit row went in.
    conn().execute(QStringLiteral("ALTER TABLE tbInvMaster RENAME TO tbInvMasterAway"));
    clsKit kit;
    kit.setActiveConnection(&conn());
    kit.Code = QStringLiteral("0");
    kit.Description = QStringLiteral("NEW SET");
    kit.Status = QStringLiteral("A");
    kit.PackageItemID = QStringLiteral("901");
    // An EXPECT and not an ASSERT: the test must go on to give the table its name back, as kitOf()
    // reads it below.
    EXPECT_THROW(kit.Update(), AppError);
    conn().execute(QStringLiteral("ALTER TABLE tbInvMasterAway RENAME TO tbInvMaster"));
    // The one row left is the old kit 4, so the insert made before the failure was rolled back.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvKit")).toInt(), 1);
    EXPECT_EQ(kitOf("901"), QString());
}

// A code other than "0" updates the row in place. The package item handed in, 902, is ignored on
// this road: the link stays with 901.
TEST_F(KitTypesTest, SavingAnExistingKitChangesNameAndStatusOnly)
{
    addKit("3", "SET");
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET KitID = '3' WHERE ItemID = '901'"));
    clsKit kit;
    kit.setActiveConnection(&conn());
    kit.Code = QStringLiteral("3");
    kit.Description = QStringLiteral("RENAMED");
    kit.Status = QStringLiteral("I");
    kit.PackageItemID = QStringLiteral("902");
    ASSERT_TRUE(kit.Update());
    EXPECT_EQ(kitOf("901"), u"3");
    EXPECT_EQ(kitOf("902"), QString());
    // The kit is inactive now, so the list is asked for inactive kit types; with the first flag
    // false it would come back empty.
    Recordset rs = listKitTypes(conn(), {}, true, true);
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.text("Description"), u"RENAMED");
    EXPECT_EQ(rs.text("MasterItemID"), u"901");
}

// The list shows the active kit types or the inactive ones (NULL counts as active), names
// beginning with the search text, and the package item or nothing.
TEST_F(KitTypesTest, ListFiltersByActivityAndNamePrefix)
{
    addKit("1", "DRESSING PACK");
    addKit("2", "DELIVERY SET", QVariant());
    addKit("10", "D%MIX", "I");
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET KitID = '2' WHERE ItemID = '901'"));
    // Walks the list and collects one column, so that a single comparison checks both which kit
    // types are shown and their order.
    const auto column = [](Recordset rs, const char *name) {
        QStringList out;
        for (; !rs.isEOF(); rs.MoveNext())
            out << rs.text(QLatin1String(name));
        return out;
    };
    // The last flag chooses the order: true sorts by name, DELIVERY SET (2) before DRESSING PACK
    // (1), and false by code. Kit 2, stored with no state, is among the active ones.
    EXPECT_EQ(column(listKitTypes(conn(), {}, false, true), "KitCode"), (QStringList{"2", "1"}));
    EXPECT_EQ(column(listKitTypes(conn(), {}, false, true), "MasterItemID"),
              (QStringList{"901", ""}));
    EXPECT_EQ(column(listKitTypes(conn(), {}, false, false), "KitCode"), (QStringList{"1", "2"}));
    EXPECT_EQ(column(listKitTypes(conn(), {}, true, true), "Status"), (QStringList{"Inactive"}));
    // The search text is trimmed and its case ignored: " dr" finds DRESSING PACK.
    EXPECT_EQ(column(listKitTypes(conn(), QStringLiteral(" dr"), false, true), "KitCode"),
              (QStringList{"1"}));
    // A percent sign typed by the user stands for itself. "D%" finds the inactive D%MIX, and among
    // the active names nothing, where a wildcard would have matched both DRESSING PACK and
    // DELIVERY SET.
    EXPECT_EQ(column(listKitTypes(conn(), QStringLiteral("D%"), true, true), "KitCode"),
              (QStringList{"10"}));
    EXPECT_TRUE(listKitTypes(conn(), QStringLiteral("D%"), false, true).isEOF());
}

// A name with letters beyond English ones is found in any case, on both engines, whether it is
// stored in capitals or not.
TEST_F(KitTypesTest, ANameIsFoundWhateverTheCaseOfItsAccentedLetters)
{
    addKit("1", "\u00c4RZTE SET");
    addKit("2", "\u00c4rzte-Koffer");
    addKit("3", "ARZTE BAG");
    // Case is ignored but the accent is not: plain "arzte" finds only ARZTE BAG. Typing on past
    // the first word still narrows the list, as the blank and "s" leave out the name that goes on
    // with a hyphen.
    const struct {
        const char *typed;
        QStringList codes;
    } cases[] = {
        {"\u00e4rzte", {"1", "2"}}, {"\u00c4RZTE", {"1", "2"}}, {"\u00c4rzte", {"1", "2"}},
        {"\u00e4rzte s", {"1"}},    {"arzte", {"3"}},
    };
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE(typed.toStdString());
        QStringList codes;
        for (Recordset rs = listKitTypes(conn(), typed, false, false); !rs.isEOF(); rs.MoveNext())
            codes << rs.text(QStringLiteral("KitCode"));
        EXPECT_EQ(codes, c.codes);
    }
}

// The window: a new kit type needs a package item and a name; the package search fills both,
// and the save lists the new kit type with its package item.
TEST_F(KitTypesTest, WindowCreatesAKitTypeForThePackageItemFound)
{
    clear({"tbInvKit"});
    // With code 5 taken, the kit type created below must get 6.
    addKit("5", "DRESSING PACK");
    frmBuildKit w;
    w.setActiveConnection(&conn());
    w.Form_Load();
    w.cmdOptions_Click(0);
    ASSERT_EQ(w.tabBuildFile->currentIndex(), 1);
    EXPECT_EQ(w.txtCode->text(), u"New");
    {
        ScriptedMessages messages;
        // A name alone is not enough: with no package item chosen, the save stops at this hint and
        // the window stays on the new kit type.
        messages.expect(MsgIcon::Information,
                        QStringLiteral("Please press Enter key to Search or press the Button "
                                       "beside the Description Box"),
                        QStringLiteral("Zevororoz"));
        w.txtDescription->setText(QStringLiteral("DELIVERY"));
        w.cmdSave->click();
        EXPECT_EQ(messages.pending(), 0);
    }
    // The search works on the text left in the description box, "DELIVERY", and finds one item:
    // two grid rows, the heading included.
    w.cmdSearch_Click();
    FlexGrid &found = *w.loadKit()->grdListing;
    ASSERT_EQ(found.Rows(), 2);
    EXPECT_EQ(found.TextMatrix(1, 1), u"DELIVERY SET");
    found.setRow(1);
    // Double-clicking the selected row hands the item back to the window, which the item code box
    // then shows.
    w.loadKit()->grdListing_DblClick();
    EXPECT_EQ(w.txtItemCode->text(), u"901");
    {
        ScriptedMessages messages;
        // Now the package item is there, so the save gets as far as the name, and one made of
        // blanks only is refused.
        messages.expect(MsgIcon::Critical, QStringLiteral("Invalid Description..."),
                        QStringLiteral("Zevororoz"));
        w.txtDescription->setText(QStringLiteral("  "));
        w.cmdSave->click();
        EXPECT_EQ(messages.pending(), 0);
    }
    w.txtDescription->setText(QStringLiteral("DELIVERY SET"));
    w.cmdSave->click();
    EXPECT_EQ(w.tabBuildFile->currentIndex(), 0);
    EXPECT_EQ(kitOf("901"), u"6");
    FlexGrid &g = *w.grdListing;
    // The heading and two kit types. DELIVERY SET comes before DRESSING PACK by name, so the new
    // one is in row 1 although its code is the higher.
    ASSERT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(1, 0), u"6");
    EXPECT_EQ(g.TextMatrix(1, 3), u"901");

    const QStringList print =
        printed([&] { w.cmdOptions_Click(3); }, QStringLiteral("rptKits.pdf"));
    // The caption and one detail line for each of the two kit types, the new one first as in the
    // grid.
    ASSERT_EQ(print.size(), 3) << print.join(u'/').toStdString();
    EXPECT_EQ(print[0], u"Pharmacy Kits");
    EXPECT_EQ(print[1], u"6|DELIVERY SET|Active|901|DELIVERY SET|0");

    QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
    w.show();
    // The window must really be on screen before it is grabbed, or the picture could come out
    // empty.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.grab().save(QStringLiteral(ZEV_RENDERED_DIR "/frmBuildKit.png"));
}
