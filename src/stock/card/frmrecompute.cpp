/*
 * Lets the user pick one location and rebuilds the balances of its items after a Yes to the
 * warning. The location code travels in the box's Tag: loading and each pick copy BoundText there,
 * and OK reads it back from there. Leaving the box validates the location, except on the way to
 * Cancel. OK then hands a job to BackgroundWork, which lists the location's items and rebuilds
 * them chunk by chunk. Only a complete run closes the window with accept; after a No, a failure or
 * a cancelled run it stays open for another try.
 */
#include "stock/card/frmrecompute.h"

#include "core/errorhandling.h"
#include "core/locationprocedures.h"
#include "core/session.h"
#include "platform/controls/datacombo.h"
#include "platform/forms/backgroundwork.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/messageservice.h"
#include "stock/card/ledgerprocedures.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

frmRecompute::frmRecompute(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRecompute"));
    setWindowTitle(QStringLiteral("Recompute Zevororoz Balance"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    cboLocation = new DataCombo(this);
    cboLocation->setObjectName(QStringLiteral("cboLocation"));
    cboLocation->setMinimumWidth(300);
    // Focus changes of the box reach the window only through this filter, which is where the
    // location gets checked.
    cboLocation->installEventFilter(this);
    const char *captions[] = {"&OK", "&Cancel"};
    for (int i = 0; i < 2; ++i) {
        cmdOptions[i] = new QPushButton(QLatin1String(captions[i]), this);
        cmdOptions[i]->setObjectName(QStringLiteral("cmdOptions_%1").arg(i));
        // An auto-default button in a dialog is pressed by Enter, so with this off Enter in the
        // location box does not start a run.
        cmdOptions[i]->setAutoDefault(false);
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] { cmdOptions_Click(i); });
    }

    auto *picker = new QHBoxLayout;
    picker->addWidget(new QLabel(QStringLiteral("Location"), this));
    picker->addWidget(cboLocation, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOptions[0]);
    buttons->addWidget(cmdOptions[1]);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(picker);
    layout->addLayout(buttons);

    // The activated signal comes only from a choice by the user, not from a change made in code,
    // so Form_Load has to set Tag itself.
    connect(cboLocation, qOverload<int>(&QComboBox::activated), this,
            &frmRecompute::cboLocation_Click);
    EntryKeys::install(this);
}

void frmRecompute::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    // Set before loading, so a later show neither reloads the list nor repeats a load that failed.
    // The focus check also waits for this flag.
    m_loaded = true;
    // After a failed load the window closes itself, but only from the event loop, once this show
    // event has been dealt with.
    if (!runEvent(QStringLiteral("prjStockroom.frmRecompute.Form_Load"), [this](Proc &p) {
            p.line(100);
            Form_Load();
        }))
        QTimer::singleShot(0, this, &QDialog::reject);
}

void frmRecompute::Form_Load()
{
    LoadUserLocations(session().connection(), *cboLocation, false, true, false, false, false);
    cboLocation->Tag = cboLocation->BoundText();
}

void frmRecompute::cboLocation_Click()
{
    cboLocation->Tag = cboLocation->BoundText();
}

bool frmRecompute::cboLocation_Validate()
{
    // Stays false if the check throws, so an error counts as a failed validation and the focus
    // goes back to the box.
    bool passed = false;
    runEvent(QStringLiteral("prjStockroom.frmRecompute.cboLocation_Validate"), [&](Proc &p) {
        p.line(100);
        passed = ValidateLocationCombo(session().connection(), *cboLocation);
    });
    return passed;
}

bool frmRecompute::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the box for anything but Cancel checks the location first.
    if (watched == cboLocation && event->type() == QEvent::FocusOut && m_loaded && isVisible() &&
        QApplication::focusWidget() != cmdOptions[1] && !cboLocation_Validate())
        QTimer::singleShot(0, cboLocation, [this] { cboLocation->setFocus(); });
    // The focus loss is passed on even when the check failed. The return to the box is queued with
    // a zero timer, so it happens after the current focus change instead of in the middle of it.
    return QDialog::eventFilter(watched, event);
}

void frmRecompute::cmdOptions_Click(int index)
{
    runEvent(QStringLiteral("prjStockroom.frmRecompute.cmdOptions_Click"), [&](Proc &p) {
        p.line(100);
        if (index == 0) {
            if (!Msg::yesNo(QStringLiteral("Warning! This option will recompute inventory balance "
                                           "based on the existing transactions on the stock "
                                           "card. Do you want to proceed?"),
                            QString(), MsgIcon::Critical))
                return;
            p.line(102);
            // Both values are copied before the run, so the job works on these strings and not on
            // the widgets.
            const QString location = cboLocation->Tag;
            const QString name = cboLocation->currentText();
            // The item being rebuilt when the run stopped (its chunk rolled back, the ones
            // before it kept).
            QString where;
            // Captures by reference, so the text names the item held in where at the time of the
            // call, not at this point.
            const auto stopped = [&] {
                return QStringLiteral("Recomputation of inventory balance for ") + name +
                       QStringLiteral(" has stopped at ") + where + QLatin1Char('.');
            };
            BackgroundWork::Outcome outcome = BackgroundWork::Outcome::Done;
            try {
                // In chunks, each committed before the next begins, as the batch balance update
                // runs: postings at other workstations wait for one chunk at most.
                outcome = BackgroundWork::run(
                    session().connection(), QStringLiteral("Recompute Inventory Balance"),
                    [&](BackgroundWork::Progress &work) {
                        work.step(QStringLiteral("Recomputing the balances of ") + name +
                                  QStringLiteral("..."));
                        const Recordset items = listItemsOfLocation(work.conn(), location);
                        const qint64 count = items.RecordCount();
                        // With 1200 items the first chunk is rows 0 to 499. If it takes 250 ms,
                        // that is 0.5 ms a row, so the next chunk may hold 150 / 0.5 = 300 rows
                        // and is reported as 500 of 1200.
                        BalanceRun::updateBalances(
                            work.conn(), items, [&](const BalanceRun::Chunk &chunk) {
                                where = items.rows().at(chunk.first).value(3).toString();
                                // where is set before check can stop the run, so a cancel names
                                // the first item of the chunk that was about to begin. That
                                // chunk's transaction has not been opened yet.
                                work.setProgress(chunk.first, count);
                                work.check();
                            });
                        // The callback reports only where chunks start, so the bar would otherwise
                        // stop short by the last chunk.
                        work.setProgress(count, count);
                    },
                    this, BackgroundWork::Access::CommitsInChunks);
            } catch (const AppError &e) {
                // An empty where covers a failure before the first chunk, such as in the list
                // query, when there is no item to name.
                Msg::exclamation((where.isEmpty() ? QStringLiteral("Recomputation of inventory "
                                                                   "balance for ") +
                                                        name + QStringLiteral(" has failed.")
                                                  : stopped()) +
                                 QStringLiteral("\r\n") + e.text());
                return;
            }
            if (outcome == BackgroundWork::Outcome::Cancelled) {
                // A cancel that comes before the first chunk has changed no balance, so it ends
                // without a message.
                if (!where.isEmpty())
                    Msg::information(stopped());
                return;
            }
            p.line(104);
            Msg::information(QStringLiteral("Recomputation of inventory balance for ") +
                             cboLocation->currentText() + QStringLiteral(" has been completed..."));
            accept();
        } else {
            reject();
        }
    });
}
