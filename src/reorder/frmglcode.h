#pragma once

#include <QDialog>
#include <QPixmap>

#include <array>

class DataCombo;
class FlexGrid;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// The for-order list of one location: the items the reorder figures propose, under one folder
// per general-ledger code, ticked and handed to the requisition through GenericItems. One class
// for both variants: frmGLCode (client XUBW) and frmGLCode_Ver2. The window object lives for the
// run; every show loads it afresh (Form_Load), and its first activation loads the list.
class frmGLCode : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString LocationID MEMBER LocationID)
    Q_PROPERTY(QString Location MEMBER Location)
    Q_PROPERTY(double RecordNumber MEMBER RecordNumber)
    Q_PROPERTY(QString SupplierID READ SupplierID)
    Q_PROPERTY(QString Supplier READ Supplier)
public:
    explicit frmGLCode(bool xubwVariant, QWidget *parent = nullptr);

    QString LocationID;
    QString Location;
    double RecordNumber = 0;
    bool blnRecompute = false;
    bool blnSupplierLookup = false;

    DataCombo *cboLocation;
    QLineEdit *txtSupplierCode;
    QLabel *lblSupplierName;
    QPushButton *cmdSearch2;
    std::array<QRadioButton *, 2> optAllSupplier;
    QLineEdit *txtSearch;
    QPushButton *cmdSearch;
    FlexGrid *flexMSH;
    FlexGrid *flexSubList;
    QPushButton *cmdCom;
    QFrame *frmLabel;
    QProgressBar *pb;
    QLabel *lblLabel;
    QPushButton *cmdGenerate;
    QPushButton *cmdFolder;
    QPushButton *cmdRecompute;
    QPushButton *cmdOrder;
    QPushButton *cmdClose;
    QPushButton *cmdChange = nullptr;

    QString SupplierID() const { return m_supplierId; }
    QString Supplier() const { return m_supplier; }
    bool isXubwVariant() const { return m_xubw; }

    // Picture n (1 to 9) of the grid's image list: 1 and 2 closed and open folder, 3 and 4 the
    // box of a folder or stand-alone row, 5 a stand-alone item, 7 and 8 the box of an item in a
    // folder, 9 a disabled box.
    static QPixmap il1(int index);

    // The load of every show: controls back to their load state, the location from Location
    // and LocationID, GenericItems emptied. Throws on a database failure.
    void Form_Load();
    // Empties the grid to its header and one data row, in the client's layout, redraw off.
    void ClearGrid();
    // Reads the location's list and writes it; a failure is reported and leaves the window
    // usable (redraw on, normal pointer, progress hidden). False on failure.
    bool loadList();

    // Folder tree, ticks and colours.
    void TagCheck(bool blnChecked, int paramRow, int paramCol, int intOption, bool blnGeneric);
    void TagFolderPicture(bool blnOpen, int paramRow, int paramCol);
    void FolderCloseOpen(int paramRow, bool blnAlwaysOpen);
    void ForceFolderCloseOpen(int paramRow, bool blnOpen, bool blnRefresh);
    void OpenAllFolders(bool blnOpen);
    void ItemCheck(int intRow, int intOption);
    void DisableGeneric(int paramRow, bool blnDisable);
    bool TheresChecked() const;
    // Paints the shown cells of the row from column 2 on; the previous colours come back.
    void ColorRow(int intRow, qint64 backColor, qint64 foreColor, qint64 *retBackColor = nullptr,
                  qint64 *retForeColor = nullptr);
    double FolderForOrder(int intRow) const;
    void FillFolderForOrder();
    void PositionButton(int row);
    int ParentRow(int row) const;

    // Commands and events.
    void cmdGenerate_Click();
    void cmdFolder_Click();
    void cmdRecompute_Click();
    void cmdChange_Click();
    void cmdClose_Click();
    void cmdOrder_Click();
    void cmdCom_Click();
    void cmdSearch_Click();
    void cmdSearch2_Click();
    void optAllSupplier_Click(int index);
    void cboLocation_Change();
    // False cancels: the focus stays in the combo.
    bool cboLocation_Validate();
    // False cancels: the focus stays in the box.
    bool txtSupplierCode_Validate();
    void flexMSH_Click();
    void flexMSH_KeyDown(int &KeyCode, int Shift);
    void flexMSH_EnterCell();
    void flexSubList_Click();
    void txtSearch_Change();
    void InitializeSubList();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Search();
    void checkCurrentRow();
    QString source(const char *procedure) const;

    bool m_xubw;
    bool m_firstActivate = true;
    QString m_supplierId;
    QString m_supplier;
};

// Appends one requisition line per ticked row of a for-order grid to `items`, top to bottom,
// with the item's last delivery, unit and list cost (empty when the item has none).
class colGeneric;
class Connection;
void handOverTickedRows(const FlexGrid &grid, Connection &conn, colGeneric &items);
