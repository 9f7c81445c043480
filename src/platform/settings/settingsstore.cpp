/*
 * Each read or write opens its own QSettings on the user's INI store, or on the file named by
 * useFile, and works inside one section. Reader instead holds one open store for its lifetime, so
 * a later useFile does not redirect it.
 */
#include "platform/settings/settingsstore.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace
{

QString g_file;

const QString &settingsSection()
{
    // Built on first use, so it does not depend on the order in which static objects are set up.
    static const QString s = QStringLiteral("Settings");
    return s;
}

std::unique_ptr<QSettings> open(const QString &section)
{
    std::unique_ptr<QSettings> s;
    if (g_file.isEmpty())
        s = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                        QStringLiteral("Zevororoz"), QStringLiteral("Zevororoz"));
    else
        s = std::make_unique<QSettings>(g_file, QSettings::IniFormat);
    s->beginGroup(section);
    return s;
}

} // namespace

namespace SettingsStore
{

QString value(const QString &key, const QString &def)
{
    return sectionValue(settingsSection(), key, def);
}

namespace
{

// A stored empty text counts as present and is returned as it is. An unquoted a,b is read as two
// entries and joined back to "a,b".
QString readValue(const QSettings &settings, const QString &key, const QString &def)
{
    const QVariant v = settings.value(key);
    if (!v.isValid())
        return def;
    // An unquoted comma in a hand-edited file makes the INI reader split the text into a list.
    if (v.metaType().id() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    if (!v.canConvert<QString>())
        return def;
    return v.toString();
}

} // namespace

QString sectionValue(const QString &section, const QString &key, const QString &def)
{
    return readValue(*open(section), key, def);
}

Reader::Reader() : m_settings(open(settingsSection())) {}

Reader::~Reader() = default;

QString Reader::value(const QString &key, const QString &def) const
{
    return readValue(*m_settings, key, def);
}

void setValue(const QString &key, const QString &value)
{
    // The temporary store is destroyed at the end of this statement, which flushes the change to
    // the file.
    open(settingsSection())->setValue(key, value);
}

void useFile(const QString &path)
{
    g_file = path;
}

QString fileName()
{
    return open(settingsSection())->fileName();
}

} // namespace SettingsStore
