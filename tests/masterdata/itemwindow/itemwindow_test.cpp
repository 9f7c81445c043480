#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/reportfiles.h"
#include "core/sellingprice.h"
#include "core/userrights.h"
#include "itemwindowfixture.h"
#include "masterdata/codes/registration.h"
#include "masterdata/itemlookups/registration.h"
#include "masterdata/items/clsitemmaster.h"
#include "masterdata/itemwindow/frmbuildproduct.h"
#include "masterdata/itemwindow/frmpriceincrease.h"
#include "masterdata/itemwindow/itemtexts.h"
#include "masterdata/itemwindow/registration.h"
#include "masterdata/locations/registration.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/lockedbox.h"
#include "platform/controls/maskedbox.h"
#include "platform/forms/windowregistry.h"
#include "platform/reports/report.h"
#include "platform/reports/reportexport.h"
#include "reporting/engine/registration.h"
#include "reporting/engine/reportengine.h"
#include "support/corefixtures.h"
#include "support/recordedmessages.h"
#include "support/reportviewers.h"
#include "support/scriptedmessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>

namespace
{

class ItemWindowTest : public ItemWindowFixture
{
protected:
    void exec(const QString &sql) { conn().execute(sql); }
    // A new item that passes every check: a name, the supplier, a class and Medicare type RB.
    void fillNewItem(frmBuildProduct &w, const QString &name)
    {
        w.cmdOptions_Click(0);
        w.txtProductName->setText(name);
        w.txtProductDesc->setText(QStringLiteral("ONE TABLET"));
        w.txtSupplierCode->setText(QStringLiteral("1"));
        w.cboClass->setCurrentIndex(w.cboClass->findText(QStringLiteral("MEDICINES")));
        w.optMT[0]->setChecked(true);
    }
    // Item 2 copied under `code` as an item the hospital holds none of: at the same locations,
    // with nothing on hand there.
    void addItemHeldNowhere(const QString &code)
    {
        QStringList rest;
        for (const QString &column : conn().columns(QStringLiteral("tbInvMaster")))
            if (column.compare(QLatin1String("ItemID"), Qt::CaseInsensitive) &&
                column.compare(QLatin1String("ItemName"), Qt::CaseInsensitive) &&
                column.compare(QLatin1String("BarCode"), Qt::CaseInsensitive))
                rest << column;
        const QString columns = rest.join(QStringLiteral(", "));
        conn().execute(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, %1) SELECT :id, "
                                      ":name, %1 FROM tbInvMaster WHERE ItemID = '2'")
                           .arg(columns),
                       {{"id", code}, {"name", QStringLiteral("NEW STOCK ") + code}});
        conn().execute("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand, AverageCost, "
                       "Markup_In, Markup_Out, SellingPriceIn, SellingPriceOut) SELECT LocationID, "
                       ":id, 0, 0, AverageCost, Markup_In, Markup_Out, SellingPriceIn, "
                       "SellingPriceOut FROM tbInvent WHERE ItemID = '2'",
                       {{"id", code}});
    }
    double storedAverage(const QString &code)
    {
        return conn()
            .scalar("SELECT AverageCost FROM tbInvMaster WHERE ItemID = :id", {{"id", code}})
            .toDouble();
    }
};

QString focusName()
{
    QWidget *f = QApplication::focusWidget();
    return f ? f->objectName() : QString();
}

} // namespace

// The details page shows a stored item's fields, its Medicare type by the stored code, its
// discount by amount or percent, and what it holds under the switches that show more.
TEST_F(ItemWindowTest, ShowsAStoredItem)
{
    setSwitch("123", true);
    exec("UPDATE tbInvMaster SET MacDiscAmount = 12.5, MWP = 40, MRP = 45.5, ContractDate = "
         "'03/15/2021', WithContract = 1 WHERE ItemID = '1'");
    frmBuildProduct &w = openItem(QStringLiteral("1"));
    EXPECT_EQ(w.txtCode->text(), "1");
    EXPECT_EQ(w.txtProductName->text(), "PARACETAMOL 500MG TABLET");
    EXPECT_EQ(w.txtSupplierCode->text(), "1");
    EXPECT_EQ(w.txtSupplierName->text(), "LUZON PHARMA DISTRIBUTORS, INC.");
    EXPECT_EQ(w.txtPacking->text(), "1");
    EXPECT_EQ(w.txtListCost->text(), "1.2");
    EXPECT_EQ(w.txtAverageCost->text(), "1.15");
    EXPECT_EQ(w.txtMarkupIn->text(), "30");
    EXPECT_EQ(w.txtUOMCode->text(), "4");
    EXPECT_EQ(w.cboClass->currentText(), "MEDICINES");
    EXPECT_EQ(w.txtBarCode->text(), "4809999000017");
    EXPECT_EQ(w.txtGLCode->text(), "1-104-01");
    EXPECT_TRUE(w.optTagging[0]->isChecked());
    EXPECT_TRUE(w.chkMedicare->isChecked());
    EXPECT_TRUE(w.optMT[1]->isChecked());
    EXPECT_EQ(w.GetMedicareType(), "2");
    EXPECT_EQ(w.txtValue->text(), "12.5");
    EXPECT_TRUE(w.optAmount->isChecked());
    EXPECT_EQ(w.txtDueDate->text(), "03/15/2021");
    EXPECT_EQ(w.txtMWP->text(), "40");
    EXPECT_EQ(w.txtMRP->text(), "45.5");
    EXPECT_TRUE(w.chkLOT->isChecked());
}

// The stored Medicare type and category choose the buttons; "N" shows the non-Medicare pair.
TEST_F(ItemWindowTest, ShowsTheMedicareTypeOfEachCode)
{
    const struct {
        const char *type, *category, *nmType;
        bool medicare;
        int button; // -1 none
        int categoryButton;
        const char *got;
    } cases[] = {
        {"3", "B", nullptr, true, 3, 1, "3"},   {"3", "", nullptr, true, 3, 0, "3"},
        {"N", nullptr, "2", false, 1, -1, "2"}, {"", nullptr, nullptr, true, -1, -1, ""},
        {"N", nullptr, "", true, -1, -1, ""},   {"7", nullptr, nullptr, true, 2, -1, "N"},
    };
    frmBuildProduct &w = open();
    w.cmdOptions_Click(0);
    for (const auto &c : cases) {
        conn().execute("UPDATE tbInvMaster SET MedicareType = :t, MedicareCategory = :c, "
                       "NM_MedicareType = :n WHERE ItemID = '1'",
                       {{"t", QLatin1String(c.type)},
                        {"c", c.category ? QVariant(QLatin1String(c.category)) : QVariant()},
                        {"n", c.nmType ? QVariant(QLatin1String(c.nmType)) : QVariant()}});
        w.LoadData(QStringLiteral("1"));
        const QString label = QStringLiteral("type '%1'").arg(QLatin1String(c.type));
        EXPECT_EQ(w.chkMedicare->isChecked(), c.medicare) << label.toStdString();
        EXPECT_EQ(w.chkNonMedicare->isChecked(), !c.medicare) << label.toStdString();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(w.optMT[i]->isChecked(), i == c.button) << label.toStdString() << " " << i;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(w.optOT[i]->isChecked(), i == c.categoryButton)
                << label.toStdString() << " category " << i;
        if (c.button >= 0) {
            EXPECT_EQ(w.optOT[0]->isEnabled(), c.button == 3) << label.toStdString();
        }
        EXPECT_EQ(w.GetMedicareType(), QLatin1String(c.got)) << label.toStdString();
    }
}

// NEW after a stored item leaves nothing of it on the page, also the fields a new item's clearing
// used to leave (GL code, tagging, price ceilings, route, VA mark-ups).
TEST_F(ItemWindowTest, NewClearsEveryFieldOfThePreviousItem)
{
    setSwitch("123", true);
    setSwitch("103", true);
    rights().isVARates = true;
    exec("UPDATE tbInvMaster SET MWP = 40, MRP = 45, isVA = 1, VAMarkUpIn = 12, VAMarkUpOut = 8, "
         "isVIP = 1, MacDiscPercent = 5, FixedPrice = 7, DOHCode = 'D-1' WHERE ItemID = '1'");
    frmBuildProduct &w = openItem(QStringLiteral("1"));
    ASSERT_EQ(w.txtMWP->text(), "40");
    ASSERT_EQ(w.txtVAMarkUpIn->text(), "12");
    ASSERT_FALSE(w.txtRoute->text().isEmpty());
    w.cmdCancel_Click();
    w.cmdOptions_Click(0);
    EXPECT_EQ(w.txtCode->text(), "New");
    EXPECT_EQ(w.txtPacking->text(), "1");
    for (QLineEdit *box :
         {w.txtProductName, w.txtProductDesc, w.txtSupplierCode, w.txtSupplierName, w.txtBarCode,
          w.txtGLCode, w.txtMWP, w.txtMRP, w.txtRoute, w.txtVAMarkUpIn, w.txtVAMarkUpOut,
          w.txtFixedPrice, w.txtDOHCode, w.txtUOMCode, w.txtGenericName, w.txtOldItemID})
        EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
    for (QLineEdit *box :
         {w.txtMarkupIn, w.txtMarkupOut, w.txtListCost, w.txtAverageCost, w.txtValue, w.txtQty})
        EXPECT_EQ(box->text(), "0") << box->objectName().toStdString();
    EXPECT_TRUE(w.cboClass->currentText().isEmpty());
    // One tagging only: the stored item's Essential gives way to the new item's Critical, and
    // loading the stored item again ticks its Essential alone.
    EXPECT_FALSE(w.optTagging[0]->isChecked());
    EXPECT_FALSE(w.optTagging[1]->isChecked());
    EXPECT_TRUE(w.optTagging[2]->isChecked());
    EXPECT_FALSE(w.chkVA->isChecked());
    EXPECT_FALSE(w.chkLOT->isChecked());
    EXPECT_TRUE(w.chkSD->isChecked());
    EXPECT_TRUE(w.chkMedicare->isChecked());
    EXPECT_TRUE(w.GetMedicareType().isEmpty());
    EXPECT_TRUE(w.optStatus[0]->isChecked());
    EXPECT_TRUE(w.optPercent->isChecked());
    w.LoadData(QStringLiteral("1"));
    EXPECT_TRUE(w.optTagging[0]->isChecked());
    EXPECT_FALSE(w.optTagging[1]->isChecked());
    EXPECT_FALSE(w.optTagging[2]->isChecked());
}

// The save refuses at the first check that fails, with its own message and focus, in the
// order of the checks; nothing is written.
TEST_F(ItemWindowTest, SaveChecksInOrder)
{
    setSwitch("123", true);
    struct Case {
        const char *name;
        std::function<void(frmBuildProduct &)> shape;
        MsgIcon icon;
        const char *message;
        const char *focus;
    };
    const Case cases[] = {
        {"route",
         [](frmBuildProduct &w) {
             w.optMT[1]->setChecked(true);
             w.txtRoute->clear();
         },
         MsgIcon::Critical, "Please add a value to route", "txtRoute"},
        {"ceilings not numbers",
         [](frmBuildProduct &w) {
             w.txtMWP->setText("5");
             w.txtMRP->clear();
         },
         MsgIcon::Information, "Invalid MRP/MWP Markup", "txtMRP"},
        {"list cost over MRP",
         [](frmBuildProduct &w) {
             w.txtMWP->setText("0");
             w.txtMRP->setText("10.2");
             w.txtListCost->setText("10.6");
         },
         MsgIcon::Information, "List Cost is Greater than MRP", "txtListCost"},
        {"name before supplier",
         [](frmBuildProduct &w) {
             w.txtProductName->setText("  ");
             w.txtSupplierCode->clear();
         },
         MsgIcon::Information, "Product name is required.", "txtProductName"},
        {"supplier", [](frmBuildProduct &w) { w.txtSupplierCode->clear(); }, MsgIcon::Information,
         "Supplier is required.", "txtSupplierCode"},
        {"class", [](frmBuildProduct &w) { w.cboClass->setCurrentIndex(-1); }, MsgIcon::Information,
         "Product class is required.", "cboClass"},
        {"no Medicare box",
         [](frmBuildProduct &w) {
             // Neither box ticked, as a grey box leaves it.
             const QSignalBlocker quiet(w.chkMedicare);
             w.chkMedicare->setChecked(false);
         },
         MsgIcon::Information, "Medicare type is required.", "chkMedicare"},
        {"NM does not count", [](frmBuildProduct &w) { w.optMT[2]->setChecked(true); },
         MsgIcon::Information, "Medicare type is required.", "optMT_1"},
        {"barcode of another item",
         [](frmBuildProduct &w) { w.txtBarCode->setText("4809999000024"); }, MsgIcon::Information,
         "Barcode is already used.", "txtBarCode"},
        {"same item",
         [](frmBuildProduct &w) {
             w.txtProductName->setText("PARACETAMOL 500MG TABLET");
             w.txtProductDesc->setText("PARACETAMOL 500 MG TABLET, 100S PER BOX");
         },
         MsgIcon::Information,
         "Item already exists. Change product name, description or brand name.", "txtProductName"},
    };
    exec("UPDATE tbInvMaster SET BrandName = '' WHERE ItemID = '1'");
    frmBuildProduct &w = open();
    const int before = conn().scalar("SELECT COUNT(*) FROM tbInvMaster").toInt();
    for (const Case &c : cases) {
        fillNewItem(w, QStringLiteral("NEW ITEM"));
        w.txtBrandName->clear();
        w.txtMWP->setText("0");
        w.txtMRP->setText("0");
        c.shape(w);
        ScriptedMessages messages;
        messages.expect(c.icon, QLatin1String(c.message), QStringLiteral("Zevororoz"));
        w.cmdSave_Click();
        EXPECT_EQ(messages.pending(), 0) << c.name;
        EXPECT_EQ(focusName(), QLatin1String(c.focus)) << c.name;
    }
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbInvMaster").toInt(), before);
}

// The list cost is held to the MRP only when the item has one; a blank route box is refused
// only when it holds no character at all.
TEST_F(ItemWindowTest, SavesWhatTheChecksLetThrough)
{
    setSwitch("123", true);
    frmBuildProduct &w = open();
    const struct {
        const char *name, *mwp, *mrp, *listCost, *route;
    } cases[] = {{"MRP 0 with an MWP", "5", "0", "50", "ORAL"},
                 {"list cost rounding to the MRP", "0", "10.2", "10.4", "ORAL"},
                 {"route of one blank", "0", "0", "1", " "}};
    int n = 0;
    for (const auto &c : cases) {
        fillNewItem(w, QStringLiteral("ITEM %1").arg(++n));
        w.optMT[1]->setChecked(true);
        w.txtRoute->setText(QLatin1String(c.route));
        w.txtMWP->setText(QLatin1String(c.mwp));
        w.txtMRP->setText(QLatin1String(c.mrp));
        w.txtListCost->setText(QLatin1String(c.listCost));
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, "Item successfully created.", "Zevororoz");
        w.cmdSave_Click();
        EXPECT_EQ(messages.pending(), 0) << c.name;
        EXPECT_EQ(conn()
                      .scalar("SELECT COUNT(*) FROM tbInvMaster WHERE ItemName = :n",
                              {{"n", QStringLiteral("ITEM %1").arg(n)}})
                      .toInt(),
                  1)
            << c.name;
    }
}

// A new item is written under the next code with the page's values, and the list comes back.
TEST_F(ItemWindowTest, SavesANewItem)
{
    frmBuildProduct &w = open();
    const QString next = clsItemMaster::nextItemCode(conn());
    fillNewItem(w, QStringLiteral("O'NEIL SYRUP"));
    w.txtPacking->setText("24");
    w.txtMarkupIn->setText("25");
    w.txtListCost->setText("10.5");
    w.optTagging[0]->setChecked(true);
    w.txtGLCode->setText("1'2");
    ScriptedMessages messages;
    messages.expect(MsgIcon::Information, "Item successfully created.", "Zevororoz");
    w.cmdSave_Click();
    EXPECT_EQ(messages.pending(), 0);
    EXPECT_EQ(w.tabBuildFile->currentIndex(), 0);
    // The item shows the code it was given, no longer "New".
    EXPECT_EQ(w.txtCode->text(), next);
    const Recordset row =
        conn().query("SELECT ItemID, Packing, MarkupIn, ListCost, ItemClass, GLCode, MedicareType, "
                     "ItemClassificationID FROM tbInvMaster WHERE ItemName = 'O''NEIL SYRUP'");
    ASSERT_FALSE(row.isEOF());
    EXPECT_EQ(row.text("ItemID"), next);
    EXPECT_EQ(row.integer("Packing"), 24);
    EXPECT_DOUBLE_EQ(row.number("MarkupIn"), 25);
    EXPECT_DOUBLE_EQ(row.number("ListCost"), 10.5);
    EXPECT_EQ(row.text("ItemClass"), "E");
    EXPECT_EQ(row.text("GLCode"), "1`2");
    EXPECT_EQ(row.text("MedicareType"), "1");
    EXPECT_EQ(row.text("ItemClassificationID"), "1");
    // The list is on the new item, not on the first of the whole list: its details and EDIT
    // show it.
    EXPECT_EQ(w.grdListing->TextMatrix(w.grdListing->Row(), 0), next);
    w.cmdOptions_Click(1);
    EXPECT_EQ(w.txtCode->text(), next);
    EXPECT_EQ(w.txtProductName->text(), "O'NEIL SYRUP");
}

// An item at locations asks before its changed prices are saved: the dialog shows the old and
// new values, prices worked alike on both sides; "Update Locations" brings the locations along,
// "Cancel" saves nothing. A change that moves no price saves without asking.
TEST_F(ItemWindowTest, PriceChangeDialogTriggers)
{
    hospital().VATSwitch120 = true;
    hospital().VATRate = 12;
    hospital().isListCost = true;
    frmBuildProduct &w = openItem(QStringLiteral("1"));

    // Only the brand: no dialog.
    ModalRunner::setHandler([](QDialog &d) {
        ADD_FAILURE() << "unexpected dialog " << d.objectName().toStdString();
        return 0;
    });
    w.txtBrandName->setText("BIOGESIC");
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, "Item successfully updated.", "Zevororoz");
        w.cmdSave_Click();
    }

    // The out-patient mark-up: the in-patient prices stay equal on both sides. Cancel.
    edit(w, QStringLiteral("1"));
    w.txtMarkupOut->setText("25");
    QStringList seen;
    ModalRunner::setHandler([&](QDialog &d) {
        auto &dlg = dynamic_cast<frmPriceIncrease &>(d);
        seen = {dlg.txtPrice[2]->text(), dlg.txtPrice[5]->text(), dlg.txtPrice[6]->text(),
                dlg.txtPrice[8]->text(), dlg.txtPrice[7]->text(), dlg.txtPrice[9]->text()};
        dlg.cmdCancel_Click();
        return d.result();
    });
    w.cmdSave_Click();
    ASSERT_EQ(seen.size(), 6);
    EXPECT_EQ(seen[0], "20");
    EXPECT_EQ(seen[1], "25");
    EXPECT_EQ(seen[2], seen[3]);
    // Both out-patient prices carry the out-patient VAT and rounding.
    const double rounding = workstation().OutPatientRounding;
    EXPECT_EQ(seen[4], plainNumber(ComputeSellingPrice(1.2, 100, 20, rounding, true, "D")));
    EXPECT_EQ(seen[5], plainNumber(ComputeSellingPrice(1.2, 100, 25, rounding, true, "D")));
    EXPECT_DOUBLE_EQ(
        conn().scalar("SELECT MarkupOut FROM tbInvMaster WHERE ItemID = '1'").toDouble(), 20);

    // The in-patient mark-up, with the locations following; a location that keeps its own
    // average (the hospital's IsCanConvert) keeps it, as its stock is valued at it.
    conn().execute("UPDATE tbInvent SET AverageCost = 1.5 WHERE ItemID = '1' AND LocationID = '1'");
    w.txtMarkupOut->setText("20");
    w.txtMarkupIn->setText("35");
    ModalRunner::setHandler([](QDialog &d) {
        auto &dlg = dynamic_cast<frmPriceIncrease &>(d);
        EXPECT_EQ(dlg.txtPrice[1]->text(), "30");
        EXPECT_EQ(dlg.txtPrice[4]->text(), "35");
        dlg.cmdUpdateAllLocation_Click();
        return d.result();
    });
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, "Item successfully updated.", "Zevororoz");
        w.cmdSave_Click();
    }
    EXPECT_DOUBLE_EQ(
        conn().scalar("SELECT MarkupIn FROM tbInvMaster WHERE ItemID = '1'").toDouble(), 35);
    EXPECT_DOUBLE_EQ(
        conn()
            .scalar("SELECT Markup_In FROM tbInvent WHERE ItemID = '1' AND LocationID = '1'")
            .toDouble(),
        35);
    EXPECT_DOUBLE_EQ(
        conn()
            .scalar("SELECT AverageCost FROM tbInvent WHERE ItemID = '1' AND LocationID = '1'")
            .toDouble(),
        1.5);
    EXPECT_GT(conn().scalar("SELECT COUNT(*) FROM tbInvChangePrice WHERE ItemID = '1'").toInt(), 0);

    // Under one average for the hospital too, the rows of an item that is held keep the
    // average the postings left: the locations follow the master's prices, not its average.
    conn().execute("UPDATE tbHospitalInfo SET IsCanConvert = 0");
    edit(w, QStringLiteral("1"));
    w.txtMarkupIn->setText("40");
    ModalRunner::setHandler([](QDialog &d) {
        dynamic_cast<frmPriceIncrease &>(d).cmdUpdateAllLocation_Click();
        return d.result();
    });
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, "Item successfully updated.", "Zevororoz");
        w.cmdSave_Click();
    }
    EXPECT_DOUBLE_EQ(
        conn()
            .scalar("SELECT Markup_In FROM tbInvent WHERE ItemID = '1' AND LocationID = '1'")
            .toDouble(),
        40);
    EXPECT_DOUBLE_EQ(
        conn()
            .scalar("SELECT AverageCost FROM tbInvent WHERE ItemID = '1' AND LocationID = '1'")
            .toDouble(),
        1.5);
}

// Without the list-cost flag an average cost change alone moves no price; with it, it asks.
// The average is typed for an item the hospital holds none of.
TEST_F(ItemWindowTest, AverageCostAsksOnlyWithListCostPrices)
{
    addItemHeldNowhere(QStringLiteral("N1"));
    for (const bool listCost : {false, true}) {
        hospital().isListCost = listCost;
        frmBuildProduct &w = openItem(QStringLiteral("N1"));
        w.txtAverageCost->setText(listCost ? "4" : "3.9");
        bool asked = false;
        ModalRunner::setHandler([&](QDialog &d) {
            asked = true;
            dynamic_cast<frmPriceIncrease &>(d).cmdSave_Click();
            return d.result();
        });
        RecordedMessages messages;
        w.cmdSave_Click();
        EXPECT_EQ(asked, listCost);
        w.close();
    }
}

// The average of an item that some location holds or owes is what the postings left: its box
// is read-only and no save writes it, not even a figure code put there. Held nowhere, the
// average is the clerk's, the basis of prices: typed, it is stored as typed; reopened and saved,
// it stays so.
TEST_F(ItemWindowTest, TheAverageIsTypedOnlyWhileTheHospitalHoldsNone)
{
    const double held = storedAverage(QStringLiteral("2"));
    frmBuildProduct &w = openItem(QStringLiteral("2"));
    EXPECT_TRUE(w.txtAverageCost->isReadOnly());
    // It looks locked and says why, more than its own caption.
    EXPECT_TRUE(LockedBox::looksLocked(w.txtAverageCost));
    EXPECT_TRUE(w.txtAverageCost->toolTip().contains(QStringLiteral("held")))
        << w.txtAverageCost->toolTip().toStdString();
    EXPECT_DOUBLE_EQ(ItemWindow::boxNumber(w.txtAverageCost), held);
    w.txtAverageCost->setText("9.75");
    w.txtBrandName->setText("AMOXIL");
    {
        RecordedMessages messages;
        w.cmdSave_Click();
    }
    EXPECT_EQ(conn().scalar("SELECT BrandName FROM tbInvMaster WHERE ItemID = '2'").toString(),
              "AMOXIL");
    EXPECT_DOUBLE_EQ(storedAverage(QStringLiteral("2")), held);
    w.close();

    // Typed as a de_DE workstation types it.
    addItemHeldNowhere(QStringLiteral("N2"));
    ModalRunner::setHandler([](QDialog &d) {
        dynamic_cast<frmPriceIncrease &>(d).cmdSave_Click();
        return d.result();
    });
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
    frmBuildProduct &fresh = openItem(QStringLiteral("N2"));
    EXPECT_FALSE(fresh.txtAverageCost->isReadOnly());
    EXPECT_FALSE(LockedBox::looksLocked(fresh.txtAverageCost));
    fresh.txtAverageCost->setFocus();
    fresh.txtAverageCost->selectAll();
    QTest::keyClicks(fresh.txtAverageCost, "12,34567");
    {
        RecordedMessages messages;
        fresh.cmdSave_Click();
    }
    EXPECT_DOUBLE_EQ(storedAverage(QStringLiteral("N2")), 12.34567);
    edit(fresh, QStringLiteral("N2"));
    {
        RecordedMessages messages;
        fresh.cmdSave_Click();
    }
    EXPECT_DOUBLE_EQ(storedAverage(QStringLiteral("N2")), 12.34567);
}

// The list reads a page of rows at a time and the next as the user reaches the end, so a large
// catalogue is never read whole; a search by barcode lists that item alone.
TEST_F(ItemWindowTest, ListsAPageAtATimeAndSearches)
{
    exec("INSERT INTO tbInvMaster (ItemID, ItemName, ItemStatus) "
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 700) "
         "SELECT 'Z' || CAST(i AS TEXT), 'ZZ ITEM ' || CAST(i + 1000 AS TEXT), 0 FROM n");
    exec("INSERT INTO tbInvMaster (ItemID, ItemName, ItemStatus) "
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
         "SELECT 'Y' || CAST(i AS TEXT), 'YY ITEM ' || CAST(i + 1000 AS TEXT), 0 FROM n");
    const int active =
        conn().scalar("SELECT COUNT(*) FROM tbInvMaster WHERE COALESCE(ItemStatus, 0) = 0").toInt();
    ASSERT_GT(active, 2 * frmBuildProduct::kPageRows);
    frmBuildProduct &w = open();
    EXPECT_EQ(w.listedRows(), frmBuildProduct::kPageRows);
    EXPECT_TRUE(w.moreRows());
    w.grdListing->setRow(w.grdListing->Rows() - 1);
    EXPECT_EQ(w.listedRows(), 2 * frmBuildProduct::kPageRows);
    w.grdListing->setRow(w.grdListing->Rows() - 1);
    EXPECT_EQ(w.listedRows(), active);
    EXPECT_FALSE(w.moreRows());

    w.txtSearch->setText("4809999000024");
    QTest::keyClick(w.txtSearch, Qt::Key_Return);
    EXPECT_EQ(w.txtSearch->text(), "2");
    EXPECT_EQ(w.listedRows(), 1);
    EXPECT_EQ(w.grdListing->TextMatrix(1, 0), "2");
    // The search serves one load: the order buttons list without it.
    QTest::mouseClick(w.optSorting[0], Qt::LeftButton);
    EXPECT_EQ(w.listedRows(), frmBuildProduct::kPageRows);
    EXPECT_EQ(w.txtSearch->text(), "2");
}

// The list's search and the supplier code box, which looks the name typed into it up, keep the
// typed apostrophe; the list finds a name whether or not either side holds one.
TEST_F(ItemWindowTest, NamesWithAnApostropheAreFound)
{
    exec("INSERT INTO tbInvMaster (ItemID, ItemName, ItemStatus) VALUES "
         "('OB1', 'O''BRIEN GAUZE', 0), ('OB2', 'OBRA TAPE', 0)");
    frmBuildProduct &w = open();
    QTest::keyClicks(w.txtSearch, "o'b");
    QTest::keyClick(w.txtSearch, Qt::Key_Return);
    EXPECT_EQ(w.txtSearch->text(), "O'B");
    ASSERT_EQ(w.listedRows(), 2);
    EXPECT_EQ(w.grdListing->TextMatrix(1, 0), "OB1");
    EXPECT_EQ(w.grdListing->TextMatrix(2, 0), "OB2");

    w.cmdOptions_Click(0);
    w.txtSupplierCode->setFocus();
    QTest::keyClicks(w.txtSupplierCode, "o'b");
    EXPECT_EQ(w.txtSupplierCode->text(), "O'B");
    // The name itself stays a typed entry: no apostrophe.
    QTest::keyClicks(w.txtProductName, "o'b");
    EXPECT_EQ(w.txtProductName->text(), "OB");
}

// A sharp s typed into the list's search stays one letter, and the list finds the name that
// holds it, not one written with ss.
TEST_F(ItemWindowTest, ASharpSTypedIntoTheSearchFindsItsName)
{
    exec(QString::fromUtf8("INSERT INTO tbInvMaster (ItemID, ItemName, ItemStatus) VALUES "
                           "('SZ1', 'STRAßE-SET', 0), ('SZ2', 'STRASSE BAND', 0)"));
    frmBuildProduct &w = open();
    QTest::keyClicks(w.txtSearch, QString::fromUtf8("straße"));
    EXPECT_EQ(w.txtSearch->text(), QString::fromUtf8("STRAßE"));
    QTest::keyClick(w.txtSearch, Qt::Key_Return);
    ASSERT_EQ(w.listedRows(), 1);
    EXPECT_EQ(w.grdListing->TextMatrix(1, 0), "SZ1");
}

// An empty list leaves only NEW and the details page unreachable, at once: EDIT must not open
// an item the list no longer shows. "Show All" disables the status filters.
TEST_F(ItemWindowTest, ButtonsFollowTheList)
{
    exec("UPDATE tbInvMaster SET ItemStatus = 0");
    const int all = conn().scalar("SELECT COUNT(*) FROM tbInvMaster").toInt();
    frmBuildProduct &w = open();
    QTest::mouseClick(w.optStat[1], Qt::LeftButton);
    EXPECT_EQ(w.listedRows(), 0);
    EXPECT_FALSE(w.cmdOptions[1]->isEnabled());
    EXPECT_FALSE(w.cmdOptions[3]->isEnabled());
    EXPECT_TRUE(w.cmdOptions[0]->isEnabled());
    EXPECT_FALSE(w.tabBuildFile->isTabEnabled(1));
    QTest::mouseClick(w.chkSearchALL, Qt::LeftButton);
    EXPECT_FALSE(w.optStat[0]->isEnabled());
    EXPECT_FALSE(w.chkShowGMAPItems->isEnabled());
    EXPECT_EQ(w.listedRows(), all);
    EXPECT_TRUE(w.cmdOptions[1]->isEnabled());
}

// PRINT hands the list's filters to the master list; the barcode label prints the page's
// name, generic name and barcode. Both are kept as PDF for a person to look at.
TEST_F(ItemWindowTest, PrintsTheMasterListAndTheBarcodeLabel)
{
    setProgramFolder(QStringLiteral(ZEV_PROGRAM_FOLDER));
    // A report that fails says so in a box; none may come.
    ScriptedMessages noBox;
    frmBuildProduct &w = open();
    QTest::mouseClick(w.optSorting[0], Qt::LeftButton);
    w.cmdOptions_Click(3);
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(QFileInfo(CurrentReport->filePath()).fileName(), "rptInventMaster.rpt");
    int details = 0;
    QString first;
    for (const OutputRow &row : CurrentReport->output().body) {
        if (row.kind != OutputRow::Detail)
            continue;
        if (details++ == 0)
            first = row.cells.value(0).text;
    }
    EXPECT_EQ(details,
              conn()
                  .scalar("SELECT COUNT(*) FROM tbInvMaster WHERE COALESCE(ItemStatus, 0) = 0")
                  .toInt());
    EXPECT_EQ(first, "1");
    QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
    exportPdf(*CurrentReport, QStringLiteral(ZEV_RENDERED_DIR "/rptInventMaster.pdf"));

    w.LoadData(QStringLiteral("10"));
    w.cmdPrintBar_Click();
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(QFileInfo(CurrentReport->filePath()).fileName(), "rptBinCard.rpt");
    QStringList texts, barcodes;
    for (const OutputRow &row : CurrentReport->output().reportHeader)
        for (const OutputShape &shape : row.shapes)
            (shape.kind == ShapeDef::Barcode ? barcodes : texts) << shape.cell.text;
    const QString all = texts.join(QLatin1Char('|'));
    EXPECT_EQ(barcodes, QStringList{"4809999000109"});
    EXPECT_TRUE(all.contains("INSULIN HUMAN REGULAR 100IU/ML 10ML VIAL INSULIN HUMAN (REGULAR)"))
        << all.toStdString();
    exportPdf(*CurrentReport, QStringLiteral(ZEV_RENDERED_DIR "/rptBinCard.pdf"));
}

// RANDOM keeps a barcode no other item uses and replaces a used one by the year and 12 digits.
TEST_F(ItemWindowTest, RandomBarcode)
{
    hospital().InvSwitches.load(conn());
    frmBuildProduct &w = openItem(QStringLiteral("1"));
    w.txtBarCode->setText("4809999000024");
    w.cmdRandBarcode_Click();
    const QString made = w.txtBarCode->text();
    EXPECT_EQ(made.size(), 16);
    EXPECT_TRUE(made.startsWith(QString::number(Clock::now().date().year())));
    w.cmdRandBarcode_Click();
    EXPECT_EQ(w.txtBarCode->text(), made);
}

// Each number field writes its picture when the focus leaves it, sets a negative value to its
// floor and refuses what is no number, or an empty text where one is needed.
TEST_F(ItemWindowTest, NumberFieldChecks)
{
    frmBuildProduct &w = open();
    w.cmdOptions_Click(0);
    using Check = bool (frmBuildProduct::*)();
    const struct {
        QLineEdit *frmBuildProduct::*box;
        Check check;
        const char *typed;
        const char *shown;   // after an accepted check
        const char *refusal; // or the message of a refused one
    } cases[] = {
        {&frmBuildProduct::txtDownTime, &frmBuildProduct::txtDownTime_Validate, "2", "2.00",
         nullptr},
        {&frmBuildProduct::txtDownTime, &frmBuildProduct::txtDownTime_Validate, "-1", "0.00",
         nullptr},
        {&frmBuildProduct::txtDownTime, &frmBuildProduct::txtDownTime_Validate, "", nullptr,
         "Invalid entry..."},
        {&frmBuildProduct::txtMarkupIn, &frmBuildProduct::txtMarkupIn_Validate, "15", "15.00000",
         nullptr},
        {&frmBuildProduct::txtMarkupOut, &frmBuildProduct::txtMarkupOut_Validate, "", nullptr,
         "Invalid Out-patient Markup..."},
        {&frmBuildProduct::txtListCost, &frmBuildProduct::txtListCost_Validate, "12.3456789",
         "12.34568", nullptr},
        {&frmBuildProduct::txtListCost, &frmBuildProduct::txtListCost_Validate, "", "", nullptr},
        {&frmBuildProduct::txtPacking, &frmBuildProduct::txtPacking_Validate, "12.6", "13",
         nullptr},
        {&frmBuildProduct::txtPacking, &frmBuildProduct::txtPacking_Validate, "-4", "1", nullptr},
        {&frmBuildProduct::txtPacking, &frmBuildProduct::txtPacking_Validate, "X", nullptr,
         "Invalid Packing..."},
        {&frmBuildProduct::txtValue, &frmBuildProduct::txtValue_Validate, "10", "10.00", nullptr},
        {&frmBuildProduct::txtValue, &frmBuildProduct::txtValue_Validate, "-3", "0", nullptr},
        {&frmBuildProduct::txtValue, &frmBuildProduct::txtValue_Validate, "1.2.3", nullptr,
         "Invalid Discount Rate/Amount."},
    };
    for (const auto &c : cases) {
        QLineEdit *box = w.*c.box;
        box->setText(QLatin1String(c.typed));
        ScriptedMessages messages;
        if (c.refusal)
            messages.expect(MsgIcon::None, QLatin1String(c.refusal), "Zevororoz");
        const bool accepted = (w.*c.check)();
        const std::string label = box->objectName().toStdString() + " '" + c.typed + "'";
        EXPECT_EQ(accepted, c.refusal == nullptr) << label;
        EXPECT_EQ(box->text(), QLatin1String(c.shown ? c.shown : c.typed)) << label;
    }
}

// A code box takes an exact code at once with its name; an empty one empties the name.
TEST_F(ItemWindowTest, CodeFieldsLookTheirCodeUp)
{
    frmBuildProduct &w = open();
    w.cmdOptions_Click(0);
    w.txtSupplierCode->setText("1");
    EXPECT_TRUE(w.txtSupplierCode_Validate());
    EXPECT_EQ(w.txtSupplierName->text(), "LUZON PHARMA DISTRIBUTORS, INC.");
    w.txtUOMCode->setText("4");
    EXPECT_TRUE(w.txtUOMCode_Validate());
    EXPECT_EQ(w.txtUOMDesc->text(), "TABLET");
    w.txtSupplierCode->clear();
    EXPECT_TRUE(w.txtSupplierCode_Validate());
    EXPECT_TRUE(w.txtSupplierName->text().isEmpty());
}

// An item still in stock is not made inactive while the remaining-stock check is on: the
// locations are shown and nothing is saved. With the check off it is saved inactive.
TEST_F(ItemWindowTest, InactiveItemWithStock)
{
    for (const bool check : {true, false}) {
        setSwitch("99", check);
        frmBuildProduct &w = openItem(QStringLiteral("1"));
        w.optStatus[1]->setChecked(true);
        int listed = -1;
        ModalRunner::setHandler([&](QDialog &d) {
            listed = d.findChild<FlexGrid *>(QStringLiteral("fgGrid"))->Rows() - 1;
            d.accept();
            return d.result();
        });
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information,
                        check ? QStringLiteral("Item still has stocks.")
                              : QStringLiteral("Item successfully updated."),
                        "Zevororoz");
        w.cmdSave_Click();
        EXPECT_EQ(messages.pending(), 0);
        EXPECT_EQ(listed > 0, check);
        EXPECT_EQ(conn().scalar("SELECT ItemStatus FROM tbInvMaster WHERE ItemID = '1'").toInt(),
                  check ? 0 : 1);
        ModalRunner::setHandler({});
        w.close();
    }
}

// On the details page Enter moves on by one field, also from a field in a frame, while no
// mother item is typed; letters come out in upper case and an apostrophe is dropped.
TEST_F(ItemWindowTest, DetailsPageKeys)
{
    frmBuildProduct &w = open();
    w.cmdOptions_Click(0);
    w.chkLOT->setFocus();
    QTest::keyClick(w.chkLOT, Qt::Key_Return);
    EXPECT_EQ(focusName(), "chkSD");
    w.txtProductName->setFocus();
    QTest::keyClicks(w.txtProductName, "o'neil");
    EXPECT_EQ(w.txtProductName->text(), "ONEIL");
    QTest::keyClick(w.txtProductName, Qt::Key_Return);
    EXPECT_EQ(focusName(), "txtProductDesc");
    w.txtMotherCode->setText("5");
    QTest::keyClick(w.txtProductDesc, Qt::Key_Return);
    EXPECT_EQ(focusName(), "txtProductDesc");
}

// Opened from the menu the item master is a child window of the main window; its field checks
// run however the user leaves a box: a mouse click on another box or on SAVE, Tab or Enter. A
// refused box keeps the focus, and SAVE clicked meanwhile saves nothing.
TEST_F(ItemWindowTest, FieldChecksRunWhenAChildWindowsBoxIsLeftByMouseOrKey)
{
    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(1366, 768);
    WindowRegistry::setMdiArea(area);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QWidget *window = WindowRegistry::instance(QStringLiteral("frmBuildProduct"));
    WindowRegistry::setProperty(window, "ActiveConnection", QVariant::fromValue(&conn()));
    ASSERT_NE(WindowRegistry::showChild(window), nullptr);
    auto &w = *qobject_cast<frmBuildProduct *>(window);
    fillNewItem(w, QStringLiteral("MOUSE TEST TABLET"));
    const auto leaveByClick = [&](QLineEdit *box, const char *typed, QWidget *target) {
        box->setFocus();
        box->setText(QLatin1String(typed));
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
    };

    leaveByClick(w.txtPacking, "-99999999", w.txtProductDesc);
    EXPECT_EQ(w.txtPacking->text(), "1");
    EXPECT_EQ(focusName(), "txtProductDesc");
    leaveByClick(w.txtListCost, "12.3456789", w.txtProductName);
    EXPECT_EQ(w.txtListCost->text(), "12.34568");
    w.txtSupplierName->clear();
    leaveByClick(w.txtSupplierCode, "1", w.txtProductName);
    EXPECT_EQ(w.txtSupplierName->text(), "LUZON PHARMA DISTRIBUTORS, INC.");

    const int items = conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvMaster")).toInt();
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::None, "Invalid In-patient Markup...", "Zevororoz");
        leaveByClick(w.txtMarkupIn, "ABC-1E5", w.cmdSave);
        EXPECT_EQ(focusName(), "txtMarkupIn");
        EXPECT_EQ(messages.pending(), 0);
    }
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvMaster")).toInt(), items);
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::None, "Invalid In-patient Markup...", "Zevororoz");
        QTest::keyClick(w.txtMarkupIn, Qt::Key_Tab);
        EXPECT_EQ(focusName(), "txtMarkupIn");
    }
    w.txtMarkupIn->setText(QStringLiteral("25"));
    QTest::keyClick(w.txtMarkupIn, Qt::Key_Return);
    EXPECT_EQ(w.txtMarkupIn->text(), "25.00000");
    EXPECT_NE(focusName(), "txtMarkupIn");
    for (QMdiSubWindow *f : area->subWindowList())
        f->close();
    WindowRegistry::setMdiArea(nullptr);
}
