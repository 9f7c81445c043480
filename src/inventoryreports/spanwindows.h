#pragma once

#include "inventoryreports/selectionwindow.h"

#include <QDate>
#include <QDateTime>
#include <array>

class QCheckBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

// ---------------------------------------------------------------- price proof list

// The selling price changes of a location over a period, in-patient or out-patient prices.
class frmProofList : public SelectionWindow
{
    Q_OBJECT
public:
    explicit frmProofList(QWidget *parent = nullptr);

    QDateTimeEdit *txtStartDate;
    QDateTimeEdit *txtEndDate;
    // "In-Patient", "Out-Patient".
    std::array<QRadioButton *, 2> optInPatient;
    // "Increase", "Decrease": shown as the window always had them; the report takes no such
    // choice.
    std::array<QRadioButton *, 2> optDisplay;

    void Form_Load() override;

protected:
    void run() override;
};

// ---------------------------------------------------------------- BIR, stock level, prices

struct BirChoice {
    QString reportType;
    QString clientCode;
    QString locationId;
    QString locationName;
    QDate reportDate;
    bool allLocations = false;
    bool rentals = false;
    QString hospitalName;
    QString hospitalAddress;
};
SelectionRun birRun(const BirChoice &choice);
// The physical inventory list for hospitals other than the rentals client asks for the
// engine's export offer.
bool birAsksEngineExport(const BirChoice &choice);

class frmMasterInvListBIR : public SelectionWindow
{
    Q_OBJECT
    Q_PROPERTY(QString ReportType READ ReportType WRITE setReportType)
public:
    explicit frmMasterInvListBIR(QWidget *parent = nullptr);

    // Element 0 "Report Date", 1 "Location".
    std::array<QLabel *, 2> Label1;
    QDateTimeEdit *dtpReportDate;
    QCheckBox *chkAll;
    QCheckBox *chkRentals;

    QString ReportType() const { return m_reportType; }
    void setReportType(const QString &value) { m_reportType = value; }

    void Form_Load() override;

protected:
    void run() override;
    void done(int result) override;
    void showEvent(QShowEvent *event) override;

private:
    QString m_reportType;
};

// ---------------------------------------------------------------- consolidated sales

struct ConsolidatedChoice {
    int reportOption = 0;
    QString clientCode;
    QStringList pickedEntries; // the chosen entries of the list in use
    bool allLocations = false;
    bool timeSwitch = false;
    int patientType = 0; // 0 in-patient, 1 out-patient, 2 both
    QDateTime start;
    QDateTime end;
    QString userName;
    QString hospitalName;
    QString hospitalAddress;
};
SelectionRun consolidatedRun(const ConsolidatedChoice &choice);

class frmConsolidated : public SelectionWindow
{
    Q_OBJECT
    Q_PROPERTY(int ReportOption READ ReportOption WRITE setReportOption)
public:
    explicit frmConsolidated(QWidget *parent = nullptr);

    QListWidget *lstLocation;
    QListWidget *lstLocation2;
    QCheckBox *chkAllLocations;
    QGroupBox *frameINOUT;
    std::array<QRadioButton *, 3> optPatientType;
    QDateTimeEdit *dpStart;
    QDateTimeEdit *dpEnd;

    int ReportOption() const { return m_reportOption; }
    void setReportOption(int value) { m_reportOption = value; }

    void Form_Load() override;

protected:
    void run() override;

private:
    int m_reportOption = 0;
    bool m_timeFlag = false;
};

// ---------------------------------------------------------------- consolidated master list

// The month's first day, the next month's first day and the period text.
struct MonthPeriod {
    QDate first;
    QDate next;
    QString text;
};
MonthPeriod monthPeriod(const QDate &anyDay);

SelectionRun masterInvConsolidatedRun(int reportType, const QString &clientCode, bool switch235,
                                      const QString &periodText, const QString &names,
                                      const QString &supplierCode);

class frmMasterInvConsolidated : public SelectionWindow
{
    Q_OBJECT
    Q_PROPERTY(int ReportType READ ReportType WRITE setReportType)
public:
    explicit frmMasterInvConsolidated(QWidget *parent = nullptr);

    QListWidget *lstLocation;
    QDateTimeEdit *dtpReportDate;
    QCheckBox *chkAllSupp;
    QLineEdit *txtSuppID;
    QPushButton *cmdSearch;
    QLineEdit *txtSuppName;
    // Element 0 "Report Month:", 1 "Supplier:".
    std::array<QLabel *, 2> Label1;

    int ReportType() const { return m_reportType; }
    void setReportType(int value) { m_reportType = value; }

    void Form_Load() override;
    void chkAllSupp_Click();
    // Looks the supplier up; false keeps the focus in the code box.
    bool txtSuppID_Validate();

protected:
    void run() override;

private:
    int m_reportType = 0;
    bool m_searchClicked = false;
};

// ---------------------------------------------------------------- for order by classification

SelectionRun forOrderByClassRun(const QString &locationId, const QString &locationName,
                                const PickedEntries &classes, const QString &hospitalName,
                                const QString &hospitalAddress);

class frmConsolidatedClassification : public SelectionWindow
{
    Q_OBJECT
    Q_PROPERTY(int ReportOption READ ReportOption WRITE setReportOption)
public:
    explicit frmConsolidatedClassification(QWidget *parent = nullptr);

    QListWidget *lstClassification;

    int ReportOption() const { return m_reportOption; }
    void setReportOption(int value) { m_reportOption = value; }

    void Form_Load() override;

protected:
    void run() override;

private:
    int m_reportOption = 0;
};
