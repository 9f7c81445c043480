#pragma once

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Purchase Order": the register of purchase orders, with the views its check boxes and search
// choose and the commands that create, edit, print, close and delete orders.
class frmPOHeader : public QWidget
{
    Q_OBJECT
public:
    explicit frmPOHeader(QWidget *parent = nullptr);

    // 0 "&NEW", 1 "&EDIT", 2 "&PRINT", 3 "&POST" (never shown), 4 "&DELETE", 5 "&REFRESH",
    // 6 "E&XIT", 7 "&CLOSE PO".
    std::array<QPushButton *, 8> cmdOptions{};
    QComboBox *cboSearch;
    QLineEdit *txtSearchPO;
    QGroupBox *framePOLevel;
    // Indexes 1 to 4: "PO", "JO", "APR", "Consignment"; index 0 unused.
    std::array<QCheckBox *, 5> chkPOLevel{};
    QPushButton *cmdPrintMultiple;
    QTreeWidget *grdPOList;
    QLabel *LabelKill;
    QLabel *ShapeKill;
    QLabel *lblCancel;
    QLabel *shpCancel;
    QCheckBox *chkClear;
    QCheckBox *chkRePO;
    QCheckBox *chkShort;
    // The entry mode the entry window reads: "N" new, "E" edit.
    QLineEdit *txtidentifier;

    void Form_Load();
    // Loads the view (1 all, 3 re-order, 5 search, 6 search among open orders, any other the
    // open orders) and sets the buttons that follow the list.
    void LoadHeader(int view);
    // Sub-item 1 to 12 of the selected row; empty with no selection.
    QString GetGridValue(int subItem) const;
    void cmdOptions_Click(int index);
    void cmdPrintMultiple_Click();
    void grdPOList_ItemClick();
    void grdPOList_ColumnClick(int column);
    // The view the window's own controls choose (check boxes, level boxes, Enter).
    int viewFromBoxes() const;
    int viewFromSearch() const;
    // Whether the list shows its check boxes (multiple printing).
    bool multiplePrinting() const { return m_checkBoxes; }
    // The sort icon last put on a column header: "asc", "desc" or empty.
    QString sortIcon(int column) const;

    // The posting behind the hidden "&POST".
    void PostPO(bool &reload);
    // Whether inventory requests wait for the user (sp_Inv_ListofWithdrawalRequest).
    bool ThereIsRequest();
    // The level of the order of that record number; 0 when none.
    int getPOLevel(const QString &recordNumber);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void NewPO(bool &reload);
    void EditPO(bool &reload, const QString &status);
    void PrintPO();
    void PrintMultiplePO();
    void KillPO(bool &reload);
    void DeletePO(bool &reload);
    void editCommand(bool &reload);
    void editFromList();
    void changedElsewhere(bool &reload);
    void addRow(const class Recordset &rs);

    bool m_loaded = false;
    bool m_checkBoxes = false;
    bool m_sorting = false;
    bool m_descending = false;
    QStringList m_sortIcons;
};
