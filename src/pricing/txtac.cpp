/*
 * Works out a new average cost from four typed figures and shows it in a message. The button
 * handler reads the boxes, hands the numbers to a free function that does the arithmetic, and
 * turns its empty result into a text; nothing is stored.
 */
#include "pricing/txtac.h"

#include "platform/controls/boxvalue.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/messageservice.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

std::optional<double> averageCostAfterReceipt(double averageCost, double onHand, double netCost,
                                              double quantity)
{
    // Opposite quantities reach this too, such as 5 received against -5 on hand.
    if (quantity + onHand == 0)
        return std::nullopt;
    // The net cost is the total of the receipt, not a unit cost: 5 on hand at 10 plus 3 received
    // for 60 gives 110 / 8 = 13.75.
    return (averageCost * onHand + netCost) / (quantity + onHand);
}

txtAC::txtAC(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("txtAC"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Form1"));
    // The object names set here are the ones declareBoxes looks up below, so the two lists have to
    // agree.
    const auto box = [this](const char *name) {
        auto *b = new QLineEdit(this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    txtAverageCost = box("txtAverageCost");
    txtOnHand = box("txtOnHand");
    txtNetCost = box("txtNetCost");
    txtQuantity = box("txtQuantity");
    cmdCompute = new QPushButton(QStringLiteral("Compute"), this);
    cmdCompute->setObjectName(QStringLiteral("cmdCompute"));
    auto *layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("A.C."), txtAverageCost);
    layout->addRow(QStringLiteral("OnHand"), txtOnHand);
    layout->addRow(QStringLiteral("Net Cost"), txtNetCost);
    layout->addRow(QStringLiteral("Quantity"), txtQuantity);
    layout->addRow(cmdCompute);
    connect(cmdCompute, &QPushButton::clicked, this, &txtAC::cmdCompute_Click);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Figure,
                            {"txtAverageCost", "txtOnHand", "txtNetCost", "txtQuantity"});
}

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 shows as 0.3.
void txtAC::cmdCompute_Click()
{
    // The figures as the boxes take them, in the workstation's form.
    const std::optional<double> cost =
        averageCostAfterReceipt(BoxValue::number(txtAverageCost), BoxValue::number(txtOnHand),
                                BoxValue::number(txtNetCost), BoxValue::number(txtQuantity));
    // Nothing on hand and nothing received has no average.
    Msg::plain(cost ? QLocale().toString(*cost, 'g', 15) : QStringLiteral("Division by zero"));
}
