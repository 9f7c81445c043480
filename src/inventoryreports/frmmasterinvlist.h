#pragma once

#include <QDialog>
#include <QVariantList>

#include <array>

class DataCombo;
class LocationField;
class QCheckBox;
class QDateTimeEdit;
class QGroupBox;
class QRadioButton;
class QPushButton;

// The report file of the master inventory list of one location and its values in order.
struct MasterInvListRun {
    QString file;
    QVariantList values;
};

// What the window's choices hand the report: "By Supplier" before the two filters; the
// filtered list's period ends the day before the chosen end.
MasterInvListRun masterInvListRun(bool bySupplier, bool excludeZero, bool negativeOnly,
                                  const QString &locationId, const QDate &start, const QDate &end,
                                  const QString &title, const QString &posted);

// "POSTED" when a posted master list of the location starts on or after `start` and ends
// before `end`.
QString postedMarker(const QString &locationId, const QDate &start, const QDate &end);

// The master inventory list of one location for a period: plain, without zero or with only
// negative quantities, or by supplier. OK fills the work table, opens the report, closes the
// window, offers an Excel copy and shows the report; a failed fill opens nothing.
class frmMasterInvList : public QDialog
{
    Q_OBJECT
public:
    explicit frmMasterInvList(QWidget *parent = nullptr);

    DataCombo *cboLocation;
    // Element 0 the start, 1 the end.
    std::array<QDateTimeEdit *, 2> dtpPeriod;
    QCheckBox *chkBySupplier;
    QCheckBox *chkSpecialAreas;
    QGroupBox *fraOptions;
    QRadioButton *optExZero;
    QRadioButton *optNegQty;
    // Element 0 "&OK", element 1 "&Cancel".
    std::array<QPushButton *, 2> cmdOptions;

    void Form_Load();
    void chkBySupplier_Click();
    void chkSpecialAreas_Click();
    void cmdOptions_Click(int Index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void run();

    LocationField *m_location;
    bool m_loaded = false;
};
