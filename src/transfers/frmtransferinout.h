#pragma once

#include "platform/forms/leavecheck.h"

#include <QDate>
#include <QDialog>
#include <QHash>

class DataCombo;
class DateBox;
class FlexGrid;
class QCheckBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
namespace entrymoment
{
class ServerMomentBox;
}

// "Stock Transfer In/Out": one transfer entered or edited, line by line, from a source to a
// target location, then saved. The list window opens it with RecordNumber 0 for a new transfer,
// a record number to edit one, or RequestNumber for a transfer taken from an inventory request
// or return. The lines live in grdDetails until the save.
class frmTransferInOut : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(double RecordNumber MEMBER RecordNumber)
    Q_PROPERTY(QString RequestNumber MEMBER RequestNumber)
public:
    // Grid columns, by position.
    enum Column {
        colCode,
        colName,
        colQuantity,
        colUnitCost,
        colTotalCost,
        colRetail,
        colADS,
        colExpiry,
        colTransfer,
        colKit,
        colAverageCost,
        colOnHand,
        colLotNumber,
        colItemRemarks,
        ColumnCount
    };

    explicit frmTransferInOut(QWidget *parent = nullptr);

    double RecordNumber = 0;
    // The document's version as loaded (its save is refused once it has moved on).
    qint64 m_loadedVersion = 0;
    QString RequestNumber;
    bool TargetIsStockLocation = false;
    bool TargetSupplyPrice = false;
    bool ItemHasNoStock = false;
    bool UseAverageCost = false;
    bool IsCorrectionEntry = false;
    bool HasItemRemarksColumn = false;

    // Header.
    QLineEdit *txtDocNum;
    QPushButton *cmdDoc;
    QDateTimeEdit *dtpTransDate;
    QCheckBox *chkPostingDate;
    QDateTimeEdit *dtpPostingDate;
    QLabel *lblPostingDate;
    DataCombo *cboLocation;
    DataCombo *cboTargetLocation;
    QLabel *lblMarkupCaption;
    QLabel *lblMarkup;
    QLineEdit *txtIRNUM;
    QLineEdit *txtRequestNumber;
    QGroupBox *frameRemarks;
    QPlainTextEdit *txtRemarks;
    QGroupBox *frmIRRemarks;
    QPlainTextEdit *txtIRRemarks;
    QPushButton *cmdReplenishAll;

    // Lines.
    FlexGrid *grdDetails;
    QLineEdit *txtLineCounter;
    QLineEdit *txtTotalCounter;

    // The line being entered.
    QGroupBox *fraItem;
    QLineEdit *txtProdCode;
    QPushButton *cmdCode;
    QLineEdit *txtProdName;
    QLineEdit *txtWithdraw;
    QLineEdit *txtUnitCost;
    QLineEdit *txtTotalCost;
    QRadioButton *optConsumed[2];
    QCheckBox *chkAdS;
    QLabel *lblADSStock;
    DateBox *dtExpDate;
    QLabel *lblLotNumber;
    QLineEdit *txtLotNumber;
    QLabel *lblItemRemarks;
    QLineEdit *txtItemRemarks;
    QLabel *lblStockQty;
    QCheckBox *chkTransfer;
    QCheckBox *chkConvertKit;
    QLabel *lblQty;
    QLabel *lblPPMP;
    QLineEdit *txtPPMP;

    // The current item's figures.
    QGroupBox *Frame5;
    QLineEdit *txtListCost;
    QLineEdit *txtPacking;
    QLineEdit *txtOnhand;
    QLineEdit *txtAverageCost;
    QLineEdit *txtMin;
    QLineEdit *txtMax;
    QLineEdit *txtBlocked;

    QGroupBox *frmAddDelete;
    QPushButton *cmdOK;
    QPushButton *cmdAdd;
    QPushButton *cmdDelete;
    QPushButton *cmdSave;
    QPushButton *cmdExit;

    // The labels the window changes, by their index.
    QHash<int, QLabel *> Label1;

    void Form_Load();
    void LoadDetails();
    void LoadDetailsRequest();
    bool EnableRemarks() const;

    bool cboLocation_Validate();
    bool cboTargetLocation_Validate();
    bool txtDocNum_Validate();
    bool dtpTransDate_Validate();
    bool txtWithdraw_Validate();
    bool txtUnitCost_Validate();

    void cmdCode_Click();
    void cmdDoc_Click();
    void cmdOK_Click();
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdSave_Click();
    void cmdExit_Click();
    void cmdReplenishAll_Click();

    void AddDataToGrid(int row, const QString &code, const QString &name, double quantity,
                       double unitCost, double totalCost, bool forRetail, bool ads,
                       const QDate &expiry, bool transfer, bool kit, double averageCost,
                       double onHand, const QString &lotNumber, const QString &itemRemarks);
    void LoadToText();
    void DisplayTotal();
    void DisplayLineNumber();
    void grdDetails_DblClick();
    // The line's unit cost under the hospital's "Can Convert" as the database holds it.
    double GetUnitCost(double listCost, double averageCost, bool canConvert) const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void MainCodeEntry();
    void SearchItem();
    void LoadProductInfo();
    void ShowTotal();
    void SetPPMP();
    void getBlockedQty();
    void check_ItemID(const QString &itemId, const QString &location);
    void CheckTranscode(const QString &itemId, const QString &source, const QString &target);
    void CheckTranscodeKit();
    QString getTranscode(const QString &itemId, const QString &source, const QString &target);
    bool ValidateUnitCost();
    bool lineChecks();
    void acceptLine();
    bool SaveData();
    void setCorrectionMode(const QString &captionSuffix);
    // Item entry, add and delete, and Save: closed while the number is that of a pending
    // transfer.
    void enableEntry(bool on);
    void setLocation(DataCombo *box, const QString &code, const QString &name);
    // Shows the document's date; `chosen` when the user picked it (a date nobody picked is the
    // save's moment, and the posting's).
    void setTransDate(const QDateTime &when, bool chosen);
    // Shows what the tagged line's quantity arrives as, in the code's own unit, while the tag
    // is ticked.
    void showConvertedQuantity();
    void showConvertedQuantityText();
    void bindLines(const class Recordset &rows, bool negated);
    void setSavedLayout();
    void setRequestLayout();
    void selectRow(int row);

    bool m_loaded = false;
    // The packing of the code the current item arrives as at the target.
    double m_codePacking = 1;
    // Set while code fills the boxes, so that the change handlers act as typing would but the
    // leave checks do not run.
    bool m_filling = false;
    FieldChecks m_leaveChecks;
    // The program's day, from the server's clock at opening: the expiry meaning none, the
    // 30-day limit.
    QDate m_today;
    entrymoment::ServerMomentBox *m_moment = nullptr;
};
