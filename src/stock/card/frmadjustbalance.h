#pragma once

#include "platform/db/recordset.h"

#include <QDateTime>
#include <QDialog>
#include <QMutex>

#include <functional>

class Connection;
class DataCombo;
class QLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// What the two batch windows share: the labels and progress of a run that rebuilds the
// balances of every listed item and location, one at a time, and the run's own start and end.
class BalanceBatchWindow : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QDateTime StartTime MEMBER StartTime)
    Q_PROPERTY(QDateTime EndTime MEMBER EndTime)
public:
    QLabel *lblHeading;
    QLabel *lblLocation;
    QLabel *lblItem;
    QLabel *lblPercent;
    QLabel *lblTime;
    QProgressBar *pb;
    QTimer *Timer1;

    // Set as the first row starts and after the last row; a run that stops on an error sets
    // only StartTime, an empty list neither.
    QDateTime StartTime;
    QDateTime EndTime;

    // "Time: " and the elapsed time since StartTime, in hours (modulo a day), minutes, seconds.
    static QString elapsedLine(const QDateTime &start, const QDateTime &now);
    // The status line while row `done` of `count` is being updated.
    static QString percentLine(qint64 done, qint64 count);

    void Timer1_Timer();

protected:
    explicit BalanceBatchWindow(const QString &name, QWidget *parent);
    // Runs the batch over `list` (Code, LocationID, Location, Description) off the window, with
    // progress and Cancel, committing a location's items a few thousand at a time, and unloads
    // the window. A failure or a cancel ends the run at the chunk it meets and says where; the
    // chunks before keep their rebuilt balances, the rest stay as they were.
    void runBatch(const std::function<Recordset(Connection &)> &list);
    QLayout *body;

private:
    // Where the run is, written by its worker and shown by the window's timer.
    struct Position {
        QMutex mutex;
        QDateTime start;
        qint64 done = 0;
        qint64 count = 0;
        QString location;
        QString item;
    };
    void showPosition();
    Position m_position;
};

// "Update Stock Card Balance": every item at every location, run as soon as it is shown.
class frmAdjustBalance : public BalanceBatchWindow
{
    Q_OBJECT
public:
    explicit frmAdjustBalance(QWidget *parent = nullptr);

    void Form_Activate();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_started = false;
};

// "Update Stock Card Balance (Per Location)": the items of the location the user picks.
class frmAdjustBalanceLocation : public BalanceBatchWindow
{
    Q_OBJECT
public:
    explicit frmAdjustBalanceLocation(QWidget *parent = nullptr);

    DataCombo *cboLocation;
    QPushButton *cmdProceed;
    QPushButton *cmdCancel;

    void Form_Load();
    void cboLocation_Change();
    void cmdProceed_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_loaded = false;
};
