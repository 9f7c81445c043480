/*
 * Gives each requisition test a freshly registered set of windows, empty requisition and
 * request-order tables, and helpers that put known rows in place. SetUp must finish before a
 * helper is used, since the helpers write through the connection and tables it prepares. A test
 * that needs request orders switches the mode first, then builds grid lines and stores them
 * through the program's own save, or inserts request-order rows directly.
 */
#pragma once

#include "core/corewindows.h"
#include "core/handover.h"
#include "core/session.h"
#include "masterdata/codes/registration.h"
#include "masterdata/itemlookups/registration.h"
#include "masterdata/locations/registration.h"
#include "platform/forms/windowregistry.h"
#include "reporting/engine/registration.h"
#include "requisitions/registration.h"
#include "requisitions/requisition.h"
#include "support/documentwindows.h"

#include <QApplication>
#include <QPointer>

#include <functional>

// The demo data without requisitions or request orders; the requisition windows registered
// afresh.
class RivTest : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        // The reset has to come before the registrations; after them it would drop what they had
        // just added.
        WindowRegistry::reset();
        registerCoreWindows();
        registerReportEngineWindows();
        registerCodesWindows();
        registerLocationsWindows();
        registerItemLookupsWindows();
        registerRequisitionWindows();
        clear({"tbInvRIVDetails", "tbInvRIVHeader", "tbInvRIVDetails_Consolidated",
               "tbInvRequestOrder"});
        session().ZevororozTypeRights = QStringLiteral("A");
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the registry is emptied while the base fixture still stands.
        WindowRegistry::reset();
        DocumentWindowTest::TearDown();
    }

    // Request-order mode: a government hospital with switch 237 off. The warehouse's plan is the
    // consolidated one: it holds any quantity.
    void requestOrderMode()
    {
        // The old row goes first so that the inserted one is the only hospital row and its
        // IsGovernment value is the one read.
        conn().execute(QStringLiteral("DELETE FROM PATIENT_DATA.tbHospitalInfo"));
        conn().execute(
            QStringLiteral("INSERT INTO PATIENT_DATA.tbHospitalInfo (IsGovernment) VALUES ('Y')"));
        setSwitch("237", false);
        // On failure this leaves only the helper, not the calling test: the location update below
        // is then skipped.
        ASSERT_TRUE(rivVariant().requestOrder);
        conn().execute(QStringLiteral(
            "UPDATE tbInvLocation SET isConsolidatePPMP = 1 WHERE LocationID = '1'"));
    }

    // A grid line of 28 cells.
    static QStringList line(const QString &item, const QString &description, const QString &qty,
                            const QString &cost = QStringLiteral("10"))
    {
        // Cells that are not set below stay empty strings, so a test can fill further columns by
        // index without resizing the list.
        QStringList cells(RIVCol::CountWithRequestOrder);
        cells[RIVCol::ItemCode] = item;
        cells[RIVCol::Description] = description;
        cells[RIVCol::Packing] = QStringLiteral("1");
        cells[RIVCol::Quantity] = qty;
        cells[RIVCol::UnitCost] = cost;
        cells[RIVCol::UOM] = QStringLiteral("1");
        return cells;
    }

    RIVHeaderInput header(const QString &location = QStringLiteral("1")) const
    {
        // The dates are fixed, so no result depends on the day the tests run.
        RIVHeaderInput h;
        h.RIVNumber = QStringLiteral("NEW");
        h.RIVDate = QDateTime(QDate(2026, 12, 12), QTime(0, 0));
        h.LocationID = location;
        h.Purpose = QStringLiteral("WARD RESTOCKING");
        h.RequisitionerID = QStringLiteral("ADMIN");
        h.UserID = QStringLiteral("ADMIN");
        h.DueDate = QDateTime(QDate(2026, 12, 31), QTime(0, 0));
        return h;
    }

    // A stored requisition of the given lines, as the entry window would save it.
    double stored(const QList<QStringList> &lines, const QString &location = QStringLiteral("1"))
    {
        // The variant is read at the moment of the call, so requestOrderMode has to come before
        // this for its mode to apply.
        return saveRequisition(conn(), header(location), lines, rivVariant());
    }

    // Writes the row directly, past any saving code. The total follows from the fixed unit cost of
    // 10: a quantity of 5 is stored with a total of 50. The default date, 1 December, lies before
    // the 12 December of header().
    void addRequestOrder(const QString &doc, const QString &item, double qty,
                         const QString &location = QStringLiteral("1"),
                         const QString &target = QStringLiteral("5"), int type = 0,
                         const QDate &date = QDate(2026, 12, 1), int posted = 1)
    {
        conn().execute(
            QStringLiteral("INSERT INTO tbInvRequestOrder (DocumentNumber, ItemID, LocationID, "
                           "TargetLocationID, Qty, UnitCost, TotalCost, TransDate, isPosted, "
                           "ReqType) VALUES (:doc, :item, :loc, :target, :qty, 10, :total, :date, "
                           ":posted, :type)"),
            {{QStringLiteral("doc"), doc},
             {QStringLiteral("item"), item},
             {QStringLiteral("loc"), location},
             {QStringLiteral("target"), target},
             {QStringLiteral("qty"), qty},
             {QStringLiteral("total"), qty * 10},
             {QStringLiteral("date"), QDateTime(date, QTime(9, 0))},
             {QStringLiteral("posted"), posted},
             {QStringLiteral("type"), type}});
    }
};
