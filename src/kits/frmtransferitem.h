#pragma once

#include <QDialog>
#include <QWidget>

#include <array>

class DataCombo;
class FlexGrid;
class QCheckBox;
class QDateTimeEdit;
namespace entrymoment
{
class ServerMomentBox;
}
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Item to Item Withdrawal": converts stock of a source item at a location into its main child
// item and, with switch 98, into the ticked items of its child list, the received quantities
// following the packings and the conversion type. One save is one transaction.
class frmTransferItem : public QWidget
{
    Q_OBJECT
public:
    explicit frmTransferItem(QWidget *parent = nullptr);

    DataCombo *cboLocation;
    QLineEdit *txtDocNum;
    QDateTimeEdit *txtTransDate;
    QLineEdit *txtProdCode;
    QLineEdit *txtProdName;
    QLineEdit *txtProdDesc;
    QLineEdit *txtOnHand;
    QLineEdit *txtPacking;
    QLineEdit *txtQuantity;
    QLineEdit *txtItemID;
    QLineEdit *txtItemName;
    QLineEdit *txtOnhand2;
    QLineEdit *txtPacking2;
    QLineEdit *txtReceive;
    QRadioButton *optPcs2Bulk;
    QRadioButton *optBulk2Pcs;
    QGroupBox *frameChild;
    QCheckBox *chkAllChild;
    FlexGrid *grdChildItems;
    QLineEdit *txtEntry;
    QPushButton *cmdOption0;
    QPushButton *cmdOption1;
    QPushButton *cmdOption2;
    // Set by a lookup button: the next validation of a code box searches with no text.
    bool SearchClicked = false;

    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool &Cancel);
    void txtProdCode_Validate(bool &Cancel);
    void txtItemID_Validate(bool &Cancel);
    void txtQuantity_Change();
    void txtPacking2_Change();
    void optConversion_Click();
    void grdChildItems_Click();
    void grdChildItems_DblClick();
    void chkAllChild_Click();
    // Enter in the grid's editor: checks the on hand, then takes the quantity.
    void txtEntry_Enter();
    void cmdOption0_Click();
    void cmdOption2_Click();
    void getNextDocNum();
    void loadOtherChildren();
    void setGrid();
    void recompute();
    // Converts in one transaction; false when refused (the reason shown) or failed.
    bool SaveStock(const QString &source, const QString &target, const QString &location,
                   const QString &docNum, const QString &transDate, double quantity,
                   double received, const QString &user);

    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the target takes for `quantity` of the source, by the conversion type chosen.
    double received(double quantity, double targetPacking) const;
    bool checkOnhand(double extra, int skipRow) const;
    void clearEntries();
    entrymoment::ServerMomentBox *m_moment = nullptr;
    bool m_loaded = false;
    QString m_proposed;
};

// The older conversion window, opened by nothing: one target, quantities typed as whole
// numbers, the document number as typed.
class frmItemtoItemWithdrawal : public QDialog
{
    Q_OBJECT
public:
    explicit frmItemtoItemWithdrawal(QWidget *parent = nullptr);

    DataCombo *cboLocation;
    QLineEdit *txtDocNum;
    QDateTimeEdit *txtTransDate;
    QLineEdit *txtProdCode;
    QLineEdit *txtProdName;
    QLineEdit *txtOnHand;
    QLineEdit *txtQuantity;
    QLineEdit *txtItemID;
    QLineEdit *txtItemName;
    QLineEdit *txtReceive;
    QPushButton *cmdSave;
    QPushButton *cmdExit;

    void Form_Load();
    void cmdSave_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_loaded = false;
    entrymoment::ServerMomentBox *m_moment = nullptr;
};
