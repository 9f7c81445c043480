/*
 * Checks that a stored requisition survives being opened in its entry window: saved untouched it
 * must leave the same rows behind, and a quantity that is too long is stopped at the keyboard. The
 * tests store a requisition first, then open it through a modal handler that runs the test's
 * script on the live window, and last compare grid cells or table rows. The suite is repeated for
 * the entries of kTestLocales, with the locale set around the test.
 */
#include "rivfixture.h"

#include "platform/controls/boxvalue.h"
#include "platform/controls/gridentry.h"
#include "platform/db/connection.h"
#include "requisitions/frmrivdetails.h"
#include "support/scriptedmessages.h"
#include "support/storedrows.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// A requisition reopened in its entry window and saved unchanged stores what it stored before,
// whatever the workstation's regional formats.
class RequisitionReopenSave : public RivTest, public LocaleTest
{
protected:
    void SetUp() override
    {
        // The base fixture is built before the locale changes and, as TearDown reverses the order,
        // taken down after the locale is restored.
        RivTest::SetUp();
        setLocale();
    }
    void TearDown() override
    {
        restoreLocale();
        RivTest::TearDown();
    }

    // The entry window on a stored requisition, as EDIT opens it, run through `script`.
    void reopen(double record, const std::function<void(frmRIVDetails &)> &script)
    {
        // Expectations inside the script are skipped if the handler gets some other dialog and
        // rejects it; this flag turns that into a failure.
        bool ran = false;
        ModalRunner::setHandler([&](QDialog &dlg) {
            auto *w = qobject_cast<frmRIVDetails *>(&dlg);
            if (!w)
                return int(QDialog::Rejected);
            // Typed keys need a window that is shown and exposed, so the script waits for that.
            // Its clicks leave the result that the handler returns.
            w->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
            ran = true;
            script(*w);
            return w->result();
        });
        QWidget *w = WindowRegistry::instance(s("frmRIVDetails"));
        WindowRegistry::setProperty(w, "RecordNumber", record);
        WindowRegistry::setProperty(w, "Options", 2);
        WindowRegistry::setProperty(w, "LockLocation", true);
        WindowRegistry::setProperty(w, "blnEditable", true);
        WindowRegistry::execModal(w);
        EXPECT_TRUE(ran);
    }

    // Returns the header row followed by the line rows. The fixed order by ItemID lets two
    // snapshots be compared position by position although a save rewrites the lines.
    QStringList storedRequisition(double record)
    {
        const QVariantMap r{{s("r"), record}};
        // A save rewrites the lines: their sequence numbers are new ones, the rest is kept.
        return storedRows(conn(), s("SELECT * FROM tbInvRIVHeader WHERE RecordNumber = :r"), r) +
               storedRows(conn(),
                          s("SELECT * FROM tbInvRIVDetails WHERE RecordNumber = :r ORDER BY "
                            "ItemID"),
                          r, {s("SequenceNumber")});
    }
};

TEST_P(RequisitionReopenSave, RequisitionSavedUnchangedKeepsEveryColumn)
{
    RIVHeaderInput h = header();
    h.RequisitionerID = s("E0001");
    h.Purpose = s("O'BRIEN's ward — Müller");
    QStringList first = line(s("1"), s("PARACETAMOL 500MG TABLET"), s("2.5"), s("12.3456"));
    first[RIVCol::Remarks] = s("RUSH, Ñ'S ORDER");
    first[RIVCol::DDate] = s("03/15/2026");
    first[RIVCol::DQty] = s("40");
    first[RIVCol::OnHand] = s("1234.5");
    first[RIVCol::AMC] = s("17.25");
    first[RIVCol::DT] = s("3.5");
    first[RIVCol::SSL] = s("7.75");
    first[RIVCol::Packing] = s("10");
    QStringList second = line(s("2"), s("AMOXICILLIN"), s("1234567"), s("0.0625"));
    const double record = saveRequisition(conn(), h, {first, second}, rivVariant());
    const QStringList before = storedRequisition(record);
    // One header and two lines. Without this check two empty snapshots would compare equal and the
    // test would pass on nothing.
    ASSERT_EQ(before.size(), 3);
    reopen(record, [](frmRIVDetails &w) {
        // The line's figures show in the workstation's form.
        const std::pair<int, double> figures[] = {
            {RIVCol::OnHand, 1234.5}, {RIVCol::AMC, 17.25}, {RIVCol::DT, 3.5}, {RIVCol::SSL, 7.75}};
        for (const auto &[col, value] : figures)
            EXPECT_EQ(w.geList->TextMatrix(1, col).toStdString(),
                      BoxValue::editableText(value).toStdString())
                << col;
        ScriptedMessages none;
        w.cmdSave->click();
    });
    expectSameRows(before, storedRequisition(record));
}

// This covers both TEST_P bodies of the fixture, also the one defined below it.
INSTANTIATE_TEST_SUITE_P(Locales, RequisitionReopenSave, ::testing::ValuesIn(kTestLocales));

// A quantity longer than the column takes is refused as it is typed, with a message; the cell
// keeps the number typed before it.
TEST_P(RequisitionReopenSave, QuantityBeyondTheColumnIsRefusedWhereTyped)
{
    const double record = stored({line(s("1"), s("PARACETAMOL"), s("12"))});
    reopen(record, [](frmRIVDetails &w) {
        GridEntry &g = *w.geList;
        g.setRow(1);
        g.setCol(RIVCol::Quantity);
        g.SetFocus();
        // Selecting first makes the typing replace the stored 12. The ten digits of 1000000000
        // just fit the limit of 10 characters; the next key would make eleven.
        g.editor->selectAll();
        QTest::keyClicks(g.editor, s("1000000000"));
        ScriptedMessages refused;
        refused.expect(MsgIcon::Information,
                       s("The number is too large: this column takes at most 10 characters."),
                       Msg::programTitle());
        QTest::keyClicks(g.editor, s("0"));
        EXPECT_EQ(g.TextMatrix(1, RIVCol::Quantity), s("1000000000"));
        w.cmdClose->click();
    });
}

} // namespace
