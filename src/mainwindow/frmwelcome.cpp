#include "mainwindow/frmwelcome.h"

#include "mainwindow/pictures.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <utility>

frmWelcome::frmWelcome(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmWelcome"));
    setAttribute(Qt::WA_DeleteOnClose);
    // 6705 by 3195 twips.
    setFixedSize(447, 213);
    tmrSplashScreen.setInterval(500);
    tmrSplashScreen.setSingleShot(true);
    connect(&tmrSplashScreen, &QTimer::timeout, this, &frmWelcome::tmrSplashScreen_Timer);
}

void frmWelcome::setVisible(bool visible)
{
    if (!visible || m_showing) {
        QWidget::setVisible(visible);
        return;
    }
    // Shown before the event loop runs, a splash's show runs the events waiting meanwhile; one
    // of them may wait in a loop of its own (a message box) past the timer's tick. The splash
    // must outlive its show: Qt still uses it when the pending events are done.
    m_showing = true;
    QWidget::setVisible(true);
    m_showing = false;
    if (std::exchange(m_deleteAfterShow, false))
        // Asked anew: a repeated deleteLater may be dropped as already asked for.
        QCoreApplication::postEvent(this, new QDeferredDeleteEvent);
    else if (std::exchange(m_closeAfterShow, false))
        QTimer::singleShot(0, this, [this] { close(); });
}

bool frmWelcome::event(QEvent *event)
{
    if (event->type() == QEvent::DeferredDelete && m_showing) {
        m_deleteAfterShow = true;
        return true;
    }
    return QWidget::event(event);
}

void frmWelcome::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // Half a second from being shown, not from being made.
    tmrSplashScreen.start();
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
    if (m_showing) {
        m_closeAfterShow = true;
        return;
    }
    close();
}
