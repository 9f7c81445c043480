/*
 * Keeps one process-wide table of procedure bodies by name and runs them for Command. A body must
 * be registered before it is called by name, as a failed lookup throws. Execute passes the
 * collected inputs to a ProcedureCall, the body reads them and leaves its outputs there, and
 * Command then takes those outputs over.
 */
#include "platform/db/procedures.h"

namespace
{

struct Entry {
    QString name;
    QStringList parameters;
    ProcedureRegistry::Body body;
};

QHash<QString, Entry> &registry()
{
    // Built on first use, so a registration made during static initialisation still finds a
    // constructed table.
    static QHash<QString, Entry> r;
    return r;
}

QStringList &addedAgainList()
{
    static QStringList again;
    return again;
}

// The reference points into the table, so it must not be kept across a later add, which may move
// entries.
const Entry &find(const QString &name)
{
    const auto it = registry().constFind(name.trimmed().toLower());
    if (it == registry().cend())
        throw DbError(QStringLiteral("Could not find stored procedure '%1'.").arg(name));
    return *it;
}

} // namespace

QString ProcedureCall::key(const QString &name)
{
    QString k = name.trimmed().toLower();
    // Trimming comes first so that " @UserID " also loses its "@" and becomes "userid".
    if (k.startsWith(QLatin1Char('@')))
        k.remove(0, 1);
    return k;
}

QVariant ProcedureCall::input(const QString &name, const QVariant &def) const
{
    const QVariant v = m_inputs.value(key(name));
    return v.isNull() ? def : v;
}

QString ProcedureCall::text(const QString &name, const QString &def) const
{
    const QVariant v = input(name);
    return v.isNull() ? def : v.toString();
}

bool ProcedureCall::has(const QString &name) const
{
    return m_inputs.contains(key(name));
}

void ProcedureCall::setOutput(const QString &name, const QVariant &value)
{
    m_outputs.insert(key(name), value);
}

void ProcedureRegistry::add(const QString &name, const QStringList &parameters, Body body)
{
    // Tested before the insert, which replaces the earlier entry and would make the test true
    // every time.
    if (exists(name))
        addedAgainList() << name;
    registry().insert(name.trimmed().toLower(), Entry{name, parameters, std::move(body)});
}

QStringList ProcedureRegistry::addedAgain()
{
    return addedAgainList();
}

bool ProcedureRegistry::exists(const QString &name)
{
    return registry().contains(name.trimmed().toLower());
}

QStringList ProcedureRegistry::parameters(const QString &name)
{
    return find(name).parameters;
}

Recordset ProcedureRegistry::call(const QString &name, ProcedureCall &call)
{
    return find(name).body(call);
}

Command &Command::set(const QString &name, const QVariant &value)
{
    m_inputs.insert(ProcedureCall::key(name), value);
    return *this;
}

Command &Command::setPositional(const QVariantList &values)
{
    // An unknown procedure or too many values throws before any input is set. Fewer values leave
    // the remaining parameters as they were.
    const QStringList names = ProcedureRegistry::parameters(CommandText);
    if (values.size() > names.size())
        throw DbError(QStringLiteral("Procedure or function %1 has too many arguments specified.")
                          .arg(CommandText));
    for (int i = 0; i < values.size(); ++i)
        set(names[i], values[i]);
    return *this;
}

Recordset Command::Execute()
{
    ProcedureCall call(m_conn, m_inputs);
    Recordset rs = ProcedureRegistry::call(CommandText, call);
    m_outputs = call.outputs();
    return rs;
}

QVariant Command::output(const QString &name, const QVariant &def) const
{
    const QVariant v = m_outputs.value(ProcedureCall::key(name));
    return v.isNull() ? def : v;
}
