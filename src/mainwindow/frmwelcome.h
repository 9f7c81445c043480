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

    void setVisible(bool visible) override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Inside its own show, which runs pending events (a splash shown before the event loop
    // starts): a close or a deletion asked for meanwhile waits for the show's end.
    bool m_showing = false;
    bool m_closeAfterShow = false;
    bool m_deleteAfterShow = false;
};
