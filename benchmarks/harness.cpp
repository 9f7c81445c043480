#include "harness.h"

#include "platform/db/connection.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlRecord>

namespace
{
QtMessageHandler previousHandler = nullptr;

void dropPlatformNoise(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // The offscreen platform's notes on what it cannot do for a window tell nothing here.
    if (text.startsWith(QLatin1String("This plugin does not support")) ||
        text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (previousHandler)
        previousHandler(type, context, text);
}
} // namespace

void quietPlatformNoise()
{
    previousHandler = qInstallMessageHandler(dropPlatformNoise);
}

double timeMs(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

std::function<double()> timed(std::function<void()> work)
{
    return [work = std::move(work)] { return timeMs(work); };
}

BareQuery::BareQuery(Connection &conn, const QString &sql)
    : m_query(std::make_unique<QSqlQuery>(conn.database()))
{
    m_query->setForwardOnly(true);
    if (!m_query->prepare(sql))
        throw DbError(m_query->lastError().text());
}

QList<QVariantList> BareQuery::rows(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        m_query->bindValue(i, values.at(i));
    if (!m_query->exec())
        throw DbError(m_query->lastError().text());
    QList<QVariantList> out;
    const int columns = m_query->record().count();
    while (m_query->next()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(m_query->value(c));
        out.append(std::move(row));
    }
    m_query->finish();
    return out;
}

void BareQuery::each(const QVariantList &values, const std::function<void(const QSqlQuery &)> &row)
{
    for (int i = 0; i < values.size(); ++i)
        m_query->bindValue(i, values.at(i));
    if (!m_query->exec())
        throw DbError(m_query->lastError().text());
    while (m_query->next())
        row(*m_query);
    m_query->finish();
}

QVariant BareQuery::value(const QVariantList &values)
{
    const QList<QVariantList> all = rows(values);
    return all.isEmpty() || all.first().isEmpty() ? QVariant() : all.first().first();
}
