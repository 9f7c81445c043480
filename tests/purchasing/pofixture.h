/*
 * Builds the inputs for purchase order tests and reads the database back for their checks. SetUp
 * empties the order tables before each test, the static helpers make grid rows and a save request
 * in memory, and the query helpers read what a test stored. A test changes the defaults it cares
 * about before passing the request on.
 */
#pragma once

#include "platform/db/connection.h"
#include "platform/forms/windowregistry.h"
#include "purchasing/poentry.h"
#include "purchasing/registration.h"
#include "support/documentwindows.h"

#include <functional>

using POReplies = Replies;

// The demo data without purchase orders; the purchasing windows registered afresh.
class POTest : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, so the order tables are emptied after whatever it loads.
        DocumentWindowTest::SetUp();
        clear({"tbInvPODetails", "tbInvPOHeader", "tbInvPOFree"});
    }

    // A line of the grid: 36 cells, the item, units and cost, added in the window ("+").
    static QStringList line(const QString &item, const QString &units, const QString &cost,
                            const QString &marker = QStringLiteral("+"))
    {
        QStringList cells(POColumn::Count);
        cells[POColumn::Marker] = marker;
        cells[POColumn::Code] = item;
        cells[POColumn::Units] = units;
        cells[POColumn::Cost] = cost;
        // The total is computed from the same units and cost text, so a row agrees with itself;
        // the net total repeats it.
        cells[POColumn::Total] = POEntry::DoubleDisplayFormat(lineTotal(units, cost));
        cells[POColumn::NetTotal] = cells[POColumn::Total];
        cells[POColumn::VAT] = QStringLiteral("N");
        return cells;
    }
    static QStringList free(const QString &item, const QString &qty, const QString &total)
    {
        QStringList cells(FreeColumn::Count);
        cells[FreeColumn::Code] = item;
        cells[FreeColumn::Quantity] = qty;
        cells[FreeColumn::TotalCost] = total;
        return cells;
    }
    static POSaveRequest request(const QString &number = QStringLiteral("New"))
    {
        POSaveRequest r;
        r.Header.PONumber = number;
        r.Header.SupplierID = QStringLiteral("1");
        r.Header.LocationID = QStringLiteral("2");
        r.Header.OrderDate = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
        // Cancel date equals order date; a test that needs a gap must set it.
        r.Header.CancelDate = r.Header.OrderDate;
        r.Header.TermsID = 3;
        r.Header.Remarks = QStringLiteral("FIRST");
        return r;
    }
    int count(const QString &sql, const Params &p = {}) { return conn().scalar(sql, p, 0).toInt(); }
    QVariant value(const QString &sql, const Params &p = {}) { return conn().scalar(sql, p); }
    int currentYear()
    {
        // The year comes from the database clock, not the test machine's.
        return dbvalue::toDateTime(conn().scalar(QStringLiteral("SELECT GETDATE()"))).date().year();
    }
};
