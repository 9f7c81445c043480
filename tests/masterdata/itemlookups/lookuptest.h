#pragma once

#include "core/handover.h"
#include "masterdata/itemlookups/registration.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/windowregistry.h"
#include "support/corefixtures.h"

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
        ModalRunner::setHandler({});
        WindowRegistry::reset();
        CoreDataTest::TearDown();
    }

    // A grid's column below its heading row; empty while the grid is disabled.
    static QStringList listed(const FlexGrid &grid, int col = 0)
    {
        QStringList out;
        if (!grid.isEnabled())
            return out;
        for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
            out << grid.TextMatrix(r, col);
        return out;
    }
    static QStringList headings(const FlexGrid &grid)
    {
        QStringList out;
        for (int c = 0; c < grid.Cols(); ++c)
            out << grid.TextMatrix(0, c);
        return out;
    }
};
