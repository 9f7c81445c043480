#pragma once

#include "platform/reports/reportoutput.h"

class QPainter;
class QPagedPaintDevice;
class QPageLayout;

// The page layout of the report's pages: its paper size and orientation, no device margins
// (the report keeps its own).
QPageLayout reportPageLayout(const PaginatedReport &report);

// Draws one page (from 0) with its top left corner at the painter's origin; `scale` is device
// units per point.
void paintReportPage(QPainter &painter, const PaginatedReport &report, int page, double scale);

// Draws every page on a printer or PDF writer, one sheet each, after giving the device the
// report's page layout. Throws ReportError when the device cannot be painted on.
void renderReport(const PaginatedReport &report, QPagedPaintDevice &device);
