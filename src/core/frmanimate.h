#pragma once

#include <QTimer>
#include <QWidget>

// A looping busy indicator: a ring of dots that turns while it plays.
class BusyAnimation : public QWidget
{
    Q_OBJECT
public:
    explicit BusyAnimation(QWidget *parent = nullptr);

    // Plays as soon as it is shown when true; the progress window switches it off.
    bool AutoPlay = false;
    // Plays from the start, repeating until Stop.
    void Play();
    void Stop();
    bool isPlaying() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QTimer m_timer;
    int m_frame = 0;
};

// The progress window shown around a long statement: modeless, it only shows the animation,
// which its caller plays before the statement and stops after it.
class frmAnimate : public QWidget
{
    Q_OBJECT
public:
    explicit frmAnimate(QWidget *parent = nullptr);

    BusyAnimation *Animation1;
};
