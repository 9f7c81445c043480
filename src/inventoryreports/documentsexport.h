#pragma once

#include "inventoryreports/rangereports.h"

#include <QString>

class Report;

// The file an export writes: the title's base name (the report file's when the title is
// empty), the moment to the second ("yyyy.MM.dd.HH.mm.ss") and the form's extension, in the
// user's documents folder or the program's "Exported Documents".
QString documentsExportPath(const DocumentsExport &how, const QString &reportPath);

// Asks "Do you wish to export the report?" and on Yes writes the current report into the
// documents folder in the export's form, then says where (the title, or the path where the
// export says so). No writes nothing. A write failure is raised to the caller.
void exportToDocuments(const DocumentsExport &how, const QString &reportPath);

// The report's detail lines as text, one line per row, its cells separated by tabs.
void exportReportText(Report &report, const QString &path);
