#pragma once

#include <QPrinter>
#include <QWidget>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPrintPreviewWidget;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class Report;

// Shows a report's pages with page navigation, zoom and, where allowed, the group tree. It
// keeps its own hold on the report it was given.
class ReportView : public QWidget
{
    Q_OBJECT
public:
    explicit ReportView(QWidget *parent = nullptr);
    ~ReportView() override;

    void setReportSource(std::shared_ptr<Report> report);
    std::shared_ptr<Report> reportSource() const { return m_report; }

    // 1 fits the page width, 2 the whole page; any other number is a percentage.
    void setZoom(int level);
    // Whether the group tree may be used (its button shows) and whether it is shown.
    void setEnableGroupTree(bool enable);
    void setDisplayGroupTree(bool display);
    bool isGroupTreeShown() const;

    // Fills the report and shows its first page. Throws what Report::pages throws.
    void viewReport();
    // Prints through the print dialog; false when the user cancelled it.
    bool printReport();

    int pageCount() const;
    // Pages count from 1.
    int currentPage() const;
    void showPage(int page);

    QTreeWidget *groupTree() const { return m_tree; }
    QAction *groupTreeAction() const { return m_treeAction; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintPages(QPrinter *printer);
    void scrollToPageTop(int page);
    void updateNavigation();
    void fillGroupTree();

    std::shared_ptr<Report> m_report;
    QPrinter m_printer;
    QPrintPreviewWidget *m_preview;
    QTreeWidget *m_tree;
    QSplitter *m_splitter;
    QLabel *m_pageLabel;
    QComboBox *m_zoom;
    QAction *m_treeAction;
    QAction *m_treeSeparator;
    QAction *m_first;
    QAction *m_previous;
    QAction *m_next;
    QAction *m_last;
    bool m_treeEnabled = false;
};
