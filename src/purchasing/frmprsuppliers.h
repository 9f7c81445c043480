#pragma once

#include <QDate>
#include <QDialog>

#include "platform/db/recordset.h"

class DateBox;
class FlexGrid;
class QPushButton;

// The picker of the suppliers whose posted requisitions of a location wait to be ordered, for
// one month. The caller sets LocationID and EP, shows it modally and reads SupplierID and
// SupplierName only when TheresEntry is true.
class frmPRSuppliers : public QDialog
{
    Q_OBJECT
public:
    explicit frmPRSuppliers(QWidget *parent = nullptr);
    // The one picker of the run.
    static frmPRSuppliers &instance();

    QString LocationID;
    bool EP = false;
    bool TheresEntry = false;
    QString SupplierID;
    QString SupplierName;
    QDate PRDate;

    DateBox *dp;
    FlexGrid *flexMSHRIV;
    QPushButton *cmdOK;
    QPushButton *cmdClose;

    void Form_Load();
    void LoadSupplierList();
    void FormatSupplierGrid();
    void cmdOK_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The rows the grid shows, for their due dates as dates.
    Recordset m_rows;
};
