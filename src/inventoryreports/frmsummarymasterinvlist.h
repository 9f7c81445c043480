#pragma once

#include <QDialog>

#include <array>

class DataCombo;
class LocationField;
class QDateTimeEdit;
class QLabel;
class QPushButton;

// The monthly inventory summary per location: the month of the chosen day; the report offers
// the Excel export while it opens and once more after its viewer is shown.
class frmSummaryMasterInvList : public QDialog
{
    Q_OBJECT
public:
    explicit frmSummaryMasterInvList(QWidget *parent = nullptr);

    // Element 0 "Report Month", 1 "Zevororoz Per Location".
    std::array<QLabel *, 2> Label1;
    QDateTimeEdit *dtpReportDate;
    DataCombo *cboLocation;
    // Element 0 "&OK", element 1 "&Cancel".
    std::array<QPushButton *, 2> cmdOptions;

    void cmdOptions_Click(int Index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    LocationField *m_location;
    bool m_loaded = false;
};
