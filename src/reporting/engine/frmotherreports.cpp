/*
 * Offers report buttons that each close this dialog, prepare another window and run it modally.
 * The target windows are known here only by name: WindowRegistry hands them out, control() reaches
 * their parts and setProperty() sets their report number. The click handlers share one order
 * inside runEvent: reject, check that the window is registered, fetch it, set it up, execModal.
 * Which buttons are offered is settled once, at the first show.
 */
#include "reporting/engine/frmotherreports.h"

#include "core/clsinvswitches.h"
#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/session.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"

#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

const QString kSource = QStringLiteral("prjStockroom.frmOtherReports.");

// Asked before instance(), so a window that is not registered ends in a message with the button's
// caption and the handler returns without opening anything.
bool available(const QString &window, const QString &what)
{
    if (WindowRegistry::has(window))
        return true;
    Msg::information(QStringLiteral("The window \"%1\" is not available yet.").arg(what),
                     QStringLiteral("Zevororoz"));
    return false;
}

} // namespace

frmOtherReports::frmOtherReports(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmOtherReports"));
    setWindowTitle(QStringLiteral("Other Reports"));
    auto *layout = new QVBoxLayout(this);
    // The dialog takes its size from the layout, so it shrinks when Form_Load hides a button and
    // the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const char *captions[] = {"Fast Moving Drugs", "Slow Moving Drugs"};
    for (int i = 0; i < 2; ++i) {
        cmdFastSlowMoving[i] = new QPushButton(QLatin1String(captions[i]), this);
        cmdFastSlowMoving[i]->setObjectName(QStringLiteral("cmdFastSlowMoving_%1").arg(i));
        cmdFastSlowMoving[i]->setMinimumSize(220, 36);
        layout->addWidget(cmdFastSlowMoving[i]);
        // The index is captured by value, so each button keeps its own: 0 for fast, 1 for slow.
        connect(cmdFastSlowMoving[i], &QPushButton::clicked, this,
                [this, i] { cmdFastSlowMoving_Click(i); });
    }
    cmdInvReport = new QPushButton(QStringLiteral("Zevororoz Report"), this);
    cmdInvReport->setObjectName(QStringLiteral("cmdInvReport"));
    cmdInvReport->setMinimumSize(220, 36);
    layout->addWidget(cmdInvReport);
    connect(cmdInvReport, &QPushButton::clicked, this, &frmOtherReports::cmdInvReport_Click);
    cmdNonMoving = new QPushButton(QStringLiteral("Non Moving Drugs"), this);
    cmdNonMoving->setObjectName(QStringLiteral("cmdNonMoving"));
    cmdNonMoving->setMinimumSize(220, 36);
    layout->addWidget(cmdNonMoving);
    connect(cmdNonMoving, &QPushButton::clicked, this, &frmOtherReports::cmdNonMoving_Click);
}

void frmOtherReports::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events can come more than once in the life of the window; only the first one loads. The
    // flag is set before the load, so a load that failed is not tried again at a later show.
    if (m_loaded)
        return;
    m_loaded = true;
    // When the load fails the window closes, but through a zero timer: the reject runs from the
    // event loop once this show event has been dealt with, not in the middle of it.
    if (!runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) { Form_Load(); }))
        QTimer::singleShot(0, this, &QDialog::reject);
}

void frmOtherReports::Form_Load()
{
    // Fast Moving and Non Moving are not touched here and stay on offer whatever the switches say.
    cmdFastSlowMoving[1]->setVisible(hospital().InvSwitches.Switch21());
    cmdInvReport->setVisible(IsSwitchOn(session().connection(), QStringLiteral("236")));
}

void frmOtherReports::cmdFastSlowMoving_Click(int Index)
{
    runEvent(kSource + QStringLiteral("cmdFastSlowMoving_Click"), [&](Proc &p) {
        p.line(100);
        // This window goes first: closing the report window returns to the main window.
        reject();
        // cmdFastSlowMoving has two elements, so any other index must stop here, before it is used
        // to read a caption. The dialog has been closed by then all the same.
        if (Index != 0 && Index != 1)
            return;
        const bool fast = Index == 0;
        const QString window = QStringLiteral("frmReportRangeDate");
        // The caption is read after reject(), so closing this dialog must not delete it; setting
        // WA_DeleteOnClose on it would break that.
        if (!available(window, cmdFastSlowMoving[Index]->text()))
            return;
        p.line(102);
        QWidget *w = WindowRegistry::instance(window);
        w->setWindowTitle(fast ? QStringLiteral("Fast Moving Drugs")
                               : QStringLiteral("Slow Moving Drugs"));
        p.line(104);
        const clsInvSwitches &switches = hospital().InvSwitches;
        // Each report has its own switch for the location. The switch value goes straight into
        // setVisible, so the part is shown or hidden every time and keeps nothing from an earlier
        // report.
        WindowRegistry::control(w, QStringLiteral("frmLocation"))
            ->setVisible(fast ? switches.EnableLocationInFastMovingReport()
                              : switches.EnableLocationInSlowMovingDrugs());
        p.line(106);
        WindowRegistry::control(w, QStringLiteral("cboClassification"))->setVisible(false);
        p.line(108);
        QWidget *label = WindowRegistry::control(w, QStringLiteral("lblClassification"));
        // The classification list has just been hidden, so its label is free to carry the supplier
        // caption when Switch235 is on; otherwise the label is hidden too.
        if (switches.Switch235()) {
            if (!fast)
                WindowRegistry::control(w, QStringLiteral("frmSupplier"))->setVisible(true);
            label->setProperty("text", QStringLiteral("SupplierID"));
            label->setVisible(true);
        } else {
            if (!fast)
                WindowRegistry::control(w, QStringLiteral("frmSupplier"))->setVisible(false);
            label->setVisible(false);
        }
        p.line(110);
        if (IsSwitchOn(session().connection(), QStringLiteral("241")))
            WindowRegistry::control(w, QStringLiteral("frmRounds"))->setVisible(true);
        p.line(112);
        // The report number tells apart the reports that share this window: 22 for fast, 23 for
        // slow, and 26 from cmdNonMoving_Click. It has to be set before execModal, which runs the
        // window.
        WindowRegistry::setProperty(w, "ReportType",
                                    fast ? QStringLiteral("22") : QStringLiteral("23"));
        p.line(114);
        WindowRegistry::execModal(w);
    });
}

void frmOtherReports::cmdInvReport_Click()
{
    runEvent(kSource + QStringLiteral("cmdInvReport_Click"), [this](Proc &p) {
        p.line(100);
        reject();
        const QString window = QStringLiteral("frmDateRangePLXRZW");
        if (!available(window, cmdInvReport->text()))
            return;
        p.line(102);
        // This target needs no setup between being fetched and being shown.
        WindowRegistry::execModal(WindowRegistry::instance(window));
    });
}

void frmOtherReports::cmdNonMoving_Click()
{
    runEvent(kSource + QStringLiteral("cmdNonMoving_Click"), [this](Proc &p) {
        p.line(100);
        reject();
        const QString window = QStringLiteral("frmReportRangeDate");
        if (!available(window, cmdNonMoving->text()))
            return;
        p.line(102);
        QWidget *w = WindowRegistry::instance(window);
        // Same window as the fast and slow reports, so the number and the title must both be
        // replaced here.
        WindowRegistry::setProperty(w, "ReportType", QStringLiteral("26"));
        p.line(104);
        w->setWindowTitle(QStringLiteral("Non Moving Items"));
        p.line(106);
        // The window is shared: another report may have hidden the location before, so it is
        // set either way.
        const bool location = hospital().ClientName == QLatin1String("KPE");
        // Label and list take the same value, so neither is left standing without the other.
        WindowRegistry::control(w, QStringLiteral("lblLocation"))->setVisible(location);
        WindowRegistry::control(w, QStringLiteral("cboLocation"))->setVisible(location);
        p.line(108);
        WindowRegistry::execModal(w);
    });
}
