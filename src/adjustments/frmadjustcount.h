#pragma once

#include "platform/forms/leavecheck.h"

#include <QHash>
#include <QWidget>

#include <array>
#include <functional>

namespace entrymoment
{
class ServerMomentBox;
}

class DataCombo;
class MaskedBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Adjust Physical Count": sets one item's stock at one location to the quantity counted on the
// shelf. The credit-memo window below is its twin and shares this class.
class frmAdjustCount : public QWidget
{
    Q_OBJECT
public:
    explicit frmAdjustCount(QWidget *parent = nullptr);

    DataCombo *cboLocation;
    QLabel *lblDocNum;
    QLineEdit *txtDocNum;
    QLabel *lblTransDate;
    QDateTimeEdit *txtTransDate;
    QLineEdit *txtProdCode;
    QLineEdit *txtProdName;
    QLineEdit *txtProdDesc;
    QLabel *lblOnHand;
    QLineEdit *txtOnHand;
    QLabel *lblManualCount;
    QLineEdit *txtManualCount;
    QLabel *lblLastZevororozCount;
    QLineEdit *txtLastZevororozCount;
    MaskedBox *txtExpiration;
    QLabel *lblRemarks;
    QPlainTextEdit *txtRemarks;
    QPushButton *cmdReason;
    QGroupBox *fraChild;
    QLineEdit *txtChildCode;
    QLineEdit *txtChildName;
    // 0 Save, 1 Exit, 2 Ignore, 3 Print Correction Report.
    std::array<QPushButton *, 4> cmdOption{};

    // Credit memo: the item master's average cost of the item last looked up.
    double RememberedAverageCost = 0;

    void Form_Load();
    void cmdOption_Click(int index);
    void cmdReason_Click();
    bool cboLocation_Validate();
    // The item lookup on leaving the product code; false keeps the focus there.
    bool txtProdCode_Validate();
    bool txtManualCount_Validate();
    void ClearEntries();
    // The transaction date is set and not after the workstation's date.
    bool TransDateValid() const;

protected:
    enum class Kind { Count, CreditMemo };
    frmAdjustCount(Kind kind, QWidget *parent);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isCreditMemo() const { return m_kind == Kind::CreditMemo; }
    QString source(const char *procedure) const;
    void SaveCount();
    void SaveCreditMemo();
    void PrintCorrection();
    QDate expiryDate() const;
    // The Computer Count: the balance the entry is taken against, that of the moment picked,
    // else the on hand the item was looked up with.
    void showComputerCount();

    Kind m_kind;
    double m_lookedUpOnHand = 0;
    entrymoment::ServerMomentBox *m_moment = nullptr;
    bool m_loaded = false;
    bool m_closing = false;
    FieldChecks m_leaveChecks;
};

// "Adjust Credit Memo": adds a returned quantity, documented by a credit memo, to one item's
// stock at one location.
class frmAdjustCreditMemo : public frmAdjustCount
{
    Q_OBJECT
public:
    explicit frmAdjustCreditMemo(QWidget *parent = nullptr)
        : frmAdjustCount(Kind::CreditMemo, parent)
    {
    }
};
