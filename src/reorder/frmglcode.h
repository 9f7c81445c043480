#pragma once

#include <QDialog>

#include <array>

class FlexGrid;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// The for-order list of one location: the items the reorder figures propose, under one folder
// per general-ledger code, ticked and handed to the requisition through GenericItems. One class
// for both variants: frmGLCode (client XUBW) and frmGLCode_Ver2.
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

    QLineEdit *cboLocation;
    QLineEdit *txtSupplierCode;
    QLabel *lblSupplierName;
    QPushButton *cmdSearch2;
    std::array<QRadioButton *, 2> optAllSupplier;
    QLineEdit *txtSearch;
    QPushButton *cmdSearch;
    FlexGrid *flexMSH;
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

    // Empties the grid to its header and one data row, in the client's layout, redraw off.
    void ClearGrid();
    // Reads the location's list and writes it; a failure is reported and leaves the window
    // usable (redraw on, normal pointer, progress hidden). False on failure.
    bool loadList();
    // Folder totals of the For Order column; a folder whose items order nothing stays disabled.
    void FillFolderForOrder();
    // Opens (true) or closes every folder.
    void OpenAllFolders(bool open);
    // Ticks or unticks a row; a folder row carries its items with it.
    void toggleTick(int row);
    // Hands the ticked item rows, in list order, to GenericItems and closes.
    void cmdOrder_Click();
    void cmdGenerate_Click();
    void cmdFolder_Click();
    // Moves to the first item row whose code starts with the search text, else whose name
    // contains it, opening its folder.
    void cmdSearch_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateOrderButton();

    bool m_xubw;
    bool m_firstActivate = true;
    bool m_foldersOpen = false;
    QString m_supplierId;
    QString m_supplier;
};

// Appends one requisition line per ticked item row of a for-order grid to `items`, top to
// bottom, with the item's last delivery, unit and list cost (empty when the item has none).
class colGeneric;
class Connection;
void handOverTickedRows(const FlexGrid &grid, Connection &conn, colGeneric &items);
