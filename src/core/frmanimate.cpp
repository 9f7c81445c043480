/*
 * Draws a ring of fading dots that a timer turns, and wraps it in a small fixed window. Each tick
 * advances the frame and asks for a repaint, which works out the dots' shades from the frame. The
 * running timer is itself the playing state, so stopping it also dims the ring.
 */
#include "core/frmanimate.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace
{
constexpr int kDots = 12;
}

BusyAnimation::BusyAnimation(QWidget *parent) : QWidget(parent)
{
    // Twelve frames of 80 ms make a turn in 960 ms, as long as the event loop is free to deliver
    // the ticks.
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_frame = (m_frame + 1) % kDots;
        update();
    });
}

void BusyAnimation::Play()
{
    m_frame = 0;
    m_timer.start();
    update();
}

void BusyAnimation::Stop()
{
    m_timer.stop();
    // Without this the last playing frame would stay on screen, since no further tick asks for a
    // repaint.
    update();
}

void BusyAnimation::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (AutoPlay && !isPlaying())
        Play();
}

void BusyAnimation::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The shorter side sets the scale: at 240 by 120 the ring's radius is 42 and a dot's is 7.2.
    const qreal side = qMin(width(), height());
    const qreal radius = side * 0.35;
    const qreal dot = side * 0.06;
    p.translate(width() / 2.0, height() / 2.0);
    QColor colour = palette().color(QPalette::Highlight);
    for (int i = 0; i < kDots; ++i) {
        // The dot at the current frame is darkest; the ones behind it fade, like a trail.
        const int age = (m_frame - i + kDots) % kDots;
        // At frame 2, dot 11 has age (2 - 11 + 12) % 12 = 3 and opacity 0.75; adding kDots keeps
        // the remainder from going negative.
        colour.setAlphaF(isPlaying() ? 1.0 - age / qreal(kDots) : 0.25);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.save();
        p.rotate(360.0 * i / kDots);
        p.drawEllipse(QPointF(0, -radius), dot, dot);
        p.restore();
    }
}

frmAnimate::frmAnimate(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmAnimate"));
    setWindowTitle(QStringLiteral("Generating report..."));
    Animation1 = new BusyAnimation(this);
    Animation1->setObjectName(QStringLiteral("Animation1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Animation1);
    setFixedSize(240, 120);
    // Closing is unloading: the next use makes a fresh window.
    setAttribute(Qt::WA_DeleteOnClose);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
