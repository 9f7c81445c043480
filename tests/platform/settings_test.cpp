/*
 * Checks a store of text values kept in an INI file, writing and reading through its static
 * functions and opening the same file with QSettings where the layout matters. The fixture points
 * the store at a file in a temporary directory before a test and back at its default afterwards,
 * because that choice outlives the test. The last test uses no fixture and only asks for the
 * default file's name.
 */
#include "platform/settings/settingsstore.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("workstation.ini");
        SettingsStore::useFile(path);
    }
    void TearDown() override { SettingsStore::useFile({}); }

    void writeFile(const QByteArray &content)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    QTemporaryDir dir;
    QString path;
};

} // namespace

TEST_F(SettingsStoreTest, ValuesRoundTripAsText)
{
    // Commas, quotes, semicolons and equals signs mean something in INI syntax. The empty value
    // must come back empty, not as the "default" passed in.
    const QStringList values{"CSR", "1,3,5", "", "0.25", QString::fromUtf8("Ñ \"x\" ; y = z")};
    for (int i = 0; i < values.size(); ++i)
        SettingsStore::setValue(QString("Key%1").arg(i), values.at(i));
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(SettingsStore::value(QString("Key%1").arg(i), "default"), values.at(i)) << i;

    QSettings raw(path, QSettings::IniFormat);
    EXPECT_EQ(raw.childGroups(), QStringList{"Settings"});
}

TEST_F(SettingsStoreTest, MissingKeyGivesTheDefaultWithoutCreatingIt)
{
    SettingsStore::setValue("Other", "x");
    EXPECT_EQ(SettingsStore::value("DefaultLocation", "CSR"), "CSR");
    EXPECT_EQ(SettingsStore::value("DefaultLocation"), QString());
    QSettings raw(path, QSettings::IniFormat);
    EXPECT_FALSE(raw.contains("Settings/DefaultLocation"));
}

TEST_F(SettingsStoreTest, HandEditedFileReadsAsTextSectionBySection)
{
    // "Name" stands in both sections and "Database" only in the second, so a lookup that strays
    // out of [Settings] shows.
    writeFile("[Settings]\nWeekdays=1,3,5\nName=Central Supply\n"
              "[Connection]\nDatabase=/srv/zev.db\nName=other\n");
    EXPECT_EQ(SettingsStore::value("Weekdays"), "1,3,5");
    EXPECT_EQ(SettingsStore::value("Name"), "Central Supply");
    EXPECT_EQ(SettingsStore::value("Database", "none"), "none");
    EXPECT_EQ(SettingsStore::sectionValue("Connection", "Database"), "/srv/zev.db");
}

TEST(SettingsStoreDefaultTest, UserStoreIsTheProgramsIniFile)
{
    SettingsStore::useFile({});
    const QString file = SettingsStore::fileName();
    EXPECT_TRUE(file.endsWith("Zevororoz/Zevororoz.ini")) << file.toStdString();
}
