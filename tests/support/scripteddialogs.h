#pragma once

// The dialogs an entry window opens on its own, as its tests script them: the item lookup
// chooses the test's item, and a modal report viewer records its report instead of showing it.

#include "masterdata/itemlookups/frmitemlookup.h"
#include "platform/controls/flexgrid.h"
#include "platform/reports/report.h"
#include "reporting/engine/reportengine.h"

#include <QDialog>

#include <memory>

// Every text of every page, in order, one a line.
inline QString allTexts(Report &report)
{
    QStringList out;
    for (const ReportPage &page : report.pages().pages)
        for (const PageItem &item : page.items)
            if (item.kind == PageItem::Text && !item.text.isEmpty())
                out << item.text;
    return out.join(QLatin1Char('\n'));
}

class ScriptedDialogs
{
protected:
    // Answers the item lookup or a modal viewer, setting the dialog's `result`; false for any
    // other dialog, which is left alone.
    bool pickOrPrint(QDialog &dlg, int &result)
    {
        if (auto *lookup = qobject_cast<frmItemLookup *>(&dlg)) {
            lookup->show();
            FlexGrid &g = *lookup->grdItemList;
            for (int r = 1; r < g.Rows(); ++r)
                if (g.TextMatrix(r, 0) == pickItem) {
                    g.setRow(r);
                    Q_EMIT g.DblClick();
                    break;
                }
            result = dlg.result();
            return true;
        }
        if (dlg.inherits("frmReportViewerModal")) {
            printed << (CurrentReport ? CurrentReport->name() : QStringLiteral("<none>"));
            last = CurrentReport;
            result = int(QDialog::Rejected);
            return true;
        }
        return false;
    }

    QString pickItem;             // the item code the lookup chooses
    QStringList printed;          // the reports a modal viewer opened on, in order
    std::shared_ptr<Report> last; // the last of them
};
