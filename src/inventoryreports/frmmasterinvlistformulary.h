#pragma once

#include <QDialog>

#include <array>

class DataCombo;
class LocationField;
class QCheckBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QPushButton;

// The kit cost summary (isKitCostReport), of a location or all, or the master inventory list
// (formulary) of one month and location, which no menu opens.
class frmMasterInvListFormulary : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool isKitCostReport READ isKitCostReport WRITE setKitCostReport)
public:
    explicit frmMasterInvListFormulary(QWidget *parent = nullptr);

    QGroupBox *Frame1;
    // Element 0 "Report Month", 1 "Location".
    std::array<QLabel *, 2> Label1;
    QDateTimeEdit *dtpReportDate;
    DataCombo *cboLocation;
    QCheckBox *chkAll;
    // Element 0 "&OK", element 1 "&Cancel".
    std::array<QPushButton *, 2> cmdOptions;

    bool isKitCostReport() const { return m_kitCost; }
    void setKitCostReport(bool value) { m_kitCost = value; }

    void Form_Load();
    void chkAll_Click();
    void cmdOptions_Click(int Index);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    bool m_kitCost = false;
    bool m_loaded = false;
    LocationField *m_location;
};
