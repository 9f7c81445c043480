#pragma once

#include <QDialog>

#include <array>

class DataCombo;
class QCheckBox;
class QPushButton;
class QRadioButton;

// The price list of one location: its active items' prices copied into this workstation's rows
// of the price-list work table, printed by classification, by product name or as a checklist.
class frmPriceList : public QDialog
{
    Q_OBJECT
public:
    explicit frmPriceList(QWidget *parent = nullptr);

    DataCombo *cboLocation;
    // 0 Classification, 1 Product Name.
    std::array<QRadioButton *, 2> optSorting;
    QCheckBox *chkPrint;
    // 0 OK, 1 Cancel.
    std::array<QPushButton *, 2> cmdOptions;

    // Fills this workstation's price list for the location; false, after saying why, when the
    // fill failed.
    bool PriceList(const QString &locationId);

    void Form_Load();
    void cboLocation_Change();
    void chkPrint_Click();
    void cmdOptions_Click(int Index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_loaded = false;
};
