#pragma once

#include <QTimer>
#include <QWidget>

// The welcome splash shown above the main window at start; it closes itself on its timer's
// first tick.
class frmWelcome : public QWidget
{
    Q_OBJECT
public:
    explicit frmWelcome(QWidget *parent = nullptr);

    QTimer tmrSplashScreen;
    void tmrSplashScreen_Timer();
};
