#pragma once

#include <QDateTime>
#include <QDialog>

#include <array>

class DataCombo;
class DateBox;
class FlexGrid;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The plan entry window: one location's procurement plan for one year, as a grid of lines
// (one per item, quantities by month and quarter, costs, method and source of funds) with the
// "Data Entry" panel that edits one line. The caller sets RecordNumber (0 for a new plan) and
// Options (1 reads the stored plan), shows the window modally and reloads its list when
// NeedsRefresh is set.
class frmAPPDetails : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(double RecordNumber MEMBER RecordNumber)
    Q_PROPERTY(int Options MEMBER Options)
public:
    explicit frmAPPDetails(QWidget *parent = nullptr);

    double RecordNumber = 0;
    // The plan's version as loaded or last saved here.
    qint64 m_loadedVersion = 0;
    // The plan's date and time as loaded: a save that keeps the date keeps its time too.
    QDateTime m_loadedTransdate;
    int Options = 0;

    QGroupBox *fraTransaction;
    DataCombo *cboLocation;
    DateBox *dtTransdate;
    QCheckBox *chkSupplementary;
    QPushButton *cmdConsolidate;

    FlexGrid *grdDetails;

    QGroupBox *fraDataEntry;
    QLineEdit *txtItemID;
    QLineEdit *txtItemDesc;
    std::array<QLineEdit *, 4> txtQuarter;
    std::array<QLineEdit *, 12> txtMonth;
    QLineEdit *txtTotalQuantity;
    QLineEdit *txtUnitCost;
    QLineEdit *txtTotalAmount;
    DataCombo *cboProcurement;
    DataCombo *cboSource;

    QLineEdit *txtSearch;
    QLineEdit *txtTotalCounter;
    QGroupBox *fraButton1;
    QPushButton *cmdAdd;
    QPushButton *cmdDelete;
    QPushButton *cmdSave;
    QGroupBox *fraButton2;
    QPushButton *cmdExit;

    // The grid row the panel shows and writes back into; 0 until a line is loaded.
    int PanelRow = 0;

    // Opening: the user's locations, the code lists, an empty grid, and the stored plan when
    // Options is 1. Throws on a database failure.
    void Form_Load();
    // An empty grid of 26 columns: the heading row and one empty line.
    void initializeGrid();
    void LoadCombo(DataCombo *combo);
    void LoadToDataEntry();
    // Writes the panel into the panel's line; nothing when that is no line of the grid.
    void LoadToGrid();
    void DisplayTotal();
    // 0 when columns 0 to 22 of the row all hold text, else the first empty column plus one.
    int OKRow(int Row) const;
    void ClearRow(int Row);

    void grdDetails_Click();
    void cmdDelete_Click();
    // Finds a line by item code (numeric text) or description.
    void searchLines();

    // Refuses a month with a fraction or below 0; otherwise recomputes the line.
    void Quantity_Validate(int Index, bool &Cancel);
    void ComputeTotals(int Index);
    // True when no line's quarter quantity has a fraction or is negative.
    bool ValidateGridQuantity();

    void cboLocation_Change();
    void cboLocation_Validate(bool &Cancel);
    void dtTransdate_Validate();
    // Whether the chosen location may hold this plan in the picked year.
    bool LocationAvailable();

    // Writes the plan; false when it was refused (the user was told). Throws on failure, and
    // then nothing of the save remains.
    bool SaveData();
    void cmdSave_Click();
    void cmdExit_Click();
    void cmdAdd_Click();
    void cmdConsolidate_Click();

    // Closing asks first, unless the plan was saved or Exit was confirmed.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A field checks itself when the focus moves to another control of this window.
    bool fieldLeft(QWidget *old, QWidget *now);
    // The field a focused widget belongs to (a combo's or date box's inner editor).
    QWidget *fieldOf(QWidget *widget) const;
    // Checks a field when the focus leaves it; false refuses.
    bool validateField(QWidget *field);
    void showConsolidateFor(const QString &locationId);
    void alreadyMade(const QString &tail);
    void setRowBackColor(int row, qint64 color);

    bool m_loaded = false;
    bool m_closeConfirmed = false;
    // Lines changed on screen since they were read or saved.
    bool m_linesChanged = false;
    // A field refused the focus's leaving: the click that moved it does not run.
    bool m_refused = false;
};
