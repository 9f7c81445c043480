#include "platform/controls/fieldscroller.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLayout>
#include <QScrollBar>

namespace
{

// Room kept between a field scrolled into view and the edge of the view.
constexpr int kMargin = 8;

} // namespace

FieldScroller::FieldScroller(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    // The whole field, not only its text cursor, which Qt's own scrolling keeps in view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!now || !widget() || !widget()->isAncestorOf(now))
            return;
        const QRect field(now->mapTo(widget(), QPoint()), now->size());
        ensureVisible(field.center().x(), field.center().y(), field.width() / 2 + kMargin,
                      field.height() / 2 + kMargin);
    });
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

void FieldScroller::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    if (!widget())
        return;
    // A box that the wheel focused would take the wheel at once. Installing a filter again
    // only moves it to the front: each box is filtered once.
    const auto keepWheel = [this](QWidget *box) {
        if (box->focusPolicy() == Qt::WheelFocus)
            box->setFocusPolicy(Qt::StrongFocus);
        box->installEventFilter(this);
    };
    for (QComboBox *box : widget()->findChildren<QComboBox *>())
        keepWheel(box);
    for (QAbstractSpinBox *box : widget()->findChildren<QAbstractSpinBox *>())
        keepWheel(box);
}

bool FieldScroller::eventFilter(QObject *watched, QEvent *event)
{
    // Only the boxes filtered above: the scroll area watches its own bars too.
    if (event->type() == QEvent::Wheel &&
        (qobject_cast<QComboBox *>(watched) || qobject_cast<QAbstractSpinBox *>(watched))) {
        const auto *box = static_cast<QWidget *>(watched);
        if (!box->hasFocus()) {
            QCoreApplication::sendEvent(verticalScrollBar(), event);
            return true;
        }
    }
    // Fields shown or hidden change what the scroller asks of the page's layout.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}
