#pragma once

#include <QDialog>

#include <array>

class DataCombo;
class QLineEdit;
class QPushButton;

// "Kit Assembly": turns component stock at a location into kits of the package item typed in
// "Kit Code", up to the most kits the components' stock allows.
class frmKitAssembly : public QDialog
{
    Q_OBJECT
public:
    explicit frmKitAssembly(QWidget *parent = nullptr);

    DataCombo *cboLocation;
    QLineEdit *txtProdCode;
    QLineEdit *txtProdName;
    QLineEdit *txtProdDesc;
    QLineEdit *txtOnHand;
    QLineEdit *txtMaxQTY;
    QLineEdit *txtManualCount;
    // Hidden: the kit code of the found package item (the item lookup writes it too).
    QLineEdit *txtKitID;
    // 0 Save, 1 Exit.
    std::array<QPushButton *, 2> cmdOption;
    // Set by a lookup button: the next validation of the code box searches with no text.
    bool SearchClicked = false;

    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool &Cancel);
    void txtProdCode_Validate(bool &Cancel);
    void cmdOption_Click(int index);
    // Builds the kits in one transaction; false when the stock no longer allows them.
    bool AssembleKit(const QString &locationId, const QString &kitId, double quantity);
    void Clear();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_loaded = false;
};
