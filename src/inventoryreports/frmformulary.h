#pragma once

#include "inventoryreports/selectionwindow.h"

#include <QDate>
#include <array>

class QDateTimeEdit;
class QLabel;

// The formulary window's choices as OK reads them.
struct FormularyChoice {
    int reportType = 0;
    QString clientCode;
    QString locationId; // the location combo's Tag, untrimmed
    QString locationName;
    int minimumOrAverageMode = 0;
    QDate start;
    QDate end;
    QString hospitalName;
    QString hospitalAddress;
};

// The window's title for a report type.
QString formularyTitle(int reportType);
// The report of a report type, and the work-table form it reads (0 none, else the fill mode).
SelectionRun formularyRun(const FormularyChoice &choice);
int formularyFillMode(int reportType);

// The formulary report, the price list by formulary, the for-order reports by generic and by
// brand, the unprocessed purchase requisitions and the undelivered purchase orders of one
// location. The first four fill this run's formulary work table first; a failed fill opens no
// report.
class frmFormulary : public SelectionWindow
{
    Q_OBJECT
    Q_PROPERTY(int ReportType READ ReportType WRITE setReportType)
public:
    explicit frmFormulary(QWidget *parent = nullptr);

    // Element 0 "Report Period", 1 "Location", 2 "to".
    std::array<QLabel *, 3> Label1;
    QDateTimeEdit *dtpReportDate;
    QDateTimeEdit *dtEndDate;
    QLabel *lblStatus;

    int ReportType() const { return m_reportType; }
    void setReportType(int value) { m_reportType = value; }
    bool allLocations() const { return m_allLocations; }

    void Form_Load() override;

protected:
    void run() override;

private:
    int m_reportType = 0;
    bool m_allLocations = false;
};
