#pragma once

#include <QWidget>

class DateBox;
class FlexGrid;
class QLabel;
class QLineEdit;
class QPushButton;

// The activity log viewer: one employee's log entries of a period, listed and printed. A
// window of its own beside the main window; it only reads.
class frmAuditTrail : public QWidget
{
    Q_OBJECT
public:
    explicit frmAuditTrail(QWidget *parent = nullptr);

    QLabel *lblSearchLast;
    QLineEdit *txtSearch;
    FlexGrid *grdUsers;
    DateBox *dpStartDate;
    DateBox *dpEndDate;
    FlexGrid *grdLogs;
    QPushButton *cmdPrint;
    QPushButton *cmdExit;

    // The period ends now and starts three calendar months earlier; both grids empty.
    void Form_Load();
    // Empties the grid and gives it the format's two headed columns and one empty row.
    void initializeGrid(FlexGrid &grid, const QString &format);
    // Enter lists the users whose name begins with the search text.
    void txtSearch_KeyPress(int &KeyAscii);
    void grdUsers_Click();
    void dpStartDate_Change();
    void dpEndDate_Change();
    // Lists the log of the current user row for the period; "Print" only when it has rows.
    void getUserLogs();
    // Prints the log of the current user row for the period (rptAuditTrail).
    void cmdPrint_Click();
    void cmdExit_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString employeeNumber() const;
    bool m_loaded = false;
};
