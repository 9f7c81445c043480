#pragma once

#include <QDialog>

class FlexGrid;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "List of PO": receiving ticks lines of one purchase order of a supplier at a location and
// takes them with Select P.O., which fills ForPOItems() (forpo.h) with the ticked lines in grid
// order and sets TheresEntry. The caller sets the inputs, shows the window modally and reads
// the outputs; each opening resets them, so a window closed without Select P.O. hands back
// nothing (TheresEntry false, InvoiceNumber empty, RecordNumber 0) and leaves ForPOItems alone.
class frmListMultiPO : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString SearchString MEMBER SearchString)
    Q_PROPERTY(QString LocationID MEMBER LocationID)
    Q_PROPERTY(QString SupplierID MEMBER SupplierID)
    Q_PROPERTY(QString InvoiceNumber MEMBER InvoiceNumber)
    Q_PROPERTY(double RecordNumber MEMBER RecordNumber)
    Q_PROPERTY(QString PONumber MEMBER PONumber)
    Q_PROPERTY(bool AllItems MEMBER AllItems)
    Q_PROPERTY(bool EP MEMBER EP)
    Q_PROPERTY(bool TheresEntry MEMBER TheresEntry)
public:
    explicit frmListMultiPO(QWidget *parent = nullptr);

    QString SearchString;
    QString LocationID;
    QString SupplierID;
    QString InvoiceNumber;
    double RecordNumber = 0;
    QString PONumber;
    bool AllItems = false;
    QString ItemID;
    bool EP = false;
    bool TheresEntry = false;

    QLabel *Label1;
    QLineEdit *txtSearch;
    QGroupBox *fraPO;
    FlexGrid *flexMSHList;
    QGroupBox *fraDetails;
    FlexGrid *flexMSHDetails;
    QFrame *FrameProcessing;
    QLabel *lblProcessing;
    QPushButton *cmdRefresh;
    QCheckBox *chkCheckAll;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    // Line grid columns.
    enum : int {
        ColTick = 0,
        ColName = 1,
        ColQty = 2,
        ColAmount = 3,
        ColCode = 4,
        ColPacking = 5,
        ColSequence = 6,
        ColDeal1 = 7,
        ColDeal2 = 8,
        ColDiscount = 9,
        ColAddDiscount = 10,
        ColVat = 11,
        ColMark = 12,
        ColLoaded = 15,
        ColNetCost = 16
    };

    void Form_Load();
    void LoadPOList();
    void SearchPOList();
    void LoadPODetails(double recordNumber);
    void ClearPOList();
    void ClearPODetails();
    void cmdOK_Click();
    void chkCheckAll_Click();
    // Ticks or unticks the current line (column 0 current).
    void flexMSHDetails_DblClick();
    void txtSearch_KeyDown();
    bool isTicked(int row) const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showList(const class Recordset &rs);
    void tick(int row, bool on);
    double currentRecordNumber() const;
};
