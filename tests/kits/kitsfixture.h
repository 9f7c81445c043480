/*
 * Common base for the kit tests: SetUp() writes the master rows they build on, short helpers
 * insert more stock and kit lines, and others read back what the code under test stored. The
 * inserting helpers write straight to the tables through conn(), without going through a posting,
 * so they add no stock-card row of their own. Their text arguments are read as Latin-1, so a name
 * with other characters needs another way in. printed() stands apart: it runs a print command,
 * catches the viewer it opens and turns the report into text lines that a test can compare.
 */
#pragma once

#include "core/reportfiles.h"
#include "platform/db/connection.h"
#include "platform/forms/modalrunner.h"
#include "platform/reports/report.h"
#include "platform/reports/reportexport.h"
#include "reporting/engine/reportengine.h"
#include "support/corefixtures.h"

#include <QDir>
#include <QStringList>

#include <functional>

// The demo data with a package classification, a package item "901" (DELIVERY SET) and two
// component items "902" (GAUZE PAD) and "903" (SUTURE), none of them held at a location yet.
class KitsTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, as the session and the rows added below build on it.
        CoreDataTest::SetUp();
        session().ZevororozTypeRights = QStringLiteral("A");
        conn().execute(QStringLiteral(
            "INSERT INTO tbInvClassification (ItemClassificationID, ItemClassificationName, "
            "Status) VALUES ('70', 'PACKAGE', 'A')"));
        // Only the package item goes into classification 70; its components take the default
        // classification of addItem().
        addItem("901", "DELIVERY SET", 1, 50, "70");
        addItem("902", "GAUZE PAD", 100, 2, "2");
        addItem("903", "SUTURE", 12, 10, "2");
    }
    // One figure is bound to both AverageCost and ListCost, so a fresh item has the two equal. No
    // tbInvent row is made: a test that needs the item at a location calls stock() as well.
    void addItem(const char *id, const char *name, int packing, double averageCost,
                 const char *classification = "2")
    {
        conn().execute(
            QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, Packing, "
                           "AverageCost, ListCost, ItemClassificationID, ItemStatus) VALUES "
                           "(:i, :n, 'STERILE', :p, :a, :a, :c, 0)"),
            {{"i", QLatin1String(id)},
             {"n", QLatin1String(name)},
             {"p", packing},
             {"a", averageCost},
             {"c", QLatin1String(classification)}});
    }
    // Names no average cost, so a test that depends on the location's own average has to set it
    // afterwards.
    void stock(const char *location, const char *item, double onHand)
    {
        conn().execute(QStringLiteral("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, "
                                      "OnHand) VALUES (:l, :i, 0, :q)"),
                       {{"l", QLatin1String(location)}, {"i", QLatin1String(item)}, {"q", onHand}});
    }
    // Status 0 is an active component and 1 an inactive one; the kit's own row in tbInvKit is not
    // made here.
    void component(const char *kit, const char *item, double quantity, int status = 0)
    {
        conn().execute(QStringLiteral("INSERT INTO tbInvKitItems (KitID, ItemID, Quantity, "
                                      "Status) VALUES (:k, :i, :q, :s)"),
                       {{"k", QLatin1String(kit)},
                        {"i", QLatin1String(item)},
                        {"q", quantity},
                        {"s", status}});
    }
    // Gives -999 where the location has no row for the item, so that "never held" can be told from
    // an on hand of 0.
    double onHand(const char *location, const char *item)
    {
        return conn()
            .scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE LocationID = :l AND "
                                   "ItemID = :i"),
                    {{"l", QLatin1String(location)}, {"i", QLatin1String(item)}}, -999)
            .toDouble();
    }
    // The stock-card rows of the item at the location, oldest first, each
    // "code quantity balance averagecost reference sequence".
    QStringList cards(const char *location, const char *item)
    {
        QStringList out;
        Recordset rs = conn().query(
            QStringLiteral("SELECT SummaryCode, Quantity, Balance, AverageCost, RefNum, "
                           "SequenceNumber FROM tbInvStockCard WHERE LocationID = :l AND "
                           "ItemID = :i ORDER BY StockCardID"),
            {{"l", QLatin1String(location)}, {"i", QLatin1String(item)}});
        // The last two texts go through one arg() call, so a percent sign and digit inside a
        // reference number is not taken for a place marker. Trimming drops the blank left at the
        // end by an empty sequence number.
        for (; !rs.isEOF(); rs.MoveNext())
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(rs.text("SummaryCode"))
                       .arg(rs.number("Quantity"))
                       .arg(rs.number("Balance"))
                       .arg(rs.number("AverageCost"))
                       .arg(rs.text("RefNum"), rs.text("SequenceNumber"))
                       .trimmed();
        return out;
    }
    // Runs a print command whose report shows in a modal viewer: the viewer's caption, then the
    // report's detail rows (cells joined by "|"). The report is rendered to `pdf` in the
    // rendered-reports folder.
    QStringList printed(const std::function<void()> &print, const QString &pdf)
    {
        setProgramFolder(QStringLiteral(ZEV_PROGRAM_FOLDER));
        QString caption;
        // Shares ownership of the report, so it can still be read and exported after the viewer
        // has closed.
        std::shared_ptr<Report> report;
        // Stands in for the person at the modal viewer: it notes the caption and the report, then
        // answers Rejected so that print() returns without waiting.
        ModalRunner::setHandler([&](QDialog &dlg) {
            caption = dlg.windowTitle();
            report = CurrentReport;
            return int(QDialog::Rejected);
        });
        print();
        // The handler refers to locals of this method, so it must be taken off before they go out
        // of scope.
        ModalRunner::setHandler({});
        QStringList out{caption};
        // With no report the result is the caption alone, and no PDF is written.
        if (!report)
            return out;
        for (const OutputRow &row : report->output().body) {
            // Rows of other kinds, such as headings, are left out, so the size of the result is
            // one caption plus the detail rows.
            if (row.kind != OutputRow::Detail)
                continue;
            QStringList cells;
            for (const OutputCell &cell : row.cells)
                cells << cell.text;
            out << cells.join(QLatin1Char('|'));
        }
        QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
        exportPdf(*report, QStringLiteral(ZEV_RENDERED_DIR "/") + pdf);
        return out;
    }
    // Counts over every location and item; a test that expects a refusal compares it with 0 to
    // show that nothing was posted.
    qint64 cardRows()
    {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")).toLongLong();
    }
};
