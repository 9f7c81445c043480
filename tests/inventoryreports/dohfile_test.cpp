#include "core/hospital.h"
#include "inventoryreports/dohbalancefile.h"
#include "inventoryreports/frmdohreportxml.h"
#include "platform/base/clock.h"
#include "platform/forms/windowregistry.h"
#include "support/loggedin.h"
#include "support/scriptedmessages.h"

#include <QDateTimeEdit>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace
{

QStringList linesOf(const QByteArray &text)
{
    EXPECT_TRUE(text.endsWith("\r\n"));
    QStringList lines = QString::fromUtf8(text).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

const QStringList kHead{
    QStringLiteral("<?xml version=\"1.0\"?> "),
    QStringLiteral("<data xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"  "
                   "xsi:noNamespaceSchemaLocation=\"stock_trans_d.xsd\" >"),
    QStringLiteral("<version>"),
    QStringLiteral("<software>3.3</software>"),
    QStringLiteral("<db>1</db>"),
    QStringLiteral("</version>"),
};
const QString kTail = QStringLiteral("  </data>");
const QString k16(16, QLatin1Char(' '));
const QString k10(10, QLatin1Char(' '));

// Two items with health department codes at two wards (one name with an ampersand and one
// brand missing), one item without a code.
class DohFileTest : public LoggedInTest
{
protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        QStandardPaths::setTestModeEnabled(true);
        run("UPDATE tbHospitalInfo SET ClientName = 'ABC', DOHUserName = ' DOHUSER ', "
            "DOHPassword = NULL");
        run("INSERT INTO tbInvLocation (LocationID, Location, Status) VALUES "
            "('R1', 'RECEIVING WARD', 'A'), ('R2', 'SURGERY WARD', 'A')");
        run("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, BrandName, DOHCode) VALUES "
            "('T1', 'ALPHA TABLET', '10 MG', 'A&B <FORTE>', ' D-001 '), "
            "('T2', 'BETA SYRUP', '60 ML', NULL, 'D-002'), "
            "('T3', 'GAMMA GLOVES', 'LARGE', 'GLOVEX', NULL)");
        run("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand, AverageCost, "
            "SellingPriceOut) VALUES ('R1', 'T1', 0, 75, 2, 3.5), ('R2', 'T1', 0, 30, 2, 4), "
            "('R1', 'T2', 0, 600, 5, 7), ('R1', 'T3', 0, 10, 1, 2)");
        run("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, SummaryCode, Quantity, "
            "Balance, AverageCost) VALUES "
            "('R1', 'T1', '2026-09-30 10:00:00', 'PU', 100, 100, 2), "
            "('R1', 'T1', '2026-10-15 09:00:00', 'PH', 25, 75, 2), "
            "('R2', 'T1', '2026-10-10 09:00:00', 'RT', 30, 30, 2), "
            "('R1', 'T2', '2026-10-03 08:00:00', 'PU', 600, 600, 5), "
            "('R1', 'T3', '2026-09-15 08:00:00', 'PU', 10, 10, 1)");
    }
    void TearDown() override
    {
        QStandardPaths::setTestModeEnabled(false);
        LoggedInTest::TearDown();
    }
    void run(const char *sql) { conn().execute(QLatin1String(sql)); }

    QByteArray written(const QString &client, const QDate &start, const QDate &end)
    {
        const QString path = dir.filePath(QStringLiteral("doh_d_bal.xml"));
        writeDohBalanceFile(conn(), start, end, client, path);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir dir;
};

} // namespace

// The file line by line for both layouts: values trimmed and escaped, a missing value as an
// empty element, the rows in name order, the balance at the period's end over every ward.
TEST_F(DohFileTest, FileLayoutLineByLine)
{
    struct Case {
        const char *client;
        bool brand;
    };
    for (const Case c : {Case{"ABC", false}, Case{"", false}, Case{"TQZVW", true}}) {
        SCOPED_TRACE(c.client);
        const QStringList lines =
            linesOf(written(QLatin1String(c.client), QDate(2026, 10, 1), QDate(2026, 10, 31)));
        QStringList expected = kHead;
        const auto row = [&](const char *number, const char *code, const char *brand,
                             const char *sales, const char *purchase, const char *stock) {
            expected << k16 << k10 + QStringLiteral("<row id = \"%1\">").arg(QLatin1String(number))
                     << k10 + QStringLiteral("<coy_code>ABC</coy_code>")
                     << k10 + QStringLiteral("<hprodid>%1</hprodid>").arg(QLatin1String(code));
            if (c.brand)
                expected << k10 + QStringLiteral("<brand>%1</brand>").arg(QLatin1String(brand));
            expected
                << k10 + QStringLiteral("<p_sales>%1</p_sales>").arg(QLatin1String(sales))
                << k10 + QStringLiteral("<p_purchase>%1</p_purchase>").arg(QLatin1String(purchase))
                << k10 + QStringLiteral("<tran_date>2026-10-31</tran_date>")
                << k10 + QStringLiteral("<stock>%1</stock>").arg(QLatin1String(stock));
            if (!c.brand)
                expected << k10 + QStringLiteral("<username>DOHUSER</username>")
                         << k10 + QStringLiteral("<password></password>");
            expected << k10 + QStringLiteral("</row>") << k16;
        };
        row("1", "D-001", "A&amp;B &lt;FORTE&gt;", "4", "2", "105");
        row("2", "D-002", "", "7", "5", "600");
        expected << kTail;
        EXPECT_EQ(lines, expected);
    }
}

// A period before any movement gives the head and the tail only; a second run replaces the
// file whole.
TEST_F(DohFileTest, EmptyPeriodAndRerun)
{
    written(QStringLiteral("ABC"), QDate(2026, 10, 1), QDate(2026, 10, 31));
    QStringList expected = kHead;
    expected << kTail;
    EXPECT_EQ(linesOf(written(QStringLiteral("ABC"), QDate(2026, 1, 1), QDate(2026, 1, 31))),
              expected);
}

// "Process" writes the file into the program's data folder and says so; the window stays.
TEST_F(DohFileTest, WindowWritesTheFile)
{
    QFile::remove(dohBalanceFilePath());
    auto *w =
        static_cast<frmDohReportXML *>(WindowRegistry::instance(QStringLiteral("frmDohReportXML")));
    ASSERT_TRUE(w);
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("DOH Report XML"));
    w->dtpReportDate->setDate(QDate(2026, 10, 1));
    w->dtEndDate->setDate(QDate(2026, 10, 31));
    ScriptedMessages msgs;
    msgs.expect(MsgIcon::Information, QStringLiteral("Record Saved !!!     "),
                QStringLiteral("DOH Report"));
    w->Command1->click();
    QFile file(dohBalanceFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(linesOf(file.readAll()).size(), 6 + 2 * 12 + 1);
    EXPECT_TRUE(w->isVisible());
    w->close();
    QFile::remove(dohBalanceFilePath());
}
