#pragma once

#include <QDialog>

class Connection;
class FlexGrid;
class QPushButton;

// "Remaining Stocks": the locations where an item is active and still has stock, shown before
// the item (or its row at a location) may be made inactive.
class frmRemainingStocks : public QDialog
{
    Q_OBJECT
public:
    explicit frmRemainingStocks(QWidget *parent = nullptr);

    FlexGrid *fgGrid;
    QPushButton *cmdOK;

    // The connection withStocks reads on; callers set it before every call (the program's
    // connection when unset, for callers that reach the window by name).
    Connection *ActiveConnection = nullptr;

    // With switch 99 on: whether the item is active with a positive on hand at a location
    // matching `locationPattern` (a LIKE pattern, "%" for all); the grid then lists those
    // locations. A row whose status is empty counts as active. False leaves the grid as it was.
    // Errors show the "Application Error" box and answer false.
    Q_INVOKABLE bool withStocks(const QString &itemId, const QString &locationPattern);
    void cmdOK_Click();
};
