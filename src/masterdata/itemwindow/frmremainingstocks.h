#pragma once

#include "platform/db/connection.h"

#include <QDialog>

class FlexGrid;
class QPushButton;

// "Remaining Stocks": before an item is made inactive, the locations that still hold it.
// withStocks fills the list; the caller shows the dialog when it answers true.
class frmRemainingStocks : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(Connection *ActiveConnection WRITE setActiveConnection READ activeConnection)
public:
    explicit frmRemainingStocks(QWidget *parent = nullptr);

    void setActiveConnection(Connection *conn) { m_conn = conn; }
    Connection *activeConnection() const { return m_conn; }

    // True, with the locations listed, when the item is active with stock on hand at a location
    // matching the LIKE pattern; always false while switch 99 is off. Errors reach the caller.
    Q_INVOKABLE bool withStocks(const QString &itemCode, const QString &locationPattern);

    FlexGrid *fgGrid;
    QPushButton *cmdOK;

    void cmdOK_Click();

private:
    Connection *m_conn = nullptr;
};
