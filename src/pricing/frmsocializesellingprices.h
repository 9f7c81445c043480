#pragma once

#include <QDialog>

class ctlGrid;
class FlexGrid;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// One item's room-class selling prices at one location: the regular prices, proposed by the
// room-class engine and overridable, and under switch 213 the HMO prices from each room class's
// HMO mark-up. Each save replaces the item's rows at the location and logs them, all at once.
class frmSocializeSellingPrices : public QDialog
{
    Q_OBJECT
public:
    explicit frmSocializeSellingPrices(QWidget *parent = nullptr);

    // Shows the window modally for the item at the location; returns when it closes.
    Q_INVOKABLE void ShowDialog(const QString &paramLocationID, const QString &paramItemID);

    QString LocationID;
    QString ItemID;

    QTabWidget *tabSocialize;
    QPlainTextEdit *txtInfo;
    QLineEdit *txtListCost;
    QLineEdit *txtAverageCost;
    ctlGrid *grdRates;
    QPushButton *cmdAuto;
    QPushButton *cmdSave;
    FlexGrid *grdHMORates;
    QLineEdit *txtEntry_2;
    QCheckBox *chkAllHMORates;
    QPushButton *cmdSave_HMO;
    QPushButton *cmdCancel;

    void Form_Load();
    void LoadItemPrices(bool recompute, bool pharmacy);
    void load_RegularRates(bool recompute, bool pharmacy);
    void load_HMORates();
    void InitGrdRates(bool byRange);
    void cmdAuto_Click();
    // The first row whose in-patient or out-patient price is not above 0 is named in a message;
    // false then. The HMO grid is checked alike.
    bool ValidateSellingPrices();
    bool ValidateHMOSellingPrices();
    void cmdSave_Click();
    void chkAllHMORates_Click();
    void grdHMORates_Click();
    // Enter in the HMO entry box: stores its text and moves to the next price cell.
    void txtEntry_2_Enter();
    void cmdSave_HMO_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeEntry();
    bool m_pharmacy = false;
    // The versions of the stored prices the grids were loaded from, which their saves claim.
    qint64 m_regularVersion = -1, m_hmoVersion = -1;
    QString m_locationName, m_itemName, m_itemDesc;
};
