#include "platform/forms/lockedlook.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>

namespace LockedLook
{

namespace
{

// Set on a box whose colour this look changed, so that a window's own colours stay its own.
constexpr char kGreyed[] = "zevLockedLook";

void apply(QLineEdit *box)
{
    QWidget *owner = box->parentWidget();
    if (qobject_cast<QAbstractSpinBox *>(owner) || qobject_cast<QComboBox *>(owner))
        return;
    const QColor locked = QApplication::palette().color(QPalette::Button);
    const QColor typable = QApplication::palette().color(QPalette::Base);
    const QColor shown = box->palette().color(QPalette::Base);
    const bool greyed = box->property(kGreyed).toBool();
    QColor wanted;
    if (box->isReadOnly()) {
        // A colour of the window's own (a highlight) stays; a palette handed down from the
        // window (a frame's red caption) brings the typable colour back.
        if (shown == typable)
            wanted = locked;
    } else if (greyed && shown == locked) {
        wanted = typable;
    }
    box->setProperty(kGreyed, box->isReadOnly() && (shown == locked || wanted.isValid()));
    if (!wanted.isValid())
        return;
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, wanted);
    box->setPalette(palette);
}

class Filter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::ReadOnlyChange || type == QEvent::Polish ||
            type == QEvent::PaletteChange)
            if (auto *box = qobject_cast<QLineEdit *>(watched))
                apply(box);
        return false;
    }
};

} // namespace

void install()
{
    static QPointer<Filter> filter;
    if (filter)
        return;
    filter = new Filter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace LockedLook
