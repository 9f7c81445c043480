#pragma once

#include <QDialog>

class QDateTimeEdit;
class QLabel;
class QPushButton;

// Writes the health department's stock-balance upload file for a period ("Process"); the
// window stays open for another run.
class frmDohReportXML : public QDialog
{
    Q_OBJECT
public:
    explicit frmDohReportXML(QWidget *parent = nullptr);

    QLabel *Label1;
    QDateTimeEdit *dtpReportDate;
    QDateTimeEdit *dtEndDate;
    QPushButton *Command1;

    // Writes the whole file and says so. Errors are raised again (source
    // prjStockroom.frmDohReportXML.Initialize).
    Q_INVOKABLE void Initialize();
    void Command1_Click();
};
