/*
 * Lets the user edit one multi-line text in a modal dialog and hands it back only when it is
 * confirmed. Each showing loads Description into the box and clears isOK; OK writes the box back
 * to Description and sets isOK, while Cancel leaves both as they stood at the showing. The text
 * uses carriage return and line feed outside the box and line feeds alone inside it, so every way
 * in or out of the box converts it.
 */
#include "masterdata/itemlookups/frmchangedesc.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmChangeDesc::frmChangeDesc(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChangeDesc"));
    setWindowTitle(QStringLiteral("Change Item Description"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    lblHeader = new QLabel(QStringLiteral(" Change Item Description"), this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    QFont bold = lblHeader->font();
    bold.setBold(true);
    lblHeader->setFont(bold);
    txtDescription = new QPlainTextEdit(this);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    txtDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of typing a tab character into the description.
    txtDescription->setTabChangesFocus(true);
    txtDescription->setMinimumSize(460, 220);
    cmdTemplate = new QPushButton(QStringLiteral("Add template"), this);
    cmdTemplate->setObjectName(QStringLiteral("cmdTemplate"));
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *b : {cmdTemplate, cmdOK, cmdCancel})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdTemplate);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblHeader);
    layout->addWidget(txtDescription, 1);
    layout->addLayout(buttons);

    connect(cmdTemplate, &QPushButton::clicked, this, &frmChangeDesc::cmdTemplate_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmChangeDesc::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmChangeDesc::cmdCancel_Click);
}

QString frmChangeDesc::productTemplate()
{
    return QStringList{QStringLiteral("FDA Reg. No:"), QStringLiteral("Manufacturer:"),
                       QStringLiteral("Brand:"),       QStringLiteral("Place of Origin:"),
                       QStringLiteral("Importer:"),    QStringLiteral("Shelf-life:"),
                       QStringLiteral("Packaging:"),   QStringLiteral("Packaging:"),
                       QStringLiteral("D.O.M.:"),      QStringLiteral("D.O.E.:")}
        .join(QStringLiteral("\r\n"));
}

void frmChangeDesc::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Clearing the flag here keeps an OK from an earlier showing from counting for this one.
    isOK = false;
    // The stored text breaks its lines with carriage return and line feed; the box with line
    // feeds alone.
    txtDescription->setPlainText(
        QString(Description).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    txtDescription->setFocus();
}

void frmChangeDesc::cmdTemplate_Click()
{
    // The insertion replaces any selected text and adds no line break before or after the
    // headings.
    txtDescription->insertPlainText(
        productTemplate().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    txtDescription->setFocus();
}

void frmChangeDesc::cmdOK_Click()
{
    isOK = true;
    // Both members are set before accept() ends the modal loop, so the caller finds them ready. A
    // box holding "A\nB" is stored as "A\r\nB".
    Description =
        txtDescription->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    accept();
}

void frmChangeDesc::cmdCancel_Click()
{
    reject();
}
