#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

// The saying of the day: the borderless backdrop child window of the main window with the
// program's picture, the credit line, two busy clips and the saying and verse of the day read
// once when it loads. Ten seconds later the second saying takes the first one's place.
class frmTemp : public QWidget
{
    Q_OBJECT
public:
    explicit frmTemp(QWidget *parent = nullptr);

    QLabel *Image1;
    QLabel *Image2;
    QLabel *Image3;
    QLabel *Label1;
    QLabel *lblSaying;
    QLabel *lblVerse;
    QProgressBar *Animation1;
    QProgressBar *Animation2;
    QProgressBar *Animation3;
    QTimer *Timer1;

    // Lays the window out over the main window's area, reads the saying and opens the clips
    // found in the program's folder; runs once, at the first show. Any failure ends it
    // silently, keeping what was done before.
    void Form_Load();
    void Timer1_Timer();

    // The second saying, shown by the timer.
    QString secondSaying() const { return m_saying2; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The saying at the top right of the part of the window the work area shows.
    void placeSaying();

    bool m_loaded = false;
    QString m_saying2;
};
