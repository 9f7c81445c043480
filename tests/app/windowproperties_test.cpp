#include "app/programsetup.h"
#include "platform/forms/windowregistry.h"
#include "support/corefixtures.h"

#include <QDirIterator>
#include <QFile>
#include <QMetaProperty>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace
{

// The properties each class of the sources declares, by class name. moc drops a declaration it
// cannot serve (one without an accessor), so the meta-object alone would not show it.
QMultiHash<QString, QString> declaredProperties()
{
    static const QRegularExpression classHead(QStringLiteral("^\\s*class\\s+(\\w+)\\b[^;]*$"));
    static const QRegularExpression property(
        QStringLiteral("Q_PROPERTY\\(\\s*[\\w:<>, ]+?\\s+\\**(\\w+)\\s+(READ|WRITE|MEMBER)\\b"));
    QMultiHash<QString, QString> out;
    QDirIterator files(QStringLiteral(ZEV_SOURCE_DIR "/src"), {QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QString current;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (const auto m = classHead.match(line); m.hasMatch())
                current = m.captured(1);
            else if (const auto p = property.match(line); p.hasMatch() && !current.isEmpty())
                out.insert(current, p.captured(1));
        }
    }
    return out;
}

using WindowPropertiesTest = CoreDataTest;

} // namespace

// An opener sets a window's selector values by name and reads its results, and the registry
// carries them from one instance to the next: every property a window class declares must be a
// property that can be read, and written back when it takes values. A declaration moc drops
// (one without a reader) would change nothing when set.
TEST_F(WindowPropertiesTest, EveryRegisteredWindowsPropertiesReadAndWrite)
{
    // The program's whole registry, as the test main made it.
    const QMultiHash<QString, QString> declared = declaredProperties();
    const QStringList names = WindowRegistry::names();
    ASSERT_GT(names.size(), 100);
    int checked = 0;
    for (const QString &name : names) {
        QWidget *w = WindowRegistry::instance(name);
        ASSERT_TRUE(w) << name.toStdString();
        const QMetaObject *mo = w->metaObject();
        int first = 0;
        QStringList ownNames;
        for (const QMetaObject *m = mo; m; m = m->superClass()) {
            if (m->className()[0] == 'Q') {
                first = m->propertyCount();
                break;
            }
            ownNames += declared.values(QString::fromLatin1(m->className()));
        }
        for (int i = first; i < mo->propertyCount(); ++i)
            ownNames << QString::fromLatin1(mo->property(i).name());
        ownNames.removeDuplicates();
        for (const QString &property : ownNames) {
            const int index = mo->indexOfProperty(property.toLatin1().constData());
            const std::string where = (name + QLatin1Char('.') + property).toStdString();
            if (index < first) {
                ADD_FAILURE() << where << " is declared but no property";
                continue;
            }
            // A result the caller only reads (Found, a chosen supplier) may refuse a write, as
            // setting it by name then says; a selector must take back what it gives.
            const QMetaProperty p = mo->property(index);
            EXPECT_TRUE(p.isReadable()) << where;
            if (p.isReadable() && p.isWritable())
                EXPECT_TRUE(p.write(w, p.read(w))) << where;
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
}
