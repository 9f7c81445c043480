#include "mainwindow/frmwelcome.h"

#include "mainwindow/pictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

frmWelcome::frmWelcome(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmWelcome"));
    setAttribute(Qt::WA_DeleteOnClose);
    // 6705 by 3195 twips.
    setFixedSize(447, 213);
    tmrSplashScreen.setInterval(500);
    connect(&tmrSplashScreen, &QTimer::timeout, this, &frmWelcome::tmrSplashScreen_Timer);
    tmrSplashScreen.start();
}

void frmWelcome::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void frmWelcome::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(0x11, 0x4B, 0x5F));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawPixmap(0, 0, emblemPicture(size(), true));
}

void frmWelcome::tmrSplashScreen_Timer()
{
    tmrSplashScreen.stop();
    close();
}
