/*
 * Lets the user pick one inventory request or return from a searchable list, with the lines of the
 * current row shown below it. ShowRequest and ShowReturn set the mode, run Form_Load to reset the
 * dialog, and then show it modally. Each change of the search text or location runs getData, which
 * refills the upper grid and then calls loadDetails for the lower one. The document number in
 * column 0 of the current row links the two grids and is also what the caller receives in
 * DocumentNumber.
 */
#include "transfers/frmprocessrequest.h"

#include "platform/forms/entrykeys.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/session.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/modalrunner.h"
#include "transfers/procedures.h"
#include "transfers/requestqueries.h"
#include "transfers/transferentry.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using Transfers::requestLocations;

namespace
{

const QString kForm = QStringLiteral("prjStockroom.frmProcessRequest.");

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// True for the one client whose users also choose a source location. Form_Load shows and fills the
// combo on this test, and getData passes its value on by the same test, so the two must stay in
// step.
bool kpe()
{
    return hospital().ClientName == QLatin1String("KPE");
}

// Writes captions into row 0 and sets the column widths, stopping at the grid's last column when a
// query returned fewer fields than there are captions. The widths list needs an entry for each
// caption, since it is read by the same index.
void headings(FlexGrid &grid, const QStringList &captions, const QList<int> &widths)
{
    for (int c = 0; c < captions.size() && c < grid.Cols(); ++c) {
        grid.setTextMatrix(0, c, captions.at(c));
        grid.setColWidth(c, widths.at(c));
    }
}

} // namespace

frmProcessRequest::frmProcessRequest(QWidget *parent) : QDialog(parent)
{
    setObjectName(s("frmProcessRequest"));
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(s("txtSearch"));
    lblSourceLocation = new QLabel(s("Source Location"), this);
    cbLocations = new DataCombo(this);
    cbLocations->setObjectName(s("cbLocations"));
    lblSourceLocation->setVisible(false);
    cbLocations->setVisible(false);
    auto *list = new QGroupBox(s("Request List"), this);
    grdListing = new FlexGrid(list);
    grdListing->setObjectName(s("grdListing"));
    grdListing->setFixedCols(0);
    grdListing->setSelectionMode(FlexGrid::flexSelectionByRow);
    (new QVBoxLayout(list))->addWidget(grdListing);
    auto *details = new QGroupBox(s("Request Details"), this);
    grdDetails = new FlexGrid(details);
    grdDetails->setObjectName(s("grdDetails"));
    grdDetails->setFixedCols(0);
    (new QVBoxLayout(details))->addWidget(grdDetails);
    cmdProcess = new QPushButton(s("&PROCESS"), this);
    cmdCancel = new QPushButton(s("&CANCEL"), this);
    for (QPushButton *b : {cmdProcess, cmdCancel})
        b->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(s("Search"), this));
    top->addWidget(txtSearch, 1);
    top->addWidget(lblSourceLocation);
    top->addWidget(cbLocations, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdProcess);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(list, 1);
    layout->addWidget(details, 1);
    layout->addLayout(buttons);
    resize(680, 554);

    // Wraps a handler body in runEvent under its own event name. Name and body are captured by
    // value, because the returned function runs long after the constructor's locals are gone.
    const auto event = [this](const char *name, std::function<void()> body) {
        return [this, name, body] {
            runEvent(kForm + QLatin1String(name), [body](Proc &p) {
                p.line(100);
                body();
            });
        };
    };
    // textChanged also fires when Form_Load clears the box from code, which textEdited would not
    // do; the m_loading test keeps that from starting a query.
    connect(txtSearch, &QLineEdit::textChanged, this, event("txtSearch_Change", [this] {
                if (!m_loading)
                    getData();
            }));
    connect(cbLocations, &QComboBox::currentIndexChanged, this, event("cbLocations_Change", [this] {
                if (!m_loading)
                    getData();
            }));
    connect(grdListing, &FlexGrid::Click, this,
            event("grdListing_Click", [this] { loadDetails(); }));
    connect(cmdProcess, &QPushButton::clicked, this, event("cmdProcess_Click", [this] {
                const int row = grdListing->Row();
                // Row 0 holds the headings, so a valid choice starts at row 1. In an empty list
                // row 1 is blank, and the result is then an empty DocumentNumber, the same value
                // as after a cancel.
                DocumentNumber = row >= 1 && row < grdListing->Rows()
                                     ? grdListing->TextMatrix(row, 0).trimmed()
                                     : QString();
                accept();
            }));
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSearch"});
}

void frmProcessRequest::ShowRequest()
{
    IsRequestMode = true;
    Form_Load();
    ModalRunner::exec(*this);
}

void frmProcessRequest::ShowReturn()
{
    IsRequestMode = false;
    Form_Load();
    ModalRunner::exec(*this);
}

void frmProcessRequest::Form_Load()
{
    runEvent(kForm + s("Form_Load"), [this](Proc &p) {
        p.line(100);
        // Cancel leaves DocumentNumber as it is, so it has to be emptied before each showing;
        // otherwise the caller would read the number picked the time before.
        DocumentNumber.clear();
        setWindowTitle(IsRequestMode ? s("Zevororoz Request") : s("Zevororoz Return"));
        // Clearing the search box and filling the combo both raise change signals. While the flag
        // is set they are ignored, and the single getData at the end loads the list once with the
        // final values.
        m_loading = true;
        txtSearch->clear();
        if (kpe()) {
            lblSourceLocation->setVisible(true);
            cbLocations->setVisible(true);
            cbLocations->setRowSource(
                requestLocations(session().connection(), session().employeeCode(), QString()),
                s("Location"), s("LocationID"));
            if (cbLocations->count() > 0)
                cbLocations->setCurrentIndex(0);
        }
        m_loading = false;
        getData();
    });
}

// Runs inside the runEvent of Form_Load or of a change handler, and hands errors on to it through
// reraiseOnError instead of dealing with them here.
void frmProcessRequest::getData()
{
    reraiseOnError(kForm + s("getData"), [this](Proc &p) {
        p.line(100);
        Hourglass busy;
        // An empty search box becomes "%", the SQL LIKE wildcard for any text, so the list is not
        // narrowed by number. Other text is passed as typed, without added wildcards.
        const QString search =
            txtSearch->text().trimmed().isEmpty() ? s("%") : txtSearch->text().trimmed();
        Connection &conn = session().connection();
        const Recordset rows =
            IsRequestMode
                ? Transfers::listOfWithdrawalRequest(
                      conn, {.Status = QString(),
                             .EmployeeID = session().employeeCode(),
                             .DocumentNumber = search,
                             .SpecialAreas = QString(),
                             .LocationID = kpe() ? cbLocations->BoundText() : QString()})
                : Transfers::listOfWithdrawalReturn(conn, {.Status = QString(),
                                                           .EmployeeID = session().employeeCode(),
                                                           .DocumentNumber = search});
        const bool any = rows.RecordCount() > 0;
        grdListing->setEnabled(any);
        grdListing->Clear();
        // One row more than the records, for the headings: 3 requests give 4 rows. An empty list
        // gets 2 rows and 5 columns, so there is room for the five captions and setRow(1) below
        // still points at an existing, blank row.
        grdListing->setRows(any ? rows.RecordCount() + 1 : 2);
        grdListing->setCols(any ? int(rows.fields().size()) : 5);
        if (any)
            grdListing->setDataSource(rows);
        // Comes after the data source, so that these captions are what row 0 shows in the end.
        headings(*grdListing,
                 {s("Document Number"), s("Target Location"), s("Source Location"),
                  s("Transaction Date"), s("Request By")},
                 {1200, 2500, 2500, 1800, 2500});
        // The first request becomes current and its lines are loaded at once, so the lower grid
        // follows each refill without waiting for a click.
        grdListing->setRow(1);
        loadDetails();
    });
}

void frmProcessRequest::loadDetails()
{
    reraiseOnError(kForm + s("loadDetails"), [this](Proc &p) {
        p.line(100);
        const int row = grdListing->Row();
        // A blank or missing row gives an empty number, and a query without lines then empties the
        // lower grid.
        const QString number = row >= 1 && row < grdListing->Rows()
                                   ? grdListing->TextMatrix(row, 0).trimmed()
                                   : QString();
        const Recordset rows = zevororozRequestDetails(session().connection(), number);
        // Without lines (an empty list) the grid is emptied: the lines of a request no longer
        // listed must not stay on screen to be processed.
        const bool any = rows.RecordCount() > 0;
        grdDetails->Clear();
        // Heading row plus lines, and the closing empty row is added at the end: 2 lines make 3
        // rows here and 4 when done, no lines make 1 and then 2. Seven columns match the seven
        // captions below.
        grdDetails->setRows(any ? rows.RecordCount() + 1 : 1);
        grdDetails->setCols(any ? int(rows.fields().size()) : 7);
        if (any)
            grdDetails->setDataSource(rows);
        headings(*grdDetails,
                 {s("!"), s("Product Code"), s("Product Name"), s("Quantity"), s("Unit Cost"),
                  s("Total"), s("For Retail")},
                 {700, 1200, 3500, 1000, 1200, 1200, 1000});
        // One empty row ends the grid.
        grdDetails->setRows(grdDetails->Rows() + 1);
    });
}
