/*
 * Runs a modal dialog in which the user picks one active location. A derived class calls run,
 * which has Form_Load reset the answer and refill the list, then blocks until the dialog closes.
 * Picking a row copies its code into m_locationID; OK calls keepChoice and sets the answer, which
 * run returns.
 */
#include "mainwindow/locationpicker.h"

#include "core/session.h"
#include "mainwindow/queries.h"
#include "platform/controls/datacombo.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/modalrunner.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

LocationPicker::LocationPicker(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    // 6030 by 3195 twips.
    setFixedSize(402, 213);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(8, 4, 386, 160);
    lblLocation = new QLabel(QStringLiteral("Location"), Frame1);
    lblLocation->setObjectName(QStringLiteral("lblLocation"));
    lblLocation->setGeometry(12, 24, 90, 21);
    cmbLocation = new DataCombo(Frame1);
    cmbLocation->setObjectName(QStringLiteral("cmbLocation"));
    cmbLocation->setGeometry(104, 22, 268, 24);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(214, 176, 88, 28);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(306, 176, 88, 28);
    connect(OKButton, &QPushButton::clicked, this, &LocationPicker::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &LocationPicker::CancelButton_Click);
    connect(cmbLocation, &QComboBox::currentIndexChanged, this,
            &LocationPicker::cmbLocation_Change);
}

void LocationPicker::Form_Load(const QString &caption)
{
    setWindowTitle(caption);
    // Cleared for every run: the close box does not pass through CancelButton_Click, so a true
    // left by an earlier run would be returned again.
    m_answer = false;
    cmbLocation->setRowSource(activeLocations(session().connection()), QStringLiteral("Location"),
                              QStringLiteral("LocationID"));
}

bool LocationPicker::run(const QString &caption)
{
    Form_Load(caption);
    ModalRunner::exec(*this);
    return m_answer;
}

void LocationPicker::cmbLocation_Change()
{
    // Without a chosen row the last chosen code stays.
    if (cmbLocation->currentIndex() >= 0)
        m_locationID = cmbLocation->BoundText();
}

void LocationPicker::OKButton_Click()
{
    // The check asks the list and not m_locationID, which may still hold the code of an earlier
    // choice. Without a row the dialog stays open.
    if (cmbLocation->currentIndex() < 0) {
        Msg::information(QStringLiteral("Please select a location."));
        return;
    }
    // Derived classes read their fields here, before accept ends the dialog.
    keepChoice();
    m_answer = true;
    accept();
}

void LocationPicker::CancelButton_Click()
{
    m_answer = false;
    reject();
}
