// Every window of the program opened in the main window's work area on a 1366x768 screen, as a
// user sees it: no caption, button or grid heading cut, no button out of reach.

#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/modzevororoz.h"
#include "core/session.h"
#include "core/userrights.h"
#include "mainwindow/frminvmain.h"
#include "mainwindow/menucommand.h"
#include "masterdata/codes/codelookup.h"
#include "masterdata/itemwindow/frmbuildproduct.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windownames.h"
#include "platform/forms/windowregistry.h"
#include "platform/settings/settingsstore.h"
#include "support/loggedin.h"
#include "support/recordedmessages.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace
{

// Room for rounding in the style's own arithmetic.
constexpr int Slack = 1;
// The height of a title bar a window manager adds above a window.
constexpr int TitleBarRoom = 32;

// The text as drawn: a label with a buddy and every button draw "&x" as an underlined x.
QString drawnText(QString text, bool mnemonics)
{
    if (Qt::mightBeRichText(text)) {
        QTextDocument doc;
        doc.setHtml(text);
        text = doc.toPlainText();
    }
    if (mnemonics) {
        text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
        text.remove(QLatin1Char('&'));
        text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    }
    return text;
}

int textWidth(const QFontMetrics &fm, const QString &text)
{
    int width = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        width = std::max(width, fm.horizontalAdvance(line));
    return width;
}

QString describe(const QWidget *w, const QString &text)
{
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text);
}

// Whether a widget lies inside each of its parents up to the window (a scrolling viewport
// holds more than it shows: what lies past it is in reach).
bool inReach(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto *scroll = qobject_cast<const QAbstractScrollArea *>(p->parentWidget()))
            if (scroll->viewport() == p)
                return true;
        const QRect r(w->mapTo(p, QPoint(0, 0)), w->size());
        if (!p->rect().adjusted(-Slack, -Slack, Slack, Slack).contains(r))
            return false;
        if (p == window)
            return true;
    }
    return true;
}

// A command a user clicks: a push button, or a button of a tool bar or of a panel of
// picture buttons (the small buttons of a grid's cell or of a spin box are parts of a field).
bool isCommand(const QAbstractButton *b)
{
    // "..." picks a value for the box beside it: part of that field, it scrolls with it.
    if (qobject_cast<const QPushButton *>(b))
        return b->text() != QLatin1String("...");
    const auto *tool = qobject_cast<const QToolButton *>(b);
    return tool && (qobject_cast<const QToolBar *>(b->parentWidget()) || tool->autoRaise());
}

// What is wrong with the window as it stands: each finding one line.
QStringList findings(QWidget *window)
{
    QStringList out;
    const auto cut = [&](const QWidget *w, const QString &text, int need, int room) {
        if (need > room + Slack)
            out << QStringLiteral("%1 needs %2 px, has %3")
                       .arg(describe(w, text))
                       .arg(need)
                       .arg(room);
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->window() != window->window())
            continue;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->text().isEmpty() || !label->pixmap().isNull())
                continue;
            const QString text = drawnText(label->text(), label->buddy() != nullptr);
            const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                              -label->margin(), -label->margin());
            if (label->wordWrap())
                cut(label, text, label->heightForWidth(label->width()), label->height());
            else
                cut(label, text, textWidth(label->fontMetrics(), text), room.width());
        } else if (auto *button = qobject_cast<QAbstractButton *>(w);
                   button && !w->inherits("QTableCornerButton")) {
            if (!inReach(button, window))
                out << describe(button, button->text()) + QStringLiteral(" is out of reach");
            const QString text = drawnText(button->text(), true);
            if (text.isEmpty())
                continue;
            int need = textWidth(button->fontMetrics(), text);
            if (!button->icon().isNull())
                need += button->iconSize().width() + 4;
            const QStyle *style = button->style();
            if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button)) {
                need += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
                        style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
                cut(button, text, need, button->width());
            } else if (auto *push = qobject_cast<QPushButton *>(button)) {
                QStyleOptionButton option;
                option.initFrom(push);
                option.features =
                    push->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
                const QRect room =
                    style->subElementRect(QStyle::SE_PushButtonContents, &option, push);
                cut(button, text, need, room.width());
            }
        } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
            const QString text = drawnText(box->title(), true);
            if (!text.isEmpty())
                cut(box, text, textWidth(box->fontMetrics(), text) + 12, box->width());
        } else if (auto *combo = qobject_cast<QComboBox *>(w); combo && !combo->isEditable()) {
            // Any choice the user makes shows whole in the box.
            QStyleOptionComboBox option;
            option.initFrom(combo);
            const int room = combo->style()
                                 ->subControlRect(QStyle::CC_ComboBox, &option,
                                                  QStyle::SC_ComboBoxEditField, combo)
                                 .width();
            const auto *delegate = qobject_cast<const QStyledItemDelegate *>(combo->itemDelegate());
            for (int i = 0; i < combo->count(); ++i) {
                // A bound list draws only the part of a row before the blanks hiding its code.
                const QString text = delegate ? delegate->displayText(combo->itemText(i), QLocale())
                                              : combo->itemText(i);
                cut(combo, text, textWidth(combo->fontMetrics(), text), room);
            }
        } else if (auto *edit = qobject_cast<QLineEdit *>(w);
                   edit && edit->isReadOnly() && !edit->hasFocus() &&
                   !qobject_cast<QAbstractSpinBox *>(w->parentWidget())) {
            // A value longer than its box shows its start, where a name begins.
            const int room = edit->contentsRect().width() - 4;
            if (textWidth(edit->fontMetrics(), edit->text()) > room && edit->cursorPosition() != 0)
                out << describe(edit, edit->text()) + QStringLiteral(" shows only its end");
        } else if (auto *date = qobject_cast<QDateTimeEdit *>(w)) {
            if (const auto *edit = date->findChild<QLineEdit *>())
                cut(date, date->text(), textWidth(edit->fontMetrics(), date->text()) + 4,
                    edit->width());
        } else if (auto *grid = qobject_cast<FlexGrid *>(w)) {
            const auto *table = grid->findChild<QTableView *>();
            if (!table)
                continue;
            for (int c = 0; c < grid->Cols(); ++c) {
                const int width = table->columnWidth(c);
                if (table->isColumnHidden(c) || width <= 0)
                    continue;
                for (int r = 0; r < grid->FixedRows(); ++r) {
                    const QString text = grid->TextMatrix(r, c);
                    cut(grid, QStringLiteral("column %1: %2").arg(c).arg(text),
                        textWidth(table->fontMetrics(), text) + 8, width);
                }
            }
        } else if (auto *header = qobject_cast<QHeaderView *>(w)) {
            if (header->orientation() != Qt::Horizontal || !header->model() ||
                w->parentWidget()->parentWidget() == nullptr ||
                qobject_cast<FlexGrid *>(header->parentWidget()->parentWidget()))
                continue;
            const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin);
            for (int s = 0; s < header->count(); ++s) {
                if (header->isSectionHidden(s) || header->sectionSize(s) <= 0)
                    continue;
                const QString text = header->model()->headerData(s, Qt::Horizontal).toString();
                cut(header, QStringLiteral("section %1: %2").arg(s).arg(text),
                    textWidth(header->fontMetrics(), text) + margin, header->sectionSize(s));
            }
        }
    }
    return out;
}

// The window's frame (or the window itself when it stands alone) within the room it opens in.
QString outOfRoom(QWidget *window)
{
    if (QMdiSubWindow *frame = WindowRegistry::childFrame(window)) {
        if (frame->isHidden())
            return {};
        QWidget *viewport = frame->mdiArea()->viewport();
        const QRect room = viewport->rect();
        // A maximised frame hides its borders past the area's edges; its content must show.
        if (frame->isMaximized()) {
            const QWidget *content = frame->widget();
            if (!room.contains(QRect(content->mapTo(viewport, QPoint(0, 0)), content->size())))
                return QStringLiteral(
                           "maximised window's content %1,%2 %3x%4 outside the work area")
                    .arg(content->mapTo(viewport, QPoint(0, 0)).x())
                    .arg(content->mapTo(viewport, QPoint(0, 0)).y())
                    .arg(content->width())
                    .arg(content->height());
            return {};
        }
        if (!room.contains(frame->geometry()))
            return QStringLiteral("frame %1 outside the work area %2")
                .arg(QStringLiteral("%1,%2 %3x%4")
                         .arg(frame->x())
                         .arg(frame->y())
                         .arg(frame->width())
                         .arg(frame->height()),
                     QStringLiteral("%1x%2").arg(room.width()).arg(room.height()));
        return {};
    }
    const QRect screen = window->screen()->availableGeometry();
    if (!window->isWindow())
        return {};
    // Without a window manager next to nothing frames a window; the title bar one adds stands
    // above it and must stay on the screen, or the window cannot be moved.
    QRect frame = window->frameGeometry();
    frame.setTop(std::min(frame.top(), window->geometry().top() - TitleBarRoom));
    if (!screen.contains(frame))
        return QStringLiteral("window at %1,%2 %3x%4 (title bar included) outside the screen")
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height());
    return {};
}

// What `look` finds on each of the window's tab pages.
QStringList onEveryPage(QWidget *window, const std::function<QStringList(QWidget *)> &look)
{
    QStringList out = look(window);
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        if (!tabs->isVisible())
            continue;
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == shown || !tabs->isTabEnabled(i) || !tabs->isTabVisible(i))
                continue;
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            out << look(window);
        }
        tabs->setCurrentIndex(shown);
    }
    out.removeDuplicates();
    return out;
}

// Everything a window shows on any of its tab pages.
QStringList check(QWidget *window)
{
    QStringList out;
    if (const QString room = outOfRoom(window); !room.isEmpty())
        out << room;
    return out << onEveryPage(window, findings);
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class WindowLayoutTest : public LoggedInTest
{
protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1366, 768))
            << "run with QT_QPA_PLATFORM=offscreen:configfile=<a 1366x768 screen>";
        loadHospitalInfo(conn());
        loadUserRights(conn());
        LoadReportRights(conn());
        frmInvMain::setCopyLockFile(lockDir.filePath(QStringLiteral("copy.lock")));
        frmInvMain::EndProgram = [] {};
        SettingsStore::setValue(QStringLiteral("DefaultLocation"), QString());
        // A dialog that a window opens while loading is closed at once; its caller goes on.
        ModalRunner::setHandler([](QDialog &) { return int(QDialog::Rejected); });
        main = qobject_cast<frmInvMain *>(WindowRegistry::instance(QStringLiteral("frmInvMain")));
        ASSERT_TRUE(main);
        main->setWindowState(Qt::WindowMaximized);
        main->show();
        settle();
        area = main->findChild<QMdiArea *>();
        ASSERT_TRUE(area);
    }
    void TearDown() override
    {
        ModalRunner::setHandler({});
        frmInvMain::EndProgram = {};
        LoggedInTest::TearDown();
    }

    // Opens the window as its menu command does; one that no command opens as a window of its
    // own when it is a dialog, else in the work area. Null when the window closed itself while
    // opening.
    QPointer<QWidget> open(const QString &name)
    {
        QPointer<QWidget> w = WindowRegistry::instance(name);
        if (!w)
            return nullptr;
        bool child = !qobject_cast<QDialog *>(w);
        for (const MenuCommand &command : menuCommands()) {
            if (command.window.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const int how = command.open & ~MenuCommand::Focus;
            if (how == MenuCommand::Child || how == MenuCommand::Modeless ||
                how == MenuCommand::Modal)
                child = how == MenuCommand::Child;
            break;
        }
        if (child)
            WindowRegistry::showChild(w);
        else
            WindowRegistry::showModeless(w);
        settle();
        return w;
    }
    void close(const QString &name)
    {
        if (QWidget *w = WindowRegistry::existing(name)) {
            if (auto *dialog = qobject_cast<QDialog *>(w))
                dialog->reject();
            w->close();
        }
        settle();
    }

    RecordedMessages messages{MsgAnswer::Yes};
    QTemporaryDir lockDir;
    QPointer<frmInvMain> main;
    QMdiArea *area = nullptr;
};

// The windows the layout check leaves out, and why.
const QStringList NotOpened{
    // The main window is the room the others open in.
    QStringLiteral("frminvmain"),
};
// The start page is a backdrop made to reach past the bottom of the work area.
const QStringList MayReachPastTheArea{QStringLiteral("frmtemp")};

} // namespace

TEST_F(WindowLayoutTest, EveryWindowFitsTheWorkAreaAndShowsItsWholeTexts)
{
    ASSERT_GE(area->viewport()->width(), 1300);
    QStringList problems;
    const QStringList names = WindowRegistry::names();
    ASSERT_GT(names.size(), 100);
    for (const QString &name : names) {
        if (NotOpened.contains(name))
            continue;
        SCOPED_TRACE(name.toStdString());
        const QPointer<QWidget> w = open(name);
        if (!w || !w->isVisible()) {
            if (qEnvironmentVariableIsSet("ZEV_LAYOUT_SHOTS"))
                std::fprintf(stderr, "not shown: %s\n", qPrintable(name));
            close(name);
            continue;
        }
        // ZEV_LAYOUT_SHOTS=<folder> keeps a picture of each window for a person to look at.
        if (const QString shots = qEnvironmentVariable("ZEV_LAYOUT_SHOTS"); !shots.isEmpty())
            (qobject_cast<QDialog *>(w) ? w.data() : static_cast<QWidget *>(main))
                ->grab()
                .save(QDir(shots).filePath(name + QStringLiteral(".png")));
        for (const QString &p : check(w))
            if (!MayReachPastTheArea.contains(name) || !p.startsWith(QLatin1String("frame ")))
                problems << name + QStringLiteral(": ") + p;
        close(name);
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// After a user maximises one window, the next ones open maximised too (the work area's rule);
// their buttons must still be in reach.
TEST_F(WindowLayoutTest, WindowsOpenedAfterAMaximisedOneKeepTheirButtonsInReach)
{
    const QPointer<QWidget> first = open(QStringLiteral("frmStockCard"));
    ASSERT_TRUE(first);
    WindowRegistry::childFrame(first)->showMaximized();
    settle();
    for (const char *name : {"frmBuildProduct", "frmBuildProductDept", "frmTransferList"}) {
        SCOPED_TRACE(name);
        const QPointer<QWidget> w = open(QLatin1String(name));
        if (!w)
            continue;
        ASSERT_TRUE(WindowRegistry::childFrame(w));
        EXPECT_EQ(outOfRoom(w).toStdString(), "");
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            if (b->isVisible())
                EXPECT_TRUE(inReach(b, w)) << describe(b, b->text()).toStdString();
        close(QLatin1String(name));
    }
}

// Maximised in the main window maximised on the 1366x768 screen (a taskbar below it, its title
// bar above), every window that opens in the work area shows each of its commands on each of
// its pages without scrolling: the window fits the area, whatever scrolls inside it holds
// fields, never a command, and every command lies within the area's view.
TEST_F(WindowLayoutTest, MaximisedWindowsShowEveryCommandWithoutScrolling)
{
    constexpr int titleBar = 32, taskbar = 40;
    const QRect maximised = main->geometry();
    main->setWindowState(Qt::WindowNoState);
    main->setGeometry(
        QGuiApplication::primaryScreen()->availableGeometry().adjusted(0, titleBar, 0, -taskbar));
    settle();
    QWidget *view = area->viewport();
    ASSERT_LE(view->height(), 620);
    QStringList problems;
    int shown = 0;
    for (const QString &name : WindowRegistry::names()) {
        if (NotOpened.contains(name))
            continue;
        const QPointer<QWidget> w = open(name);
        QMdiSubWindow *frame = w ? WindowRegistry::childFrame(w) : nullptr;
        // Dialogs and windows of their own are not maximised in the work area (they fit the
        // screen, above); nor is a frameless window, which has no title bar to maximise it by.
        if (!frame || !w->isVisible() || frame->windowFlags().testFlag(Qt::FramelessWindowHint)) {
            close(name);
            continue;
        }
        frame->showMaximized();
        settle();
        ++shown;
        const auto look = [&](QWidget *window) {
            QStringList out;
            // A tab control is as tall as its tallest page: the minimum covers every page.
            const QSize least = window->minimumSizeHint();
            if (least.height() > view->height() || least.width() > view->width())
                out << QStringLiteral("needs %1x%2, the area shows %3x%4")
                           .arg(least.width())
                           .arg(least.height())
                           .arg(view->width())
                           .arg(view->height());
            for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
                if (!b->isVisible() || !isCommand(b))
                    continue;
                // Within the window nothing that holds a command scrolls; past it, the
                // scroller of a window larger than the area may hold it, in view.
                bool within = true;
                for (QWidget *p = b->parentWidget(); p && p != view; p = p->parentWidget()) {
                    within = within && p != window;
                    const QRect r(b->mapTo(p, QPoint(0, 0)), b->size());
                    const bool scrolls = within && qobject_cast<QAbstractScrollArea *>(p);
                    if (scrolls || !p->rect().adjusted(-Slack, -Slack, Slack, Slack).contains(r)) {
                        out << describe(b, b->text()) +
                                   (scrolls ? QStringLiteral(" scrolls in ") + describe(p, {})
                                            : QStringLiteral(" lies past the edge of ") +
                                                  describe(p, {}));
                        break;
                    }
                }
            }
            return out;
        };
        for (const QString &p : onEveryPage(w, look))
            problems << name + QStringLiteral(": ") + p;
        close(name);
    }
    EXPECT_GE(shown, 25);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    main->setGeometry(maximised);
    main->setWindowState(Qt::WindowMaximized);
    settle();
}

// Windows as they look once their rows are loaded: a stock card listed, a transfer with a line,
// the supplier lookup with every supplier (each name whole), the purchase order register with
// every search it offers, an item counted whose description is longer than its box.
TEST_F(WindowLayoutTest, WindowsWithTheirRowsLoadedShowTheirWholeTexts)
{
    session().ZevororozTypeRights = QStringLiteral("A");
    workstation().DefaultLocation = QStringLiteral("1");
    // The register's search offers the supplier too.
    conn().execute(QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('224', 1)"));
    const auto fill = [](QWidget *box, const QString &text) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    };
    const struct {
        const char *name;
        std::function<void(QWidget &)> load;
        // A column whose every row must show whole: grid and column.
        const char *grid = nullptr;
        int column = 0;
    } windows[] = {
        {"frmStockCard",
         [&](QWidget &w) {
             fill(w.findChild<QComboBox *>(QStringLiteral("cboLocation")),
                  QStringLiteral("CENTRAL SUPPLY WAREHOUSE"));
             fill(w.findChild<QLineEdit *>(QStringLiteral("txtProdCode")), QStringLiteral("1"));
             w.findChild<QDateEdit *>(QStringLiteral("dtpStartDate"))->setDate(QDate(2026, 1, 1));
             w.findChild<QDateEdit *>(QStringLiteral("dtpEndDate"))->setDate(QDate(2026, 12, 31));
             QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton,
                               {}, QPoint(4, 4));
         }},
        {"frmLookup",
         [](QWidget &w) {
             w.setProperty("LookupType", int(LookupType::Supplier));
             QMetaObject::invokeMethod(&w, "Form_Load");
         },
         "grdLookup", 0},
        {"frmTransferInOut",
         [&](QWidget &w) {
             // The document number, then Enter through the source location (the
             // workstation's) to the target.
             fill(w.findChild<QLineEdit *>(QStringLiteral("txtDocNum")), QStringLiteral("T-1"));
             auto *target = w.findChild<QComboBox *>(QStringLiteral("cboTargetLocation"));
             target->setFocus();
             QTest::keyClicks(target, QStringLiteral("O"));
             QTest::keyClick(target, Qt::Key_Return);
             for (const char *box : {"txtProdCode", "txtWithdraw"}) {
                 auto *edit = w.findChild<QLineEdit *>(QLatin1String(box));
                 edit->setFocus();
                 QTest::keyClicks(edit, QLatin1String(box[3] == 'P' ? "1" : "10"));
                 QTest::keyClick(edit, Qt::Key_Return);
             }
             QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton,
                               {}, QPoint(4, 4));
         }},
        {"frmPOHeader", [](QWidget &) {}},
        // An item whose description is longer than its box.
        {"frmAdjustCount",
         [&](QWidget &w) {
             w.window()->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(w.window()));
             auto *code = w.findChild<QLineEdit *>(QStringLiteral("txtProdCode"));
             code->setFocus();
             QTest::keyClicks(code, QStringLiteral("22"));
             QTest::keyClick(code, Qt::Key_Return);
         }},
    };
    QStringList problems;
    for (const auto &window : windows) {
        const QString name = QLatin1String(window.name);
        SCOPED_TRACE(window.name);
        const QPointer<QWidget> w = open(name);
        ASSERT_TRUE(w && w->isVisible());
        window.load(*w);
        settle();
        if (const QString shots = qEnvironmentVariable("ZEV_LAYOUT_SHOTS"); !shots.isEmpty())
            w->grab().save(QDir(shots).filePath(name + QStringLiteral("-loaded.png")));
        for (const QString &p : check(w))
            problems << name + QStringLiteral(": ") + p;
        if (window.grid) {
            const auto *grid = w->findChild<FlexGrid *>(QLatin1String(window.grid));
            ASSERT_TRUE(grid);
            const auto *table = grid->findChild<QTableView *>();
            ASSERT_GT(grid->Rows(), grid->FixedRows());
            for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
                const QString text = grid->TextMatrix(r, window.column);
                if (textWidth(table->fontMetrics(), text) + 8 > table->columnWidth(window.column))
                    problems << name + QStringLiteral(": row %1 \"%2\" cut").arg(r).arg(text);
            }
        }
        close(name);
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// The item window as it opens: its details, taller than the area, scroll under the wheel over a
// list box without changing it, and a save refused for the route below the part in view scrolls
// to the route box, with the focus in it. (The wheel over a text box goes on to the scroller by
// Qt's own propagation, which only a real wheel gets.)
TEST_F(WindowLayoutTest, ItemDetailsScrollByTheWheelAndToTheRouteASaveAsksFor)
{
    const QPointer<QWidget> opened = open(QStringLiteral("frmBuildProduct"));
    auto *w = qobject_cast<frmBuildProduct *>(opened.data());
    ASSERT_TRUE(w);
    w->cmdOptions_Click(0);
    settle();
    auto *fields = w->frmDetails->findChild<QScrollArea *>();
    ASSERT_TRUE(fields);
    QScrollBar *bar = fields->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the details fit the area: nothing to scroll";
    QWidget *view = fields->viewport();
    const auto inView = [&](QWidget *field) {
        return view->rect().contains(QRect(field->mapTo(view, QPoint()), field->size()));
    };
    for (QWidget *field : std::initializer_list<QWidget *>{w->cboClass, w->cboPrescription}) {
        SCOPED_TRACE(field->objectName().toStdString());
        bar->setValue(0);
        const QPointF at(field->width() / 2.0, field->height() / 2.0);
        QWheelEvent down(at, field->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(field, &down);
        EXPECT_GT(bar->value(), 0);
    }
    EXPECT_EQ(w->cboClass->currentIndex(), -1) << "the wheel scrolls, it does not choose";
    EXPECT_NE(w->cboClass->focusPolicy(), Qt::WheelFocus);

    bar->setValue(0);
    w->optMT[1]->setChecked(true);
    w->txtRoute->clear();
    w->cboRoute->setCurrentIndex(-1);
    QWidget *route =
        hospital().InvSwitches.Switch109() ? static_cast<QWidget *>(w->cboRoute) : w->txtRoute;
    ASSERT_FALSE(inView(route));
    const qsizetype before = messages.shown().size();
    w->cmdSave->click();
    settle();
    ASSERT_EQ(messages.shown().size(), before + 1);
    EXPECT_EQ(messages.shown().last().text, QStringLiteral("Please add a value to route"));
    EXPECT_EQ(QApplication::focusWidget(), route);
    EXPECT_TRUE(inView(route));
    if (const QString shots = qEnvironmentVariable("ZEV_LAYOUT_SHOTS"); !shots.isEmpty())
        main->grab().save(QDir(shots).filePath(QStringLiteral("frmBuildProduct-route.png")));
    close(QStringLiteral("frmBuildProduct"));
}

// Every menu command that opens a window, as a user picks it on the demo database: no error or
// other message box on the way in or out, except the commands whose window is not built.
TEST_F(WindowLayoutTest, EveryMenuWindowOpensAndClosesWithoutAMessage)
{
    RecordedMessages boxes{MsgAnswer::No};
    QStringList problems;
    for (const MenuCommand &command : menuCommands()) {
        QAction *action = main->*command.item;
        const QString label = action->objectName() + QLatin1Char('>') + command.window;
        const auto before = boxes.shown().size();
        action->trigger();
        settle();
        if (QWidget *w = WindowRegistry::existing(command.window, command.copy)) {
            if (auto *dialog = qobject_cast<QDialog *>(w))
                dialog->reject();
            w->close();
        }
        settle();
        for (auto i = before; i < boxes.shown().size(); ++i) {
            const QString text = boxes.shown().at(i).text;
            if (!text.endsWith(QLatin1String(" is not available yet.")))
                problems << label + QStringLiteral(": ") + text;
        }
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// The main window opens at its own size, not maximised: the payment request list fits its work
// area whole, with every option in view, and the request's entry window fits the screen.
TEST_F(WindowLayoutTest, PaymentRequestWindowsFitTheMainWindowAtItsOwnSize)
{
    main->setWindowState(Qt::WindowNoState);
    main->resize(1093, 700);
    settle();
    ASSERT_LT(area->viewport()->width(), 1100);
    const QPointer<QWidget> list = open(QStringLiteral("frmReqPaymentHeader"));
    ASSERT_TRUE(list && list->isVisible());
    EXPECT_EQ(outOfRoom(list).toStdString(), "");
    QMdiSubWindow *frame = WindowRegistry::childFrame(list);
    ASSERT_TRUE(frame);
    // Nothing to scroll to: the window is its frame's content itself.
    EXPECT_EQ(frame->widget(), list.data());
    EXPECT_EQ(check(list).join(QLatin1Char('\n')).toStdString(), "");
    close(QStringLiteral("frmReqPaymentHeader"));

    const QPointer<QWidget> entry = open(QStringLiteral("frmReqPaymentDetails"));
    ASSERT_TRUE(entry && entry->isVisible());
    const QRect screen = entry->screen()->availableGeometry();
    // Room left for a title bar the window manager adds.
    EXPECT_LE(entry->minimumSizeHint().height(), screen.height() - 32);
    EXPECT_LE(entry->minimumSizeHint().width(), screen.width());
    EXPECT_EQ(check(entry).join(QLatin1Char('\n')).toStdString(), "");
    close(QStringLiteral("frmReqPaymentDetails"));
}

// The backdrop is as wide as the screen; its saying stays at the top right of what the work
// area shows, whether the main window is at its own size or maximised.
TEST_F(WindowLayoutTest, TheSayingShowsAtTheRightOfTheWorkAreaAtAnySize)
{
    const QPointer<QWidget> backdrop = open(QStringLiteral("frmTemp"));
    ASSERT_TRUE(backdrop && backdrop->isVisible());
    auto *saying = backdrop->findChild<QLabel *>(QStringLiteral("lblSaying"));
    ASSERT_TRUE(saying);
    for (const QSize size : {QSize(1093, 700), QSize(1366, 768), QSize(1093, 700)}) {
        SCOPED_TRACE(size.width());
        main->setWindowState(Qt::WindowNoState);
        main->resize(size);
        settle();
        QWidget *viewport = area->viewport();
        const QRect shown(saying->mapTo(viewport, QPoint(0, 0)), saying->size());
        EXPECT_TRUE(viewport->rect().contains(shown))
            << shown.x() << "+" << shown.width() << " in " << viewport->width();
        EXPECT_GE(shown.right(), viewport->width() - 40);
    }
}
