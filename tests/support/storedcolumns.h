#pragma once

// Free of the test framework, so that the tour tool compares stored documents the same way.

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QStringList>
#include <QVariantMap>

// Every stored column of the rows a query selects, one text per row ("COLUMN=value; ..."), so
// that a document can be compared before and after a save. Columns named in `skip` are left
// out, and so is RowVersion: every save moves it on by design, so it is not what was typed.
// Values are written in the C form whatever the workstation's locale.
inline QStringList storedRows(Connection &conn, const QString &sql, const QVariantMap &params,
                              const QStringList &skip = {})
{
    const Recordset rs = conn.query(sql, params);
    QStringList out;
    for (const QVariantList &row : rs.rows()) {
        QStringList cells;
        for (int f = 0; f < rs.fields().size(); ++f) {
            const QString name = rs.fields()[f].toUpper();
            if (name == QLatin1String("ROWVERSION") || skip.contains(name, Qt::CaseInsensitive))
                continue;
            const QVariant &v = row[f];
            QString text;
            if (v.isNull())
                text = QStringLiteral("NULL");
            else if (v.typeId() == QMetaType::Double)
                text = QString::number(v.toDouble(), 'g', 15);
            else
                text = v.toString();
            cells << name + QLatin1Char('=') + text;
        }
        out << cells.join(QStringLiteral("; "));
    }
    return out;
}

// A document's header row and its lines in `lineOrder`, both keyed by RecordNumber: every stored
// column as storedRows gives it.
inline QStringList storedDocument(Connection &conn, const QString &headerTable,
                                  const QString &lineTable, qint64 record, const QString &lineOrder,
                                  const QStringList &skip = {})
{
    const QVariantMap r{{QStringLiteral("r"), record}};
    return storedRows(conn,
                      QStringLiteral("SELECT * FROM %1 WHERE RecordNumber = :r").arg(headerTable),
                      r, skip) +
           storedRows(conn,
                      QStringLiteral("SELECT * FROM %1 WHERE RecordNumber = :r ORDER BY %2")
                          .arg(lineTable, lineOrder),
                      r, skip);
}

// Every row of a recordset as one text, its cells joined by "|" and a NULL written "<null>", so
// that two ways of reading the same rows can be compared row by row.
inline QStringList rowTexts(const Recordset &rs)
{
    QStringList out;
    for (const QVariantList &row : rs.rows()) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}
