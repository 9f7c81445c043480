#pragma once

#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/reportenginestate.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "platform/reports/report.h"
#include "platform/reports/reportoutput.h"
#include "reporting/engine/reportengine.h"
#include "support/corefixtures.h"
#include "support/reportviewers.h"

#include <QApplication>
#include <QDir>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// The report's detail lines as the page shows them, their cells joined by "|".
inline QStringList detailLines(Report &report)
{
    QStringList lines;
    for (const OutputRow &r : report.output().body)
        if (r.kind == OutputRow::Detail) {
            QStringList cells;
            for (const OutputCell &cell : r.pieces + r.cells)
                cells << cell.text;
            lines << cells.join(QLatin1Char('|'));
        }
    return lines;
}

// The purchase report windows' common ground: the program's own report files, a hospital, a
// user who may use every inventory type, no receipts yet, the rounds switch off, a ward (the
// workstation's default) and a warehouse both the user's, two suppliers and two rounds.
class PurchaseReportsTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        setProgramFolder(QStringLiteral(ZEV_PROGRAM_FOLDER));
        hospital().HospitalName = QStringLiteral("ST. AGATHA GENERAL HOSPITAL");
        hospital().HospitalAddress = QStringLiteral("1200 RIVERSIDE AVENUE");
        hospital().ClientName = QStringLiteral("ABC");
        session().ZevororozTypeRights = QStringLiteral("A");
        workstation().DefaultLocation = QStringLiteral("PL1");
        clear({"tbInvRRDetails", "tbInvRRHeader"});
        setSwitch("241", false);
        run("INSERT INTO tbInvLocation (LocationID, Location, Status, isWarehouse, "
            "isDispensingArea) VALUES ('PL1', 'PURCHASE WARD', 'A', 0, 1), "
            "('PW1', 'PURCHASE WAREHOUSE', 'A', 1, 0)");
        conn().execute(QStringLiteral("INSERT INTO tbInvUserLocation (UserID, LocationID) VALUES "
                                      "(:u, 'PL1'), (:u, 'PW1')"),
                       {{QStringLiteral("u"), session().employeeCode()}});
        run("INSERT INTO tbInvSupplier (SupplierID, SupplierName, Status) VALUES "
            "('PS1', 'ACME PHARMA', 'A'), ('PS2', 'BETA TRADING', 'A')");
        run("INSERT INTO tbinvRounds (RoundID, RoundDescription, Status) VALUES "
            "('7', 'MORNING ROUND', '1'), ('8', 'NIGHT ROUND', '1')");
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        closeReportViewers();
        CurrentReport.reset();
        setProgramFolder(QString());
        CoreDataTest::TearDown();
    }
    void run(const char *sql) { conn().execute(QLatin1String(sql)); }
    // Keeps a picture of the window beside the rendered reports for a person to look at.
    void picture(QWidget *w, const char *name)
    {
        QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
        w->grab().save(QStringLiteral(ZEV_RENDERED_DIR "/") + QLatin1String(name) +
                       QStringLiteral(".png"));
    }
};
