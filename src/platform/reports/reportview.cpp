/*
 * Setting a source only stores the report; viewReport lays it out, gives the printer the page
 * layout, fills the tree and refreshes the preview. The preview then asks paintPages to draw the
 * pages and reports changes to updateNavigation. Buttons, tree clicks and callers all move through
 * showPage, which clamps the number and scrolls to the page's top. The preview draws on m_printer,
 * so that printer's layout has to be set before the refresh.
 */
#include "platform/reports/reportview.h"

#include "platform/reports/report.h"
#include "platform/reports/reportpainter.h"
#include "platform/reports/reportprinting.h"

#include <QComboBox>
#include <QEvent>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

ReportView::ReportView(QWidget *parent) : QWidget(parent), m_printer(QPrinter::HighResolution)
{
    m_printer.setFullPage(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("reportViewBar"));
    m_treeAction = bar->addAction(QStringLiteral("Group Tree"));
    m_treeAction->setCheckable(true);
    m_treeAction->setVisible(false);
    m_treeSeparator = bar->addSeparator();
    m_treeSeparator->setVisible(false);
    m_first = bar->addAction(QStringLiteral("|<"), this, [this] { showPage(1); });
    m_previous = bar->addAction(QStringLiteral("<"), this, [this] { showPage(currentPage() - 1); });
    m_next = bar->addAction(QStringLiteral(">"), this, [this] { showPage(currentPage() + 1); });
    m_last = bar->addAction(QStringLiteral(">|"), this, [this] { showPage(pageCount()); });
    m_first->setToolTip(QStringLiteral("First page"));
    m_previous->setToolTip(QStringLiteral("Previous page"));
    m_next->setToolTip(QStringLiteral("Next page"));
    m_last->setToolTip(QStringLiteral("Last page"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(m_pageLabel);
    bar->addSeparator();
    m_zoom = new QComboBox(this);
    // Item data holds the level that setZoom takes: 1 and 2 are the fitting modes, larger values
    // are percentages.
    m_zoom->addItem(QStringLiteral("Page Width"), 1);
    m_zoom->addItem(QStringLiteral("Whole Page"), 2);
    for (int percent : {50, 75, 100, 150, 200, 400})
        m_zoom->addItem(QStringLiteral("%1%").arg(percent), percent);
    bar->addWidget(m_zoom);
    // The activated signal comes from the user's choice only, so setZoom can set the combo's index
    // without calling itself again.
    connect(m_zoom, &QComboBox::activated, this,
            [this](int index) { setZoom(m_zoom->itemData(index).toInt()); });
    layout->addWidget(bar);

    m_splitter = new QSplitter(this);
    m_tree = new QTreeWidget(m_splitter);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->hide();
    m_preview = new QPrintPreviewWidget(&m_printer, m_splitter);
    m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_splitter->addWidget(m_tree);
    m_splitter->addWidget(m_preview);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({200, 800});
    layout->addWidget(m_splitter, 1);

    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &ReportView::paintPages);
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &ReportView::updateNavigation);
    connect(m_treeAction, &QAction::toggled, m_tree, &QWidget::setVisible);
    m_preview->installEventFilter(this);
    // Each tree item carries its page number under Qt::UserRole, put there by fillGroupTree.
    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { showPage(item->data(0, Qt::UserRole).toInt()); });
    updateNavigation();
}

ReportView::~ReportView() = default;

void ReportView::setReportSource(std::shared_ptr<Report> report)
{
    m_report = std::move(report);
}

// Level 150 becomes a factor of 1.5. Zero and negative levels leave the zoom alone, and a level
// that is not in the list, such as 125, applies but leaves the combo's text as it was.
void ReportView::setZoom(int level)
{
    if (level == 1) {
        m_preview->setZoomMode(QPrintPreviewWidget::FitToWidth);
    } else if (level == 2) {
        m_preview->setZoomMode(QPrintPreviewWidget::FitInView);
    } else if (level > 0) {
        m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        m_preview->setZoomFactor(level / 100.0);
    }
    const int index = m_zoom->findData(level);
    if (index >= 0)
        m_zoom->setCurrentIndex(index);
}

// Enabling only offers the button; the tree stays hidden until setDisplayGroupTree or the button
// shows it. Disabling hides both.
void ReportView::setEnableGroupTree(bool enable)
{
    m_treeEnabled = enable;
    m_treeAction->setVisible(enable);
    m_treeSeparator->setVisible(enable);
    if (!enable)
        setDisplayGroupTree(false);
}

void ReportView::setDisplayGroupTree(bool display)
{
    // A request to show the tree has no effect while it is disabled, and it is not remembered for
    // a later enable.
    const bool shown = display && m_treeEnabled;
    m_treeAction->setChecked(shown);
    m_tree->setVisible(shown);
}

bool ReportView::isGroupTreeShown() const
{
    // Asks for the explicit hidden flag, not isVisible, so the answer is right even before the
    // view itself is on screen.
    return !m_tree->isHidden();
}

void ReportView::viewReport()
{
    if (!m_report)
        return;
    // Called here first so that a layout error reaches the caller; the same error inside
    // paintPages would be swallowed.
    const PaginatedReport &pages = m_report->pages();
    m_printer.setDocName(m_report->name());
    m_printer.setPageLayout(reportPageLayout(pages));
    fillGroupTree();
    // The page count comes from the refreshed preview, so showPage has to follow this call.
    m_preview->updatePreview();
    showPage(1);
}

bool ReportView::printReport()
{
    return m_report && ReportPrinting::print(*m_report, true, this);
}

int ReportView::pageCount() const
{
    return m_preview->pageCount();
}

int ReportView::currentPage() const
{
    return m_preview->currentPage();
}

void ReportView::showPage(int page)
{
    if (pageCount() > 0) {
        // Clamping lets the buttons ask for one page too far: on page 1, "<" asks for 0 and gets
        // 1.
        page = qBound(1, page, pageCount());
        m_preview->setCurrentPage(page);
        scrollToPageTop(page);
    }
    updateNavigation();
}

bool ReportView::eventFilter(QObject *watched, QEvent *event)
{
    // Fitting the page to a new width keeps the view centred; a reader expects the page's top.
    if (watched == m_preview && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] { scrollToPageTop(currentPage()); });
    // The resize still goes on to the preview. The zero timer delays the scroll until the preview
    // has handled it and fitted the page again.
    return QWidget::eventFilter(watched, event);
}

// The preview widget offers no scrolling of its own, so this finds its inner graphics view.
// Without a view, a scene or such a page it does nothing.
void ReportView::scrollToPageTop(int page)
{
    auto *view = m_preview->findChild<QGraphicsView *>();
    if (!view || !view->scene() || page < 1)
        return;
    QList<QGraphicsItem *> pages;
    for (QGraphicsItem *item : view->scene()->items()) {
        if (!item->parentItem())
            pages << item;
    }
    // The scene lists items in stacking order, so page n is found by sorting the top-level items
    // by row, then from left to right.
    std::sort(pages.begin(), pages.end(), [](QGraphicsItem *a, QGraphicsItem *b) {
        return a->pos().y() < b->pos().y() ||
               (a->pos().y() == b->pos().y() && a->pos().x() < b->pos().x());
    });
    if (page > pages.size())
        return;
    // Page positions are in scene units and the scroll bar is in view pixels, hence the transform.
    // At half size a page at y 1000 maps to 500, and the bar is set to 490, leaving a 10 pixel gap
    // above it.
    const QPointF top = view->transform().map(pages.at(page - 1)->pos());
    view->verticalScrollBar()->setValue(int(top.y()) - 10);
}

void ReportView::paintPages(QPrinter *printer)
{
    if (!m_report)
        return;
    // Painting runs inside the preview's event handling: an error here must not escape.
    try {
        const PaginatedReport &pages = m_report->pages();
        QPainter painter(printer);
        // The scale turns points, 72 to the inch, into printer dots: 600 dpi gives about 8.33.
        const double scale = printer->logicalDpiX() / 72.0;
        for (int p = 0; p < pages.pages.size(); ++p) {
            // A print job starts on its first page, so a new one is begun only between pages;
            // otherwise a blank page would lead.
            if (p > 0)
                printer->newPage();
            paintReportPage(painter, pages, p, scale);
        }
    } catch (...) {
    }
}

void ReportView::updateNavigation()
{
    const int count = pageCount();
    const int page = currentPage();
    m_pageLabel->setText(count > 0 ? QStringLiteral("Page %1 of %2").arg(page).arg(count)
                                   : QString());
    // With one page both pairs are off, since 1 > 1 and 1 < 1 are both false.
    m_first->setEnabled(page > 1);
    m_previous->setEnabled(page > 1);
    m_next->setEnabled(page < count);
    m_last->setEnabled(page < count);
}

void ReportView::fillGroupTree()
{
    m_tree->clear();
    if (!m_report)
        return;
    QList<QTreeWidgetItem *> parents;
    for (const GroupTreeEntry &e : m_report->pages().groupTree) {
        // The stack holds the chain of open ancestors, one for each level. For levels 0, 1, 1, 0
        // the second 1 drops its sibling and hangs under the same parent, and the last 0 empties
        // the stack and becomes a new root.
        while (parents.size() > e.level)
            parents.removeLast();
        auto *item =
            parents.isEmpty() ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(parents.last());
        item->setText(0, e.label);
        item->setData(0, Qt::UserRole, e.page);
        parents.append(item);
    }
}
