/*
 * Builds the health department's stock-balance XML from a stored procedure's rows and saves it.
 * writeDohBalanceFile runs the procedure, has dohBalanceFileText compose the whole text in memory,
 * and only then opens the file. Inside the text, each element's value goes from the current row
 * through textOf, which picks its plain form, and then through escaped. The client code decides
 * which of two layouts the rows get.
 */
#include "inventoryreports/dohbalancefile.h"

#include "inventoryreports/rangereports.h"
#include "platform/base/apperror.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "platform/db/recordset.h"
#include "reporting/engine/reportvalues.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace
{

// Written as it stands because the file is opened without text mode, which on Windows would turn
// it into CR CR LF.
const QByteArray kEol = "\r\n";

// A value as its plain text: numbers in their shortest form, whatever the engine returned.
QString textOf(const Recordset &rows, const char *column, bool number = false)
{
    const QVariant v = rows.value(QLatin1String(column));
    if (v.isNull() || !v.isValid())
        return {};
    // The flag is a request, not a promise: a value that does not read as a number falls through
    // and is written as its own text. One such as 12.50 comes out as 12.5.
    if (number && reportvalue::readsAsNumber(v.toString().trimmed()))
        return reportvalue::toText(reportvalue::leadingNumber(v.toString().trimmed()));
    // Without this, QVariant's own conversion would give the ISO form.
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return reportvalue::toText(v);
    return v.toString();
}

QString escaped(const QString &text)
{
    QString out = text.trimmed();
    // The ampersand has to go first, or the one in a fresh "&lt;" would be escaped again into
    // "&amp;lt;".
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return out;
}

} // namespace

// The rows come by value because the loop moves their cursor; the caller's set is const and keeps
// its own position.
QByteArray dohBalanceFileText(Recordset rows, bool brandLayout)
{
    QByteArray out;
    const auto line = [&out](int blanks, const QString &text) {
        out += QByteArray(blanks, ' ') + text.toUtf8() + kEol;
    };
    // Reads whatever row the cursor is on, so it belongs inside the loop below.
    const auto element = [&](const char *tag, const char *column, bool number = false) {
        const QString name = QLatin1String(tag);
        line(10, QLatin1Char('<') + name + QLatin1Char('>') +
                     escaped(textOf(rows, column, number)) + QStringLiteral("</") + name +
                     QLatin1Char('>'));
    };
    line(0, QStringLiteral("<?xml version=\"1.0\"?> "));
    line(0, QStringLiteral("<data xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"  "
                           "xsi:noNamespaceSchemaLocation=\"stock_trans_d.xsd\" >"));
    line(0, QStringLiteral("<version>"));
    line(0, QStringLiteral("<software>3.3</software>"));
    line(0, QStringLiteral("<db>1</db>"));
    line(0, QStringLiteral("</version>"));
    // With no rows the file still gets its opening block and closing tag.
    for (rows.MoveFirst(); !rows.isEOF(); rows.MoveNext()) {
        const QString ct = textOf(rows, "ct");
        line(16, QString());
        // The ct column's text stands on both sides of the number, where XML wants the attribute's
        // quotes: a double quote in ct and 7 in Row give id = "7".
        line(10,
             QStringLiteral("<row id = ") + ct + textOf(rows, "Row", true) + ct + QLatin1Char('>'));
        element("coy_code", "CompanyCode");
        element("hprodid", "DrugCode");
        if (brandLayout)
            element("brand", "itembrand");
        element("p_sales", "SellingPrice", true);
        element("p_purchase", "PurchasePrice", true);
        element("tran_date", "transdate");
        element("stock", "OnHand", true);
        if (!brandLayout) {
            element("username", "DOHUserName");
            element("password", "DOHPassword");
        }
        line(10, QStringLiteral("</row>"));
        line(16, QString());
    }
    line(2, QStringLiteral("</data>"));
    return out;
}

QString dohBalanceFilePath()
{
    // The name is fixed, so each run to this path replaces the file of the run before.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("doh_d_bal.xml"));
}

void writeDohBalanceFile(Connection &conn, const QDate &start, const QDate &end,
                         const QString &clientCode, const QString &path)
{
    Command command(conn, QStringLiteral("sp_Inv_ReportDOH_New"));
    command.set(QStringLiteral("@StartDate"), reportDate(start));
    command.set(QStringLiteral("@EndDate"), reportDate(end));
    const Recordset rows = command.Execute();
    // Composed before any file is touched, so a failure in the query or here leaves the disk as it
    // was.
    const QByteArray text = dohBalanceFileText(rows, clientCode == QLatin1String(kDohBrandClient));
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written beside and renamed at the end: a failure leaves the last whole file.
    QSaveFile file(path);
    // The tests run in order and stop at the first failure. A short write therefore never reaches
    // commit, and the temporary file is dropped.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw AppError(AppError::ErrorBase + 100, QStringLiteral("DOH Report"), file.errorString());
}
