/*
 * Turns each menu command into a list of small steps that run() applies to a target window before
 * showing it modally. The helpers titled, shown and selector do nothing to a window themselves:
 * they return closures that hold their arguments and get the window when run() calls them. A
 * command can therefore state its whole setup before the window has been fetched from
 * WindowRegistry by name. Steps run in the order listed.
 */
#include "reporting/engine/frmreports.h"

#include "core/clientprofile.h"
#include "core/errorhandling.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace
{

const QString kSource = QStringLiteral("prjStockroom.frmReports.");

// The menu becomes the parent of the action it creates. run() relies on this when it compares
// item->parent() with the submenu to build the path in its message.
QAction *item(QMenu *menu, const QString &caption, const char *name)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

} // namespace

namespace
{

// One thing a command does to its target window before showing it.
using Step = std::function<void(QWidget *)>;

// The text is captured by value, because the step is called after the string it was built from may
// be gone.
Step titled(const QString &text)
{
    return [text](QWidget *w) { w->setWindowTitle(text); };
}
// Within the body, shown is the bool parameter, which hides the function of the same name.
Step shown(const QString &control, bool shown)
{
    return [control, shown](QWidget *w) { WindowRegistry::control(w, control)->setVisible(shown); };
}
// Only the pointer to the name is kept, not a copy, so the name must outlive the step; the
// commands below pass string literals, which do.
Step selector(const char *name, const QVariant &value)
{
    return [name, value](QWidget *w) { WindowRegistry::setProperty(w, name, value); };
}

} // namespace

frmReports::frmReports(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmReports"));
    setWindowTitle(QStringLiteral("Reports"));
    menuBar = new QMenuBar(this);
    // Keeps the menu inside the window on platforms that would move it to a global menu bar;
    // without it this window would be empty there.
    menuBar->setNativeMenuBar(false);
    mnuOtherReport = menuBar->addMenu(QStringLiteral("Other Reports"));
    mnuOtherReport->setObjectName(QStringLiteral("mnuOtherReport"));
    mnuSummaryItem = item(mnuOtherReport, QStringLiteral("Summary of Item "), "mnuSummaryItem");
    mnuConsumedCharge =
        item(mnuOtherReport, QStringLiteral("Print Monthly End Consumed and Charged"),
             "mnuConsumedCharge");
    mnuZevororozSheet = mnuOtherReport->addMenu(QStringLiteral("Zevororoz Sheet"));
    mnuZevororozSheet->setObjectName(QStringLiteral("mnuZevororozSheet"));
    mnuInvSheetBySupplier =
        item(mnuZevororozSheet, QStringLiteral("By Supplier"), "mnuInvSheetBySupplier");
    mnuInvSheetTherapeutic =
        item(mnuZevororozSheet, QStringLiteral("By Therapeutic Clas"), "mnuInvSheetTherapeutic");
    mnuInvSheetPerpetual = item(mnuZevororozSheet, QStringLiteral("By Perpetual Zevororoz Sheet"),
                                "mnuInvSheetPerpetual");
    mnuReportCabinet =
        item(mnuOtherReport, QStringLiteral("Report by Cabinet"), "mnuReportCabinet");
    mnuMonthInvReport =
        item(mnuOtherReport, QStringLiteral("Monthly Zevororoz Report"), "mnuMonthInvReport");

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The menu bar sits above the layout's own items, and the stretch takes up the rest of the
    // window.
    layout->setMenuBar(menuBar);
    layout->addStretch(1);
    resize(320, 60);

    connect(mnuSummaryItem, &QAction::triggered, this, &frmReports::mnuSummaryItem_Click);
    connect(mnuConsumedCharge, &QAction::triggered, this, &frmReports::mnuConsumedCharge_Click);
    connect(mnuInvSheetBySupplier, &QAction::triggered, this,
            &frmReports::mnuInvSheetBySupplier_Click);
    connect(mnuInvSheetTherapeutic, &QAction::triggered, this,
            &frmReports::mnuInvSheetTherapeutic_Click);
    connect(mnuInvSheetPerpetual, &QAction::triggered, this,
            &frmReports::mnuInvSheetPerpetual_Click);
    connect(mnuReportCabinet, &QAction::triggered, this, &frmReports::mnuReportCabinet_Click);
    connect(mnuMonthInvReport, &QAction::triggered, this, &frmReports::mnuMonthInvReport_Click);
}

void frmReports::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show loads; the flag is set ahead of the load, so a failed one is not
    // repeated.
    if (m_loaded)
        return;
    m_loaded = true;
    // After a failed load the window is rejected from the event loop, once the show event is over.
    if (!runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &p) {
            p.line(100);
            Form_Load();
        }))
        QTimer::singleShot(0, this, &QDialog::reject);
}

void frmReports::Form_Load()
{
    mnuConsumedCharge->setVisible(ClientProfile::current().monthEndConsumedCharged());
}

void frmReports::run(const char *handler, const QAction *item, const QString &window,
                     const QList<Step> &steps)
{
    // Checked before runEvent and before any step, so a missing window leaves nothing half
    // prepared.
    if (!WindowRegistry::has(window)) {
        // The message names the menu path. The By Supplier entry gives "Other Reports - Zevororoz
        // Sheet - By Supplier"; an entry directly in the menu leaves out the middle part, and
        // trimmed() drops the trailing space of "Summary of Item ".
        Msg::information(
            QStringLiteral("The window \"%1\" is not available yet.")
                .arg(QStringLiteral("Other Reports - ") +
                     (item->parent() == mnuZevororozSheet ? QStringLiteral("Zevororoz Sheet - ")
                                                          : QString()) +
                     item->text().trimmed()),
            QStringLiteral("Zevororoz"));
        return;
    }
    runEvent(kSource + QLatin1String(handler), [&](Proc &p) {
        // Fetching the window is 100, each step adds 2 and the show takes the next number. The six
        // steps of mnuSummaryItem_Click are 102 to 112 and its show is 114, so adding or moving a
        // step shifts the numbers after it.
        int line = 100;
        p.line(line);
        QWidget *w = WindowRegistry::instance(window);
        for (const Step &step : steps) {
            line += 2;
            p.line(line);
            step(w);
        }
        p.line(line + 2);
        WindowRegistry::execModal(w);
    });
}

// This window is told its report through ReportOption, where the other commands set ReportType or
// WhatReport; the property name has to match the target window.
void frmReports::mnuSummaryItem_Click()
{
    run("mnuSummaryItem_Click", mnuSummaryItem, QStringLiteral("frmIssuance"),
        {selector("ReportOption", 10), shown(QStringLiteral("optAll"), false),
         shown(QStringLiteral("optConsumption"), false), shown(QStringLiteral("optRetail"), false),
         shown(QStringLiteral("Frame1"), true), titled(QStringLiteral("Summary of Item"))});
}

// Report numbers belong to their window: the 3 here and the 3 in mnuInvSheetBySupplier_Click go to
// different windows and select different reports.
void frmReports::mnuConsumedCharge_Click()
{
    run("mnuConsumedCharge_Click", mnuConsumedCharge, QStringLiteral("frmMasterInvListForDate"),
        {titled(QStringLiteral("Month End Consumed Charged")), selector("ReportType", 3),
         shown(QStringLiteral("cboLocation"), false), shown(QStringLiteral("Label1_1"), false)});
}

// Shares its window with the therapeutic and cabinet commands; ReportType 3, 4 and 5 tell them
// apart.
void frmReports::mnuInvSheetBySupplier_Click()
{
    run("mnuInvSheetBySupplier_Click", mnuInvSheetBySupplier,
        QStringLiteral("frmPurchaseLedger_Supplier2"),
        {titled(QStringLiteral("Zevororoz Sheet by Supplier")),
         shown(QStringLiteral("Frame1"), false), selector("ReportType", 3)});
}

void frmReports::mnuInvSheetTherapeutic_Click()
{
    run("mnuInvSheetTherapeutic_Click", mnuInvSheetTherapeutic,
        QStringLiteral("frmPurchaseLedger_Supplier2"),
        {titled(QStringLiteral("Zevororoz Sheet by Therapeutic Class")),
         shown(QStringLiteral("Frame1"), false), selector("ReportType", 4)});
}

void frmReports::mnuInvSheetPerpetual_Click()
{
    run("mnuInvSheetPerpetual_Click", mnuInvSheetPerpetual,
        QStringLiteral("frmPurchaseLedger_Item2"),
        {selector("SearchItem", true),
         titled(QStringLiteral("Zevororoz Sheet by Perpetual per Item ")),
         shown(QStringLiteral("Frame1"), false), selector("ReportType", 2)});
}

// Unlike the other two commands on this window, it shows Frame2 in place of Frame1.
void frmReports::mnuReportCabinet_Click()
{
    run("mnuReportCabinet_Click", mnuReportCabinet, QStringLiteral("frmPurchaseLedger_Supplier2"),
        {titled(QStringLiteral("Zevororoz Report by Cabinet")),
         shown(QStringLiteral("Frame1"), false), shown(QStringLiteral("Frame2"), true),
         selector("ReportType", 5)});
}

// frmMonitor lays itself out for WhatReport when it is shown, so the number must be set before
// that; run() sees to it by applying all steps ahead of execModal.
void frmReports::mnuMonthInvReport_Click()
{
    run("mnuMonthInvReport_Click", mnuMonthInvReport, QStringLiteral("frmMonitor"),
        {titled(QStringLiteral("Monthly Zevororoz Report")), selector("WhatReport", 11)});
}
