#pragma once

#include "platform/controls/flexgrid.h"
#include "pricing/locationprices.h"

#include <QWidget>

class DataCombo;
class QGroupBox;
class QLabel;
class QPushButton;

// The windows that recompute a location's selling prices and apply those the user marks: the
// regular in-patient or out-patient list, the HMO (and unreached VA) lists, and the older
// regular window. One behaviour; the subclasses name the window and its list.
class PriceUpdateWindow : public QWidget
{
    Q_OBJECT
public:
    DataCombo *cboLocation = nullptr;
    QLabel *lblOutPatient = nullptr;
    FlexGrid *grdItems = nullptr;
    QPushButton *cmdExclude = nullptr;
    QPushButton *cmdInclude = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdCancel = nullptr;
    QLabel *lblGuideline = nullptr;
    QGroupBox *fraLegend = nullptr;
    QLabel *lblExcludedNoRate = nullptr;
    QLabel *lblFontColor = nullptr;
    QLabel *lblWithVAT = nullptr;
    QLabel *lblSupplyFormula = nullptr;

    void LoadPriceUpdateList();
    void ColorExcludedLocation();
    void ColorWithVAT();
    void ColorSupplyFormula();
    void cmdExclude_Click();
    void cmdInclude_Click();
    void cmdUpdate_Click();
    void cmdPrint_Click();
    void cmdCancel_Click();
    // The row's mark from a key ("Y", "N", "D", any case), moving to the next row.
    void grdItems_KeyPress(int &KeyAscii);
    void grdItems_DblClick();
    // The location last validated; empty while the box names none.
    QString selectedLocation() const;

protected:
    explicit PriceUpdateWindow(QWidget *parent = nullptr);
    void showEvent(QShowEvent *event) override;

    virtual PriceList priceList() const = 0;
    virtual bool inPatient() const = 0;
    // Texts that differ between the windows.
    virtual QString caption() const = 0;
    // The guideline and the legend's texts, which the windows word differently.
    struct FixedTexts {
        QString guideline, legend, excludedNoRate, fontColor;
    };
    virtual FixedTexts fixedTexts() const = 0;
    // Puts the window's own texts in place; each window's constructor calls it, so that the
    // layout sizes them from the start.
    void showFixedTexts();
    virtual QString headings() const = 0;
    virtual QList<int> widths() const = 0;
    virtual QString printFile() const = 0;
    virtual QString printCaption() const = 0;
    virtual QString confirmText() const = 0;
    virtual QString nothingMarkedText() const = 0;
    virtual void storeLocation(const QString &) {}

private:
    void cboLocation_Change();
    enum class Colouring { Excluded = 1, WithVAT = 2, SupplyFormula = 4 };
    Q_DECLARE_FLAGS(Colourings, Colouring)
    // Turns a colouring of the list on: rows are coloured from column 1 by their exclusion
    // code, VAT and supply formula as they are shown.
    void colour(Colouring what);
    FlexGrid::CellStyle rowStyle(int row, int col) const;
    Colourings m_colours;
    bool m_loaded = false;
};

class frmUpdateSellingPrice : public PriceUpdateWindow
{
    Q_OBJECT
    Q_PROPERTY(QString UpdateInOut MEMBER UpdateInOut)
    Q_PROPERTY(QString LocationID MEMBER LocationID)
public:
    explicit frmUpdateSellingPrice(QWidget *parent = nullptr) : PriceUpdateWindow(parent)
    {
        showFixedTexts();
    }
    QString UpdateInOut;
    QString LocationID;

protected:
    PriceList priceList() const override { return PriceList::Regular; }
    bool inPatient() const override { return UpdateInOut != QLatin1String("OUT"); }
    QString caption() const override;
    FixedTexts fixedTexts() const override;
    QString headings() const override;
    QList<int> widths() const override;
    QString printFile() const override;
    QString printCaption() const override;
    QString confirmText() const override;
    QString nothingMarkedText() const override;
    void storeLocation(const QString &id) override { LocationID = id; }
};

// The older regular window, opened by nothing: the same list and update.
class frmUpdateSellingPriceOld : public frmUpdateSellingPrice
{
    Q_OBJECT
public:
    explicit frmUpdateSellingPriceOld(QWidget *parent = nullptr) : frmUpdateSellingPrice(parent) {}
};

class frmUpdateHMOSellingPrice : public PriceUpdateWindow
{
    Q_OBJECT
    Q_PROPERTY(qint16 TransType MEMBER TransType)
    Q_PROPERTY(QString InOrOut MEMBER InOrOut)
    Q_PROPERTY(QString LocationID MEMBER LocationID)
public:
    explicit frmUpdateHMOSellingPrice(QWidget *parent = nullptr) : PriceUpdateWindow(parent)
    {
        showFixedTexts();
    }
    qint16 TransType = 2;
    QString InOrOut;
    QString LocationID;

protected:
    PriceList priceList() const override;
    bool inPatient() const override { return InOrOut == QLatin1String("I"); }
    QString caption() const override;
    FixedTexts fixedTexts() const override;
    QString headings() const override;
    QList<int> widths() const override;
    QString printFile() const override;
    QString printCaption() const override;
    QString confirmText() const override;
    QString nothingMarkedText() const override;
};
