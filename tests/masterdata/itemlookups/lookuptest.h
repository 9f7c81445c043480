/*
 * Surrounds each lookup test with a newly filled window registry, then removes the registrations
 * and the modal handler so that neither reaches the next test.
 */
#pragma once

#include "core/handover.h"
#include "masterdata/itemlookups/registration.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/windowregistry.h"
#include "support/corefixtures.h"
#include "support/gridtext.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// A logged-in demo database with the lookups registered; scripted users answer the dialogs.
class LookupTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        WindowRegistry::reset();
        registerItemLookupsWindows();
    }
    void TearDown() override
    {
        // The handler is set statically, so it would otherwise outlive the test whose objects it
        // may refer to.
        ModalRunner::setHandler({});
        WindowRegistry::reset();
        CoreDataTest::TearDown();
    }

    // Reads row 0 from left to right; a grid without columns gives an empty list.
    static QStringList headings(const FlexGrid &grid)
    {
        QStringList out;
        for (int c = 0; c < grid.Cols(); ++c)
            out << grid.TextMatrix(0, c);
        return out;
    }
};
