#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <functional>

class DataCombo;
class DateBox;
class FlexGrid;
class MaskedBox;
class QCheckBox;
struct FieldCheck;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Recordset;
struct ReceivingDocument;

// The columns of the line grid grdDetails, named by what they hold. The headings of columns 17
// and 19 to 24 name other contents; every reader and writer goes by these names.
enum DetailsColumn {
    colCode = 0,
    colProductName = 1,
    colListCost = 2,
    colPacking = 3,
    colQtyReceived = 4,
    colTotalCost = 5,
    colNetCost = 6,
    colQtyOrdered = 7,
    colBackOrder = 8,
    colExpiry = 9,
    colLotNo = 10,
    colDiscount = 11,
    colDeal1 = 12,
    colDeal2 = 13,
    colVAT = 14,
    colMarkupIn = 15,
    colMarkupOut = 16,
    colOldListCost = 17,     // heading "Selling Price In"
    colSellingPriceOut = 18, // heading "Selling Price Out"
    colWithLotNumber = 19,   // heading "Old List Cost"
    colDeletedMark = 20,     // heading "With Lotnumber": "X" for a deleted line
    colFreeGoodsMark = 21,   // heading "Deleted": "*" for free goods
    colDonationMark = 22,    // heading "Free Goods": "*" for a donation
    colRegularMark = 23,     // heading "Donation": "*" for a regular item
    colUnused = 24,          // heading "Regular"
    colPORecordNum = 25,
    colADS = 26,
    colTran = 27,
    colAve = 28,
    colTransCode = 29,
    colVatInclusive = 30,
    colSeqNum = 31,
    colAdditionalDiscount = 32,
    colPONumber = 33,
    colConvertKit = 34,
    colUpdateAllLoc = 35,
    colTargLoc = 36,
    colPriceStatus = 37,
    colRivNum = 38,
    colGrossAmt = 39,
    colTotGrossAmount = 40,
    colVatUserValidate = 41,
    DetailsColumnCount = 42,
};

// "Receiving Stock Entry": one receiving report of a supplier's delivery. The receiving list
// opens it for a new report (RecordNumber 0, modal) or for a saved, unposted one (RecordNumber,
// PONumber, strTransNum, ForPosting set before it loads). One shared instance: closing unloads
// its controls, while its form-level values (the properties below) carry over to the next
// opening, where the load or the confirm step sets them again before use.
class frmPurchaseRecording : public QDialog
{
    Q_OBJECT
    // The opener's interface.
    Q_PROPERTY(double RecordNumber MEMBER mRecordNumber)
    Q_PROPERTY(QString PONumber MEMBER mPONumber)
    Q_PROPERTY(bool ForPosting READ ForPosting WRITE setForPosting)
    Q_PROPERTY(bool EP READ EP WRITE setEP)
    // Public variables.
    Q_PROPERTY(bool blnNewItem MEMBER blnNewItem)
    Q_PROPERTY(bool blnPO MEMBER blnPO)
    Q_PROPERTY(bool blnOutsideSupplier MEMBER blnOutsideSupplier)
    Q_PROPERTY(bool blnCorrection MEMBER blnCorrection)
    Q_PROPERTY(bool blnFirstLoad MEMBER blnFirstLoad)
    Q_PROPERTY(bool blnAdd MEMBER blnAdd)
    Q_PROPERTY(bool blnNeedsPO MEMBER blnNeedsPO)
    Q_PROPERTY(QString strTransNum MEMBER strTransNum)
    Q_PROPERTY(QString strTargetLocationID MEMBER strTargetLocationID)
    Q_PROPERTY(QString strTargetLocationName MEMBER strTargetLocationName)
    Q_PROPERTY(QString strTranferCaption MEMBER strTranferCaption)
    Q_PROPERTY(bool IsSaved MEMBER IsSaved)
    // Form-level values that outlive the window's controls.
    Q_PROPERTY(double dblMarkupIn MEMBER dblMarkupIn)
    Q_PROPERTY(double dblMarkupOut MEMBER dblMarkupOut)
    Q_PROPERTY(double dblSellingPriceIn MEMBER dblSellingPriceIn)
    Q_PROPERTY(double dblSellingPriceOut MEMBER dblSellingPriceOut)
    Q_PROPERTY(double dblOldListCost MEMBER dblOldListCost)
    Q_PROPERTY(bool blnManualEntry MEMBER blnManualEntry)
    Q_PROPERTY(double dblPORecordNumber MEMBER dblPORecordNumber)
    Q_PROPERTY(bool blnWholeQtyOnly MEMBER blnWholeQtyOnly)
    Q_PROPERTY(bool blnPUType3 MEMBER blnPUType3)
    Q_PROPERTY(QString strTranscode MEMBER strTranscode)
    Q_PROPERTY(QString strRIVNumber MEMBER strRIVNumber)
    Q_PROPERTY(QString strFormCaption MEMBER strFormCaption)
    Q_PROPERTY(bool blnClearGrid MEMBER blnClearGrid)

public:
    explicit frmPurchaseRecording(QWidget *parent = nullptr);
    ~frmPurchaseRecording() override;

    bool ForPosting() const { return mForPosting; }
    void setForPosting(bool value) { mForPosting = value; }
    bool EP() const { return mvarEP; }
    void setEP(bool value) { mvarEP = value; }

    // ---- public variables
    bool blnNewItem = false;
    bool blnPO = false;
    bool blnOutsideSupplier = false;
    bool blnCorrection = false;
    bool blnFirstLoad = false;
    bool blnAdd = false;
    bool mvarEP = false;
    bool blnNeedsPO = false;
    QString strTransNum;
    QString strTargetLocationID;
    QString strTargetLocationName;
    QString strTranferCaption;
    bool IsSaved = false;

    // ---- transaction frame "Transaction Information"
    QGroupBox *fraTrans;
    DataCombo *cboLocation;
    DataCombo *cboTransType;
    DataCombo *cboTerms;
    DataCombo *cboRounds;
    QLabel *lblRounds;
    QDateTimeEdit *txtTransDate;
    QLineEdit *txtSupplierCode;
    QLineEdit *txtSupplierName;
    QPushButton *cmdSearch;
    QLineEdit *txtDocNum;
    QPushButton *cmdInvoice;
    DateBox *dpInvoice;
    QLineEdit *txtPONumber;
    QPushButton *cmdPO;
    DateBox *dpPO;
    QLineEdit *txtRIV;
    QPushButton *cmdRIV;
    DateBox *dpRIV;
    QLineEdit *txtReq;
    QLabel *lblReq;
    QPushButton *cmdReq;
    QLineEdit *txtPurchaserCode;
    QLineEdit *txtPurchaserName;
    QCheckBox *chkAll;
    QPushButton *cmdPur;
    QLabel *lblPurchaser;
    QLineEdit *txtDeliveryNum;
    DateBox *dtpDeliveryDate;
    QLineEdit *txtRemarks;
    QLineEdit *txtRRNumber;
    QLabel *lblRRNumber;
    QLineEdit *txtInvoiceAmount;
    QLabel *Label3;
    QLineEdit *txtInvoiceDiscount;
    QLabel *lblInvoiceDiscount;
    QLineEdit *txtFreightCharge;
    QLabel *lblFreightCharge;

    // ---- confirmation frame
    QGroupBox *fraCaption;
    QLabel *Label1;
    QPushButton *cmdConfirm;
    QCheckBox *chkManual;

    // ---- multiple orders
    QGroupBox *frameMulti;
    QCheckBox *chkMultiple;
    QPushButton *cmdSearchPO;
    QPushButton *cmdDeletePO;
    FlexGrid *grdPO;

    // ---- permit and second remarks
    QGroupBox *framePDEA;
    QLineEdit *txtPermit;
    DateBox *dpPermit;
    QGroupBox *frmAddRemarks;
    QLineEdit *txtRemarks2;

    // ---- entry panel "Purchased Item Entry"
    QGroupBox *frmDetails;
    QLineEdit *txtProdCode;
    QPushButton *cmdCode;
    QLineEdit *txtProdName;
    QLineEdit *txtWithdraw;
    QLineEdit *txtNewPacking;
    QLineEdit *txtUnitCost;
    QLineEdit *txtDiscount;
    QLineEdit *txtDeal1;
    QLineEdit *txtDeal2;
    QLineEdit *txtAddDiscount;
    QLabel *lblFixedDiscount;
    QLineEdit *txtVAT;
    QCheckBox *chkVatInclusive;
    QLineEdit *txtLotNumber;
    MaskedBox *txtExpiration;
    QLineEdit *txtBackOrder;
    QLineEdit *txtTotalCost;
    QLineEdit *txtNetCost;
    QLineEdit *txtGross;
    QLineEdit *txtTotalGross;
    QLineEdit *txtMWP;
    QLineEdit *txtUOM;
    QLabel *lblQtyOrdered;
    QLabel *lblQtyPending;
    QLabel *lblStockQty;
    QLabel *lblADSStock;
    QCheckBox *chkFree;
    QCheckBox *chkDonation;
    QCheckBox *chkRegular;
    QCheckBox *chkTransfer;
    QCheckBox *chkKit;
    QCheckBox *chkAdS;
    QPushButton *cmdOK;
    // Values the panel keeps out of sight.
    QLineEdit *txtPO;
    QLineEdit *txtPONumberMulti;
    QLineEdit *txtInvoiceRecNum;
    QLineEdit *txtRRVat;
    QLineEdit *txtMasterFileVat;
    QLineEdit *txtEmploID;
    QLabel *lblEdit;
    QLabel *lblSequenceNumber;
    QLabel *lblUpdateAllLocations;

    // ---- item information beside the panel
    QGroupBox *Frame5;
    QLineEdit *txtAverageCost;
    QLineEdit *txtOnhand;
    QLineEdit *txtPacking;
    QLineEdit *txtListCost;

    // ---- commands, grid and counters
    QGroupBox *fraButton1;
    QPushButton *cmdReset;
    QPushButton *cmdDelete;
    QPushButton *cmdAdd;
    QGroupBox *fraButton2;
    QPushButton *cmdSave;
    QPushButton *cmdExit;
    FlexGrid *grdDetails;
    QLineEdit *txtLineCounter;
    QLineEdit *txtTotalCounter;
    QLabel *Label4;
    QLabel *Shape4;
    QLabel *Shape5;
    QLabel *lblPriceIncreased;

    // ---- the window's procedures
    void Form_Load();
    // Whether the report already stored carries a purchase-order number.
    bool isAuto();
    // The regulated-drug list query the save's permit check extends.
    QString PDEASQL();
    void LoadRoundName();
    // The line grid's columns, headings and widths; empties it first when blnClearGrid is set.
    void LoadGrid();
    void loadDetails();
    void LoadHeaderMultiple(double recordNumber);
    bool LookForString2(const QString &text1, const QString &text2);

    // ---- handlers
    void Form_KeyDown(int &KeyCode);
    void cmdReset_Click();
    void cmdExit_Click();
    void Form_Unload();
    void cboTransType_Change();
    void cboLocation_Validate(bool &Cancel);
    void txtSupplierCode_Validate(bool &Cancel);
    void cmdSearch_Click();
    void cmdReq_Click();
    // The name beside the requisitioner's code, an employee's or a user's.
    void showRequisitionerName();
    void cmdPur_Click();
    void txtDocNum_Validate(bool &Cancel);
    // A correction's typed RR # names the invoice's receipt it corrects, as the picker would.
    void txtRRNumber_Validate(bool &Cancel);
    void txtPONumber_Change();
    void txtPONumber_Validate(bool &Cancel);
    void chkManual_Click();
    void chkMultiple_Click();
    void chkDonation_Click();
    void chkFree_Click();
    void chkRegular_Click();
    void chkTransfer_Click();
    void showLocation();
    void chkVatInclusive_Click();
    void LoadMasterFileVat();
    void cmdPO_Click();
    void cmdRIV_Click();
    void cmdSearchPO_Click();
    void grdPO_KeyPress(int &KeyAscii);
    void cmdInvoice_Click();
    void cmdSave_Click();
    // Whether no live line holds a regulated drug.
    bool PDEAProceed();

    // Ticks or clears a box from code and runs its click handling when the value changes, as
    // the user's click would (the window's option boxes; other boxes are only set).
    void setCheck(QCheckBox *box, bool ticked);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // ---- form-level values
    double dblMarkupIn = 0;
    double dblMarkupOut = 0;
    double dblSellingPriceIn = 0;
    double dblSellingPriceOut = 0;
    double dblOldListCost = 0;
    double mRecordNumber = 0;
    // The report's version as loaded (its save is refused once it has moved on).
    qint64 m_loadedVersion = 0;
    bool blnManualEntry = false;
    double dblPORecordNumber = 0;
    bool mForPosting = false;
    bool blnWholeQtyOnly = false;
    bool blnPUType3 = false;
    QString strTranscode;
    QString strRIVNumber;
    QString strFormCaption;
    bool blnClearGrid = false;
    QString mPONumber;

    bool m_loaded = false;
    bool m_closing = false;
    bool m_validating = false;
    // The boxes that check themselves when the focus leaves them for another control of this
    // window; a check that sets Cancel takes the focus back.
    QHash<QWidget *, std::function<void(bool &)>> m_validators;
    QPointer<QWidget> m_lastFocus;

    void buildControls();
    void wireHeader();
    // Runs `check` (with the handler's error box) whenever `field` is left; see m_validators.
    void addValidate(QWidget *field, const QString &handler, std::function<void(bool &)> check);
    bool fieldLeft(QWidget *old, QWidget *now);
    // The invoice number an order taken in carries, where none is typed.
    void takeOrderInvoice(const QString &invoice);
    bool runValidate(QWidget *field);
    void setPONumberText(const QString &text);
    void colourRows();
    void fillGridRowFromOrderLine(int row, const Recordset &rs, double poRecordNumber);
    // The report as the save stores it: the header boxes and every grid row with a code.
    ReceivingDocument documentFromWindow() const;

    // ---- line entry (frmpurchaserecording_lines.cpp) ----
public:
    // Connects the entry panel, its commands (cmdOK, cmdAdd, cmdDelete, cmdCode, cmdConfirm,
    // cmdDeletePO) and the line grid's events. The option boxes' click handlers above
    // (chkFree_Click ... chkVatInclusive_Click) belong to the header side but are connected
    // here with the rest of the panel.
    void wireLineEntry();
    // Copies the grid's current row into the entry panel.
    void LoadToText();
    // "LINE:" current row / lines.
    void DisplayLineNumber();
    // "GRAND TOTAL:" from the live lines, freight and invoice discount.
    void DisplayTotal();
    // The panel's net amount of the line (runs unless switch 211 is on where callers say so).
    void ComputeNetAmount();
    // The panel's gross amount of the line.
    void computeGrossAmount();
    // Whether any grid row holds an item code.
    bool TheresEntry();
    // The first grid row whose line lacks what its item needs (with the check's message); 0.
    int DetailsOK();
    void grdDetails_DblClick();
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdDeletePO_Click();
    void cmdConfirm_Click();

public:
    // Set by a Search button: the next code check looks up with an empty search text and
    // clears it.
    bool SearchClicked = false;
    // Resolves the code in the panel against the order lines (or the receipt being corrected),
    // or without an order, and fills the panel; Cancel is set when no item was taken.
    void ProdCodeValidate(bool &Cancel);
    // The code button: an order line or a corrected receipt's line picked for the panel; without
    // an order, the typed code checked (the item lookup when the box is empty).
    void cmdCode_Click();
    // Update List: the panel's line, checked, into the grid's current row.
    void cmdOK_Click();
    bool checkIfDrug(const QString &ItemID);
    // Whether another row than the current one holds the text in the column (trimmed).
    bool LookForString(const QString &SearchText, int Col);
    // The line's price status and all-locations flag (lblUpdateAllLocations); the new prices
    // when they are worked out.
    void SetAllLocations(QString &STATUS, double &PRICEIN, double &PRICEOUT, const QString &CLASS);
    void LoadProductInfo();
    void ShowUnitOfMeasure();
    // The ordered, posted and pending labels of the code in the panel.
    void GetPOQuantities();
    void CheckTranscode(const QString &strItemID, const QString &LocationID);
    void CheckKitConvert(const QString &strItemID);
    void txtUnitCost_Validate(bool &Cancel);
    void txtNewPacking_Validate(bool &Cancel);
    void txtDiscount_Validate(bool &Cancel);
    void txtAddDiscount_Validate(bool &Cancel);
    void txtVAT_Validate(bool &Cancel);
    void txtDeal1_Validate(bool &Cancel);
    void txtDeal2_Validate(bool &Cancel);
    void txtWithdraw_Validate(bool &Cancel);
    void txtExpiration_KeyDown(int KeyCode);
    void grdDetails_Click();
    void grdDetails_EnterCell();
    void grdDetails_GotFocus();
    void grdDetails_LostFocus();
    void grdDetails_KeyPress(int &KeyAscii);

private:
    // Sets a box's text from code and runs its change handling when the text changes, as the
    // user's typing would.
    void setBoxText(QLineEdit *box, const QString &text);
    // The same, keeping the number beside the text (BoxValue).
    void setBoxNumber(QLineEdit *box, double value, const QString &text);
    void boxChanged(QLineEdit *box);
    // The grid rows other than `except`, not deleted, that take the order line of the sequence
    // number, or (without one) the item on the order: one order line's lines share what it
    // still owes after the report.
    QList<int> rowsOfOrderLine(qint64 sequence, const QString &code, const QString &po,
                               int except) const;
    QList<int> rowsOfOrderLine(int row) const;
    // Whether a line's back order follows its quantity (not typed, no correction, switch 227
    // off).
    bool backOrderFollowsQuantity();
    // The end of a number box's check: its message, the box's new text, whether the focus stays
    // (Cancel) and the line's costing again when the figure changed.
    void applyFieldCheck(QLineEdit *box, const FieldCheck &check, bool &Cancel);
    // Order-line matching; false when the correction check stopped the entry.
    bool matchOrderLine(bool &Cancel);
    void codeWithoutOrder(bool &Cancel);
    void takeRequisitionLines();
    void fillFromOrderLine(const Recordset &line, class clsItem &item, bool fallbackUsed);
    void pickOrderLine(bool addMode);
    void pickReceiptLine();
    // A purchase type that needs no order, none taken in, no correction: lines come without an
    // order line to match or to count against.
    bool receivedWithoutOrder() const;
    // Moves the grid's current cell from code without its cell events.
    void moveGridTo(int row, int col);
    void paintRow(int row, qint64 color);
    bool m_settingText = false;
    int m_gridByCode = 0;
    // ---- end of line entry ----
};
