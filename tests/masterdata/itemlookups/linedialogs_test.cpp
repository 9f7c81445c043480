/*
 * Drives the packing and description dialogs through their modal run and checks what they hand
 * back. A test takes the dialog from the window registry, sets its public fields and calls
 * execModal; the ModalScript callback then works the open dialog, and the fields are read after it
 * closes. The callback has to be in place before execModal, since nothing else here presses a
 * button to end the dialog. The default locale and the hospital setting outlive a test, so the
 * tests that change them put them back.
 */
#include "core/hospital.h"
#include "lookuptest.h"
#include "masterdata/itemlookups/frmchangedesc.h"
#include "masterdata/itemlookups/frmchangepacking.h"
#include "support/recordedmessages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextCursor>

namespace
{

using LineDialogsTest = LookupTest;

// The name must be that of the class given as Dialog, because the result of the cast is
// dereferenced without a check.
template <class Dialog> Dialog &shared(const char *name)
{
    return *qobject_cast<Dialog *>(WindowRegistry::instance(QLatin1String(name)));
}

} // namespace

// The new packing converts the line from the old values, on Enter (which closes nothing) or
// on leaving the box; a packing of 0, none or letters is refused and holds the focus and both
// buttons until it is mended. Apply hands the new values back, Cancel none.
TEST_F(LineDialogsTest, PackingConvertsTheLineAndRefusesNoPacking)
{
    // The script holds act by reference, so one script serves several runs: each run stores its
    // own steps here before execModal opens the dialog.
    std::function<void(frmChangePacking &)> act;
    ModalScript script([&](QDialog &dlg) { act(dynamic_cast<frmChangePacking &>(dlg)); });
    // Every run starts from 5 packs of 10 at 100, so the expected figures do not depend on the run
    // before.
    const auto run = [&](std::function<void(frmChangePacking &)> a) {
        act = std::move(a);
        auto &d = shared<frmChangePacking>("frmChangePacking");
        d.Packing = 10;
        d.Quantity = 5;
        d.UnitCost = 100;
        WindowRegistry::execModal(&d);
        auto &after = shared<frmChangePacking>("frmChangePacking");
        return QStringList{after.isCanceled ? "canceled" : "applied",
                           QString::number(after.Packing), QString::number(after.Quantity),
                           QString::number(after.UnitCost)};
    };

    EXPECT_EQ(
        run([](frmChangePacking &d) {
            EXPECT_TRUE(d.txtPacking->hasFocus());
            EXPECT_EQ(d.txtPacking->selectedText(), QStringLiteral("10"));
            EXPECT_EQ(d.txtOldUnitCost->text(), QStringLiteral("100"));
            EXPECT_TRUE(d.txtQuantity->isReadOnly());
            // The old figure is selected on opening, so the typed 20 replaces it instead of being
            // added to it. The line holds 5 x 10 = 50 pieces: 50 / 20 = 2.5 is shown as the whole
            // number 2, and the cost becomes 100 / 10 x 20 = 200.
            QTest::keyClicks(d.txtPacking, QStringLiteral("20"));
            QTest::keyClick(d.txtPacking, Qt::Key_Return);
            EXPECT_EQ(d.txtQuantity->text(), QStringLiteral("2"));
            EXPECT_EQ(d.txtUnitCost->text(), QStringLiteral("200"));
            EXPECT_TRUE(d.cmdApply->hasFocus());
            // Neither Enter on the focused button nor Escape, which by default rejects a QDialog,
            // may end the dialog.
            QTest::keyClick(d.cmdApply, Qt::Key_Return);
            QTest::keyClick(&d, Qt::Key_Escape);
            EXPECT_TRUE(d.isVisible());

            for (const QString &refused : {QStringLiteral("0"), QString(), QStringLiteral("ABC")}) {
                d.txtPacking->setFocus();
                // The quantity must stay at 2, the result of the last accepted packing.
                d.txtPacking->setText(refused);
                QTest::keyClick(d.txtPacking, Qt::Key_Return);
                EXPECT_EQ(d.txtQuantity->text(), QStringLiteral("2"));
                EXPECT_TRUE(d.txtPacking->hasFocus());
                d.cmdApply->setFocus();
                // Pending events run first, so that a focus change posted to the queue has taken
                // effect before the check.
                QApplication::processEvents();
                EXPECT_TRUE(d.txtPacking->hasFocus()) << refused.toStdString();
                d.cmdApply->click();
                d.cmdCancel->click();
                EXPECT_TRUE(d.isVisible());
            }
            // Moving the focus to Cancel, without clicking it, is enough to convert. The result
            // shows that the old values are the base: 50 / 5 = 10 packs at 50, where starting from
            // the converted 2 packs of 20 would give 8.
            d.txtPacking->setText(QStringLiteral("5"));
            d.cmdCancel->setFocus();
            QApplication::processEvents();
            EXPECT_EQ(d.txtQuantity->text(), QStringLiteral("10"));
            EXPECT_EQ(d.txtUnitCost->text(), QStringLiteral("50"));
            d.cmdApply->click();
        }),
        (QStringList{"applied", "5", "10", "50"}));

    EXPECT_EQ(run([](frmChangePacking &d) {
                  d.txtPacking->setText(QStringLiteral("20"));
                  QTest::keyClick(d.txtPacking, Qt::Key_Return);
                  d.cmdCancel->click();
              }),
              (QStringList{"canceled", "10", "5", "100"}));

    // The line counts packs however receipts are stocked.
    const bool kept = hospital().IsCanConvert;
    // The same result as with the first conversion to 20 is expected with this setting on.
    // EXPECT_EQ does not leave the test on failure, so the setting is still put back below.
    hospital().IsCanConvert = true;
    EXPECT_EQ(run([](frmChangePacking &d) {
                  d.txtPacking->setText(QStringLiteral("20"));
                  QTest::keyClick(d.txtPacking, Qt::Key_Return);
                  d.cmdApply->click();
              }),
              (QStringList{"applied", "20", "2", "200"}));
    hospital().IsCanConvert = kept;
}

// The new packing is a whole-number box in the workstation's form: a decimal mark or a minus,
// typed or pasted, is refused with the typing message and the box keeps its figure; a paste
// that fits goes in.
TEST_F(LineDialogsTest, NewPackingTakesWholeNumbersOnly)
{
    struct Case {
        const char *text; // "." stands for the workstation's decimal separator
        bool pasted;
        const char *kept;
        int messages;
    };
    // Typing loses only the refused character, so 2.5 leaves 25 and -4 leaves 4. A paste is
    // refused whole, so the selected 10 stays.
    const Case cases[] = {{"2.5", false, "25", 1},
                          {"-4", false, "4", 1},
                          {"2.5", true, "10", 1},
                          {"-4", true, "10", 1},
                          {"20", true, "20", 0}};
    const QLocale before;
    // The guard restores the default locale however the test is left.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    ModalScript script([&](QDialog &dlg) {
        auto &d = dynamic_cast<frmChangePacking &>(dlg);
        for (const Case &c : cases) {
            const QString text =
                QString::fromLatin1(c.text).replace(u'.', QLocale().decimalPoint());
            SCOPED_TRACE(QLocale().name().toStdString() + ": " + text.toStdString());
            d.txtPacking->setText(QStringLiteral("10"));
            d.txtPacking->setFocus();
            // With everything selected, accepted input replaces the 10.
            d.txtPacking->selectAll();
            // A new recorder for each case starts the message count at zero.
            RecordedMessages messages;
            if (c.pasted) {
                QGuiApplication::clipboard()->setText(text);
                QTest::keyClick(d.txtPacking, Qt::Key_V, Qt::ControlModifier);
            } else {
                // Keys go in one at a time, so each is accepted or refused by itself.
                for (const QChar k : text)
                    QTest::keyClicks(d.txtPacking, QString(k));
            }
            EXPECT_EQ(d.txtPacking->text(), QLatin1String(c.kept));
            EXPECT_EQ(messages.shown().size(), c.messages);
        }
        d.cmdCancel->click();
    });
    // The two locales differ in their decimal mark: 2.5 is entered as 2,5 under de_DE.
    for (const char *name : {"C", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        auto &d = shared<frmChangePacking>("frmChangePacking");
        d.Packing = 10;
        d.Quantity = 5;
        d.UnitCost = 100;
        WindowRegistry::execModal(&d);
    }
}

// "Add template" puts the headings in at the caret, over a selection, as often as pressed; OK
// hands the text back (lines broken by carriage return and line feed) even unchanged, Cancel
// leaves the caller's text.
TEST_F(LineDialogsTest, DescriptionTemplateAndOk)
{
    // The text has no line break at its end, so a second insertion follows directly on "D.O.E.:".
    const QString heading = QStringLiteral(
        "FDA Reg. No:\r\nManufacturer:\r\nBrand:\r\nPlace of Origin:\r\nImporter:\r\n"
        "Shelf-life:\r\nPackaging:\r\nPackaging:\r\nD.O.M.:\r\nD.O.E.:");
    EXPECT_EQ(frmChangeDesc::productTemplate(), heading);

    std::function<void(frmChangeDesc &)> act;
    ModalScript script([&](QDialog &dlg) { act(dynamic_cast<frmChangeDesc &>(dlg)); });
    const auto run = [&](const QString &text, std::function<void(frmChangeDesc &)> a) {
        act = std::move(a);
        auto &d = shared<frmChangeDesc>("frmChangeDesc");
        d.Description = text;
        // Set to true beforehand so that the script can see that opening the dialog clears it.
        d.isOK = true;
        WindowRegistry::execModal(&d);
        auto &after = shared<frmChangeDesc>("frmChangeDesc");
        return QStringList{after.isOK ? "OK" : "-", after.Description};
    };

    EXPECT_EQ(run(QStringLiteral("Amoxicillin\r\nsealed XYZ"),
                  [](frmChangeDesc &d) {
                      EXPECT_FALSE(d.isOK);
                      QTextCursor c = d.txtDescription->textCursor();
                      // A line break counts as one position in the text document, though the
                      // string has two characters for it: 11 letters and the break put "sealed" at
                      // 12 to 18.
                      c.setPosition(12);
                      c.setPosition(18, QTextCursor::KeepAnchor); // "sealed"
                      d.txtDescription->setTextCursor(c);
                      d.cmdTemplate->click();
                      // The first click replaces the selection; the second finds none and inserts
                      // at the caret, behind the first template.
                      d.cmdTemplate->click();
                      d.cmdOK->click();
                  }),
              (QStringList{"OK", "Amoxicillin\r\n" + heading + heading + " XYZ"}));
    EXPECT_EQ(run(QStringLiteral("as it was"), [](frmChangeDesc &d) { d.cmdOK->click(); }),
              (QStringList{"OK", "as it was"}));
    EXPECT_EQ(run(QStringLiteral("as it was"),
                  [](frmChangeDesc &d) {
                      d.cmdTemplate->click();
                      d.cmdCancel->click();
                  }),
              (QStringList{"-", "as it was"}));
}
