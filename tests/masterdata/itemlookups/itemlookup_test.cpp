#include "lookuptest.h"
#include "masterdata/itemlookups/frmitemlookup.h"
#include "masterdata/itemlookups/lookupqueries.h"
#include "support/storedcolumns.h"

#include <QRegularExpression>

namespace
{

class ItemLookupTest : public LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        clear({"tbInvMaster", "tbInvent", "tbForGeneric"});
        conn().execute(
            QStringLiteral("INSERT INTO tbForGeneric (GenericID, GenericName, Status) VALUES "
                           "('1', 'AMOXICILLIN', '0'), ('2', 'CO-AMOXICLAV', '0')"));
        conn().execute(QStringLiteral(
            "INSERT INTO tbInvClassification (ItemClassificationID, ItemClassificationName) "
            "VALUES ('99', 'PACKAGE')"));
        conn().execute(QStringLiteral(
            "INSERT INTO tbInvMaster (ItemID, ItemName, BrandName, ItemDesc, GenericID, "
            "SupplierID, ItemClassificationID, KitID, ItemStatus) VALUES "
            "('10', 'AMOXIL 500MG CAPSULE', 'AMOXIL', 'CAPSULE', '1', '1', '1', NULL, 0), "
            "('11', 'AMOXICILLIN 250MG/5ML SUSPENSION', 'HIMOX', 'BOTTLE', '1', '2', '1', NULL, "
            "NULL), "
            "('12', 'AUGMENTIN 625MG TABLET', 'AUGMENTIN', 'TABLET', '2', '1', '1', NULL, 0), "
            "('13', 'XAMOX 100MG', NULL, NULL, '1', '1', '1', NULL, 0), "
            "('14', 'AMOXICILLIN 500MG CAPSULE', NULL, NULL, '1', '1', '1', NULL, 1), "
            "('15', 'O''BRIEN''S 100% GAUZE', NULL, NULL, NULL, '4', '1', NULL, 0), "
            "('16', 'DELIVERY KIT', NULL, NULL, NULL, '3', '99', 'K7', 0), "
            "('17', 'AMOXICILLIN 1G VIAL', 'AMOXIL', 'VIAL', '1', '1', '1', NULL, 0)"));
        conn().execute(QStringLiteral(
            "INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand) VALUES "
            "('1', '10', 0, 25), ('1', '11', 1, 4), ('1', '17', NULL, 3), ('2', '13', 0, 8)"));
    }

    // The item codes a search lists, in order.
    QStringList found(const ItemSearch &search)
    {
        Recordset rs = searchItems(conn(), search);
        QStringList out;
        for (; !rs.isEOF(); rs.MoveNext())
            out << rs.text(QStringLiteral("Code"));
        return out;
    }

    // The record methods' protocol: load unseen, take one match at once, else show the dialog.
    QString pick(const QString &text, const QString &location = {}, const QString &supplier = {},
                 bool kit = false)
    {
        QWidget *w = WindowRegistry::instance(QStringLiteral("frmItemLookup"));
        WindowRegistry::setProperty(w, "ActiveConnection", QVariant::fromValue(&conn()));
        WindowRegistry::setProperty(w, "LocationName",
                                    location.isEmpty() ? QString() : QStringLiteral("WARD"));
        WindowRegistry::setProperty(w, "LocationID", location);
        WindowRegistry::setProperty(w, "SearchString", text);
        if (!supplier.isEmpty())
            WindowRegistry::setProperty(w, "SupplierID", supplier);
        if (kit)
            WindowRegistry::setProperty(w, "isKit", true);
        WindowRegistry::invoke(w, "Form_Load");
        if (WindowRegistry::property(w, "blnExactMatch").toBool()) {
            handOver().LookupResult = WindowRegistry::property(w, "SearchString");
            w->close();
        } else {
            WindowRegistry::execModal(w);
        }
        return handOver().LookupResult.toString();
    }
};

} // namespace

// A number is a code; other text is found anywhere in the name or the generic drug's name, any
// character taken as typed (a text shorter than a trigram too). Items found through the generic
// alone come first, then by where the text stands in the name, then in the brand, then by name.
// Inactive items are left out, at a location also those inactive there; the kit and supplier
// filters narrow the list.
TEST_F(ItemLookupTest, SearchesCodesAndNamesHoldingTheText)
{
    struct Case {
        ItemSearch search;
        QStringList expected;
    };
    const Case cases[] = {
        {{.text = QStringLiteral("amox")}, {"12", "11", "17", "10", "13"}},
        {{.text = QStringLiteral("MOX")}, {"12", "17", "10", "11", "13"}},
        {{.text = QStringLiteral("cillin"), .brand = false}, {"17", "11"}},
        {{.text = QStringLiteral("x"), .brand = false}, {"13", "17", "11", "10"}},
        {{.text = QStringLiteral("AMOXICILLIN 1")}, {"17"}},
        {{.text = QStringLiteral(" 10 ")}, {"10"}},
        {{.text = QStringLiteral("14")}, {}},
        {{.text = QStringLiteral("1")}, {}},
        {{.text = QStringLiteral("co-amox")}, {"12"}},
        {{.text = QStringLiteral("o'brien's 100%")}, {"15"}},
        {{.text = QStringLiteral("o'brien's 100_")}, {}},
        // Apostrophes are left out on both sides, in a text short or long.
        {{.text = QStringLiteral("obriens 100")}, {"15"}},
        {{.text = QStringLiteral("O'B")}, {"15"}},
        {{.text = QStringLiteral("co-amox'")}, {"12"}},
        {{.text = QStringLiteral("%")}, {"15"}},
        {{.text = QStringLiteral("amox"), .brand = false}, {"17", "11", "10", "13"}},
        {{.text = QStringLiteral("amox"), .locationId = QStringLiteral("1")}, {"17", "10"}},
        {{.text = QStringLiteral("amox"), .supplierId = QStringLiteral("2")}, {"11"}},
        {{.text = QString(), .isKit = true}, {"16"}},
        {{.text = QString()}, {"17", "11", "10", "12", "16", "15", "13"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(found(c.search).join(QLatin1Char(' ')), c.expected.join(QLatin1Char(' ')))
            << c.search.text.toStdString();

    const auto columns = [&](const ItemSearch &s) {
        const Recordset rs = searchItems(conn(), s);
        return rs.fields();
    };
    EXPECT_EQ(
        columns(
            {.text = QStringLiteral("x"), .locationId = QStringLiteral("1"), .onHandAgain = true}),
        (QStringList{"Code", "Product Name", "Brand Name", "Generic", "KitCode", "Onhand",
                     "On Hand", "Description", "Supplier", "Status", "Packing", "ListCost",
                     "ItemClassificationName"}));
    EXPECT_EQ(columns({.text = QStringLiteral("x"), .brand = false}),
              (QStringList{"Code", "Product Name", "Generic", "KitCode", "Description", "Supplier",
                           "Status", "Packing", "ListCost", "ItemClassificationName"}));
}

// The names searched follow every insert, rename, change of code and removal of an item.
TEST_F(ItemLookupTest, SearchFollowsChangedNames)
{
    const auto named = [&](const char *text) {
        return found({.text = QString::fromLatin1(text), .brand = false});
    };
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET ItemName = 'TAB ZZQ \"50\"' "
                                  "WHERE ItemID = '15'"));
    EXPECT_EQ(named("zzq"), QStringList{"15"});
    EXPECT_EQ(named("ZZQ \"5"), QStringList{"15"});
    EXPECT_EQ(named("brien"), QStringList{});
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET ItemID = '25' WHERE ItemID = '15'"));
    EXPECT_EQ(named("zzq"), QStringList{"25"});
    conn().execute(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, ItemStatus) "
                                  "VALUES ('26', 'SYRUP ZZQ', 0)"));
    EXPECT_EQ(named("zzq"), (QStringList{"25", "26"}));
    conn().execute(QStringLiteral("DELETE FROM tbInvMaster WHERE ItemID = '25'"));
    EXPECT_EQ(named("zzq"), QStringList{"26"});
    // Searched without their apostrophes, whether typed with them or not.
    conn().execute(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, ItemStatus) "
                                  "VALUES ('27', 'D''ZZQ DROPS', 0)"));
    EXPECT_EQ(named("dzzq"), QStringList{"27"});
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET ItemName = 'SYRUP Z''ZQ' "
                                  "WHERE ItemID = '26'"));
    EXPECT_EQ(named("rup zz'q"), QStringList{"26"});
}

// The lookup folds each letter to one, alike for the typed text and the names and on both
// engines, whatever index answers it: the Turkish capital İ is found as i, ẞ as ß, ss is not ß,
// and a long s (which the trigram table folds as s) only as itself.
TEST_F(ItemLookupTest, FindsNamesFoldedLetterForLetter)
{
    clear({"tbInvMaster"});
    const auto add = [&](const char *code, const char *name) {
        conn().execute(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, ItemStatus) "
                                      "VALUES (:c, :n, 0)"),
                       {{QStringLiteral("c"), QString::fromLatin1(code)},
                        {QStringLiteral("n"), QString::fromUtf8(name)}});
    };
    add("1", "\u0130STANBUL SALVE");
    add("2", "KIT \u0130STEM");
    add("3", "FU\u00dfBAD");
    add("4", "WIRKSTOFF");
    add("5", "MASSBAND");
    add("6", "PLAIN");
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET ItemName = :n WHERE ItemID = '6'"),
                   {{QStringLiteral("n"), QString::fromUtf8("GRO\u1e9eE BINDE")}});
    const struct {
        const char *typed;
        const char *found;
    } cases[] = {
        {"istanbul", "1"},  {"\u0130STEM", "2"},  {"ISTE", "2"},         {"stem", "2"},
        {"fu\u00df", "3"},  {"FU\u1e9eBAD", "3"}, {"fuss", ""},          {"gro\u00dfe", "6"},
        {"\u00dfe b", "6"}, {"\u017ftoff", ""},   {"\u0131stanbul", ""}, {"assb", "5"},
    };
    for (const auto &k : cases) {
        const QString typed = QString::fromUtf8(k.typed);
        EXPECT_EQ(found({.text = typed, .brand = false}).join(QLatin1Char(' ')),
                  QString::fromLatin1(k.found))
            << typed.toStdString();
    }
}

// One match is taken unseen, whether by code, name or generic; otherwise the user chooses and
// only the caller hears of it (the code, and the kit code of the row); closing hands back
// nothing. The kit and supplier filters end with the opening that asked for them.
TEST_F(ItemLookupTest, ExactMatchChoiceAndClose)
{
    int shown = 0;
    std::function<void(frmItemLookup &)> act;
    ModalScript script([&](QDialog &dlg) {
        ++shown;
        act(dynamic_cast<frmItemLookup &>(dlg));
    });

    EXPECT_EQ(pick(QStringLiteral("xam")), QStringLiteral("13"));
    EXPECT_EQ(pick(QStringLiteral("co-amox")), QStringLiteral("12"));
    EXPECT_EQ(pick(QStringLiteral("amox"), QStringLiteral("2")), QStringLiteral("13"));
    EXPECT_EQ(pick(QString(), {}, {}, true), QStringLiteral("16"));
    EXPECT_EQ(shown, 0);

    act = [](frmItemLookup &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Product Search"));
        EXPECT_TRUE(d.grdItemList->view()->hasFocus());
        EXPECT_EQ(listed(*d.grdItemList), (QStringList{"16", "15"}));
        EXPECT_EQ(d.grdItemList->ColWidth(1), 3000);
        d.grdItemList->setRow(1);
        Q_EMIT d.grdItemList->DblClick();
    };
    // The kit filter of the opening before is gone: the supplier's items, kit or not.
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET SupplierID = '3' WHERE ItemID = '15'"));
    EXPECT_EQ(pick(QString(), {}, QStringLiteral("3")), QStringLiteral("16"));
    auto *w =
        qobject_cast<frmItemLookup *>(WindowRegistry::instance(QStringLiteral("frmItemLookup")));
    EXPECT_EQ(w->KitCode, QStringLiteral("K7"));
    EXPECT_FALSE(w->isKit);
    EXPECT_EQ(w->strSupplierID, QString());

    act = [](frmItemLookup &d) {
        EXPECT_EQ(d.txtLocation->text(), QStringLiteral("WARD"));
        EXPECT_EQ(listed(*d.grdItemList), (QStringList{"17", "10"}));
        // A search that finds nothing leaves nothing to choose.
        d.txtSearch->setText(QStringLiteral("zz"));
        QTest::keyClick(d.txtSearch, Qt::Key_Return);
        EXPECT_FALSE(d.cmdOptions[1]->isEnabled());
        EXPECT_TRUE(d.txtSearch->hasFocus());
        d.cmdOptions[1]->click();
        QTest::keyClick(&d, Qt::Key_Escape);
    };
    EXPECT_EQ(pick(QStringLiteral("amox"), QStringLiteral("1")), QString());
    EXPECT_EQ(shown, 2);
}

namespace
{

// The statement with its values written in, for a plan (EXPLAIN cannot be prepared on
// PostgreSQL); longer names first, so that :name does not eat :nameFirst.
QString withValues(QString sql, const Params &params)
{
    QStringList names = params.keys();
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &name : names) {
        const QVariant v = params.value(name);
        const QString literal =
            v.typeId() == QMetaType::QString
                ? QLatin1Char('\'') +
                      v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) +
                      QLatin1Char('\'')
                : v.toString();
        sql.replace(QLatin1Char(':') + name, literal);
    }
    return sql;
}

} // namespace

// A name's text is looked up through indexes in a catalogue of 100,000 items, at the
// location too: the plan reads no table of items whole.
TEST_F(ItemLookupTest, LargeCatalogueAnswersFromIndexes)
{
    conn().execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
        "INSERT INTO tbInvMaster (ItemID, ItemName, GenericID, SupplierID, ItemStatus) "
        "SELECT 'B' || CAST(i AS TEXT), 'BULK ITEM ' || CAST(i AS TEXT), "
        "CAST(i % 500 AS TEXT), '1', 0 FROM n"));
    conn().execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
        "INSERT INTO tbForGeneric (GenericID, GenericName, Status) "
        "SELECT CAST(i AS TEXT), 'GENERIC ' || CAST(i AS TEXT), '0' FROM n WHERE i > 2"));
    conn().execute(
        QStringLiteral("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand) "
                       "SELECT '1', ItemID, 0, 1 FROM tbInvMaster WHERE ItemID LIKE 'B%'"));
    conn().execute(QStringLiteral("ANALYZE"));
    // The question is whether an index can answer, not what sampled statistics favour today:
    // with sequential scans priced out, a plan still reads a table whole only when no index
    // serves the condition.
    if (conn().isPostgres())
        conn().execute(QStringLiteral("SET enable_seqscan = off"));

    const ItemSearch searches[] = {
        {.text = QStringLiteral("bulk item 4321")},
        {.text = QStringLiteral("bulk item 4321"), .locationId = QStringLiteral("1")},
        {.text = QStringLiteral("bulk item 4321"), .brand = false},
        // A later page of the whole catalogue, read on from where the one before ended.
        {.text = QString(),
         .after =
             ItemSearchKey{QStringLiteral("BULK ITEM 50000"), {}, {}, QStringLiteral("B50000")}},
    };
    const auto planOf = [this](const LookupStatement &st) {
        QStringList plan;
        if (conn().isPostgres()) {
            for (Recordset rs =
                     conn().query(QStringLiteral("EXPLAIN ") + withValues(st.sql, st.params));
                 !rs.isEOF(); rs.MoveNext())
                plan << rs.value(0).toString();
        } else {
            for (Recordset rs =
                     conn().query(QStringLiteral("EXPLAIN QUERY PLAN ") + st.sql, st.params);
                 !rs.isEOF(); rs.MoveNext())
                plan << rs.text(QStringLiteral("detail"));
        }
        return plan.join(QLatin1Char('\n'));
    };
    static const QRegularExpression wholeTable(
        QStringLiteral("Seq Scan on tbinv(master|ent)\\b|\\bSCAN (A|D|M|tbInvMaster|tbInvent)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // A later page starts in the index where the one before ended.
    const auto fromWhereItEnded = [](const QString &index) {
        return QRegularExpression(QStringLiteral("SEARCH A USING (PRIMARY KEY|INDEX %1)|"
                                                 "%1 on tbInvMaster a[^\\n]*\\n\\s*Index Cond")
                                      .arg(index),
                                  QRegularExpression::CaseInsensitiveOption);
    };
    for (const ItemSearch &search : searches) {
        EXPECT_EQ(found(search).size(),
                  search.after ? kItemLookupRows : 11); // 4321, 43210 to 43219
        const QString text = planOf(itemSearchStatement(conn(), search));
        EXPECT_FALSE(wholeTable.match(text).hasMatch()) << text.toStdString();
        if (search.after)
            EXPECT_TRUE(fromWhereItEnded(QStringLiteral("ix_tbInvMaster_LookupOrder"))
                            .match(text)
                            .hasMatch())
                << text.toStdString();
    }
    // So do the item supplier window's, by name and by code.
    const struct {
        ItemSupplierSearch search;
        const char *index;
    } supplierPages[] = {
        {{.byName = true,
          .after =
              ItemSearchKey{QStringLiteral("BULK ITEM 50000"), {}, {}, QStringLiteral("B50000")}},
         "ix_tbInvMaster_SupplierListOrder"},
        {{.after = ItemSearchKey{{}, {}, {}, QStringLiteral("B50000")}},
         "sqlite_autoindex_tbInvMaster_1|tbinvmaster_pkey"},
    };
    for (const auto &page : supplierPages) {
        EXPECT_EQ(rowTexts(itemSupplierList(conn(), page.search)).size(), kItemLookupRows);
        const QString text = planOf(itemSupplierStatement(conn(), page.search));
        EXPECT_FALSE(wholeTable.match(text).hasMatch()) << text.toStdString();
        EXPECT_TRUE(fromWhereItEnded(QStringLiteral("(%1)").arg(QLatin1String(page.index)))
                        .match(text)
                        .hasMatch())
            << text.toStdString();
    }
    if (conn().isPostgres())
        conn().execute(QStringLiteral("RESET enable_seqscan"));
}

namespace
{

// The lookup's rows as the plain statement gives them: every match joined to its names, sorted
// whole and cut at the limit.
Recordset plainItemSearch(Connection &conn, const ItemSearch &search)
{
    const bool atLocation = !search.locationId.trimmed().isEmpty();
    const QString text = search.text.trimmed();
    const bool byCode = readsAsNumber(text);
    Params params;
    QString sql = QStringLiteral("SELECT A.ItemID, A.ItemName");
    if (search.brand)
        sql += QStringLiteral(", A.BrandName");
    sql += QStringLiteral(", E.GenericName, A.KitID");
    if (atLocation)
        sql += search.onHandAgain ? QStringLiteral(", D.OnHand, D.OnHand")
                                  : QStringLiteral(", D.OnHand");
    sql += QStringLiteral(", A.ItemDesc, B.SupplierName, CASE WHEN %1.ItemStatus = 1 THEN "
                          "'Inactive' ELSE 'Active' END, A.Packing, A.ListCost, "
                          "C.ItemClassificationName FROM tbInvMaster A")
               .arg(atLocation ? QLatin1Char('D') : QLatin1Char('A'));
    if (atLocation) {
        sql += QStringLiteral(" JOIN tbInvent D ON D.ItemID = A.ItemID AND D.LocationID = :loc "
                              "AND COALESCE(D.ItemStatus, 0) = 0");
        params.insert(QStringLiteral("loc"), search.locationId.trimmed());
    }
    sql += QStringLiteral(
        " LEFT JOIN tbInvSupplier B ON B.SupplierID = A.SupplierID LEFT JOIN tbInvClassification "
        "C ON C.ItemClassificationID = A.ItemClassificationID LEFT JOIN tbForGeneric E ON "
        "E.GenericID = A.GenericID WHERE COALESCE(A.ItemStatus, 0) = 0");
    if (search.isKit)
        sql += QStringLiteral(" AND C.ItemClassificationName = 'PACKAGE'");
    if (!search.supplierId.isEmpty()) {
        sql += QStringLiteral(" AND A.SupplierID = :supplier");
        params.insert(QStringLiteral("supplier"), search.supplierId);
    }
    QString order;
    if (byCode) {
        sql += QStringLiteral(" AND A.ItemID = :code");
        params.insert(QStringLiteral("code"), text);
    } else if (!text.isEmpty()) {
        sql += search.brand ? QStringLiteral(" AND (A.ItemName LIKE :p ESCAPE '\\' OR "
                                             "E.GenericName LIKE :p ESCAPE '\\')")
                            : QStringLiteral(" AND A.ItemName LIKE :p ESCAPE '\\'");
        params.insert(QStringLiteral("p"),
                      QLatin1Char('%') + sqllike::literal(text.toUpper()) + QLatin1Char('%'));
        params.insert(QStringLiteral("t"), text);
        order = QStringLiteral("COALESCE(") +
                textPosition(conn, QStringLiteral(":t"), QStringLiteral("A.ItemName")) +
                QStringLiteral(", 0), ");
        if (search.brand)
            order += QStringLiteral("COALESCE(") +
                     textPosition(conn, QStringLiteral(":t"), QStringLiteral("A.BrandName")) +
                     QStringLiteral(", 0), ");
    }
    // A missing text sorts as an empty one.
    const auto present = [&conn](const char *column) {
        return QStringLiteral("COALESCE(%1, '')%2, ")
            .arg(QLatin1String(column),
                 conn.isPostgres() ? QString() : QStringLiteral(" COLLATE NOCASE"));
    };
    order += present("A.ItemName");
    if (search.brand)
        order += present("A.BrandName");
    sql += QStringLiteral(" ORDER BY ") + order + present("A.ItemDesc") +
           QStringLiteral("A.ItemID LIMIT %1").arg(kItemLookupRows);
    return conn.query(sql, params);
}

} // namespace

// A catalogue where most names hold a short text, names repeat in other letter cases, brands
// and descriptions are missing or alike, and generic drugs match alone: each search lists the
// same rows, in the same order and with the same values, as the plain statement that joins
// and sorts every match before the cut.
TEST_F(ItemLookupTest, ListsThePlainStatementsRowsBeyondTheLimit)
{
    clear({"tbInvMaster", "tbInvent"});
    conn().execute(QStringLiteral(
        "INSERT INTO tbForGeneric (GenericID, GenericName, Status) VALUES ('3', 'PARACETAMOL', "
        "'0'), ('4', 'IBUPROFEN', '0'), ('5', 'DEXAMETHASONE', '0')"));
    conn().execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500), "
        "w(i, name) AS (SELECT i, TRIM(SUBSTR('AMOXIL  BETAMOX CETAMOL DOLOXEN DEXAMETHGAUZE   "
        "IBUPROF SYRINGE ', 1 + 8 * (i % 8), 8)) || ' ' || CAST(i % 40 AS TEXT) || 'MG' FROM n) "
        "INSERT INTO tbInvMaster (ItemID, ItemName, BrandName, ItemDesc, GenericID, SupplierID, "
        "ItemClassificationID, KitID, ItemStatus, Packing, ListCost) "
        "SELECT CAST(1000 + i AS TEXT), CASE WHEN i % 13 = 0 THEN LOWER(name) ELSE name END, "
        "CASE WHEN i % 5 = 0 THEN NULL ELSE TRIM(SUBSTR('ZENTRA  MOXLIV  Cordex  ', "
        "1 + 8 * (i % 3), 8)) END, CASE WHEN i % 3 = 0 THEN NULL ELSE 'PACK ' || "
        "CAST(i % 4 AS TEXT) END, CAST(i % 6 AS TEXT), CAST(i % 4 AS TEXT), "
        "CASE WHEN i % 17 = 0 THEN '99' ELSE '1' END, CASE WHEN i % 17 = 0 THEN 'K' || "
        "CAST(i AS TEXT) END, CASE WHEN i % 19 = 0 THEN 1 WHEN i % 23 = 0 THEN NULL ELSE 0 END, "
        "i % 10, i * 0.25 FROM w"));
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand) SELECT 'L1', ItemID, "
        "CASE WHEN Packing = 4 THEN 1 WHEN Packing = 6 THEN NULL ELSE 0 END, Packing * 2 "
        "FROM tbInvMaster WHERE Packing % 2 = 0"));

    const ItemSearch searches[] = {
        {.text = QString()},
        {.text = QStringLiteral("A")},
        {.text = QStringLiteral("am")},
        {.text = QStringLiteral("MOX")},
        {.text = QStringLiteral(" cetamol ")},
        {.text = QStringLiteral("PARA")},
        {.text = QStringLiteral("ETHA")},
        {.text = QStringLiteral("ZENTRA")},
        {.text = QStringLiteral("1234")},
        {.text = QStringLiteral("1019")},
        {.text = QStringLiteral("A"), .brand = false},
        {.text = QStringLiteral("PARA"), .brand = false},
        {.text = QString(), .brand = false},
        {.text = QString(), .locationId = QStringLiteral("L1")},
        {.text = QStringLiteral("A"), .locationId = QStringLiteral("L1"), .onHandAgain = true},
        {.text = QStringLiteral("MOX"), .locationId = QStringLiteral("L1")},
        {.text = QStringLiteral("A"), .supplierId = QStringLiteral("2")},
        {.text = QString(), .isKit = true},
        {.text = QStringLiteral("MG"), .locationId = QStringLiteral("L1"), .isKit = true},
    };
    for (const ItemSearch &search : searches) {
        const Recordset got = searchItems(conn(), search);
        const QStringList expected = rowTexts(plainItemSearch(conn(), search));
        EXPECT_EQ(rowTexts(got), expected) << search.text.toStdString();
    }
    // The cut falls inside the matches.
    EXPECT_EQ(found({.text = QStringLiteral("A")}).size(), kItemLookupRows);
    EXPECT_EQ(found({.locationId = QStringLiteral("L1")}).size(), kItemLookupRows);
}

// Past the first page the list goes on where it stopped: scrolling to the end, or moving to the
// last row, brings the next rows in the same order until the last match, none twice. A page
// ends inside a run of items alike in name, brand (missing or empty) and description, and names
// differ in letter case only.
TEST_F(ItemLookupTest, ScrollingReachesEveryMatchInOrder)
{
    conn().execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 599) "
        "INSERT INTO tbInvMaster (ItemID, ItemName, BrandName, ItemDesc, SupplierID, ItemStatus) "
        "SELECT CAST(2000 + i AS TEXT), 'SAME TABLET', CASE WHEN i % 2 = 0 THEN NULL ELSE '' END, "
        "NULL, '1', CASE WHEN i % 97 = 5 THEN 1 ELSE 0 END FROM n"));
    conn().execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 499) "
        "INSERT INTO tbInvMaster (ItemID, ItemName, BrandName, ItemDesc, SupplierID, ItemStatus) "
        "SELECT CAST(3000 + i AS TEXT), CASE WHEN i % 2 = 0 THEN 'zinc ' ELSE 'ZINC ' END || "
        "SUBSTR(CAST(1000 + i AS TEXT), 2, 3), 'B', 'BOX', '1', 0 FROM n"));
    QStringList same, zinc;
    for (int i = 0; i < 600; ++i)
        if (i % 97 != 5)
            same << QString::number(2000 + i);
    for (int i = 0; i < 500; ++i)
        zinc << QString::number(3000 + i);

    struct Case {
        const char *text;
        bool byKeyboard;
        QStringList expected;
    };
    const Case cases[] = {
        {"", false,
         QStringList{"17", "11", "10", "12", "16", "15"} + same + QStringList{"13"} + zinc},
        {"TABLET", true, same + QStringList{"12"}},
    };
    std::function<void(frmItemLookup &)> act;
    ModalScript script([&](QDialog &dlg) { act(dynamic_cast<frmItemLookup &>(dlg)); });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QStringList seen;
        act = [&](frmItemLookup &d) {
            FlexGrid &grid = *d.grdItemList;
            EXPECT_EQ(grid.Rows() - 1, kItemLookupRows);
            for (int tries = 0; tries < 5; ++tries) {
                if (c.byKeyboard)
                    QTest::keyClick(grid.view(), Qt::Key_End, Qt::ControlModifier);
                else
                    grid.view()->scrollToBottom();
                QApplication::processEvents();
            }
            seen = listed(grid);
            d.cmdOptions[0]->click();
        };
        pick(QLatin1String(c.text));
        EXPECT_EQ(seen.size(), c.expected.size());
        EXPECT_EQ(seen.join(QLatin1Char(' ')).toStdString(),
                  c.expected.join(QLatin1Char(' ')).toStdString());
    }
}
