#include "admin/frmaudittraildata.h"
#include "admin/registration.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/windowregistry.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

namespace
{

template <class T> T *named(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// A window with one control of each kind the snapshot lists and some it does not.
std::unique_ptr<QWidget> sampleWindow()
{
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("frmSample"));
    auto *fraFlags = named<QGroupBox>(window.get(), "fraFlags");
    auto *chkGray = named<QCheckBox>(fraFlags, "chkGray");
    chkGray->setText(QStringLiteral("Grayed &box"));
    chkGray->setTristate(true);
    chkGray->setCheckState(Qt::PartiallyChecked);
    chkGray->setProperty("Tag", QStringLiteral("t1"));
    auto *txtName = named<QLineEdit>(window.get(), "txtName");
    txtName->setText(QStringLiteral("o'brien"));
    auto *opt0 = named<QRadioButton>(fraFlags, "optKind_0");
    opt0->setText(QStringLiteral("in"));
    auto *opt1 = named<QRadioButton>(fraFlags, "optKind_1");
    opt1->setText(QStringLiteral("out"));
    opt1->setChecked(true);
    named<QLabel>(window.get(), "lblNote")->setText(QStringLiteral("note"));
    named<QPushButton>(window.get(), "cmdOK");
    auto *chkArray = named<QCheckBox>(window.get(), "chkDay_2");
    chkArray->setChecked(true);
    return window;
}

QStringList gridRow(const FlexGrid &grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid.Cols(); ++c)
        cells << grid.TextMatrix(row, c);
    return cells;
}

} // namespace

// Each control gets a row in the window's order; check boxes, text boxes and option buttons
// carry their fields, every other control only its number.
TEST(AuditTrailDataTest, SnapshotListsTheControlsOfAWindow)
{
    frmAuditTrailData viewer;
    viewer.loadDetails(viewer.grdOriginal);
    EXPECT_EQ(viewer.grdOriginal->Rows(), 2);
    EXPECT_EQ(gridRow(*viewer.grdOriginal, 0),
              (QStringList{"Control Number", "Name", "Container", "Type", "Tag", "Value", "Index",
                           "Caption"}));

    const auto window = sampleWindow();
    viewer.loadControlValues(window.get());
    const QList<QStringList> expected{
        {"0", "", "", "", "", "", "", ""},
        {"1", "CHKGRAY", "FRAFLAGS", "CHECKBOX", "T1", "2", "", "GRAYED &BOX"},
        {"2", "OPTKIND_0", "FRAFLAGS", "OPTIONBUTTON", "", "FALSE", "0", "IN"},
        {"3", "OPTKIND_1", "FRAFLAGS", "OPTIONBUTTON", "", "TRUE", "1", "OUT"},
        {"4", "TXTNAME", "FRMSAMPLE", "TEXTBOX", "", "O'BRIEN", "", ""},
        {"5", "", "", "", "", "", "", ""},
        {"6", "", "", "", "", "", "", ""},
        {"7", "CHKDAY_2", "FRMSAMPLE", "CHECKBOX", "", "1", "", ""},
    };
    EXPECT_EQ(viewer.controlValues(), expected);

    viewer.loadDetails(viewer.grdEdited);
    ASSERT_EQ(viewer.grdEdited->Rows(), 2 + int(expected.size()));
    EXPECT_TRUE(gridRow(*viewer.grdEdited, 1).join(QString()).isEmpty());
    for (int r = 0; r < int(expected.size()); ++r)
        EXPECT_EQ(gridRow(*viewer.grdEdited, r + 2), expected[r]) << r;

    // A snapshot of another window replaces the first whole.
    QWidget other;
    named<QLineEdit>(&other, "txtOnly")->setText(QStringLiteral("x"));
    viewer.loadControlValues(&other);
    EXPECT_EQ(viewer.controlValues(),
              (QList<QStringList>{{"0", "TXTONLY", "", "TEXTBOX", "", "X", "", ""}}));

    EXPECT_TRUE(frmAuditTrailData::IsControlArray(window->findChild<QWidget *>("optKind_1")));
    EXPECT_FALSE(frmAuditTrailData::IsControlArray(window->findChild<QWidget *>("txtName")));
}

// The comparison walks the value column: the same snapshot twice differs nowhere, an edited
// value differs in its row; a shorter edited grid reads as empty past its end.
TEST(AuditTrailDataTest, CheckDataComparesTheValueColumn)
{
    frmAuditTrailData viewer;
    const auto window = sampleWindow();
    viewer.loadControlValues(window.get());
    viewer.loadDetails(viewer.grdOriginal);
    viewer.loadDetails(viewer.grdEdited);
    EXPECT_TRUE(viewer.checkData().isEmpty());

    window->findChild<QLineEdit *>("txtName")->setText(QStringLiteral("santos"));
    viewer.loadControlValues(window.get());
    viewer.loadDetails(viewer.grdEdited);
    EXPECT_EQ(viewer.checkData(), QList<int>{6});

    viewer.grdEdited->setRows(4);
    EXPECT_EQ(viewer.checkData(), (QList<int>{4, 5, 6, 9}));
}

// Registered by name though nothing opens it; its load lists the snapshot of that moment.
TEST(AuditTrailDataTest, RegisteredAndListsAtLoad)
{
    WindowRegistry::reset();
    registerAdminWindows();
    auto *viewer = qobject_cast<frmAuditTrailData *>(
        WindowRegistry::instance(QStringLiteral("frmAuditTrailData")));
    ASSERT_NE(viewer, nullptr);
    const auto window = sampleWindow();
    viewer->loadControlValues(window.get());
    WindowRegistry::showModeless(viewer);
    EXPECT_EQ(viewer->grdOriginal->Rows(), 2 + viewer->controlCount());
    EXPECT_EQ(viewer->windowTitle(), "Audit Trail Logs");
    WindowRegistry::reset();
}
