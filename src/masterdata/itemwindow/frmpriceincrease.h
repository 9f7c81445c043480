#pragma once

#include <QDialog>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Price Increase Verification": shows an item's old and new costs, mark-ups, packing and selling
// prices and asks whether its locations follow. The caller fills the boxes before showing it and
// reads OptionSave afterwards; the dialog computes and writes nothing.
class frmPriceIncrease : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString DrugCode MEMBER DrugCode)
public:
    explicit frmPriceIncrease(QWidget *parent = nullptr);

    // 1 "Update Locations", 2 "Don't Update Locations", 3 "Cancel" (also any other close).
    int OptionSave = 3;
    QString DrugCode;

    QGroupBox *frameDefault;
    QGroupBox *frameSocialize;
    // 0 old cost, 1 old I.P., 2 old O.P. mark-up, 3 new cost, 4 new I.P., 5 new O.P. mark-up,
    // 6 old I.P., 7 old O.P., 8 new I.P., 9 new O.P. price, 10 old, 11 new packing.
    std::array<QLineEdit *, 12> txtPrice{};
    // The labels of txtPrice(0) and txtPrice(3) are relabelled for average costs.
    std::array<QLabel *, 14> Label2{};
    QLineEdit *txtOldListCost;
    QLineEdit *txtNewListCost;
    QGroupBox *frmVA;
    QLineEdit *txtOldVAMarkUpIn, *txtOldVAMarkUpOut, *txtOldVAMarkUpInPrice,
        *txtOldVAMarkUpOutPrice, *txtNewVAMarkUpIn, *txtNewVAMarkUpOut, *txtNewVAMarkUpInPrice,
        *txtNewVAMarkUpOutPrice;
    QGroupBox *frmHMO;
    QLineEdit *txtOldHMOMarkUpIn, *txtOldHMOMarkUpOut, *txtOldHMOMarkUpInPrice,
        *txtOldHMOMarkUpOutPrice, *txtNewHMOMarkUpIn, *txtNewHMOMarkUpOut, *txtNewHMOMarkUpInPrice,
        *txtNewHMOMarkUpOutPrice;
    QGroupBox *frmLegend;
    QLabel *Label3;
    QPushButton *cmdUpdateAllLocation;
    QPushButton *cmdSave;
    QPushButton *cmdCancel;

    void cmdUpdateAllLocation_Click();
    void cmdSave_Click();
    void cmdCancel_Click();

private:
    void Form_Load();
};
