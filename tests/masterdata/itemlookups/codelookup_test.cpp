#include "lookuptest.h"
#include "masterdata/codes/codelookup.h"
#include "masterdata/itemlookups/frmlookup.h"
#include "masterdata/itemlookups/lookupqueries.h"

namespace
{

class CodeLookupTest : public LookupTest
{
protected:
    // The codes of the rows a lookup type lists for the text, in order.
    QStringList codes(int type, const QString &text)
    {
        Recordset rs = codeLookupRows(conn(), type, text);
        QStringList out;
        for (; !rs.isEOF(); rs.MoveNext())
            out << rs.text(QStringLiteral("Code"));
        return out;
    }
};

} // namespace

// Each type searches its own table: a number is a code (compared as text for suppliers, as a
// number for the integer-keyed tables), other text a part of the name; inactive rows never
// show; the reasons list each distinct non-empty text once, and the text is the code.
TEST_F(CodeLookupTest, TypesSearchCodesAndNames)
{
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvSupplier (SupplierID, SupplierName, Status, Address1) VALUES "
        "('05', 'O''BRIEN MEDICAL', 'A', ''), ('06', 'MEDICAL O''BRIEN TRADING', NULL, 'cebu'), "
        "('07', 'O''BRIEN RETIRED', 'I', NULL)"));
    conn().execute(QStringLiteral("UPDATE tbInvTerms SET Status = 'I' WHERE TermsID = 5"));
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvRIVHeader (RecordNumber, Purpose) VALUES (901, 'restock ward'), "
        "(902, 'RESTOCK WARD'), (903, ''), (904, NULL), (905, '100% restock')"));

    struct Case {
        int type;
        QString text;
        QStringList expected;
    };
    const Case cases[] = {
        {1, QStringLiteral("o'brien"), {"05", "06"}}, // by where the text stands in the name
        {1, QStringLiteral(" 2 "), {"2"}},
        {1, QStringLiteral("05"), {"05"}},
        {1, QStringLiteral("5"), {}}, // a supplier code is text
        {2, QStringLiteral("days"), {"2", "3", "4"}},
        {2, QStringLiteral("3.0"), {"3"}},
        {2, QStringLiteral("5"), {}},
        {2, QStringLiteral("2.5"), {}},
        {3, QStringLiteral("99"), {}},
        {6, QStringLiteral("restock"), {"100% restock", "restock ward"}},
        {6, QStringLiteral("100%"), {"100% restock"}},
        {6, QStringLiteral("0_"), {}},
        {9, QStringLiteral("amox"), {"2"}},
        {0, QString(), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(codes(c.type, c.text), c.expected) << c.type << " " << c.text.toStdString();

    Recordset rs = codeLookupRows(conn(), 1, QStringLiteral("o'brien"));
    EXPECT_EQ(rs.fields(), (QStringList{"Supplier", "Code"}));
    EXPECT_EQ(rs.text(QStringLiteral("Supplier")), QStringLiteral("O'BRIEN MEDICAL"));
    rs.MoveNext();
    EXPECT_EQ(rs.text(QStringLiteral("Supplier")), QStringLiteral("MEDICAL O'BRIEN TRADING, CEBU"));
    const Recordset terms = codeLookupRows(conn(), 2, {});
    EXPECT_EQ(terms.fields(), (QStringList{"Terms of Payment", "Code"}));
    EXPECT_EQ(codeLookupCaption(8), QStringLiteral("Adjustment Justification / Reason"));
    EXPECT_EQ(codeLookupCaption(10), QString());
}

// A search that finds one row answers at once, unseen; otherwise the user picks (SELECT, a
// double click, Enter in the grid or Escape) or gives up (CANCEL hands back nothing, and
// Escape without rows does nothing).
TEST_F(CodeLookupTest, SilentExactMatchAndTheUsersChoice)
{
    int shown = 0;
    std::function<void(frmLookup &)> act;
    ModalScript script([&](QDialog &dlg) {
        ++shown;
        act(dynamic_cast<frmLookup &>(dlg));
    });
    const auto pick = [&](LookupType type, const QString &text,
                          std::function<void(frmLookup &)> a = {}) {
        act = std::move(a);
        return pickCode(type, text).toString();
    };

    EXPECT_EQ(pick(LookupType::Supplier, QStringLiteral("bayanihan")), QStringLiteral("3"));
    EXPECT_EQ(pick(LookupType::Terms, QStringLiteral("cod")), QStringLiteral("1"));
    EXPECT_EQ(shown, 0);

    EXPECT_EQ(pick(LookupType::Terms, QStringLiteral("days"),
                   [](frmLookup &d) {
                       EXPECT_EQ(d.windowTitle(), QStringLiteral("Terms of Payment"));
                       EXPECT_EQ(d.txtSearch->text(), QStringLiteral("days"));
                       EXPECT_EQ(listed(*d.grdLookup, 1), (QStringList{"2", "3", "4", "5"}));
                       d.grdLookup->setRow(3);
                       QTest::keyClick(d.grdLookup->view(), Qt::Key_Return);
                   }),
              QStringLiteral("4"));
    EXPECT_EQ(pick(LookupType::UnitOfMeasure, QString(),
                   [](frmLookup &d) {
                       // Typing a letter on the grid starts a new search text.
                       d.grdLookup->view()->setFocus();
                       QTest::keyClick(d.grdLookup->view(), Qt::Key_B);
                       EXPECT_TRUE(d.txtSearch->hasFocus());
                       QTest::keyClicks(d.txtSearch, QStringLiteral("ox"));
                       EXPECT_EQ(d.txtSearch->text(), QStringLiteral("BOX"));
                       QTest::keyClick(d.txtSearch, Qt::Key_Return);
                       ASSERT_EQ(listed(*d.grdLookup, 0), QStringList{"BOX"});
                       QTest::keyClick(&d, Qt::Key_Escape);
                   }),
              QStringLiteral("3"));
    EXPECT_EQ(pick(LookupType::Supplier, QStringLiteral("a"),
                   [](frmLookup &d) { d.cmdOptions[0]->click(); }),
              QString());
    EXPECT_EQ(pick(LookupType::Supplier, QStringLiteral("no such supplier"),
                   [](frmLookup &d) {
                       EXPECT_FALSE(d.cmdOptions[1]->isEnabled());
                       EXPECT_FALSE(d.grdLookup->isEnabled());
                       QTest::keyClick(&d, Qt::Key_Escape);
                       EXPECT_TRUE(d.isVisible());
                       d.cmdOptions[0]->click();
                   }),
              QString());
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(handOver().LookupResult.toString(), QString());
}
