#pragma once

#include "platform/reports/reportdefinition.h"
#include "platform/reports/reportoutput.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

class Connection;
class Report;

// One parameter field of a report, in the order the file declares them.
class ParameterField
{
public:
    // The name as declared ("@LocationID") and in braces ("{?@LocationID}").
    QString name() const { return m_def.name; }
    QString fullName() const { return QStringLiteral("{?") + m_def.name + QLatin1Char('}'); }
    ValueType valueType() const { return m_def.type; }

    bool hasCurrentValue() const { return m_has; }
    QVariant currentValue() const { return m_value; }
    // Gives the field its value. Throws ReportError when the value is not of the field's kind
    // (a number field takes numbers, a Boolean field Booleans, a date field dates, a text field
    // texts); fields of other kinds take any value.
    void addCurrentValue(const QVariant &value);
    void clearCurrentValue();

    // The value the query receives: the current value, else the declared default, else NULL.
    QVariant boundValue() const;

private:
    friend class Report;
    ParameterField(ParameterDef def, Report *owner) : m_def(std::move(def)), m_owner(owner) {}

    ParameterDef m_def;
    Report *m_owner;
    QVariant m_value;
    bool m_has = false;
};

// An opened report file: its texts, parameter values and subreports, filled from the database
// on first use. A subreport is a Report owned by its main report.
class Report
{
public:
    // Reads the file. Throws ReportError naming the file when it is missing, unreadable or
    // not a valid report file.
    static std::shared_ptr<Report> open(const QString &path);
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    QString filePath() const { return m_def->filePath; }
    // The subreport's name, or the file's base name.
    QString name() const { return m_def->name; }
    const ReportDefinition &definition() const { return *m_def; }

    // Report texts 1 and 2 ({ReportText1}, {ReportText2}): the hospital's name and address
    // unless a caller gives others. Subreports show their main report's texts.
    void setReportText(int number, const QString &text);
    QString reportText(int number) const;

    // The connection the queries run on, for the report and all its subreports.
    void setConnection(Connection *connection);
    Connection *connection() const;

    int parameterFieldCount() const { return int(m_fields.size()); }
    // By position from 0, in the order the file declares them.
    ParameterField &parameterField(int index) { return *m_fields.at(size_t(index)); }

    // The subreports' names in the order the file places them.
    QStringList subreportNames() const;
    // The first subreport of exactly that name (letter case included), or null.
    Report *openSubreport(const QString &name);

    // The report filled from the database; built on first use and again after any value
    // changed. Throws ReportError, naming the file, when a query fails or the layout names a
    // field the data lacks.
    const ReportOutput &output();
    // Reads the data once on `conn` rather than on the report's connection (on a worker
    // thread's connection, say); what it read stands until a value changes.
    void fill(Connection &conn);
    bool isFilled() const { return root().m_output.has_value(); }
    const PaginatedReport &pages();
    int pageCount() { return int(pages().pages.size()); }

private:
    friend class ParameterField;
    Report(std::shared_ptr<const ReportDefinition> def, Report *parent);
    void changed();
    Report &root();
    const Report &root() const;

    struct Data;
    struct Fill;
    QString where() const;
    // The rows of the query or procedure, given the parameters' values in their order.
    Data fetch(const QVariantList &parameters) const;
    // Lays the report out into `target`; `links` replaces the values of parameters (by
    // position) for a subreport fed by its main report's row. Gives the number of rows.
    int build(Fill &fill, QList<OutputRow> &target, bool isMain, const QHash<int, QVariant> *links);

    std::shared_ptr<const ReportDefinition> m_def;
    Report *m_parent = nullptr;
    std::vector<std::unique_ptr<ParameterField>> m_fields;
    std::vector<std::unique_ptr<Report>> m_subreports;
    QString m_texts[2];
    Connection *m_connection = nullptr;
    // The connection of a fill() under way; the main report's counts for its subreports.
    Connection *m_filling = nullptr;
    std::optional<ReportOutput> m_output;
    std::optional<PaginatedReport> m_pages;
};
