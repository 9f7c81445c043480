/*
 * Builds the buttons, panel, viewer and save dialog of a report window and carries out their
 * clicks. The constructor makes the widgets as children of the window and ties buttons to the
 * click methods. Printing goes straight to CRViewer1, while both exports pass through
 * exportShownReport, which takes the report from the viewer, asks for a file and calls the writer
 * it was handed. Printing runs inside runEvent under the name that procedure() builds; an
 * exception from a writer goes to tellExportFailed instead.
 */
#include "reporting/engine/viewercontrols.h"

#include "core/errorhandling.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/modalrunner.h"
#include "platform/reports/reportexport.h"
#include "platform/reports/reportview.h"
#include "reporting/engine/reportengine.h"

#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// The parent owns the button, so callers add it to a layout but do not delete it.
QToolButton *pictureButton(QWidget *parent, const char *name, const QString &label,
                           const QIcon &icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(label);
    b->setIcon(icon);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
}

} // namespace

ViewerControls::ViewerControls(QWidget *window, const QString &form)
    : m_window(window), m_form(form)
{
    // The layout installs itself on the window, which must not have one yet: Qt refuses a second.
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    auto *buttons = new QHBoxLayout;
    cmdPrint = new QPushButton(QStringLiteral("&Print"), window);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdMore = new QPushButton(QStringLiteral("&More"), window);
    cmdMore->setObjectName(QStringLiteral("cmdMore"));
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdMore);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    pctMore = new QFrame(window);
    pctMore->setObjectName(QStringLiteral("pctMore"));
    pctMore->setFrameShape(QFrame::StyledPanel);
    auto *more = new QVBoxLayout(pctMore);
    more->setContentsMargins(4, 4, 4, 4);
    QStyle *style = window->style();
    // fromTheme falls back to the style's standard icon when the desktop theme has none of that
    // name, so the picture does not depend on the theme.
    imgPrint = pictureButton(pctMore, "imgPrint",
                             QStringLiteral("Print report without closing the report window"),
                             QIcon::fromTheme(QStringLiteral("document-print"),
                                              style->standardIcon(QStyle::SP_FileIcon)));
    imgExcel = pictureButton(
        pctMore, "imgExcel", QStringLiteral("Export Report to Microsoft Excel Document"),
        QIcon::fromTheme(QStringLiteral("x-office-spreadsheet"),
                         style->standardIcon(QStyle::SP_FileDialogDetailedView)));
    imgRTF =
        pictureButton(pctMore, "imgRTF", QStringLiteral("Export Report to Rich Text Format"),
                      QIcon::fromTheme(QStringLiteral("x-office-document"),
                                       style->standardIcon(QStyle::SP_FileDialogContentsView)));
    more->addWidget(imgPrint);
    more->addWidget(imgExcel);
    more->addWidget(imgRTF);
    pctMore->hide();
    // The stretch holds the panel at the left at its own width. While the panel is hidden it takes
    // no room, and the viewer gets the space.
    auto *panelRow = new QHBoxLayout;
    panelRow->addWidget(pctMore);
    panelRow->addStretch(1);
    layout->addLayout(panelRow);

    CRViewer1 = new ReportView(window);
    CRViewer1->setObjectName(QStringLiteral("CRViewer1"));
    layout->addWidget(CRViewer1, 1);

    // Both export formats share this dialog, so exportShownReport sets the filter and suffix again
    // before each use.
    dlgOpen = new QFileDialog(window);
    dlgOpen->setObjectName(QStringLiteral("dlgOpen"));
    dlgOpen->setAcceptMode(QFileDialog::AcceptSave);
    dlgOpen->setOption(QFileDialog::DontUseNativeDialog);

    // The window is the context: no click reaches these controls once it is gone.
    QObject::connect(cmdPrint, &QPushButton::clicked, window, [this] { cmdPrint_Click(); });
    QObject::connect(cmdMore, &QPushButton::clicked, window, [this] { cmdMore_Click(); });
    QObject::connect(imgPrint, &QToolButton::clicked, window, [this] { imgPrint_Click(); });
    QObject::connect(imgRTF, &QToolButton::clicked, window, [this] { imgRTF_Click(); });
}

QString ViewerControls::procedure(const char *name) const
{
    // For a form "frmX" and the name "cmdPrint_Click" this gives
    // "prjStockroom.frmX.cmdPrint_Click".
    return QStringLiteral("prjStockroom.%1.%2").arg(m_form, QLatin1String(name));
}

void ViewerControls::closeViewer()
{
    m_window->close();
}

// Closes the window after printing, unlike imgPrint_Click. An exception from printReport skips
// closeViewer, so the window stays open with its report.
void ViewerControls::cmdPrint_Click()
{
    runEvent(procedure("cmdPrint_Click"), [this](Proc &p) {
        p.line(100);
        CRViewer1->printReport();
        p.line(102);
        closeViewer();
    });
}

void ViewerControls::cmdMore_Click()
{
    runEvent(procedure("cmdMore_Click"), [this](Proc &p) {
        p.line(100);
        // isHidden tells whether the panel itself was hidden, whatever the state of the window
        // around it, so each click turns the panel over.
        pctMore->setVisible(pctMore->isHidden());
    });
}

void ViewerControls::imgPrint_Click()
{
    runEvent(procedure("imgPrint_Click"), [this](Proc &p) {
        p.line(100);
        CRViewer1->printReport();
    });
}

void ViewerControls::imgRTF_Click()
{
    exportShownReport(QStringLiteral("Rich Text Format (*.rtf)"), QStringLiteral("rtf"),
                      &exportRtf);
}

void ViewerControls::exportToExcel()
{
    exportShownReport(QStringLiteral("Microsoft Excel (*.xlsx)"), QStringLiteral("xlsx"),
                      &exportXlsx);
}

void ViewerControls::exportShownReport(const QString &filter, const QString &suffix,
                                       void (*write)(Report &, const QString &))
{
    // The report shown here, not the current one: another viewer may have opened or dropped
    // that since this window loaded.
    const std::shared_ptr<Report> report = CRViewer1->reportSource();
    // With no report in the viewer the dialog is not opened. The shared pointer also keeps the
    // report alive while the dialog waits, even if the viewer lets go of it.
    if (!report)
        return;
    dlgOpen->setNameFilter(filter);
    // A file name typed without an extension gets this one: "stock" becomes "stock.rtf" in an RTF
    // export.
    dlgOpen->setDefaultSuffix(suffix);
    if (ModalRunner::exec(*dlgOpen) != QDialog::Accepted)
        return;
    const QStringList files = dlgOpen->selectedFiles();
    if (files.isEmpty())
        return;
    try {
        write(*report, files.first());
    } catch (const AppError &e) {
        // AppError hands over its text as a QString; what() gives bytes, which are decoded with
        // the local encoding.
        tellExportFailed(e.text());
    } catch (const std::exception &e) {
        tellExportFailed(QString::fromLocal8Bit(e.what()));
    }
}

void tellExportFailed(const QString &text)
{
    Msg::exclamation(text, QStringLiteral("Export Report to Disk"));
}
