#pragma once

#include "platform/forms/leavecheck.h"
#include <QDialog>

#include <QHash>

#include <functional>

class DataCombo;
class clsItem;
class FlexGrid;
class QCheckBox;
class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace entrymoment
{
class ServerMomentBox;
}
struct ReturnDocument;

// "Return To Supplier": goods given back to a supplier against the receipt they came on, or a
// correction entry that takes back part of an earlier return. Opened modally by the returns
// list, empty (RecordNumber 0) or on an open return; IsSaved tells the list to reload.
class frmReturnToSupplier : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(double RecordNumber READ recordNumber WRITE setRecordNumber)
    Q_PROPERTY(bool IsSaved MEMBER IsSaved)
public:
    explicit frmReturnToSupplier(QWidget *parent = nullptr);

    double recordNumber() const { return m_recordNumber; }
    void setRecordNumber(double value) { m_recordNumber = value; }

    bool IsSaved = false;
    bool blnCorrection = false;
    // The current grid row is the blank entry row.
    bool blnNewItem = true;
    // "PU" once a receipt was picked, "RS" once a return was picked for correction.
    QString strSummaryCode;
    // Set by the supplier's search button: the next supplier check opens the lookup unfiltered.
    bool SearchClicked = false;

    DataCombo *cboLocation;
    QLineEdit *txtDocNum;
    QLineEdit *txtSupplierCode;
    QLineEdit *txtSupplierName;
    QLineEdit *txtInvNum;
    QDateTimeEdit *txtTransDate;
    QPlainTextEdit *txtRemarks;
    QLineEdit *txtProdCode;
    QLineEdit *txtProdName;
    QLineEdit *txtWithdraw;
    QLineEdit *txtUnitCost;
    QLineEdit *txtTotalCost;
    QLabel *lblExpiration;
    QDateEdit *txtExpiration;
    QLineEdit *txtLotNumber;
    QLineEdit *txtDiscount;
    QLineEdit *txtFixedDiscount;
    QCheckBox *chkVatInclusive;
    QLineEdit *txtVAT;
    QLabel *lblReceived;
    QLabel *lblStockQty;
    QLineEdit *txtOnhand;
    QLineEdit *txtListCost;
    QLineEdit *txtPacking;
    QLineEdit *txtAverageCost;
    QLineEdit *Text2;
    QPushButton *cmdSearch;
    QPushButton *cmdInvoice;
    QPushButton *cmdCM;
    QPushButton *cmdItem;
    QPushButton *cmdOK;
    QPushButton *cmdAdd;
    QPushButton *cmdDelete;
    QPushButton *cmdSave;
    QPushButton *cmdExit;
    QLineEdit *txtLineCounter;
    QLineEdit *txtTotalCounter;
    // Columns 0-13 as the line entry writes them; 14 (hidden) the line's list cost.
    FlexGrid *grdDetails;

    void Form_Load();
    void loadDetails();
    void LoadToText();
    void LoadProductInfo();
    void DisplayTotal();
    void DisplayLineNumber();
    void ComputeNetAmount();
    double getReceivedQty();
    QString GetLastCreditMemo();
    bool SaveData();

    // The checks on leaving a box; false keeps the focus there.
    bool cboLocation_Validate();
    bool txtSupplierCode_Validate();
    bool txtDocNum_Validate();
    bool txtProdCode_Validate();
    bool txtWithdraw_Validate();
    bool txtUnitCost_Validate();

    void cmdSearch_Click();
    void cmdInvoice_Click();
    void cmdCM_Click();
    void cmdItem_Click();
    void cmdOK_Click();
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdSave_Click();
    void cmdExit_Click();
    void grdDetails_DblClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run(const char *procedure, const std::function<void()> &body);
    void setGridLayout();
    void addBlankRow();
    void fillRow(int row, const QStringList &cells);
    // The line's total in column 4: the figure beside the text the window shows.
    void setTotal(int row, double total);
    void gridCellEntered();
    void focusIfUsable(QWidget *w);
    void showReturnedQty();
    // The found item's code, name, list cost, packing, stock, cost and quantities.
    void showItem(clsItem &item);
    // The current line's own list cost back in its box while the boxes show the line's item.
    void keepLineListCost();
    bool vatSwitches();

    double m_recordNumber = 0;
    // The return's version as loaded (its save is refused once it has moved on).
    qint64 m_loadedVersion = 0;
    // Follows the server's clock until the user picks a moment; made anew at each opening.
    entrymoment::ServerMomentBox *m_moment = nullptr;
    // The picked receipt's record number, and the order and requisition numbers of the picked
    // document.
    double m_receiptRecord = 0;
    QString m_poNumber;
    QString m_rivNumber;
    bool m_loaded = false;
    bool m_closing = false;
    FieldChecks m_leaveChecks;
};
