#pragma once

#include <QDialog>

#include <array>

class DateBox;
class GridEntry;
class QComboBox;
class QLineEdit;
class QPushButton;

// "Invoice Entry": a layout for entering the lines of a supplier invoice. No window opens it;
// its buttons and fields have no actions.
class frmRREntry : public QDialog
{
    Q_OBJECT
public:
    explicit frmRREntry(QWidget *parent = nullptr);

    GridEntry *GridEntry1;
    std::array<DateBox *, 2> DTPicker1;
    QComboBox *Combo1;
    QPushButton *Command1;
    // 0 Save, 1 Print & Save, 2 Cancel.
    std::array<QPushButton *, 3> cmdOptions;

    void Form_Load();
};
