#pragma once

#include "app/programsetup.h"
#include "platform/forms/windowregistry.h"
#include "support/storedrows.h"

#include <QString>

// The program's windows under the C locale and under German (Germany), whose short date puts
// the day first and whose decimal separator is the comma: every window is registered afresh
// under the test's locale, since boxes and pickers take its forms when they are made.
template <class Base> class LocaleWindows : public Base, public LocaleTest
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        setLocale();
        if (!WindowRegistry::has(QStringLiteral("frmAPPDetails")))
            registerProgram();
    }
    void TearDown() override
    {
        WindowRegistry::reset();
        restoreLocale();
        Base::TearDown();
    }
};
