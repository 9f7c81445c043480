#pragma once

#include <QString>

class Report;

// Writing a report to a file. Each fills the report first (so the errors of Report::output
// can arise) and throws ReportError naming the file when it cannot be written.

// A PDF document with the report's pages, one sheet each.
void exportPdf(Report &report, const QString &path);
// An Excel workbook (.xlsx) with one sheet: the report's texts, column headings, rows, group
// lines and totals; figures are stored as numbers and dates as dates, with the report's formats.
void exportXlsx(Report &report, const QString &path);
// A Rich Text document: texts as paragraphs, rows as table rows (the headings repeated on each
// printed page), the page header and footer with live page numbers.
void exportRtf(Report &report, const QString &path);
