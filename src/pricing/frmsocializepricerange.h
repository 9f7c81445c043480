#pragma once

#include <QDialog>

class ctlGrid;
class FlexGrid;
class QAction;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The two mark-up rates of every room class within a cost price range of one price-table kind
// (2 central supply, any other pharmacy): a list of the ranges and the rates of the chosen one.
// A save may recompute the room-class prices of the kind's locations.
class frmSocializePriceRange : public QDialog
{
    Q_OBJECT
public:
    explicit frmSocializePriceRange(QWidget *parent = nullptr);

    // Shows the window modally for the kind; returns when it closes.
    Q_INVOKABLE void ShowDialog(int paramItemType);

    // Set before the window loads; fixed while it is open.
    int PriceTableKind = 1;
    // The shown range's version as loaded or last saved here.
    qint64 m_loadedVersion = 0;

    QAction *mnuBuildPriceRanges;
    QTabWidget *tabPrice;
    FlexGrid *grdListing;
    QLineEdit *txtPriceID;
    QLineEdit *txtMin;
    QLineEdit *txtMax;
    ctlGrid *grdRoomRates;
    QPushButton *cmdSave;
    QPushButton *cmdCancel;

    void Form_Load();
    void loadRange();
    // Runs on every change of tab with the tab that was left.
    void tabPrice_Click(int previousTab);
    void grdListing_DblClick();
    void InitGrdRoomRates();
    void LoadRates(qint64 priceId);
    void cmdSave_Click();
    void cmdCancel_Click();
    void mnuBuildPriceRanges_Click();

private:
    QString kindName() const;
    void showList();
    int m_tab = 0;
};
