#pragma once

#include <QDialog>

class DataCombo;
class FlexGrid;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Reverse Posted Transactions": the transfers posted from a location on a day, their items,
// and the reversal of the chosen one by a user who may administer users.
class frmReverseTransaction : public QDialog
{
    Q_OBJECT
public:
    explicit frmReverseTransaction(QWidget *parent = nullptr);

    QLineEdit *txtSearch;
    QPushButton *btnSearch;
    QRadioButton *optTransaction;
    DataCombo *cboLocation;
    QDateTimeEdit *dtpPostedDate;
    FlexGrid *MSHPostedTransaction;
    FlexGrid *MSHFlexItems;
    QPushButton *cmdSave;
    QPushButton *cmdClose;

    void Form_Load();
    void loadPostedTrans();
    void loadPostedItems();
    void cboLocation_Click();
    bool cboLocation_Validate();
    void MSHPostedTransaction_Click();
    void cmdSave_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_loaded = false;
    // The record number of the grid's current row; 0 when the list holds none.
    qint64 currentRecord() const;
};
