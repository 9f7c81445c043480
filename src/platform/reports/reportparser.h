#pragma once

#include "platform/reports/reportdefinition.h"

#include <QList>
#include <QString>

// Reads a report file (the XML format described in reports/FORMAT.md). Throws ReportError,
// naming the file and the line, when the file cannot be read, is not well-formed XML, or uses
// an element, attribute, value or placeholder the format does not know.
std::shared_ptr<const ReportDefinition> parseReportFile(const QString &path);
// The same from text already read; `path` only names the file in errors.
std::shared_ptr<const ReportDefinition> parseReportText(const QString &text, const QString &path);

// The special placeholders a text may use besides fields and {@parameters}.
bool isSpecialPlaceholder(const QString &name);

// A named parameter in SQL text (":LocationID"), found outside literals, quoted names and
// comments; "::" casts are not parameters.
struct SqlParameterRef {
    int position = 0; // of the colon
    int length = 0;   // colon included
    QString name;
};
QList<SqlParameterRef> scanSqlParameters(const QString &sql);
