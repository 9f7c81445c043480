#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

#include <array>

class FlexGrid;
class QLineEdit;
class QPushButton;
class QRadioButton;

// A request-order line picked in the multi-pick request-order picker. The quantity is the
// number the picker's grid holds, not the text it shows.
struct RequestOrderPick {
    QString document;
    QString itemId;
    QString targetLocationId;
    double quantity = 0;
    QString targetLocationName;
};

// The request-order lines picked last in the multi-pick request-order picker.
QList<RequestOrderPick> &RequestOrderItems();

// Picks a location that posted request orders with open lines ask to supply. LocId and locName
// are empty unless the user picked one with OK or a double-click.
class frmROLocations : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString LocId MEMBER LocId)
    Q_PROPERTY(QString locName MEMBER locName)
public:
    explicit frmROLocations(QWidget *parent = nullptr);

    QString LocId;
    QString locName;
    FlexGrid *fgROLocations;
    QPushButton *cmdOK;

    // Throws on a database failure.
    void LoadLocations();
    void cmdOK_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_loaded = false;
};

// Picks open request-order lines addressed to a location: several marked ones into
// RequestOrderItems, or one (ReqType "5") into the single-pick members. Closing without OK
// hands back nothing. A line is marked only when the plan covers its quantity; a plan reading
// "CONS" covers any.
class frmRODetails : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString LocationID MEMBER LocationID)
    Q_PROPERTY(QString Docnum MEMBER Docnum)
    Q_PROPERTY(QString ItemID MEMBER ItemID)
    Q_PROPERTY(QString TlocationID MEMBER TlocationID)
    Q_PROPERTY(double Qty MEMBER Qty)
    Q_PROPERTY(bool forPO MEMBER forPO)
    Q_PROPERTY(double RecordNumber MEMBER RecordNumber)
    Q_PROPERTY(bool isPR MEMBER isPR)
    Q_PROPERTY(QString ReqType MEMBER ReqType)
    Q_PROPERTY(QString TlocationName MEMBER TlocationName)
    Q_PROPERTY(QString Search MEMBER Search)
public:
    explicit frmRODetails(QWidget *parent = nullptr);

    QString LocationID;
    QString Docnum;
    QString ItemID;
    QString TlocationID;
    double Qty = 0;
    bool forPO = false;
    double RecordNumber = 0;
    bool isPR = false;
    QString ReqType;
    QString TlocationName;
    QString Search;

    // 0 "Doc #", 1 "Item Name".
    std::array<QRadioButton *, 2> optSort;
    QLineEdit *txtSearch;
    FlexGrid *fgRODetails;
    QPushButton *cmdOK;

    // Throws on a database failure.
    void LoadDetails();
    // Marks or unmarks the current row (multi pick).
    void toggleMark();
    void cmdOK_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool single() const { return ReqType == QLatin1String("5"); }
    // Whether the plan column covers the row's quantity; says so when it does not.
    bool planCovers(int row) const;
    bool m_loaded = false;
};
