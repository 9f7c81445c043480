#pragma once

#include <QTimer>
#include <QWidget>

// The welcome splash shown above the main window at start: a borderless picture in the middle
// of the screen that closes itself on its timer's first tick, half a second after it is shown.
class frmWelcome : public QWidget
{
    Q_OBJECT
public:
    explicit frmWelcome(QWidget *parent = nullptr);

    QTimer tmrSplashScreen;
    void tmrSplashScreen_Timer();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
