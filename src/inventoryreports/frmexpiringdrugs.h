#pragma once

#include "inventoryreports/selectionwindow.h"

#include <QDate>
#include <array>

class QDateTimeEdit;
class QRadioButton;

// The end of the period: the start plus one, two or three calendar months (0, 1 or 2 chosen),
// a day the month lacks becoming its last day.
QDate expiringPeriodEnd(const QDate &start, int daysOption);
// The report of an expiry source (1 purchases, 2 stock transfers, other the count).
SelectionRun expiringDrugsRun(int expiredType, const QDate &start, int daysOption,
                              const QString &locationId, const QString &locationName);

// What expires at a location in the next 30, 60 or 90 days, from purchases, stock transfers or
// the inventory count.
class frmExpiringDrugs : public SelectionWindow
{
    Q_OBJECT
    Q_PROPERTY(int ExpiredType READ ExpiredType WRITE setExpiredType)
public:
    explicit frmExpiringDrugs(QWidget *parent = nullptr);

    QDateTimeEdit *dpStart;
    // "30 Days", "60 Days", "90 Days".
    std::array<QRadioButton *, 3> optDays;

    int ExpiredType() const { return m_expiredType; }
    void setExpiredType(int value) { m_expiredType = value; }

    void Form_Load() override;

protected:
    void run() override;

private:
    int m_expiredType = 0;
};
