#pragma once

#include <QDateEdit>

// A date picker: a date box with a drop-down calendar. It shows the regional short date unless
// given a pattern of its own, keeps the date between MinDate and MaxDate, and raises Change on
// every change of its date.
class DateBox : public QDateEdit
{
    Q_OBJECT
public:
    // Today, in the regional short date.
    explicit DateBox(QWidget *parent = nullptr);

    QDate Value() const { return date(); }
    // A date outside MinDate to MaxDate is brought to the nearer end.
    void setValue(const QDate &value) { setDate(value); }
    QDate MinDate() const { return minimumDate(); }
    void setMinDate(const QDate &value) { setMinimumDate(value); }
    QDate MaxDate() const { return maximumDate(); }
    void setMaxDate(const QDate &value) { setMaximumDate(value); }
    // The display pattern ("MM/yyyy" shows month and year only); empty for the short date.
    QString CustomFormat() const { return m_customFormat; }
    void setCustomFormat(const QString &format);

Q_SIGNALS:
    void Change();

private:
    QString m_customFormat;
};
