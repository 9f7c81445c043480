#pragma once

#include <QDialog>

#include <array>

class DataCombo;
class LocationField;
class QCheckBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct RangeReportChoice;

// The date-range report window: twenty-four reports of a location and a period, chosen by
// ReportType ("1" to "28") that the opener sets before it shows the window. OK opens the
// report, closes the window and shows the report in a modeless viewer.
class frmReportRangeDate : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString ReportType READ ReportType WRITE setReportType)
public:
    explicit frmReportRangeDate(QWidget *parent = nullptr);

    QGroupBox *frmLocation;
    QCheckBox *chkAllLocation;
    QLabel *lblLocation;
    DataCombo *cboLocation;
    QGroupBox *frmSupplier;
    QCheckBox *chkAllSupp;
    QLabel *lblClassification;
    DataCombo *cboClassification;
    QLineEdit *txtSuppID;
    QPushButton *cmdSearch;
    QLineEdit *txtSuppName;
    QGroupBox *frmRounds;
    QCheckBox *chkAllRounds;
    QLabel *Label1;
    DataCombo *cboRounds;
    QGroupBox *frmDatePeriod;
    QLabel *lblReportPeriod;
    QDateTimeEdit *dtpReportDate;
    QLabel *lblTO;
    QDateTimeEdit *dtEndDate;
    QGroupBox *frmRetail;
    QCheckBox *chkRetail;
    QCheckBox *chkNonRetail;
    QCheckBox *chkBoth;
    QCheckBox *chkWithPoColumns;
    // Element 0 "&OK", element 1 "&Cancel".
    std::array<QPushButton *, 2> cmdOptions;

    QString ReportType() const { return m_reportType; }
    void setReportType(const QString &value) { m_reportType = value; }

    // Lays the window out for ReportType and fills its lists. Throws on a database failure.
    void Form_Load();
    void cmdOptions_Click(int Index);
    void chkAllLocation_Click();
    void chkAllRounds_Click();
    // Ticking one retail box unticks the other two.
    void chkRetail_Click(QCheckBox *box);
    void cboRounds_Change();

    // The choice as the OK button reads it from the controls.
    RangeReportChoice choice() const;

    LocationField *location() const { return m_location; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void runReport();

    QString m_reportType;
    LocationField *m_location;
    bool m_loaded = false;
};
