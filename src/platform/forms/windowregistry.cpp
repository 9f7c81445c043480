#include "platform/forms/windowregistry.h"

#include "platform/base/apperror.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windownames.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>

namespace
{

// Watches the shared instances for their close.
class Keeper : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

struct Entry {
    WindowRegistry::Factory factory;
    WindowRegistry::Lifetime lifetime;
};

struct Registry {
    QHash<QString, Entry> factories;
    QStringList addedAgain;
    QHash<QString, QPointer<QWidget>> instances;
    // The own properties of unloaded instances, by instance.
    QHash<QString, QVariantMap> kept;
    QPointer<QMdiArea> area;
    Keeper keeper;
    std::function<bool()> showGuard;
};

Registry &reg()
{
    static Registry r;
    return r;
}

bool mayShow()
{
    return !reg().showGuard || reg().showGuard();
}

QString key(const QString &name)
{
    return name.toLower();
}

QString instanceKey(const QString &name, int copy)
{
    return copy == 0 ? key(name) : key(name) + QLatin1Char('#') + QString::number(copy);
}

QString windowName(const QWidget *window)
{
    const QString name = window->objectName();
    return name.isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : name;
}

[[noreturn]] void fail(const QString &text)
{
    throw AppError(AppError::ErrorBase, QStringLiteral("WindowRegistry"), text);
}

// The properties the window's own classes declare: those above Qt's classes, whose names all
// start with Q.
QList<QMetaProperty> ownProperties(const QObject *window)
{
    const QMetaObject *mo = window->metaObject();
    int first = 0;
    for (const QMetaObject *m = mo; m; m = m->superClass()) {
        if (m->className()[0] == 'Q') {
            first = m->propertyCount();
            break;
        }
    }
    QList<QMetaProperty> own;
    for (int i = first; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (p.isReadable() && p.isWritable())
            own.append(p);
    }
    return own;
}

QString instanceKeyOf(const QObject *window)
{
    for (auto it = reg().instances.cbegin(); it != reg().instances.cend(); ++it)
        if (it.value() == window)
            return it.key();
    return {};
}

void keepProperties(const QString &key, const QObject *window)
{
    QVariantMap values;
    for (const QMetaProperty &p : ownProperties(window))
        values.insert(QString::fromLatin1(p.name()), p.read(window));
    reg().kept.insert(key, values);
}

void restoreProperties(const QString &key, QObject *window)
{
    const QVariantMap values = reg().kept.value(key);
    const QMetaObject *mo = window->metaObject();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int index = mo->indexOfProperty(it.key().toLatin1().constData());
        if (index >= 0)
            mo->property(index).write(window, it.value());
    }
}

bool unloadsOnClose(const QString &instanceKey)
{
    const auto it = reg().factories.constFind(instanceKey.section(QLatin1Char('#'), 0, 0));
    return it != reg().factories.cend() && it->lifetime == WindowRegistry::Lifetime::UntilClosed;
}

// Forgets the instance, keeping its properties, and deletes it once control is back in the
// event loop, so code still running in it or reading its results finishes first.
void unload(const QString &key)
{
    const QPointer<QWidget> window = reg().instances.take(key);
    if (!window)
        return;
    keepProperties(key, window);
    window->removeEventFilter(&reg().keeper);
    // A child window goes with its frame.
    if (QMdiSubWindow *frame = WindowRegistry::childFrame(window))
        frame->deleteLater();
    window->deleteLater();
}

// A window that closed is unloaded now, or, while it is shown modally, when that show returns:
// the code after the show still reads it.
void closed(QObject *window)
{
    const QString key = instanceKeyOf(window);
    if (key.isEmpty())
        return;
    if (const auto *dialog = qobject_cast<const QDialog *>(window))
        if (ModalRunner::isShowing(*dialog))
            return;
    unload(key);
}

bool Keeper::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Close: {
        if (instanceKeyOf(watched).isEmpty())
            return false;
        // The window's own close handling runs first and may refuse; only then is it known
        // whether the window closes.
        watched->event(event);
        if (event->isAccepted())
            closed(watched);
        return true;
    }
    case QEvent::DeferredDelete: {
        // A window that deletes itself without closing still leaves its properties.
        const QString key = instanceKeyOf(watched);
        if (!key.isEmpty()) {
            keepProperties(key, watched);
            reg().instances.remove(key);
        }
        return false;
    }
    default:
        return false;
    }
}

// Holds a child window larger than the work area, so that the window scrolls inside a frame that
// fits. The frame sees the window through it: its caption and icon, its hiding, its close.
class ChildScroller : public QScrollArea
{
public:
    explicit ChildScroller(QWidget *window) : m_window(window)
    {
        setObjectName(QStringLiteral("childScroller"));
        setFrameShape(QFrame::NoFrame);
        // A window placed without a layout keeps its designed size; one with a layout fills
        // the frame down to its minimum.
        setWidgetResizable(window->layout() != nullptr);
        setWidget(window);
        setWindowTitle(window->windowTitle());
        setWindowIcon(window->windowIcon());
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        QWidget *frame = parentWidget();
        switch (event->type()) {
        case QEvent::WindowTitleChange:
            setWindowTitle(m_window->windowTitle());
            break;
        case QEvent::WindowIconChange:
            setWindowIcon(m_window->windowIcon());
            break;
        case QEvent::HideToParent:
            if (frame)
                frame->hide();
            break;
        case QEvent::ShowToParent:
            if (frame)
                frame->show();
            break;
        default:
            break;
        }
        return false;
    }
    void closeEvent(QCloseEvent *event) override
    {
        // The window decides; one already closed has nothing left to refuse.
        if (m_window && m_window->isVisible())
            event->setAccepted(m_window->close());
        else
            event->accept();
    }

private:
    QPointer<QWidget> m_window;
};

// What a child window's frame adds to the window: borders and title bar.
QSize frameDecoration(const QMdiArea *area)
{
    const QStyle *style = area->style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, area);
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, area);
    return {2 * border, title + 2 * border};
}

// Keeps a frame within the work area: no larger than it, and moved in where it reaches past an
// edge.
void fitInArea(QMdiSubWindow *frame, const QMdiArea *area)
{
    const QSize room = area->viewport()->size();
    if (!area->isVisible() || frame->isMaximized() || frame->isMinimized())
        return;
    QRect g = frame->geometry();
    g.setSize(g.size().boundedTo(room));
    g.moveLeft(std::clamp(g.left(), 0, room.width() - g.width()));
    g.moveTop(std::clamp(g.top(), 0, room.height() - g.height()));
    if (g != frame->geometry())
        frame->setGeometry(g);
}

// A read-only box the program fills shows the start of its value, as a box the user types in
// shows where he types: a long item name would otherwise show only its end.
void showStartOfFilledBoxes(QWidget *window)
{
    for (QLineEdit *edit : window->findChildren<QLineEdit *>())
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
            if (edit->isReadOnly() && !edit->hasFocus())
                edit->setCursorPosition(0);
        });
}

} // namespace

namespace WindowRegistry
{

void add(const QString &name, Factory factory, Lifetime lifetime)
{
    if (has(name))
        reg().addedAgain << name;
    reg().factories.insert(key(name), Entry{std::move(factory), lifetime});
}

QStringList addedAgain()
{
    return reg().addedAgain;
}

bool has(const QString &name)
{
    return reg().factories.contains(key(name));
}

QStringList names()
{
    QStringList out = reg().factories.keys();
    out.sort();
    return out;
}

QWidget *existing(const QString &name, int copy)
{
    return reg().instances.value(instanceKey(name, copy)).data();
}

QWidget *instance(const QString &name, int copy)
{
    if (QWidget *w = existing(name, copy))
        return w;
    const auto it = reg().factories.constFind(key(name));
    if (it == reg().factories.cend())
        return nullptr;
    QWidget *w = it->factory();
    showStartOfFilledBoxes(w);
    const QString k = instanceKey(name, copy);
    reg().instances.insert(k, w);
    if (it->lifetime == Lifetime::UntilClosed) {
        restoreProperties(k, w);
        w->installEventFilter(&reg().keeper);
        // A dialog's accept and reject hide it without a close event.
        if (auto *dialog = qobject_cast<QDialog *>(w))
            QObject::connect(dialog, &QDialog::finished, &reg().keeper,
                             [dialog] { closed(dialog); });
    }
    return w;
}

QWidget *show(const QString &name)
{
    QWidget *w = instance(name);
    if (w)
        showModeless(w);
    return w;
}

void reset()
{
    for (const QPointer<QWidget> &w : std::as_const(reg().instances)) {
        // A child window goes with its frame.
        if (QMdiSubWindow *frame = w ? childFrame(w) : nullptr)
            delete frame;
        else
            delete w.data();
    }
    reg().instances.clear();
    reg().kept.clear();
    reg().factories.clear();
    reg().addedAgain.clear();
}

void setMdiArea(QMdiArea *area)
{
    reg().area = area;
}

QMdiArea *mdiArea()
{
    return reg().area.data();
}

// A new frame opens within the work area: no larger than the area and moved in from its edges.
// A window whose content cannot shrink to the area scrolls inside its frame; it is then not the
// frame's widget, and its frame is found through childFrame, never through its parent.
QMdiSubWindow *childFrame(QWidget *window)
{
    QWidget *parent = window ? window->parentWidget() : nullptr;
    // A window larger than the work area sits in a scroller's viewport inside its frame.
    if (parent && parent->parentWidget() &&
        parent->parentWidget()->objectName() == QLatin1String("childScroller"))
        parent = parent->parentWidget()->parentWidget();
    return qobject_cast<QMdiSubWindow *>(parent);
}

void setShowGuard(std::function<bool()> guard)
{
    reg().showGuard = std::move(guard);
}

QMdiSubWindow *showChild(QWidget *window)
{
    if (!mayShow())
        return nullptr;
    QMdiArea *area = mdiArea();
    if (!area) {
        showModeless(window);
        return nullptr;
    }
    QMdiSubWindow *frame = childFrame(window);
    if (!frame) {
        const Qt::WindowFlags flags = (window->windowFlags() & Qt::FramelessWindowHint)
                                          ? Qt::WindowFlags(Qt::FramelessWindowHint)
                                          : Qt::WindowFlags();
        // A window placed without a layout has no size hint; its frame must take the size the
        // window was given, or it opens as a bare title bar.
        const QSize designed = window->layout() ? QSize() : window->size();
        // A window that cannot shrink to the work area scrolls inside a frame that fits.
        const QSize least = designed.isValid()
                                ? designed
                                : window->minimumSizeHint().expandedTo(window->minimumSize());
        const QSize room = area->viewport()->size() - frameDecoration(area);
        const bool scrolls =
            area->isVisible() && (least.width() > room.width() || least.height() > room.height());
        QWidget *content = scrolls ? new ChildScroller(window) : window;
        frame = area->addSubWindow(content, flags);
        if (designed.isValid() || scrolls) {
            // As large as the window would be, the area bounding it below.
            const QSize wanted =
                designed.isValid() ? designed : window->sizeHint().expandedTo(least);
            frame->show();
            // A frame the area opened maximised (another one was) keeps the area's size.
            if (!frame->isMaximized())
                frame->resize(wanted + frame->size() - content->size());
        }
        // The frame goes when the window closes or is deleted.
        frame->setAttribute(Qt::WA_DeleteOnClose);
        // Also when the frame's own deletion takes the window along: the frame is then no
        // longer a QMdiSubWindow and must only be reached as a QObject, and the deletion it
        // is asked for is dropped with it.
        QObject::connect(window, &QObject::destroyed, frame, &QObject::deleteLater);
        window->show();
        frame->show();
        fitInArea(frame, area);
    }
    frame->setWindowIcon(window->windowIcon());
    window->show();
    frame->show();
    frame->raise();
    area->setActiveSubWindow(frame);
    return frame;
}

namespace
{

// Puts a window of its own at `at` (its top left corner, frame aside) at `size`, moved in and
// shrunk so that it lies whole within the screen's room for windows with the frame a window
// manager adds: at least room for a title bar and borders, more where the window showed with
// more. Placed here, the window keeps this place: a dialog no longer centres itself over it.
void placeOnScreen(QWidget &window, QScreen &screen, QPoint at, QSize size)
{
    const QRect shown = window.geometry();
    const QRect framed = window.frameGeometry();
    const QMargins frame(
        std::max(8, shown.left() - framed.left()), std::max(32, shown.top() - framed.top()),
        std::max(8, framed.right() - shown.right()), std::max(8, framed.bottom() - shown.bottom()));
    const QRect inside = screen.availableGeometry().marginsRemoved(frame);
    size = size.boundedTo(inside.size()).expandedTo(window.minimumSize());
    at.setX(std::max(inside.left(), std::min(at.x(), inside.right() + 1 - size.width())));
    at.setY(std::max(inside.top(), std::min(at.y(), inside.bottom() + 1 - size.height())));
    window.setGeometry(QRect(at, size));
}

} // namespace

void fitOnDesktop(QWidget &window)
{
    if (!window.isWindow() || window.isVisible() || (window.windowState() & Qt::WindowMaximized))
        return;
    const QWidget *over = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    if (!over || !over->isVisible())
        over = QApplication::activeWindow();
    QScreen *screen = over ? over->screen() : window.screen();
    if (!screen)
        return;
    const QSize size = window.testAttribute(Qt::WA_Resized)
                           ? window.size()
                           : window.sizeHint().expandedTo(window.minimumSizeHint());
    const QPoint at =
        window.testAttribute(Qt::WA_Moved)
            ? window.geometry().topLeft()
            : (over ? over->geometry().center() : screen->availableGeometry().center()) -
                  QPoint(size.width() / 2, size.height() / 2);
    placeOnScreen(window, *screen, at, size);
}

void showModeless(QWidget *window)
{
    if (!mayShow())
        return;
    fitOnDesktop(*window);
    window->show();
    window->raise();
    window->activateWindow();
}

void moveWindow(QWidget *window, const QPoint &pos)
{
    if (QMdiSubWindow *frame = childFrame(window)) {
        // A maximised frame fills the work area: moved, it would hide its own edge.
        if (!frame->isMaximized())
            frame->move(pos);
    } else {
        window->move(pos);
        // A place given for a larger screen, or so near its top edge that the title bar would
        // leave it, is moved in.
        if (window->isWindow() && window->screen())
            placeOnScreen(*window, *window->screen(), window->geometry().topLeft(), window->size());
    }
}

int execModal(QWidget *window)
{
    auto *dialog = qobject_cast<QDialog *>(window);
    if (!dialog)
        fail(QStringLiteral("The window %1 cannot be shown modally.").arg(windowName(window)));
    // A dialog another command left open modeless cannot become modal; it comes forward.
    if (dialog->isVisible() && !dialog->isModal()) {
        showModeless(dialog);
        return -1;
    }
    if (!mayShow())
        return QDialog::Rejected;
    return ModalRunner::exec(*dialog);
}

void modalShowReturned(QDialog &dialog)
{
    // However it was closed, a modal window is done once its show returns.
    if (dialog.isVisible())
        return;
    const QString key = instanceKeyOf(&dialog);
    if (!key.isEmpty() && unloadsOnClose(key))
        unload(key);
}

void setProperty(QWidget *window, const char *property, const QVariant &value)
{
    if (window->metaObject()->indexOfProperty(property) < 0)
        fail(QStringLiteral("The window %1 has no property %2.")
                 .arg(windowName(window), QString::fromLatin1(property)));
    if (!window->setProperty(property, value))
        fail(QStringLiteral("The window %1 does not take %2 for its property %3.")
                 .arg(windowName(window), value.toString(), QString::fromLatin1(property)));
}

bool setPropertyIfDeclared(QWidget *window, const char *property, const QVariant &value)
{
    if (window->metaObject()->indexOfProperty(property) < 0)
        return false;
    setProperty(window, property, value);
    return true;
}

QVariant property(QWidget *window, const char *property)
{
    if (window->metaObject()->indexOfProperty(property) < 0)
        fail(QStringLiteral("The window %1 has no property %2.")
                 .arg(windowName(window), QString::fromLatin1(property)));
    return window->property(property);
}

QWidget *control(QWidget *window, const QString &objectName)
{
    QWidget *w = window->findChild<QWidget *>(objectName);
    if (!w)
        fail(
            QStringLiteral("The window %1 has no control %2.").arg(windowName(window), objectName));
    return w;
}

QVariant invoke(QWidget *window, const char *method, const QVariantList &args)
{
    constexpr int kMaxArgs = 10;
    const QMetaObject *mo = window->metaObject();
    for (int i = mo->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = mo->method(i);
        if (m.name() != method || m.parameterCount() != args.size() || args.size() > kMaxArgs)
            continue;
        QVariantList values = args;
        QList<QByteArray> typeNames;
        QGenericArgument a[kMaxArgs];
        for (int k = 0; k < values.size(); ++k) {
            const QMetaType type = m.parameterMetaType(k);
            if (values[k].metaType() != type && !values[k].convert(type))
                fail(QStringLiteral("The window %1 does not take %2 for argument %3 of %4.")
                         .arg(windowName(window), args[k].toString())
                         .arg(k + 1)
                         .arg(QString::fromLatin1(method)));
            typeNames.append(m.parameterTypeName(k));
        }
        for (int k = 0; k < values.size(); ++k)
            a[k] = QGenericArgument(typeNames[k].constData(), values[k].constData());
        QVariant result;
        QGenericReturnArgument r;
        if (m.returnMetaType().id() != QMetaType::Void) {
            result = QVariant(m.returnMetaType());
            r = QGenericReturnArgument(m.typeName(), result.data());
        }
        if (!m.invoke(window, Qt::DirectConnection, r, a[0], a[1], a[2], a[3], a[4], a[5], a[6],
                      a[7], a[8], a[9]))
            fail(QStringLiteral("The window %1 could not run %2.")
                     .arg(windowName(window), QString::fromLatin1(method)));
        return result;
    }
    fail(QStringLiteral("The window %1 has no operation %2 taking %3 values.")
             .arg(windowName(window), QString::fromLatin1(method))
             .arg(args.size()));
}

} // namespace WindowRegistry
