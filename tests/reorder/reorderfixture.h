/*
 * Prepares a database in which reorder tests can build items with known stock and usage. SetUp()
 * must run first, because item() and movement() write their rows against the location it inserts.
 * item() creates the master and stock rows, then passes the usage to movement(), which tests also
 * call directly for further stock card entries.
 */
#pragma once

#include "rivfixture.h"

#include "platform/db/connection.h"
#include "reorder/procedures.h"
#include "reorder/registration.h"
#include "support/fixedclock.h"

#include <QDateTime>

// Location RP ("REORDER POINT") with the items a test adds, on 12 December 2026: the for-order
// figures look at September to November. Lead time one month and one safety month, mode 1.
class ReorderTest : public RivTest
{
protected:
    void SetUp() override
    {
        RivTest::SetUp();
        registerReorderProcedures();
        registerReorderWindows();
        hospital().ClientName = QString();
        // Flag and mode go together: the sheet tests pair false with mode 1 and true with mode 2.
        hospital().MinimumOrAverage = false;
        hospital().MinimumOrAverageMode = 1;
        // There is no WHERE, so a row must already exist for these values to take effect.
        conn().execute(QStringLiteral("UPDATE tbHospitalInfo SET POMonthsToDeliver = 1, SSL = 1"));
        conn().execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location, Status, "
                                      "isWarehouse, isDispensingArea) "
                                      "VALUES ('RP', 'REORDER POINT', 'A', 0, 1)"));
        conn().execute(QStringLiteral(
            "INSERT INTO tbInvUserLocation (UserID, LocationID) VALUES ('ADMIN', 'RP')"));
    }
    // An item at RP used up `used` pieces on 5 October.
    void item(const QString &id, const QString &name, const QString &gl, int packing, double onHand,
              double used)
    {
        // An empty gl is stored as NULL, not as an empty string.
        conn().execute(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, GLCode, Packing) "
                                      "VALUES (:i, :n, :g, :p)"),
                       {{QStringLiteral("i"), id},
                        {QStringLiteral("n"), name},
                        {QStringLiteral("g"), gl.isEmpty() ? QVariant() : QVariant(gl)},
                        {QStringLiteral("p"), packing}});
        // OnHand is stored as given; the usage recorded below is not deducted from it.
        conn().execute(
            QStringLiteral("INSERT INTO tbInvent (LocationID, ItemID, OnHand, ItemStatus) "
                           "VALUES ('RP', :i, :o, 0)"),
            {{QStringLiteral("i"), id}, {QStringLiteral("o"), onHand}});
        movement(id, QStringLiteral("WD"), used, QDate(2026, 10, 5));
    }
    // Pass qty as positive, since the code decides how it counts: PH 10 and CC 4 net to a use of
    // 6.
    void movement(const QString &id, const QString &code, double qty, const QDate &date)
    {
        conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, "
                                      "SummaryCode, Quantity) VALUES ('RP', :i, :d, :c, :q)"),
                       {{QStringLiteral("i"), id},
                        {QStringLiteral("d"), QDateTime(date, QTime(9, 0))},
                        {QStringLiteral("c"), code},
                        {QStringLiteral("q"), qty}});
    }
    // Built with the fixture, so the time is already fixed when SetUp() runs.
    FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(10, 0))};
};
