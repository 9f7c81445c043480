#include "stock/card/frmadjustbalance.h"

#include "core/errorhandling.h"
#include "core/locationprocedures.h"
#include "core/numbers.h"
#include "core/session.h"
#include "platform/controls/datacombo.h"
#include "platform/db/procedures.h"
#include "platform/forms/backgroundwork.h"
#include "platform/forms/messageservice.h"
#include "stock/card/ledgerprocedures.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

constexpr int kRunTimeout = 600;
constexpr int kStandingTimeout = 120;

} // namespace

BalanceBatchWindow::BalanceBatchWindow(const QString &name, QWidget *parent) : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(QString());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    lblHeading = new QLabel(QStringLiteral("Update Stock Card Transaction Balances"), this);
    QFont heading = lblHeading->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    lblHeading->setFont(heading);
    lblLocation = new QLabel(this);
    lblLocation->setObjectName(QStringLiteral("lblLocation"));
    lblItem = new QLabel(this);
    lblItem->setObjectName(QStringLiteral("lblItem"));
    lblPercent = new QLabel(this);
    lblPercent->setObjectName(QStringLiteral("lblPercent"));
    lblTime = new QLabel(this);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    lblTime->setVisible(false);
    pb = new QProgressBar(this);
    pb->setObjectName(QStringLiteral("pb"));
    pb->setMinimum(0);
    pb->setValue(0);
    pb->setTextVisible(false);
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &BalanceBatchWindow::Timer1_Timer);

    auto *rows = new QGridLayout;
    rows->addWidget(new QLabel(QStringLiteral("Location:"), this), 0, 0);
    rows->addWidget(lblLocation, 0, 1);
    rows->addWidget(new QLabel(QStringLiteral("Item    :"), this), 1, 0);
    rows->addWidget(lblItem, 1, 1);
    rows->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    body = layout;
    layout->addLayout(rows);
    layout->addWidget(lblPercent);
    layout->addWidget(lblTime);
    layout->addWidget(pb);
    setMinimumWidth(480);
}

QString BalanceBatchWindow::elapsedLine(const QDateTime &start, const QDateTime &now)
{
    const qint64 seconds = start.isValid() ? start.secsTo(now) : 0;
    return QStringLiteral("Time: ") + QTime(0, 0)
                                          .addSecs(int(((seconds % 86400) + 86400) % 86400))
                                          .toString(QStringLiteral("hh:mm:ss"));
}

QString BalanceBatchWindow::percentLine(qint64 done, qint64 count)
{
    return QStringLiteral("Updating balances ") +
           Format(double(done) / double(count) * 100, QStringLiteral("##0.00")) +
           QStringLiteral(" %");
}

void BalanceBatchWindow::Timer1_Timer()
{
    ignoreErrors([this] {
        showPosition();
        lblTime->setText(elapsedLine(StartTime, QDateTime::currentDateTime()));
        repaint();
    });
}

void BalanceBatchWindow::showPosition()
{
    QMutexLocker lock(&m_position.mutex);
    if (!m_position.start.isValid() || m_position.done == 0)
        return;
    StartTime = m_position.start;
    pb->setMaximum(int(qMin<qint64>(m_position.count, INT_MAX)));
    pb->setValue(int(qMin<qint64>(m_position.done, INT_MAX)));
    lblLocation->setText(QLatin1Char(' ') + m_position.location);
    lblItem->setText(QLatin1Char(' ') + m_position.item);
    lblPercent->setText(percentLine(m_position.done, m_position.count));
    lblTime->setVisible(true);
}

void BalanceBatchWindow::runBatch(const std::function<Recordset(Connection &)> &list)
{
    Connection &conn = session().connection();
    ignoreErrors([&] {
        lblPercent->setText(QStringLiteral("Initializing..."));
        repaint();
    });
    {
        QMutexLocker lock(&m_position.mutex);
        m_position.start = QDateTime();
        m_position.done = m_position.count = 0;
    }
    QString where;
    const auto stopped = [&where] {
        return QStringLiteral("Stock card balance update has stopped at ") + where +
               QLatin1Char('.');
    };
    try {
        const auto outcome = BackgroundWork::run(
            conn, lblHeading->text(),
            [&](BackgroundWork::Progress &work) {
                work.conn().setCommandTimeout(kRunTimeout);
                work.step(QStringLiteral("Initializing..."));
                const Recordset rows = list(work.conn());
                // Counted wide: a hospital has far more than 32,767 items at its locations.
                const qint64 count = rows.RecordCount();
                BalanceRun::updateBalances(work.conn(), rows, [&](const BalanceRun::Chunk &chunk) {
                    // The rows of a chunk are all being updated: each counts as started.
                    const qint64 done = chunk.last + 1;
                    const QVariantList &row = rows.rows().at(chunk.first);
                    const QString location = row.value(2).toString();
                    const QString item = row.value(3).toString();
                    where = location + QStringLiteral(", ") + item;
                    {
                        QMutexLocker lock(&m_position.mutex);
                        if (!m_position.start.isValid())
                            m_position.start = QDateTime::currentDateTime();
                        m_position.done = done;
                        m_position.count = count;
                        m_position.location = location;
                        m_position.item = item;
                    }
                    work.step(where);
                    work.setProgress(done, count);
                    work.check();
                });
            },
            this, BackgroundWork::Access::CommitsInChunks);
        showPosition();
        if (outcome == BackgroundWork::Outcome::Done && StartTime.isValid())
            EndTime = QDateTime::currentDateTime();
        else if (outcome == BackgroundWork::Outcome::Cancelled && !where.isEmpty())
            Msg::information(stopped(), QStringLiteral("MESSAGE"));
    } catch (const AppError &e) {
        showPosition();
        Msg::exclamation((where.isEmpty() ? QStringLiteral("Stock card balance update has failed.")
                                          : stopped()) +
                             QStringLiteral("\r\n") + e.text(),
                         QStringLiteral("MESSAGE"));
    }
    ignoreErrors([&] { conn.setCommandTimeout(kStandingTimeout); });
    Timer1->stop();
    accept();
}

frmAdjustBalance::frmAdjustBalance(QWidget *parent)
    : BalanceBatchWindow(QStringLiteral("frmAdjustBalance"), parent)
{
    Timer1->start();
}

void frmAdjustBalance::showEvent(QShowEvent *event)
{
    BalanceBatchWindow::showEvent(event);
    if (!m_started) {
        m_started = true;
        // Runs once the window is on the screen, so the user sees it work.
        QTimer::singleShot(0, this, &frmAdjustBalance::Form_Activate);
    }
}

void frmAdjustBalance::Form_Activate()
{
    runBatch([](Connection &conn) { return listItemsAndLocations(conn); });
}

frmAdjustBalanceLocation::frmAdjustBalanceLocation(QWidget *parent)
    : BalanceBatchWindow(QStringLiteral("frmAdjustBalanceLocation"), parent)
{
    cboLocation = new DataCombo(this);
    cboLocation->setObjectName(QStringLiteral("cboLocation"));
    cboLocation->setMinimumWidth(300);
    cmdProceed = new QPushButton(QStringLiteral("&Proceed"), this);
    cmdProceed->setObjectName(QStringLiteral("cmdProceed"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *picker = new QHBoxLayout;
    picker->addWidget(new QLabel(QStringLiteral("Location"), this));
    picker->addWidget(cboLocation, 1);
    auto *layout = static_cast<QVBoxLayout *>(body);
    layout->insertLayout(1, picker);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdProceed);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    connect(cboLocation, &QComboBox::currentTextChanged, this,
            &frmAdjustBalanceLocation::cboLocation_Change);
    connect(cmdProceed, &QPushButton::clicked, this, &frmAdjustBalanceLocation::cmdProceed_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAdjustBalanceLocation::cmdCancel_Click);
}

void frmAdjustBalanceLocation::showEvent(QShowEvent *event)
{
    BalanceBatchWindow::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    if (!runEvent(QStringLiteral("prjStockroom.frmAdjustBalanceLocation.Form_Load"),
                  [this](Proc &p) {
                      p.line(100);
                      Form_Load();
                  }))
        QTimer::singleShot(0, this, &QDialog::reject);
}

void frmAdjustBalanceLocation::Form_Load()
{
    LoadUserLocations(session().connection(), *cboLocation, false, true, false, false, true);
    Timer1->stop();
    pb->setValue(0);
}

void frmAdjustBalanceLocation::cboLocation_Change()
{
    if (!m_loaded)
        return;
    runEvent(QStringLiteral("prjStockroom.frmAdjustBalanceLocation.cboLocation_Change"),
             [this](Proc &p) {
                 p.line(100);
                 ValidateLocationCombo(session().connection(), *cboLocation);
             });
}

void frmAdjustBalanceLocation::cmdProceed_Click()
{
    Timer1->start();
    repaint();
    if (cboLocation->currentText().trimmed().isEmpty()) {
        Timer1->stop();
        Msg::information(QStringLiteral("Please select location to update."),
                         QStringLiteral("Message"));
        return;
    }
    const QString code = cboLocation->Tag;
    runBatch([code](Connection &conn) { return listItemsOfLocation(conn, code); });
}

void frmAdjustBalanceLocation::cmdCancel_Click()
{
    runEvent(QStringLiteral("prjStockroom.frmAdjustBalanceLocation.cmdCancel_Click"),
             [this](Proc &p) {
                 p.line(100);
                 reject();
             });
}
