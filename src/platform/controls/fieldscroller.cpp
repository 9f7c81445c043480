#include "platform/controls/fieldscroller.h"

#include <QEvent>
#include <QLayout>
#include <QScrollBar>

FieldScroller::FieldScroller(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
}

QSize FieldScroller::fieldsSize(bool least) const
{
    const QWidget *fields = widget();
    if (!fields)
        return {};
    if (!widgetResizable())
        return fields->size();
    const QSize wanted = least ? fields->minimumSizeHint() : fields->sizeHint();
    return wanted.expandedTo(fields->minimumSize()).boundedTo(fields->maximumSize());
}

QSize FieldScroller::sizeHint() const
{
    const int frame = 2 * frameWidth();
    return fieldsSize(false) + QSize(frame, frame);
}

QSize FieldScroller::minimumSizeHint() const
{
    // Room for the vertical scroll bar beside the fields' least width: the bar never covers them.
    const int frame = 2 * frameWidth();
    const int bar = verticalScrollBar()->sizeHint().width();
    return {fieldsSize(true).width() + bar + frame, QScrollArea::minimumSizeHint().height()};
}

bool FieldScroller::eventFilter(QObject *watched, QEvent *event)
{
    // Fields shown or hidden change what the scroller asks of the page's layout.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}
