/*
 * Gives tests a window registry filled afresh and drives the item window as a user would, by
 * typing, pressing Return and choosing an option. openItem() goes through open() and then edit(),
 * which works on a window that is already open. TearDown() clears the shared state a test may have
 * changed, so the next one does not inherit it.
 */
#pragma once

#include "core/hospital.h"
#include "core/reportfiles.h"
#include "core/userrights.h"
#include "masterdata/codes/registration.h"
#include "masterdata/itemlookups/registration.h"
#include "masterdata/itemwindow/frmbuildproduct.h"
#include "masterdata/itemwindow/registration.h"
#include "masterdata/locations/registration.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "platform/reports/report.h"
#include "reporting/engine/registration.h"
#include "reporting/engine/reportengine.h"
#include "support/corefixtures.h"
#include "support/openwindow.h"
#include "support/reportviewers.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

// The item window and the windows it opens registered, under a client of no special rules,
// with the rights to every master figure.
class ItemWindowFixture : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        // Empties the registry first, so that it holds just the registrations made below.
        WindowRegistry::reset();
        registerReportEngineWindows();
        registerCodesWindows();
        registerLocationsWindows();
        registerItemLookupsWindows();
        registerItemWindowWindows();
        hospital().ClientName = QStringLiteral("OTHER");
        rights().isMasterIPM = rights().isMasterOPM = rights().isMasterLC = true;
        rights().isMasterAC = rights().isMasterPacking = true;
    }
    void TearDown() override
    {
        // A handler may capture a test's locals, so it must not outlive the test.
        ModalRunner::setHandler({});
        closeReportViewers();
        CurrentReport.reset();
        setProgramFolder(QString());
        WindowRegistry::reset();
        CoreDataTest::TearDown();
    }
    frmBuildProduct &open()
    {
        return openRegisteredWindow<frmBuildProduct>(QStringLiteral("frmBuildProduct"), conn());
    }
    // The details page of an item, as EDIT on its list row shows it.
    frmBuildProduct &openItem(const QString &code)
    {
        frmBuildProduct &w = open();
        edit(w, code);
        return w;
    }
    // The checks are EXPECTs: a code that is not found fails the test, but the steps after it
    // still run.
    void edit(frmBuildProduct &w, const QString &code)
    {
        w.txtSearch->setText(code);
        QTest::keyClick(w.txtSearch, Qt::Key_Return);
        // The code must come up in row 1, the row that EDIT is then expected to open.
        EXPECT_EQ(w.grdListing->TextMatrix(1, 0), code);
        w.cmdOptions_Click(1);
        EXPECT_EQ(w.tabBuildFile->currentIndex(), 1);
    }
};
