#pragma once

#include <QDate>
#include <QWidget>

class DataCombo;
class FlexGrid;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The stock card window: one item's movements at one location for a period, as the listing
// procedures return them with the balance each movement stored, beside the item's current
// figures there. From it the user prints the card, opens the summary by kind and has the
// item's balances rebuilt. A child window of the main window; nothing is handed in.
class frmStockCard : public QWidget
{
    Q_OBJECT
public:
    explicit frmStockCard(QWidget *parent = nullptr);

    // The most rows a listing holds in the grid: the latest of a descending listing, the
    // earliest of an ascending one. The print shows the whole period.
    static constexpr int kGridRows = 5000;

    QGroupBox *fraStockCard;
    QLineEdit *txtProdCode;
    QLineEdit *txtProdName;
    DataCombo *cboLocation;
    QDateEdit *dtpStartDate;
    QDateEdit *dtpEndDate;
    QLineEdit *txtOnhand;
    QLineEdit *txtAveCost;
    QLineEdit *txtListCost;
    QLineEdit *txtAveCons;
    QLineEdit *txtLastInvCount;
    QLineEdit *txtUOM;
    QLabel *lblADS;
    QLineEdit *txtADS;
    QLabel *lblMinStock;
    QLineEdit *txtMinStockLevel;
    QLabel *lblSap;
    QLineEdit *txtSapWarehouse;
    QGroupBox *frameBlockedQty;
    QLineEdit *txtDamaged;
    QLineEdit *txtExpired;
    QLineEdit *txtReserved;
    QGroupBox *fraOrder;
    QRadioButton *optASC;
    QRadioButton *optDESC;
    QCheckBox *chkbyRR;
    QCheckBox *chkTabular;
    QPushButton *cmdOK;
    QPushButton *cmdPrint;
    QPushButton *cmdSummary;
    QPushButton *cmdCompute_Bal;
    QPushButton *cmdRecompute;
    QPushButton *cmdClose;
    FlexGrid *grdStock;
    QGroupBox *fraLegend;

    // Fills the locations, sets the period to the login date and lays the window out for the
    // hospital. Throws on a database failure.
    void Form_Load();
    // Refills the header from the item typed, without listing again.
    void Form_Activate();

    void cboLocation_Change();
    // The location must be one the user may use; Cancel keeps the focus in the list. A code not
    // yet found is looked up at the location chosen.
    void cboLocation_Validate(bool &Cancel);
    void txtProdCode_Change();
    // Looks the item up at the location and fills the header; Cancel keeps the focus in the box
    // when no item was found (the location list may still take it). Without a location the
    // lookup waits for one.
    void txtProdCode_Validate(bool &Cancel);
    void dtpPeriod_Change();

    // Lists the item's movements at the location for the period.
    void cmdOk_Click();
    void cmdPrint_Click();
    void cmdSummary_Click();
    // Rebuilds the balances of the period through sp_Recompute_StockOnHand, refused when the
    // listed rows hold a count adjustment.
    void cmdCompute_Bal_Click();
    // Rebuilds the balances from the start date through sp_Inv_UpdateBalance (one client's
    // sp_Inv_ComputeStockCardBalance).
    void cmdRecompute_Click();
    void cmdClose_Click();

    // Sets the adjustment flag when column 1 of a listed row holds "AD" (a listing cut at
    // kGridRows also asks the database for the rest of its period).
    void Check_ADTrans(int rows);
    bool adjustmentFound() const { return m_adjustment; }

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    enum class Fill { Lookup, Activation, Listing };
    // Looks the item up and fills the header as the lookup, the activation or the listing
    // does; false when no item was found.
    bool lookUpItem(const QString &searchText, Fill fill);
    void setComputeAvailability();
    bool fieldLeft(QWidget *old, QWidget *now);
    QString locationCode() const;

    bool m_loaded = false;
    bool m_adjustment = false;
    // A code typed but not found at a location yet.
    bool m_itemPending = false;
    // The period and location of the last listing, and whether the grid holds all of it.
    bool m_listingCut = false;
    QDate m_listedStart;
    QDate m_listedEnd;
    QString m_listedLocation;
    QString m_listedItem;
};
