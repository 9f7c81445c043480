#pragma once

#include <QString>

#include <memory>

class QSettings;

// The workstation's own settings, kept per user outside the database: section "Settings" of an
// INI store (organization and application "Zevororoz", user scope). Every value is text.
namespace SettingsStore
{

// The value of the key, or def when the key is absent or cannot be read as text. Never creates
// the key and never throws.
QString value(const QString &key, const QString &def = {});
// The same from another section of the store (the workstation's connection, for one).
QString sectionValue(const QString &section, const QString &key, const QString &def = {});
// Reads several values of section "Settings" with the store opened once (each value() opens
// and checks the file anew); value() as above.
class Reader
{
public:
    Reader();
    ~Reader();
    QString value(const QString &key, const QString &def = {}) const;

private:
    std::unique_ptr<QSettings> m_settings;
};

// Writes the key at once; a store that cannot be written is left as it was.
void setValue(const QString &key, const QString &value);

// Points the store at an INI file (tests); an empty path returns to the user's own store.
void useFile(const QString &path);
// The file the store reads and writes.
QString fileName();

} // namespace SettingsStore
