#pragma once

#include "platform/db/connection.h"

#include <QDialog>
#include <QString>

#include <array>

class DataCombo;
class DateBox;
class FlexGrid;
class MaskedBox;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

// "Build File (Product File)": the item master. The list page finds items (search, status,
// G-Map, order) a page of rows at a time; the details page shows one item, new or stored, and
// saves it after its checks and, for an item at locations whose prices move, the user's
// confirmation. The window holds no SQL: it calls the item record and its subsystem's queries.
class frmBuildProduct : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(Connection *ActiveConnection READ activeConnection WRITE setActiveConnection)
    Q_PROPERTY(bool SupplierOnly READ SupplierOnly WRITE setSupplierOnly)
public:
    explicit frmBuildProduct(QWidget *parent = nullptr);
    ~frmBuildProduct() override;

    // The connection every statement of the window runs on; without one, the login's.
    Connection *activeConnection() const { return m_conn; }
    void setActiveConnection(Connection *conn) { m_conn = conn; }
    bool SupplierOnly() const { return m_supplierOnly; }
    void setSupplierOnly(bool on) { m_supplierOnly = on; }

    // How many list rows are read at a time; more are read as the user scrolls down.
    static constexpr int kPageRows = 500;

    // ---- Left of the tab strip
    QGroupBox *Frame2;
    // 0 NEW, 1 EDIT, 2 REFRESH, 3 PRINT, 4 CLOSE.
    std::array<QPushButton *, 5> cmdOptions{};
    QGroupBox *fraSorting;
    // 0 Code, 1 Desc.
    std::array<QRadioButton *, 2> optSorting{};
    QTabWidget *tabBuildFile;

    // ---- Tab 0, the list
    QLabel *Label1;
    QLineEdit *txtSearch;
    QCheckBox *chkSearchALL;
    QFrame *frameStatus;
    std::array<QRadioButton *, 2> optStat{};
    QCheckBox *chkShowGMAPItems;
    FlexGrid *grdListing;
    QCheckBox *chkActive;
    QCheckBox *chkDisplayMerovan;

    // ---- Tab 1, the details
    QFrame *frmDetails;
    QLineEdit *txtCode, *txtOldItemID, *txtGLCode, *txtProductName, *txtProductDesc, *txtBrandName,
        *txtSupplierCode, *txtSupplierName, *txtManufacturer, *txtManufacturerName, *txtPacking,
        *txtDownTime, *txtMarkupIn, *txtMarkupOut, *txtListCost, *txtAverageCost, *txtUOMCode,
        *txtUOMDesc, *txtGroupCode, *txtGroupDescription, *txtGenericName, *txtGenericClass,
        *txtDOHCode, *txtIndication, *txtRoute, *txtBarCode;
    // 0 supplier, 1 unit of measure, 2 manufacturer, 3 group type.
    std::array<QPushButton *, 4> cmdSearch{};
    DataCombo *cboClass, *cboCategory, *cboSubClass, *cboAntibioticClass, *cboAntimicrobialClass,
        *cboKitType, *cboPrescription, *cboRoute;
    QLabel *lblRoute, *lblAntimicrobial;
    QPushButton *cmdRandBarcode, *cmdPrintBar;
    QLineEdit *txtDosage, *txtSpecPrec, *txtAdvReac, *txtInteraction, *txtPreg, *txtPrePostAdv,
        *txtReconstitution, *txtStability, *txtStorage, *txtPreparation, *txtAdministration;
    // The labels the window shows or hides: 4, 5, 7, 8 mark-ups; 29, 30 preparation and
    // administration; the rest name their boxes.
    std::array<QLabel *, 44> Label2{};
    QGroupBox *Frame1;
    // 0 Essential, 1 Non-Critical, 2 Critical.
    std::array<QRadioButton *, 3> optTagging{};
    QGroupBox *Frame3;
    // 0 Active, 1 Inactive.
    std::array<QRadioButton *, 2> optStatus{};
    QPushButton *cmdSave, *cmdCancel;
    QGroupBox *Frame11;
    QCheckBox *chkLOT, *chkSD, *chkBP, *chkWithContract, *chkIncludeInMaster, *chkEndorse,
        *chkHighAlert, *chkRefrigerated, *chkSpecial, *chkGmap, *chkPharmaDsc, *chkVATExempt,
        *chkPNF, *chkVIP, *chkPWD, *chkExcludeInMarkup, *chkUnrestricted, *chkMotherCode;
    MaskedBox *txtDueDate;
    QGroupBox *Frame12;
    QLineEdit *txtMotherCode, *txtMotherName;
    QGroupBox *fraMedicare;
    QCheckBox *chkMedicare, *chkNonMedicare;
    // 0 RB, 1 PH, 2 NM, 3 OT.
    std::array<QRadioButton *, 4> optMT{};
    QGroupBox *fraOT;
    // 0 XR/LB, 1 Supplies, 2 Others.
    std::array<QRadioButton *, 3> optOT{};
    QGroupBox *Frame4;
    QCheckBox *chkMDRP;
    QLineEdit *txtMDRP;
    QGroupBox *frmHMO;
    QCheckBox *chkHMO;
    QLabel *lblHMOMarkUp;
    QGroupBox *frmMerovan;
    QCheckBox *chkMerovan;
    QLabel *lblMerovanMarkup;
    QGroupBox *frmHMOB;
    QCheckBox *chkHMOB;
    QLineEdit *txtHMOMarkUpIn, *txtHMOMarkUpOut;
    QGroupBox *frmVA;
    QCheckBox *chkVA;
    QLineEdit *txtVAMarkUpIn, *txtVAMarkUpOut;
    QGroupBox *frameHILOW;
    QLineEdit *txtLow, *txtHigh;
    QGroupBox *frmMWPAndMRP;
    QLineEdit *txtMWP, *txtMRP;
    QGroupBox *framePPMPCost;
    QLineEdit *txtPPMPCost;
    QGroupBox *Frame10;
    QPlainTextEdit *txtPharmaForm;
    QGroupBox *Frame5;
    QRadioButton *optPercent, *optAmount;
    QLineEdit *txtValue;
    DateBox *dtpExpiry;
    QLineEdit *txtFixedPrice, *txtFixedCharge, *txtFixedEmp, *txtQty;

    // ---- Operations
    void Form_Load();
    // Lists the items for the search text (used once), the filters and the order, and shows
    // the list page.
    void RefreshData();
    // Clears the details page and shows the item of that code; an empty code is a new item.
    void LoadData(const QString &code);
    void DisableControl(bool blnDisable);
    QString GetMedicareType() const;
    QString GetMedicareCategory() const;
    void SetAntimicrobialClass(int code);
    int GetAntimicrobialClassID() const;
    // Whether another item uses the barcode; whether another item is the same as the page's.
    bool checkBarCode(const QString &barcode);
    bool itemExists();

    // ---- Event procedures
    void cmdOptions_Click(int index);
    void cmdCancel_Click();
    void cmdSave_Click();
    void cmdSearch_Click(int index);
    void cmdPrintBar_Click();
    void cmdRandBarcode_Click();
    void chkSearchALL_Click();
    void tabBuildFile_Click(int previousTab);
    void grdListing_RowColChange();
    void grdListing_DblClick();
    void grdListing_KeyPress(int &KeyAscii);
    void txtSearch_KeyPress(int &KeyAscii);
    void Label1_Click();
    void chkHMOB_Click();
    void chkVA_Click();
    void chkHMO_Click();
    void chkMerovan_Click();
    void chkMotherCode_Click();
    void chkWithContract_Click();
    void chkMedicare_Click();
    void chkNonMedicare_Click();
    void optMT_Click(int index);
    void cboClass_Click();
    void txtMotherCode_Enter();
    void txtDOHCode_KeyPress();
    // The field checks: true accepts (the focus may leave), false keeps the focus.
    bool txtDownTime_Validate();
    bool txtMarkupIn_Validate();
    bool txtMarkupOut_Validate();
    bool txtListCost_Validate();
    bool txtPacking_Validate();
    bool txtValue_Validate();
    bool txtMDRP_Validate();
    bool dtpExpiry_Validate();
    bool txtSupplierCode_Validate();
    bool txtManufacturer_Validate();
    bool txtUOMCode_Validate();
    bool txtGroupCode_Validate();

    // Rows the list holds now (read so far) and whether more wait to be read.
    int listedRows() const;
    bool moreRows() const { return m_moreRows; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class ItemWindowLayout;
    Connection &conn() const;
    void buildLayout();
    void connectEvents();
    void LoadRights();
    void UpdateBottonStatus(int tab);
    void readNextPage();
    void formatGrid();
    void loadCodeLists();
    void clearDetails();
    void showItem(const QString &code);
    void SetMedicareType(const QString &type, const QString &category);
    void SetOT(const QString &category);
    void applyDohRule(const QString &classificationType);
    bool codeFieldCheck(int which);
    bool saveChecks(struct ItemSaveState &state);
    bool verifyPrices(struct ItemSaveState &state);
    void writeItem(struct ItemSaveState &state);
    void selectTab(int tab);
    // The check of the field the focus leaves: true lets the focus go on.
    bool fieldLeft(QWidget *old);

    Connection *m_conn = nullptr;
    bool m_supplierOnly = false;
    bool m_loaded = false;
    bool m_inTabChange = false;
    int m_currentTab = 0;

    QString strSearchText;
    QString strSelectedItemID;
    bool blnHasRecords = false;
    bool blnSearchClicked = false;

    // The list being read page by page: its search text and how many rows were read.
    QString m_pageSearch;
    int m_pageOffset = 0;
    bool m_moreRows = false;

    // The item as shown, for the save to compare with.
    double dblOldMarkupIn = 0, dblOldMarkupOut = 0, dblOldListCost = 0, dblOldAverageCost = 0,
           dblOldPacking = 1, dblOldMWP = 0, dblOldMRP = 0, dblOldVAMarkUpIn = 0,
           dblOldVAMarkUpOut = 0, dblOldHMOMarkUpIn = 0, dblOldHMOMarkUpOut = 0;

    bool m_searching = false;
};
