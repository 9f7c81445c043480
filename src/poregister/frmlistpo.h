#pragma once

#include <QDialog>

class FlexGrid;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// "Purchase Order List": receiving picks one purchase order of a supplier at a location (order
// mode, PONumber empty) or one line of a known order (line mode). The caller sets the inputs,
// shows the dialog modally and reads the outputs; a dialog closed without selecting hands back
// an empty InvoiceNumber and ItemID and a RecordNumber of 0, and AllItems as the caller set it.
class frmListPO : public QDialog
{
    Q_OBJECT
    // In.
    Q_PROPERTY(double RRRecordNumber MEMBER RRRecordNumber)
    Q_PROPERTY(QString SearchString MEMBER SearchString)
    Q_PROPERTY(QString LocationID MEMBER LocationID)
    Q_PROPERTY(QString SupplierID MEMBER SupplierID)
    Q_PROPERTY(QString PONumber MEMBER PONumber)
    Q_PROPERTY(bool EP MEMBER EP)
    // In and out: the "Include all items?" box when the user clicked it.
    Q_PROPERTY(bool AllItems MEMBER AllItems)
    // Out.
    Q_PROPERTY(QString RIVNumber MEMBER RIVNumber)
    Q_PROPERTY(QString InvoiceNumber MEMBER InvoiceNumber)
    Q_PROPERTY(double RecordNumber MEMBER RecordNumber)
    Q_PROPERTY(QString ItemID MEMBER ItemID)
    Q_PROPERTY(double Packing MEMBER Packing)
    Q_PROPERTY(double SequenceNumber MEMBER SequenceNumber)
public:
    explicit frmListPO(QWidget *parent = nullptr);

    double RRRecordNumber = 0;
    QString RIVNumber;
    QString SearchString;
    QString LocationID;
    QString SupplierID;
    QString InvoiceNumber;
    double RecordNumber = 0;
    QString PONumber;
    bool AllItems = false;
    QString ItemID;
    double Packing = 0;
    double SequenceNumber = 0;
    bool EP = false;

    QLabel *Label1;
    QLineEdit *txtSearch;
    QGroupBox *fraPO;
    FlexGrid *flexMSHList;
    QGroupBox *fraDetails;
    QTreeWidget *flexMSHDetails;
    QFrame *FrameProcessing;
    QLabel *lblProcessing;
    QPushButton *cmdRefresh;
    QCheckBox *chkAll;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void Form_Load();
    void loadList();
    void LoadList_Search();
    void loadDetails(double recordNumber);
    void ClearGrid();
    void cmdOK_Click();
    void txtSearch_KeyDown();
    // Close, Escape and the close box: nothing is handed back.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void showList(const class Recordset &rs);
    double currentRecordNumber() const;
    bool m_callerAllItems = false;
};
