#include "lookuptest.h"
#include "masterdata/itemlookups/frmbuildproductsupplieronly.h"
#include "masterdata/itemlookups/frmlookup.h"
#include "masterdata/itemlookups/lookupqueries.h"
#include "support/scriptedmessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QRadioButton>
#include <QTabWidget>

namespace
{

class ItemSupplierTest : public LookupTest
{
protected:
    // The window as the purchase order window opens it: on the item of its order line.
    frmBuildProductSupplierOnly &openOn(const QString &itemCode)
    {
        auto *w = qobject_cast<frmBuildProductSupplierOnly *>(
            WindowRegistry::instance(QStringLiteral("frmBuildProductSupplierOnly")));
        WindowRegistry::setProperty(w, "SupplierOnly", true);
        WindowRegistry::setProperty(w, "ActiveConnection", QVariant::fromValue(&conn()));
        qobject_cast<QLineEdit *>(WindowRegistry::control(w, QStringLiteral("txtSearch")))
            ->setText(itemCode);
        WindowRegistry::setProperty(w, "strSearchText", itemCode);
        WindowRegistry::invoke(w, "RefreshData");
        WindowRegistry::showModeless(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return *w;
    }
    QString supplierOf(const QString &item)
    {
        return conn()
            .scalar(QStringLiteral("SELECT SupplierID FROM tbInvMaster WHERE ItemID = :i"),
                    {{QStringLiteral("i"), item}})
            .toString();
    }
};

} // namespace

// Opened on an order line's item, the window lists that item; EDIT leaves only the supplier
// usable; a code that names one supplier fills the name, a part of a name opens the lookup;
// SAVE writes the supplier alone, lists every item again and says so.
TEST_F(ItemSupplierTest, ChangesOnlyTheSupplier)
{
    auto &w = openOn(QStringLiteral("1"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Change Supplier for Items"));
    EXPECT_EQ(w.txtSearch->text(), QStringLiteral("1"));
    EXPECT_EQ(listed(*w.grdListing), QStringList{"1"});
    EXPECT_EQ(headings(*w.grdListing).size(), 11);
    EXPECT_EQ(w.grdListing->ColWidth(2), 3000);

    w.cmdOptions[1]->click();
    ASSERT_EQ(w.tabBuildFile->currentIndex(), 1);
    EXPECT_EQ(w.txtCode->text(), QStringLiteral("1"));
    EXPECT_EQ(w.txtProductName->text(), QStringLiteral("PARACETAMOL 500MG TABLET"));
    EXPECT_EQ(w.txtSupplierName->text(), QStringLiteral("LUZON PHARMA DISTRIBUTORS, INC."));
    EXPECT_EQ(w.txtGenericName->text(), QStringLiteral("PARACETAMOL"));
    for (QWidget *off :
         std::initializer_list<QWidget *>{w.txtProductName, w.txtPacking, w.txtUOMCode,
                                          w.cmdSearch[1], w.cmdSearch[2], w.cboClass, w.chkSD})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    EXPECT_TRUE(w.txtSupplierCode->isEnabled());
    EXPECT_TRUE(w.cmdSearch[0]->isEnabled());
    EXPECT_FALSE(w.cmdOptions[0]->isEnabled());

    const QString before = conn()
                               .scalar(QStringLiteral("SELECT ItemName || '|' || CAST(Packing AS "
                                                      "TEXT) FROM tbInvMaster WHERE ItemID = '1'"))
                               .toString();
    w.txtSupplierCode->setFocus();
    w.txtSupplierCode->setText(QStringLiteral("3"));
    w.cmdSave->setFocus();
    EXPECT_EQ(w.txtSupplierName->text(), QStringLiteral("BAYANIHAN DRUG TRADING"));

    // A part of a name that several suppliers hold: the user picks in the lookup.
    int lookups = 0;
    ModalScript script([&](QDialog &dlg) {
        ++lookups;
        auto &d = dynamic_cast<frmLookup &>(dlg);
        d.grdLookup->setRow(d.grdLookup->Rows() - 1);
        d.cmdOptions[1]->click();
    });
    w.txtSupplierCode->setFocus();
    w.txtSupplierCode->setText(QStringLiteral("corp"));
    w.cmdSave->setFocus();
    w.txtSupplierCode->setFocus();
    w.txtSupplierCode->setText(QStringLiteral("c"));
    w.cmdSave->setFocus();
    EXPECT_EQ(lookups, 1);
    const QString picked = w.txtSupplierCode->text();
    EXPECT_FALSE(picked.isEmpty());

    {
        ScriptedMessages boxes;
        boxes.expect(MsgIcon::Information,
                     QStringLiteral("Supplier has been successfully updated."),
                     QStringLiteral("MESSAGE"));
        w.cmdSave->click();
    }
    EXPECT_EQ(supplierOf(QStringLiteral("1")), picked);
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT ItemName || '|' || CAST(Packing AS TEXT) FROM "
                                         "tbInvMaster WHERE ItemID = '1'"))
                  .toString(),
              before);
    EXPECT_EQ(w.tabBuildFile->currentIndex(), 0);
    EXPECT_GT(listed(*w.grdListing).size(), 1);

    // NEW then SAVE names no item: nothing changes, and no success is claimed. An emptied
    // supplier is refused.
    w.cmdOptions[0]->click();
    EXPECT_EQ(w.txtCode->text(), QStringLiteral("New"));
    EXPECT_EQ(w.txtPacking->text(), QStringLiteral("1"));
    w.txtSupplierCode->setFocus();
    w.txtSupplierCode->setText(QStringLiteral("2"));
    w.cmdSave->setFocus();
    {
        ScriptedMessages boxes;
        boxes.expect(MsgIcon::None,
                     QStringLiteral("No item was updated: choose the item in the list first."),
                     Msg::programTitle());
        w.cmdSave->click();
    }
    EXPECT_EQ(w.tabBuildFile->currentIndex(), 1);
    w.cmdCancel->click();
    w.cmdOptions[1]->click();
    const QString shown = w.txtCode->text();
    const QString supplierBefore = supplierOf(shown);
    ASSERT_FALSE(supplierBefore.isEmpty());
    w.txtSupplierCode->setFocus();
    w.txtSupplierCode->clear();
    w.cmdSave->setFocus();
    {
        ScriptedMessages boxes;
        boxes.expect(MsgIcon::None, QStringLiteral("Please enter the supplier."),
                     Msg::programTitle());
        w.cmdSave->click();
    }
    EXPECT_EQ(supplierOf(shown), supplierBefore);
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvMaster WHERE SupplierID = "
                                         "'2' AND ItemID = 'New'"))
                  .toInt(),
              0);
    w.close();
}

// The list: the inactive items only when asked, by code or by name, a lower-case search in
// upper case; an empty list leaves only NEW and CLOSE.
TEST_F(ItemSupplierTest, ListsByStatusOrderAndSearch)
{
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET ItemStatus = 1 WHERE ItemID IN ('2', "
                                  "'12')"));
    auto &w = openOn(QString());
    EXPECT_TRUE(w.optSorting[1]->isChecked());
    const QStringList byName = listed(*w.grdListing, 2);
    QStringList sorted = byName;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(byName, sorted);
    EXPECT_FALSE(listed(*w.grdListing).contains(QStringLiteral("2")));

    w.chkActive->click();
    EXPECT_EQ(listed(*w.grdListing), (QStringList{"2", "12"}));
    w.optSorting[0]->click();
    EXPECT_EQ(listed(*w.grdListing), (QStringList{"12", "2"}));
    w.chkActive->click();

    w.txtSearch->setFocus();
    QTest::keyClicks(w.txtSearch, QStringLiteral("paracetamol"));
    EXPECT_EQ(w.txtSearch->text(), QStringLiteral("PARACETAMOL"));
    QTest::keyClick(w.txtSearch, Qt::Key_Return);
    EXPECT_FALSE(listed(*w.grdListing).isEmpty());
    const QStringList paracetamol = listed(*w.grdListing);
    for (const QString &name : listed(*w.grdListing, 2))
        EXPECT_TRUE(name.startsWith(QStringLiteral("PARACETAMOL"))) << name.toStdString();
    // A part inside the name finds it too.
    w.txtSearch->setText(QStringLiteral("CETAMOL"));
    QTest::keyClick(w.txtSearch, Qt::Key_Return);
    EXPECT_EQ(listed(*w.grdListing), paracetamol);

    w.txtSearch->setText(QStringLiteral("NO SUCH ITEM"));
    QTest::keyClick(w.txtSearch, Qt::Key_Return);
    EXPECT_FALSE(w.grdListing->isEnabled());
    EXPECT_TRUE(w.cmdOptions[0]->isEnabled());
    EXPECT_FALSE(w.cmdOptions[1]->isEnabled());
    EXPECT_FALSE(w.cmdOptions[3]->isEnabled());
    EXPECT_FALSE(w.tabBuildFile->isTabEnabled(1));
    EXPECT_TRUE(w.cmdOptions[4]->isEnabled());
    w.close();
}

// Past the first page the list goes on where it stopped, by name and by code, for the active
// and the inactive items and for a search: scrolling to the end, or moving to the last row,
// brings every item in the list's order, none twice. Pages end inside runs of items alike in
// name (in other letter cases) and in a missing or empty description.
TEST_F(ItemSupplierTest, ScrollingReachesEveryItemInOrder)
{
    conn().execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1299) "
        "INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, SupplierID, ItemStatus) "
        "SELECT CAST(7000 + i AS TEXT), CASE i % 3 WHEN 0 THEN 'SAME TABLET' WHEN 1 THEN "
        "'same tablet' ELSE 'ZINC ' || CAST(i % 50 AS TEXT) || ' tablet' END, CASE i % 4 WHEN 0 "
        "THEN NULL "
        "WHEN 1 THEN '' ELSE 'BOX' END, '1', CASE WHEN i % 2 = 0 THEN 1 WHEN i % 7 = 0 THEN "
        "NULL ELSE 0 END FROM n"));
    // Every match sorted whole: a missing name or description as an empty one, then the code.
    const auto expected = [this](const QString &where, bool byName) {
        const QString text = conn().isPostgres() ? QString() : QStringLiteral(" COLLATE NOCASE");
        QStringList out;
        for (Recordset rs = conn().query(
                 QStringLiteral("SELECT ItemID FROM tbInvMaster WHERE ItemName IS NOT NULL AND ") +
                 where + QStringLiteral(" ORDER BY ") +
                 (byName ? QStringLiteral("LOWER(COALESCE(ItemName, ''))%1, "
                                          "LOWER(COALESCE(ItemDesc, ''))%1, ")
                               .arg(text)
                         : QString()) +
                 QStringLiteral("ItemID"));
             !rs.isEOF(); rs.MoveNext())
            out << rs.text(QStringLiteral("ItemID"));
        return out;
    };
    const QString active = QStringLiteral("COALESCE(ItemStatus, 0) = 0");
    struct Case {
        const char *search;
        bool inactive, byName, byKeyboard;
        QString where;
    };
    const Case cases[] = {
        {"", false, true, false, active},
        {"", false, false, true, active},
        {"", true, true, true, QStringLiteral("ItemStatus = 1")},
        {"", true, false, false, QStringLiteral("ItemStatus = 1")},
        {"tablet", false, true, false, active + QStringLiteral(" AND ItemName LIKE '%TABLET%'")},
    };
    auto &w = openOn(QString());
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 inactive %2 by name %3")
                         .arg(QLatin1String(c.search))
                         .arg(c.inactive)
                         .arg(c.byName)
                         .toStdString());
        if (w.chkActive->isChecked() != c.inactive)
            w.chkActive->click();
        w.optSorting[c.byName ? 1 : 0]->click();
        w.txtSearch->setText(QLatin1String(c.search));
        w.txtSearch->setFocus();
        QTest::keyClick(w.txtSearch, Qt::Key_Return);
        FlexGrid &grid = *w.grdListing;
        EXPECT_EQ(grid.Rows() - 1, kItemLookupRows);
        for (int tries = 0; tries < 5; ++tries) {
            if (c.byKeyboard) {
                grid.view()->setFocus();
                QTest::keyClick(grid.view(), Qt::Key_End, Qt::ControlModifier);
            } else {
                grid.view()->scrollToBottom();
            }
            QApplication::processEvents();
        }
        const QStringList want = expected(c.where, c.byName);
        const QStringList seen = listed(grid);
        EXPECT_GT(want.size(), kItemLookupRows);
        EXPECT_EQ(seen.size(), want.size());
        EXPECT_EQ(seen.join(QLatin1Char(' ')).toStdString(),
                  want.join(QLatin1Char(' ')).toStdString());
    }
    if (const QByteArray dir = qgetenv("ZEV_SCREENSHOT_DIR"); !dir.isEmpty())
        w.grab().save(QDir(QString::fromLocal8Bit(dir))
                          .filePath(QStringLiteral("frmBuildProductSupplierOnly.png")));
    w.close();
}
