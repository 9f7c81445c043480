/*
 * Drives the backdrop window and the query window directly, without showing them, and checks what
 * their controls hold afterwards. The backdrop tests set up rows, clip files or a client first and
 * then call Form_Load, which settles the texts and the visibility; Timer1_Timer later swaps the
 * saying. The query test presses the buttons of one window in sequence, so each step starts from
 * the grid the previous step left. Replaced rows and the program folder are shared state outside
 * the windows, and the fixture resets them after each test.
 */
#include "core/hospital.h"
#include "core/reportfiles.h"
#include "mainwindow/frmquery.h"
#include "mainwindow/frmtemp.h"
#include "mainwindow/procedures.h"
#include "support/loggedin.h"
#include "support/scriptedmessages.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

namespace
{

class SmallWindowsTest : public LoggedInTest
{
protected:
    void TearDown() override
    {
        // Both settings outlive the fixture object, so they are undone here; otherwise the next
        // test would start with this one's rows and folder.
        replaceSayings(std::nullopt);
        setProgramFolder(QString());
        LoggedInTest::TearDown();
    }
    // The saying procedure answers with these rows instead.
    static void sayings(const QList<QVariantList> &rows) { replaceSayings(rows); }
};

} // namespace

TEST_F(SmallWindowsTest, SayingOfTheDayIsShownWithoutCharacter236)
{
    struct Case {
        const char *name;
        QList<QVariantList> rows;
        QString saying;
        QString verse;
        QString afterTenSeconds;
    };
    // Taken from windows on which Form_Load was not called: these are the texts that must remain
    // when no usable saying arrives.
    const QString initialSaying = frmTemp().lblSaying->text();
    const QString initialVerse = frmTemp().lblVerse->text();
    const QString mark(QChar(0x00EC));
    // A row holds the first text, the second text and the verse. Character 236 is dropped wherever
    // it stands, so "Keepì count" becomes "Keep count" and "ìVerse" becomes "Verse". A null verse
    // rejects the whole row: "One" is not shown, and "Two" does not appear later either.
    const QList<Case> cases{
        {"a saying",
         {{QStringLiteral("Keep") + mark + QStringLiteral(" count"),
           QStringLiteral("Second") + mark, mark + QStringLiteral("Verse")}},
         QStringLiteral("Keep count"),
         QStringLiteral("Verse"),
         QStringLiteral("Second")},
        {"no saying today", {}, initialSaying, initialVerse, QString()},
        {"a saying missing its verse",
         {{QStringLiteral("One"), QStringLiteral("Two"), QVariant()}},
         initialSaying,
         initialVerse,
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sayings(c.rows);
        frmTemp backdrop;
        backdrop.Form_Load();
        EXPECT_EQ(backdrop.lblSaying->text(), c.saying);
        EXPECT_EQ(backdrop.lblVerse->text(), c.verse);
        // Called by hand instead of waiting for the timer; without a second text the label becomes
        // empty.
        backdrop.Timer1_Timer();
        EXPECT_EQ(backdrop.lblSaying->text(), c.afterTenSeconds);
    }
}

TEST_F(SmallWindowsTest, ClipsFollowTheFilesAndTheClient)
{
    struct Case {
        const char *name;
        QStringList files;
        QString client;
        bool left;
        bool right;
        bool saying;
        bool fullPicture;
    };
    // The last two cases have the same files and differ in the client, which alone turns off both
    // clips and the saying in favour of the full picture.
    const QList<Case> cases{
        {"no clip files", {}, QStringLiteral("DEMO"), false, false, true, false},
        {"only the first left clip",
         {QStringLiteral("VANTORCREST.avi")},
         QStringLiteral("DEMO"),
         false,
         false,
         true,
         false},
        {"second left clip and right clip",
         {QStringLiteral("VQM.avi"), QStringLiteral("ZWQ.avi")},
         QStringLiteral("DEMO"),
         true,
         true,
         true,
         false},
        {"client with its own picture",
         {QStringLiteral("VQM.avi"), QStringLiteral("ZWQ.avi")},
         QStringLiteral("KRZWTF"),
         false,
         false,
         false,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        for (const QString &f : c.files) {
            // Opening for writing creates an empty file, so the expectations rest on its presence
            // and not on playable content.
            QFile file(folder.filePath(f));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        setProgramFolder(folder.path());
        hospital().ClientName = c.client;
        frmTemp backdrop;
        backdrop.Form_Load();
        // The window is not shown, so isVisible() would be false for each control; isHidden()
        // tells whether the control itself was hidden.
        EXPECT_EQ(!backdrop.Animation2->isHidden(), c.left);
        EXPECT_EQ(!backdrop.Animation3->isHidden(), c.right);
        EXPECT_EQ(!backdrop.lblSaying->isHidden(), c.saying);
        EXPECT_EQ(!backdrop.Image2->isHidden(), c.fullPicture);
        EXPECT_TRUE(backdrop.Animation1->isHidden());
    }
}

TEST_F(SmallWindowsTest, TheDatabaseHasASayingForEveryDay)
{
    // No rows are replaced in this test, so the texts come from the database itself.
    frmTemp backdrop;
    backdrop.Form_Load();
    EXPECT_FALSE(backdrop.lblSaying->text().isEmpty());
    EXPECT_FALSE(backdrop.lblVerse->text().isEmpty());
    EXPECT_FALSE(backdrop.secondSaying().isEmpty());
}

TEST_F(SmallWindowsTest, QueryWindowRunsWhatIsTyped)
{
    ScriptedMessages msgs;
    frmQuery query;
    // The blanks around the statement must not keep it from running.
    query.txtQuery->setPlainText(
        QStringLiteral("  SELECT LocationID, Location FROM tbInvLocation ORDER BY LocationID  "));
    query.cmdOptions[0]->click();
    ASSERT_EQ(query.grdData->rowCount(), 6);
    EXPECT_EQ(query.grdData->item(1, 1)->text(), QStringLiteral("MAIN PHARMACY"));
    EXPECT_EQ(query.cursor().shape(), Qt::ArrowCursor);

    // A query without rows and a statement without any leave the grid as it was; the
    // statement is carried out and reported as no error.
    query.txtQuery->setPlainText(QStringLiteral("SELECT * FROM tbInvLocation WHERE 1 = 0"));
    query.cmdOptions[0]->click();
    // The grid cannot show whether the update ran, so the row is read back through the connection
    // below.
    query.txtQuery->setPlainText(
        QStringLiteral("UPDATE tbInvLocation SET Location = 'WARD' WHERE LocationID = '6'"));
    query.cmdOptions[0]->click();
    EXPECT_EQ(query.grdData->rowCount(), 6);
    EXPECT_EQ(
        conn().scalar(QStringLiteral("SELECT Location FROM tbInvLocation WHERE LocationID = '6'")),
        QVariant(QStringLiteral("WARD")));

    // Unknown syntax and mere blanks get the same message. It has to be announced before the click
    // that raises it, and the six rows and the arrow cursor must survive the failure.
    for (const QString &text : {QStringLiteral("SELEC nonsense"), QStringLiteral("   ")}) {
        SCOPED_TRACE(text.toStdString());
        msgs.expect(MsgIcon::Critical, QStringLiteral("Incorrect syntax"),
                    QStringLiteral("Zevororoz"));
        query.txtQuery->setPlainText(text);
        query.cmdOptions[0]->click();
        EXPECT_EQ(query.grdData->rowCount(), 6);
        EXPECT_EQ(query.cursor().shape(), Qt::ArrowCursor);
    }

    // The second button empties the text but leaves the rows in the grid.
    query.cmdOptions[1]->click();
    EXPECT_TRUE(query.txtQuery->toPlainText().isEmpty());
    EXPECT_EQ(query.grdData->rowCount(), 6);
}
