/*
 * Gives the payables tests a fixed day, a known hospital and a small set of received documents,
 * with helpers that write more of them straight into the tables. SetUp runs the logged-in base
 * first because the inserts need its connection, and TearDown runs the base last. A document is
 * one header row and one detail row joined by RecordNumber, and posted ones carry status 'P'. The
 * line and header helpers build request values in memory and write nothing.
 */
#pragma once

#include "core/hospital.h"
#include "core/reportfiles.h"
#include "payables/paymentrequest.h"
#include "platform/base/clock.h"
#include "platform/db/connection.h"
#include "platform/forms/windowregistry.h"
#include "support/loggedin.h"

#include <QApplication>
#include <QWidget>

// The demo data with three posted receipts of supplier 1 (RR-0001 100.00, RR-0002 250.50,
// RR-0003 0.00) and one of supplier 2, and a return of supplier 1; no payment request yet.
class PayablesTest : public LoggedInTest
{
protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        // The clock stands one day after the receipts of the 11th, so results that depend on today
        // come out the same on each run.
        Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
        setProgramFolder(QStringLiteral(ZEV_PROGRAM_FOLDER));
        hospital().HospitalName = QStringLiteral("ST. AGATHA GENERAL HOSPITAL");
        hospital().HospitalAddress = QStringLiteral("1200 RIVERSIDE AVENUE, MARIKINA");
        receipt(1, "RR-0001", "INV-100", "1", "PU", 100.0, 11);
        receipt(2, "RR-0002", "INV-200", "1", "PU", 250.5, 11);
        receipt(3, "RR-0003", "INV-300", "1", "PU", 0.0, 11);
        receipt(4, "RR-0004", "INV-400", "2", "PU", 75.0, 11);
        // The "RS" code is what makes this a return; its 20.00 is stored as a positive amount like
        // the receipts.
        receipt(5, "RR-0005", "CM-1", "1", "RS", 20.0, 11);
    }
    void TearDown() override
    {
        // A window that a test left open is closed here, before the base class takes down what the
        // window may still use.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        // Takes the fixed 12 December away again so that it does not reach the tests that follow.
        Clock::setFixed({});
        LoggedInTest::TearDown();
    }

    // A posted document with one line of item 1 worth `amount`, received on December `day`.
    void receipt(qint64 record, const char *rr, const char *invoice, const char *supplier,
                 const char *code, double amount, int day)
    {
        // One date serves as receipt, invoice and order date, and the order number comes from the
        // record, so record 2 has PO-2.
        conn().execute(
            QStringLiteral("INSERT INTO tbInvRRHeader (RecordNumber, RRNumber, SummaryCode, "
                           "LocationID, SupplierID, TransDate, TransNum, InvoiceDate, PONumber, "
                           "PODate, Status) VALUES (:record, :rr, :code, '1', :supplier, :date, "
                           ":invoice, :date, :po, :date, 'P')"),
            {{QStringLiteral("record"), record},
             {QStringLiteral("rr"), QLatin1String(rr)},
             {QStringLiteral("code"), QLatin1String(code)},
             {QStringLiteral("supplier"), QLatin1String(supplier)},
             {QStringLiteral("date"), QDateTime(QDate(2026, 12, day), QTime(8, 0))},
             {QStringLiteral("invoice"), QLatin1String(invoice)},
             {QStringLiteral("po"), QStringLiteral("PO-%1").arg(record)}});
        // The quantity is 1, so unit cost and total are both the amount.
        conn().execute(QStringLiteral("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, "
                                      "NetCost, TotalNetCost, LotNumber) VALUES (:record, '1', 1, "
                                      ":amount, :amount, :lot)"),
                       {{QStringLiteral("record"), record},
                        {QStringLiteral("amount"), amount},
                        {QStringLiteral("lot"), QStringLiteral("LOT-%1").arg(record)}});
    }

    // A request line for the receipt of `rr` as the invoice picker writes it.
    static RequestLine line(const char *rr, double amount, int day = 11)
    {
        const QString date = QDate(2026, 12, day).toString(QStringLiteral("MM/dd/yyyy"));
        return {documentText(QStringLiteral("INV"), date), documentText(QLatin1String(rr), date),
                QStringLiteral("N/A"), QStringLiteral("N/A"), amount};
    }

    static RequestHeader header(const QString &payee = QStringLiteral("LUZON PHARMA"))
    {
        RequestHeader h;
        h.Payee = payee;
        h.SupplierID = QStringLiteral("1");
        // 350.50 is the sum of supplier 1's three receipts, 100.00 + 250.50 + 0.00; the return of
        // 20.00 is not taken off.
        h.AmountDue = 350.5;
        h.DatePrepared = QDate(2026, 12, 12);
        h.DueDate = QDate(2026, 12, 31);
        return h;
    }

    qint64 count(const char *sql) { return conn().scalar(QLatin1String(sql)).toLongLong(); }

    // A return to supplier 1 of `quantity` of item 1 naming the invoice, credit memo "CM-<record>",
    // saved or posted.
    void addReturn(qint64 record, const char *invoice, double quantity, bool posted)
    {
        // DocNum holds the invoice the return names and TransNum its credit memo. An unposted
        // return gets a NULL status, not an empty text.
        conn().execute(
            QStringLiteral("INSERT INTO tbInvRRHeader (RecordNumber, SummaryCode, LocationID, "
                           "SupplierID, TransDate, TransNum, DocNum, Status) VALUES (:r, 'RS', "
                           "'1', '1', :d, :cm, :inv, :status)"),
            {{QStringLiteral("r"), record},
             {QStringLiteral("d"), QDateTime(QDate(2026, 12, 12), QTime(9, 0))},
             {QStringLiteral("cm"), QStringLiteral("CM-%1").arg(record)},
             {QStringLiteral("inv"), QLatin1String(invoice)},
             {QStringLiteral("status"), posted ? QVariant(QStringLiteral("P")) : QVariant()}});
        // The unit cost is fixed at 100, so 2 returned pieces are worth 200.
        conn().execute(QStringLiteral("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, "
                                      "Quantity, NetCost, TotalNetCost) VALUES (:r, '1', :q, 100, "
                                      ":t)"),
                       {{QStringLiteral("r"), record},
                        {QStringLiteral("q"), quantity},
                        {QStringLiteral("t"), quantity * 100}});
    }

    // Takes every request and every document above record 20 away.
    void clearRequestsAndLaterDocuments()
    {
        // Details go before their headers, so no line is left without its document. Records up to
        // 20 stay, which keeps the five from SetUp; a test that wants its own documents cleared
        // must number them from 21.
        conn().execute(QStringLiteral("DELETE FROM tbInvReqPaymentDetails"));
        conn().execute(QStringLiteral("DELETE FROM tbInvReqPaymentHeader"));
        conn().execute(QStringLiteral("DELETE FROM tbInvRRDetails WHERE RecordNumber > 20"));
        conn().execute(QStringLiteral("DELETE FROM tbInvRRHeader WHERE RecordNumber > 20"));
    }
};
