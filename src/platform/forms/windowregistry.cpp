#include "platform/forms/windowregistry.h"

#include <QHash>
#include <QPointer>

namespace
{

struct Registry {
    QHash<QString, WindowRegistry::Factory> factories;
    QHash<QString, QPointer<QWidget>> instances;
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

QWidget *existing(const QString &name)
{
    return reg().instances.value(key(name)).data();
}

QWidget *instance(const QString &name)
{
    if (QWidget *w = existing(name))
        return w;
    const auto it = reg().factories.constFind(key(name));
    if (it == reg().factories.cend())
        return nullptr;
    QWidget *w = (*it)();
    reg().instances.insert(key(name), w);
    return w;
}

QWidget *show(const QString &name)
{
    QWidget *w = instance(name);
    if (w) {
        w->show();
        w->raise();
        w->activateWindow();
    }
    return w;
}

void reset()
{
    for (const QPointer<QWidget> &w : std::as_const(reg().instances))
        delete w.data();
    reg().instances.clear();
    reg().factories.clear();
}

} // namespace WindowRegistry
