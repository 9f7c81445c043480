/*
 * Drives the report windows of the program end to end on its demo data, without a person at the
 * screen. A handler installed in ModalRunner takes the place of the modal loop: it gets each
 * dialog, lets the test act on it or records how it looks, and hands back a result. Message boxes
 * are answered through a replaced responder in the same way. The checks then read what the windows
 * leave behind: the shared CurrentReport with its file and parameter values, the visible viewers,
 * and the snapshots in `seen`. Switches, client name and clock steer each case, so they must be
 * set before the window that reads them is opened.
 */
#include "core/handover.h"
#include "core/localsettings.h"
#include "core/reportenginestate.h"
#include "core/reportfiles.h"
#include "mainwindow/mainwindowtest.h"
#include "platform/controls/datacombo.h"
#include "reporting/engine/frmmonitor.h"
#include "reporting/engine/frmotherreports.h"
#include "reporting/engine/frmreports.h"
#include "reporting/engine/frmreportviewer.h"
#include "reporting/engine/monitoring.h"
#include "reporting/engine/registration.h"
#include "reporting/engine/reportengine.h"
#include "reporting/engine/worktables.h"
#include "support/fixedclock.h"
#include "support/reportviewers.h"
#include "support/scriptedmessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <ostream>

// Failures show the texts compared.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace
{

// A report window of another part of the program as the report menus see it: its selector
// properties and named controls.
class TargetWindow : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QVariant ReportType MEMBER ReportType)
    Q_PROPERTY(QVariant ReportOption MEMBER ReportOption)
    Q_PROPERTY(QVariant SearchItem MEMBER SearchItem)
public:
    // The children are parented to the dialog, which deletes them with itself. Their object names
    // matter, because look() reports hidden controls by name.
    explicit TargetWindow(const QString &name)
    {
        setObjectName(name);
        setWindowTitle(QStringLiteral("Design Caption"));
        // Plain widgets are enough for these controls, since the checks ask just whether they are
        // hidden. The classification label below is a real QLabel because its text is compared
        // too.
        for (const char *c :
             {"optAll", "optConsumption", "optRetail", "Frame1", "Frame2", "cboLocation",
              "lblLocation", "Label1_1", "frmLocation", "cboClassification", "frmSupplier", "frmRounds"}) {
            auto *w = new QWidget(this);
            w->setObjectName(QLatin1String(c));
        }
        // Shown or hidden by the design; the menus show or hide them.
        findChild<QWidget *>(QStringLiteral("Frame1"))->setVisible(true);
        // An explicit hide makes isHidden() true even while the dialog itself is not shown.
        // Children left alone stay "not hidden", so a test can tell a prepared control from one
        // that is merely waiting for its window.
        findChild<QWidget *>(QStringLiteral("Frame2"))->setVisible(false);
        findChild<QWidget *>(QStringLiteral("frmSupplier"))->setVisible(false);
        findChild<QWidget *>(QStringLiteral("frmRounds"))->setVisible(false);
        auto *label = new QLabel(QStringLiteral("Classification"), this);
        label->setObjectName(QStringLiteral("lblClassification"));
    }
    // They start as invalid variants, so look() leaves out a selector that no command has set.
    QVariant ReportType, ReportOption, SearchItem;
};

// What a modally shown window looked like.
struct Seen {
    QString window;
    QString title;
    QVariantMap properties;
    QStringList hidden;
    QString label;
};

// Copies everything into values while the dialog is alive, so that checks made after the modal
// call need no pointer to the window.
Seen look(QDialog &dlg)
{
    Seen s{dlg.objectName(), dlg.windowTitle(), {}, {}, {}};
    for (const char *p : {"ReportType", "ReportOption", "SearchItem", "WhatReport"}) {
        // property() gives an invalid variant for a name the dialog does not have, which lets one
        // list of names serve both the target windows and the monitoring window.
        const QVariant v = dlg.property(p);
        if (v.isValid() && !v.isNull())
            s.properties.insert(QLatin1String(p), v);
    }
    // isHidden() is asked instead of isVisible(), which would be false for every child of a dialog
    // not yet shown. Unnamed widgets and names starting with "q", as Qt gives its internal
    // children, are left out.
    for (QWidget *c : dlg.findChildren<QWidget *>())
        if (c->isHidden() && !c->objectName().isEmpty() && !c->objectName().startsWith(u'q'))
            s.hidden << c->objectName();
    // Sorted so that expected lists do not depend on the order in which the controls were created.
    s.hidden.sort();
    if (auto *label = dlg.findChild<QLabel *>(QStringLiteral("lblClassification")))
        s.label = label->text();
    return s;
}

// Picks the first entry that starts with the text, so a prefix is enough. A failed ASSERT leaves
// just this helper: the calling script goes on with the old choice.
void choose(DataCombo *combo, const QString &text)
{
    const int i = combo->findText(text, Qt::MatchStartsWith);
    ASSERT_GE(i, 0) << text.toStdString();
    combo->setCurrentIndex(i);
}

// Index 0 of the pickers is the first day of the period and index 1 the last.
void setPeriod(frmMonitor &m, const QDate &start, const QDate &end)
{
    m.dtpPeriod[0]->setDate(start);
    m.dtpPeriod[1]->setDate(end);
}

// The values the current report's parameter fields hold: "name=value", dates in ISO form.
QStringList reportValues()
{
    // CurrentReport must be set here, since it is used without a check. The order of the fields in
    // the report is kept, so comparing the lists also checks that order.
    QStringList out;
    for (int k = 0; k < CurrentReport->parameterFieldCount(); ++k) {
        const ParameterField &f = CurrentReport->parameterField(k);
        const QVariant v = f.currentValue();
        // Just a plain date is written in the short form: 1 October 2026 gives "2026-10-01". A
        // date with a time would show its time and fail the comparison, so the type passed is
        // checked as well.
        QString text =
            v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
        // A field without a value shows "-", which keeps it apart from one set to an empty text:
        // "@SupplierID=" means that an empty supplier was passed.
        out << f.name() + QLatin1Char('=') + (f.hasCurrentValue() ? text : QStringLiteral("-"));
    }
    return out;
}

// The report's path below the program's "Reports" folder.
QString reportFile()
{
    // The 9 is the length of "/Reports/", so a path ending in
    // "/Reports/Rounds/SummaryDelivery.rpt" gives "Rounds/SummaryDelivery.rpt". The first match
    // counts, so the program folder must not have a "Reports" folder above its own.
    const QString path = CurrentReport->filePath();
    return path.mid(path.indexOf(QLatin1String("/Reports/")) + 9);
}

// Keeps the boxes shown instead of showing them.
class CapturedMessages : public MessageResponder
{
public:
    // Takes over as responder for its own lifetime and puts the previous one back at the end.
    // Nested responders must therefore end in the reverse order of their creation, which local
    // variables do by themselves.
    CapturedMessages() : m_previous(Msg::responder()) { Msg::setResponder(this); }
    ~CapturedMessages() override { Msg::setResponder(m_previous); }
    MsgAnswer respond(const MessageRequest &request) override
    {
        // Every box is answered with Ok, whatever buttons it offers, so this suits tests that
        // inspect the text afterwards and not those that need a Yes or No.
        shown.append(request);
        return MsgAnswer::Ok;
    }
    QList<MessageRequest> shown;

private:
    MessageResponder *m_previous;
};

// Counts visible viewers only. Qt promises no order for the top-level windows, so the tests
// compare with one caption at a time, which also proves that exactly one viewer is open.
QStringList viewerCaptions()
{
    QStringList out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *viewer = qobject_cast<frmReportViewer *>(w); viewer && viewer->isVisible())
            out << viewer->windowTitle();
    return out;
}

// Runs every test against a started program with its own home folder, a fixed clock and the client
// "DEMO", and offers the helpers that open windows under a modal handler.
class ReportWindowsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        registerReportEngineWindows();
        // The old value is kept before it is replaced, because TearDown needs it. The redirect
        // comes before the program starts, so that start-up already sees the temporary home.
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        setProgramFolder(QStringLiteral(ZEV_PROGRAM_FOLDER));
        startProgram();
        // The default client. Tests of another client's variation overwrite it before they open
        // the window.
        hospital().ClientName = QStringLiteral("DEMO");
    }
    void TearDown() override
    {
        // Undoes SetUp from the outside in: the viewers go before the report they show is
        // released, and the base class, which holds the program's data, is torn down last.
        closeReportViewers();
        CurrentReport.reset();
        setProgramFolder(QString());
        QStandardPaths::setTestModeEnabled(false);
        qputenv("HOME", m_oldHome);
        MainWindowTest::TearDown();
    }

    // Stores the switch and reloads the switches held in the hospital record. Without the reload
    // the windows would go on with the values read earlier.
    void switchOn(int key, bool on = true)
    {
        setSwitch(key, on ? 1 : 0);
        hospital().InvSwitches.load(conn());
    }

    // Shows the monitoring window for a report as its menu commands do (`opener` stands for
    // what they do to it before the show) and runs `script` while it is open.
    void showMonitor(int whatReport, const std::function<void(frmMonitor &)> &script,
                     const std::function<void(frmMonitor &)> &opener = {}, int overstock = 0)
    {
        // The dialog has to be shown here because the handler replaces the modal loop, and scripts
        // ask whether it is still visible. The cast is unchecked, so no other kind of dialog may
        // run modally while the script is active.
        ModalRunner::setHandler([&](QDialog &dlg) {
            dlg.show();
            script(static_cast<frmMonitor &>(dlg));
            return dlg.result();
        });
        // The window exists before the opener runs, so an opener can change frames and caption
        // while no report number is set yet. Menu commands that touch a frame first work in this
        // order too.
        auto *w = static_cast<frmMonitor *>(WindowRegistry::instance(QStringLiteral("frmMonitor")));
        if (opener)
            opener(*w);
        // Overstock is set before WhatReport, so both values are in place when the window is
        // shown.
        WindowRegistry::setProperty(w, "Overstock", overstock);
        WindowRegistry::setProperty(w, "WhatReport", whatReport);
        WindowRegistry::execModal(w);
        // The handler holds references to this call's arguments, so it must not stay installed
        // after the call returns.
        ModalRunner::setHandler({});
    }

    // Lets the tests see every modal show of another window and answer it.
    void watchModals(const std::function<void(QDialog &)> &also = {})
    {
        // `also` is copied into the handler, which stays installed after this function returns,
        // until another one replaces it. The dialog is recorded without being shown, so the
        // snapshot holds what the command prepared, and the answer is always Rejected.
        ModalRunner::setHandler([this, also](QDialog &dlg) {
            seen.append(look(dlg));
            if (also)
                also(dlg);
            return int(QDialog::Rejected);
        });
    }

    void addTarget(const QString &name)
    {
        // The factory keeps its own copy of the name, since it runs later, when a command asks the
        // registry for the window.
        WindowRegistry::add(name, [name] { return new TargetWindow(name); });
    }

    const QDate start{2026, 10, 1};
    const QDate end{2026, 10, 31};
    const QString warehouse = QStringLiteral("CENTRAL SUPPLY WAREHOUSE");
    // "Today" for the tests is 15 November 2026 at noon. October therefore lies wholly in the
    // past, 16 November is too late as an end date, and the time stamp of an exported file can be
    // foretold.
    FixedClock clock{QDateTime(QDate(2026, 11, 15), QTime(12, 0))};
    QTemporaryDir home;
    QByteArray m_oldHome;
    // Filled by the modal handlers, one entry for each dialog. Tests clear it before each command,
    // so that its size tells how many windows that command opened.
    QList<Seen> seen;
};

} // namespace

// Each check of OK refuses with its own text and keeps the window open.
TEST_F(ReportWindowsTest, MonitorWindowRefusesWithTheTextOfEachCheck)
{
    using Setup = std::function<void(frmMonitor &)>;
    // `opener` acts before the window is shown, as a menu command would; `setup` acts on the open
    // window, as the user would. A switch number of 0 means that the case needs no switch.
    struct Case {
        const char *name;
        int report;
        Setup opener;
        Setup setup;
        MsgIcon icon;
        const char *text;
        int switchOn = 0;
    };
    // Each case fails one check and passes those before it. The second period ends on 16 November,
    // one day after the fixed today. The third, from 10 to 9 November, lies in the past, so only
    // its order is wrong.
    const Case cases[] = {
        {"no classification",
         2,
         {},
         [](frmMonitor &m) {
             // The click takes the window out of its "all classifications" state, in which a
             // classification is not asked for. Index -1 then leaves nothing chosen.
             m.chkAll->click();
             m.cboClassification->setCurrentIndex(-1);
         },
         MsgIcon::Information,
         "Classification Needed"},
        {"end after today",
         2,
         {},
         [](frmMonitor &m) { setPeriod(m, QDate(2026, 11, 1), QDate(2026, 11, 16)); },
         MsgIcon::None,
         "Invalid Report Period..."},
        {"start after end",
         4,
         {},
         [](frmMonitor &m) { setPeriod(m, QDate(2026, 11, 10), QDate(2026, 11, 9)); },
         MsgIcon::None,
         "Invalid Report Period..."},
        {"no location", 12, [](frmMonitor &m) { m.frmClassification->setVisible(false); },
         [](frmMonitor &m) { m.cboLocation->setCurrentIndex(-1); }, MsgIcon::Information,
         "Please select Location or Click All Location."},
        {"no supplier in the supplier frame", 12,
         [](frmMonitor &m) {
             // The supplier check applies because the frame is shown. The next case ticks all
             // suppliers to get past this same check and reach the one for the rounds.
             m.frmSupplier->setVisible(true);
             m.frmClassification->setVisible(false);
         },
         [](frmMonitor &) {}, MsgIcon::Information,
         "Please select Supplier or Click All Supplier."},
        {"no round", 12, [](frmMonitor &m) { m.frmRounds->setVisible(true); },
         [](frmMonitor &m) { m.chkAllSupplier->setChecked(true); }, MsgIcon::Information,
         "Please select Rounds or Click All Rounds.", 241},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.switchOn)
            switchOn(c.switchOn);
        // Noted inside the script, because the window is no longer open once showMonitor()
        // returns.
        bool stayedOpen = false;
        showMonitor(
            c.report,
            [&](frmMonitor &m) {
                // A valid location comes first, so that the location check does not hide the one
                // under test. The "no location" case takes the choice away again in its setup.
                choose(m.cboLocation, warehouse);
                c.setup(m);
                // Lives in the script only, so the expected box belongs to the click on OK. Icon,
                // text and title are all given.
                ScriptedMessages msgs;
                msgs.expect(c.icon, QLatin1String(c.text), QStringLiteral("Zevororoz"));
                m.cmdOK->click();
                stayedOpen = m.isVisible();
                // A refused OK leaves the window open, so the script has to close it before the
                // next case opens its own.
                m.cmdCancel->click();
            },
            c.opener);
        EXPECT_TRUE(stayedOpen);
        // A refusal must come before the report is opened, otherwise a report would be left in
        // CurrentReport.
        EXPECT_FALSE(CurrentReport);
        if (c.switchOn)
            switchOn(c.switchOn, false);
    }
}

// OK opens each report's file with the values its window passes, in the file's order, closes
// the window and shows the report. The consignment deliveries run with the supplier frame
// hidden, for every supplier.
TEST_F(ReportWindowsTest, MonitorWindowOpensEachReportWithItsValues)
{
    using Setup = std::function<void(frmMonitor &)>;
    // `values` lists the parameters in the order of the report file, and `caption` is the title of
    // the viewer, empty for reports opened without one. `overstock` is passed to showMonitor() and
    // comes back as "@Mode" in reports 7 and 8.
    struct Case {
        int report;
        int overstock;
        Setup opener;
        Setup setup;
        const char *file;
        QStringList values;
        const char *caption;
        int switchOn = 0;
    };
    // Taken from the running program instead of written out, so the expected values follow the
    // demo data.
    const QString hospitalName = hospital().HospitalName;
    const QStringList dates{QStringLiteral("2026-10-01"), QStringLiteral("2026-10-31")};
    const auto at = [](const char *name, const QString &value) {
        return QLatin1String(name) + QLatin1Char('=') + value;
    };
    // The value for "all" differs by report: with every location ticked, report 3 passes "X" but
    // report 4 an empty text. Report 3 still passes the warehouse name, because the list keeps its
    // choice. Reports 5 and 6 take the dates before the location, and 7 and 8 take no dates.
    const QList<Case> cases{
        {2,
         0,
         {},
         {},
         "ZevororozReport.rpt",
         {at("@LocationID", "1"), at("@StartDate", dates[0]), at("@EndDate", dates[1])},
         "Zevororoz Master Report"},
        {3,
         0,
         {},
         [](frmMonitor &m) { m.chkAllLocation->setChecked(true); },
         "DispensedItems.rpt",
         {at("@LocationID", "X"), at("@StartDate", dates[0]), at("@EndDate", dates[1]),
          at("@LocationName", warehouse), at("@SupplierID", ""), at("@HospitalName", hospitalName)},
         "Cost Center Utilization of Drugs/Supplies"},
        {4,
         0,
         {},
         [](frmMonitor &m) { m.chkAllLocation->setChecked(true); },
         "CorrectionByDate.rpt",
         {at("@LocationID", ""), at("@StartDate", dates[0]), at("@EndDate", dates[1])},
         "Report On Corrections"},
        {5,
         0,
         {},
         {},
         "ZevororozCountAnalysis_New.rpt",
         {at("@StartDate", dates[0]), at("@EndDate", dates[1]), at("@LocationID", "1")},
         ""},
        {6,
         0,
         {},
         {},
         "ZevororozCountAnalysis_New_Backward.rpt",
         {at("@StartDate", dates[0]), at("@EndDate", dates[1]), at("@LocationID", "1")},
         ""},
        {7,
         1,
         {},
         {},
         "OverUnderStockedReport.rpt",
         {at("@LocationID", "1"), at("@ClassificationID", "X"), at("@Mode", "1")},
         ""},
        {8,
         2,
         {},
         [](frmMonitor &m) {
             // Without this click report 7 passes "X" for all classifications. With it the class
             // chosen next is passed by its number, here 2.
             m.chkAll->click();
             choose(m.cboClassification, QStringLiteral("MEDICAL SUPPLIES"));
         },
         "OverUnderStockedReport.rpt",
         {at("@LocationID", "1"), at("@ClassificationID", "2"), at("@Mode", "2")},
         ""},
        {10,
         0,
         {},
         {},
         "MonthlyUndeliveredReport.rpt",
         {at("@LocationID", "1"), at("@StartDate", dates[0]), at("@EndDate", dates[1])},
         ""},
        {11,
         0,
         [](frmMonitor &m) { m.setWindowTitle(QStringLiteral("Monthly Zevororoz Report")); },
         {},
         "MonthlyPharmacyZevororozSupplies.rpt",
         {at("@LocationID", "1"), at("@LocationName", warehouse), at("@StartDate", dates[0]),
          at("@EndDate", dates[1]), at("@HospitalName", hospitalName),
          at("@HospitalAddress", hospital().HospitalAddress)},
         "Monthly Zevororoz Report"},
        {12,
         0,
         [](frmMonitor &m) { m.frmClassification->setVisible(false); },
         {},
         "SummaryDelivery.rpt",
         {at("@LocationID", "1"), at("@StartDate", dates[0]), at("@EndDate", dates[1]),
          at("@LocationName", warehouse), at("@SupplierID", "X"),
          at("@HospitalName", hospitalName)},
         "Summary of Consignment Orders,Deliveries and Balance"},
        {12,
         0,
         [](frmMonitor &m) {
             // With switch 241 on and the rounds frame shown, the same report number opens the
             // file in the "Rounds" folder and adds "@RoundID". The typed supplier code replaces
             // the "X" of the case before.
             m.frmRounds->setVisible(true);
             m.frmClassification->setVisible(false);
         },
         [](frmMonitor &m) {
             m.txtSupplierCode->setText(QStringLiteral("1"));
             choose(m.cboRounds, QStringLiteral("AFTERNOON DELIVERY"));
         },
         "Rounds/SummaryDelivery.rpt",
         {at("@LocationID", "1"), at("@StartDate", dates[0]), at("@EndDate", dates[1]),
          at("@SupplierID", "1"), at("@RoundID", "2"), at("@LocationName", warehouse),
          at("@HospitalName", hospitalName)},
         "Summary of Consignment Orders,Deliveries and Balance",
         241},
    };
    for (const Case &c : cases) {
        // The report number is part of the trace because reports 7 and 8 share one file name.
        SCOPED_TRACE(c.file + QStringLiteral(" for report %1").arg(c.report).toStdString());
        if (c.switchOn)
            switchOn(c.switchOn);
        // Nothing is expected here: a report that opens properly asks no question and shows no
        // message.
        ScriptedMessages msgs;
        // Clears the report of the previous case, so that the check after the run cannot pass on
        // an old one.
        CurrentReport.reset();
        showMonitor(
            c.report,
            [&](frmMonitor &m) {
                choose(m.cboLocation, warehouse);
                // The stock level reports take no period, so the window keeps the dates it opened
                // with.
                if (c.overstock == 0)
                    setPeriod(m, start, end);
                // Many cases leave this empty, and calling an empty std::function throws.
                if (c.setup)
                    c.setup(m);
                m.cmdOK->click();
            },
            c.opener, c.overstock);
        ASSERT_TRUE(CurrentReport);
        EXPECT_EQ(reportFile(), QLatin1String(c.file));
        EXPECT_EQ(reportValues(), c.values);
        // A null result means that the window was unloaded, not just hidden.
        EXPECT_EQ(WindowRegistry::existing(QStringLiteral("frmMonitor")), nullptr);
        EXPECT_EQ(viewerCaptions(), QStringList{QLatin1String(c.caption)});
        // The report runs on the demo data.
        EXPECT_NO_THROW(CurrentReport->output());
        // Viewers left open would add their captions to the list compared in the next case.
        closeReportViewers();
        if (c.switchOn)
            switchOn(c.switchOn, false);
    }
}

// The load lays the window out for the report the command opens it for, also when the command
// touches a frame before it sets the report number.
TEST_F(ReportWindowsTest, MonitorWindowLoadsForTheReportItWasOpenedFor)
{
    // This switch makes the window offer its supplier frame, which the checks on the second and
    // fourth look rely on.
    switchOn(235);
    frmInvMain *main = loadMain();
    struct Look {
        // Each flag is true when the control is shown, the reverse of the isHidden() it is read
        // from.
        QString title;
        bool allLocations;
        bool supplier;
        bool classification;
        bool rounds;
    };
    QList<Look> looks;
    // Records the layout while the window is open and then cancels it, so no report is run and the
    // next command finds the window closed.
    ModalRunner::setHandler([&](QDialog &dlg) {
        dlg.show();
        auto &m = static_cast<frmMonitor &>(dlg);
        looks.append({m.windowTitle(), !m.chkAllLocation->isHidden(), !m.frmSupplier->isHidden(),
                      !m.frmClassification->isHidden(), !m.frmRounds->isHidden()});
        m.cmdCancel->click();
        return m.result();
    });
    // The order of these four commands gives the index of each entry in `looks`.
    main->mnuReportUnderStock_Click();
    main->mnuCCU_Click();
    main->mnuUndeliveredItems_Click();
    main->mnuSumDeliveries_Click();
    ModalRunner::setHandler({});
    // Must stop the test on a wrong count, since the checks below index the list.
    ASSERT_EQ(looks.size(), 4);
    // Switch 222 is off: the monitoring hides "ALL Location".
    EXPECT_EQ(looks[0].title, QStringLiteral("Zevororoz Monitoring Report"));
    EXPECT_FALSE(looks[0].allLocations);
    // Cost center utilization: the design caption, the location choice, the supplier frame of
    // switch 235, no rounds.
    EXPECT_EQ(looks[1].title, QStringLiteral("Zevororoz Monitoring"));
    EXPECT_TRUE(looks[1].allLocations);
    EXPECT_TRUE(looks[1].supplier);
    EXPECT_FALSE(looks[1].rounds);
    EXPECT_EQ(looks[2].title, QStringLiteral("Undelivered Items Report"));
    EXPECT_FALSE(looks[2].classification);
    // The consignment deliveries: the design caption, without classification.
    EXPECT_EQ(looks[3].title, QStringLiteral("Zevororoz Monitoring"));
    EXPECT_FALSE(looks[3].classification);
    EXPECT_TRUE(looks[3].supplier);
}

// The monitoring run: the work table of this run and "rptMonitor.rpt" with the location and the
// days chosen, the stock-card reading of one hospital, the sub-classes of another, or the
// report that reads its values by name; then the Excel question, and the report is shown.
TEST_F(ReportWindowsTest, MonitoringRunOpensTheReportOfItsRoad)
{
    // `workTableRoad` becomes switch 3, and `filled` tells whether the run must leave rows in the
    // work table.
    struct Case {
        const char *name;
        const char *client;
        bool workTableRoad;
        bool allLocations;
        const char *file;
        QStringList values;
        bool filled;
    };
    // Switch 3 decides between the work table and the values by name; with it on, the client name
    // picks the variation. Texts are compared exactly: DEMO has two blanks before "to" in the
    // period, XRTV one. The stock card report gets 1 November as its end, the day after the last
    // day chosen, while the values by name keep 31 October.
    const QList<Case> cases{
        {"work table",
         "DEMO",
         true,
         false,
         "rptMonitor.rpt",
         {QStringLiteral("@LocationName=") + warehouse,
          QStringLiteral("@Period=01-Oct-2026  to 31-Oct-2026")},
         true},
        {"every location",
         "DEMO",
         true,
         true,
         "rptMonitor.rpt",
         {QStringLiteral("@LocationName=All Location"),
          QStringLiteral("@Period=01-Oct-2026  to 31-Oct-2026")},
         true},
        {"stock card read by the report",
         "WFKX",
         true,
         false,
         "WFKX/rptMonitor.rpt",
         {QStringLiteral("@LocationID=1"), QStringLiteral("@ClassificationID=1"),
          QStringLiteral("@IsAllClass=Y"), QStringLiteral("@StartDate=2026-10-01"),
          QStringLiteral("@EndDate=2026-11-01")},
         false},
        {"sub-classes",
         "XRTV",
         true,
         false,
         "XRTV/rptMonitor.rpt",
         {QStringLiteral("@LocationName=") + warehouse,
          QStringLiteral("@Period=01-Oct-2026 to 31-Oct-2026"), QStringLiteral("@SubClass=*"),
          QStringLiteral("@SubClassOnly=N")},
         true},
        {"values by name",
         "DEMO",
         false,
         false,
         "ZevororozMonitoring.rpt",
         {QStringLiteral("@LocationID=1"), QStringLiteral("@StartDate=2026-10-01"),
          QStringLiteral("@EndDate=2026-10-31"),
          QStringLiteral("HospitalName=") + hospital().HospitalName,
          QStringLiteral("HospitalAddress=") + hospital().HospitalAddress,
          QStringLiteral("LocationName=") + warehouse, QStringLiteral("ExcludeZero=N"),
          QStringLiteral("ActualEndDate=2026-10-31"), QStringLiteral("@IsAllClass=Y"),
          QStringLiteral("@ClassificationID=1")},
         false},
    };
    // Makes "ALL Location" available in the monitoring, which hides it while this switch is off.
    // The second case needs it.
    switchOn(222);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        hospital().ClientName = QLatin1String(c.client);
        switchOn(3, c.workTableRoad);
        // Empties the work table, so that the count below sees the rows of this case alone.
        clearReportWorkTables(conn());
        CurrentReport.reset();
        ScriptedMessages msgs;
        // Each road asks this question before it shows the report. With No as the answer no file
        // is written and no second box follows.
        msgs.expect(MsgIcon::None, QStringLiteral("Do you wish to export the report?"),
                    QStringLiteral("Export Report to Disk"), MsgAnswer::No);
        showMonitor(1, [&](frmMonitor &m) {
            choose(m.cboLocation, warehouse);
            setPeriod(m, start, end);
            m.chkAllLocation->setChecked(c.allLocations);
            m.cmdOK->click();
        });
        ASSERT_TRUE(CurrentReport);
        EXPECT_EQ(reportFile(), QLatin1String(c.file));
        EXPECT_EQ(reportValues(), c.values);
        EXPECT_EQ(viewerCaptions(), QStringList{QStringLiteral("Zevororoz Monitoring Report")});
        // Rebuilds the selection made in the window, where an empty location stands for all of
        // them, and counts its rows directly. The expected number thus comes from the data, not
        // from a fixed figure.
        MonitoringScope scope;
        scope.locationId = c.allLocations ? QString() : QStringLiteral("1");
        scope.period = monitoringPeriod(start.startOfDay(), end.startOfDay(), false);
        const int expected = monitoringRows(conn(), scope).RecordCount();
        // With no rows at all the comparisons below would pass without proving anything.
        ASSERT_GT(expected, 0);
        // Rows in the work table belong to a session, so only those under this session's key are
        // counted.
        const int filled =
            conn()
                .scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvrptMonitor WHERE SessionID = :k"),
                        {{QStringLiteral("k"), reportSessionKey()}})
                .toInt();
        // Reports that read the data themselves must leave the work table empty.
        EXPECT_EQ(filled, c.filled ? expected : 0);
        int details = 0;
        // Adds one for each detail row and skips every other kind of row. Every road has to print
        // the same number of details for the same selection, whether or not it used the work
        // table.
        for (const OutputRow &row : CurrentReport->output().body)
            details += row.kind == OutputRow::Detail;
        EXPECT_EQ(details, expected);
        closeReportViewers();
    }
}

// Yes to the export question writes the workbook into the documents folder and says where.
TEST_F(ReportWindowsTest, MonitoringRunExportsWhenAskedTo)
{
    switchOn(3);
    // Asked for after SetUp has redirected the home folder, so the test looks in the same place as
    // the export.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The name is the report's base name followed by the fixed clock: 15 November 2026, 12:00:00
    // gives "2026.11.15.12.00.00".
    const QString file =
        QDir(folder).filePath(QStringLiteral("rptMonitor.2026.11.15.12.00.00.xlsx"));
    ScriptedMessages msgs;
    // Two boxes are scripted in the order they appear: the question, then the confirmation with
    // the full path.
    msgs.expect(MsgIcon::None, QStringLiteral("Do you wish to export the report?"),
                QStringLiteral("Export Report to Disk"), MsgAnswer::Yes);
    msgs.expect(MsgIcon::Information, QStringLiteral("Report was successfully exported to ") + file,
                QStringLiteral("Information"));
    showMonitor(1, [&](frmMonitor &m) {
        choose(m.cboLocation, warehouse);
        setPeriod(m, start, end);
        m.cmdOK->click();
    });
    EXPECT_TRUE(QFile::exists(file));
    // Exporting does not replace the showing: the viewer opens after a Yes as well.
    EXPECT_EQ(viewerCaptions(), QStringList{QStringLiteral("Zevororoz Monitoring Report")});
}

// A monitoring whose fill fails says so and opens no report; the window stays open.
TEST_F(ReportWindowsTest, FailedMonitoringFillOpensNoReport)
{
    switchOn(3);
    // Removing a table that the fill reads makes the run fail in the database, after all checks of
    // the window have passed.
    conn().execute(QStringLiteral("DROP TABLE tbInvSubClass"));
    bool stayedOpen = false;
    // Captured instead of scripted, because only the title and part of the error text can be given
    // in advance.
    CapturedMessages msgs;
    showMonitor(1, [&](frmMonitor &m) {
        choose(m.cboLocation, warehouse);
        setPeriod(m, start, end);
        m.cmdOK->click();
        // Read before Cancel, which closes the window whatever happened.
        stayedOpen = m.isVisible();
        m.cmdCancel->click();
    });
    // Exactly one box: neither the export question nor a second error may follow. The test must
    // stop here on a wrong count, since the entry is indexed next.
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].title, QStringLiteral("Application Error"));
    EXPECT_TRUE(msgs.shown[0].text.contains(
        QLatin1String("in prjStockroom.frmMonitor.LoadZevororozMonitoring")));
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(CurrentReport);
    EXPECT_TRUE(viewerCaptions().isEmpty());
}

// The secondary report menu offers the month-end consumed and charged report to one hospital;
// each command prepares its report window and shows it modally, and stays open behind it.
TEST_F(ReportWindowsTest, SecondaryReportMenuPreparesEachReportWindow)
{
    for (const char *name : {"frmIssuance", "frmMasterInvListForDate",
                             "frmPurchaseLedger_Supplier2", "frmPurchaseLedger_Item2"})
        addTarget(QLatin1String(name));
    // Counts what a user could choose: submenu titles are left out by their menu, separators and
    // other unnamed actions by their missing name.
    const auto commands = [](frmReports &r) {
        int shown = 0;
        for (QAction *a : r.findChildren<QAction *>())
            shown += a->isVisible() && !a->menu() && !a->objectName().isEmpty();
        return shown;
    };
    for (const char *client : {"KQZ", "DEMO"}) {
        hospital().ClientName = QLatin1String(client);
        // Fetched after the client name is set, because the menu offers its commands by client: 7
        // for "KQZ", 6 for the other.
        auto *reports =
            static_cast<frmReports *>(WindowRegistry::instance(QStringLiteral("frmReports")));
        reports->show();
        EXPECT_EQ(commands(*reports), hospital().ClientName == QLatin1String("KQZ") ? 7 : 6)
            << client;
        reports->close();
    }

    using Click = void (frmReports::*)();
    struct Case {
        Click click;
        const char *window;
        const char *title;
        QVariantMap properties;
        QStringList hidden;
    };
    // What TargetWindow hides by itself. Each expected list starts from it.
    const QStringList design{QStringLiteral("Frame2"), QStringLiteral("frmRounds"),
                             QStringLiteral("frmSupplier")};
    // Adds what a command hides, takes out what it shows, and sorts as look() does. Hiding
    // "Frame1" and showing "Frame2" gives Frame1, frmRounds, frmSupplier. By default nothing is
    // taken out.
    const auto without = [&](const QStringList &extra, const QString &shown = QString()) {
        QStringList hidden = design + extra;
        hidden.removeAll(shown);
        hidden.sort();
        return hidden;
    };
    // Three commands share one target window and differ by ReportType 5, 3 and 4. The cabinet
    // report runs first, so a frame it left visible would show in the next case. The perpetual
    // title ends in a blank, which is compared too.
    const QList<Case> cases{
        {&frmReports::mnuSummaryItem_Click,
         "frmIssuance",
         "Summary of Item",
         {{QStringLiteral("ReportOption"), 10}},
         without({QStringLiteral("optAll"), QStringLiteral("optConsumption"),
                  QStringLiteral("optRetail")})},
        {&frmReports::mnuConsumedCharge_Click,
         "frmMasterInvListForDate",
         "Month End Consumed Charged",
         {{QStringLiteral("ReportType"), 3}},
         without({QStringLiteral("Label1_1"), QStringLiteral("cboLocation")})},
        {&frmReports::mnuReportCabinet_Click,
         "frmPurchaseLedger_Supplier2",
         "Zevororoz Report by Cabinet",
         {{QStringLiteral("ReportType"), 5}},
         without({QStringLiteral("Frame1")}, QStringLiteral("Frame2"))},
        // Only the cabinet report shows the cabinet frame: the next opening has its design.
        {&frmReports::mnuInvSheetBySupplier_Click,
         "frmPurchaseLedger_Supplier2",
         "Zevororoz Sheet by Supplier",
         {{QStringLiteral("ReportType"), 3}},
         without({QStringLiteral("Frame1")})},
        {&frmReports::mnuInvSheetTherapeutic_Click,
         "frmPurchaseLedger_Supplier2",
         "Zevororoz Sheet by Therapeutic Class",
         {{QStringLiteral("ReportType"), 4}},
         without({QStringLiteral("Frame1")})},
        {&frmReports::mnuInvSheetPerpetual_Click,
         "frmPurchaseLedger_Item2",
         "Zevororoz Sheet by Perpetual per Item ",
         {{QStringLiteral("ReportType"), 2}, {QStringLiteral("SearchItem"), true}},
         without({QStringLiteral("Frame1")})},
    };
    watchModals();
    auto *reports =
        static_cast<frmReports *>(WindowRegistry::instance(QStringLiteral("frmReports")));
    reports->show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        seen.clear();
        (reports->*c.click)();
        // One command must open exactly one window.
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].window, QLatin1String(c.window));
        EXPECT_EQ(seen[0].title, QLatin1String(c.title));
        // Only the selectors named in the case are compared; others that the window may hold do
        // not fail it.
        for (auto it = c.properties.cbegin(); it != c.properties.cend(); ++it)
            EXPECT_EQ(seen[0].properties.value(it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(seen[0].hidden, c.hidden);
        EXPECT_TRUE(reports->isVisible());
    }

    // The monthly inventory report goes to the monitoring window as report 11.
    ModalRunner::setHandler([this](QDialog &dlg) {
        // This command opens the real monitoring window, so it is shown before the snapshot is
        // taken, and the result comes from its own rejection.
        dlg.show();
        seen.append(look(dlg));
        dlg.reject();
        return dlg.result();
    });
    seen.clear();
    reports->mnuMonthInvReport_Click();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].title, QStringLiteral("Monthly Zevororoz Report"));
    EXPECT_EQ(seen[0].properties.value(QStringLiteral("WhatReport")), 11);

    // A report window the program does not have yet is named.
    WindowRegistry::reset();
    registerReportEngineWindows();
    ScriptedMessages msgs;
    msgs.expect(MsgIcon::Information,
                QStringLiteral("The window \"Other Reports - Zevororoz Sheet - By Supplier\" is "
                               "not available yet."),
                QStringLiteral("Zevororoz"));
    // Fetched again, because the earlier pointer belongs to the registry's state before the reset.
    reports = static_cast<frmReports *>(WindowRegistry::instance(QStringLiteral("frmReports")));
    reports->mnuInvSheetBySupplier_Click();
}

// The other reports window offers its buttons by the switches; each button closes it and
// prepares the date-range report window for the fast or slow moving drugs.
TEST_F(ReportWindowsTest, OtherReportsWindowPreparesTheMovementReports)
{
    addTarget(QStringLiteral("frmReportRangeDate"));
    addTarget(QStringLiteral("frmDateRangePLXRZW"));
    struct Offer {
        bool slowSwitch, inventorySwitch;
    };
    // Both switches off, then both on. The fast moving button must be there each time, as no
    // switch governs it.
    for (const Offer o : {Offer{false, false}, Offer{true, true}}) {
        // Set before the window is fetched, so that it lays out its buttons by the new values.
        switchOn(21, o.slowSwitch);
        switchOn(236, o.inventorySwitch);
        auto *w = static_cast<frmOtherReports *>(
            WindowRegistry::instance(QStringLiteral("frmOtherReports")));
        w->show();
        EXPECT_FALSE(w->cmdFastSlowMoving[0]->isHidden());
        EXPECT_EQ(!w->cmdFastSlowMoving[1]->isHidden(), o.slowSwitch);
        EXPECT_EQ(!w->cmdInvReport->isHidden(), o.inventorySwitch);
        w->close();
    }

    struct Case {
        const char *name;
        int button;
        bool supplierSwitch, roundsSwitch, locationSwitch;
        const char *title;
        // This window passes the report type as text, unlike the secondary menu, which passes
        // numbers.
        const char *reportType;
        QStringList hidden;
        const char *label;
    };
    const QString loc = QStringLiteral("frmLocation");
    const QString rounds = QStringLiteral("frmRounds");
    const QString supplier = QStringLiteral("frmSupplier");
    const QString classes = QStringLiteral("cboClassification");
    const QString label = QStringLiteral("lblClassification");
    const auto sorted = [](QStringList l) {
        l << QStringLiteral("Frame2");
        l.sort();
        return l;
    };
    // With all switches on, the fast report shows location and rounds and turns the classification
    // label into "SupplierID", so only Frame2, frmSupplier and cboClassification stay hidden.
    // Without the supplier switch the label is hidden and keeps its design text.
    const QList<Case> cases{
        {"fast, no switches", 0, false, false, false, "Fast Moving Drugs", "22",
         sorted({loc, rounds, supplier, classes, label}), "Classification"},
        {"fast with suppliers, rounds and location", 0, true, true, true, "Fast Moving Drugs", "22",
         sorted({supplier, classes}), "SupplierID"},
        {"slow with suppliers", 1, true, false, false, "Slow Moving Drugs", "23",
         sorted({loc, rounds, classes}), "SupplierID"},
        {"slow without suppliers", 1, false, false, true, "Slow Moving Drugs", "23",
         sorted({rounds, supplier, classes, label}), "Classification"},
    };
    // Needed for the slow moving button, which the last two cases press.
    switchOn(21);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case sets all four switches, on or off, so none carries over from the case before.
        // 225 and 226 are switched together for the location.
        switchOn(235, c.supplierSwitch);
        switchOn(241, c.roundsSwitch);
        switchOn(225, c.locationSwitch);
        switchOn(226, c.locationSwitch);
        seen.clear();
        // Starts as true, so the check below can pass only if the handler ran and found the window
        // closed.
        bool otherReportsOpen = true;
        // Looks at the moment the target is shown, which proves that the button closes its own
        // window first and not after the report window returns.
        watchModals([&](QDialog &) {
            otherReportsOpen =
                WindowRegistry::existing(QStringLiteral("frmOtherReports")) &&
                WindowRegistry::existing(QStringLiteral("frmOtherReports"))->isVisible();
        });
        auto *w = static_cast<frmOtherReports *>(
            WindowRegistry::instance(QStringLiteral("frmOtherReports")));
        w->show();
        // The click returns only after the target was recorded and rejected. The window may be
        // gone by then, so `w` is not used again.
        w->cmdFastSlowMoving[c.button]->click();
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].window, QStringLiteral("frmReportRangeDate"));
        EXPECT_EQ(seen[0].title, QLatin1String(c.title));
        EXPECT_EQ(seen[0].properties.value(QStringLiteral("ReportType")),
                  QString::fromLatin1(c.reportType));
        EXPECT_EQ(seen[0].hidden, c.hidden);
        EXPECT_EQ(seen[0].label, QLatin1String(c.label));
        EXPECT_FALSE(otherReportsOpen);
    }

    seen.clear();
    // Replaces the handler of the loop, which refers to a variable that no longer exists.
    watchModals();
    switchOn(236);
    auto *w =
        static_cast<frmOtherReports *>(WindowRegistry::instance(QStringLiteral("frmOtherReports")));
    w->show();
    w->cmdInvReport->click();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].window, QStringLiteral("frmDateRangePLXRZW"));
}

// The non moving drugs close the window and ask the date-range window for report 26; the
// location is offered to one client only, whatever an earlier report left hidden.
TEST_F(ReportWindowsTest, OtherReportsWindowAsksForTheNonMovingItems)
{
    addTarget(QStringLiteral("frmReportRangeDate"));
    struct Case {
        const char *client;
        bool location;
    };
    // The client without the location comes before and after the one with it. This shows that the
    // hiding does not stick for "KPE" and that the showing does not stick for the next "DEMO".
    for (const Case c : {Case{"DEMO", false}, Case{"KPE", true}, Case{"DEMO", false}}) {
        SCOPED_TRACE(c.client);
        hospital().ClientName = QLatin1String(c.client);
        seen.clear();
        watchModals();
        auto *w = static_cast<frmOtherReports *>(
            WindowRegistry::instance(QStringLiteral("frmOtherReports")));
        w->show();
        // Offered to each client without a switch being set.
        EXPECT_FALSE(w->cmdNonMoving->isHidden());
        EXPECT_EQ(w->cmdNonMoving->text(), QStringLiteral("Non Moving Drugs"));
        w->cmdNonMoving->click();
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].window, QStringLiteral("frmReportRangeDate"));
        EXPECT_EQ(seen[0].title, QStringLiteral("Non Moving Items"));
        EXPECT_EQ(seen[0].properties.value(QStringLiteral("ReportType")), QStringLiteral("26"));
        // The label and the list must be shown or hidden together.
        EXPECT_EQ(!seen[0].hidden.contains(QStringLiteral("lblLocation")), c.location);
        EXPECT_EQ(!seen[0].hidden.contains(QStringLiteral("cboLocation")), c.location);
        // Closed may mean unloaded or just hidden, so the window is asked for its visibility only
        // when it still exists.
        EXPECT_FALSE(WindowRegistry::existing(QStringLiteral("frmOtherReports")) &&
                     WindowRegistry::existing(QStringLiteral("frmOtherReports"))->isVisible());
    }
}

#include "reportwindows_test.moc"
