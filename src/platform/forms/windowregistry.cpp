#include "platform/forms/windowregistry.h"

#include "platform/base/apperror.h"
#include "platform/forms/modalrunner.h"

#include <QDialog>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaMethod>
#include <QPointer>

namespace
{

struct Registry {
    QHash<QString, WindowRegistry::Factory> factories;
    QHash<QString, QPointer<QWidget>> instances;
    QPointer<QMdiArea> area;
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

} // namespace

namespace WindowRegistry
{

void add(const QString &name, Factory factory)
{
    reg().factories.insert(key(name), std::move(factory));
}

bool has(const QString &name)
{
    return reg().factories.contains(key(name));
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
    QWidget *w = (*it)();
    reg().instances.insert(instanceKey(name, copy), w);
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
        frame = area->addSubWindow(window, flags);
        // Closing hides the frame, so the instance and its properties outlive the showing.
        frame->setAttribute(Qt::WA_DeleteOnClose, false);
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
