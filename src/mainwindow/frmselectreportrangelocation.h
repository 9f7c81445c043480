#pragma once

#include "mainwindow/locationpicker.h"

#include <QDate>

class QDateEdit;

// Asks for one active location and a report period.
class frmSelectReportRangeLocation : public LocationPicker
{
    Q_OBJECT
public:
    explicit frmSelectReportRangeLocation(QWidget *parent = nullptr);

    QLabel *lblReportRange;
    QDateEdit *dtpStart;
    QLabel *lblTo;
    QDateEdit *dtpEnd;

    // Shows the picker with the period proposed. True when the user confirmed: the location
    // and the period as chosen (not checked against each other) are written back; false after
    // Cancel or the close box, with the arguments untouched. A database error while the list
    // fills reaches the caller.
    bool ShowDialog(const QString &FormCaption, QString &LocationID, QDate &StartDate,
                    QDate &EndDate);

protected:
    void keepChoice() override;

private:
    QDate m_startDate;
    QDate m_endDate;
};
