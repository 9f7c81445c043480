#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Asks for the program's fixed access word. The caller shows it modally and reads PasswordOK.
class frmPassword : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool PasswordOK MEMBER PasswordOK)
public:
    explicit frmPassword(QWidget *parent = nullptr);
    // The shared instance.
    static frmPassword &instance();

    QLineEdit *txtPassword;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    // True once the right word was entered; false again at every showing.
    bool PasswordOK = false;

    // Starts afresh: no word accepted, empty box.
    void Form_Load();
    // Accepts the word (upper-cased, untrimmed, leading blank included) and closes; otherwise
    // says "Unauthorized access!" and moves to Cancel, keeping the typed text.
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent *event) override;
};

// The access word, leading blank included.
inline const QString kAccessWord = QStringLiteral(" HARBOUR");
