/*
 * Gives the window tests a common ground: it fills the database with one item's movements, catches
 * print requests, and turns a finished report back into plain values and texts. A test opens a
 * window, lets it put its report into CurrentReport, and then compares the parameter values and
 * page texts read by the static helpers. The stored balances chain from one movement to the next,
 * so a changed quantity shifts the figures that the tests expect. TearDown undoes the global
 * settings of SetUp before the base fixture goes down.
 */
#pragma once

#include "core/hospital.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "platform/reports/report.h"
#include "platform/reports/reportexport.h"
#include "platform/reports/reportoutput.h"
#include "platform/reports/reportprinting.h"
#include "reporting/engine/reportengine.h"
#include "support/loggedin.h"

#include <QDir>
#include <QWidget>

// The demo hospital with one more stock card: D5LR (item 12, whose name holds an apostrophe)
// at the nursing station (location 6), November 2026, every kind of movement once, and the
// report runtime pointed at the program's own report files.
class CardWindowsTest : public LoggedInTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because the hospital, session and connection are used
        // right below.
        LoggedInTest::SetUp();
        setProgramFolder(QStringLiteral(ZEV_PROGRAM_FOLDER));
        hospital().HospitalName = QStringLiteral("ST. AGATHA GENERAL HOSPITAL");
        hospital().HospitalAddress = QStringLiteral("1200 RIVERSIDE AVENUE, MARIKINA");
        session().LoginDate = QDateTime(QDate(2026, 12, 12), QTime(8, 0));
        // Printing is reduced to noting the report's name and answering true. The handler captures
        // this, so it must not outlive the fixture; TearDown clears it.
        ReportPrinting::setHandler([this](Report &report, bool) {
            printed << report.name();
            return true;
        });
        // The 45 on hand agrees with the newest card row below: 60 less the 15 sold at midnight on
        // 1 December.
        conn().execute(QStringLiteral(
            "INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand, AverageCost, ListCost, "
            "LastZevororozCount) VALUES ('6', '12', 0, 45, 61.35, 62, '2026-11-10 09:00:00')"));
        // Date, code, reference, item type, quantity, balance, party, net cost, amount.
        const QList<QVariantList> card{
            {at(2, 8), "RT", "WD-0101", "P", 60, 60, "1", 61.35, QVariant()},
            {at(5, 10), "CS", "CS-0001", "P", 12, 48, QVariant(), QVariant(), 900},
            {at(10, 9), "AD", "PC-0101", "P", 50, 50, QVariant(), QVariant(), QVariant()},
            {at(20, 14), "WD", "WD-0102", "P", 10, 40, "5", 61.35, QVariant()},
            {QDateTime(QDate(2026, 11, 30), QTime(23, 59, 59)), "PU", "RR-0009", "P", 24, 60, "1",
             61.6667, 1480},
            {at(30, 16), "CS", "CS-0002", "O", 4, 36, QVariant(), QVariant(), 300},
            {QDateTime(QDate(2026, 12, 1), QTime(0, 0)), "CS", "CS-0003", "C", 15, 45, QVariant(),
             QVariant(), 1125.5}};
        // Values are bound by name, as the list's order differs from the order of the columns.
        // Balances follow the time, not the place in the list: CS-0002 at 16:00 leaves 36, and
        // RR-0009 at 23:59:59 raises that to 60. The count PC-0101 stores the 50 counted as its
        // quantity, although it changed the 48 before it by just 2.
        for (const QVariantList &r : card)
            conn().execute(
                QStringLiteral("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, RefNum, "
                               "SummaryCode, ItemType, Quantity, Balance, UserID, "
                               "TargetLocationID, NetCost, Amount, AverageCost, ListCost) VALUES "
                               "('6', '12', :d, :ref, :code, :type, :qty, :bal, 'CLERK', :party, "
                               ":cost, :amount, 61.35, 62)"),
                {{QStringLiteral("d"), r[0]},
                 {QStringLiteral("code"), r[1]},
                 {QStringLiteral("ref"), r[2]},
                 {QStringLiteral("type"), r[3]},
                 {QStringLiteral("qty"), r[4]},
                 {QStringLiteral("bal"), r[5]},
                 {QStringLiteral("party"), r[6]},
                 {QStringLiteral("cost"), r[7]},
                 {QStringLiteral("amount"), r[8]}});
    }

    void TearDown() override
    {
        // An empty handler removes the one set in SetUp, or by a test, whose captured objects are
        // about to go.
        ReportPrinting::setHandler({});
        ModalRunner::setHandler({});
        // The report is let go while the base fixture is still up.
        CurrentReport.reset();
        setProgramFolder(QString());
        LoggedInTest::TearDown();
    }

    static QDateTime at(int novemberDay, int hour)
    {
        return QDateTime(QDate(2026, 11, novemberDay), QTime(hour, 0));
    }

    // Every text of every page, in order.
    static QStringList allTexts(Report &report)
    {
        QStringList out;
        for (const ReportPage &page : report.pages().pages) {
            for (const PageItem &item : page.items) {
                if (item.kind == PageItem::Text && !item.text.isEmpty())
                    out << item.text;
            }
        }
        return out;
    }

    // The values come in the order of the report's own parameters, and the tests address them by
    // position.
    static QVariantList parameterValues(Report &report)
    {
        QVariantList values;
        for (int k = 0; k < report.parameterFieldCount(); ++k)
            values << report.parameterField(k).currentValue();
        return values;
    }

    // Writes the report's pages for a person to look at; returns every text on them.
    static QStringList rendered(Report &report, const QString &name)
    {
        QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
        // The PDF is a by-product: the texts returned are read from the report's pages, not from
        // the file.
        exportPdf(report, QStringLiteral(ZEV_RENDERED_DIR "/") + name + QStringLiteral(".pdf"));
        return allTexts(report);
    }

    // Keeps a picture of the window as it stands for a person to look at.
    static void snapshot(QWidget &window)
    {
        QDir().mkpath(QStringLiteral(ZEV_SCREENSHOT_DIR));
        // The file is named after the window's object name, so a second picture of the same window
        // replaces the first.
        window.grab().save(QStringLiteral(ZEV_SCREENSHOT_DIR "/") + window.objectName() +
                           QStringLiteral(".png"));
    }

    QStringList printed;
};
