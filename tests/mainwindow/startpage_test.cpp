#include "mainwindowtest.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace
{

class StartPageTest : public MainWindowTest
{
protected:
    // A working window of the work area.
    QMdiSubWindow *openChild(const QString &title)
    {
        auto *w = new QWidget;
        w->setWindowTitle(title);
        w->resize(400, 300);
        w->setAttribute(Qt::WA_DeleteOnClose);
        QMdiSubWindow *frame = WindowRegistry::showChild(w);
        QApplication::processEvents();
        return frame;
    }
    static QMdiSubWindow *topmost(QMdiArea *area)
    {
        const QList<QMdiSubWindow *> stack = area->subWindowList(QMdiArea::StackingOrder);
        for (auto it = stack.crbegin(); it != stack.crend(); ++it)
            if ((*it)->isVisible())
                return *it;
        return nullptr;
    }
};

} // namespace

// The start page is a backdrop: closing one window brings back the one used before it, and
// the start page, even when activated, never comes over a working window.
TEST_F(StartPageTest, NeverComesOverAWorkingWindow)
{
    frmInvMain *main = loadMain();
    main->resize(1366, 768);
    main->show();
    QApplication::processEvents();
    QMdiSubWindow *start =
        WindowRegistry::childFrame(WindowRegistry::existing(QStringLiteral("frmTemp")));
    ASSERT_TRUE(start);
    ASSERT_TRUE(start->isVisible());

    QMdiSubWindow *entry = openChild(QStringLiteral("Item Master"));
    QMdiSubWindow *card = openChild(QStringLiteral("Stock Card"));
    ASSERT_EQ(main->mdiArea->activeSubWindow(), card);
    card->close();
    QApplication::processEvents();
    EXPECT_EQ(main->mdiArea->activeSubWindow(), entry);
    EXPECT_EQ(topmost(main->mdiArea), entry);

    main->mdiArea->setActiveSubWindow(start);
    QApplication::processEvents();
    EXPECT_EQ(main->mdiArea->activeSubWindow(), entry);
    EXPECT_EQ(topmost(main->mdiArea), entry);

    // Alone, it may come forward.
    entry->close();
    QApplication::processEvents();
    EXPECT_EQ(topmost(main->mdiArea), start);
}
