#pragma once

#include "platform/db/connection.h"
#include "platform/forms/windowregistry.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// The window registered under `name` as its menu command opens it: given the connection where it
// takes one, shown modeless and active. A window that does not become active, or is no `Window`,
// fails the test.
template <class Window> Window &openRegisteredWindow(const QString &name, Connection &conn)
{
    QWidget *w = WindowRegistry::instance(name);
    WindowRegistry::setPropertyIfDeclared(w, "ActiveConnection", QVariant::fromValue(&conn));
    WindowRegistry::showModeless(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w)) << name.toStdString();
    auto *window = qobject_cast<Window *>(w);
    EXPECT_NE(window, nullptr) << name.toStdString();
    return *window;
}
