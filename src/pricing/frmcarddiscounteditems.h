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

// The items discounted for each discount card type: a list per card type and an edit page that
// adds an item or changes its months, discounts, quantity, fixed price and status.
class frmCardDiscountedItems : public QDialog
{
    Q_OBJECT
public:
    explicit frmCardDiscountedItems(QWidget *parent = nullptr);

    QTabWidget *tabBuildFile;
    DataCombo *cboCardType;
    QCheckBox *chkActive;
    FlexGrid *grdListing;
    QLineEdit *txtSearch;
    QGroupBox *fraEdit;
    QLineEdit *txtCode, *txtProductName, *txtProductDesc, *txtSupplierName, *txtManufacturer,
        *txtPacking, *txtUOMDesc, *txtListCost, *txtAverageCost, *txtProductClass;
    QLineEdit *txtMonths, *txtQuantity, *txtFixedPrice, *txtFDiscount, *txtSDiscount;
    // 0 Active, 1 Inactive.
    std::array<QRadioButton *, 2> optStatus;
    QPushButton *cmdSave;
    QPushButton *cmdCancel;
    // 0 New, 1 Edit, 2 Refresh, 3 Print, 4 Close.
    std::array<QPushButton *, 5> cmdOptions;

    void Form_Load();
    void LoadDiscountedItemList();
    // Fills the edit page from the card type's record of the item, or clears it for a new one
    // when the code is empty; true when a record was found.
    bool LoadDiscountedItem(const QString &itemId);
    void SetTabMode(int tab);
    void cmdOptions_Click(int Index);
    // The code box's check: false keeps the focus in it.
    bool txtCode_Validate();
    void cmdSave_Click();
    void cmdCancel_Click();

    // The card type code of the list's choice.
    QString cardType() const;

    // Every way of closing the window ends here; the activity log notes it.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setCodeLocked(bool locked);
    bool m_loaded = false;
    bool m_hasRows = false;
    bool m_checking = false;
    QString m_key;
    // The version of the record the edit page shows (-1: a new one), which its save claims.
    qint64 m_loadedVersion = -1;
};
