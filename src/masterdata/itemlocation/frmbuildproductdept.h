#pragma once

#include "masterdata/itemlocation/locationentrysave.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <array>
#include <functional>

class Connection;
class DataCombo;
class FlexGrid;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class clsCurrentUser;
struct LocationListFilter;

namespace ItemLocation
{
// A location's item list made ready for the grid: dates as month/day/year, and each row's
// colour (0: none) from its stock level and its status in the master. Any thread.
struct PreparedItemList {
    Recordset rows;
    QList<qint64> colours;
};
PreparedItemList prepareItemList(Recordset &rows);
// Reads the location's list (locationItemList's rows) straight into a prepared list.
PreparedItemList readItemList(Connection &conn, const LocationListFilter &filter);
// Shows a prepared list in the window's grid: its headings and widths, and the rows below their
// stock level or inactive in the master coloured. The current cell stays where it was.
void showItemList(FlexGrid &grid, const PreparedItemList &list);
// Both steps for locationItemList's rows, read from the current one on.
void showItemList(FlexGrid &grid, Recordset &rows);
} // namespace ItemLocation

// The location entry ("Update Product Table (Location)"): the items of one stock location with
// their levels, mark-ups and prices, and the entry of one item there. Putting a new item into
// the location, keeping its stock levels, flags, mark-ups, selling prices, VA and HMO prices,
// cabinet and the hospital's own values, and printing the location's master list. The window
// holds no SQL: it reads through clsItem, the item master and the subsystem's queries, and
// saves through saveLocationEntry.
class frmBuildProductDept : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(Connection *ActiveConnection READ ActiveConnection WRITE setActiveConnection)
public:
    explicit frmBuildProductDept(QWidget *parent = nullptr);
    ~frmBuildProductDept() override;

    Connection *ActiveConnection() const { return m_conn; }
    void setActiveConnection(Connection *conn) { m_conn = conn; }

    QLabel *lblLocation;
    DataCombo *cboLocation;
    QTabWidget *tabBuildFile;
    // Item list tab.
    QLabel *lblSearch;
    QLineEdit *txtSearch;
    QCheckBox *chkActive;
    QGroupBox *fraSorting;
    // 0 Code, 1 Description, 2 Supplier, 3 Class.
    std::array<QRadioButton *, 4> optSorting;
    FlexGrid *grdListing;
    // 0 "Inactive in Master File", 1 "Below Stock Level".
    std::array<QFrame *, 2> Shape1;
    std::array<QLabel *, 2> Label4;
    // 0 NEW, 1 EDIT, 2 REFRESH, 3 PRINT, 4 CLOSE.
    std::array<QPushButton *, 5> cmdOptions;
    // Item details tab.
    QGroupBox *fraEdit;
    QLineEdit *txtCode;
    QLineEdit *txtProductName;
    QLineEdit *txtProductDesc;
    QLineEdit *txtSupplierName;
    QLineEdit *txtManufacturer;
    QLineEdit *txtPacking;
    QLineEdit *txtUOMDesc;
    QLineEdit *txtListCost;
    QLineEdit *txtAverageCost;
    QLineEdit *txtProductClass;
    QLineEdit *txtOnHand;
    QLineEdit *txtGLCode;
    QGroupBox *fraPrices;
    QLineEdit *txtMarkupIn;
    QLineEdit *txtMarkupOut;
    QLineEdit *txtSellingPriceIn;
    QLineEdit *txtSellingPriceOut;
    QGroupBox *fraRoomRates;
    QPushButton *cmdShowPrices;
    QGroupBox *fraVA;
    QLineEdit *txtVAMarkUpIn;
    QLineEdit *txtVAMarkUpOut;
    QLineEdit *txtVAMarkUpInPrice;
    QLineEdit *txtVAMarkUpOutPrice;
    QLabel *Label15, *Label14, *Label12, *Label13;
    QGroupBox *fraHMO;
    QLineEdit *txtHMOMarkUpIn;
    QLineEdit *txtHMOMarkUpOut;
    QLineEdit *txtHMOMarkUpInPrice;
    QLineEdit *txtHMOMarkUpOutPrice;
    QGroupBox *fraHMOMarkup;
    QLineEdit *txtHMOMarkUp;
    QGroupBox *fraCompanyPrice;
    QLineEdit *txtCoPrice;
    QLabel *lblCoListCost;
    QLineEdit *txtLC;
    QCheckBox *chkVAT;
    QGroupBox *frameBlockedItems;
    QLineEdit *txtReserved;
    QLineEdit *txtDamaged;
    QLineEdit *txtExpired;
    QLabel *lblRemarks;
    QLineEdit *txtRemarks;
    QLabel *lblTransfer;
    QLineEdit *txtItemID;
    QLineEdit *txtItemName;
    QPushButton *cmdChild;
    QGroupBox *Frame1;
    QLineEdit *txtMotherCode;
    QLineEdit *txtMotherName;
    QLabel *Label5;
    DataCombo *cboCabinet;
    QLabel *Label9A;
    QLineEdit *txtCabLineID;
    QLineEdit *txtCabinetLineName;
    QPushButton *cmdSearch;
    QLineEdit *txtMinimumStockLevel;
    QLineEdit *txtMaximumStockLevel;
    QLineEdit *txtAverageConsumption;
    QLineEdit *txtPPMP;
    // 0 Active, 1 Inactive.
    std::array<QRadioButton *, 2> optStatus;
    QCheckBox *chkFloor;
    QGroupBox *fraFloor;
    QLineEdit *txtFloor;
    QCheckBox *chkCeiling;
    QGroupBox *fraCeiling;
    QLineEdit *txtCeiling;
    QCheckBox *chkADSStock;
    QGroupBox *fraADS;
    QLineEdit *txtAdsStock;
    QGroupBox *SystemSettings;
    QCheckBox *chkAddVATInpatientPrice;
    QCheckBox *chkAddVATOutpatientPrice;
    QCheckBox *chkConvenience;
    QPushButton *cmdSave;
    QPushButton *cmdCancel;

    // Window values other procedures read.
    QString strItemCode;
    bool blnHasRecords = false;
    bool blnValidLocation = false;
    double OriginalSellingPriceIn = 0;
    // The row's version as loaded (-1: a new entry); the save is refused once it has moved on.
    qint64 m_loadedVersion = -1;
    double OriginalSellingPriceOut = 0;
    bool IsMDRPDrug = false;
    QString ItemClassType;
    // The last key typed while the details are shown; 0 after every tab change.
    int pubKeyAscii = 0;

    void Form_Load();
    // The first list is read once the window's frame is on the screen.
    void readFirstList(int triesLeft);
    void LoadCabinet();
    void RefreshData();
    // Fills the entry with the item's row at the chosen location: true when it is there. A blank
    // code gives a blank entry. Not there: nothing changes (with showError the error box says
    // so). Errors reach the caller.
    bool LoadData(const QString &itemCode, bool showError);
    void PrintReport();
    void UpdateBottonStatus();

    void cboLocation_Change();
    void cmdOptions_Click(int index);
    void tabBuildFile_Click();
    void grdListing_RowColChange();
    void grdListing_Click();
    void txtSearch_Enter();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdSearch_Click();
    void cmdChild_Click();
    void cmdShowPrices_Click();
    void txtMotherCode_Enter();
    void chkFloor_Click();
    void chkCeiling_Click();
    void chkADSStock_Click();
    void chkVAT_Click();
    void txtMarkup_Change(QLineEdit *box);

    // Leaving checks: Cancel keeps the focus in the box.
    void txtCode_Validate(bool &Cancel);
    void txtItemID_Validate(bool &Cancel);
    void txtMinimumStockLevel_Validate(bool &Cancel);
    void txtAverageConsumption_Validate(bool &Cancel);
    void txtFloor_Validate(bool &Cancel);
    void txtCeiling_Validate(bool &Cancel);
    void txtPPMP_Validate(bool &Cancel);
    void txtMarkupIn_Validate(bool &Cancel);
    void txtMarkupOut_Validate(bool &Cancel);
    void txtVAMarkUpIn_Validate(bool &Cancel);
    void txtVAMarkUpOut_Validate(bool &Cancel);
    void txtHMOMarkUpIn_Validate(bool &Cancel);
    void txtHMOMarkUpOut_Validate(bool &Cancel);
    void txtSellingPriceIn_Validate(bool &Cancel);
    void txtSellingPriceOut_Validate(bool &Cancel);
    void txtCoPrice_Validate(bool &Cancel);
    void txtAverageCost_Validate(bool &Cancel);
    void txtLC_Validate(bool &Cancel);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Connection &conn() const;
    // The save writes the PPMP allocation: a government hospital that keeps no cabinets.
    bool ppmpKept() const;
    void buildList(QWidget *page);
    void buildDetails(QWidget *page);
    void blankEntry();
    void readVATSwitches();
    void fillFromMaster(const QString &itemCode);
    // Reads the location's list off the window, with progress and Cancel: false when cancelled.
    bool readListInBackground(const LocationListFilter &filter,
                              ItemLocation::PreparedItemList &list);
    void specialMarkupCheck(QLineEdit *box, QLineEdit *priceBox, const QString &message,
                            QLineEdit *next, bool &Cancel);
    void markupCheck(bool inPatient, bool &Cancel);
    void priceCheck(QLineEdit *box, const QString &message, const QString &pattern, bool &Cancel);
    bool validateField(QWidget *field);

    Connection *m_conn = nullptr;
    bool m_loaded = false;
    bool m_listRead = false;
    bool m_returning = false;
    bool m_fillingLocations = false;
    QString m_searchFor;
    // The VA mark-ups the row holds, kept apart while switch 123 shows MRP and MWP in their boxes.
    QString m_storedVAIn, m_storedVAOut;
    // The figures as loaded, beside the texts their boxes showed.
    QHash<ItemLocation::Figure, ItemLocation::LoadedFigure> m_loadedFigures;
    QHash<QWidget *, std::function<void(bool &)>> m_checks;
};
