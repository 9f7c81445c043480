#pragma once

#include <QMainWindow>

class QAction;
class QLabel;
class QMdiArea;

// The multiple-document main window in which the user works.
class frmInvMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmInvMain(QWidget *parent = nullptr);

    QMdiArea *mdiArea;
    QAction *mnuExit;
    QLabel *sbEmployee;
    QLabel *sbServer;
    QLabel *sbClient;

    void mnuExit_Click();
};
