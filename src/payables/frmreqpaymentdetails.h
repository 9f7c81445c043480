#pragma once

#include <QDialog>

#include <array>

class DateBox;
class GridEntry;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The request for payment: payee, taxpayer number, amount due and dates, the invoice lines
// picked from the supplier's received invoices, special instructions, four signatories and the
// RFP number. The caller sets RecordNumber (0 for a new request) and gSupplierID, for a new
// request also gSupplierName and gFlexRow, and shows the window modally. A posted request opens
// read-only.
class frmReqPaymentDetails : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(double RecordNumber MEMBER RecordNumber)
    Q_PROPERTY(QString gSupplierID MEMBER gSupplierID)
    Q_PROPERTY(QString gSupplierName MEMBER gSupplierName)
    Q_PROPERTY(QString gFlexRow READ gFlexRow WRITE setgFlexRow)
public:
    explicit frmReqPaymentDetails(QWidget *parent = nullptr);

    double RecordNumber = 0;
    // The request's version as loaded or last saved here.
    qint64 m_loadedVersion = 0;
    QString gSupplierID;
    QString gSupplierName;
    // The next free line row of the grid, as text.
    QString gFlexRow() const;
    void setgFlexRow(const QString &row);
    int flexRow() const { return m_flexRow; }

    QLineEdit *txtRecordNumber;
    QPlainTextEdit *txtPayee;
    QLineEdit *txtTinNum;
    QLineEdit *txtAmountDue;
    DateBox *dtPrepared;
    DateBox *dtDueDate;
    GridEntry *grdList;
    QPushButton *cmdInvoice;
    QPushButton *cmdDelete;
    QLineEdit *txtTotal;
    QPlainTextEdit *txtSpecial;
    // Signatories in the order requested, recommended, approved, received.
    QLineEdit *txtReqByID, *txtRecomByID, *txtApprovedByID, *txtReceivedByID;
    QPushButton *cmdReq, *cmdRecommend, *cmdApproved, *cmdReceived;
    QLineEdit *txtReqBy, *txtRecomBy, *txtApproveBy, *txtReceivedBy;
    QLineEdit *txtRFP;
    QPushButton *cmdProcess;
    QPushButton *cmdClose;

    // Whether the stored request is posted (the window then changes nothing).
    bool isPosted() const { return m_posted; }

    // Throws on a database failure.
    void Form_Load();
    void initializeGrid();
    // The number a new request would get now (the save takes it again inside its transaction).
    double GetLastRecordNumber();
    void Load_HeaderAndDetails(double recordNumber);
    // True when a line holds exactly `text` (case counts) in its key column.
    bool CheckFlexGrid(const QString &text) const;
    // Writes a picked invoice into row gFlexRow (growing the grid past its last row), advances
    // gFlexRow and recomputes the totals.
    void addLine(const QStringList &cells);
    void ComputeAmount();
    void RecomputeAmount(bool removed);
    // Runs the signatory look-up of the ID box (0 requested ... 3 received): a known ID fills
    // the name, an unknown one opens the employee picker.
    void lookupSignatory(int index);
    void cmdInvoice_Click();
    void cmdDelete_Click();
    // Saves header and lines in one transaction; false after a reported failure or refusal.
    bool SaveRequest();
    void cmdProcess_Click();
    void cmdClose_Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::array<QLineEdit *, 4> idBoxes() const;
    std::array<QLineEdit *, 4> nameBoxes() const;
    void setReadOnly();

    int m_flexRow = 1;
    int m_keyCol = 1;
    bool m_loaded = false;
    bool m_posted = false;
};
