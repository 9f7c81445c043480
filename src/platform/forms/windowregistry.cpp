#include "platform/forms/windowregistry.h"

#include "platform/base/apperror.h"
#include "platform/forms/modalrunner.h"

#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPointer>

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
    QHash<QString, QPointer<QWidget>> instances;
    // The own properties of unloaded instances, by instance.
    QHash<QString, QVariantMap> kept;
    QPointer<QMdiArea> area;
    Keeper keeper;
};

Registry &reg()
{
    static Registry r;
    return r;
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

} // namespace

namespace WindowRegistry
{

void add(const QString &name, Factory factory, Lifetime lifetime)
{
    reg().factories.insert(key(name), Entry{std::move(factory), lifetime});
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
}

void setMdiArea(QMdiArea *area)
{
    reg().area = area;
}

QMdiArea *mdiArea()
{
    return reg().area.data();
}

QMdiSubWindow *childFrame(QWidget *window)
{
    return window ? qobject_cast<QMdiSubWindow *>(window->parentWidget()) : nullptr;
}

QMdiSubWindow *showChild(QWidget *window)
{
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
        frame = area->addSubWindow(window, flags);
        if (designed.isValid()) {
            frame->show();
            frame->resize(designed + frame->size() - window->size());
        }
        // The frame goes when the window closes or is deleted.
        frame->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<QMdiSubWindow> guard(frame);
        QObject::connect(window, &QObject::destroyed, area, [guard] {
            if (guard)
                guard->deleteLater();
        });
    }
    frame->setWindowIcon(window->windowIcon());
    window->show();
    frame->show();
    frame->raise();
    area->setActiveSubWindow(frame);
    return frame;
}

void showModeless(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void moveWindow(QWidget *window, const QPoint &pos)
{
    if (QMdiSubWindow *frame = childFrame(window))
        frame->move(pos);
    else
        window->move(pos);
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
