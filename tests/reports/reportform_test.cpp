/*
 * Lays out a purchase order form over a small database and checks the pages and the files exported
 * from the report. addOrders() fills the tables, openForm() opens the form and hands it the
 * connection, two texts and two parameters, and pages() yields items that the tests search by text
 * and position. The expected counts and sums follow from the formulas in itemName() and
 * addOrders(), so data and expectations have to change together. Both tests fill the database
 * before they open the form.
 */
#include "platform/reports/report.h"
#include "platform/reports/reportexport.h"
#include "support/testdatabase.h"
#include "zipentries.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Words are parted by single blanks, so wrapped lines joined with one blank give the name back
// unchanged.
const QString kLongName = QStringLiteral(
    "AMOXICILLIN + CLAVULANIC ACID 625 MG FILM-COATED TABLET, BLISTER PACK OF 10 TABLETS, FOR "
    "ORAL USE (REGISTERED GENERIC, LISTED IN THE HOSPITAL FORMULARY)");
const QString kRemarks = QStringLiteral(
    "Deliver to the main stockroom on weekdays before noon. Partial deliveries are accepted only "
    "with the written approval of the supply officer; every delivery receipt must carry this "
    "order's number and the lot numbers and expiry dates of the goods.");

// Items 2, 6, 10, ..., 30 get the long name: 30 % 4 is 2, while 31 and 32 leave 3 and 0 and stay
// short. The number at the end makes each name unique, which lookups by exact text rely on.
QString itemName(int k)
{
    return k % 4 == 2 ? kLongName + QStringLiteral(" %1").arg(k)
                      : QStringLiteral("SURGICAL GLOVES STERILE SIZE %1").arg(k);
}

// Every text item of a page.
QList<PageItem> texts(const ReportPage &page)
{
    QList<PageItem> out;
    for (const PageItem &item : page.items) {
        if (item.kind == PageItem::Text && !item.text.isEmpty())
            out << item;
    }
    return out;
}

// Keeps duplicates and the page's item order, so count() tells how often a text is printed. An
// entry is an item's whole text, however many lines it wraps to.
QStringList pageTexts(const ReportPage &page)
{
    QStringList out;
    for (const PageItem &item : texts(page))
        out << item.text;
    return out;
}

int countKind(const ReportPage &page, PageItem::Kind kind)
{
    int n = 0;
    for (const PageItem &item : page.items)
        n += item.kind == kind ? 1 : 0;
    return n;
}

// GoogleTest builds a new fixture for each test, so each starts with its own database and
// temporary directory and has to call addOrders() itself.
class ReportFormTest : public ::testing::Test
{
protected:
    ReportFormTest() : db(TestDatabase::SchemaOnly) {}

    // Two orders: PO-26-0001 with VAT, remarks and 30 lines (every fourth item with a name
    // too long for its column; free goods with lines 1 and 2), PO-26-0002 without either and
    // with 2 lines.
    void addOrders()
    {
        Connection &c = db.conn();
        Transaction t(c);
        c.execute(QStringLiteral("INSERT INTO tbInvUnitOfMeasure (UnitOfMeasureID, UnitOfMeasure) "
                                 "VALUES (1, 'BOX'), (2, 'PC')"));
        // S2 has an empty telephone number, so its address must print without the "(Tel. ...)"
        // part.
        c.execute(QStringLiteral(
            "INSERT INTO tbInvSupplier (SupplierID, SupplierName, Address1, Address2, TelNum) "
            "VALUES ('S1', 'MERIDIAN MEDICAL SUPPLY CORPORATION', "
            "'Unit 4, Lakeview Industrial Park', 'Km. 21 East Service Road, Muntinlupa City', "
            "'(02) 8555-0143'), "
            "('S2', 'NORTHGATE PHARMA DISTRIBUTORS', '88 Quezon Avenue', 'Quezon City', '')"));
        // The remarks are bound as a parameter: they hold an apostrophe, which would end a quoted
        // SQL text. isVat and Remarks differ between the orders to drive the form's conditional
        // sections.
        c.execute(
            QStringLiteral(
                "INSERT INTO tbInvPOHeader (RecordNumber, PONumber, SupplierID, OrderDate, isVat, "
                "Terms2, Remarks, PreparedBy, ApprovedBy) VALUES "
                "(1, 'PO-26-0001', 'S1', :d1, 1, '30 DAYS', :remarks, 'MARIA L. SANTOS', "
                "'DR. JOSE R. VILLANUEVA'), "
                "(2, 'PO-26-0002', 'S2', :d2, 0, 'CASH ON DELIVERY', NULL, 'MARIA L. SANTOS', "
                "'DR. JOSE R. VILLANUEVA')"),
            {{QStringLiteral("d1"), QDateTime(QDate(2026, 12, 10), QTime(0, 0))},
             {QStringLiteral("d2"), QDateTime(QDate(2026, 12, 11), QTime(0, 0))},
             {QStringLiteral("remarks"), kRemarks}});
        // k counts lines within the order and item picks the master record, 1 becoming M001.
        // Sequence numbers stay apart while an order has fewer than 100 lines: order 1 ends at
        // 130, order 2 starts at 201.
        const auto line = [&](int order, int k, int item, double qty, double cost, double disc) {
            c.execute(QStringLiteral("INSERT INTO tbInvPODetails (SequenceNumber, RecordNumber, "
                                     "PONumber, ItemID, Quantity, UnitOfMeasureID, UnitCost, "
                                     "Discount) VALUES (:seq, :rec, :po, :item, :qty, :unit, "
                                     ":cost, :disc)"),
                      {{QStringLiteral("seq"), order * 100 + k},
                       {QStringLiteral("rec"), order},
                       {QStringLiteral("po"), QStringLiteral("PO-26-000%1").arg(order)},
                       {QStringLiteral("item"), QStringLiteral("M%1").arg(item, 3, 10, QChar('0'))},
                       {QStringLiteral("qty"), qty},
                       {QStringLiteral("unit"), k % 2 + 1},
                       {QStringLiteral("cost"), cost},
                       {QStringLiteral("disc"), disc}});
        };
        for (int k = 1; k <= 32; ++k)
            c.execute(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName) VALUES (:id, "
                                     ":name)"),
                      {{QStringLiteral("id"), QStringLiteral("M%1").arg(k, 3, 10, QChar('0'))},
                       {QStringLiteral("name"), itemName(k)}});
        for (int k = 1; k <= 30; ++k)
            line(1, k, k, k * 10, 12.5 + k, k % 5 == 0 ? 10 : 0);
        line(2, 1, 31, 4, 250, 0);
        line(2, 2, 32, 1, 1999.99, 0);
        c.execute(QStringLiteral("INSERT INTO tbInvPOFree (PORecordNumber, PONumber, ItemID, "
                                 "Quantity) VALUES (1, 'PO-26-0001', 'M001', 5), "
                                 "(1, 'PO-26-0001', 'M002', 2)"));
        t.commit();
    }

    // A small picture standing for the hospital's logo.
    QString writeLogo()
    {
        QImage logo(120, 120, QImage::Format_RGB32);
        logo.fill(Qt::white);
        QPainter p(&logo);
        p.setPen(QPen(QColor(0, 90, 160), 10));
        p.drawEllipse(10, 10, 100, 100);
        p.fillRect(50, 25, 20, 70, QColor(200, 30, 30));
        p.fillRect(25, 50, 70, 20, QColor(200, 30, 30));
        // The painter would otherwise still be active on the image while save() reads it.
        p.end();
        const QString path = dir.filePath(QStringLiteral("logo.png"));
        logo.save(path);
        return path;
    }

    // Texts and parameters are numbered from 1. Parameter 1 takes the logo's path and 2 the
    // reprint mark, which stays off the page when empty. The report is given a pointer to the
    // fixture's connection, so it must not use it once the fixture is gone.
    std::shared_ptr<Report> openForm(const QString &logo, const QString &printed)
    {
        auto r = Report::open(QStringLiteral(ZEV_TEST_FORMS "/OrderForm.rpt"));
        r->setConnection(&db.conn());
        r->setReportText(1, QStringLiteral("ST. AGATHA GENERAL HOSPITAL"));
        r->setReportText(2, QStringLiteral("1200 Riverside Avenue, San Roque"));
        r->parameterField(1).addCurrentValue(logo);
        r->parameterField(2).addCurrentValue(printed);
        return r;
    }

    TestDatabase db;
    QTemporaryDir dir;
};

} // namespace

TEST_F(ReportFormTest, OrderFormLaysOutBoxesWrappedLinesFreeGoodsAndTotals)
{
    addOrders();
    auto report = openForm(writeLogo(), QStringLiteral("REPRINTED"));
    const PaginatedReport &pages = report->pages();

    // The first order runs over two pages; the second starts a page of its own.
    ASSERT_EQ(pages.pages.size(), 3);
    const QStringList first = pageTexts(pages.pages.at(0));
    const QStringList second = pageTexts(pages.pages.at(1));
    const QStringList third = pageTexts(pages.pages.at(2));
    EXPECT_TRUE(first.contains(QStringLiteral("PO-26-0001")));
    EXPECT_FALSE(second.contains(QStringLiteral("PO-26-0002")));
    EXPECT_TRUE(third.contains(QStringLiteral("PO-26-0002")));
    EXPECT_FALSE(third.contains(QStringLiteral("PO-26-0001")));
    EXPECT_TRUE(third.contains(QStringLiteral("Page 3 of 3")));
    // The column headings head the rows on the page the order goes on.
    EXPECT_EQ(second.count(QStringLiteral("Unit Cost")), 1);
    EXPECT_TRUE(first.contains(QStringLiteral("MERIDIAN MEDICAL SUPPLY CORPORATION")));
    EXPECT_TRUE(first.contains(QStringLiteral("December 10, 2026")));
    EXPECT_TRUE(first.contains(QStringLiteral("Unit 4, Lakeview Industrial Park, Km. 21 East "
                                              "Service Road, Muntinlupa City (Tel. (02) "
                                              "8555-0143)")));
    EXPECT_TRUE(third.contains(QStringLiteral("88 Quezon Avenue, Quezon City")));

    // Sections and fields shown by their conditions: VAT and remarks for the first order only,
    // the reprint mark on every order, the discount only where there is one.
    const QStringList all = first + second + third;
    EXPECT_EQ(all.count(QStringLiteral("PRICES ARE VAT INCLUSIVE")), 1);
    EXPECT_TRUE(first.contains(QStringLiteral("PRICES ARE VAT INCLUSIVE")));
    EXPECT_EQ(all.count(QStringLiteral("VAT included (12%)")), 1);
    EXPECT_EQ(all.count(QStringLiteral("Remarks:")), 1);
    EXPECT_EQ(all.count(kRemarks), 1);
    EXPECT_EQ(all.count(QStringLiteral("REPRINTED")), 2);
    QStringList discounts;
    // Column set 0 holds the order lines, 30 + 2 = 32 of them, and cell 5 is the discount. A line
    // without discount shows an empty text, not 0.
    for (const OutputRow &row : report->output().body) {
        if (row.kind == OutputRow::Detail && row.columnSet == 0)
            discounts << row.cells.at(5).text;
    }
    ASSERT_EQ(discounts.size(), 32);
    for (int k = 1; k <= 30; ++k)
        EXPECT_EQ(discounts.at(k - 1), k % 5 == 0 ? QStringLiteral("10") : QString()) << k;
    // The logo heads each order.
    EXPECT_EQ(countKind(pages.pages.at(0), PageItem::Image), 1);
    EXPECT_EQ(countKind(pages.pages.at(1), PageItem::Image), 0);
    EXPECT_EQ(countKind(pages.pages.at(2), PageItem::Image), 1);

    // Long names wrap whole, and their rows grow; nothing runs into the page footer.
    int wrapped = 0;
    for (const ReportPage &page : pages.pages) {
        // The footer is found in a pass of its own, so the check does not depend on the order of
        // items. Positions grow downwards; a top still at 0 means the page has no "Page " text,
        // and the test stops there.
        double footerTop = 0;
        for (const PageItem &item : texts(page)) {
            if (item.text.startsWith(QLatin1String("Page ")))
                footerTop = item.rect.top();
        }
        ASSERT_GT(footerTop, 0);
        for (const PageItem &item : page.items) {
            if (!item.text.startsWith(QLatin1String("Page ")) &&
                !item.text.startsWith(QLatin1String("Printed ")))
                EXPECT_LE(item.rect.bottom(), footerTop) << item.text.toStdString();
            // Free goods texts begin with "FREE:", so the one for item 2 is not counted here
            // although it holds the long name.
            if (item.text.startsWith(kLongName)) {
                ++wrapped;
                EXPECT_GE(item.lines.size(), 2);
                EXPECT_EQ(item.lines.join(QLatin1Char(' ')), item.text);
            }
        }
    }
    EXPECT_EQ(wrapped, 7 + 1); // lines 2, 6, ..., 26 and 30, and line 2 of the second order
    // A wrapped row pushes the next one down by its lines.
    const auto itemTop = [&](const QString &text) {
        // Searches the first page for an exact text and returns the whole item. When there is none
        // it returns an empty PageItem, so the texts of both rows are asserted below before their
        // positions are compared.
        for (const PageItem &item : pages.pages.at(0).items) {
            if (item.text == text)
                return item;
        }
        return PageItem();
    };
    const PageItem two = itemTop(itemName(2));
    const PageItem three = itemTop(itemName(3));
    ASSERT_FALSE(two.text.isEmpty());
    ASSERT_FALSE(three.text.isEmpty());
    EXPECT_GE(three.rect.top(), two.rect.top() + two.rect.height());

    // Free goods under their lines only, fed by each line's item.
    const QString free1 = QStringLiteral("FREE: 5 ") + itemName(1);
    const QString free2 = QStringLiteral("FREE: 2 ") + itemName(2);
    // Comparing the filtered list checks number, order and wording at once: no other line, and
    // nothing in the second order, may print free goods.
    EXPECT_EQ(all.filter(QRegularExpression(QStringLiteral("^FREE:"))),
              QStringList({free1, free2}));
    EXPECT_GT(itemTop(free1).rect.top(), itemTop(itemName(1)).rect.top());
    EXPECT_LT(itemTop(free1).rect.top(), two.rect.top());

    // Amounts, the running total per order, and the order's total.
    double total = 0;
    for (int k = 1; k <= 30; ++k)
        total += k * 10 * (12.5 + k) * (k % 5 == 0 ? 0.9 : 1);
    // A fixed English locale gives the comma and point whatever the machine's settings are.
    const QString totalText = QLocale(QLocale::English).toString(total, 'f', 2);
    EXPECT_TRUE(second.contains(QStringLiteral("TOTAL (30 lines)")));
    EXPECT_EQ(all.count(totalText), 2); // the last running total and the order's total
    EXPECT_TRUE(first.contains(QStringLiteral("135.00"))); // line 1: 10 x 13.50
    // 4 x 250.00 + 1 x 1,999.99.
    EXPECT_TRUE(third.contains(QStringLiteral("2,999.99")));
    EXPECT_TRUE(third.contains(QStringLiteral("TOTAL (2 lines)")));
    EXPECT_TRUE(second.contains(QStringLiteral("MARIA L. SANTOS")));

    // Kept for a person to look at.
    QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
    const QString pdf = QStringLiteral(ZEV_RENDERED_DIR "/OrderForm.pdf");
    exportPdf(*report, pdf);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Latin-1 turns each byte into one character, so binary parts of the PDF do not disturb the
    // search. The lookahead refuses "/Type /Pages", the node of the page tree, which would raise
    // the count above 3.
    EXPECT_EQ(QString::fromLatin1(f.readAll())
                  .count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))),
              3);
}

TEST_F(ReportFormTest, MissingLogoIsLeftOutAndExportsKeepTheFormsTexts)
{
    addOrders();
    auto report = openForm(dir.filePath(QStringLiteral("no-such-logo.png")), QString());
    const PaginatedReport &pages = report->pages();
    ASSERT_EQ(pages.pages.size(), 3);
    for (const ReportPage &page : pages.pages) {
        EXPECT_EQ(countKind(page, PageItem::Image), 0);
        EXPECT_FALSE(pageTexts(page).contains(QStringLiteral("REPRINTED")));
    }

    const QString xlsx = dir.filePath(QStringLiteral("order.xlsx"));
    exportXlsx(*report, xlsx);
    const QMap<QString, QByteArray> zip = readZipEntries(xlsx);
    // value() gives an empty array for an entry the file lacks, so the checks below then fail
    // without a crash.
    const QByteArray strings = zip.value(QStringLiteral("xl/sharedStrings.xml"));
    EXPECT_TRUE(strings.contains("MERIDIAN MEDICAL SUPPLY CORPORATION"));
    EXPECT_TRUE(strings.contains("PRICES ARE VAT INCLUSIVE"));
    EXPECT_TRUE(strings.contains("FREE: 5 SURGICAL GLOVES STERILE SIZE 1"));
    EXPECT_TRUE(strings.contains(kLongName.toUtf8()));
    // Each order's lines under their own headings; the second order on a page of its own.
    EXPECT_EQ(strings.count("<t>Unit Cost</t>"), 1); // one shared string, written twice
    const QByteArray sheet = zip.value(QStringLiteral("xl/worksheets/sheet1.xml"));
    // Two orders need one break between them; the closing quote keeps counts such as 10 from
    // matching.
    EXPECT_TRUE(sheet.contains("<rowBreaks count=\"1\""));

    const QString rtf = dir.filePath(QStringLiteral("order.rtf"));
    exportRtf(*report, rtf);
    QFile rf(rtf);
    ASSERT_TRUE(rf.open(QIODevice::ReadOnly));
    const QByteArray rtfBytes = rf.readAll();
    EXPECT_TRUE(rtfBytes.contains("MERIDIAN MEDICAL SUPPLY CORPORATION"));
    EXPECT_TRUE(rtfBytes.contains("\\page"));
    EXPECT_TRUE(rtfBytes.contains("\\clbrdrl")); // the ruled table
    // One copy for two orders shows that the condition on the VAT section holds in the export too.
    EXPECT_EQ(rtfBytes.count("PRICES ARE VAT INCLUSIVE"), 1);
}
