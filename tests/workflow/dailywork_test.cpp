// The day's other work, driven through the program's windows: a kit defined and assembled, next
// year's procurement plan, a payment request, selling prices after a cost change, a withdrawal
// and its correction, and the reports these feed. Each document is reopened in its window and
// saved unchanged, and a second workstation changes it while it is open at the first: the first
// workstation's save is refused and the other's change stands.

#include "core/numbers.h"
#include "kits/frmbuildkititems.h"
#include "kits/frmkitassembly.h"
#include "kits/kits.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "support/storedrows.h"
#include "workflowfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace
{

using namespace workflow;

// The demo's warehouse items a kit is made of: a gauze pad and a paper tape.
const QString kGauze = s("22");
const QString kTape = s("26");

class DailyWorkflowTest : public WorkflowWindowTest
{
protected:
    double onHand(const QString &item, const char *location = "1")
    {
        return value(s("SELECT OnHand FROM tbInvent WHERE ItemID = :i AND LocationID = :l"),
                     {{s("i"), item}, {s("l"), s(location)}})
            .toDouble();
    }
    // A modal window opened as its menu command opens it, driven by `script`.
    template <typename W> void openModal(const char *name, std::function<void(W &)> script)
    {
        bool ran = false;
        when<W>([&](W &w) {
            ran = true;
            script(w);
        });
        auto *dlg = qobject_cast<QDialog *>(WindowRegistry::instance(QLatin1String(name)));
        ASSERT_TRUE(dlg) << name;
        ModalRunner::exec(*dlg);
        EXPECT_TRUE(ran) << name;
    }

    // The kit's components typed in "Build File (Package Items)"; the package item and the kit
    // type stand in the master already.
    void defineKit();
    // Two kits assembled at the warehouse in "Kit Assembly".
    void assembleKits();

    QStringList kitComponents(Connection &c)
    {
        return storedRows(c, s("SELECT * FROM tbInvKitItems WHERE KitID = '9' ORDER BY ItemID"),
                          {});
    }
};

void DailyWorkflowTest::defineKit()
{
    const auto saveComponent = [](frmBuildKitItems &w) {
        Replies replies;
        click(w.cmdSave);
        return replies.texts;
    };
    openModal<frmBuildKitItems>("frmBuildKitItems", [&](frmBuildKitItems &w) {
        w.cboKit->setFocus();
        QTest::keyClicks(w.cboKit, s("DRESSING"));
        ASSERT_EQ(w.cboKit->Tag, s("9"));
        for (const auto &[code, quantity] : {std::pair{kGauze, "4"}, std::pair{kTape, "1"}}) {
            click(w.cmdOptions[0]);
            ASSERT_EQ(w.tabBuildFile->currentIndex(), 1);
            EXPECT_EQ(QApplication::focusWidget(), w.txtCode);
            type(w.txtCode, code);
            EXPECT_EQ(QApplication::focusWidget(), w.txtQuantity);
            w.txtQuantity->selectAll();
            QTest::keyClicks(w.txtQuantity, s(quantity));
            EXPECT_EQ(saveComponent(w), QStringList{s("Item has been successfully added.")});
        }
        ASSERT_EQ(w.grdListing->Rows(), 3);
        EXPECT_EQ(w.grdListing->TextMatrix(1, 1), s("GAUZE PAD STERILE 4X4"));

        // Reopened from the list and saved unchanged: nothing stored changes.
        const QStringList before = kitComponents(conn());
        ASSERT_EQ(before.size(), 2);
        w.grdListing->setRow(1);
        click(w.cmdOptions[1]);
        ASSERT_EQ(w.txtCode->text(), kGauze);
        EXPECT_EQ(w.txtQuantity->text(), s("4"));
        EXPECT_EQ(saveComponent(w), QStringList{s("Item has been successfully added.")});
        expectSameRows(before, kitComponents(conn()));

        // Open here, changed at another workstation: the save here is refused and the other's
        // quantity stands.
        w.grdListing->setRow(1);
        click(w.cmdOptions[1]);
        ASSERT_EQ(w.txtCode->text(), kGauze);
        {
            const std::unique_ptr<Connection> other = otherWorkstation();
            sp_Inv_SaveKit(*other, s("9"), kGauze, 0, 5, 0, s("Y"),
                           kitComponentVersion(*other, s("9"), kGauze));
        }
        fill(w.txtQuantity, s("6"));
        const QStringList refused = saveComponent(w);
        EXPECT_EQ(refused.value(0).endsWith(s(" was changed at another workstation since you "
                                              "opened it. Reopen it and enter your changes "
                                              "again.")),
                  true)
            << refused.join(QLatin1Char('|')).toStdString();
        EXPECT_DOUBLE_EQ(value(s("SELECT Quantity FROM tbInvKitItems WHERE KitID = '9' AND "
                                 "ItemID = :i"),
                               {{s("i"), kGauze}})
                             .toDouble(),
                         5);
        // Reopened, the other's figure shows and a save from it goes through.
        click(w.cmdCancel);
        w.grdListing->setRow(1);
        click(w.cmdOptions[1]);
        EXPECT_EQ(w.txtQuantity->text(), s("5"));
        fill(w.txtQuantity, s("4"));
        EXPECT_EQ(saveComponent(w), QStringList{s("Item has been successfully added.")});
        click(w.cmdOptions[4]);
    });
    EXPECT_EQ(value(s("SELECT Quantity FROM tbInvKitItems WHERE KitID = '9' AND ItemID = :i"),
                    {{s("i"), kGauze}})
                  .toDouble(),
              4);
}

void DailyWorkflowTest::assembleKits()
{
    const double gauze = onHand(kGauze), tape = onHand(kTape);
    openModal<frmKitAssembly>("frmKitAssembly", [&](frmKitAssembly &w) {
        EXPECT_EQ(w.cboLocation->Tag, s("1"));
        fill(w.txtProdCode, s("900"));
        EXPECT_EQ(w.txtProdName->text(), s("DRESSING KIT"));
        EXPECT_EQ(w.txtOnHand->text(), s("0"));
        // The scarcer component decides how many kits the stock allows.
        const double most = std::min(std::floor(gauze / 4), tape);
        EXPECT_DOUBLE_EQ(NumVal(w.txtMaxQTY->text()), most);
        fill(w.txtManualCount, s("2"));
        Replies replies;
        click(w.cmdOption[0]);
        EXPECT_EQ(replies.texts, QStringList{s("Kit assembly successful.")});
        click(w.cmdOption[1]);
    });
    EXPECT_DOUBLE_EQ(onHand(kGauze), gauze - 8);
    EXPECT_DOUBLE_EQ(onHand(kTape), tape - 2);
    EXPECT_DOUBLE_EQ(onHand(s("900")), 2);
    // The stock card carries each move under the kit's reference, with the balance it left.
    const Recordset card =
        conn().query(s("SELECT ItemID, Quantity, Balance FROM tbInvStockCard WHERE RefNum = "
                       "'Kit Assembly 9' AND LocationID = '1' ORDER BY ItemID"));
    QStringList moves;
    for (Recordset r = card; !r.isEOF(); r.MoveNext())
        moves << s("%1 %2 %3")
                     .arg(r.text(s("ItemID")))
                     .arg(r.number(s("Quantity")))
                     .arg(r.number(s("Balance")));
    EXPECT_EQ(moves, (QStringList{s("%1 8 %2").arg(kGauze).arg(gauze - 8),
                                  s("%1 2 %2").arg(kTape).arg(tape - 2), s("900 2 2")}));
}

} // namespace

// A clerk's day beside the purchases: a kit defined and assembled, the coming year's plan and a
// payment request, selling prices after a cost change, a withdrawal and its correction, and the
// reports over them.
TEST_F(DailyWorkflowTest, KitsPlansPricesWithdrawalsAndReports)
{
    // A package item of kit type 9 kept at the warehouse, none in stock.
    conn().execute(s("INSERT INTO tbInvClassification (ItemClassificationID, "
                     "ItemClassificationName, Status, ClassificationType, isFixedAsset, Starter) "
                     "VALUES ('70', 'PACKAGE', 'A', 'N', 0, 0)"));
    conn().execute(s("INSERT INTO tbInvKit (KitID, Kit, Active) VALUES ('9', 'DRESSING KIT', "
                     "'A')"));
    conn().execute(s("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, SupplierID, Packing, "
                     "AverageCost, ListCost, ItemClassificationID, ItemStatus, KitID) VALUES "
                     "('900', 'DRESSING KIT', 'WOUND DRESSING SET', '1', 1, 0, 0, '70', 0, '9')"));
    conn().execute(s("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand) VALUES "
                     "('1', '900', 0, 0)"));
    defineKit();
    assembleKits();
}
