#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// A field of an entry window checks itself when the focus leaves it for another control of the
// window, however it leaves (Tab, Enter, a mouse click on another control), wherever the window
// stands (a top-level window, or a child window inside the main window's document area):
// `check` is given the control left and the one entered and answers whether the focus may go on;
// when it may not, the focus goes back to the control left, and a mouse press that moved the
// focus is not delivered (the button clicked does not act on a refused field). Leaving for one
// of the window's exits (Cancel, Exit: they must always close it) or for another window checks
// nothing, nor does the move back.
class LeaveCheck : public QObject
{
public:
    using Check = std::function<bool(QWidget *left, QWidget *entered)>;

    LeaveCheck(QWidget *window, QList<QWidget *> exits, Check check);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusChanged(QWidget *old, QWidget *now);
    void stopSwallowing();

    QWidget *m_window;
    QList<QWidget *> m_exits;
    Check m_check;
    bool m_busy = false;
    // The control whose pending mouse press is dropped after a refusal.
    QPointer<QWidget> m_swallow;
};

class QEvent;

// For windows that check a field from their event filter instead: the check of each field by the
// field watched.
using FieldChecks = QHash<QObject *, std::function<bool()>>;

// Runs the check of the field a FocusOut `event` leaves, when it has one and is enabled; focus
// going to a popup or to another window checks nothing. A failed check gives the field the focus
// back once the event is done. Other events are let through.
void checkFieldLeft(const FieldChecks &checks, QObject *watched, QEvent *event);
