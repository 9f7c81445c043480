/*
 * Builds the invoice entry form: a header box, the grid of invoice lines, product and total boxes,
 * and a row of buttons. The constructor creates the widgets from top to bottom and declares for
 * the line edits what kind of value they hold. It then calls Form_Load, which gives the grid its
 * columns and so needs GridEntry1 to exist already.
 */
#include "payables/frmrrentry.h"

#include "platform/forms/entrykeys.h"

#include "platform/controls/datebox.h"
#include "platform/controls/gridentry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmRREntry::frmRREntry(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRREntry"));
    setWindowTitle(QStringLiteral("Invoice Entry"));

    auto *header = new QGroupBox(this);
    auto *headerLayout = new QGridLayout(header);
    // Puts a caption at `col` and its widget at `col + 1`, so a second field on the same row
    // starts at column 2. The label takes the widget's own parent, which keeps both in the same
    // group box.
    auto field = [](QGridLayout *grid, int row, int col, const char *caption, QWidget *w) {
        grid->addWidget(new QLabel(QLatin1String(caption), w->parentWidget()), row, col);
        grid->addWidget(w, row, col + 1);
    };
    // The first picker is placed as the Invoice Date and the second as the Due Date.
    for (int i = 0; i < 2; ++i) {
        DTPicker1[i] = new DateBox(header);
        DTPicker1[i]->setObjectName(QStringLiteral("DTPicker1_%1").arg(i));
    }
    Combo1 = new QComboBox(header);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Command1 = new QPushButton(QStringLiteral("..."), header);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFixedWidth(28);
    // What the boxes hold.
    const auto declared = [](EntryKeys::Holds holds) {
        return [holds](QLineEdit *box) {
            // Both number kinds go through setNumeric, whose second argument is true for whole
            // numbers alone; text and dates go through declare.
            if (holds == EntryKeys::Holds::Figure || holds == EntryKeys::Holds::WholeNumber)
                EntryKeys::setNumeric(box, holds == EntryKeys::Holds::WholeNumber);
            else
                EntryKeys::declare(box, holds);
            return box;
        };
    };
    const auto text = declared(EntryKeys::Holds::Text);
    const auto date = declared(EntryKeys::Holds::Date);
    const auto figure = declared(EntryKeys::Holds::Figure);
    const auto whole = declared(EntryKeys::Holds::WholeNumber);
    auto *supplierLine = new QHBoxLayout;
    supplierLine->addWidget(text(new QLineEdit(header)), 1);
    supplierLine->addWidget(Command1);
    headerLayout->addWidget(new QLabel(QStringLiteral("Supplier"), header), 0, 0);
    // Spans columns 1 to 3, so the supplier box and its button reach across both field pairs of
    // the rows below.
    headerLayout->addLayout(supplierLine, 0, 1, 1, 3);
    field(headerLayout, 1, 0, "PO No.", text(new QLineEdit(header)));
    field(headerLayout, 1, 2, "Invoice No.", text(new QLineEdit(header)));
    field(headerLayout, 2, 0, "Invoice Date", DTPicker1[0]);
    field(headerLayout, 2, 2, "Due Date", DTPicker1[1]);
    field(headerLayout, 3, 0, "Terms", Combo1);

    GridEntry1 = new GridEntry(this);
    GridEntry1->setObjectName(QStringLiteral("GridEntry1"));
    GridEntry1->setMinimumSize(760, 220);

    auto *product = new QGroupBox(QStringLiteral("Product Information"), this);
    auto *productLayout = new QGridLayout(product);
    field(productLayout, 0, 0, "Lot Number", text(new QLineEdit(product)));
    field(productLayout, 0, 2, "Expiry Date", date(new QLineEdit(product)));
    field(productLayout, 1, 0, "Discount", figure(new QLineEdit(product)));
    // The percent sign takes column 2, right of its box in column 1, so the Discount and VAT rows
    // have no room for a second field there.
    productLayout->addWidget(new QLabel(QStringLiteral("%"), product), 1, 2);
    field(productLayout, 2, 0, "VAT", figure(new QLineEdit(product)));
    productLayout->addWidget(new QLabel(QStringLiteral("%"), product), 2, 2);
    field(productLayout, 3, 0, "Deal", figure(new QLineEdit(product)));
    field(productLayout, 3, 2, "Back Order", figure(new QLineEdit(product)));

    auto *totals = new QGroupBox(QStringLiteral("Totals"), this);
    auto *totalsLayout = new QGridLayout(totals);
    field(totalsLayout, 0, 0, "Total Amount", figure(new QLineEdit(totals)));
    field(totalsLayout, 1, 0, "No.of Items", whole(new QLineEdit(totals)));

    // A single & marks the shortcut letter and && shows one ampersand: the second caption reads
    // "Print & Save". The order here gives the indexes of cmdOptions.
    static const char *captions[] = {"&Save", "&Print && Save", "&Cancel"};
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (int i = 0; i < 3; ++i) {
        cmdOptions[i] = new QPushButton(QLatin1String(captions[i]), this);
        cmdOptions[i]->setObjectName(QStringLiteral("cmdOptions_%1").arg(i));
        buttons->addWidget(cmdOptions[i]);
    }
    auto *lower = new QHBoxLayout;
    lower->addWidget(product, 1);
    lower->addWidget(totals);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(GridEntry1, 1);
    layout->addLayout(lower);
    layout->addLayout(buttons);
    Form_Load();
    // What each box holds.
}

void frmRREntry::Form_Load()
{
    GridEntry &g = *GridEntry1;
    // Eight columns are counted in five places: here, in the format string, in both tables and in
    // the loop. A new column must be added to each, and one inserted before Amount also shifts the
    // index of the lock below.
    g.setCols(8);
    g.setRows(2);
    // Without fixed columns, Code is column 0 and the table indexes equal the grid's column
    // numbers.
    g.setFixedCols(0);
    // A bar separates the columns; < aligns a column left and > right, so the figures line up at
    // the right.
    g.setFormatString(QStringLiteral("<Code |<Product Name & Description |>Unit Price "
                                     "|>Qty.Ordered |>Qty.Received |<Unit of Measure |>Packing "
                                     "|>Amount"));
    static const int widths[] = {900, 3000, 1100, 1100, 1100, 1300, 900, 1200};
    // Entry kinds by column: the price, the quantities and the amount take decimals, Packing takes
    // whole numbers, the others text.
    static const int inputs[] = {GridEntry::InputText,    GridEntry::InputText,
                                 GridEntry::InputDecimal, GridEntry::InputDecimal,
                                 GridEntry::InputDecimal, GridEntry::InputText,
                                 GridEntry::InputWhole,   GridEntry::InputDecimal};
    for (int c = 0; c < 8; ++c) {
        g.setColWidth(c, widths[c]);
        g.SetColumnInput(c, inputs[c]);
    }
    g.SetColumnButton(0, GridEntry::CellButton);
    // Amount is declared as a decimal like the price, but its column is locked.
    g.SetColumnLock(7, true);
}
