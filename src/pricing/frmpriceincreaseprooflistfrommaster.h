#pragma once

#include <QDialog>

#include <array>

class QDateEdit;
class QLineEdit;
class QPushButton;

// The proof list of the price changes saved from the item master, for one item (or every item)
// and a period.
class frmPriceIncreaseProoflistFromMaster : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(int ReportType MEMBER ReportType)
public:
    explicit frmPriceIncreaseProoflistFromMaster(QWidget *parent = nullptr);

    // Set by the main window; not read.
    int ReportType = 0;

    QLineEdit *txtItemCode;
    QPushButton *cmdSearch;
    QLineEdit *txtItemName;
    std::array<QDateEdit *, 2> dtpPeriod;
    // 0 Print, 1 Cancel.
    std::array<QPushButton *, 2> cmdOptions;

    void Form_Load();
    // An empty code passes; otherwise the item lookup finds the item: false when none is chosen.
    bool ValidateItem();
    void cmdOptions_Click(int Index);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_loaded = false;
    bool m_checking = false;
};
