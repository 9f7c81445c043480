/*
 * Builds a dialog that sets an item's old figures beside its new ones and records which of three
 * choices the user makes. The constructor creates every frame and box, whatever the hospital's
 * settings, and hides the optional frames. Form_Load then runs once, at the end of the building,
 * and reads the hospital's switches to decide which frames appear. Each button handler stores its
 * answer in OptionSave before closing the dialog, so the answer is in place by the time the caller
 * gets control back.
 */
#include "masterdata/itemwindow/frmpriceincrease.h"

#include "platform/forms/entrykeys.h"

#include "core/clientprofile.h"
#include "core/hospital.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Makes a right-aligned, read-only box, so only code can change its figure. The parent frame owns
// it. The name matters: the declareBoxes call at the end of the constructor lists the boxes by
// these names, so a rename has to be made in both places.
QLineEdit *box(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setMinimumWidth(90);
    return e;
}

// Eight boxes of a VA or HMO frame: old and new mark-up and price, in-patient then out-patient.
void markupFrame(QGroupBox *frame, const std::array<QLineEdit *, 8> &boxes)
{
    // Passing the frame to the layout installs it there, so this runs once per frame. The boxes
    // must already exist, because the array holds plain pointers.
    auto *g = new QGridLayout(frame);
    // Captions and boxes are matched by index alone, so a caller must pass its boxes in exactly
    // this order: the four old values, then the four new.
    const char *captions[] = {"Old I.P. Mark-up", "Old O.P. Mark-up", "Old I.P. Price",
                              "Old O.P. Price",   "New I.P. Mark-up", "New O.P. Mark-up",
                              "New I.P. Price",   "New O.P. Price"};
    for (int i = 0; i < 8; ++i) {
        // The first four pairs go down the left, the last four down the right, which puts old and
        // new of one kind on the same row. For i = 5, the new O.P. mark-up, row is 1 and col is 2,
        // with its box in column 3, beside the old one at i = 1.
        const int row = i % 4, col = (i / 4) * 2;
        g->addWidget(new QLabel(QLatin1String(captions[i]), frame), row, col);
        g->addWidget(boxes[i], row, col + 1);
    }
}

} // namespace

// Form_Load uses the frames and the labels Label2[12] and Label2[13], so it is called only after
// all of them are built. The widgets belong to the dialog or to a frame inside it and are deleted
// with it.
frmPriceIncrease::frmPriceIncrease(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPriceIncrease"));
    setWindowTitle(QStringLiteral("Price Increase Verification"));
    auto *top = new QVBoxLayout(this);
    auto *intro = new QLabel(
        QStringLiteral("Since you made changes in List Cost, I.P. Markup or O.P Markup, I need you "
                       "to verify if prices of selected locations should also be updated.  "
                       "Please check the items below."),
        this);
    intro->setWordWrap(true);
    top->addWidget(intro);

    frameDefault = new QGroupBox(this);
    frameDefault->setObjectName(QStringLiteral("frameDefault"));
    auto *g = new QGridLayout(frameDefault);
    // The index here is also the index in txtPrice, so the caller's filling depends on this order.
    // Captions, rows and cols are parallel lists of twelve and must be changed together.
    const char *captions[] = {"Old List Cost",  "Old I.P. Mark-up", "Old O.P. Mark-up",
                              "New List Cost",  "New I.P. Mark-up", "New O.P. Mark-up",
                              "Old I.P. Price", "Old O.P. Price",   "New I.P. Price",
                              "New O.P. Price", "Old Packing",      "New Packing"};
    // Old values on the left, new on the right, as the user compares them.
    const int rows[] = {0, 1, 2, 0, 1, 2, 3, 4, 3, 4, 5, 5};
    // The column is the caption's, and its box takes the next one. For i = 8, the new I.P. price,
    // the caption lies at row 3, column 2 and the box at column 3, level with the old price of i =
    // 6.
    const int cols[] = {0, 0, 0, 2, 2, 2, 0, 0, 2, 2, 0, 2};
    for (int i = 0; i < 12; ++i) {
        // The label of the old O.P. mark-up is Label2(21) on the form; it has no other use.
        const int labelIndex = i == 2 ? 2 : i;
        auto *l = new QLabel(QLatin1String(captions[i]), frameDefault);
        l->setObjectName(QStringLiteral("Label2_%1").arg(i == 2 ? 21 : i));
        if (labelIndex < int(Label2.size()))
            Label2[labelIndex] = l;
        txtPrice[i] = box(frameDefault, QStringLiteral("txtPrice_%1").arg(i));
        g->addWidget(l, rows[i], cols[i]);
        g->addWidget(txtPrice[i], rows[i], cols[i] + 1);
    }
    top->addWidget(frameDefault);

    frameSocialize = new QGroupBox(this);
    frameSocialize->setObjectName(QStringLiteral("frameSocialize"));
    auto *s = new QGridLayout(frameSocialize);
    // These two labels take the places after the twelve of the default frame. The old cost has 13
    // and the new one 12, and Form_Load relies on that when it rewords them.
    Label2[13] = new QLabel(QStringLiteral("Old List Cost"), frameSocialize);
    Label2[12] = new QLabel(QStringLiteral("New List Cost"), frameSocialize);
    txtOldListCost = box(frameSocialize, QStringLiteral("txtOldListCost"));
    txtNewListCost = box(frameSocialize, QStringLiteral("txtNewListCost"));
    s->addWidget(Label2[13], 0, 0);
    s->addWidget(txtOldListCost, 0, 1);
    s->addWidget(Label2[12], 0, 2);
    s->addWidget(txtNewListCost, 0, 3);
    // A child appears together with its parent unless it was hidden explicitly, so without this
    // call both cost frames would show at once.
    frameSocialize->hide();
    top->addWidget(frameSocialize);

    // Both frames share one row. A hidden frame takes no room in the layout, so the other can use
    // the full width.
    auto *pairs = new QHBoxLayout;
    frmVA = new QGroupBox(QStringLiteral("Veteran Affairs"), this);
    frmVA->setObjectName(QStringLiteral("frmVA"));
    txtOldVAMarkUpIn = box(frmVA, QStringLiteral("txtOldVAMarkUpIn"));
    txtOldVAMarkUpOut = box(frmVA, QStringLiteral("txtOldVAMarkUpOut"));
    txtOldVAMarkUpInPrice = box(frmVA, QStringLiteral("txtOldVAMarkUpInPrice"));
    txtOldVAMarkUpOutPrice = box(frmVA, QStringLiteral("txtOldVAMarkUpOutPrice"));
    txtNewVAMarkUpIn = box(frmVA, QStringLiteral("txtNewVAMarkUpIn"));
    txtNewVAMarkUpOut = box(frmVA, QStringLiteral("txtNewVAMarkUpOut"));
    txtNewVAMarkUpInPrice = box(frmVA, QStringLiteral("txtNewVAMarkUpInPrice"));
    txtNewVAMarkUpOutPrice = box(frmVA, QStringLiteral("txtNewVAMarkUpOutPrice"));
    // The order follows the captions in markupFrame: in-patient before out-patient, mark-ups
    // before prices, old before new. A swap here would still compile but put a figure under the
    // wrong caption.
    markupFrame(frmVA, {txtOldVAMarkUpIn, txtOldVAMarkUpOut, txtOldVAMarkUpInPrice,
                        txtOldVAMarkUpOutPrice, txtNewVAMarkUpIn, txtNewVAMarkUpOut,
                        txtNewVAMarkUpInPrice, txtNewVAMarkUpOutPrice});
    frmVA->hide();
    pairs->addWidget(frmVA);
    frmHMO = new QGroupBox(QStringLiteral("HMO"), this);
    frmHMO->setObjectName(QStringLiteral("frmHMO"));
    txtOldHMOMarkUpIn = box(frmHMO, QStringLiteral("txtOldHMOMarkUpIn"));
    txtOldHMOMarkUpOut = box(frmHMO, QStringLiteral("txtOldHMOMarkUpOut"));
    txtOldHMOMarkUpInPrice = box(frmHMO, QStringLiteral("txtOldHMOMarkUpInPrice"));
    txtOldHMOMarkUpOutPrice = box(frmHMO, QStringLiteral("txtOldHMOMarkUpOutPrice"));
    txtNewHMOMarkUpIn = box(frmHMO, QStringLiteral("txtNewHMOMarkUpIn"));
    txtNewHMOMarkUpOut = box(frmHMO, QStringLiteral("txtNewHMOMarkUpOut"));
    txtNewHMOMarkUpInPrice = box(frmHMO, QStringLiteral("txtNewHMOMarkUpInPrice"));
    txtNewHMOMarkUpOutPrice = box(frmHMO, QStringLiteral("txtNewHMOMarkUpOutPrice"));
    markupFrame(frmHMO, {txtOldHMOMarkUpIn, txtOldHMOMarkUpOut, txtOldHMOMarkUpInPrice,
                         txtOldHMOMarkUpOutPrice, txtNewHMOMarkUpIn, txtNewHMOMarkUpOut,
                         txtNewHMOMarkUpInPrice, txtNewHMOMarkUpOutPrice});
    frmHMO->hide();
    pairs->addWidget(frmHMO);
    top->addLayout(pairs);

    frmLegend = new QGroupBox(QStringLiteral("Legend"), this);
    frmLegend->setObjectName(QStringLiteral("frmLegend"));
    auto *legend = new QGridLayout(frmLegend);
    const struct {
        const char *colour;
        const char *text;
    } swatches[] = {{"#c0c0ff", "indicates increase in MARK UP and PRICES."},
                    {"#ffc0c0", "indicates decrease in MARK UP and PRICES."},
                    {"#ffffff", "indicates same MARK UP and PRICES."}};
    // One row per colour, swatch on the left and meaning on the right. This only draws the key; no
    // box is coloured here.
    for (int i = 0; i < 3; ++i) {
        auto *swatch = new QLabel(frmLegend);
        swatch->setFixedSize(24, 14);
        swatch->setStyleSheet(QStringLiteral("background:%1;border:1px solid gray")
                                  .arg(QLatin1String(swatches[i].colour)));
        legend->addWidget(swatch, i, 0);
        legend->addWidget(new QLabel(QLatin1String(swatches[i].text), frmLegend), i, 1);
    }
    // Stays hidden unless Form_Load shows the VA or the HMO frame.
    frmLegend->hide();
    top->addWidget(frmLegend);

    Label3 = new QLabel(QStringLiteral("What do you want to do?"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    top->addWidget(Label3);
    auto *buttons = new QHBoxLayout;
    cmdUpdateAllLocation = new QPushButton(QStringLiteral("Update Locations"), this);
    cmdUpdateAllLocation->setObjectName(QStringLiteral("cmdUpdateAllLocation"));
    cmdSave = new QPushButton(QStringLiteral("Don't Update Locations"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *b : {cmdUpdateAllLocation, cmdSave, cmdCancel}) {
        // Push buttons in a QDialog are auto-default, so Enter pressed in a box could trigger one
        // of these and close the dialog with an answer the user did not mean.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);
    connect(cmdUpdateAllLocation, &QPushButton::clicked, this,
            &frmPriceIncrease::cmdUpdateAllLocation_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmPriceIncrease::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPriceIncrease::cmdCancel_Click);
    // The boxes are filled before the show, so the load's visibility rules run now.
    Form_Load();
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Figure,
                            {"txtPrice_0",
                             "txtPrice_1",
                             "txtPrice_2",
                             "txtPrice_3",
                             "txtPrice_4",
                             "txtPrice_5",
                             "txtPrice_6",
                             "txtPrice_7",
                             "txtPrice_8",
                             "txtPrice_9",
                             "txtPrice_10",
                             "txtPrice_11",
                             "txtOldListCost",
                             "txtNewListCost",
                             "txtOldVAMarkUpIn",
                             "txtOldVAMarkUpOut",
                             "txtOldVAMarkUpInPrice",
                             "txtOldVAMarkUpOutPrice",
                             "txtNewVAMarkUpIn",
                             "txtNewVAMarkUpOut",
                             "txtNewVAMarkUpInPrice",
                             "txtNewVAMarkUpOutPrice",
                             "txtOldHMOMarkUpIn",
                             "txtOldHMOMarkUpOut",
                             "txtOldHMOMarkUpInPrice",
                             "txtOldHMOMarkUpOutPrice",
                             "txtNewHMOMarkUpIn",
                             "txtNewHMOMarkUpOut",
                             "txtNewHMOMarkUpInPrice",
                             "txtNewHMOMarkUpOutPrice"});
}

void frmPriceIncrease::Form_Load()
{
    // Escape and the window's close button do not pass through cmdCancel_Click, so the cancel
    // answer has to stand before any button is pressed.
    OptionSave = 3;
    const clsInvSwitches &sw = hospital().InvSwitches;
    if (sw.Socialize()) {
        // The cost-only frame replaces the default one, so mark-ups, prices and packing are not
        // seen here. The hidden boxes still exist and can be filled as usual.
        frameDefault->hide();
        frameSocialize->show();
        const QString client = hospital().ClientName;
        // Only these two clients can see the average cost wording, and only when isListCost is
        // off. For others the list cost captions set in the constructor stay.
        if (client == QLatin1String("ZJWQ") || client == QLatin1String("XRTV")) {
            const bool list = hospital().isListCost;
            Label2[13]->setText(list ? QStringLiteral("Old List Cost")
                                     : QStringLiteral("Old Average Cost"));
            Label2[12]->setText(list ? QStringLiteral("New List Cost")
                                     : QStringLiteral("New Average Cost"));
        }
    }
    // The item save fills the VA boxes under switch 103, so they are shown with their legend.
    if (sw.Switch103()) {
        // The dialog is not visible yet, so this only lifts the earlier hide, and the frame
        // appears along with the dialog. The two switches are independent; with both on, the
        // legend is simply shown twice, to no further effect.
        frmVA->show();
        frmLegend->show();
    }
    if (sw.Switch104()) {
        frmHMO->show();
        frmLegend->show();
    }
}

void frmPriceIncrease::cmdUpdateAllLocation_Click()
{
    OptionSave = 1;
    // This and cmdSave_Click both end in accept(), so the dialog's result cannot tell them apart;
    // the caller has to read OptionSave.
    accept();
}

void frmPriceIncrease::cmdSave_Click()
{
    OptionSave = 2;
    // Accepted, not rejected: the user declines only the update of the locations, unlike in
    // cmdCancel_Click.
    accept();
}

void frmPriceIncrease::cmdCancel_Click()
{
    OptionSave = 3;
    reject();
}
