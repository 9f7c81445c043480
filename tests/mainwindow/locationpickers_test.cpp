/*
 * Drives the two location pickers, the plain one and the one with a period, through their own
 * widgets and checks what ShowDialog returns and writes back. Each test hands its user steps to
 * answer(), which installs them as the modal handler, and ShowDialog then runs them against the
 * dialog it opens. The handler must therefore be in place before ShowDialog is called.
 */
#include "mainwindow/frmselectlocation.h"
#include "mainwindow/frmselectreportrangelocation.h"
#include "platform/controls/datacombo.h"
#include "platform/forms/modalrunner.h"
#include "support/loggedin.h"
#include "support/scriptedmessages.h"

#include <QDateEdit>
#include <QPushButton>

namespace
{

class PickersTest : public LoggedInTest
{
protected:
    void TearDown() override
    {
        // The handler is set through a static call and so outlives the fixture, while its steps
        // may hold references to locals of a finished test.
        ModalRunner::setHandler({});
        LoggedInTest::TearDown();
    }
    // Answers the next modal dialog with the given steps.
    void answer(std::function<void(LocationPicker &)> steps)
    {
        // steps is copied into the handler because answer() returns before the dialog opens. The
        // cast is unchecked, so the next dialog has to be a LocationPicker; the result its steps
        // leave behind becomes the answer.
        ModalRunner::setHandler([steps](QDialog &dlg) {
            auto &picker = static_cast<LocationPicker &>(dlg);
            steps(picker);
            return dlg.result();
        });
    }
    static void choose(LocationPicker &p, const QString &name)
    {
        // findText gives -1 for a name not in the list, which clears the choice, so a misspelt
        // name acts like no location chosen.
        p.cmbLocation->setCurrentIndex(p.cmbLocation->findText(name));
    }
};

} // namespace

TEST_F(PickersTest, OnlyActiveLocationsAreOfferedByName)
{
    conn().execute(QStringLiteral("UPDATE tbInvLocation SET Status = 'I' WHERE LocationID = '6'"));
    conn().execute(QStringLiteral("UPDATE tbInvLocation SET Status = NULL WHERE LocationID = '5'"));
    QStringList offered;
    QString caption;
    answer([&](LocationPicker &p) {
        caption = p.windowTitle();
        for (int i = 0; i < p.cmbLocation->count(); ++i)
            offered << p.cmbLocation->itemText(i);
        EXPECT_EQ(p.cmbLocation->currentIndex(), -1);
        p.CancelButton->click();
    });
    frmSelectLocation picker;
    QString location;
    EXPECT_FALSE(picker.ShowDialog(QStringLiteral("Item Monitoring Per Item"), location));
    EXPECT_EQ(caption, QStringLiteral("Item Monitoring Per Item"));
    EXPECT_EQ(
        offered,
        (QStringList{QStringLiteral("CENTRAL SUPPLY WAREHOUSE"), QStringLiteral("EMERGENCY ROOM"),
                     QStringLiteral("MAIN PHARMACY"), QStringLiteral("OPD PHARMACY")}));
}

// Only OK with a location chosen confirms; Cancel and the close box leave the caller's values.
TEST_F(PickersTest, LocationPickerAnswers)
{
    struct Case {
        const char *name;
        std::function<void(LocationPicker &)> steps;
        bool confirmed;
        QString location;
        int boxes;
    };
    const QList<Case> cases{
        {"OK without a location, then with one",
         [](LocationPicker &p) {
             p.OKButton->click();
             // The first OK brings up the message and confirms nothing; the same dialog then takes
             // a choice and a second OK.
             EXPECT_EQ(p.result(), QDialog::Rejected);
             choose(p, QStringLiteral("MAIN PHARMACY"));
             p.OKButton->click();
         },
         true, QStringLiteral("2"), 1},
        {"Cancel",
         [](LocationPicker &p) {
             choose(p, QStringLiteral("MAIN PHARMACY"));
             p.CancelButton->click();
         },
         false, QStringLiteral("untouched"), 0},
        {"close box",
         [](LocationPicker &p) {
             choose(p, QStringLiteral("OPD PHARMACY"));
             p.close();
         },
         false, QStringLiteral("untouched"), 0},
    };
    // One picker serves all cases, so the location confirmed in the first must not come back from
    // the two that are cancelled.
    frmSelectLocation picker;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessages msgs;
        for (int i = 0; i < c.boxes; ++i)
            msgs.expect(MsgIcon::Information, QStringLiteral("Please select a location."),
                        QStringLiteral("Zevororoz"));
        answer(c.steps);
        // A marker instead of an empty string shows whether ShowDialog wrote to the caller's value
        // at all.
        QString location = QStringLiteral("untouched");
        EXPECT_EQ(picker.ShowDialog(QStringLiteral("Item Monitoring Per Item"), location),
                  c.confirmed);
        EXPECT_EQ(location, c.location);
    }
}

TEST_F(PickersTest, RangePickerProposesAndReturnsThePeriod)
{
    // A fixed date shows that the proposed period comes from the caller's start and end, not from
    // the clock.
    const QDate today(2026, 12, 12);
    QDate proposedStart, proposedEnd;
    answer([&](LocationPicker &p) {
        auto &range = static_cast<frmSelectReportRangeLocation &>(p);
        proposedStart = range.dtpStart->date();
        proposedEnd = range.dtpEnd->date();
        choose(p, QStringLiteral("CENTRAL SUPPLY WAREHOUSE"));
        // No check compares the two dates.
        range.dtpStart->setDate(QDate(2026, 11, 30));
        range.dtpEnd->setDate(QDate(2026, 11, 1));
        p.OKButton->click();
    });
    frmSelectReportRangeLocation picker;
    QString location;
    QDate start = today, end = today;
    EXPECT_TRUE(
        picker.ShowDialog(QStringLiteral("Zevororoz List Per Location"), location, start, end));
    EXPECT_EQ(proposedStart, today);
    EXPECT_EQ(proposedEnd, today);
    EXPECT_EQ(location, QStringLiteral("1"));
    EXPECT_EQ(start, QDate(2026, 11, 30));
    EXPECT_EQ(end, QDate(2026, 11, 1));

    // Closed by its close box after a confirmed choice: nothing comes back.
    answer([](LocationPicker &p) {
        static_cast<frmSelectReportRangeLocation &>(p).dtpStart->setDate(QDate(2020, 1, 1));
        p.close();
    });
    // The last confirmed period began on 30 November, so the caller's values are put back first;
    // start still being 12 December afterwards shows that neither that date nor the one from 2020
    // was written.
    start = end = today;
    location.clear();
    EXPECT_FALSE(
        picker.ShowDialog(QStringLiteral("Zevororoz List Per Location"), location, start, end));
    EXPECT_TRUE(location.isEmpty());
    EXPECT_EQ(start, today);
}
