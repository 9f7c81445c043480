#include "mainwindow/frmwelcome.h"

#include "core/modzevororoz.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

frmWelcome::frmWelcome(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmWelcome"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *title = new QLabel(QStringLiteral("Zevororoz"), this);
    QFont f = title->font();
    f.setPointSize(f.pointSize() * 2);
    f.setBold(true);
    title->setFont(f);
    auto *hospital = new QLabel(HospitalName, this);
    auto *who = new QLabel(
        CurrentUser ? QStringLiteral("Welcome, ") + CurrentUser->Employeename : QString(), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 30);
    for (QLabel *l : {title, hospital, who}) {
        l->setAlignment(Qt::AlignCenter);
        layout->addWidget(l);
    }
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    tmrSplashScreen.setInterval(2500);
    connect(&tmrSplashScreen, &QTimer::timeout, this, &frmWelcome::tmrSplashScreen_Timer);
    tmrSplashScreen.start();
}

void frmWelcome::tmrSplashScreen_Timer()
{
    tmrSplashScreen.stop();
    close();
}
