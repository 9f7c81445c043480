#pragma once

#include "purchasing/poentry.h"

#include <QDialog>

#include <array>

class DataCombo;
class DateBox;
class GridEntry;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// The purchase order entry window: one order created, edited, viewed or re-ordered, with its
// header, its line grid and its free goods, saved in one transaction and printed. The register
// opens it through ShowNewDialog or ShowEditDialog, which answer whether the order was saved or
// cancelled.
class frmPODetails : public QDialog
{
    Q_OBJECT
public:
    explicit frmPODetails(QWidget *parent = nullptr);

    // A new order. True when it was saved.
    Q_INVOKABLE bool ShowNewDialog();
    // A stored order (or, with isRePO, a new order from its back orders). Throws AppError
    // "Editing an invalid record." for record number 0, showing nothing.
    Q_INVOKABLE bool ShowEditDialog(double pdblRecordNumber, const QString &pstrOrderStatus,
                                    bool pblnIsRePO);

    // The opening state; the openings set it, the load builds the window from it.
    double mdblRecordNumber = 0;
    // The order's version as loaded: its save and cancel are refused once it has moved on.
    qint64 m_loadedVersion = 0;
    QString mstrOrderStatus;
    bool mblnIsRePO = false;
    bool mblnSaved = false;
    QString mstrEditCaption;
    bool mblnShowProrate = false;
    bool mblnAllowAddDiscount = false;
    bool mblnLoading = false;
    bool mblnIsEP = false;
    // "True" or "False": the order has no requisition number.
    QString mstrIsManual = QStringLiteral("False");
    QString mstrPONumber;
    bool mblnEditable = false;

    QGroupBox *fraHeader;
    DataCombo *cboLocation;
    QLineEdit *txtPONumber;
    DateBox *dpPO;
    QLineEdit *txtSupplierCode;
    QPushButton *cmdSearch;
    QLabel *lblSupplierName;
    DataCombo *cboTerms;
    QLineEdit *txtRIV;
    DateBox *dpRIV;
    DataCombo *cboCurrency;
    QComboBox *cboPOType;
    QLineEdit *txtInvoice;
    QLabel *lblAssign;
    QLineEdit *txtAssign;
    DateBox *dpAssign;
    QLabel *lblPOLevel;
    DataCombo *cboPOLevel;
    QLabel *lblReqLocation;
    DataCombo *cboReqLocation;
    QLabel *lblOFNumber;
    QLineEdit *txtOFNumber;
    QLabel *lblCancelDate;
    DateBox *dpCancel;
    QLineEdit *txtReq;
    QPushButton *cmdReq;
    QLabel *lblReq;
    QGroupBox *fraTransaction;
    // 0 "Manual", 1 "Automatic".
    std::array<QRadioButton *, 2> optTransactionType;
    QPushButton *cmdGenerate;

    QTabWidget *tabOrder;
    QGroupBox *fraRemarks;
    QPlainTextEdit *txtRemarks;
    QGroupBox *fraAddTerms;
    QPlainTextEdit *txtTerms2;
    QGroupBox *fraItemList;
    GridEntry *geList;
    QPushButton *cmdAdd;
    QPushButton *cmdDelete;
    QPushButton *cmdChange;
    QPushButton *cmdProrate;
    QLineEdit *txtDiscount;
    QLineEdit *txtAddDiscount;
    QLabel *lblOrderTotal;
    QLabel *lblTotal;
    QLabel *lblNet;
    QGroupBox *fraFreeGoods;
    GridEntry *geFree;
    QPushButton *cmdAddFree;
    QPushButton *cmdDeleteFree;
    QLabel *lblFreeTotal;
    QGroupBox *fraFooter;
    QPlainTextEdit *txtFooter;

    QGroupBox *frameCommands;
    QComboBox *cboApprovedBy;
    QGroupBox *fraApprovedBy;
    QLineEdit *txtApprovedByID;
    QPushButton *cmdApproveBy;
    QLabel *txtApprovedByName;
    QGroupBox *fraProcurement;
    QComboBox *cboProcurement;
    QGroupBox *fraTerms;
    QLineEdit *txtDeliveryTerm;
    QLineEdit *txtPaymentTerm;
    DataCombo *cboProcMode;
    QCheckBox *chkVAT;
    QCheckBox *chkAccredited;
    QCheckBox *chkDelivered;
    QCheckBox *chkShort;
    QPushButton *cmdProcess;
    QPushButton *cmdCancel;
    QPushButton *cmdClose;

    // Throws on a database failure.
    void Form_Load();
    void initializeGrid();
    void InitializeFreeGoodsGrid();
    void LoadFreeGoods();
    void LoadProcurement();
    void SetTermsBySupplier(const QString &supplierCode);
    void cmdGenerate_Click();
    void cmdSearch_Click();
    void cmdAdd_Click();
    // Request-order lines (full government layout, PO level 4).
    void AddRO();
    void cmdChange_Click();
    // Drops the lines of items that belong to another supplier than the order's.
    void RefreshGrid();
    void cmdDelete_Click();
    void cmdCancel_Click();
    void cmdClose_Click();
    void cmdProcess_Click();
    void cmdAddFree_Click();
    void cmdDeleteFree_Click();
    void cmdReq_Click();
    void cmdApproveBy_Click();
    void optTransactionType_Click(int index);
    void cboPOType_Click();
    void PurposetoRemarks();
    // The free good typed in the code cell: false when no item was chosen.
    bool ValidateFreeCode();
    // False when the typed number is refused (its message shown).
    bool txtPONumber_Validate();
    void geList_CmdButtonClick();
    void geList_Click();
    // Packing: the packing change dialog; a line's item (code or name): OrderLine.
    void geList_DblClick();
    // The order-line dialog for a line: its consumption, order figures and the order's free
    // goods. On OK the line takes the free quantity and, when the dialog has an entry, its
    // figures (not on an order that is no longer open); a free-goods rewrite of the dialog
    // moves the order's version, which this window then takes, and reloads its free goods.
    void OrderLine(int row);
    void geList_EnterCell();
    void geList_txtChange();
    void geList_txtKeyDown(int &KeyCode, int Shift);
    // The up and down buttons of Units: refused on a line without an item.
    void geList_UpClick();
    void geList_DownClick();
    void geFree_txtChange();

    // Writes the order (SaveData): true once it is committed and printed; throws on a failure,
    // nothing of the order then written.
    bool SaveData();
    // The line and free-goods grids as the rules read them (rows 1 to the last).
    GridRows lines() const;
    GridRows freeGoods() const;
    bool LookForString(const QString &text, int col) const;
    void CleanRow(int row);
    void SetTotal(int row);
    void SetNetCost(int row);
    // `caption` leads the order total: "Gross: " once a saved order's lines are loaded.
    void RefreshTotals(const QString &caption = QStringLiteral("Total: "));
    void RefreshFreeTotals();
    // What the last save wrote; 0 before a save.
    POSaveResult lastSave() const { return m_lastSave; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool openModal();
    void loadHeader();
    void applyVat();
    void itemCommand(int row);
    void fillFromItem(int row, class clsItem &item);
    void unitCommand(int row);
    void setSupplier(const QString &code, const QString &name);
    POSaveRequest saveRequest() const;
    bool approvingOfficerLayout() const;
    bool fullGovernment() const;
    void finishLoad();
    void stepButton(bool up);
    // The register's marker of how it opened this window: "N" new, "E" edit; empty without it.
    QString registerMarker() const;

    bool m_loaded = false;
    // The loaded order has a requisition date: an order stored without one keeps none.
    bool m_hasRIVDate = false;
    POSaveResult m_lastSave;
};
