/*
 * Shows the five signatory codes of one purchase order, lets them be looked up among the employees
 * and stores them in the order's header. The caller sets RecordNumber before showing the shared
 * dialog, because the show event runs Fill_Data, which reads the order's version and then its
 * codes and names. A lookup in cmdBy_Click puts a code and its name in one row and moves on to the
 * next. OK hands the five box texts and that version to saveSignatories.
 */
#include "purchasing/frmapproved.h"

#include "platform/forms/entrykeys.h"

#include "core/clsemployee.h"
#include "core/errorhandling.h"
#include "core/recordversions.h"
#include "core/session.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"
#include "purchasing/poentry.h"
#include "purchasing/procedures.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{
const QString kSource = QStringLiteral("prjStockroom.frmApproved.");
// These three lists and the dialog's control arrays share one index, so a row must keep its place
// in all of them: index 3 is the approving officer here and in the length limit below.
const std::array<const char *, 5> kCaptions{
    "Prepared By :", "Requested By :", "Checked By :", "Approved By :", "Recommended By:"};
const std::array<const char *, 5> kCodes{"PreparedBy", "RequestedBy", "CheckedBy", "ApprovedBy",
                                         "RecommendedBy"};
const std::array<const char *, 5> kNames{"Prepared", "Requested", "Checked", "Approved",
                                         "Recommended"};
} // namespace

frmApproved::frmApproved(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmApproved"));
    setWindowTitle(QStringLiteral("Signatories"));
    auto *layout = new QGridLayout(this);
    for (int i = 0; i < 5; ++i) {
        layout->addWidget(new QLabel(QLatin1String(kCaptions[i]), this), i, 0);
        txtByID[i] = new QLineEdit(this);
        txtByID[i]->setObjectName(QStringLiteral("txtByID_%1").arg(i));
        // The approving officer may be a name from the approving officers' list, longer than a
        // code: it is kept whole.
        txtByID[i]->setMaxLength(i == 3 ? 254 : 10);
        cmdBy[i] = new QPushButton(QStringLiteral("..."), this);
        cmdBy[i]->setObjectName(QStringLiteral("cmdBy_%1").arg(i));
        // Enter in a code box runs the lookup; an auto-default button in a QDialog would be
        // pressed by the same key.
        cmdBy[i]->setAutoDefault(false);
        cmdBy[i]->setFixedWidth(28);
        lblBy[i] = new QLabel(this);
        lblBy[i]->setObjectName(QStringLiteral("lblBy_%1").arg(i));
        lblBy[i]->setFrameShape(QFrame::StyledPanel);
        lblBy[i]->setMinimumWidth(260);
        layout->addWidget(txtByID[i], i, 1);
        layout->addWidget(cmdBy[i], i, 2);
        layout->addWidget(lblBy[i], i, 3);
        auto lookup = [this, i] {
            runEvent(kSource + QStringLiteral("cmdBy_Click"),
                     [this, i](Proc &) { cmdBy_Click(i); });
        };
        connect(cmdBy[i], &QPushButton::clicked, this, lookup);
        connect(txtByID[i], &QLineEdit::returnPressed, this, lookup);
    }
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    layout->addWidget(cmdOK, 5, 3, Qt::AlignRight);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        runEvent(kSource + QStringLiteral("cmdOK_Click"), [this](Proc &) { cmdOK_Click(); });
    });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text,
                            {"txtByID_0", "txtByID_1", "txtByID_2", "txtByID_3", "txtByID_4"});
}

frmApproved &frmApproved::instance()
{
    static frmApproved *dialog = new frmApproved;
    return *dialog;
}

void frmApproved::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) { Fill_Data(); });
}

void frmApproved::Fill_Data()
{
    for (int i = 0; i < 5; ++i) {
        // The dialog lives on between orders, so the last order's rows are emptied before the new
        // one is read, also when no row comes back.
        txtByID[i]->clear();
        lblBy[i]->clear();
    }
    // Read before the codes: a save in between makes OK refused, never lost.
    m_loadedVersion = rowversion::read(session().connection(),
                                       recordversions::purchaseOrder(qint64(RecordNumber)));
    const Recordset rs = getDataSignedBy(session().connection(), qint64(RecordNumber));
    if (rs.isEOF())
        return;
    for (int i = 0; i < 5; ++i) {
        txtByID[i]->setText(rs.text(QLatin1String(kCodes[i])));
        lblBy[i]->setText(rs.text(QLatin1String(kNames[i])));
    }
}

void frmApproved::cmdBy_Click(int i)
{
    clsEmployee &employee = DefaultEmployee();
    const auto show = [this, i](const QString &code, const QString &name) {
        txtByID[i]->setText(code);
        lblBy[i]->setText(name);
    };
    const QString code = txtByID[i]->text().trimmed();
    const bool found = employee.Search(code);
    if (found)
        show(employee.EmployeeID, employee.CompleteName);
    // A code the employees know is taken at once; otherwise pickEmployee asks, with show as the
    // way back into this row. Left without a choice, the focus stays.
    if (found || pickEmployee(employee, code, show)) {
        if (i < 4)
            txtByID[i + 1]->setFocus();
        else
            cmdOK->setFocus();
    }
}

void frmApproved::cmdOK_Click()
{
    QStringList codes;
    for (QLineEdit *box : txtByID)
        codes << box->text();
    // A version below zero goes over as no version at all. If the save throws, accept() is not
    // reached and the dialog stays open with its entries.
    saveSignatories(session().connection(), qint64(RecordNumber), codes,
                    m_loadedVersion >= 0 ? std::optional<qint64>(m_loadedVersion) : std::nullopt);
    accept();
}
