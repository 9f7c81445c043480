#pragma once

#include "masterdata/itemlookups/lookupqueries.h"
#include "platform/db/connection.h"

#include <QDialog>

#include <array>
#include <optional>

class FlexGrid;
class QLabel;
class QLineEdit;
class QPushButton;

// The item lookup: picks a stock item by code, or by the beginning of its name or of its
// generic drug's name, from the item master or from one location's items, optionally only kits
// or only one supplier's items. The caller sets ActiveConnection, LocationName, LocationID,
// SearchString (and SupplierID, isKit where wanted) and calls Form_Load without showing the
// dialog; when blnExactMatch is then true, SearchString holds the one item's code. Otherwise the
// caller shows it modally; LookupResult (handOver) then holds the code chosen, or nothing when
// the dialog was closed without a choice, and KitCode the chosen row's kit code. The dialog
// writes nowhere else. The first kItemLookupRows rows show at once; the next ones, in the same
// order, as the user reaches the last row shown.
class frmItemLookup : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString SearchString MEMBER SearchString)
    Q_PROPERTY(QString LocationID MEMBER LocationID)
    Q_PROPERTY(QString LocationName MEMBER LocationName)
    Q_PROPERTY(QString SupplierID MEMBER strSupplierID)
    Q_PROPERTY(bool isKit MEMBER isKit)
    Q_PROPERTY(bool blnExactMatch MEMBER blnExactMatch)
    Q_PROPERTY(QString KitCode MEMBER KitCode)
    Q_PROPERTY(Connection *ActiveConnection READ ActiveConnection WRITE setActiveConnection)
public:
    explicit frmItemLookup(QWidget *parent = nullptr);

    QString SearchString;
    QString LocationID;
    QString LocationName;
    QString strSupplierID;
    bool isKit = false;
    bool blnExactMatch = false;
    // The kit code of the row chosen; empty when none was.
    QString KitCode;
    Connection *ActiveConnection() const { return m_conn; }
    void setActiveConnection(Connection *conn) { m_conn = conn; }

    FlexGrid *grdItemList;
    // 0 CLOSE, 1 SELECT.
    std::array<QPushButton *, 2> cmdOptions;
    QLabel *lblLocation;
    QLineEdit *txtLocation;
    QLabel *Label1;
    QLineEdit *txtSearch;
    QPushButton *cmdSearch;

    // Resets the result and runs the first search; showing the dialog runs it when the caller
    // has not.
    Q_INVOKABLE void Form_Load();
    // Lists the items for the text: true when there is at least one; exactly one sets
    // blnExactMatch and puts its code in SearchString. Errors are raised to the caller.
    bool SearchData(const QString &text);
    // Sets the width (twips) of the column headed `name` (letter case aside); none is skipped.
    void SetColWidth(const QString &name, int width);
    void cmdOptions_Click(int index);
    void cmdSearch_Click();
    // Adds the rows after the last one shown, when there may be more.
    void readNextPage();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void grdItemList_KeyDown(int &KeyCode, int Shift);
    void unload();
    void notePage(const Recordset &rows);
    Connection &conn() const;
    Connection *m_conn = nullptr;
    bool m_loaded = false;
    std::optional<bool> m_brand;
    // The search shown, ready for its next page (after the last row shown).
    ItemSearch m_search;
    bool m_moreRows = false;
};
