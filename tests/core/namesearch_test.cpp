/*
 * Checks accent-aware, case-insensitive name search by running the SQL conditions from namesearch
 * against item names stored in a test database. The fixture gives the names consecutive codes, and
 * each case states which codes a typed text must find, once by the name's beginning and once
 * anywhere in it. The second test replaces the names and puts the same questions to the in-memory
 * matching functions, so both ways of searching must agree.
 */
#include "core/namesearch.h"
#include "platform/db/connection.h"
#include "support/testdatabase.h"

#include <gtest/gtest.h>

namespace
{

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

class NameSearchTest : public ::testing::Test
{
protected:
    NameSearchTest() : db(TestDatabase::SchemaOnly)
    {
        int code = 0;
        for (const char *name : {"\u00c4RZTE SET", "\u00c4rzte-Koffer", "ARZTE BAG", "DR. \u00d6L",
                                 "DR. \u00f6lig", "\u00c9T\u00c9 GAUZE"})
            c().execute(
                QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName) VALUES (:i, :n)"),
                {{QStringLiteral("i"), QString::number(++code)}, {QStringLiteral("n"), u(name)}});
    }
    Connection &c() { return db.conn(); }
    // The condition must name its column through the alias m, and params must hold each
    // placeholder it uses. Codes here stay single-digit, so the order is the same whether they
    // compare as text or as numbers.
    QStringList found(const QString &condition, const QVariantMap &params)
    {
        QStringList out;
        for (Recordset rs = c().query(QStringLiteral("SELECT ItemID FROM tbInvMaster m WHERE ") +
                                          condition + QStringLiteral(" ORDER BY ItemID"),
                                      params);
             !rs.isEOF(); rs.MoveNext())
            out << rs.text(QStringLiteral("ItemID"));
        return out;
    }

    TestDatabase db;
};

} // namespace

// Letters beyond the English ones count for nothing in their case either, on both engines:
// by a name's beginning (as an index answers it) and by what it holds.
TEST_F(NameSearchTest, AccentedLettersAreFoundInEitherCase)
{
    const struct {
        const char *typed;
        QStringList beginning, holding;
    } cases[] = {
        {"\u00e4rzte", {"1", "2"}, {"1", "2"}},
        {"\u00c4RZTE", {"1", "2"}, {"1", "2"}},
        {"\u00c4rzte", {"1", "2"}, {"1", "2"}},
        {"\u00e4rzte s", {"1"}, {"1"}},
        {"arzte", {"3"}, {"3"}},
        {"dr. \u00f6l", {"4", "5"}, {"4", "5"}},
        {"DR. \u00d6LI", {"5"}, {"5"}},
        {"\u00e9t\u00e9", {"6"}, {"6"}},
        {"gauze", {}, {"6"}},
    };
    for (const auto &k : cases) {
        const QString typed = u(k.typed);
        SCOPED_TRACE(typed.toStdString());
        QVariantMap params;
        const QString begins = namesearch::beginsWith(c(), QStringLiteral("m.ItemName"),
                                                      QStringLiteral("b"), typed, params);
        EXPECT_EQ(found(begins, params), k.beginning);
        // The condition only names the placeholder h; its value comes separately from holding()
        // and must be bound under the same name.
        EXPECT_EQ(
            found(namesearch::condition(c(), QStringLiteral("m.ItemName"), QStringLiteral("h")),
                  {{QStringLiteral("h"), namesearch::holding(c(), typed)}}),
            k.holding);
        // EXPLAIN QUERY PLAN is SQLite's own statement, so PostgreSQL skips this part.
        if (!c().isPostgres()) {
            // The beginning is still read through the names' index.
            QString plan;
            for (Recordset rs = c().query(QStringLiteral("EXPLAIN QUERY PLAN SELECT ItemID FROM "
                                                         "tbInvMaster m WHERE ") +
                                              begins,
                                          params);
                 !rs.isEOF(); rs.MoveNext())
                plan += rs.text(QStringLiteral("detail")) + QLatin1Char('\n');
            EXPECT_TRUE(plan.contains(QStringLiteral("ix_tbInvMaster_ItemName_Folded")))
                << plan.toStdString();
        }
    }
}

// Each letter folds to one letter, the same way for the typed text and the names, in the
// windows and on both engines: the Turkish capital İ is found as i (Qt's own lower case makes
// it two characters), ẞ as ß, the dotless ı only as itself, and ss is not ß.
TEST_F(NameSearchTest, EveryLetterFoldsToOneAlikeOnBothEngines)
{
    // The fixture's rows must go first, because the codes start again at 1.
    c().execute(QStringLiteral("DELETE FROM tbInvMaster"));
    const char *names[] = {"STRA\u00dfENSCHUH",   "STRA\u1e9eE SET", "\u0130STANBUL SALVE",
                           "ISPAGHULA",           "\u0131SI PAD",    "istem kit",
                           "K\u0130T \u0130STEM", "PLAIN KIT"};
    int code = 0;
    for (const char *name : names)
        c().execute(
            QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName) VALUES (:i, :n)"),
            {{QStringLiteral("i"), QString::number(++code)}, {QStringLiteral("n"), u(name)}});
    const struct {
        const char *typed;
        QStringList beginning, holding;
    } cases[] = {
        {"stra\u00df", {"1", "2"}, {"1", "2"}},
        {"STRA\u1e9eE", {"1", "2"}, {"1", "2"}},
        {"\u1e9e", {}, {"1", "2"}},
        {"strass", {}, {}},
        {"ist", {"3", "6"}, {"3", "6", "7"}},
        {"\u0130ST", {"3", "6"}, {"3", "6", "7"}},
        {"IS", {"3", "4", "6"}, {"3", "4", "6", "7"}},
        {"\u0131s", {"5"}, {"5"}},
        {"kit", {"7"}, {"6", "7", "8"}},
        {"K\u0130T", {"7"}, {"6", "7", "8"}},
    };
    for (const auto &k : cases) {
        const QString typed = u(k.typed);
        SCOPED_TRACE(typed.toStdString());
        QVariantMap params;
        // beginsWith() fills params while the arguments are evaluated; found() takes it by
        // reference and so sees the filled map.
        EXPECT_EQ(found(namesearch::beginsWith(c(), QStringLiteral("m.ItemName"),
                                               QStringLiteral("b"), typed, params),
                        params),
                  k.beginning);
        EXPECT_EQ(
            found(namesearch::condition(c(), QStringLiteral("m.ItemName"), QStringLiteral("h")),
                  {{QStringLiteral("h"), namesearch::holding(c(), typed)}}),
            k.holding);
        // The same expectations are now met without the database. Item codes are one more than the
        // array index, so names[6] is reported as "7".
        QStringList beginning, holding;
        for (int i = 0; i < code; ++i) {
            if (namesearch::startsWith(u(names[i]), typed))
                beginning << QString::number(i + 1);
            if (namesearch::contains(u(names[i]), typed))
                holding << QString::number(i + 1);
        }
        EXPECT_EQ(beginning, k.beginning);
        EXPECT_EQ(holding, k.holding);
    }
}
