#pragma once

#include <QDialog>

#include "platform/db/recordset.h"

class DataCombo;
class FlexGrid;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "Withdrawal Correction Entry for none retails item": gives one posted consumption line's
// quantity back to the source location, once.
class frmWithdrawalCorrection : public QDialog
{
    Q_OBJECT
public:
    explicit frmWithdrawalCorrection(QWidget *parent = nullptr);

    DataCombo *cboLocation;
    QDateEdit *dptStartDate;
    QDateEdit *dptEnd;
    QPushButton *cmdSearch;
    QLineEdit *txtDocNum;
    QPushButton *cmdSearchbyDoc;
    QGroupBox *fraList;
    FlexGrid *MSHFlexGrid1;
    QGroupBox *fraDetails;
    FlexGrid *MSHFlexGrid2;
    QPushButton *cmdSave;
    QPushButton *cmdCancel;

    QString SelectedLocationID;
    // 1 after a search by date range, 2 by document number.
    int SearchMode = 0;

    void Form_Load();
    void cmdSearch_Click();
    void cmdSearchbyDoc_Click();
    bool cboLocation_Validate();
    void LoadCorrectionList();
    void LoadCorrectionListByDocNum();
    bool LoadCorrectionDetails();
    void MSHFlexGrid1_Click();
    void MSHFlexGrid2_Click();
    void cmdSave_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_loaded = false;
    void showList(const Recordset &rs);
};
