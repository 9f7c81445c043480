#pragma once

#include <QDialog>

#include <array>

class DateBox;
class FlexGrid;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The request order list: the departments' request orders of one month, coloured when posted,
// with Edit, Print, Post (or unpost), Delete, Refresh and Exit.
class frmRequestOrderHeader : public QDialog
{
    Q_OBJECT
public:
    explicit frmRequestOrderHeader(QWidget *parent = nullptr);

    DateBox *dpDate;
    QLineEdit *txtSearchRIV;
    FlexGrid *flexMSHHeader;
    // 1 Edit, 2 Print, 3 Post, 4 Delete, 5 Refresh, 6 Exit (index 0 unused).
    std::array<QPushButton *, 7> cmdOptions{};

    // Throws on a database failure.
    void LoadRequestOrders();
    void cmdOptions_Click(int Index);
    // Puts the window, list frame and grid back to their widths for the client.
    void Form_Resize();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QString currentNumber() const;
    QGroupBox *fraList;
    QGroupBox *fraOptions;
    bool m_loaded = false;
};
