#pragma once

#include <QDialog>

#include <array>

class FlexGrid;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The cost price ranges of one price-table kind (2 central supply, any other pharmacy): a list
// page and an edit page that adds a range or moves the bounds of one. Ranges are never deleted.
class frmBuildPriceRange : public QDialog
{
    Q_OBJECT
public:
    explicit frmBuildPriceRange(QWidget *parent = nullptr);

    // Shows the window modally for the kind; returns when it closes.
    Q_INVOKABLE void ShowDialog(int paramItemType);

    // Set before the window loads; fixed while it is open.
    int PriceTableKind = 1;

    QTabWidget *tabRange;
    FlexGrid *grdListing;
    QLineEdit *txtID;
    QLineEdit *txtMin;
    QLineEdit *txtMax;
    QPushButton *cmdSave;
    QPushButton *cmdCancel;
    // 0 New, 1 Edit, 2 Refresh, 3 Print, 4 Close.
    std::array<QPushButton *, 5> cmdOptions;

    void Form_Load();
    void RefreshList();
    void cmdOptions_Click(int index);
    void grdListing_DblClick();
    void cmdSave_Click();
    void cmdCancel_Click();

    // The leading number of a box's text; empty or non-numeric text gives 0.
    static double leadingNumber(const QString &text);
    // The kind's ranges into a list (price ID, Min, Max): the bounds shown with two decimals,
    // each keeping its stored value beside the text.
    static void showRanges(FlexGrid &grid, int kind);

private:
    void ClearEntry();
    // The version of the range being edited, as read with its bounds.
    qint64 m_loadedVersion = 0;
};
