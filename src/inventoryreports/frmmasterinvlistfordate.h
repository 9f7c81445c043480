#pragma once

#include <QDialog>

#include <array>

class DataCombo;
class LocationField;
class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QPushButton;

// The master inventory list report file of the date-range list: the final list for one
// hospital's date-range list and the negative-stock list, when switch 69 is on.
QString masterListReportFile(bool switch69, int masterListMode, const QString &clientCode);

// The date-range master list and monitoring window: ReportType 1 the PR and PO monitoring, 2
// the inventory monitoring summary, 3 the month-end consumed and charged, any other the master
// inventory list (formulary) of the main window's master-list mode. OK fills what the report
// needs, opens it, closes the window and shows the report; a failed fill opens nothing.
class frmMasterInvListForDate : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(int ReportType READ ReportType WRITE setReportType)
public:
    explicit frmMasterInvListForDate(QWidget *parent = nullptr);

    // Element 0 "Report Date", 1 "Location", 2 "to".
    std::array<QLabel *, 3> Label1;
    QDateTimeEdit *dtpReportDate;
    QDateTimeEdit *dtpEndDate;
    DataCombo *cboLocation;
    QCheckBox *chkAllLocations;
    // Element 0 "&OK", element 1 "&Cancel".
    std::array<QPushButton *, 2> cmdOptions;

    int ReportType() const { return m_reportType; }
    void setReportType(int value) { m_reportType = value; }

    void Form_Load();
    void cmdOptions_Click(int Index);
    void chkAllLocations_Click();
    // A start after the end takes the end's date.
    void checkDate();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void masterList();
    void monitoring(const QString &file, const QString &all, const QString &caption);
    void monthEndConsumed();

    int m_reportType = 0;
    LocationField *m_location;
    bool m_loaded = false;
};
