#pragma once

#include "masterdata/codes/codetablewindow.h"
#include "masterdata/codes/registration.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/windowregistry.h"
#include "printers.h"
#include "support/corefixtures.h"
#include "support/gridtext.h"
#include "support/openwindow.h"
#include "support/recordedmessages.h"
#include "support/scriptedmessages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

// A logged-in demo database with the code tables' windows registered; helpers open a window as
// its menu command does and read what it shows.
class CodeWindowTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        WindowRegistry::reset();
        registerCodesWindows();
    }
    void TearDown() override
    {
        ModalRunner::setHandler({});
        WindowRegistry::reset();
        CoreDataTest::TearDown();
    }

    // The window as the menu opens it: given the connection, shown and active.
    template <class Window> Window &open(const char *name)
    {
        return openRegisteredWindow<Window>(QLatin1String(name), conn());
    }

    static QStringList headings(const FlexGrid &grid)
    {
        QStringList out;
        for (int c = 0; c < grid.Cols(); ++c)
            out << grid.TextMatrix(0, c).trimmed();
        return out;
    }
    static void pressKey(QWidget *target, Qt::Key key, Qt::KeyboardModifiers mods = {})
    {
        QTest::keyClick(target, key, mods);
        // A button's access key clicks it a moment later, as the button shows itself pressed.
        if (mods & Qt::AltModifier)
            QTest::qWait(150);
        QApplication::processEvents();
    }
    // Types into whatever has the focus in the window.
    static void type(QWidget *window, const QString &text)
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClicks(focus ? focus : window, text);
    }
};
