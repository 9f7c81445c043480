#pragma once

#include <QDialog>

#include <array>

class DataCombo;
class FlexGrid;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// "Build File (Package Items)": the component items of the kit chosen in the list page's kit
// list, with their quantity per kit, status, list cost and for-retail flag. Components are
// added or updated, never deleted (they are set inactive).
class frmBuildKitItems : public QDialog
{
    Q_OBJECT
public:
    explicit frmBuildKitItems(QWidget *parent = nullptr);

    QTabWidget *tabBuildFile;
    // 0 NEW, 1 EDIT, 2 REFRESH, 3 PRINT, 4 CLOSE.
    std::array<QPushButton *, 5> cmdOptions;
    // Its Tag holds the chosen kit's code.
    DataCombo *cboKit;
    QCheckBox *chkActive;
    FlexGrid *grdListing;
    QGroupBox *fraEdit;
    QLineEdit *txtCode;
    QLineEdit *txtProductName;
    QLineEdit *txtProductDesc;
    QLineEdit *txtSupplierName;
    QLineEdit *txtUOMDesc;
    QLineEdit *txtPacking;
    QLineEdit *txtProductClass;
    QLineEdit *txtManufacturer;
    QLineEdit *txtListCost;
    QLineEdit *txtQuantity;
    // 0 Active, 1 Inactive.
    std::array<QRadioButton *, 2> optStatus;
    // 0 Yes, 1 No.
    std::array<QRadioButton *, 2> optConsumed;
    QPushButton *cmdSave;
    QPushButton *cmdCancel;

    void Form_Load();
    // Lists the chosen kit's components and brings the list page to the front.
    void LoadList();
    void cboKit_Change();
    void cmdOptions_Click(int index);
    void tabBuildFile_Click();
    // Takes the typed code (a barcode becomes its item's code) and finds the item; false keeps
    // the focus in the code box.
    bool txtCode_Validate();
    void cmdSave_Click();
    void grdListing_Click();

    const QString &chosenCode() const { return m_code; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setPage(bool editPage);
    // Fills the edit page from the component `code` of the chosen kit; false when it is none.
    bool showComponent(const QString &code);
    void setCodeEditable(bool editable);
    bool m_loaded = false;
    bool m_hasRecords = false;
    bool m_validating = false;
    QString m_code;
    // The shown component's version as loaded; -1 for an item the kit did not hold.
    qint64 m_loadedVersion = -1;
};
