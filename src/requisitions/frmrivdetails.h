#pragma once

#include <QDialog>

#include <array>

class DataCombo;
class DateBox;
class GridEntry;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Program-wide: the list sets it before it opens a requisition for editing; the entry window
// clears it when it closes by Close, Save or Print / Save.
bool &RIVChanged();

// The purchase requisition entry window: one requisition created, edited or viewed, its header
// and its line grid, saved in one transaction. The list window sets the members, shows it
// modally and reloads when IsSaved comes back true.
class frmRIVDetails : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool blnEditable MEMBER blnEditable)
    Q_PROPERTY(QString RequestOrderLoc MEMBER RequestOrderLoc)
    Q_PROPERTY(bool IsSaved MEMBER IsSaved)
    Q_PROPERTY(bool LockLocation MEMBER LockLocation)
    Q_PROPERTY(int Options MEMBER Options)
    Q_PROPERTY(double RecordNumber MEMBER RecordNumber)
public:
    explicit frmRIVDetails(QWidget *parent = nullptr);

    bool blnEditable = true;
    QString RequestOrderLoc;
    bool IsSaved = false;
    bool LockLocation = false;
    // 1 new requisition, 2 existing one.
    int Options = 1;
    double RecordNumber = 0;

    QGroupBox *fraHeader;
    QLabel *lblRIVNumber;
    QLineEdit *txtRIV;
    DateBox *dpRIV;
    DataCombo *cboLocation;
    QLabel *lblReqLocation;
    DataCombo *cboReqLocation;
    QLineEdit *txtReq;
    QPushButton *cmdReq;
    QLabel *lblReq;
    QLineEdit *txtRemarks;
    QPushButton *cmdReason;
    QCheckBox *chkEP;
    QGroupBox *fraSupplier;
    QLineEdit *txtSupplierCode;
    QPushButton *cmdSearch;
    QLineEdit *txtSupplierName;
    QGroupBox *fraDueDate;
    DateBox *dtDueDate;
    QGroupBox *fraFigures;
    QGroupBox *fraApprove;
    // 0 "YES", 1 "NO".
    std::array<QRadioButton *, 2> optApprove;
    QLineEdit *txtStocksUsed;
    QLineEdit *txtInterval;
    QLineEdit *txtConsumption;
    QLineEdit *txtReOrder;
    QGroupBox *fraTerms;
    QLineEdit *txtTerms2;
    QGroupBox *fraItemList;
    GridEntry *geList;
    QPushButton *cmdAdd;
    QPushButton *cmdDelete;
    QPushButton *cmdAddGeneric;
    QPushButton *cmdAddRO;
    QPushButton *cmdTRACK;
    QLabel *lblTotal;
    QPushButton *cmdSave;
    QPushButton *cmdPrint;
    QPushButton *cmdVerify;
    QCheckBox *chkShort;
    QPushButton *cmdClose;
    QLabel *lblMessage;

    // Throws on a database failure.
    void Form_Load();
    void initializeGrid();
    void LoadToText();
    // Checks the lines, stores header and lines in one transaction and prints when the print
    // flag is set; false when a check stopped it (its message shown).
    bool SaveData();
    void cmdSave_Click();
    void cmdPrint_Click();
    void cmdVerify_Click();
    void cmdClose_Click();
    void cmdTRACK_Click();
    // Adds the request-order lines the user marks in the picker.
    void cmdAddRO_Click();
    // Adds one line per entry the user hands over from the location's for-order list.
    void cmdAddGeneric_Click();
    void cmdReq_Click();
    void cmdReason_Click();
    void cmdSearch_Click();
    // False when no supplier was chosen (the focus stays in the box).
    bool txtSupplierCode_Validate();
    bool cboLocation_Validate(DataCombo *box);
    void cmdAdd_Click();
    void cmdDelete_Click();
    void geList_CmdButtonClick();
    void geList_txtChange();
    void geList_txtKeyDown(int &KeyCode, int Shift);
    void geList_EnterCell();
    void geList_Click();

    // Grid procedures.
    int OKRow(int row) const;
    void ClearRow(int row);
    bool LookForString(const QString &text, int col) const;
    double TotalForColumn() const;
    double checkROQty(const QString &roNumber, const QString &itemCode) const;
    // The lines as the save reads them, rows 1 to Rows - 1.
    QList<QStringList> lines() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadExisting();
    // The for-order list of the client's variant: frmGLCode for XUBW, else frmGLCode_Ver2.
    QWidget *forOrderWindow() const;
    void ShowFormGLCode();
    void GetFormGLCode();
    void lockTakenCode();
    void itemPick();
    void finish();

    bool m_loaded = false;
    bool blnLoading = false;
    bool blnPrintAfterSave = false;
    bool SearchClicked = false;
    QString strApprovedBy;
    int NextColumn = 0;
    bool ColumnPending = false;
    bool ReturnFocusToGrid = false;
    bool AddLostFocus = false;
};
