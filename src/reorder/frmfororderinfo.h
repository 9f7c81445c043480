#pragma once

#include <QDate>
#include <QDialog>

class ConsumptionChart;
class DateBox;
class FlexGrid;
class QLabel;
class QPushButton;

// The reorder sheet of one item at one location: its profile, the reorder scheme, the monthly
// consumption over a period and how the quantity for order is reached. Opened modally by the
// for-order list, the requisition's line grid and the location item list; the caller sets the
// first five members, shows it, and reads the others after it closes.
class frmForOrderInfo : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString ItemID MEMBER ItemID)
    Q_PROPERTY(QString Location MEMBER Location)
    Q_PROPERTY(QString LocationID MEMBER LocationID)
    Q_PROPERTY(QDate StartDate MEMBER StartDate)
    Q_PROPERTY(QDate EndDate MEMBER EndDate)
    Q_PROPERTY(double QuantityForOrder MEMBER QuantityForOrder)
    Q_PROPERTY(double AMC MEMBER AMC)
    Q_PROPERTY(bool TheresEntry MEMBER TheresEntry)
public:
    explicit frmForOrderInfo(QWidget *parent = nullptr);

    QString ItemID;
    QString Location;
    QString LocationID;
    // The consumption period; a caller without one (a line never taken to the sheet) gets
    // the last three whole months, the period of the for-order list.
    QDate StartDate;
    QDate EndDate;
    // Out: set only by "&Use For Order".
    double QuantityForOrder = 0;
    double AMC = 0;
    bool TheresEntry = false;

    QLabel *lblCode;
    QLabel *lblItemName;
    QLabel *lblGeneric;
    QLabel *lblAcctCode;
    QLabel *lblLocation;
    QLabel *lblScheme;
    FlexGrid *flexMSH;
    ConsumptionChart *MSChart;
    DateBox *dpStart;
    DateBox *dpEnd;
    QPushButton *cmdUse;
    QPushButton *cmdClose;

    // Runs at the first show; throws on a database failure (the caller's show reports it).
    void Form_Load();
    // Chart and footnote for the period ("mm/dd/yyyy" texts).
    void LoadGraph(const QString &locationId, const QString &itemId, const QString &start,
                   const QString &end);
    // The computation grid for the period; a failure is reported and leaves the grid as it was.
    void LoadGrid(const QString &itemId, const QString &locationId, const QString &start,
                  const QString &end);
    double TotalConsumption(const QString &itemId, const QString &locationId, const QString &start,
                            const QString &end);
    void dpStart_Change();
    void cmdUse_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString startText() const;
    QString endText() const;

    bool m_loaded = false;
};
