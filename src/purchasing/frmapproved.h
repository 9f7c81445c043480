#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

// The signatories of a purchase order: five employee codes with their names, written into the
// order header by OK, which is refused when another workstation changed the order since the
// dialog read it. The caller sets RecordNumber and shows it modally.
class frmApproved : public QDialog
{
    Q_OBJECT
public:
    explicit frmApproved(QWidget *parent = nullptr);
    // The one dialog of the run.
    static frmApproved &instance();

    double RecordNumber = 0;

    std::array<QLineEdit *, 5> txtByID;
    std::array<QPushButton *, 5> cmdBy;
    std::array<QLabel *, 5> lblBy;
    QPushButton *cmdOK;

    void Fill_Data();
    void cmdBy_Click(int index);
    void cmdOK_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The order's version when the codes were read: OK writes over nothing saved since.
    qint64 m_loadedVersion = -1;
};
