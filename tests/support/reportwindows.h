#pragma once

// What the tests of report selection windows share: a logged-in database with the program's
// report files, the windows opened through the registry, and the reports they open read back
// as lines of text. The including test target defines ZEV_PROGRAM_FOLDER and ZEV_RENDERED_DIR.

#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/reportenginestate.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "platform/forms/windowregistry.h"
#include "platform/reports/reportexport.h"
#include "platform/reports/reportoutput.h"
#include "reporting/engine/reportengine.h"
#include "support/corefixtures.h"
#include "support/recordedmessages.h"
#include "support/reportviewers.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// The report's detail rows, each as its texts joined by '|' (a row's pieces before its cells).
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

// The values the report's parameters were given, in the order of its parameter fields.
inline QVariantList parameterValues(Report &report)
{
    QVariantList values;
    for (int i = 0; i < report.parameterFieldCount(); ++i)
        if (report.parameterField(i).hasCurrentValue())
            values << report.parameterField(i).currentValue();
    return values;
}

// The texts of the report's first detail row, cell by cell.
inline QStringList firstDetailCells(Report &report)
{
    QStringList cells;
    for (const OutputRow &r : report.output().body)
        if (r.kind == OutputRow::Detail) {
            for (const OutputCell &cell : r.cells)
                cells << cell.text;
            break;
        }
    return cells;
}

// Writes the report as `name`.pdf (by default its file's name) beside the build for a person
// to look at.
inline void keepPdf(Report &report, const QString &name = QString())
{
    const QDir dir(QStringLiteral(ZEV_RENDERED_DIR));
    QDir().mkpath(dir.path());
    const QString path = dir.filePath((name.isEmpty() ? GetBaseName(report.filePath()) : name) +
                                      QStringLiteral(".pdf"));
    // Tests running at once may keep the same report: each checks its own file, then puts it in
    // place, so that none reads a file another is still writing.
    const QString own =
        path + QLatin1Char('.') + QString::number(QCoreApplication::applicationPid());
    exportPdf(report, own);
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF-"));
    file.close();
    QFile::remove(path);
    QFile::rename(own, path);
}

// A user with every inventory right, the program folder holding the report files; the windows
// and viewers left open, the report and the export offer are cleared after each test.
class ReportWindowTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        setProgramFolder(QStringLiteral(ZEV_PROGRAM_FOLDER));
        session().ZevororozTypeRights = QStringLiteral("A");
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        closeReportViewers();
        CurrentReport.reset();
        reportEngine().ExportReport = false;
        setProgramFolder(QString());
        CoreDataTest::TearDown();
    }

    // The hospital the report headings name, of a client with no report of its own.
    static void useTestHospital()
    {
        hospital().HospitalName = QStringLiteral("ST. AGATHA GENERAL HOSPITAL");
        hospital().HospitalAddress = QStringLiteral("1200 RIVERSIDE AVENUE");
        hospital().ClientName = QStringLiteral("ABC");
    }

    void run(const char *sql) { conn().execute(QLatin1String(sql)); }

    // Keeps a picture of the window beside the rendered reports for a person to look at.
    static void picture(QWidget *w, const char *name)
    {
        QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
        w->grab().save(QStringLiteral(ZEV_RENDERED_DIR "/") + QLatin1String(name) +
                       QStringLiteral(".png"));
    }

    // A stock card line; the net cost is left empty unless given.
    void card(const char *location, const char *item, const char *when, const char *code,
              double quantity, double balance, double cost, const QVariant &netCost = {})
    {
        conn().execute(
            QStringLiteral("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, RefNum, "
                           "SummaryCode, Quantity, Balance, AverageCost, NetCost) "
                           "VALUES (:l, :i, :t, 'DOC', :c, :q, :b, :a, :n)"),
            {{QStringLiteral("l"), QLatin1String(location)},
             {QStringLiteral("i"), QLatin1String(item)},
             {QStringLiteral("t"),
              QDateTime::fromString(QLatin1String(when), QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
             {QStringLiteral("c"), QLatin1String(code)},
             {QStringLiteral("q"), quantity},
             {QStringLiteral("b"), balance},
             {QStringLiteral("a"), cost},
             {QStringLiteral("n"), netCost}});
    }

    // The rows a report run keyed `key` left in the work table.
    int rowsOf(const char *table, const QString &key)
    {
        return conn()
            .query(QStringLiteral("SELECT COUNT(*) AS N FROM %1 WHERE SessionID = :k")
                       .arg(QLatin1String(table)),
                   {{QStringLiteral("k"), key}})
            .integer(QStringLiteral("N"));
    }

    // Shows the registry's window `name`, after `before` has set its selectors.
    template <typename W> W *open(const char *name, const std::function<void(W *)> &before = {})
    {
        auto *w = static_cast<W *>(WindowRegistry::instance(QLatin1String(name)));
        if (before)
            before(w);
        w->show();
        return w;
    }

    // Clicks `ok` with no report open, answering `answer` to every box; the boxes' texts.
    // A window that closed is deleted once control is back in an event loop: under load a
    // progress dialog's loop may already have done so. Done after each click, it happens every
    // time, and a test watches a window it may have closed through a QPointer.
    static void deleteClosedWindows()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QStringList clickAnswering(QPushButton *ok, MsgAnswer answer)
    {
        CurrentReport.reset();
        QStringList boxes;
        RecordedMessages answers(answer);
        ok->click();
        deleteClosedWindows();
        for (const MessageRequest &box : answers.shown())
            boxes << box.text;
        return boxes;
    }
};
