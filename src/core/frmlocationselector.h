#pragma once

#include <QDialog>

class DataCombo;
class QGroupBox;
class QPushButton;

// Asks to which location a converted item goes: one of the locations that carry the item. The
// caller sets Transcode, shows the dialog modally and reads TargetLocationID and
// TargetLocationName; both are empty when the user closed it without choosing. After OK (the
// dialog accepted, even with an empty list) the receiving entry appends ": (<TargetLocationName>)"
// to its transfer box's caption.
class frmLocationSelector : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString Transcode MEMBER Transcode)
    Q_PROPERTY(QString TargetLocationID MEMBER TargetLocationID)
    Q_PROPERTY(QString TargetLocationName MEMBER TargetLocationName)
public:
    explicit frmLocationSelector(QWidget *parent = nullptr);
    // The shared instance.
    static frmLocationSelector &instance();

    QGroupBox *Frame1;
    DataCombo *cboLocation;
    QPushButton *Command1;

    // The item whose locations are listed.
    QString Transcode;
    // The chosen location's code and the chosen entry's whole text.
    QString TargetLocationID;
    QString TargetLocationName;

    // Clears the results and lists the item's locations. Throws DbError.
    void Form_Load();
    // Takes the chosen location and closes.
    void Command1_Click();

protected:
    void showEvent(QShowEvent *event) override;
};
