#pragma once

#include "core/windowqueries.h"

#include <QDialog>

#include <array>

class DataCombo;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The system settings window: hospital settings, VAT switches, default signatories, the
// foundation mark-up of the one client that has it, and the workstation's own settings.
// Shown modally; Save writes everything and closes, Cancel closes without writing.
class frmOptions : public QDialog
{
    Q_OBJECT
public:
    explicit frmOptions(QWidget *parent = nullptr);
    // The shared instance.
    static frmOptions &instance();

    QLineEdit *txtLocalServer;
    DataCombo *cboLocation;
    QLineEdit *txtMarkupOut;
    QLineEdit *txtMarkupIn;
    QLineEdit *txtRoundOutPatient;
    QLineEdit *txtRoundInPatient;
    QCheckBox *chkOutPatient;
    QCheckBox *chkInPatient;
    QLineEdit *txtDelivery;
    QLineEdit *txtSSL;
    QRadioButton *optAC;
    QRadioButton *optMSL;
    QLineEdit *txtRO;
    QPushButton *cmdRO;
    QLabel *lblRO;
    QLineEdit *txtVO;
    QPushButton *cmdVO;
    QLabel *lblVO;
    std::array<QCheckBox *, 7> chkSched;
    QGroupBox *frmOthers;
    QLabel *lblMEROVAN;
    QLineEdit *txtMEROVAN;
    QLabel *lblServer;
    QRadioButton *optAverage;
    QRadioButton *optListCost;
    QCheckBox *chkCanConvert;
    QGroupBox *fraForOrder;
    QLineEdit *txtForOrderRounding;
    QLineEdit *txtDOHUserName;
    QLineEdit *txtDOHPassword;
    QLineEdit *txtNumofMonth;
    std::array<QCheckBox *, 2> chkVatINOUT;
    QGroupBox *fraPostingDate;
    QLineEdit *txtPostingDateInterval;
    QLineEdit *txtPDF;
    QCheckBox *chkPDF;
    QPushButton *cmdSave;
    QPushButton *cmdCancel;

    // Fills every field afresh from the workstation settings and the database. Throws on a
    // database failure.
    void Form_Load();

    // The checks made when the focus leaves a field; Cancel keeps the focus there.
    void txtDelivery_Validate(bool &Cancel);
    void txtSSL_Validate(bool &Cancel);
    void txtMEROVAN_Validate(bool &Cancel);
    void txtMarkupIn_Validate(bool &Cancel);
    void txtMarkupOut_Validate(bool &Cancel);
    void txtRoundInPatient_Validate(bool &Cancel);
    void txtRoundOutPatient_Validate(bool &Cancel);
    void cboLocation_Validate(bool &Cancel);
    // Keeps the chosen location's code in the combo's tag.
    void cboLocation_Change();

    // Look the officer up by the typed code, else through the employee picker.
    void cmdRO_Click();
    void cmdVO_Click();

    // Writes the database values in one transaction, then the hospital's loaded values and the
    // workstation settings, and closes. A failure is reported and leaves everything as it was.
    void cmdSave_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lookupOfficer(QLineEdit *box, QLabel *name, bool receiving);
    // Runs the check of a field that has one; false when it refused the field's text.
    bool validateField(QWidget *field);
    // A field checks itself when the focus moves to another control of this window, except to
    // Cancel, which must always be able to close the window; false keeps the focus in it.
    bool fieldLeft(QWidget *left);
    bool merovanShown() const;
    // The database values as the fields show them, as a save writes them.
    systemsettings::Values shownSettings() const;

    QWidget *m_refused = nullptr; // the field whose check last refused its text
    // The stored settings and the fields' values when the window was filled: a save writes only
    // what was changed since, and refuses what another workstation changed meanwhile.
    Recordset m_stored;
    systemsettings::Values m_loaded;
};
