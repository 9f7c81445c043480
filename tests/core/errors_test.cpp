/*
 * Checks how an error thrown deep in a call chain becomes what the user sees. Each procedure
 * wrapped in reraiseOnError adds its name and current line to the error and throws it on, until
 * runEvent turns the result into one message box and returns false. Contention errors and refusals
 * travel the same chain but arrive as a plain information box without a trace. The boxes are
 * declared in a ScriptedMessages object, in the order they are due, before the code that shows
 * them runs.
 */
#include "core/errorhandling.h"
#include "platform/base/refusal.h"
#include "platform/db/connection.h"
#include "support/scriptedmessages.h"

#include <gtest/gtest.h>

namespace
{

// A shared procedure, a window procedure that reports to its caller, and an event handler:
// the chain an error travels in the program.
void sharedProcedure()
{
    // p.line only records a position, and the last one set before the throw is what the trace
    // reports: 104 here, not 100.
    reraiseOnError(QStringLiteral("prjStockroom.modFunctions.SharedThing"), [](Proc &p) {
        p.line(100);
        p.line(104);
        throw DbError(QStringLiteral("Timeout expired"));
    });
}

void windowProcedure(const std::function<void()> &inner)
{
    reraiseOnError(QStringLiteral("prjStockroom.frmTest.LoadList"), [&](Proc &p) {
        p.line(100);
        p.line(102);
        inner();
    });
}

} // namespace

TEST(ErrorPatternsTest, EventBoxNamesEveryProcedureInnermostFirst)
{
    ScriptedMessages msgs;
    // The order of the lines is the order of unwinding: the throw at 104, then the caller at 102,
    // then the event handler at 106.
    msgs.expect(MsgIcon::Exclamation,
                QStringLiteral("Timeout expired\r\n"
                               "in prjStockroom.modFunctions.SharedThing at line 104\r\n"
                               "in prjStockroom.frmTest.LoadList at line 102\r\n"
                               "in prjStockroom.frmTest.cmdSave_Click at line 106"),
                QStringLiteral("Application Error"));
    // Stays false because runEvent swallows the error but does not resume the handler: the
    // statements after the failing call are skipped.
    bool after = false;
    const bool ok = runEvent(QStringLiteral("prjStockroom.frmTest.cmdSave_Click"), [&](Proc &p) {
        p.line(100);
        p.line(106);
        windowProcedure(sharedProcedure);
        after = true;
    });
    EXPECT_FALSE(ok);
    EXPECT_FALSE(after);
}

TEST(ErrorPatternsTest, ReraisedErrorCarriesTheProgramsNumberAndSource)
{
    try {
        windowProcedure(sharedProcedure);
        // Reached only if nothing was thrown; without it a chain that lost the error would pass
        // the test.
        FAIL();
    } catch (const AppError &e) {
        // 0x80040064 is 0x80040000 + 100. The literal does not fit a signed 32-bit integer, so it
        // is cast to the negative value that number() returns.
        EXPECT_EQ(e.number(), qint32(0x80040064));
        // The source is the last procedure that raised the error again, not SharedThing, where it
        // was first thrown.
        EXPECT_EQ(e.source(), QStringLiteral("prjStockroom.frmTest.LoadList"));
    }
}

TEST(ErrorPatternsTest, OlderClassErrorHidesTheIncomingText)
{
    ScriptedMessages msgs;
    msgs.expect(MsgIcon::Exclamation,
                QStringLiteral("An unknown error has occurred!\r\n"
                               "in prjStockroom.frmTest.LoadList at line 102\r\n"
                               "in prjStockroom.frmTest.cmdPost_Click at line 100"),
                QStringLiteral("Application Error"));
    runEvent(QStringLiteral("prjStockroom.frmTest.cmdPost_Click"), [](Proc &p) {
        p.line(100);
        windowProcedure([] {
            // RaiseError replaces the error being handled with a new one, so "Invalid column name"
            // is lost and the box shows the text for 9999. This inner function is not wrapped in
            // reraiseOnError, so clsKit gets no line in the trace either.
            try {
                throw DbError(QStringLiteral("Invalid column name"));
            } catch (...) {
                RaiseError(9999, QStringLiteral("clsKit:Update Method"));
            }
        });
    });
    try {
        RaiseError(9999, QStringLiteral("clsPurchaseOrder:Supplier Property Get"));
    } catch (const AppError &e) {
        // The number passed to RaiseError is an offset that is added to the base 0x80040000.
        EXPECT_EQ(e.number(), qint32(0x80040000) + 9999);
        EXPECT_EQ(e.source(), QStringLiteral("clsPurchaseOrder:Supplier Property Get"));
    }
    EXPECT_EQ(GetErrorText(9999), QStringLiteral("An unknown error has occurred!"));
}

TEST(ErrorPatternsTest, RaiseErrorBelowTheRangeOverflows)
{
    try {
        // The base as a signed number is -2147221504, and the smallest qint32 is -2147483648,
        // which is 262144 lower. An offset of -262144 therefore lands exactly on the minimum, and
        // -262145 is one too far and gives error 6 instead of wrapping round.
        RaiseError(-262145, QStringLiteral("clsX:Y Method"));
        FAIL();
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), 6);
        EXPECT_EQ(e.text(), QStringLiteral("Overflow"));
    }
    try {
        RaiseError(-262144, QStringLiteral("clsX:Y Method"));
        FAIL();
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), std::numeric_limits<qint32>::min());
    }
}

TEST(ErrorPatternsTest, SharedBoxesAndCarryOnPatterns)
{
    ScriptedMessages msgs;
    msgs.expect(MsgIcon::Critical,
                QStringLiteral("An error has occured. Please contact IT Personnel for "
                               "assistance.\r\nTimeout expired"),
                QStringLiteral("Zevororoz"))
        .expect(MsgIcon::Information, QStringLiteral("Saved."), QStringLiteral("Zevororoz"))
        .expect(MsgIcon::Critical,
                QStringLiteral("An error has occured. Please contact IT Personnel for "
                               "assistance.\r\nDisk full"),
                QStringLiteral("Zevororoz"))
        .expect(MsgIcon::None, QStringLiteral("Duplicate code"), QStringLiteral("Zevororoz"));
    ShowErrorMessage(QStringLiteral("Timeout expired"));
    ShowMessage(QStringLiteral("Saved."));
    // Both helpers show a box and return false when the action throws. The first puts the text
    // under the contact sentence with the critical icon, the second shows the bare text with no
    // icon.
    EXPECT_FALSE(showErrorAndCarryOn([] { throw DbError(QStringLiteral("Disk full")); }));
    EXPECT_FALSE(plainBoxAndCarryOn([] { throw DbError(QStringLiteral("Duplicate code")); }));
    // Here true means that the action failed and the caller should cancel, the opposite sense of
    // the helpers above. No box is scripted for it or for ignoreErrors.
    EXPECT_TRUE(cancelOnError([] { throw DbError(QStringLiteral("bad code")); }));
    EXPECT_FALSE(cancelOnError([] {}));
    int reached = 0;
    ignoreErrors([] { throw DbError(QStringLiteral("ignored")); });
    // Shows that ignoreErrors really runs its action, and not merely that nothing escapes from it.
    ignoreErrors([&] { ++reached; });
    EXPECT_EQ(reached, 1);
}

// The engines' codes for a transaction ended because another one held what it needed, and
// codes of other failures, which keep the engine's text.
TEST(ErrorPatternsTest, ContentionIsToldPlainlyWhateverTheEngineSaid)
{
    const QString notSaved =
        QStringLiteral(" The work under way was stopped and nothing of it was saved; please try "
                       "again.");
    // PostgreSQL's conflict is about records; SQLite's busy database need not be about items,
    // nor about a save: each says what the program knows.
    const QString records =
        QStringLiteral("Another workstation was saving the same records at that moment.") +
        notSaved;
    const QString busy =
        QStringLiteral("The database was busy with other work for longer than this "
                       "workstation waits.") +
        notSaved;
    const QString raw = QStringLiteral("ERROR:  deadlock detected DETAIL:  Process 4711 waits");
    // The PostgreSQL codes are deadlock detected and serialization failure. The SQLite ones are 5,
    // busy, and 517, an extended form of it: 2 * 256 + 5, so the low byte is still 5.
    for (const char *code : {"40P01", "40001", "5", "517"}) {
        const DbError e(raw, QString::fromLatin1(code));
        EXPECT_TRUE(e.isContention()) << code;
        // The expected text is chosen by length: PostgreSQL codes have five characters, the SQLite
        // codes in this list have fewer.
        EXPECT_EQ(e.text(), QString::fromLatin1(code).size() == 5 ? records : busy) << code;
        EXPECT_EQ(e.code(), QString::fromLatin1(code));
    }
    // Near misses on purpose: 40002 shares its class with 40001 but is a constraint violation, and
    // SQLite's 6 is a locked table, not a busy database.
    for (const char *code : {"", "23505", "40002", "57014", "6", "19"}) {
        const DbError e(raw, QString::fromLatin1(code));
        EXPECT_FALSE(e.isContention()) << code;
        EXPECT_EQ(e.text(), raw) << code;
        EXPECT_EQ(e.number(), AppError::ErrorBase) << code;
    }
}

// Through every procedure it passes, a refused save reaches the clerk as the plain text in an
// information box, not as a failure of the program naming where it happened.
TEST(ErrorPatternsTest, ContentionReachesTheUserAsAPlainMessage)
{
    const QString plain = QStringLiteral("Another workstation was saving the same records at "
                                         "that moment. The work under way was stopped and "
                                         "nothing of it was saved; please try again.");
    const auto deadlock = [] {
        throw DbError(QStringLiteral("ERROR:  deadlock detected"), QStringLiteral("40P01"));
    };
    ScriptedMessages msgs;
    // One box for each call below, in the same order. Only plainBoxAndCarryOn leaves out the
    // information icon.
    msgs.expect(MsgIcon::Information, plain, QStringLiteral("Zevororoz"))
        .expect(MsgIcon::Information, plain, QStringLiteral("Zevororoz"))
        .expect(MsgIcon::None, plain, QStringLiteral("Zevororoz"));
    EXPECT_FALSE(runEvent(QStringLiteral("prjStockroom.frmTest.cmdSave_Click"), [&](Proc &p) {
        p.line(100);
        windowProcedure(deadlock);
    }));
    EXPECT_FALSE(showErrorAndCarryOn(deadlock));
    EXPECT_FALSE(plainBoxAndCarryOn(deadlock));
    // Proves that the three boxes were really shown; a false result alone would not tell that.
    EXPECT_EQ(msgs.pending(), 0);
}

// A rule a save is held to as it is stored refuses it with the window's own message: through
// every procedure it passes it reaches the clerk as that message, in the window's title, not
// as an error of the program naming where it happened.
TEST(ErrorPatternsTest, ARefusalReachesTheUserAsTheWindowsMessage)
{
    const QString text = QStringLiteral("Correction quantity is greater than balance on hand.");
    // A refusal without a title of its own is shown under the program's title; one with a title
    // keeps it.
    const struct {
        QString title;
        QString shownTitle;
    } cases[] = {
        {QString(), QStringLiteral("Zevororoz")},
        {QStringLiteral("MESSAGE"), QStringLiteral("MESSAGE")},
    };
    for (const auto &k : cases) {
        // Captures k by reference, which holds because refuse is called only within this pass of
        // the loop.
        const auto refuse = [&] { throw Refusal(text, k.title); };
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information, text, k.shownTitle)
            .expect(MsgIcon::Information, text, k.shownTitle);
        EXPECT_FALSE(runEvent(QStringLiteral("prjStockroom.frmTest.cmdSave_Click"), [&](Proc &p) {
            p.line(100);
            windowProcedure(refuse);
        }));
        EXPECT_FALSE(showErrorAndCarryOn(refuse));
        EXPECT_EQ(msgs.pending(), 0);
    }
}
