#pragma once

#include "orderlines/fororder.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>

class DateBox;
struct RIVLineQuery;
class FlexGrid;
class GridEntry;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// What a caller hands the requisition line picker. The supplier is always the caller's own:
// purchase order entry passes its order's supplier, receiving its report's supplier.
struct RIVPickRequest {
    // The supplier whose posted requisitions are listed; also the supplier an item is moved to.
    QString SupplierID;
    // The supplier's name: the window caption and the change-of-supplier question.
    QString Title;
    // The ordering or receiving location.
    QString LocationID;
    // Emergency-purchase requisitions instead of regular ones.
    bool EP = false;
    QDate PRDate;
    // Order-form variant: the requisition number filter (empty for all).
    QString RIVNumber;
    // The order being edited (0 for a new one).
    double PORecordNumber = 0;
    // Order-form variant: show the "Order Form" band, with the order form chosen so far.
    bool SearchOrderForm = false;
    QString OFNumber;
    QString OFLocation;
    QString OFLocationID;
    // The lines already on the caller's document, shown as such when their requisition is
    // selected (purchase order entry passes its coded lines; receiving passes none).
    QList<ForOrderLine> documentLines;
};

// What the picker hands back. Nothing but TheresEntry false when it was closed without OK.
struct RIVPickResult {
    bool TheresEntry = false;
    // The requisition shown when OK was pressed.
    QString RIVNumber;
    double RecordNumber = 0;
    // Order-form variant: the request order chosen.
    QString OFNumber;
    QString OFLocation;
    QString OFLocationID;
    // The lines taken, in the order of the line grid (also left in ForOrderItems).
    QList<ForOrder> lines;
};

// Shows the picker modally for the request and returns what it handed over.
RIVPickResult pickRequisitionLines(const RIVPickRequest &request);

// Columns of the picker's line grid.
namespace PickCol
{
enum : int {
    Picture = 0,
    Description = 1,
    Code = 2,
    ForOrder = 3,
    Requested = 4,
    Percent = 5,
    Packing = 6,
    POQty = 7,
    PONumber = 8,
    Generic = 9,
    GenericID = 10,
    CheckMark = 11,
    QtyTotal = 12,
    Parent = 13,
    UnitCostHidden = 14,
    SequenceHidden = 15,
    Spare = 16,
    FullyOrdered = 17,
    UnitCost = 18,
    Sequence = 19,
    Count = 20,
};
}

// Back colours of the line grid: a line on a purchase order already (light blue), a line
// already on the caller's document (light red), a generic group's header (light green).
constexpr qint64 kRIVOnPOColor = 16761024;
constexpr qint64 kRIVInDocumentColor = 12632319;
constexpr qint64 kRIVGenericColor = 12648384;

// The quantity arithmetic of the line grid, pure. The share of a line is measured against its
// requested quantity (the group's total for a line of a generic group with none requested), so
// a share and the quantity it gives are each other's inverse up to whole packs. A packing of 0
// counts as 1.
namespace RIVArithmetic
{
// Percent of `base` pieces that `packs` packs of `packing` cover; 0 when packs or base are not
// above 0.
double percentOf(double packs, double packing, double base);
// Whole packs of `packing` holding `pieces`, rounded up (-2.5 gives -2).
double packsFor(double packing, double pieces);
// Whole packs for `percent` of `base` pieces.
double packsForPercent(double percent, double base, double packing);
} // namespace RIVArithmetic

// The requisition line picker: the supplier's posted requisitions for a date, the lines of the
// selected one to take into the caller's document, and the lines of other suppliers. One
// instance for the run; its members keep their values between openings.
class frmListRIV : public QDialog
{
    Q_OBJECT
public:
    explicit frmListRIV(QWidget *parent = nullptr);

    // Members the caller sets and reads (see RIVPickRequest and RIVPickResult).
    QString Title;
    bool EP = false;
    QString LocationID;
    QDate PRDate;
    QString SupplierID;
    QString RIVNumber;
    QString ItemID;
    double QtyRequested = 0;
    qint16 POQty = 0;
    QString PONumber;
    double RecordNumber = 0;
    bool TheresEntry = false;
    double SequenceNumber = 0;
    QString POType;
    double PORecordNumber = 0;
    bool SearchOrderForm = false;
    QString OFNumber;
    QString OFLocation;
    QString OFLocationID;

    QGroupBox *frameOrderForm;
    QCheckBox *chkOrderForm;
    QLineEdit *txtOF;
    QPushButton *cmdOF;
    QLineEdit *txtOFLocation;
    QWidget *frameDefault;
    DateBox *dp;
    FlexGrid *flexMSHRIV;
    GridEntry *flexMSHDetails;
    QPushButton *cmdOpen;
    QCheckBox *chkCheckAll;
    QPushButton *cmdOK;
    QPushButton *cmdClose;
    QGroupBox *frameOther;
    GridEntry *geList;

    // Heights of the window without and with the other suppliers' panel (pixels), order-form
    // band excluded.
    static constexpr int kCollapsedHeight = 5145 / 15;
    static constexpr int kExpandedHeight = 8310 / 15;

    // Grid set-up and loading.
    void InitializeHeader();
    void InitializeDetails();
    void InitializeOtherDetails();
    void LoadHeader();
    void loadDetails(double dblRecordNumber);
    void LoadOtherDetails(double dblRecordNumber);

    // Arithmetic on the line grid.
    bool EntryOK() const;
    double GetTotal(int intRow) const;
    QString GetGenericID(int intRow) const;
    int GetGenericRow(int intRow) const;
    double GetTotalQty(int intRow) const;
    void DeductTotal(int intRow);
    // The share `dblQty` packs of `dblPacking` are of the line `intRow`'s base (shareBase), and
    // the whole packs a share of it takes.
    double GetPercent(int intRow, double dblQty, double dblPacking) const;
    double GetQuantity(int intRow, double dblPercent, double dblPacking) const;
    double shareBase(int intRow) const;

    // Events.
    void Form_Load();
    void cmdOpen_Click();
    void flexMSHRIV_EnterCell();
    void dp_Change();
    void toggleLine();
    void chkCheckAll_Click();
    void flexMSHDetails_EnterCell();
    // Recomputes the dependent columns after the cell (row, col) was edited to `text`.
    void flexMSHDetails_txtValidate(int row, int col);
    void flexMSHDetails_DownClick();
    void chkOrderForm_Click();
    void cmdOF_Click();
    void cmdOK_Click();
    void geList_CmdButtonClick();

    // Whether a line holds a purchase order already (from its data, not its colour).
    bool lineHasPO(int row) const;
    // Whether the line is locked against editing.
    bool rowLocked(int row) const;

    // The order-form variant (a government hospital without switch 237).
    static bool orderFormVariant();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // Unloading: the order-form band is off until a caller asks for it again.
    void done(int result) override;

private:
    RIVLineQuery listQuery() const;
    double currentRecordNumber() const;
    void reloadAll();
    void takeLine(int row);
    void releaseLine(int row, bool keepQuantity);
    void setRowLocked(int row, bool locked);
    void applyRowLock();
    void paintRow(int row, qint64 color, int fromCol);
    void validatePending();
    void setCollapsed(bool collapsed);
    int bandHeight() const;

    bool m_loading = false;
    double m_oldPacking = 0;
    double m_oldForOrder = 0;
    double m_oldPercent = 0;
    int m_editRow = -1;
    int m_editCol = -1;
    QList<bool> m_rowLocked;
};
