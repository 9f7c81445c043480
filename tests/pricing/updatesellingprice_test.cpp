/*
 * Drives the price update windows as a user would: open by name, mark rows, print, update and
 * answer the messages. The fixture changes the mark-ups of location 1 first, then open() sets the
 * window's properties and shows it with its list loaded. The tests compare the grid with the
 * tables behind it, check row colours near the top and far down, and cancel long work to see that
 * nothing is left behind. Messages are scripted before the click that raises them, and a printed
 * report is picked up from CurrentReport.
 */
#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "platform/controls/colornumbers.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/windowregistry.h"
#include "platform/reports/report.h"
#include "platform/reports/reportexport.h"
#include "pricing/frmupdatesellingprice.h"
#include "pricing/registration.h"
#include "reporting/engine/registration.h"
#include "reporting/engine/reportengine.h"
#include "support/corefixtures.h"
#include "support/fixedclock.h"
#include "support/longwork.h"
#include "support/reportviewers.h"
#include "support/scriptedmessages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

namespace
{

// The location price update window on the demo data at location 1.
class UpdateSellingPriceTest : public CoreDataTest
{
protected:
    // Windows are opened by name, so the registry is emptied and filled again before a test asks
    // for one. The mark-ups must change before the window opens, or its list would be computed
    // from the old ones.
    void SetUp() override
    {
        CoreDataTest::SetUp();
        WindowRegistry::reset();
        registerReportEngineWindows();
        registerPricingWindows();
        workstation().DefaultLocation = QStringLiteral("1");
        session().ZevororozTypeRights = QStringLiteral("A");
        // Mark-ups that move every price of the location.
        conn().execute(QStringLiteral("UPDATE tbInvent SET Markup_In = 37, Markup_Out = 41, "
                                      "HMOMarkupIn = 45 WHERE LocationID = '1'"));
    }
    // Viewers close before the report is dropped, and the registry is reset before the base class
    // takes down its own part.
    void TearDown() override
    {
        closeReportViewers();
        CurrentReport.reset();
        setProgramFolder(QString());
        WindowRegistry::reset();
        CoreDataTest::TearDown();
    }
    // The properties are set before the window is shown, so it appears for the right location.
    // They go in the sorted order of the map's keys, not as the caller wrote them: LocationID
    // comes before UpdateInOut. W must be the class registered under the name, as the result of
    // the cast is used directly.
    template <class W> W &open(const char *name, const QVariantMap &props)
    {
        QWidget *w = WindowRegistry::instance(QLatin1String(name));
        for (auto it = props.begin(); it != props.end(); ++it)
            WindowRegistry::setProperty(w, it.key().toLatin1().constData(), it.value());
        WindowRegistry::showModeless(w);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return *qobject_cast<W *>(w);
    }
    // Saves a picture for the eye only; nothing is compared with it, and one that cannot be
    // written fails no test.
    void look(QWidget &w, const char *name)
    {
        QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
        w.grab().save(QStringLiteral(ZEV_RENDERED_DIR "/") + QLatin1String(name) +
                      QStringLiteral(".png"));
    }
};

// One window goes through a whole session here, so each part starts from the marks and the current
// row left by the part before.
TEST_F(UpdateSellingPriceTest, InPatientListMarksUpdatesAndPrints)
{
    auto &w = open<frmUpdateSellingPrice>("frmUpdateSellingPrice",
                                          {{QStringLiteral("UpdateInOut"), QStringLiteral("IN")},
                                           {QStringLiteral("LocationID"), QStringLiteral("1")}});
    EXPECT_EQ(w.windowTitle(), u"Update Selling Price - In Patient");
    EXPECT_EQ(w.selectedLocation(), u"1");
    FlexGrid &g = *w.grdItems;
    const int rows = g.Rows() - 1;
    ASSERT_GT(rows, 1);
    EXPECT_TRUE(w.cmdUpdate->isEnabled());
    EXPECT_EQ(g.TextMatrix(0, 1).trimmed(), u"Code");
    look(w, "frmUpdateSellingPrice");

    // The legend's font colours, bold as the rows they explain: blue for an item with VAT,
    // purple for the supply formula (which wins).
    EXPECT_EQ(w.lblGuideline->text(), u"GuideLine: Use Arrow Keys to Scroll Up/Down. Press 'Y' "
                                      u"to update /  'N' to ignore / 'D' to delete");
    struct Legend {
        QLabel *label;
        QColor colour;
    };
    for (const Legend &l : {Legend{w.lblWithVAT, QColor(0, 0, 255)},
                            Legend{w.lblSupplyFormula, QColor(192, 0, 192)}}) {
        EXPECT_EQ(l.label->palette().color(l.label->foregroundRole()), l.colour)
            << l.label->text().toStdString();
        EXPECT_TRUE(l.label->font().bold()) << l.label->text().toStdString();
    }
    // Columns 13 and 14 hold the VAT rate and the supply formula. Row 1 has only VAT, row 2 has
    // both and must end purple, row 3 has neither and stays plain.
    for (const auto &[row, vat, formula] :
         {std::tuple{1, "12", "N"}, std::tuple{2, "12", "Y"}, std::tuple{3, "0", "N"}}) {
        g.setTextMatrix(row, 13, QLatin1String(vat));
        g.setTextMatrix(row, 14, QLatin1String(formula));
    }
    w.ColorWithVAT();
    w.ColorSupplyFormula();
    const auto bold = [&](int row) {
        const QAbstractItemModel *m = g.view()->model();
        return m->data(m->index(row, 2), Qt::FontRole).value<QFont>().bold();
    };
    // The grid reports the colour of its current cell, so this moves the cell; row 1 has to be
    // chosen again before the keys are tried.
    const auto fore = [&](int row) {
        g.setRow(row);
        g.setCol(2);
        return g.CellForeColor();
    };
    EXPECT_TRUE(bold(1));
    EXPECT_EQ(fore(1), ColorNumber::rgb(0, 0, 255));
    EXPECT_TRUE(bold(2));
    EXPECT_EQ(fore(2), ColorNumber::rgb(192, 0, 192));
    EXPECT_FALSE(bold(3));

    // Keys mark and move on; a double click turns "D" into "Y", "Y" into "N".
    g.setRow(1);
    // A small letter is stored as a capital mark. The key moves on to row 2, so row 1 is chosen
    // again, while a double click stays on its row and the second one acts on the same mark.
    int key = 'd';
    w.grdItems_KeyPress(key);
    EXPECT_EQ(g.TextMatrix(1, 0), u"D");
    EXPECT_EQ(g.Row(), 2);
    g.setRow(1);
    w.grdItems_DblClick();
    EXPECT_EQ(g.TextMatrix(1, 0), u"Y");
    w.grdItems_DblClick();
    EXPECT_EQ(g.TextMatrix(1, 0), u"N");

    // Excluding the location leaves nothing to update.
    w.cmdExclude_Click();
    {
        // The question comes first even when nothing is marked; the second message then takes the
        // place of the update.
        ScriptedMessages messages;
        messages.expect(MsgIcon::Exclamation, "Are  you sure you want to update selling price now?",
                        "Zevororoz", MsgAnswer::Yes);
        messages.expect(MsgIcon::None, "No item to update...", "Zevororoz");
        w.cmdUpdate_Click();
    }

    // Print the list before applying it.
    setProgramFolder(QStringLiteral(ZEV_PROGRAM_FOLDER));
    w.cmdPrint_Click();
    ASSERT_TRUE(CurrentReport);
    EXPECT_GT(CurrentReport->output().body.size(), 0);
    QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
    exportPdf(*CurrentReport, QStringLiteral(ZEV_RENDERED_DIR "/rptPriceIncreaseIN.pdf"));

    w.cmdInclude_Click();
    // Both are read before the update, so the table is checked against the price the user was
    // shown.
    const QString item = g.TextMatrix(1, 1);
    const QString newPrice = g.TextMatrix(1, 8);
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Exclamation, "Are  you sure you want to update selling price now?",
                        "Zevororoz", MsgAnswer::Yes);
        messages.expect(MsgIcon::Question,
                        "Price update completed. Do you want to print prooflist?", "Zevororoz",
                        MsgAnswer::Yes);
        w.cmdUpdate_Click();
    }
    EXPECT_DOUBLE_EQ(conn()
                         .scalar(QStringLiteral("SELECT SellingPriceIn FROM tbInvent WHERE "
                                                "LocationID = '1' AND ItemID = :i"),
                                 {{QStringLiteral("i"), item}})
                         .toDouble(),
                     newPrice.toDouble());
    // Include marked the whole list, so one change is recorded for each listed row.
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvChangePrice WHERE "
                                         "LocationID = '1'"))
                  .toInt(),
              rows);
    ASSERT_TRUE(CurrentReport) << "the proof list";
    exportPdf(*CurrentReport, QStringLiteral(ZEV_RENDERED_DIR "/rptPriceIncreaseProofList.pdf"));
}

// Computing the proposals and applying the marked ones are cancelled half-way; neither leaves
// anything behind, and a cancelled computation lists nothing rather than older proposals.
TEST_F(UpdateSellingPriceTest, CancelledComputationAndUpdateChangeNothing)
{
    // Turns a result into text that can be compared, one string for each row. The queries passed
    // in are ordered, as two snapshots are equal only with their rows in the same order.
    const auto rows = [this](const char *sql) {
        QStringList out;
        const Recordset rs = conn().query(QLatin1String(sql));
        for (const QVariantList &row : rs.rows()) {
            QStringList cells;
            for (const QVariant &v : row)
                cells << v.toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };
    const char *proposals = "SELECT LocationID, ItemID, NewPriceIn, NewPriceOut FROM "
                            "tbInvProposedPrice ORDER BY LocationID, ItemID";
    const char *prices = "SELECT LocationID, ItemID, SellingPriceIn, SellingPriceOut, RowVersion "
                         "FROM tbInvent ORDER BY LocationID, ItemID";
    auto &w = open<frmUpdateSellingPrice>("frmUpdateSellingPrice",
                                          {{QStringLiteral("UpdateInOut"), QStringLiteral("IN")},
                                           {QStringLiteral("LocationID"), QStringLiteral("1")}});
    ASSERT_GT(w.grdItems->Rows(), 2);
    const QStringList proposed = rows(proposals);
    ASSERT_FALSE(proposed.isEmpty());
    // With 60 % a finished computation would give other proposals than the 37 % of the set-up.
    // Without this change the comparison below would hold even if the cancelled run had been kept.
    conn().execute(QStringLiteral("UPDATE tbInvent SET Markup_In = 60 WHERE LocationID = '1'"));
    {
        // The slowed inserts make the run last until the cancel window shows, and shown() confirms
        // that it was cancelled rather than simply finished.
        SlowRows slow(conn(), QStringLiteral("tbInvProposedPrice"), QStringLiteral("INSERT"));
        CancelOnSight cancel;
        w.LoadPriceUpdateList();
        EXPECT_EQ(cancel.shown(), 1);
    }
    EXPECT_EQ(rows(proposals), proposed);
    // The older proposals are still in the table, but they belong to the old mark-up, so the
    // window offers neither the list nor the update.
    EXPECT_FALSE(w.cmdUpdate->isEnabled());
    EXPECT_FALSE(w.grdItems->isEnabled());

    w.LoadPriceUpdateList();
    ASSERT_TRUE(w.cmdUpdate->isEnabled());
    w.cmdInclude_Click();
    // The snapshots are taken after the reload and the marking, so that only the update can make
    // them differ.
    const QStringList before = rows(prices);
    const QStringList proposedNow = rows(proposals);
    const char *marks = "SELECT LocationID, ItemID, UpdateType FROM tbInvUpdatePrice ORDER BY 1, 2";
    const char *changes =
        "SELECT ItemID, LocationID, NewPriceIn FROM tbInvChangePrice ORDER BY 1, 2";
    const QStringList marked = rows(marks);
    const QStringList changed = rows(changes);
    {
        // Slowing the change records puts the cancel in the middle of applying the marks. One
        // message is scripted, as a cancelled update does not go on to offer the proof list.
        SlowRows slow(conn(), QStringLiteral("tbInvChangePrice"), QStringLiteral("INSERT"));
        CancelOnSight cancel;
        ScriptedMessages messages;
        messages.expect(MsgIcon::Exclamation, "Are  you sure you want to update selling price now?",
                        "Zevororoz", MsgAnswer::Yes);
        w.cmdUpdate_Click();
        EXPECT_EQ(cancel.shown(), 1);
    }
    EXPECT_EQ(rows(prices), before);
    EXPECT_EQ(rows(proposals), proposedNow);
    EXPECT_EQ(rows(marks), marked);
    EXPECT_EQ(rows(changes), changed);
    EXPECT_TRUE(w.isVisible());
}

// The list is coloured by each row's exclusion code, VAT and supply formula from column 1 on:
// rows far down a long list are coloured as they scroll into sight, as drawn and as read back.
TEST_F(UpdateSellingPriceTest, RowsFarDownALongListAreColouredWhenScrolledTo)
{
    auto &w = open<frmUpdateSellingPrice>("frmUpdateSellingPrice",
                                          {{QStringLiteral("UpdateInOut"), QStringLiteral("IN")},
                                           {QStringLiteral("LocationID"), QStringLiteral("1")}});
    FlexGrid &g = *w.grdItems;
    const int far = 20000;
    g.setRows(far + 10);
    const qint64 red = ColorNumber::rgb(255, 192, 192), green = ColorNumber::rgb(192, 255, 192),
                 blue = ColorNumber::rgb(192, 192, 255), vat = ColorNumber::rgb(0, 0, 255),
                 formula = ColorNumber::rgb(192, 0, 192);
    struct Case {
        const char *code, *vatRate, *supplyFormula;
        qint64 back, fore;
    };
    // Codes 1, 2 and 3 choose the red, green and blue backgrounds; 0 stands for no colour. The
    // font does not depend on the code: the fourth case is purple with neither code nor VAT. A
    // rate of 12 turns the second case blue, where the formula is N, but colours nothing in the
    // fifth, where the formula is empty.
    const Case cases[] = {
        {"1", "0", "N", red, 0},    {"2", "12", "N", green, vat}, {"3", "12", "Y", blue, formula},
        {"", "0", "Y", 0, formula}, {"", "12", "", 0, 0},         {"", "0", "N", 0, 0},
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const int row = far + i;
        g.setTextMatrix(row, 1, QStringLiteral("ROW%1").arg(i));
        g.setTextMatrix(row, 12, QLatin1String(cases[i].code));
        g.setTextMatrix(row, 13, QLatin1String(cases[i].vatRate));
        g.setTextMatrix(row, 14, QLatin1String(cases[i].supplyFormula));
    }
    w.ColorExcludedLocation();
    w.ColorWithVAT();
    w.ColorSupplyFormula();
    // Keeps the current cell away from the rows in the picture, then scrolls to them. Pending
    // events are handled before the grab, so that it shows the scrolled grid.
    g.setRow(1);
    g.setCol(0);
    g.setTopRow(far);
    QApplication::processEvents();
    const QImage shot = g.grab().toImage();
    const QAbstractItemModel *m = g.view()->model();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        const int row = far + i;
        SCOPED_TRACE(row);
        // An empty rectangle would mean that the row is not in sight, and the pixel read next
        // would prove nothing.
        const QRect cell = g.cellRect(row, 2);
        ASSERT_FALSE(cell.isEmpty());
        // Samples the background two pixels in from the corner, clear of the cell's edge. A row
        // without a code must show the view's own base colour.
        EXPECT_EQ(shot.pixelColor(cell.topLeft() + QPoint(2, 2)),
                  c.back ? ColorNumber::toColor(c.back, g.palette())
                         : g.view()->palette().color(QPalette::Base));
        // The row colours begin at column 1, so the mark column is checked separately below and
        // must stay plain. Bold goes with a font colour and is absent without one.
        for (const int col : {1, 2, 14}) {
            g.setRow(row);
            g.setCol(col);
            EXPECT_EQ(g.CellBackColor(), c.back) << col;
            EXPECT_EQ(g.CellForeColor(), c.fore) << col;
            EXPECT_EQ(m->data(m->index(row, col), Qt::FontRole).value<QFont>().bold(), c.fore != 0)
                << col;
        }
        g.setCol(0);
        EXPECT_EQ(g.CellBackColor(), 0);
        EXPECT_EQ(g.CellForeColor(), 0);
    }
    // A colour the code gives a cell stands over the row's.
    g.setRow(far);
    g.setCol(3);
    // This row is red through its code 1, so only the cell's own colour can give the answer below.
    g.setCellBackColor(ColorNumber::rgb(1, 2, 3));
    EXPECT_EQ(g.CellBackColor(), ColorNumber::rgb(1, 2, 3));
}

// An item with VAT is blue under every number format: the rate is read as the value the row
// holds, not parsed back from the text it shows ("12,5" under German formats).
TEST_F(UpdateSellingPriceTest, RowsWithVatAreBlueUnderEveryNumberFormat)
{
    hospital().VATRate = 12.5;
    conn().execute(QStringLiteral("UPDATE tbInvent SET WithVAT = CASE WHEN ItemID = '1' THEN 1 "
                                  "ELSE 0 END WHERE LocationID = '1'"));
    const QLocale before;
    // The default locale is shared by the whole program, so it is put back however the test ends.
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    for (const char *locale : {"C", "de_DE"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QLatin1String(locale)));
        auto &w = open<frmUpdateSellingPrice>(
            "frmUpdateSellingPrice", {{QStringLiteral("UpdateInOut"), QStringLiteral("IN")},
                                      {QStringLiteral("LocationID"), QStringLiteral("1")}});
        FlexGrid &g = *w.grdItems;
        int withVat = 0;
        for (int row = 1; row < g.Rows(); ++row) {
            const bool vat = g.TextMatrix(row, 1) == u"1";
            withVat += vat ? 1 : 0;
            g.setRow(row);
            g.setCol(2);
            EXPECT_EQ(g.CellForeColor(), vat ? ColorNumber::rgb(0, 0, 255) : 0) << row;
        }
        // Without this count the loop would also pass if the item with VAT were not in the list at
        // all.
        EXPECT_EQ(withVat, 1);
        w.close();
    }
}

// The proof list offered after the update holds the changes just made: they are of the server's
// day, which the workstation's clock need not share.
TEST_F(UpdateSellingPriceTest, ProofListHoldsTheChangesOfTheServersDay)
{
    // The workstation's clock runs 100 days ahead, so a proof list asking for its day would find
    // none of the changes just written.
    const FixedClock workstation(QDateTime(QDate::currentDate().addDays(100), QTime(10, 15)));
    setProgramFolder(QStringLiteral(ZEV_PROGRAM_FOLDER));
    auto &w = open<frmUpdateSellingPrice>("frmUpdateSellingPrice",
                                          {{QStringLiteral("UpdateInOut"), QStringLiteral("IN")},
                                           {QStringLiteral("LocationID"), QStringLiteral("1")}});
    const int rows = w.grdItems->Rows() - 1;
    ASSERT_GT(rows, 1);
    w.cmdInclude_Click();
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Exclamation, "Are  you sure you want to update selling price now?",
                        "Zevororoz", MsgAnswer::Yes);
        messages.expect(MsgIcon::Question,
                        "Price update completed. Do you want to print prooflist?", "Zevororoz",
                        MsgAnswer::Yes);
        w.cmdUpdate_Click();
    }
    ASSERT_TRUE(CurrentReport) << "the proof list";
    int listed = 0;
    // The body can hold rows of other kinds too, so only the detail rows are counted against the
    // updated items.
    for (const OutputRow &r : CurrentReport->output().body)
        listed += r.kind == OutputRow::Detail ? 1 : 0;
    EXPECT_EQ(listed, rows);
}

// This window has properties of its own: InOrOut takes "I" where the other window's UpdateInOut
// takes "IN". It is opened and printed, and no price is updated.
TEST_F(UpdateSellingPriceTest, HmoInPatientWindow)
{
    auto &w = open<frmUpdateHMOSellingPrice>("frmUpdateHMOSellingPrice",
                                             {{QStringLiteral("TransType"), 2},
                                              {QStringLiteral("InOrOut"), QStringLiteral("I")},
                                              {QStringLiteral("LocationID"), QStringLiteral("1")}});
    EXPECT_EQ(w.windowTitle(), u"Update HMO Selling Price - In Patient");
    EXPECT_EQ(w.grdItems->TextMatrix(0, 6).trimmed(), u"OP Markup");
    // A width of 0 keeps column 11 in the grid but out of sight.
    EXPECT_EQ(w.grdItems->ColWidth(11), 0);
    EXPECT_EQ(w.lblGuideline->text(), u"Guideline: Use arrow keys to scroll up/down. Press 'Y' "
                                      u"to update /  'N' to ignore / 'D' to delete.");
    EXPECT_EQ(w.fraLegend->title(), u"Legend");
    ASSERT_GT(w.grdItems->Rows(), 2);
    look(w, "frmUpdateHMOSellingPrice");
    setProgramFolder(QStringLiteral(ZEV_PROGRAM_FOLDER));
    w.cmdPrint_Click();
    ASSERT_TRUE(CurrentReport);
    QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
    exportPdf(*CurrentReport, QStringLiteral(ZEV_RENDERED_DIR "/rptPriceIncreaseIN_HMO.pdf"));
}

} // namespace

// An average cost computed with more places than the column keeps shows as the column's other
// amounts do, not cut off at the cell's edge.
TEST_F(UpdateSellingPriceTest, AverageCostShowsToFourDecimals)
{
    // The 3.0 keeps the division fractional, as 3 / 43 between whole numbers could give 0. The
    // result, 0.069767..., must show as 0.0698. All items of the location get it, so it does not
    // matter which one stands in row 1.
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET AverageCost = 3.0 / 43 WHERE ItemID IN "
                                  "(SELECT ItemID FROM tbInvent WHERE LocationID = '1')"));
    auto &w = open<frmUpdateSellingPrice>("frmUpdateSellingPrice",
                                          {{QStringLiteral("UpdateInOut"), QStringLiteral("IN")},
                                           {QStringLiteral("LocationID"), QStringLiteral("1")}});
    ASSERT_GT(w.grdItems->Rows(), 1);
    EXPECT_EQ(w.grdItems->TextMatrix(0, 5).trimmed(), u"Ave.Cost");
    EXPECT_EQ(w.grdItems->TextMatrix(1, 5), u"0.0698");
}
