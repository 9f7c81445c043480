#pragma once

#include "platform/db/connection.h"

#include <QHash>
#include <QStringList>
#include <functional>

// What a stored procedure receives: its connection (inside the caller's transaction), the
// inputs by name, and a place for its output parameters.
class ProcedureCall
{
public:
    ProcedureCall(Connection &c, QVariantMap inputs) : conn(c), m_inputs(std::move(inputs)) {}

    Connection &conn;

    // An input by name ("@UserID" and "userid" name the same parameter); NULL or missing give def.
    QVariant input(const QString &name, const QVariant &def = {}) const;
    QString text(const QString &name, const QString &def = QString()) const;
    bool has(const QString &name) const;
    void setOutput(const QString &name, const QVariant &value);
    const QVariantMap &outputs() const { return m_outputs; }

    // Parameter names compare without regard to case or a leading "@".
    static QString key(const QString &name);

private:
    QVariantMap m_inputs;  // by key()
    QVariantMap m_outputs; // by key()
};

// The database's stored procedures by name, for the callers that have only a name (report
// files). Each entry unpacks the named inputs into a call of the procedure's own C++ function,
// which code calls directly.
class ProcedureRegistry
{
public:
    using Body = std::function<Recordset(ProcedureCall &)>;

    // Registers a procedure with its parameter names in order (positional calls map onto them).
    static void add(const QString &name, const QStringList &parameters, Body body);
    // The names added while a procedure of that name was registered already: two subsystems
    // giving one name two bodies, where the last to register would silently win.
    static QStringList addedAgain();
    static bool exists(const QString &name);
    static QStringList parameters(const QString &name);
    // Runs a procedure; throws DbError when no procedure has that name.
    static Recordset call(const QString &name, ProcedureCall &call);
};

// A command: a stored procedure with named input and output parameters (the ADO command's
// stand-in), run on the caller's connection.
class Command
{
public:
    explicit Command(Connection &c, QString procedure = QString())
        : CommandText(std::move(procedure)), m_conn(c)
    {
    }

    QString CommandText;

    // Sets an input parameter by name (with or without "@").
    Command &set(const QString &name, const QVariant &value);
    // Sets the inputs by position, in the procedure's declared order.
    Command &setPositional(const QVariantList &values);
    // Runs the procedure; its rows (if any) come back as a snapshot.
    Recordset Execute();
    // An output parameter after Execute; `def` when the procedure did not set it or set NULL.
    QVariant output(const QString &name, const QVariant &def = {}) const;

private:
    Connection &m_conn;
    QVariantMap m_inputs;
    QVariantMap m_outputs;
};
