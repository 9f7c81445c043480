#pragma once

#include <QHash>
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

class QEvent;

// For windows that check a field from their event filter instead: the check of each field by the
// field watched.
using FieldChecks = QHash<QObject *, std::function<bool()>>;

// Runs the check of the field a FocusOut `event` leaves, when it has one and is enabled; focus
// going to a popup or to another window checks nothing. A failed check gives the field the focus
// back once the event is done. Other events are let through.
void checkFieldLeft(const FieldChecks &checks, QObject *watched, QEvent *event);
