/*
 * Opens each pricing window through the window registry, fills its boxes and calls its click
 * handlers as a user's actions would. The results are read from whichever place the window leaves
 * them in: the current report, the database, the message boxes or the window's own fields. The
 * fixture registers the windows and replaces the item lookup; report, viewers, registry and modal
 * handler are shared state, so they are cleared after each test. Some tests also leave a PDF or a
 * picture of the window in a folder for viewing.
 */
#include "core/handover.h"
#include "core/hospital.h"
#include "core/reportfiles.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/db/procedures.h"
#include "platform/forms/windowregistry.h"
#include "platform/reports/report.h"
#include "platform/reports/reportexport.h"
#include "pricing/frmcarddiscounteditems.h"
#include "pricing/frmcost.h"
#include "pricing/frmpriceincreaseprooflistfrommaster.h"
#include "pricing/frmpricelist.h"
#include "pricing/pricelists.h"
#include "pricing/registration.h"
#include "pricing/txtac.h"
#include "reporting/engine/reportengine.h"
#include "reporting/engine/worktables.h"
#include "support/corefixtures.h"
#include "support/recordedmessages.h"
#include "support/reportviewers.h"
#include "support/scriptedmessages.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>

namespace
{

const QString title = QStringLiteral("Zevororoz");

// The item lookup as the windows see it: a search text that is an item's code is that item,
// taken without showing the lookup; anything else finds nothing.
class ExactItemLookup : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString SearchString MEMBER SearchString)
    Q_PROPERTY(QString LocationID MEMBER LocationID)
    Q_PROPERTY(QString LocationName MEMBER LocationName)
    Q_PROPERTY(bool blnExactMatch MEMBER blnExactMatch)
public:
    // Q_INVOKABLE and the properties above make the lookup reachable by name through Qt's
    // meta-object, without its class being known to the caller. They are also why this source
    // includes its own moc file at the end.
    Q_INVOKABLE void Form_Load()
    {
        // Empties the handed-over result first, so that the item of an earlier lookup cannot be
        // taken for this one's.
        handOver().LookupResult = QVariant();
        // Exact means that a master row with this very code exists; an empty result leaves the
        // flag false, and the window then has to show the dialog.
        blnExactMatch = !session()
                             .connection()
                             .query(QStringLiteral("SELECT ItemID FROM tbInvMaster WHERE ItemID "
                                                   "= :i"),
                                    {{QStringLiteral("i"), SearchString}})
                             .isEOF();
    }
    QString SearchString, LocationID, LocationName;
    bool blnExactMatch = false;
};

// The price list, the proof list from the item master, the previous costs and the discount
// cards, on the demo data.
class PriceListWindowsTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        WindowRegistry::reset();
        registerPricingWindows();
        // The name has to be the one the pricing windows ask the registry for; that is how they
        // get this lookup without knowing it.
        WindowRegistry::add(QStringLiteral("frmItemLookup"), [] { return new ExactItemLookup; });
        // A lookup that finds nothing is closed at once.
        ModalRunner::setHandler([](QDialog &dlg) {
            dlg.reject();
            return dlg.result();
        });
        session().ZevororozTypeRights = QStringLiteral("A");
        setProgramFolder(QStringLiteral(ZEV_PROGRAM_FOLDER));
        // The folder has to exist before a test writes to it, since saving a file does not create
        // it.
        QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
    }
    void TearDown() override
    {
        ModalRunner::setHandler({});
        // The viewers go before the report is released, so that none is left open on a report that
        // is gone.
        closeReportViewers();
        CurrentReport.reset();
        setProgramFolder(QString());
        WindowRegistry::reset();
        CoreDataTest::TearDown();
    }
    int count(const QString &sql, const Params &params = {})
    {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + sql, params).toInt();
    }
    // Counts detail rows alone, because the body's other kinds of rows would make the figure
    // depend on the report's layout and not on its data.
    int detailRows()
    {
        int n = 0;
        for (const OutputRow &r : CurrentReport->output().body)
            n += r.kind == OutputRow::Detail ? 1 : 0;
        return n;
    }
    void render(const char *name)
    {
        // An ASSERT here ends only this helper and not the calling test, so callers check the
        // report themselves before they read it.
        ASSERT_TRUE(CurrentReport);
        exportPdf(*CurrentReport,
                  QStringLiteral(ZEV_RENDERED_DIR "/") + QLatin1String(name) + ".pdf");
    }
    void look(QWidget &w, const char *name)
    {
        w.show();
        // The picture is taken once the window is really on screen; grabbing it earlier could
        // catch an unfinished layout.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.grab().save(QStringLiteral(ZEV_RENDERED_DIR "/") + QLatin1String(name) +
                      QStringLiteral(".png"));
    }
};

TEST_F(PriceListWindowsTest, PriceListsPrintThisWorkstationsActiveItemsOfTheLocation)
{
    // One item gets a NULL status, which counts as active; a report that tested for status 0 alone
    // would come out one row short.
    conn().execute(QStringLiteral("UPDATE tbInvent SET ItemStatus = NULL WHERE LocationID = '2' "
                                  "AND ItemID = '1'"));
    conn().execute(QStringLiteral("INSERT INTO tbInvRptPriceList (SessionID, ItemID, ItemName) "
                                  "VALUES ('other', 'X', 'ANOTHER WORKSTATION')"));
    const int active = count(QStringLiteral("tbInvent WHERE LocationID = '2' AND "
                                            "(ItemStatus = 0 OR ItemStatus IS NULL)"));
    ASSERT_GT(active, 1);

    struct Case {
        bool checklist;
        int sorting;
        const char *report;
    };
    // Sorting chooses between the two price lists, while the checklist box overrides it and has
    // its own report.
    for (const Case &c : {Case{false, 0, "rptPriceList"}, Case{false, 1, "rptPriceListAlpha"},
                          Case{true, 0, "rptPriceCheckList"}}) {
        SCOPED_TRACE(c.report);
        auto *w = qobject_cast<frmPriceList *>(WindowRegistry::instance(u"frmPriceList"_qs));
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        if (QLatin1String(c.report) == QLatin1String("rptPriceList"))
            look(*w, "frmPriceList");
        w->cboLocation->setBoundText(QStringLiteral("2"));
        // The bound text is the location's key, not its name, and choosing it must also put it
        // into Tag.
        EXPECT_EQ(w->cboLocation->Tag, u"2");
        w->optSorting[c.sorting]->setChecked(true);
        w->chkPrint->setChecked(c.checklist);
        // setChecked does not emit clicked, so the handler is called directly; it is what disables
        // the sorting buttons for the checklist.
        w->chkPrint_Click();
        EXPECT_EQ(w->optSorting[0]->isEnabled(), !c.checklist);
        w->cmdOptions_Click(0);
        ASSERT_TRUE(CurrentReport);
        EXPECT_EQ(QFileInfo(CurrentReport->filePath()).completeBaseName(), QLatin1String(c.report));
        EXPECT_EQ(detailRows(), active);
        render(c.report);
        // Cleared after each case, so that the check for a current report cannot be met by the one
        // printed before.
        closeReportViewers();
        CurrentReport.reset();
    }
    // Three reports were printed, yet the work table holds one list's rows for this session: each
    // fill replaces the last, and leaves the other session's row alone.
    EXPECT_EQ(count(QStringLiteral("tbInvRptPriceList WHERE SessionID = :s"),
                    {{QStringLiteral("s"), reportSessionKey()}}),
              active);
    EXPECT_EQ(count(QStringLiteral("tbInvRptPriceList WHERE SessionID = 'other'")), 1);
}

TEST_F(PriceListWindowsTest, FailedPriceListFillPrintsNothing)
{
    auto *w = qobject_cast<frmPriceList *>(WindowRegistry::instance(u"frmPriceList"_qs));
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->cboLocation->setBoundText(QStringLiteral("2"));
    // Without its work table the fill must fail. One message is due, no report may appear, and the
    // window stays open so that the user can try again.
    conn().execute(QStringLiteral("DROP TABLE tbInvRptPriceList"));
    RecordedMessages messages;
    w->cmdOptions_Click(0);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_FALSE(CurrentReport);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(PriceListWindowsTest, ProofListFromMasterPrintsTheItemsMasterChangesOfThePeriod)
{
    // Adds one logged price change; item, location, time and kind vary, since those are what the
    // report may select by.
    const auto change = [&](const char *item, const char *location, const char *when, int kind) {
        conn().execute(
            QStringLiteral("INSERT INTO tbInvChangePrice (ItemID, LocationID, AverageCost, "
                           "Packing, Markup_In, Markup_Out, NewPriceIn, NewPriceOut, UserID, "
                           "TransDate, PriceKind) VALUES (:i, :l, 1.15, 100, 30, 20, 1.5, 1.38, "
                           "'ADMIN', :t, :k)"),
            {{QStringLiteral("i"), QLatin1String(item)},
             {QStringLiteral("l"), QLatin1String(location)},
             {QStringLiteral("t"), QDateTime::fromString(QLatin1String(when), Qt::ISODate)},
             {QStringLiteral("k"), kind}});
    };
    conn().execute(QStringLiteral("DELETE FROM tbInvChangePrice"));
    change("1", "1", "2026-12-01T08:00:00", 1);
    // A minute before midnight on the last day: the end date has to cover that whole day, whereas
    // the next row, at 00:00 on 1 January, is already outside.
    change("1", "2", "2026-12-31T23:59:00", 1);
    change("1", "2", "2027-01-01T00:00:00", 1); // after the period
    change("1", "3", "2026-12-15T09:00:00", 2); // an HMO change
    change("2", "2", "2026-12-10T09:00:00", 1); // another item

    auto *w = qobject_cast<frmPriceIncreaseProoflistFromMaster *>(
        WindowRegistry::instance(u"frmPriceIncreaseProoflistFromMaster"_qs));
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->dtpPeriod[0]->date(), w->dtpPeriod[1]->date());
    w->txtItemCode->setText(QStringLiteral("1"));
    // Validating looks the code up and fills in the item's name, which typing the code into the
    // box does not do by itself.
    ASSERT_TRUE(w->ValidateItem());
    EXPECT_FALSE(w->txtItemName->text().isEmpty());
    look(*w, "frmPriceIncreaseProoflistFromMaster");
    w->dtpPeriod[0]->setDate(QDate(2026, 12, 1));
    w->dtpPeriod[1]->setDate(QDate(2026, 12, 31));
    w->cmdOptions_Click(0);
    ASSERT_TRUE(CurrentReport);
    // Of the five changes two remain, those of 1 and 31 December. The others fall out by date, by
    // kind and by item.
    EXPECT_EQ(detailRows(), 2);
    render("rptPrintPriceIncreaseProoflist_FromMaster");
    EXPECT_FALSE(w->isVisible());

    // An empty code lists every item's changes.
    EXPECT_EQ(Command(conn(), QStringLiteral("sp_Inv_RptPriceChangeFromMaster"))
                  .set(QStringLiteral("@ItemID"), QString())
                  .set(QStringLiteral("@StartDate"), QDate(2026, 12, 1))
                  .set(QStringLiteral("@EndDate"), QDate(2026, 12, 31))
                  .Execute()
                  .RecordCount(),
              3);
}

TEST_F(PriceListWindowsTest, PreviousCostsHandBackTheChosenCost)
{
    // Receipts 901 and 902 are posted; 903 has no status yet, so its cost of 9 must not be offered
    // as a previous one.
    conn().execute(QStringLiteral("INSERT INTO tbInvRRHeader (RecordNumber, RRNumber, "
                                  "SummaryCode, LocationID, SupplierID, TransDate, Status) VALUES "
                                  "(901, 'RR-901', 'PU', '1', NULL, '2026-11-02', 'P'), "
                                  "(902, 'RR-902', 'PU', '1', NULL, '2026-12-05', 'P'), "
                                  "(903, 'New', 'PU', '1', NULL, '2026-12-06', NULL)"));
    conn().execute(QStringLiteral("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, "
                                  "ListCost) VALUES (901, '1', 10, 1250), (902, '1', 5, 1.2), "
                                  "(903, '1', 1, 9)"));
    // Thousands are grouped, and read back whole.
    struct Case {
        const char *text;
        double cost;
    };
    // Text that is empty or no number gives 0, not an error. A reading that stopped at the comma
    // would turn 1,250.00 into 1.
    for (const Case &c : {Case{"1,250.00", 1250}, Case{"1.20", 1.2}, Case{"", 0}, Case{"n/a", 0}})
        EXPECT_DOUBLE_EQ(frmCost::costOf(QLatin1String(c.text)), c.cost) << c.text;

    auto *w = qobject_cast<frmCost *>(WindowRegistry::instance(u"frmCost"_qs));
    // The caller sets the item before showing the window; the title and the list checked below
    // depend on it.
    w->ItemID = QStringLiteral("1");
    w->Description = QStringLiteral("PARACETAMOL");
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->windowTitle(), u"List of Previous Costs ( PARACETAMOL )");
    FlexGrid &g = *w->flexMSH;
    // Three rows are the heading and two receipts, so row 1 is the December one and row 2 the one
    // of November.
    ASSERT_EQ(g.Rows(), 3) << "posted receipts only, latest first";
    EXPECT_EQ(g.TextMatrix(1, 0), u"RR-902");
    EXPECT_EQ(g.TextMatrix(2, 3), u"1,250.00");
    look(*w, "frmCost");
    // The button takes the current row, here RR-901. Its cell shows 1,250.00, and the caller must
    // get 1250 back in ListCost.
    g.setRow(2);
    w->cmdSelect_Click();
    EXPECT_DOUBLE_EQ(w->ListCost, 1250);
}

// The calculator reads its figures as its boxes take them, in the workstation's form, and shows
// the cost so: under German "2,5" is two and a half, not 2.
TEST_F(PriceListWindowsTest, AverageCostCalculatorShowsTheCostAfterAReceipt)
{
    // A default-constructed QLocale copies the current default, and the guard puts it back even
    // when an ASSERT leaves the test early; otherwise later tests would run under German.
    const QLocale before;
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    for (const char *locale : {"C", "de_DE"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QLatin1String(locale)));
        const QString p = QLocale().decimalPoint();
        // Writes a figure with the locale's decimal point, so that 2.5 becomes 2,5 under German.
        // Texts without a point, such as the error message, pass through unchanged.
        const auto figure = [&p](const char *text) {
            return QString::fromLatin1(text).replace(u'.', p);
        };
        auto *w = qobject_cast<txtAC *>(WindowRegistry::instance(u"txtAC"_qs));
        ASSERT_TRUE(w);
        struct Case {
            const char *ac, *onHand, *netCost, *quantity, *shown;
        };
        // The new cost is the old stock's value plus the receipt's net cost, divided by the joint
        // quantity: (10 x 30 + 500) / (30 + 20) = 16. With nothing on hand it is 12 / 4 = 3, and
        // (2.5 x 10 + 25) / 20 keeps 2.5. Empty boxes count as 0, so the last case has no quantity
        // to divide by and must say so.
        for (const Case &c :
             {Case{"10", "30", "500", "20", "16"}, Case{"2.5", "0", "12", "4", "3"},
              Case{"2.5", "10", "25", "10", "2.5"}, Case{"", "", "5", "", "Division by zero"}}) {
            w->txtAverageCost->setText(figure(c.ac));
            w->txtOnHand->setText(figure(c.onHand));
            w->txtNetCost->setText(figure(c.netCost));
            w->txtQuantity->setText(figure(c.quantity));
            ScriptedMessages messages;
            // The expected message is announced before the click, because the box comes up while
            // the handler is still running.
            messages.expect(MsgIcon::None, figure(c.shown), title);
            w->cmdCompute_Click();
        }
        w->close();
    }
}

TEST_F(PriceListWindowsTest, DiscountedItemsAreAddedEditedAndRefusedWhenNotNumbers)
{
    // The test begins with no discounted items, since the counts and row numbers below are exact.
    conn().execute(QStringLiteral("DELETE FROM tbPharmaDiscountedItems"));
    auto *w = qobject_cast<frmCardDiscountedItems *>(
        WindowRegistry::instance(u"frmCardDiscountedItems"_qs));
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const QString card = w->cardType();
    ASSERT_FALSE(card.isEmpty());
    // An empty list: only NEW is offered.
    EXPECT_FALSE(w->grdListing->isEnabled());
    EXPECT_FALSE(w->cmdOptions[1]->isEnabled());
    EXPECT_TRUE(w->cmdOptions[0]->isEnabled());

    w->cmdOptions_Click(0);
    // NEW turns to the entry tab with a packing of 1 and a price of 0; that price is itself
    // refused on saving, so the user has to enter one.
    ASSERT_EQ(w->tabBuildFile->currentIndex(), 1);
    EXPECT_EQ(w->txtPacking->text(), u"1");
    EXPECT_EQ(w->txtFixedPrice->text(), u"0");
    // Enter in the code box finds the item and fills the boxes from the item master.
    w->txtCode->setText(QStringLiteral("1"));
    QTest::keyClick(w->txtCode, Qt::Key_Return);
    EXPECT_FALSE(w->txtProductName->text().isEmpty());
    EXPECT_EQ(w->txtPacking->text(), u"1");

    // Each box in turn holds what cannot be saved; the message names it.
    struct Case {
        QLineEdit *box;
        const char *text;
        const char *message;
    };
    // A price of 0 is refused like a negative one, and an empty discount is refused as well: it is
    // not taken as 0.
    const Case cases[] = {{w->txtFixedPrice, "0", "Invalid price..."},
                          {w->txtFixedPrice, "-5", "Invalid price..."},
                          {w->txtQuantity, "abc", "Invalid quantity..."},
                          {w->txtMonths, "six", "Invalid time period..."},
                          {w->txtFDiscount, "-10", "Invalid discount..."},
                          {w->txtSDiscount, "", "Invalid discount..."}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The boxes are first set to good values, so that the one overwritten below is the sole
        // reason for refusal and the message can be pinned to it.
        w->txtFixedPrice->setText(QStringLiteral("95.50"));
        w->txtQuantity->setText(QStringLiteral("2"));
        w->txtMonths->setText(QStringLiteral("6"));
        w->txtFDiscount->setText(QStringLiteral("20"));
        w->txtSDiscount->setText(QStringLiteral("10"));
        c.box->setText(QLatin1String(c.text));
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, QLatin1String(c.message), "MESSAGE");
        w->cmdSave_Click();
        // A refused save must stop before it writes, so the table is still empty after each case.
        EXPECT_EQ(count(QStringLiteral("tbPharmaDiscountedItems")), 0);
    }
    // The last case left this box empty; the others still hold good values, so with this one
    // filled the record can be saved.
    w->txtSDiscount->setText(QStringLiteral("10"));
    look(*w, "frmCardDiscountedItems");
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, "Item has been successfully added.", title);
        w->cmdSave_Click();
    }
    EXPECT_EQ(w->tabBuildFile->currentIndex(), 0);
    // The heading and the new item; the save has also turned back to the list tab and reloaded it.
    ASSERT_EQ(w->grdListing->Rows(), 2);
    EXPECT_EQ(w->grdListing->TextMatrix(1, 0), u"1");
    Recordset r = conn().query(QStringLiteral("SELECT * FROM tbPharmaDiscountedItems"));
    EXPECT_DOUBLE_EQ(r.number(QStringLiteral("FixedPrice")), 95.5);
    EXPECT_DOUBLE_EQ(r.number(QStringLiteral("TimePeriod")), 6);
    EXPECT_EQ(r.integer(QStringLiteral("ItemStatus")), 0);

    // Editing the record: made inactive, it leaves the list until inactive ones are shown.
    w->grdListing->setRow(1);
    w->cmdOptions_Click(1);
    ASSERT_EQ(w->tabBuildFile->currentIndex(), 1);
    EXPECT_EQ(w->txtFDiscount->text(), u"20");
    // While a record is edited its code is locked, so a change cannot end up on another item.
    EXPECT_TRUE(w->txtCode->isReadOnly());
    w->optStatus[1]->setChecked(true);
    {
        RecordedMessages messages;
        w->cmdSave_Click();
    }
    // Still one record: saving an edit updates it and does not add a second. The grid is disabled
    // because the list, which leaves out inactive items, is now empty.
    EXPECT_EQ(count(QStringLiteral("tbPharmaDiscountedItems")), 1);
    EXPECT_FALSE(w->grdListing->isEnabled());
    w->chkActive->setChecked(true);
    // Ticking the box in code does not reload the list by itself here, so the loading is called
    // directly.
    w->LoadDiscountedItemList();
    EXPECT_EQ(w->grdListing->TextMatrix(1, 5), u"Inactive");

    // Typing the code of an item already on the card asks before editing it.
    w->cmdOptions_Click(0);
    // The item is found on the card although it is inactive, so it cannot be entered a second time
    // while it is hidden from the list.
    w->txtCode->setText(QStringLiteral("1"));
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::None,
                        "This item is already available in this Card location. Do you want to "
                        "update this item ?",
                        title, MsgAnswer::No);
        // Answering No rejects the code and stays with the new record; the box remains open for
        // another code.
        EXPECT_FALSE(w->txtCode_Validate());
    }
    EXPECT_FALSE(w->txtCode->isReadOnly());

    // Closing the window is noted in the activity log.
    const int logged = count(QStringLiteral("tbInvUserLog"));
    w->cmdOptions_Click(4);
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog")), logged + 1);
}

// A record opened from the list shows its item's average cost, as a new one does, and not the
// cost of the item shown before it.
TEST_F(PriceListWindowsTest, DiscountedItemOpenedShowsItsOwnItemsAverageCost)
{
    conn().execute(QStringLiteral("DELETE FROM tbPharmaDiscountedItems"));
    // The two costs differ, so one left over from the other item would be noticed, and their texts
    // are written just as the box should show them.
    const QMap<QString, QString> costs{{QStringLiteral("1"), QStringLiteral("12.125")},
                                       {QStringLiteral("2"), QStringLiteral("7.5")}};
    for (auto it = costs.begin(); it != costs.end(); ++it)
        conn().execute(
            QStringLiteral("UPDATE tbInvMaster SET AverageCost = :c WHERE ItemID = :i"),
            {{QStringLiteral("c"), it.value().toDouble()}, {QStringLiteral("i"), it.key()}});
    auto *w = qobject_cast<frmCardDiscountedItems *>(
        WindowRegistry::instance(u"frmCardDiscountedItems"_qs));
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    for (auto it = costs.begin(); it != costs.end(); ++it) {
        w->cmdOptions_Click(0);
        // A new entry must start with an empty cost box, also in the second round, after another
        // item has been shown.
        EXPECT_TRUE(w->txtAverageCost->text().isEmpty());
        w->txtCode->setText(it.key());
        QTest::keyClick(w->txtCode, Qt::Key_Return);
        EXPECT_EQ(w->txtAverageCost->text(), it.value());
        w->txtFixedPrice->setText(QStringLiteral("95.50"));
        w->txtQuantity->setText(QStringLiteral("2"));
        RecordedMessages messages;
        w->cmdSave_Click();
    }
    // The heading and the two items added above.
    ASSERT_EQ(w->grdListing->Rows(), 3);
    for (int row = 1; row < 3; ++row) {
        w->grdListing->setRow(row);
        w->cmdOptions_Click(1);
        ASSERT_EQ(w->tabBuildFile->currentIndex(), 1);
        // The expected cost is looked up by the code the window shows, so the test does not depend
        // on the order of the list.
        const QString item = w->txtCode->text();
        EXPECT_EQ(w->txtAverageCost->text(), costs.value(item)) << item.toStdString();
        // Cancelling leaves the entry tab unsaved, so that the next round can open the other row
        // from the list.
        w->cmdCancel_Click();
    }
}

} // namespace

#include "pricelistwindows_test.moc"
