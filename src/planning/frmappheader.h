#pragma once

#include <QWidget>

#include <array>

class DateBox;
class FlexGrid;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

// The plan list: the procurement plans of one year at the user's locations. Plans are opened
// for entry (or for viewing once posted), posted and unposted by right, deleted while
// unposted, printed monthly or quarterly, and the consolidated plan of the year is printed.
class frmAPPHeader : public QWidget
{
    Q_OBJECT
public:
    explicit frmAPPHeader(QWidget *parent = nullptr);

    DateBox *dtYear;
    QGroupBox *fraSort;
    // 0 "Recordnumber", 1 "Date", 2 "Location".
    std::array<QRadioButton *, 3> optSort;
    QCheckBox *chkClearPosted;
    QGroupBox *fraList;
    QLineEdit *txtSearch;
    FlexGrid *grdHeader;
    QGroupBox *fraOptions;
    // 0 New, 1 Edit, 2 Print, 3 Post, 4 Delete, 5 Refresh, 6 Exit.
    std::array<QPushButton *, 7> cmdOptions;
    QPushButton *cmdConsolidate;
    QMenu *mnuReports;
    QAction *mnuMonthly;
    QAction *mnuQuarterly;

    // Throws on a database failure.
    void Form_Load();
    void LoadHeader();
    void txtSearch_Change();
    void cmdOptions_Click(int Index);
    void PostPPMP();
    void mnuMonthly_Click();
    void mnuQuarterly_Click();
    void cmdConsolidate_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The record number of the current row; empty when the list holds no plan.
    QString currentRecord() const;
    void deleteCurrent();
    void openEntry(bool existing);
    void printCurrent(int layout);

    bool m_loaded = false;
};
