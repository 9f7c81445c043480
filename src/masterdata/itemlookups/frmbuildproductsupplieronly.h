#pragma once

#include "masterdata/itemlookups/lookupqueries.h"
#include "platform/db/connection.h"

#include <QDialog>

#include <array>
#include <optional>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// "Change Supplier for Items": the item master's list and details pages reduced to changing an
// item's supplier. With SupplierOnly (as every opener sets it) only the supplier code and its
// "..." button can be used on the details page, and SAVE writes nothing but the item's
// SupplierID. An opener may write a search text into txtSearch and strSearchText and call
// RefreshData before showing the window, which then opens on that item.
class frmBuildProductSupplierOnly : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(Connection *ActiveConnection READ ActiveConnection WRITE setActiveConnection)
    Q_PROPERTY(bool SupplierOnly MEMBER SupplierOnly)
    Q_PROPERTY(QString strSearchText MEMBER strSearchText)
public:
    explicit frmBuildProductSupplierOnly(QWidget *parent = nullptr);

    Connection *ActiveConnection() const { return m_conn; }
    void setActiveConnection(Connection *conn) { m_conn = conn; }
    bool SupplierOnly = false;
    // The search text of the next list load; emptied by every load.
    QString strSearchText;

    QGroupBox *Frame2;
    // 0 NEW, 1 EDIT, 2 REFRESH, 3 PRINT, 4 CLOSE.
    std::array<QPushButton *, 5> cmdOptions;
    QGroupBox *fraSorting;
    // 0 Code, 1 Desc.
    std::array<QRadioButton *, 2> optSorting;
    QTabWidget *tabBuildFile;
    QLabel *Label1;
    QLineEdit *txtSearch;
    FlexGrid *grdListing;
    QCheckBox *chkActive;
    QGroupBox *fraEdit;
    QLineEdit *txtCode;
    QLineEdit *txtGLCode;
    QLineEdit *txtProductName;
    QLineEdit *txtProductDesc;
    QLineEdit *txtSupplierCode;
    QLineEdit *txtSupplierName;
    QLineEdit *txtManufacturer;
    QLineEdit *txtManufacturerName;
    QLineEdit *txtPacking;
    QLineEdit *txtMarkupIn;
    QLineEdit *txtMarkupOut;
    QLineEdit *txtListCost;
    QLineEdit *txtAverageCost;
    QLineEdit *txtUOMCode;
    QLineEdit *txtUOMDesc;
    QLineEdit *txtDownTime;
    QLineEdit *txtBarCode;
    QComboBox *cboClass;
    QComboBox *cboCategory;
    // 0 Active, 1 Inactive.
    std::array<QRadioButton *, 2> optStatus;
    QLineEdit *txtGenericName;
    QLineEdit *txtGenericClass;
    QCheckBox *chkLOT;
    QCheckBox *Check1;
    QCheckBox *chkSD;
    QCheckBox *chkEndorse;
    // 0 supplier, 1 unit of measure, 2 manufacturer.
    std::array<QPushButton *, 3> cmdSearch;
    QPushButton *cmdSave;
    QPushButton *cmdCancel;

    // The list load: the items for strSearchText (then emptied) of the chosen status and order;
    // selects the list page. A failing statement shows its text and changes nothing.
    Q_INVOKABLE void RefreshData();
    // Enables (true) or disables every details field but the supplier code, its "..." button,
    // SAVE and CANCEL.
    Q_INVOKABLE void DisableControl(bool blnDisable);
    void Form_Load();
    void cmdOptions_Click(int index);
    void cmdSearch_Click(int index);
    void cmdSave_Click();
    void tabBuildFile_Click(int tab);
    // Shows the item of that code on the details page; an empty code clears it for a new item.
    void LoadData(const QString &code);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Connection &conn() const;
    void LoadClassification();
    void UpdateBottonStatus(int tab);
    // The check of a field the focus leaves: false keeps the focus there.
    bool leaveField(QWidget *field);
    bool codeField_Validate(QLineEdit *code);
    bool numberField_Validate(QLineEdit *field);
    void grdListing_KeyDown(int &KeyCode, int Shift);

    // The list's rows after the last page read, as the user scrolls to its end.
    void notePage(const Recordset &rows);
    void readNextPage();

    Connection *m_conn = nullptr;
    // The search of the list shown, and where its last page ended.
    ItemSupplierSearch m_page;
    bool m_moreRows = false;
    QString strSelectedItemID;
    bool blnHasRecords = false;
    bool blnSearchClicked = false;
    bool m_loaded = false;
    // The version of the item the edit page shows, which the save claims; none for a new one.
    std::optional<qint64> m_loadedVersion;
};
