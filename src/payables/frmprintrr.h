#pragma once

#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;

// A small picker of a supplier and an invoice (or return document) number. No window opens it
// and its OK prints nothing; receiving documents are printed by frmPrintInvoice.
class frmPrintRR : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString SummaryCode READ SummaryCode WRITE setSummaryCode)
public:
    explicit frmPrintRR(QWidget *parent = nullptr);

    void setSummaryCode(const QString &code);
    QString SummaryCode() const { return m_summaryCode; }

    QLineEdit *txtSupplierCode;
    QPushButton *cmdSearch;
    QLineEdit *txtSupplierName;
    QLineEdit *txtDocNum;
    // 0 OK, 1 Cancel.
    std::array<QPushButton *, 2> cmdOptions;

    bool SearchClicked = false;

    bool txtSupplierCode_Validate();
    bool txtDocNum_Validate();
    void cmdSearch_Click();
    void cmdOptions_Click(int Index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_summaryCode;
};
