#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QWidget;

// A field of an entry window checks itself when the focus leaves it for another control of the
// window (a top-level one or a child window): `check` is given the control left and the one entered
// and answers whether the focus may go on; when it may not, the focus goes back to the control
// left. Leaving for one of the window's exits (Cancel, Exit: they must always close it) or for
// another window checks nothing, nor does the move back.
class LeaveCheck : public QObject
{
public:
    using Check = std::function<bool(QWidget *left, QWidget *entered)>;

    LeaveCheck(QWidget *window, QList<QWidget *> exits, Check check);

private:
    void focusChanged(QWidget *old, QWidget *now);

    QWidget *m_window;
    QList<QWidget *> m_exits;
    Check m_check;
    bool m_returning = false;
};
